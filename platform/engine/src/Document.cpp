/*
 * Turns JSON text into a checked plan of objects and builds that plan in a World as often as
 * asked. Document::parse lets Reader walk the JSON depth first into a flat list of ObjectPlan
 * records, with fields converted to their declared kinds, and then resolves object paths to
 * indices in that list; the first fault found becomes an error text naming the file and place.
 * Document::build makes objects and components in list order, then sets field values, then active
 * states, so a reference can point at any object in the document. Plans keep pointers into the
 * ComponentRegistry, which must therefore outlive the document.
 */
#include "platform/engine/Document.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using Json = nlohmann::json;

// One authored field value. Plain kinds are final in value after parsing; a reference waits for
// resolve and a resource path for build, because the objects and resources they name are known
// only then.
struct FieldPlan {
    const FieldInfo* field;
    FieldValue value;
    int reference = -1;               // object index, once resolved
    std::vector<int> references;      // a reference list's object indices (−1 for null), once resolved
    std::string target;               // reference or resource path as authored
    std::vector<std::string> targets; // a resource or reference list's paths as authored (empty: null)
};

// One entry of "components". build keeps the components it makes in the same order, so an index
// into the plan also finds the live component.
struct ComponentPlan {
    const ComponentInfo* type;
    bool enabled = true;
    std::vector<FieldPlan> fields;
};

// One object as authored. The optionals tell a key that was left out from one that was given, so a
// template instance keeps its own tag, layer or scale unless the document sets it.
struct ObjectPlan {
    std::string name;
    std::string path;
    int parent = -1;
    std::string templatePath;
    std::optional<std::string> tag;
    std::optional<bool> active;
    std::optional<int> layer;
    std::optional<Vec3> position, rotation, scale;
    std::vector<ComponentPlan> components;
};

// Thrown inside parse only, caught there: the first fault ends the check.
struct Fault {
    std::string message;
};

const char* typeName(const Json& v) {
    return v.type_name();
}

[[noreturn]] void fault(const std::string& where, const std::string& what) {
    throw Fault{where + ": " + what};
}

void expect(bool ok, const std::string& where, const char* wanted, const Json& v) {
    if (!ok)
        fault(where, std::string("expected ") + wanted + ", got " + typeName(v));
}

std::vector<float> numbers(const Json& v, std::size_t lo, std::size_t hi, const std::string& where,
                           const char* wanted) {
    expect(v.is_array() && v.size() >= lo && v.size() <= hi, where, wanted, v);
    std::vector<float> out;
    for (const Json& n : v) {
        expect(n.is_number(), where, wanted, n);
        out.push_back(n.get<float>());
    }
    return out;
}

// A missing z becomes 0: [3, 4] gives (3, 4, 0).
Vec3 vec3(const Json& v, const std::string& where) {
    std::vector<float> n = numbers(v, 2, 3, where, "[x, y] or [x, y, z]");
    return {n[0], n[1], n.size() > 2 ? n[2] : 0.0f};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Strings carry two hex digits a channel, scaled from 0…255 to 0…1, while array numbers are taken
// as they are with no range check; either way alpha is 1 when left out. "#FF8000" gives 1, 128 /
// 255 ≈ 0.502, 0 and alpha 1.
Color color(const Json& v, const std::string& where) {
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {0, 0, 0, 1};
            bool ok = true;
            // Starts past the '#' and takes two characters a step; the size test above makes the
            // digit count even, so s[i + 1] is in range. A bad digit spoils only c, which is
            // dropped when ok is false.
            for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = hexDigit(s[i]), lo = hexDigit(s[i + 1]);
                ok = ok && hi >= 0 && lo >= 0;
                c[k] = float(hi * 16 + lo) / 255.0f;
            }
            if (ok)
                return {c[0], c[1], c[2], c[3]};
        }
        fault(where, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    }
    std::vector<float> n = numbers(v, 3, 4, where, "[r, g, b] or [r, g, b, a] or \"#RRGGBB\"");
    return {n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
}

