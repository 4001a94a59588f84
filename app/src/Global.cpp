/*
 * Holds values shared within a world and a set of helpers for popups, dark backdrops, keys, text
 * wrapping and angles. The object makers return null when there is no world or the template gives
 * nothing, so callers have to check. SetData takes the user id and language from MainData, and is
 * run by MainData::Init.
 */
#include "app/Global.h"

#include "app/ButtonMessage.h"
#include "app/MainData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"

#include <algorithm>
#include <cmath>

Global& Global::H() {
    return engine::World::currentLocal<Global>();
}

void Global::SetData() {
    Global& g = H();
    g.GID = "qz_zelvaran";
    g.DID = 1;
    g.TID = 1;
    g.OID = 0;
    g.MARKET = "AD";
    g.TNAME = "Zelvaran";
    if (engine::World* world = engine::World::current())
        g.DEVICE = world->device().modelName();
    if (MainData* main = MainData::Handle()) {
        g.UID = main->rtData ? main->rtData->userid : 0;
        g.NID = main->lang;
    }
}

namespace {

engine::Object* instantiateAt(std::string_view path, engine::Vec3 position) {
    engine::World* world = engine::World::current();
    return world ? world->instantiate(path, position) : nullptr;
}

void adopt(engine::Object& child, engine::Object* papa) {
    if (papa)
        child.transform().setParent(&papa->transform(), true);
}

} // namespace

engine::Object* Global::AddPop(std::string_view name, engine::Vec3 pos, engine::Object* papa) {
    // The popup is placed 2 lower in z than the position asked for.
    engine::Object* pop = instantiateAt(name, {pos.x, pos.y, pos.z - 2});
    if (!pop)
        return nullptr;
    // The object is named after the part behind the first slash: "rank/rankadd_popup" becomes
    // "rankadd_popup".
    const std::size_t slash = name.find('/');
    pop->setName(std::string(slash == std::string_view::npos ? name : name.substr(slash + 1)));
    adopt(*pop, papa);
    return pop;
}

engine::Object* Global::SetBlack(std::string_view name, engine::Vec3 pos, engine::Object* papa) {
    engine::Object* black = instantiateAt("ui/black", pos);
    if (!black)
        return nullptr;
    const MainData* main = MainData::Handle();
    // The backdrop is stretched by the ratios MainData::SetAspect works out, or left at scale 1
    // when there is no MainData.
    black->transform().setLocalScale({main ? main->aspect_xx : 1.0f, main ? main->aspect_xy : 1.0f, 1.0f});
    adopt(*black, papa);
    black->setName(std::string(name));
    return black;
}

ButtonMessage* Global::MakeButtonMessage() {
    engine::World* world = engine::World::current();
    engine::Object* made = world ? world->instantiate("ui/buttonMessage") : nullptr;
    return made ? made->getComponent<ButtonMessage>() : nullptr;
}

bool Global::isBackKey() {
    const engine::World* world = engine::World::current();
    return world &&
           (world->input().keyDown(engine::Key::Backspace) || world->input().keyDown(engine::Key::Escape));
}

float Global::CalcWidth(sprites::TextSprite& text) {
    return text.lastLineWidth() * text.scale().x;
}

void Global::Make(sprites::TextSprite& text, std::string_view v, float w) {
    // A margin of 24 unscaled units is kept free: a width of 300 at scale 0.5 leaves a limit of
    // 288.
    const float limit = w - 24.0f * text.scale().x;
    const std::u16string source = engine::utf8::toUtf16(v);
    std::u16string done;
    // Wrapping continues from the text already in the sprite. The sprite then serves as the
    // measuring tool, holding one trial line at a time, until the last statement puts the whole
    // result in.
    std::u16string line = text.text();
    std::ptrdiff_t lastSpace = -1; // index in source
    for (std::size_t i = 0; i < source.size(); ++i) {
        // A surrogate pair is one character: it is added, and never split, as a whole.
        const bool pair = (source[i] & 0xFC00) == 0xD800 && i + 1 < source.size();
        const std::size_t length = pair ? 2 : 1;
        const char16_t c = source[i];
        line.append(source, i, length);
        if (c == u' ')
            lastSpace = std::ptrdiff_t(i);
        text.text(std::u16string_view(line));
        if (CalcWidth(text) > limit) {
            if (lastSpace > 0 && c != u' ') {
                // The line keeps what stands before its last space; the rest is read again for the next.
                line.resize(line.size() - (i + length - std::size_t(lastSpace)));
                // With "ab cde" overflowing at the e, i is 5 and lastSpace 2, so 4 units are cut
                // and "ab" remains. Reading resumes at the c, after the loop's own increment, and
                // the space is dropped.
                i = std::size_t(lastSpace);
            } else {
                i += length - 1;
            }
            done += line;
            done += u'\n';
            line.clear();
            // An index from the finished line would make the next cut count units that are not in
            // the new line.
            lastSpace = -1;
            continue;
        }
        i += length - 1;
    }
    text.text(std::u16string_view(done + line));
}

float Global::ArcCalc(engine::Vec3 from, engine::Vec3 to) {
    const float dx = to.x - from.x;
    const float dy = from.y - to.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    // The angle is measured from the direction of growing y: 0 there, about 90 towards growing x
    // and about -90 the other way. Equal points give about 90. The clamp keeps rounding from
    // pushing the cosine past 1, where acos yields NaN.
    const float angle = std::acos(len > 0 ? std::clamp(-dy / len, -1.0f, 1.0f) : 0.0f) * 180.0f / 3.141f;
    return dx < 0 ? -angle : angle;
}
