/*
 * Loads screen and template documents, from a folder or from text, and registers builders for them
 * with the World. Each parsed document becomes an Entry, and a batch of entries goes through
 * commit, which checks template names and cycles before it changes anything; install then hands
 * the World a builder that holds the document. entries_ keeps what is installed, and reloadChanged
 * polls the files behind it and commits the changed ones the same way.
 */
#include "platform/engine/DocumentLibrary.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The JSON files under `dir` with their keys: the path below `dir` without ".json", '/'-separated.
std::vector<std::pair<std::string, fs::path>> documentsUnder(const fs::path& dir) {
    std::vector<std::pair<std::string, fs::path>> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        return out;
    // Path order, so the same first error on every system.
    for (const fs::path& file : files::filesIn(dir, ".json", true, ec)) {
        fs::path relative = file.lexically_relative(dir);
        relative.replace_extension();
        out.emplace_back(relative.generic_string(), file);
    }
    return out;
}

} // namespace

DocumentLibrary::DocumentLibrary(World& world, const ComponentRegistry& registry)
    : world_(world), registry_(registry) {}

bool DocumentLibrary::read(DocumentKind kind, std::string key, const fs::path& file, Entry& entry,
                           std::string& error) const {
    std::error_code ec;
    // The time is taken before the text is read, so a write in between leaves an older time on the
    // entry and the next reloadChanged picks it up.
    entry = Entry{kind, std::move(key), file, fs::last_write_time(file, ec), nullptr};
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<Document> doc = Document::parse(text.str(), file.string(), kind, registry_, error);
    if (!doc)
        return false;
    entry.document = std::make_shared<const Document>(std::move(*doc));
    return true;
}

bool DocumentLibrary::addFolder(const fs::path& folder, std::string& error) {
    // Collected in full and committed once, so templates may use each other in any file order and
    // one bad file leaves the library as it was.
    std::vector<Entry> fresh;
    for (DocumentKind kind : {DocumentKind::Template, DocumentKind::Screen})
        for (auto& [key, file] :
             documentsUnder(folder / (kind == DocumentKind::Screen ? "screens" : "templates"))) {
            Entry entry;
            if (!read(kind, key, file, entry, error))
                return false;
            fresh.push_back(std::move(entry));
        }
    return commit(std::move(fresh), error);
}

bool DocumentLibrary::add(DocumentKind kind, std::string key, std::string_view text, std::string file,
                          std::string& error) {
    std::optional<Document> doc = Document::parse(text, std::move(file), kind, registry_, error);
    if (!doc)
        return false;
    std::vector<Entry> fresh;
    // With no file path, reloadChanged passes this entry over.
    fresh.push_back({kind, std::move(key), {}, {}, std::make_shared<const Document>(std::move(*doc))});
    return commit(std::move(fresh), error);
}

bool DocumentLibrary::commit(std::vector<Entry> fresh, std::string& error) {
    // The template documents as they would be after this commit.
    std::map<std::string, const Document*, std::less<>> templates;
    for (const auto& [key, entry] : entries_)
        if (key.first == DocumentKind::Template)
            templates[key.second] = entry.document.get();
    // Fresh entries go in last and so stand in for installed ones of the same key. The map holds
    // plain pointers, so fresh and entries_ must stay untouched until the checks are over.
    for (const Entry& e : fresh)
        if (e.kind == DocumentKind::Template)
            templates[e.key] = e.document.get();

    // Depth first along template uses; a template met again on the current path closes a cycle.
    std::vector<std::string> trail;
    // Templates whose uses were walked without a fault; the walks below share it, so a widely used
    // template is followed once.
    std::set<std::string, std::less<>> done;
    // A cycle is reported at the use in the document being checked that leads into it.
    std::string origin;
    int depth = 0;
    std::function<bool(const Document&)> check = [&](const Document& doc) {
        for (const Document::TemplateUse& use : doc.templateUses()) {
            const std::string where = doc.file() + ": " + use.objectPath + ": template";
            if (depth == 0)
                origin = where;
            auto it = templates.find(use.path);
            // The World may know a template that has no document here; it is accepted, but there
            // are no uses to follow.
            if (it == templates.end()) {
                if (!world_.hasTemplate(use.path)) {
                    error = where + ": no template \"" + use.path + "\"";
                    return false;
                }
                continue;
            }
            // Say A uses B and B uses A. From A the trail grows to A, B; meeting A again gives "A
            // → B → A".
            if (std::find(trail.begin(), trail.end(), use.path) != trail.end()) {
                std::string cycle;
                for (auto t = std::find(trail.begin(), trail.end(), use.path); t != trail.end(); ++t)
                    cycle += *t + " → ";
                error = origin + ": \"" + use.path + "\" instances itself (" + cycle + use.path + ")";
                return false;
            }
            if (done.count(use.path))
                continue;
            trail.push_back(use.path);
            ++depth;
            if (!check(*it->second))
                return false;
            --depth;
            trail.pop_back();
            done.insert(use.path);
        }
        return true;
    };
    for (const Entry& e : fresh) {
        // A template starts on its own trail, so a direct use of itself is found too; a screen is
        // no template, so its trail starts empty.
        trail.assign(e.kind == DocumentKind::Template ? 1 : 0, e.key);
        if (!check(*e.document))
            return false;
    }
    for (const auto& [key, entry] : entries_) { // a fresh template can break an older user of it
        trail.assign(key.first == DocumentKind::Template ? 1 : 0, key.second);
        if (!check(*entry.document))
            return false;
    }

    for (Entry& e : fresh) {
        install(e);
        // The key is copied out before e is moved from.
        Key key{e.kind, e.key};
        entries_.insert_or_assign(std::move(key), std::move(e));
    }
    return true;
}

// The builders share ownership of the document, so one the World still holds stays valid after
// entries_ takes a newer version.
void DocumentLibrary::install(const Entry& entry) {
    std::shared_ptr<const Document> doc = entry.document;
    if (entry.kind == DocumentKind::Screen)
        world_.registerScreen(entry.key, [doc](World& w) { doc->build(w); });
    else
        world_.registerTemplate(entry.key, [doc](World& w) -> Object& { return *doc->build(w); }); // one root
}

bool DocumentLibrary::reloadChanged() {
    std::vector<Entry> fresh;
    for (auto& [key, entry] : entries_) {
        if (entry.file.empty())
            continue;
        std::error_code ec;
        const fs::file_time_type modified = fs::last_write_time(entry.file, ec);
        // A file that cannot be examined, say because it was deleted, keeps its last good
        // document.
        if (ec || modified == entry.modified)
            continue;
        entry.modified = modified; // a bad version is reported once, not every poll
        Entry next;
        std::string error;
        if (read(key.first, key.second, entry.file, next, error))
            fresh.push_back(std::move(next));
        else
            log::error(error);
    }
    if (fresh.empty())
        return false;
    std::string error;
    if (!commit(std::move(fresh), error)) {
        log::error(error);
        return false;
    }
    // commit only swapped the builders, so the current screen, if there is one, is loaded again
    // from the new ones.
    if (!world_.screenName().empty())
        world_.loadScreen(world_.screenName());
    return true;
}

} // namespace engine