// Converts by the field's declared kind rather than by the JSON type, so a wrong type is a fault
// here and not at build. The result points at f, which must live as long as the plan.
FieldPlan fieldValue(const FieldInfo& f, const Json& v, const std::string& where) {
    FieldPlan out{&f, FieldValue{}, -1, {}, {}, {}};
    switch (f.kind) {
    case FieldKind::Bool:
        expect(v.is_boolean(), where, "true or false", v);
        out.value = v.get<bool>();
        break;
    case FieldKind::Int: {
        expect(v.is_number_integer(), where, "a whole number", v);
        const bool fits = v.is_number_unsigned()
                              ? v.get<std::uint64_t>() <= std::uint64_t(f.maxInt)
                              : v.get<std::int64_t>() >= f.minInt && v.get<std::int64_t>() <= f.maxInt;
        if (!fits)
            fault(where, "expected a whole number from " + std::to_string(f.minInt) + " to " +
                             std::to_string(f.maxInt) + ", got " + v.dump());
        out.value = v.get<std::int64_t>();
        break;
    }
    case FieldKind::Float:
        expect(v.is_number(), where, "a number", v);
        out.value = v.get<float>();
        break;
    case FieldKind::String:
        expect(v.is_string(), where, "a string", v);
        out.value = v.get<std::string>();
        break;
    case FieldKind::Vec2: {
        std::vector<float> n = numbers(v, 2, 2, where, "[x, y]");
        out.value = Vec2(n[0], n[1]);
        break;
    }
    case FieldKind::Vec3:
        out.value = vec3(v, where);
        break;
    case FieldKind::Color:
        out.value = color(v, where);
        break;
    case FieldKind::Rect: {
        std::vector<float> n = numbers(v, 4, 4, where, "[x, y, width, height]");
        out.value = Rect{n[0], n[1], n[2], n[3]};
        break;
    }
    case FieldKind::Enum: {
        expect(v.is_string(), where, "a name", v);
        const std::string name = v.get<std::string>();
        auto it = std::find_if(f.enumNames.begin(), f.enumNames.end(),
                               [&](const auto& e) { return e.first == name; });
        if (it == f.enumNames.end()) {
            std::string known;
            for (const auto& e : f.enumNames)
                known += (known.empty() ? "" : ", ") + e.first;
            fault(where, "unknown value \"" + name + "\" (one of " + known + ")");
        }
        out.value = it->second;
        break;
    }
    case FieldKind::Reference:
        expect(v.is_string() || v.is_null(), where, "an object path or null", v);
        // A null pointer of the object type, so a field authored as null is set to no object
        // although resolve has nothing to do for it.
        out.value = static_cast<EngineObject*>(nullptr);
        if (v.is_string())
            out.target = v.get<std::string>();
        break;
    case FieldKind::Resource:
        expect(v.is_string(), where, "a resource path", v);
        out.value = static_cast<EngineObject*>(nullptr);
        out.target = v.get<std::string>();
        break;
    case FieldKind::ResourceList:
        expect(v.is_array(), where, "an array of resource paths", v);
        if (f.count != 0 && v.size() != f.count)
            fault(where,
                  "expected " + std::to_string(f.count) + " resource paths, got " + std::to_string(v.size()));
        for (const Json& path : v) {
            expect(path.is_string(), where, "an array of resource paths", path);
            out.targets.push_back(path.get<std::string>());
        }
        out.value = std::vector<EngineObject*>(v.size(), nullptr);
        break;
    case FieldKind::ReferenceList:
        expect(v.is_array(), where, "an array of object paths", v);
        for (const Json& path : v) {
            expect(path.is_string() || path.is_null(), where, "an array of object paths", path);
            // null becomes an empty path, which resolve turns into −1 and build into a null entry,
            // so list positions stay as authored.
            out.targets.push_back(path.is_string() ? path.get<std::string>() : std::string());
        }
        out.value = std::vector<EngineObject*>(v.size(), nullptr);
        break;
    }
    return out;
}

} // namespace

// Indices into objects serve as links (parent, roots, references), so they stay valid while the
// vector grows and when the document is moved. With parents first, build finds a parent already
// made when it reaches the child.
struct Document::Tree {
    std::vector<ObjectPlan> objects; // parents before children, children in order
    std::vector<int> roots;
};

namespace {

// Walks one document's JSON. It writes straight into the vectors it is given by reference, so
// those and the file name must outlive it. Call object for each root first, then resolve once,
// since resolve appends to the reference lists.
class Reader {
public:
    Reader(const std::string& file, const ComponentRegistry& registry, std::vector<ObjectPlan>& objects,
           std::vector<Document::TemplateUse>& uses)
        : file_(file), registry_(registry), objects_(objects), uses_(uses) {}

