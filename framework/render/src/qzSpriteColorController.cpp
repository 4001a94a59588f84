// qzSpriteColorController.cpp — one colour multiplied into registered sprites.
#include "framework/render/qzSpriteColorController.h"

#include "framework/util/qzSetter.h"

#include <algorithm>

namespace qz2D {
namespace {

engine::Color multiply(engine::Color a, engine::Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

} // namespace

void qzSpriteColorController::color(engine::Color value) {
    if (!setIfChanged(color_, value))
        return;
    for (const ColorInfo& info : colorInfos_)
        if (qzSpriteBase* sprite = info.sprite.get())
            sprite->color(multiply(info.color, color_));
}

void qzSpriteColorController::RegisterColor(qzSpriteBase& sprite) {
    for (ColorInfo& info : colorInfos_)
        if (info.sprite.get() == &sprite) {
            info.color = sprite.color();
            return;
        }
    colorInfos_.push_back({engine::Ref<qzSpriteBase>(sprite), sprite.color()});
}

void qzSpriteColorController::RegisterColor(engine::Object& object) {
    for (qzSpriteBase* sprite : object.getComponentsInChildren<qzSpriteBase>())
        RegisterColor(*sprite);
}

void qzSpriteColorController::UnregisterColor(qzSpriteBase& sprite) {
    auto it = std::find_if(colorInfos_.begin(), colorInfos_.end(),
                           [&](const ColorInfo& info) { return info.sprite.get() == &sprite; });
    if (it != colorInfos_.end())
        colorInfos_.erase(it);
}

void qzSpriteColorController::UnregisterColor(engine::Object& object) {
    for (qzSpriteBase* sprite : object.getComponentsInChildren<qzSpriteBase>())
        UnregisterColor(*sprite);
}

void qzSpriteColorController::RegisterAllChildren() {
    colorInfos_.clear();
    RegisterColor(object());
}

void qzSpriteColorController::RemoveNullSprites() {
    std::erase_if(colorInfos_, [](const ColorInfo& info) { return !info.sprite; });
}

void qzSpriteColorController::EnableSprites(bool enabled) {
    for (const ColorInfo& info : colorInfos_)
        if (qzSpriteBase* sprite = info.sprite.get())
            sprite->setEnabled(enabled);
}

} // namespace qz2D
