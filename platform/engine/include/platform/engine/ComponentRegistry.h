// ComponentRegistry.h — component types by name and the fields a document may set on them.
//
// Each library declares its components once, next to them, in its own register function:
//   registry.add<Camera>("Camera")
//       .field("orthographic", &Camera::orthographic)
//       .field("orthographicSize", &Camera::orthographicSize)
//       .enumField("clearFlags", &Camera::clearFlags, {{"SolidColor", CameraClear::SolidColor}, …});
//   registry.add<AudioSource>("AudioSource").field("volume", &AudioSource::setVolume)      // a setter
//       .resource("clip", &AudioSource::setClip);                                            // by path
//   registry.add<FontManager>("FontManager").resources("font", &FontManager::font);         // a list of
//   paths
// "type" and "enabled" are keys of every component in a document, not field names. Field kinds: bool, whole
// numbers (int, unsigned), float, string, Vec2, Vec3, Color, enums by name, references to other objects of
// the same document (Ref<Object>, or Ref<C> for that object's first C; one or a std::vector of them),
// resources by path (Ref<R> of an asset registered on the world), and lists of resources by path (a JSON
// array of paths; a std::array member takes exactly its length, a std::vector any).
//
// The registry is a plain value: the engine fills one with registerEngineComponents, higher layers (the
// framework, the sprite package, the game) add theirs with their own register functions; the engine knows
// none of them. Documents keep pointers to its entries: the registry outlives every document checked
// against it, and a type registered again under a name replaces the entry those documents point at only
// for documents read afterwards (the old entry lives on until the registry goes).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Types.h"

#include <array>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class FieldKind {
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Rect,
    Enum,
    Reference,
    Resource,
    ResourceList,
    ReferenceList
};

// A checked value ready to set: Int and Enum carry a whole number, Reference and Resource the target
// (none for an authored null or a missing resource), ResourceList and ReferenceList one target per path.
using FieldValue = std::variant<bool, std::int64_t, float, std::string, Vec2, Vec3, Color, Rect,
                                EngineObject*, std::vector<EngineObject*>>;

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Bool;
    std::vector<std::pair<std::string, std::int64_t>> enumNames; // Enum only
    std::int64_t minInt = 0, maxInt = 0;                         // Int only: what the member can hold
    // Sets the value; false when the target does not fit (a referenced object without the component).
    std::function<bool(Component&, const FieldValue&)> set;
    std::size_t count = 0; // ResourceList: the length a fixed list takes; 0 for any
    // ResourceList: whether a resource fits an entry.
    std::function<bool(const EngineObject&)> accepts;
};

struct ComponentInfo {
    std::string name;
    std::function<Component&(Object&)> add;
    std::vector<FieldInfo> fields; // in declaration order
    const FieldInfo* field(std::string_view name) const;
};

namespace detail {
template <class M> constexpr FieldKind fieldKindOf() {
    if constexpr (std::is_same_v<M, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_integral_v<M>)
        return FieldKind::Int;
    else if constexpr (std::is_floating_point_v<M>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<M, std::string> || std::is_same_v<M, std::string_view>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<M, Vec2>)
        return FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>)
        return FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Rect>)
        return FieldKind::Rect;
    else {
        static_assert(std::is_same_v<M, Color>,
                      "a field is bool, a number, string, Vec2, Vec3, Rect or Color");
        return FieldKind::Color;
    }
}
template <class M> M fieldValueAs(const FieldValue& v) {
    if constexpr (std::is_same_v<M, bool>)
        return std::get<bool>(v);
    else if constexpr (std::is_integral_v<M>)
        return static_cast<M>(std::get<std::int64_t>(v));
    else if constexpr (std::is_floating_point_v<M>)
        return static_cast<M>(std::get<float>(v));
    else if constexpr (std::is_same_v<M, std::string_view>)
        return std::string_view(std::get<std::string>(v)); // lives as long as the value
    else
        return std::get<M>(v);
}
// The asset type a resource setter takes, as Ref<R> or R*.
template <class P> struct ResourceOf;
template <class R> struct ResourceOf<Ref<R>> { using type = R; };
template <class R> struct ResourceOf<R*> { using type = R; };
// The target of a reference: the object itself, or its first U.
template <class U> U* referenceTarget(const FieldValue& v) {
    auto* object = dynamic_cast<Object*>(std::get<EngineObject*>(v));
    if constexpr (std::is_same_v<U, Object>)
        return object;
    else
        return object ? object->getComponent<U>() : nullptr;
}
// Sets each entry to its target, none where the target is none or of another type.
template <class R> void assignResources(Ref<R>* out, const std::vector<EngineObject*>& in) {
    for (std::size_t i = 0; i < in.size(); ++i)
        out[i] = Ref<R>(dynamic_cast<R*>(in[i]));
}
} // namespace detail