    // Reads `v` and its children; gives its index.
    int object(const Json& v, int parent, const std::string& parentPath, std::size_t index) {
        // Until the name is read, messages can point at an object only by its position, such as
        // "Menu/[2]".
        const std::string fallback =
            (parentPath.empty() ? "" : parentPath + "/") + "[" + std::to_string(index) + "]";
        if (!v.is_object())
            fault(file_ + ": " + fallback, std::string("expected an object, got ") + typeName(v));
        auto name = v.find("name");
        if (name == v.end())
            fault(file_ + ": " + fallback, "missing the key \"name\"");
        expect(name->is_string(), file_ + ": " + fallback + ": name", "a string", *name);
        ObjectPlan plan;
        plan.name = name->get<std::string>();
        // '/' separates the names in a path, so a name holding one could clash with a nested
        // object's path.
        if (plan.name.empty() || plan.name.find('/') != std::string::npos)
            fault(file_ + ": " + fallback + ": name", "a name is not empty and has no \"/\"");
        plan.path = (parentPath.empty() ? "" : parentPath + "/") + plan.name;
        plan.parent = parent;
        const std::string where = file_ + ": " + plan.path;
        // Records the index this object will get: nothing else is pushed before its own push_back
        // below, as children are read after it.
        if (!paths_.emplace(plan.path, int(objects_.size())).second)
            fault(where, "a second object of this name under the same parent (paths must be unique)");

        // Held back until the loop ends: the plan must be in objects_ before its children are
        // read, so that parents come first. Plain pointers suffice because the JSON outlives the
        // walk.
        const Json* children = nullptr;
        const Json* components = nullptr;
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& key = it.key();
            const Json& value = it.value();
            const std::string at = where + ": " + key;
            if (key == "name")
                continue;
            if (key == "tag") {
                expect(value.is_string(), at, "a string", value);
                plan.tag = value.get<std::string>();
            } else if (key == "active") {
                expect(value.is_boolean(), at, "true or false", value);
                plan.active = value.get<bool>();
            } else if (key == "layer") {
                // Read as 64 bits so that a large number fails the range test instead of being cut
                // to a small one.
                expect(value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                           value.get<std::int64_t>() < 32,
                       at, "a layer 0…31", value);
                plan.layer = value.get<int>();
            } else if (key == "template") {
                expect(value.is_string() && !value.get<std::string>().empty(), at, "a template path", value);
                plan.templatePath = value.get<std::string>();
                // Kept with the object's path so that the library can check that the template
                // exists and name the place if it does not.
                uses_.push_back({plan.templatePath, plan.path});
            } else if (key == "transform") {
                transform(value, plan, at);
            } else if (key == "components") {
                expect(value.is_array(), at, "an array", value);
                components = &value;
            } else if (key == "children") {
                expect(value.is_array(), at, "an array", value);
                children = &value;
            } else if (key == "note") {
                expect(value.is_string(), at, "a text", value); // for readers only
            } else {
                fault(at, "unknown key");
            }
        }
        if (components)
            for (const Json& c : *components)
                plan.components.push_back(component(c, where));

        // From here on the index is used, because pushing a child may reallocate objects_. For the
        // same reason parentPath, which refers into objects_ in a nested call, is read only before
        // this push.
        const int self = int(objects_.size());
        objects_.push_back(std::move(plan));
        if (children)
            for (std::size_t i = 0; i < children->size(); ++i)
                object((*children)[i], self, objects_[std::size_t(self)].path, i);
        return self;
    }

    // Points every reference at its object; after the whole tree is read.
    void resolve() {
        // Running after the walk lets a reference name an object that comes later in the file. For
        // a single reference, an empty string or null leaves the index at −1, and the field gets
        // the null already in value.
        for (ObjectPlan& o : objects_)
            for (ComponentPlan& c : o.components)
                for (FieldPlan& f : c.fields)
                    if (f.field->kind == FieldKind::Reference && !f.target.empty()) {
                        f.reference = objectAt(f.target, o, c, f);
                    } else if (f.field->kind == FieldKind::ReferenceList) {
                        for (const std::string& path : f.targets)
                            f.references.push_back(path.empty() ? -1 : objectAt(path, o, c, f));
                    }
    }

private:
    // Paths are full from the root, such as "Menu/Title", not relative to the referring object. An
    // unknown path is a fault, so the index returned here is a valid one.
    int objectAt(const std::string& path, const ObjectPlan& o, const ComponentPlan& c, const FieldPlan& f) {
        auto it = paths_.find(path);
        if (it == paths_.end())
            fault(file_ + ": " + o.path + ": " + c.type->name + "." + f.field->name,
                  "no object at the path \"" + path + "\" in this document");
        return it->second;
    }

