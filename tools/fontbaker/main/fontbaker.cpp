// fontbaker.cpp — zel-fontbaker: bakes one bitmap font (texture PNG + font JSON) from a font file, a
// pixel size and character-set files. Run by the build for the game's fonts.
//
//   zel-fontbaker --font NotoSansCJK-Regular.ttc --family "Noto Sans CJK KR" --size 32
//                 --chars assets/fonts/latin.txt --chars assets/fonts/korean.txt
//                 --name font/korean --out build/assets/font --stem korean
//
// --font takes a path, or a bare file name that is looked up under /usr/share/fonts.
#include "tools/fontbaker/FontBaker.h"

#include "framework/text/FontFiles.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>

namespace {

// A path as given, or a bare file name found among the system's fonts.
std::filesystem::path resolveFont(const std::string& font, std::string& error) {
    const std::filesystem::path given(font);
    std::error_code ec;
    if (given.has_parent_path() || std::filesystem::exists(given, ec))
        return given;
    std::string_view package;
    for (const qz2D::WantedFontFile& wanted :
         {qz2D::kLatinFontFile, qz2D::kKoreanFontFile, qz2D::kJapaneseFontFile})
        if (wanted.fileName == font)
            package = wanted.package;
    qz2D::FontFileLookup found = qz2D::FindFontFile(font, package);
    if (!found)
        error = found.error;
    return found.path;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Bakes a bitmap font from a font file"};
    std::string font, family, name, stem;
    std::vector<std::filesystem::path> charsets;
    std::filesystem::path out;
    tools::BakeOptions options;
    app.add_option("--font", font, "font file, or a file name under /usr/share/fonts")->required();
    app.add_option("--family", family, "family name of the face to use in a collection");
    app.add_option("--size", options.pixelSize, "pixel size")->required()->check(CLI::Range(1, 512));
    app.add_option("--chars", charsets, "UTF-8 file of characters to bake (repeatable)")->required();
    app.add_option("--name", name, "the font's resource path, e.g. font/korean")->required();
    app.add_option("--out", out, "output folder")->required();
    app.add_option("--stem", stem, "output file name without extension")->required();
    app.add_option("--padding", options.padding, "empty texels around each glyph")->check(CLI::Range(0, 16));
    CLI11_PARSE(app, argc, argv);

    std::string error;
    options.fontFile = resolveFont(font, error);
    std::optional<std::u16string> chars;
    if (error.empty())
        chars = tools::readCharacterSet(charsets, error);
    std::optional<tools::BakedFont> baked;
    if (chars) {
        options.family = family;
        options.charset = std::move(*chars);
        options.name = name;
        baked = tools::bakeFont(options, error);
    }
    if (!baked || !tools::writeBakedFont(*baked, out, stem, error)) {
        std::cerr << "zel-fontbaker: " << error << "\n";
        return 1;
    }
    std::cout << "zel-fontbaker: " << name << ": " << baked->font->charInfos.size() << " glyphs, "
              << baked->font->kernings.size() << " kerning pairs, " << baked->texture->width() << "x"
              << baked->texture->height() << " texture\n";
    return 0;
}
