/*
 * Lets the player choose one item from a column of buttons. AddItems() builds the column and names
 * each button by its index; Click() turns the number in the pressed button's name into SelectItem
 * and closes the popup. RankPopup::GetTypePop() reads the choice from there. A name without a
 * number selects nothing and leaves the popup open.
 */
#include "popups/RankTPopup.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/TextSprite.h"

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr float kExitInset = 5;
constexpr float kItemPitch = 1.4f; // a row's height over its button's

// The second piece of `name` split at "_", read as a whole decimal number; none when there is none.
std::optional<std::int32_t> itemNumber(std::string_view name) {
    const std::size_t first = name.find('_');
    if (first == std::string_view::npos)
        return std::nullopt;
    std::string_view piece = name.substr(first + 1);
    piece = piece.substr(0, piece.find('_'));
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed by hand.
    if (!piece.empty() && piece.front() == '+')
        piece.remove_prefix(1);
    std::int32_t n = 0;
    const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
    // The whole piece must be a number: "bt_12" and "bt_12_x" give 12, while "bt_12x" and a value
    // beyond int32 give none.
    if (error != std::errc() || end != piece.data() + piece.size() || piece.empty())
        return std::nullopt;
    return n;
}

} // namespace

void RankTPopup::Start() {
    findCamera();
    evt_start(object());
    applyFonts();
    prepareZoom();
    SetBlack(transform().position());
    pause();
}

void RankTPopup::Click(engine::Object& go) {
    if (!go.compareTag("FBUTTON"))
        return;
    const std::optional<std::int32_t> n = itemNumber(go.name());
    if (!n) {
        engine::log::error("RankTPopup: the input string \"" + go.name() +
                           "\" has no number after \"_\"; nothing selected");
        return;
    }
    SelectItem = *n;
    Exit();
}

void RankTPopup::ClickExit(engine::Object&) {}

void RankTPopup::SetCustomSize(engine::Vec2 v) {
    if (sprites::BorderedSprite* p = panel())
        p->size(v);
    // The collider follows the panel in width and height but keeps its depth.
    if (auto* box = object().getComponent<engine::BoxCollider>())
        box->size = {v.x, v.y, box->size.z};
    // The exit button sits kExitInset in from the top right corner: at 95, 45 on a panel of 200 by
    // 100.
    if (engine::Object* e = exit.get())
        e->transform().setLocalPosition({v.x / 2 - kExitInset, v.y / 2 - kExitInset, -0.1f});
}

void RankTPopup::AddItems(std::span<const std::string> captions, std::string_view button, float width) {
    const auto* face = world().templateComponent<sprites::BorderedSprite>(button);
    const float h = (face ? face->height() : 0) * kItemPitch;
    const float n = float(captions.size());
    for (std::size_t i = 0; i < captions.size(); ++i) {
        engine::Object* item = world().instantiate(button);
        if (!item)
            return;
        if (auto* caption = item->getComponentInChildren<sprites::TextSprite>())
            caption->text(std::string_view(captions[i]));
        item->setName("bt_" + std::to_string(i));
        item->transform().setParent(&transform(), false);
        // Centres the column on the popup: three rows with a pitch of 70 sit at 70, 0 and -70.
        item->transform().setLocalPosition({0, (n - 1) * h / 2 - float(i) * h, -0.1f});
    }
    SetCustomSize({width, n * h});
}
