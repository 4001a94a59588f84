// RunnerComponents.cpp — the runner's components as documents set them.
#include "runner/RunnerComponents.h"

#include "app/Scene.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Object.h"
#include "platform/skeletal/SkeletonPlayer.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "runner/CameraClip.h"
#include "runner/EnemyAni.h"
#include "runner/GItem.h"
#include "runner/GameEnd2.h"
#include "runner/GameMain2.h"
#include "runner/Joystick.h"
#include "runner/Land.h"
#include "runner/LandStrip.h"

namespace runner {

namespace {

// The screen base's two cameras, for a controller type T.
template <class T> void sceneCameras(engine::ComponentType<T>& type) {
    using CameraRef = engine::Ref<engine::Camera> T::*;
    type.reference("miniCam", static_cast<CameraRef>(&Scene::miniCam))
        .reference("gameCam", static_cast<CameraRef>(&Scene::gameCam));
}

} // namespace

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<Land>("Land")
        .field("maxspeed", &Land::maxspeed)
        .field("speed", &Land::speed)
        .field("sy", &Land::sy)
        .field("zindong", &Land::zindong)
        .field("length", &Land::length)
        .reference("light", &Land::light)
        .reference("speedfont", &Land::speedfont);
    registry.add<LandStrip>("LandStrip")
        .resource("region", &LandStrip::region)
        .field("width", &LandStrip::width)
        .field("tileDepth", &LandStrip::tileDepth)
        .field("nearZ", &LandStrip::nearZ)
        .field("farZ", &LandStrip::farZ);
    registry.add<EnemyAni>("EnemyAni")
        .field("an_pos0", &EnemyAni::setEntryPosition)
        .field("an_pos1", &EnemyAni::setRunPosition)
        .reference("meter", &EnemyAni::meter);
    registry.add<GItem>("GItem")
        .reference("gameCam", &GItem::gameCam)
        .reference("skull", &GItem::skull)
        .reference("land", &GItem::land)
        .enumField("itemType", &GItem::type, // "type" names the component in a document
                   {{"HP", GITEMTYPE::HP},
                    {"MP", GITEMTYPE::MP},
                    {"STONE", GITEMTYPE::STONE},
                    {"SKULL", GITEMTYPE::SKULL},
                    {"GHOST", GITEMTYPE::GHOST},
                    {"DOLL", GITEMTYPE::DOLL},
                    {"SHOES", GITEMTYPE::SHOES}})
        .field("subid", &GItem::subid);
    registry.add<Joystick>("Joystick").reference("bg", &Joystick::bg).reference("stick", &Joystick::stick);
    registry.add<CameraClip>("CameraClip")
        .field("clipName", &CameraClip::clipName)
        .field("length", &CameraClip::length)
        .field("shake", &CameraClip::shake)
        .field("drop", &CameraClip::drop)
        .field("tilt", &CameraClip::tilt);

    auto main = registry.add<GameMain2>("GameMain2");
    sceneCameras(main);
    main.reference("next", &GameMain2::next)
        .reference("name", &GameMain2::name)
        .reference("light", &GameMain2::light)
        .field("hp", &GameMain2::hp)
        .field("mp", &GameMain2::mp)
        .reference("land", &GameMain2::land)
        .reference("uihp", &GameMain2::uihp)
        .reference("uimp", &GameMain2::uimp)
        .reference("ema", &GameMain2::ema)
        .reference("mDoll", &GameMain2::mDoll)
        .reference("mHeart", &GameMain2::mHeart)
        .reference("mStar", &GameMain2::mStar);

    auto end = registry.add<GameEnd2>("GameEnd2");
    sceneCameras(end);
    end.reference("next", &GameEnd2::next)
        .reference("name", &GameEnd2::name)
        .reference("ema", &GameEnd2::ema)
        .field("tpos", &GameEnd2::tpos)
        .reference("mInfo", &GameEnd2::mInfo)
        .reference("mLeft", &GameEnd2::mLeft)
        .reference("mRight", &GameEnd2::mRight)
        .reference("mDown", &GameEnd2::mDown);
}

} // namespace runner