    void transform(const Json& v, ObjectPlan& plan, const std::string& at) {
        expect(v.is_object(), at, "an object", v);
        // All three parts are optional, and scale also takes a single number, as in "scale": 2.
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string part = at + "." + it.key();
            if (it.key() == "position")
                plan.position = vec3(it.value(), part);
            else if (it.key() == "rotation")
                plan.rotation = vec3(it.value(), part);
            else if (it.key() == "scale")
                plan.scale = it.value().is_number() ? Vec3(it.value().get<float>()) : vec3(it.value(), part);
            else
                fault(part, "unknown key (position, rotation or scale)");
        }
    }

    // The type is looked up first, since it decides which fields are allowed and how their values
    // are read. "type" and "enabled" are taken before the field lookup, so a field with either
    // name cannot be set from a document.
    ComponentPlan component(const Json& v, const std::string& where) {
        if (!v.is_object())
            fault(where + ": components", std::string("expected an object, got ") + typeName(v));
        auto type = v.find("type");
        if (type == v.end())
            fault(where + ": components", "missing the key \"type\"");
        expect(type->is_string(), where + ": components.type", "a string", *type);
        const std::string typeName = type->get<std::string>();
        const ComponentInfo* info = registry_.find(typeName);
        if (!info)
            fault(where + ": " + typeName, "unknown component");
        ComponentPlan plan{info, true, {}};
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string at = where + ": " + typeName + "." + it.key();
            if (it.key() == "type")
                continue;
            if (it.key() == "enabled") {
                expect(it.value().is_boolean(), at, "true or false", it.value());
                plan.enabled = it.value().get<bool>();
                continue;
            }
            const FieldInfo* field = info->field(it.key());
            if (!field)
                fault(at, "unknown field");
            plan.fields.push_back(fieldValue(*field, it.value(), at));
        }
        return plan;
    }

    const std::string& file_;
    const ComponentRegistry& registry_;
    std::vector<ObjectPlan>& objects_;
    std::vector<Document::TemplateUse>& uses_;
    std::map<std::string, int, std::less<>> paths_;
};

// "line:column" of a byte offset (1-based, as the parser counts it).
std::string lineColumn(std::string_view text, std::size_t byte) {
    // Only the bytes before the given one are walked: for "{", a newline and "x", byte 3 gives
    // 2:1. Columns count bytes, not characters, so they run ahead after non-ASCII text.
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

} // namespace

Document::Document(std::string file, DocumentKind kind)
    : file_(std::move(file)), kind_(kind), tree_(std::make_unique<Tree>()) {}
// Defined here, where Tree is complete, because the owning pointer needs the full type to delete
// it.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

std::size_t Document::objectCount() const {
    return tree_->objects.size();
}

