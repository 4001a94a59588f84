/*
 * Maps component names to descriptions of their settable fields, and fills a registry with the
 * engine's own components. registerEngineComponents lists each type with its field names and the
 * member or setter behind each one; lookup then goes from a component name to its ComponentInfo,
 * and from there to a FieldInfo. The strings are the lookup keys, so renaming one breaks whatever
 * refers to it even though the C++ still compiles.
 */
#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Physics.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiVerticalLayout.h"

namespace engine {

// A linear search with an exact match on the name. The result points into fields, so it is usable
// only as long as this ComponentInfo lives and its fields are not changed; an unknown name gives
// null.
const FieldInfo* ComponentInfo::field(std::string_view name) const {
    for (const FieldInfo& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Returns null for an unknown name, so callers must check before asking for fields. The
// ComponentInfo stays owned by the registry.
const ComponentInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

// Returns copies of the names, in the order byName_ iterates, so the list stays valid if the
// registry changes later.
std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : byName_)
        out.push_back(name);
    return out;
}

// entries_ owns the descriptions and byName_ only points at them. Installing a name again
// redirects the lookup to the new description, but the old one stays in entries_, so pointers
// already returned by find() do not dangle.
void ComponentRegistry::install(std::string name, std::unique_ptr<ComponentInfo> info) {
    // The raw pointer has to be taken before info is moved into entries_; afterwards info.get()
    // would be null.
    byName_[std::move(name)] = info.get();
    entries_.push_back(std::move(info));
}

// A plain data member is enough where any value can be stored as it is, as with Camera's rect,
// which pixelRect clamps on use. Where a change needs further work, the field is bound to a setter
// instead. Enum fields carry a table of the texts that stand for their values, so a new enumerator
// needs an entry here to be reachable by name.
void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<Camera>("Camera")
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("rect", &Camera::rect)
        .field("depth", &Camera::depth)
        .field("cullingMask", &Camera::cullingMask)
        .enumField("clearFlags", &Camera::clearFlags,
                   {{"SolidColor", CameraClear::SolidColor},
                    {"DepthOnly", CameraClear::DepthOnly},
                    {"Nothing", CameraClear::Nothing}})
        .field("backgroundColor", &Camera::backgroundColor);
    registry.add<Light>("Light")
        .enumField( // "type" names the component in a document
            "lightType", &Light::type,
            {{"Spot", LightType::Spot}, {"Point", LightType::Point}, {"Directional", LightType::Directional}})
        .field("spotAngle", &Light::spotAngle)
        .field("range", &Light::range)
        .field("intensity", &Light::intensity)
        .field("color", &Light::color);
    registry.add<BoxCollider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    registry.add<SphereCollider>("SphereCollider")
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
    // The key "mesh" is shorter than the member it sets, sharedMesh; the same holds for "material"
    // and sharedMaterial below.
    registry.add<MeshFilter>("MeshFilter").resource("mesh", &MeshFilter::sharedMesh);
    registry.add<MeshRenderer>("MeshRenderer")
        .resource("material", &MeshRenderer::sharedMaterial)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
    // These go through setters so that loaded values meet the same rules as values set in code: a
    // volume of 1.5 is stored as 1, and a new clip stops one that is playing.
    registry.add<AudioSource>("AudioSource")
        .resource("clip", &AudioSource::setClip)
        .field("volume", &AudioSource::setVolume)
        .field("mute", &AudioSource::setMute)
        .field("loop", &AudioSource::setLoop)
        .field("playOnAwake", &AudioSource::setPlayOnAwake);
    using PS = ParticleSettings;
    // The cast names the exact signature wanted, the one returning a modifiable reference, so that
    // the field setters can write through it.
    auto settings = static_cast<PS& (ParticleEffect::*)()>(&ParticleEffect::settings);
    // The values sit one level down, inside ParticleSettings, so each field pairs the accessor
    // with a member of that struct. The material belongs to the effect itself and is registered
    // without the accessor.
    registry.add<ParticleEffect>("ParticleEffect")
        .field("duration", settings, &PS::duration)
        .field("looping", settings, &PS::looping)
        .field("playOnAwake", settings, &PS::playOnAwake)
        .field("startLifetime", settings, &PS::startLifetime)
        .field("startSpeed", settings, &PS::startSpeed)
        .field("startSize", settings, &PS::startSize)
        .field("startColor", settings, &PS::startColor)
        .field("emissionRate", settings, &PS::emissionRate)
        .field("burstCount", settings, &PS::burstCount)
        .field("maxParticles", settings, &PS::maxParticles)
        .field("gravity", settings, &PS::gravity)
        .field("birthTint", settings, &PS::birthTint)
        .field("deathTint", settings, &PS::deathTint)
        .field("endSizeScale", settings, &PS::endSizeScale)
        .field("textureRect", settings, &PS::textureRect)
        .field("textureTurned", settings, &PS::textureTurned)
        .field("destroyWhenDone", settings, &PS::destroyWhenDone)
        .resource("material", &ParticleEffect::material);
    // The retained UI (UiCanvas.h and its elements); texts use the canvas's text renderer and its font.
    registry.add<UiCanvas>("UiCanvas")
        .field("scaleFactor", &UiCanvas::scaleFactor)
        .field("sortOrder", &UiCanvas::sortOrder);
    // Placement fields are registered here alone; the entries for panels, texts and buttons below
    // do not repeat them.
    registry.add<UiElement>("UiElement")
        .field("anchor", &UiElement::anchor)
        .field("pivot", &UiElement::pivot)
        .field("position", &UiElement::position)
        .field("size", &UiElement::size)
        .field("blocksPointer", &UiElement::blocksPointer);
    registry.add<UiPanel>("UiPanel")
        .field("color", &UiPanel::color)
        .field("clipChildren", &UiPanel::clipChildren);
    // The text is bound to setText, while size, color and alignment are bound to the members
    // themselves. The alignment names give the row first and then the column, as in "UpperLeft".
    registry.add<UiText>("UiText")
        .field("text", &UiText::setText)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .enumField("alignment", &UiText::alignment,
                   {{"UpperLeft", TextAnchor::UpperLeft},
                    {"UpperCenter", TextAnchor::UpperCenter},
                    {"UpperRight", TextAnchor::UpperRight},
                    {"MiddleLeft", TextAnchor::MiddleLeft},
                    {"MiddleCenter", TextAnchor::MiddleCenter},
                    {"MiddleRight", TextAnchor::MiddleRight},
                    {"LowerLeft", TextAnchor::LowerLeft},
                    {"LowerCenter", TextAnchor::LowerCenter},
                    {"LowerRight", TextAnchor::LowerRight}});
    // Has no fields of its own to list, but without this entry find("UiButton") would return null.
    registry.add<UiButton>("UiButton");
    registry.add<UiVerticalLayout>("UiVerticalLayout")
        .field("spacing", &UiVerticalLayout::spacing)
        .field("fitChildrenWidth", &UiVerticalLayout::fitChildrenWidth)
        .field("fitHeight", &UiVerticalLayout::fitHeight);
}

} // namespace engine
