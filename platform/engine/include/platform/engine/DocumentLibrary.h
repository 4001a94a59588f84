// DocumentLibrary.h — registers screen and template documents (Document.h) on a world, and reloads them.
//
// A folder holds screens/<name>.json (the screen "<name>") and templates/<path>.json (the template
// "<path>", e.g. templates/ui/basic_popup.json is "ui/basic_popup"). addFolder reads them all and checks
// each, then checks them together: every template a document instances is one of them or already on the
// world, and no template instances itself through others. Only when everything passes are they registered
// (World::registerScreen / registerTemplate, replacing builders of the same name); otherwise nothing is
// registered and the one error says which file, object and field.
//
// The library and the registry outlive the world's use of what was registered: the world's builders read
// the library's documents.
#pragma once

#include "platform/engine/Document.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class World;

class DocumentLibrary {
public:
    DocumentLibrary(World& world, const ComponentRegistry& registry);

    // Every document under `folder` (see the banner); false with `error` set when any fails. A folder
    // without screens/ or templates/ has nothing to give there.
    bool addFolder(const std::filesystem::path& folder, std::string& error);
    // One document from text; `key` is the screen's name or the template's path, `file` names it in errors.
    bool add(DocumentKind kind, std::string key, std::string_view text, std::string file, std::string& error);

    // Reads again every document whose file changed since it was read; one that fails logs its error and
    // keeps its last good version. When any changed and loaded, asks the world to load its current screen
    // again (at the end of the frame) and gives true.
    bool reloadChanged();

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        DocumentKind kind;
        std::string key;
        std::filesystem::path file; // empty for text added directly
        std::filesystem::file_time_type modified{};
        std::shared_ptr<const Document> document;
    };
    using Key = std::pair<DocumentKind, std::string>;

    // Checks the new entries together with the registered ones, then registers them; none on failure.
    bool commit(std::vector<Entry> fresh, std::string& error);
    bool read(DocumentKind kind, std::string key, const std::filesystem::path& file, Entry& entry,
              std::string& error) const;
    void install(const Entry& entry);

    World& world_;
    const ComponentRegistry& registry_;
    std::map<Key, Entry> entries_;
};

} // namespace engine
