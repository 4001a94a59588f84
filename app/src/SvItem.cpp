/*
 * Tracks one item: its level, its count and its catalogue entry. A level of -1 means not owned;
 * buying raises it to 0 and further purchases raise it up to upmax. Using up the count drops it
 * back to -1. The state is saved as "iid,lv,count,locked" and read back by SetSaveString.
 */
#include "app/SvItem.h"

#include "app/MainData.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace {

int clampIndex(int i) {
    return std::clamp(i, 0, kItemCount - 1);
}

int money() {
    const MainData* main = MainData::Handle();
    return main ? main->GetMoney() : 0;
}

} // namespace

// itm is looked up through iid, so iid must be declared before it in the class.
sv_Item::sv_Item(int i) : iid(clampIndex(i)), lv(-1), itm(&itemCatalogue()[std::size_t(iid)]) {
    count = itm->count;
    isLocked = itm->isLocked;
}

void sv_Item::Set(int i, int l, int cnt, int lck) {
    count = cnt;
    lv = l;
    iid = clampIndex(i);
    itm = &itemCatalogue()[std::size_t(iid)];
    isLocked = lck == 1;
}

bool sv_Item::isUse(int cnt) {
    if (lv < 0)
        return false;
    if (count == Item::kUnlimited)
        return true;
    // A shortage also ends the item: asking for 3 with 2 left clears the count and the level, and
    // returns false.
    if (count < cnt) {
        count = 0;
        lv = -1;
        return false;
    }
    count -= cnt;
    // Using the last one still succeeds, but the item is no longer owned afterwards.
    if (count <= 0)
        lv = -1;
    return true;
}

bool sv_Item::isUseable() const {
    return lv >= 0 && count != 0;
}

// Anything less than the full catalogue count removes the item.
void sv_Item::OnceCheck() {
    if (count < itm->count) {
        count = 0;
        lv = -1;
    }
}

void sv_Item::Del() {
    count = 0;
    lv = -1;
}

bool sv_Item::LevelUp() {
    if (lv >= itm->upmax)
        return false;
    ++lv;
    return true;
}

int sv_Item::GetPrice() const {
    return lv < 0 ? itm->price : itm->upprice;
}

std::string sv_Item::GetPriceString() const {
    if (itm->isLocked)
        return "LOCKED";
    if (lv < 0)
        return std::to_string(itm->price) + "G";
    if (lv >= itm->upmax)
        return "LV MAX";
    return std::to_string(itm->upprice) + "G";
}

bool sv_Item::isBuyable() const {
    return money() >= GetPrice() && lv < itm->upmax && !isLocked;
}

engine::Color sv_Item::isBuyableColor() const {
    return money() < GetPrice() || isLocked ? engine::Color{0, 0, 0, 1} : engine::Color::white();
}

bool sv_Item::Buy() {
    MainData* main = MainData::Handle();
    if (!main || !isBuyable())
        return false;
    // The price must be taken before ++lv, because GetPrice changes from price to upprice once the
    // level reaches 0.
    main->AddMovey(float(-GetPrice()));
    ++lv;
    // An upgrade refills the count to the catalogue value; it does not add to what was left.
    count = itm->count;
    // The "sound/ok" effect plays here once the sound operations exist.
    return true;
}

std::string sv_Item::GetSaveString() const {
    return std::to_string(iid) + "," + std::to_string(lv) + "," + std::to_string(count) + "," +
           (isLocked ? "1" : "0");
}

void sv_Item::SetSaveString(std::string_view v) {
    std::array<int, 4> values{};
    std::size_t n = 0;
    bool whole = true;
    // n counts the pieces, so "3,0,5" stops at 3 and is refused, as is a fifth piece.
    for (std::size_t from = 0; whole; ++n) {
        const std::size_t at = v.find(',', from);
        const std::string_view piece = v.substr(from, at == std::string_view::npos ? v.npos : at - from);
        const char* end = piece.data() + piece.size();
        whole = n < values.size() && !piece.empty();
        if (whole) {
            const std::from_chars_result r = std::from_chars(piece.data(), end, values[n]);
            // The whole piece has to be a number; "5x" fails because parsing stops before its end.
            whole = r.ec == std::errc() && r.ptr == end;
        }
        if (at == std::string_view::npos) {
            ++n;
            break;
        }
        from = at + 1;
    }
    // Nothing has been changed yet, so a bad string resets the item to its catalogue state under
    // its present iid, never to a half-read one.
    if (!whole || n != values.size() || values[0] < 0 || values[0] >= kItemCount) {
        *this = sv_Item(iid);
        return;
    }
    Set(values[0], values[1], values[2], values[3]);
}