std::optional<Document> Document::parse(std::string_view text, std::string file, DocumentKind kind,
                                        const ComponentRegistry& registry, std::string& error) {
    Json json;
    try {
        json = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // The parser's own text after its "[json.exception…] parse error at …: " preamble.
        if (auto colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        error = file + ":" + lineColumn(text, e.byte) + ": bad JSON: " + what;
        return std::nullopt;
    }

    // The reader refers to this document's own members, so doc must not be moved until reading is
    // done. On a fault it is dropped whole, and the caller gets no half-read document.
    Document doc(file, kind);
    try {
        Reader reader(doc.file_, registry, doc.tree_->objects, doc.templateUses_);
        const char* top = kind == DocumentKind::Screen ? "objects" : "root";
        if (!json.is_object())
            fault(file, std::string("expected an object at the top, got ") + typeName(json));
        // Unknown keys are looked for before the missing one, so a screen parsed as a template is
        // told which key belongs at the top.
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() != top && it.key() != "note")
                fault(file + ": " + it.key(), std::string("unknown key (a ") +
                                                  (kind == DocumentKind::Screen ? "screen" : "template") +
                                                  " has \"" + top + "\")");
        auto body = json.find(top);
        if (body == json.end())
            fault(file, std::string("missing the key \"") + top + "\"");
        // A screen may have any number of roots, none included; a template has exactly one, which
        // build returns.
        if (kind == DocumentKind::Screen) {
            expect(body->is_array(), file + ": objects", "an array", *body);
            for (std::size_t i = 0; i < body->size(); ++i)
                doc.tree_->roots.push_back(reader.object((*body)[i], -1, "", i));
        } else {
            doc.tree_->roots.push_back(reader.object(*body, -1, "", 0));
        }
        reader.resolve();
    } catch (const Fault& f) {
        error = f.message;
        return std::nullopt;
    } catch (const Json::exception& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
    return doc;
}

Object* Document::build(World& world) const {
    const std::vector<ObjectPlan>& plans = tree_->objects;
    // Both run parallel to plans: made[i] is the object for plans[i], and components[i][k] is the
    // component for its entry k.
    std::vector<Object*> made(plans.size(), nullptr);
    std::vector<std::vector<Component*>> components(plans.size());
    // The lambda works on the locals above by reference and made is read after the call, so
    // world.build has to run it before returning.
    world.build([&] {
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const ObjectPlan& s = plans[i];
            // A parent has a smaller index than its children, so made already holds it.
            Transform* parent = s.parent >= 0 ? &made[std::size_t(s.parent)]->transform() : nullptr;
            Object* o = nullptr;
            if (!s.templatePath.empty()) {
                o = world.instantiate(s.templatePath);
                if (o) {
                    o->setName(s.name);
                    if (parent)
                        o->transform().setParent(parent, false);
                }
            }
            if (!o) // an instance that failed says so in the log; its place stays an empty object
                o = &world.createObject(s.name, parent);
            made[i] = o;
            if (s.tag)
                o->setTag(*s.tag);
            if (s.layer)
                o->setLayer(*s.layer);
            Transform& t = o->transform();
            if (s.position)
                t.setLocalPosition(*s.position);
            if (s.rotation)
                t.setLocalEulerAngles(*s.rotation);
            if (s.scale)
                t.setLocalScale(*s.scale);
            for (const ComponentPlan& c : s.components) {
                Component& component = c.type->add(*o);
                component.setEnabled(c.enabled);
                components[i].push_back(&component);
            }
        }
        // Values, once every object and component exists, so references find their targets.
        for (std::size_t i = 0; i < plans.size(); ++i)
            for (std::size_t k = 0; k < plans[i].components.size(); ++k)
                for (const FieldPlan& f : plans[i].components[k].fields) {
                    const std::string where = file_ + ": " + plans[i].path + ": " +
                                              plans[i].components[k].type->name + "." + f.field->name;
                    auto report = [&](const std::string& at, const std::string& target, bool missing) {
                        log::error(at + ": \"" + target +
                                   (missing ? "\" is no resource" : "\" is not of the field's type"));
                    };
                    // A copy, because the plan is const and serves later builds too; only the
                    // object and resource kinds replace it.
                    FieldValue value = f.value;
                    bool missing = false;
                    if (f.reference >= 0) {
                        value = static_cast<EngineObject*>(made[std::size_t(f.reference)]);
                    } else if (f.field->kind == FieldKind::Resource) {
                        // Looked up at each build, so what the world holds at that time counts. A
                        // missing resource is still set as null, then reported.
                        EngineObject* resource = world.findResource(f.target);
                        missing = resource == nullptr;
                        value = resource;
                    } else if (f.field->kind == FieldKind::ResourceList) {
                        // Each entry on its own: a missing or mistyped one stays none and says which.
                        std::vector<EngineObject*> list;
                        for (std::size_t e = 0; e < f.targets.size(); ++e) {
                            EngineObject* resource = world.findResource(f.targets[e]);
                            if (!resource || !f.field->accepts(*resource)) {
                                report(where + "[" + std::to_string(e) + "]", f.targets[e], !resource);
                                resource = nullptr;
                            }
                            list.push_back(resource);
                        }
                        value = std::move(list);
                    } else if (f.field->kind == FieldKind::ReferenceList) {
                        std::vector<EngineObject*> list;
                        for (int r : f.references)
                            list.push_back(r >= 0 ? made[std::size_t(r)] : nullptr);
                        value = std::move(list);
                    }
                    // A false result means the field did not take the value. That is logged and
                    // the build goes on, so one bad field does not stop the rest.
                    const bool fits = f.field->set(*components[i][k], value);
                    if (missing || !fits)
                        report(where, f.target, missing);
                }
        // Runs backward so that children get their active state before their parents, and last so
        // that field values are set by then.
        for (std::size_t i = plans.size(); i-- > 0;)
            if (plans[i].active)
                made[i]->setActive(*plans[i].active);
    });
    // An empty screen has no root and gives null; a parsed template has its one root.
    return tree_->roots.empty() ? nullptr : made[std::size_t(tree_->roots.front())];
}

} // namespace engine
