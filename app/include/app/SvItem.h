// SvItem.h — one owned item: its level (-1 = not owned), uses left and lock, over its catalogue entry.
//
// Save format: "iid,lv,count,lock" (lock 1 or 0). Buying reads and changes the money of the current
// world's main data; with none the player has no money.
#pragma once

#include "app/Item.h"
#include "platform/engine/Types.h"

#include <string>
#include <string_view>

struct sv_Item {
    int iid = 0;
    int count = 0; // uses left; Item::kUnlimited = no limit
    int lv = -1;   // level; -1 = not owned
    bool isLocked = false;
    const Item* itm = nullptr; // catalogue entry iid

    // A never-bought item i of the catalogue (clamped into it).
    explicit sv_Item(int i = 0);
    void Set(int i, int l, int cnt, int lck);

    // Spends `cnt` uses; an unlimited item never runs out. Running out makes the item not owned.
    bool isUse(int cnt);
    bool isUseable() const;
    // A limited item left with fewer uses than one purchase gives is dropped.
    void OnceCheck();
    void Del();
    bool LevelUp();
    // The buying price while not owned, else the level-up price.
    int GetPrice() const;
    std::string GetPriceString() const;
    bool isBuyable() const;
    engine::Color isBuyableColor() const;
    // Pays the price, raises the level and refills the uses; false and no change when not buyable.
    bool Buy();

    std::string GetSaveString() const;
    // A text that is not four integers, or names no catalogue entry, leaves the never-bought item iid.
    void SetSaveString(std::string_view v);
};
