#include "puzzle/Gbutton.h"

#include "ClipPlayer.h"
#include "app/MainData.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "puzzle/TestScreen.h"

#include <memory>

namespace {

constexpr const char* kClipName = "result";
constexpr float kOvershoot = 1.15f;

} // namespace

void Gbutton::OnCreate() {
    publish("AddResult", [this](const engine::MessageArg&) { AddResult(); });
    publish("EndResult", [this](const engine::MessageArg&) { EndResult(); });
    auto clip = std::make_shared<engine::AnimationClip>(kClipName, length, engine::WrapMode::Once);
    const float grown = addAt * 0.7f, shrink = length - 0.25f;
    engine::AnimationCurve scale{
        {0, 0, 0, 0}, {grown, kOvershoot, 0, 0}, {addAt, 1, 0, 0}, {shrink, 1, 0, 0}, {length, 0, 0, 0}};
    clip->addTrack("", engine::AnimatedProperty::ScaleX, scale);
    clip->addTrack("", engine::AnimatedProperty::ScaleY, scale);
    clip->addEvent(addAt, "AddResult");
    clip->addEvent(length, "EndResult");
    world().build([&] {
        auto* animation = object().getComponent<engine::Animation>();
        if (!animation)
            animation = &object().addComponent<engine::Animation>();
        animation->setPlayAutomatically(false);
        animation->addClip(clip);
        animation->setDefaultClip(kClipName);
    });
}

void Gbutton::Start() {
    gm = world().findObjectOfType<TestScreen>();
}

void Gbutton::SetResult(bool rt, int v) {
    isFail = rt;
    puzzle::showClipFrame(object(), "ani_gbutton", v);
    if (sprites::TextSprite* text = label.get())
        text->text(std::string_view(rt ? wrongText : rightText));
    if (auto* animation = object().getComponent<engine::Animation>())
        animation->play();
}

void Gbutton::AddResult() {
    MainData* main = MainData::Handle();
    if (isFail) {
        world().instantiate("fx/resultfail_fx");
    } else {
        world().instantiate("fx/result_fx");
        ++okcount;
        if (main && main->rtData && gm)
            main->rtData->Add(TestScreen::resultEntry(gm->m_count, gm->m_time));
    }
    if (main && main->rtData)
        ++main->rtData->total;
}

void Gbutton::EndResult() {
    if (engine::Object* cover = world().find("gblack"))
        world().destroy(*cover);
    if (TestScreen* screen = gm.get()) {
        screen->m_state = TestState::END;
        --screen->m_count;
    }
}
