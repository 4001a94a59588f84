#include "puzzle/Puzzle.h"

#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "puzzle/BubbleEffects.h"
#include "puzzle/BubbleMain.h"
#include "puzzle/BubbleShooter.h"
#include "puzzle/GameMain.h"
#include "puzzle/GameProc.h"
#include "puzzle/Gbutton.h"
#include "puzzle/TestEffects.h"
#include "puzzle/TimeOut.h"
#include "puzzle/gBubble.h"

namespace puzzle {

namespace {

template <class T> engine::ComponentType<T> withCameras(engine::ComponentType<T> type) {
    type.template reference<engine::Camera>("miniCam", &T::miniCam);
    type.template reference<engine::Camera>("gameCam", &T::gameCam);
    return type;
}

// What both test controllers hold.
template <class T> engine::ComponentType<T> asTest(engine::ComponentType<T> type) {
    withCameras(type);
    type.template reference<Gbutton>("gbutton", &T::gbutton);
    type.template reference<sprites::TextSprite>("next", &T::next);
    type.template reference<sprites::TextSprite>("name", &T::name);
    type.field("reportNext", static_cast<std::string T::*>(&T::reportNext));
    return type;
}

} // namespace

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<GameProc>("GameProc").field("m_lv", &GameProc::m_lv);
    registry.add<gBubble>("gBubble");
    registry.add<DelBubble>("DelBubble");
    registry.add<DownBubble>("DownBubble");
    registry.add<BubbleShooter>("BubbleShooter")
        .reference("field", &BubbleShooter::field)
        .reference("cam", &BubbleShooter::cam)
        .reference("line", &BubbleShooter::line)
        .field("maxAngle", &BubbleShooter::maxAngle);
    registry.add<Gbutton>("Gbutton")
        .reference("label", &Gbutton::label)
        .field("addAt", &Gbutton::addAt)
        .field("length", &Gbutton::length)
        .field("rightText", &Gbutton::rightText)
        .field("wrongText", &Gbutton::wrongText);
    registry.add<TimeOut>("TimeOut").reference("clip", &TimeOut::clip).reference("exa", &TimeOut::exa);
    registry.add<spark>("spark");
    registry.add<fx_chatbox>("fx_chatbox")
        .reference("text", &fx_chatbox::text)
        .field("time", &fx_chatbox::time);
    registry.add<Player>("Player");
    asTest(registry.add<GameMain>("GameMain"))
        .reference("press", &GameMain::press)
        .reference("tname", &GameMain::tname)
        .reference("field", &GameMain::field);
    asTest(registry.add<GameMainNew>("GameMainNew"));
    withCameras(registry.add<BubbleMain>("BubbleMain"))
        .reference("field", &BubbleMain::field)
        .reference("levelText", &BubbleMain::levelText)
        .reference("leftText", &BubbleMain::leftText)
        .reference("shotsText", &BubbleMain::shotsText)
        .field("overDelay", &BubbleMain::overDelay)
        .field("popupWidth", &BubbleMain::popupWidth);
}

} // namespace puzzle