// Declares the fields of one component type; made by ComponentRegistry::add and used at once.
template <class T> class ComponentType {
public:
    explicit ComponentType(ComponentInfo& info) : info_(&info) {}

    // A plain member of a field kind.
    template <class M>
    requires(!std::is_function_v<M>) ComponentType& field(std::string name, M T::*member) {
        add(std::move(name), detail::fieldKindOf<M>(), [member](T& c, const FieldValue& v) {
            c.*member = detail::fieldValueAs<M>(v);
            return true;
        });
        noteRange<M>();
        return *this;
    }
    // A setter, for state the component keeps private (one of T or of a base of T).
    template <class B, class A>
    requires std::derived_from<T, B> ComponentType& field(std::string name, void (B::*setter)(A)) {
        using M = std::remove_cvref_t<A>;
        add(std::move(name), detail::fieldKindOf<M>(), [setter](T& c, const FieldValue& v) {
            (c.*setter)(detail::fieldValueAs<M>(v));
            return true;
        });
        noteRange<M>();
        return *this;
    }
    // A member of a part the component hands out by reference (its settings, say).
    template <class P, class M> ComponentType& field(std::string name, P& (T::*part)(), M P::*member) {
        add(std::move(name), detail::fieldKindOf<M>(), [part, member](T& c, const FieldValue& v) {
            (c.*part)().*member = detail::fieldValueAs<M>(v);
            return true;
        });
        noteRange<M>();
        return *this;
    }
    // An enum member, authored by the names given.
    template <class E>
    requires std::is_enum_v<E> ComponentType&
    enumField(std::string name, E T::*member, std::initializer_list<std::pair<const char*, E>> names) {
        add(std::move(name), FieldKind::Enum, [member](T& c, const FieldValue& v) {
            c.*member = static_cast<E>(std::get<std::int64_t>(v));
            return true;
        });
        for (const auto& [text, value] : names)
            info_->fields.back().enumNames.emplace_back(text, static_cast<std::int64_t>(value));
        return *this;
    }
    // An enum by a setter.
    template <class B, class E>
    requires std::derived_from<T, B> && std::is_enum_v<E> ComponentType&
    enumField(std::string name, void (B::*setter)(E),
              std::initializer_list<std::pair<const char*, E>> names) {
        add(std::move(name), FieldKind::Enum, [setter](T& c, const FieldValue& v) {
            (c.*setter)(static_cast<E>(std::get<std::int64_t>(v)));
            return true;
        });
        for (const auto& [text, value] : names)
            info_->fields.back().enumNames.emplace_back(text, static_cast<std::int64_t>(value));
        return *this;
    }
    // A reference to another object of the document, by its path there.
    template <class U> ComponentType& reference(std::string name, Ref<U> T::*member) {
        return add(std::move(name), FieldKind::Reference, [member](T& c, const FieldValue& v) {
            U* target = detail::referenceTarget<U>(v);
            c.*member = Ref<U>(target);
            return target != nullptr || std::get<EngineObject*>(v) == nullptr;
        });
    }
    // A list of other objects of the document, by their paths there (a JSON array; null entries allowed).
    template <class U> ComponentType& references(std::string name, std::vector<Ref<U>> T::*member) {
        return add(std::move(name), FieldKind::ReferenceList, [member](T& c, const FieldValue& v) {
            bool all = true;
            (c.*member).clear();
            for (EngineObject* e : std::get<std::vector<EngineObject*>>(v)) {
                U* target = detail::referenceTarget<U>(FieldValue(e));
                all = all && (target != nullptr || e == nullptr);
                (c.*member).push_back(Ref<U>(target));
            }
            return all;
        });
    }
    // A resource registered on the world (World::addResource), by its path.
    template <class R> ComponentType& resource(std::string name, Ref<R> T::*member) {
        return add(std::move(name), FieldKind::Resource, [member](T& c, const FieldValue& v) {
            c.*member = Ref<R>(dynamic_cast<R*>(std::get<EngineObject*>(v)));
            return c.*member || std::get<EngineObject*>(v) == nullptr;
        });
    }
    // A resource by a setter taking a Ref or a plain pointer.
    template <class B, class P>
    requires std::derived_from<T, B> ComponentType& resource(std::string name, void (B::*setter)(P)) {
        using R = typename detail::ResourceOf<std::remove_cvref_t<P>>::type;
        return add(std::move(name), FieldKind::Resource, [setter](T& c, const FieldValue& v) {
            auto* target = dynamic_cast<R*>(std::get<EngineObject*>(v));
            (c.*setter)(std::remove_cvref_t<P>(target));
            return target != nullptr || std::get<EngineObject*>(v) == nullptr;
        });
    }

    // A fixed list of resources by path: the document names exactly N.
    template <class R, std::size_t N>
    ComponentType& resources(std::string name, std::array<Ref<R>, N> T::*member) {
        return resourceList<R>(std::move(name), N, [member](T& c, const std::vector<EngineObject*>& v) {
            detail::assignResources((c.*member).data(), v);
        });
    }
    // A growable list of resources by path: the member takes as many as the document names.
    template <class R> ComponentType& resources(std::string name, std::vector<Ref<R>> T::*member) {
        return resourceList<R>(std::move(name), 0, [member](T& c, const std::vector<EngineObject*>& v) {
            (c.*member).resize(v.size());
            detail::assignResources((c.*member).data(), v);
        });
    }

private:
    template <class R, class Fn> ComponentType& resourceList(std::string name, std::size_t count, Fn assign) {
        add(std::move(name), FieldKind::ResourceList, [assign](T& c, const FieldValue& v) {
            assign(c, std::get<std::vector<EngineObject*>>(v));
            return true;
        });
        FieldInfo& f = info_->fields.back();
        f.count = count;
        f.accepts = [](const EngineObject& r) { return dynamic_cast<const R*>(&r) != nullptr; };
        return *this;
    }
    template <class Fn> ComponentType& add(std::string name, FieldKind kind, Fn set) {
        assert(name != "type" && name != "enabled" && "a document's component keys of its own");
        FieldInfo info{std::move(name),
                       kind,
                       {},
                       0,
                       0,
                       [set](Component& c, const FieldValue& v) { return set(static_cast<T&>(c), v); },
                       0,
                       {}};
        info_->fields.push_back(std::move(info));
        return *this;
    }
    // Records the range of an integral member's type, held to what a document's whole number can say.
    template <class M> void noteRange() {
        if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool>) {
            using Limits = std::numeric_limits<M>;
            FieldInfo& f = info_->fields.back();
            f.minInt = std::int64_t(Limits::min());
            f.maxInt = Limits::max() > std::uint64_t(std::numeric_limits<std::int64_t>::max())
                           ? std::numeric_limits<std::int64_t>::max()
                           : std::int64_t(Limits::max());
        }
    }

    ComponentInfo* info_;
};

class ComponentRegistry {
public:
    // Declares T under `name` (replacing an earlier entry of that name) and gives the field declarer.
    template <class T>
    requires std::derived_from<T, Component> && std::default_initializable<T> ComponentType<T>
    add(std::string name) {
        auto info = std::make_unique<ComponentInfo>();
        info->name = name;
        info->add = [](Object& o) -> Component& { return o.addComponent<T>(); };
        ComponentInfo& ref = *info;
        install(std::move(name), std::move(info));
        return ComponentType<T>(ref);
    }
    // None for a name never registered.
    const ComponentInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    void install(std::string name, std::unique_ptr<ComponentInfo> info);

    std::map<std::string, ComponentInfo*, std::less<>> byName_;
    std::vector<std::unique_ptr<ComponentInfo>>
        entries_; // replaced entries too, for documents still reading them
};

// The engine's own components: Camera, Light, BoxCollider, SphereCollider, MeshFilter, MeshRenderer,
// AudioSource.
void registerEngineComponents(ComponentRegistry& registry);

} // namespace engine
