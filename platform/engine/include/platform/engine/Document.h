// Document.h — a screen or a template as data: a JSON object tree checked against a ComponentRegistry.
//
//   screen   {"note": "…", "objects": [OBJECT, …]}  assets/screens/<name>.json
//   template {"root": OBJECT}                   assets/templates/<path>.json ("ui/basic_popup")
//   OBJECT   {"name": "Popup",                  required; unique among its siblings, so paths are unique
//             "tag": "Untagged", "active": true, "layer": 0,
//             "transform": {"position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]},
//                                               local; rotation in Euler degrees; [x, y] means z = 0
//             "template": "ui/basic_popup",     optional: the object is an instance of that template,
//                                               the keys above override the template's root
//             "components": [{"type": "Camera", "enabled": true, "<field>": VALUE, …}, …],
//             "children": [OBJECT, …],
//             "note": "why the values are what they are"}   optional, for readers; a text, never built
//   VALUE    by the field's kind (ComponentRegistry.h): true/false; a whole number; a number; a string;
//            [x, y]; [x, y, z]; [r, g, b(, a)] in 0…1 or "#RRGGBB(AA)"; [x, y, width, height]; an enum by
//            its name; a reference
//            as the path of an object of this document ("Canvas/Popup/Ok") or null; a resource path; a
//            list of resource paths (["font/korean", …], of exactly the length of a fixed list); a list of
//            object paths (["UITABLEDN/Ok", null, …]).
//
// parse checks everything it can before anything is built: the JSON, every key, every component and field
// name, every value's type, references, unique paths. A failure gives no document and one line:
//   "<file>:<line>:<column>: <what>"          for JSON that does not parse
//   "<file>: <object path>: <what>"           for an object's own keys
//   "<file>: <object path>: <Type>.<field>: <what>"
// Template references are checked by the library that registers documents (DocumentLibrary.h), which
// knows the templates; resources are looked up when the document is built (a missing one logs an error and
// leaves the field unset; in a list, "<Type>.<field>[<index>]" names the entry, which stays none). A document
// points at the registry's entries: the registry outlives it.
#pragma once

#include "platform/engine/ComponentRegistry.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;
class World;

enum class DocumentKind { Screen, Template };

class Document {
public:
    // A template the document instances, and the path of the object that does.
    struct TemplateUse {
        std::string path;
        std::string objectPath;
    };

    // The document in `text`, or none with `error` set; `file` names it in errors.
    static std::optional<Document> parse(std::string_view text, std::string file, DocumentKind kind,
                                         const ComponentRegistry& registry, std::string& error);

    const std::string& file() const { return file_; }
    DocumentKind kind() const { return kind_; }
    std::span<const TemplateUse> templateUses() const { return templateUses_; }
    std::size_t objectCount() const;

    // Makes the document's objects in the world as one build (World::build): OnCreate runs once all
    // exist. Gives the first root (a template's only root); none for an empty screen.
    Object* build(World& world) const;

    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;
    ~Document();

private:
    struct Tree;
    Document(std::string file, DocumentKind kind);

    std::string file_;
    DocumentKind kind_;
    std::vector<TemplateUse> templateUses_;
    std::unique_ptr<Tree> tree_;
};

} // namespace engine
