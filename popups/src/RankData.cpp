/*
 * Writes and reads captions for the ranking screens, whichever of the two text components an
 * object uses, and finds objects by name. RankData::Set fills one row through the same helpers.
 */
#include "popups/RankData.h"

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/UiText.h"
#include "platform/sprites/TextSprite.h"

#include <string>

// The arguments do not follow the column numbers: name goes to c5, from to c3 and note to c4. A
// column that is not wired is skipped.
void RankData::Set(std::string_view no, std::string_view sco, std::string_view name, std::string_view from,
                   std::string_view note) {
    popups::setCaption(c0.get(), no);
    popups::setCaption(c1.get(), sco);
    popups::setCaption(c5.get(), name);
    popups::setCaption(c3.get(), from);
    popups::setCaption(c4.get(), note);
}

namespace popups {

void setCaption(engine::Object* object, std::string_view text) {
    if (!object)
        return;
    // A UiText on the object itself wins; otherwise the first TextSprite found from it downward is
    // used, even a hidden one.
    if (auto* ui = object->getComponent<engine::UiText>())
        ui->setText(text);
    else if (auto* sprite = object->getComponentInChildren<sprites::TextSprite>(true))
        sprite->text(text);
}

// Searches in the same order as setCaption, so it reads back what that wrote. An object without
// text gives an empty string, just like null.
std::string captionOf(const engine::Object* object) {
    if (!object)
        return {};
    if (auto* ui = object->getComponent<engine::UiText>())
        return ui->text();
    if (auto* sprite = object->getComponentInChildren<sprites::TextSprite>(true))
        return sprite->textUtf8();
    return {};
}

// Searches depth first and tests root itself, so with duplicate names the first one along the
// branches is returned.
engine::Object* findBelow(engine::Object& root, std::string_view name) {
    if (root.name() == name)
        return &root;
    for (engine::Transform* child : root.transform().children())
        if (engine::Object* found = findBelow(child->object(), name))
            return found;
    return nullptr;
}

} // namespace popups
