// FontFiles.cpp — finding font files by name under the system's font folders.
#include "framework/text/FontFiles.h"

#include <array>
#include <system_error>

namespace qz2D {
namespace {

namespace fs = std::filesystem;

// The packages' own folders, tried before a walk over everything.
constexpr std::array<std::string_view, 3> kKnownFolders{"truetype/dejavu", "opentype/noto", "truetype/noto"};

// The error_code overload turns a missing or unreadable path into false instead of an exception.
bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// The first match wins: the known folders in their listed order, then whatever the walk meets
// first, whose order the standard leaves open.
fs::path findUnder(const fs::path& root, std::string_view fileName) {
    for (std::string_view folder : kKnownFolders) {
        fs::path candidate = root / folder / fileName;
        if (isFile(candidate))
            return candidate;
    }
    std::error_code ec;
    // A root that cannot be opened sets ec, so the loop is skipped and the empty path means not
    // found.
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->path().filename() == fileName && isFile(it->path()))
            return it->path();
    return {};
}

} // namespace

FontFileLookup FindFontFile(std::string_view fileName, std::string_view package) {
    const fs::path roots[] = {kSystemFontRoot};
    return FindFontFile(fileName, package, roots);
}

FontFileLookup FindFontFile(std::string_view fileName, std::string_view package,
                            std::span<const fs::path> roots) {
    FontFileLookup out;
    // An empty name can match no file, so it goes straight to the error without walking the roots.
    if (!fileName.empty())
        for (const fs::path& root : roots)
            if (fs::path found = findUnder(root, fileName); !found.empty()) {
                out.path = std::move(found);
                return out;
            }
    // Joins the roots for the message: "a" and "b" become "a, b".
    std::string searched;
    for (const fs::path& root : roots)
        searched += (searched.empty() ? "" : ", ") + root.string();
    out.error = "font file \"" + std::string(fileName) + "\" not found under " +
                (searched.empty() ? std::string("(no folder)") : searched);
    if (!package.empty())
        out.error += " (install the package " + std::string(package) + ")";
    return out;
}

} // namespace qz2D
