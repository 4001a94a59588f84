/*
 * Declares the popup components to the engine's registry, each under a name and with the members
 * that can be set by name. The three popup types built on BasicPopup share one helper for their
 * common settings.
 */
#include "popups/Popups.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "popups/JButton.h"
#include "popups/PopUp.h"
#include "popups/RankTPopup.h"
#include "popups/ScrollPopup.h"
#include "popups/TextKeyLabel.h"

namespace popups {

namespace {

// The settings every popup shares, declared on a popup type T.
template <class T> engine::ComponentType<T>& popupFields(engine::ComponentType<T>&& type) {
    // The value types are spelled out because these are pointers to BasicPopup members. They
    // convert to pointers to members of a derived T, but the compiler cannot deduce the type
    // through that conversion.
    return type.template field<std::int32_t>("id", &BasicPopup::id)
        .template reference<engine::Object>("exit", &BasicPopup::exit)
        .template reference<engine::Object>("target", &BasicPopup::target)
        .template field<std::string>("targetFname", &BasicPopup::targetFname);
}

} // namespace

void registerComponents(engine::ComponentRegistry& registry) {
    // The helper takes an rvalue and returns a reference, so any further chaining has to happen
    // within the same statement.
    popupFields(registry.add<BasicPopup>("BasicPopup"));
    popupFields(registry.add<RankTPopup>("RankTPopup"));
    popupFields(registry.add<ScrollPopup>("ScrollPopup"))
        .reference("ScrollBar", &ScrollPopup::ScrollBar)
        .reference("ScrollBt", &ScrollPopup::ScrollBt);
    registry.add<JButton>("JButton")
        .field("id", &JButton::id)
        .reference("background", &JButton::background)
        .reference("text", &JButton::text)
        .field("button_up", &JButton::button_up)
        .field("button_dn", &JButton::button_dn);
    registry.add<PopUp>("PopUp").reference("title", &PopUp::title).reference("text", &PopUp::text);
    registry.add<TextKeyLabel>("TextKeyLabel")
        .field("key", &TextKeyLabel::key)
        .field("width", &TextKeyLabel::width);
}

} // namespace popups
