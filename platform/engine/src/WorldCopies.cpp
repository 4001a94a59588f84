// Copies of scene objects (World::instantiate of an object) and template prototypes.
#include "Guard.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace engine {

namespace {

// The component's type as written in the source, for warnings.
std::string typeName(const Component& c) {
    // For a polymorphic object behind a reference, typeid yields the dynamic type, so the warning
    // names the derived component and not the base class.
    const char* raw = typeid(c).name();
#if defined(__GNUG__)
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, which the caller owns. The deleter is therefore
    // std::free, as delete would not match.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(raw, nullptr, nullptr, &status),
                                                    std::free);
    // The returned pointer converts to std::string before the buffer is freed. If demangling
    // fails, the raw name below is used.
    if (status == 0 && readable)
        return readable.get();
#endif
    return raw;
}

} // namespace

// ---------------------------------------------------------------- copies

Object* World::instantiate(const Object& original, Transform* parent, bool worldPositionStays) {
    CopyMap map;
    return copyInPlace(original, parent, worldPositionStays, map);
}

// The placement is applied after parenting and through the world setters, so position and rotation
// are in world space even under a parent.
Object* World::instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent) {
    CopyMap map;
    return copyHierarchy(original, parent, map, [&](Transform& root) {
        root.setPosition(position);
        root.setRotation(rotation);
    });
}

// Without a parent the flag has no effect: the root takes the original's world position and
// rotation either way. Scale is not adjusted in any case; the root keeps the original's local
// scale.
Object* World::copyInPlace(const Object& original, Transform* parent, bool worldPositionStays, CopyMap& map) {
    return copyHierarchy(original, parent, map, [&](Transform& root) {
        if (parent && !worldPositionStays)
            return; // the local placement is already the original's
        root.setPosition(original.transform().position());
        root.setRotation(original.transform().rotation());
    });
}

Object* World::copyHierarchy(const Object& original, Transform* parent, CopyMap& map,
                             const std::function<void(Transform&)>& place) {
    // Worlds are compared by address, and the check comes before anything is created, so a refused
    // copy leaves no objects behind.
    if (&original.world() != this) {
        log::error("Cannot copy " + original.name() + ": it belongs to another world", &original);
        return nullptr;
    }
    Object* root = nullptr;
    build([&] {
        std::vector<Component*> copies;
        root = &copyObject(original, map, copies);
        // Parented only now, so copying an object under itself does not copy the copy.
        root->transform().setParent(parent, false);
        place(root->transform());
        // Remapping waits until the whole hierarchy is copied, because a component may refer to an
        // object or component copied later. By now the map holds every pair, and the root is
        // already parented and placed.
        for (Component* c : copies)
            detail::guarded(c->object(), "remapReferences", [&] { c->remapReferences(map); });
    });
    return root;
}

// Copies one object, then its children by recursion. The shared map and copies list gather the
// pairs and new components of all levels for the caller's final remapping pass. The returned
// object has no parent yet; the caller attaches it.
Object& World::copyObject(const Object& original, CopyMap& map, std::vector<Component*>& copies) {
    Object& copy = createObject(original.name());
    map.add(original, copy);
    copy.setHideFlags(original.hideFlags());
    copy.setTag(original.tag());
    copy.setLayer(original.layer());
    copy.setActive(original.activeSelf()); // before the components: an inactive copy creates none
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.setLocalPosition(from.localPosition());
    to.setLocalRotation(from.localRotation());
    to.setLocalScale(from.localScale());

    for (const auto& c : original.components_) {
        if (c->isDestroying())
            continue;
        // Declared outside the lambda so that it stays null if the call ends without assigning it.
        // One component that can't be cloned is then skipped and the rest are still copied.
        std::unique_ptr<Component> clone;
        detail::guarded(original, "a copy", [&] { clone = c->clone(); });
        if (!clone) {
            log::warning("Cannot copy the component " + typeName(*c) + " of " + original.name() +
                             "; the copy goes without it",
                         &original);
            continue;
        }
        // Taken before the move, since clone is null once attach has received it.
        Component& made = *clone;
        copy.attach(std::move(clone));
        map.add(*c, made);
        copies.push_back(&made);
    }
    // A snapshot: the children list must not change under the loop.
    std::vector<Transform*> children(from.children().begin(), from.children().end());
    // Children keep the local placement they were given: one at local (1, 0, 0) stays there under
    // its new parent, wherever that parent ends up.
    for (Transform* child : children)
        if (!child->object().isDestroying())
            copyObject(child->object(), map, copies).transform().setParent(&to, false);
    return copy;
}

// ---------------------------------------------------------------- prototypes

const Object* World::templatePrototype(std::string_view path) {
    // An entry with a null root marks a prototype still being built. Finding one means the builder
    // has come back to its own path, so it gets null instead of recursing without end.
    if (auto it = prototypes_.find(path); it != prototypes_.end()) {
        if (!it->second.root)
            log::error("The template " + std::string(path) + " asks for its own prototype while it is built");
        return it->second.root;
    }
    auto builderIt = templates_.find(path);
    if (builderIt == templates_.end()) {
        log::error("Cannot read the unknown template " + std::string(path));
        return nullptr;
    }
    // A copy of the builder, so the call does not depend on the entry in templates_ staying
    // unchanged while it runs.
    TemplateBuilder builder = builderIt->second;
    // Inserted before the builder runs, which is what lets the lookup above detect a template that
    // asks for itself.
    Prototype& proto = prototypes_[std::string(path)];
    // If A's builder reads B, the sink goes from A's list to B's and back to A's, so the rest of A
    // is not collected under B.
    auto* outerSink = prototypeSink_; // a builder may read another template's prototype
    prototypeSink_ = &proto.objects;
    Object* root = nullptr;
    build([&] { root = &builder(*this); });
    prototypeSink_ = outerSink;
    // Both failures drop the entry along with whatever the builder had made, so a later request
    // runs the builder again rather than finding a null root.
    if (!root || !root->prototype_) {
        if (root)
            log::error("The template " + std::string(path) + " gave an object it did not make", root);
        releasePrototype(prototypes_.find(path));
        return nullptr;
    }
    // Set last: from here on lookups return this root, and dropPrototype will release the entry.
    proto.root = root;
    return root;
}

void World::dropPrototype(std::string_view path) {
    auto it = prototypes_.find(path);
    if (it != prototypes_.end() && it->second.root) // one being built is finished by its builder first
        releasePrototype(it);
}

// The iterator must point to an entry, and it is invalid after the call.
void World::releasePrototype(Prototypes::iterator it) {
    // Taken out first: a component's destructor must not find a half-dropped prototype.
    std::vector<std::unique_ptr<Object>> objects = std::move(it->second.objects);
    prototypes_.erase(it);
    while (!objects.empty())
        objects.pop_back(); // children before their parents
}

} // namespace engine
