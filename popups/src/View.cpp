/*
 * Keeps the ranking rows of the popup and scrolls them behind a clipping plane. AddRank() stacks
 * the rows, AddRankEnd() then measures the whole list, and Clear() empties it. Scrolling changes
 * only the offset held in scroll; Update() has the content follow it each frame.
 */
#include "popups/View.h"

#include "AppData.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/sprites/ClippingPlane.h"
#include "popups/RankData.h"

#include <algorithm>

namespace {

constexpr float kRowDepth = -0.2f;

} // namespace

void View::Start() {
    scroll.item_height = popups::RankScroll::kRowPitch;
    // Without an assigned plane, the first one found in the world is used.
    if (!clip) {
        for (const auto& o : world().objects())
            if (auto* plane = o->getComponent<sprites::ClippingPlane>()) {
                clip = plane;
                break;
            }
    }
    // height comes in as the full height of the content and holds the scrollable range from here
    // on.
    scroll.height = std::max(0.0f, height - clipHeight());
    height = scroll.height;
    scroll.ty = 0;
}

float View::clipHeight() const {
    return clip ? clip->height() : 0;
}

void View::Update() {
    engine::Object* content = view.get();
    if (!content)
        return;
    engine::Vec3 p = content->transform().localPosition();
    p.y = scroll.follow(p.y, world().time().deltaTime);
    content->transform().setLocalPosition(p);
}

void View::Clear() {
    scroll.height = height = 0;
    for (engine::Ref<engine::Object>& row : ranks)
        if (row)
            world().destroyImmediate(*row);
    ranks.clear();
    if (clip)
        clip->clear();
    // With both ty and the range at 0, SetYend() puts the knob back at the top.
    scroll.ty = 0;
    SetYend();
}

void View::AddRank(std::string_view no, std::string_view sco, std::string_view name, std::string_view from,
                   std::string_view note, popups::RankRowType type) {
    engine::Object* row = world().instantiate(rdata[std::size_t(type)]);
    if (!row)
        return;
    if (type != popups::RankRowType::NoMore)
        if (auto* data = row->getComponent<RankData>())
            data->Set(no, sco, name, from, note);
    if (view)
        row->transform().setParent(&view->transform(), false);
    row->transform().setLocalScale({1, 1, 1});
    // Uses the number of rows before this one is added: with a pitch of 50, the third row lies at
    // -100.
    row->transform().setLocalPosition({0, -scroll.item_height * float(ranks.size()), kRowDepth});
    popups::detail::applyAppFont(*row);
    ranks.emplace_back(row);
}

void View::AddRankEnd() {
    if (clip)
        for (engine::Ref<engine::Object>& row : ranks)
            if (row)
                clip->add(*row);
    // The closing row counts too, so it can be scrolled into view. ty is not reset, so a further
    // page leaves the list where it was while the knob moves up in the longer range.
    scroll.fitRows(int(ranks.size()), clipHeight());
    height = scroll.height;
    SetYend();
}

void View::SetYend() {
    const float y = scroll.SetYend();
    if (engine::Object* k = knob.get()) {
        engine::Vec3 p = k->transform().localPosition();
        p.y = y;
        k->transform().setLocalPosition(p);
    }
}
