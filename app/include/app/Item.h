// Item.h — the item catalogue: what can be bought, its prices, levels and uses. Entries never change.
#pragma once

#include <array>
#include <string>

enum class ITEMTYPE : int { WEAPON = 0, EQUIP = 1, SOLDIER = 2, MAGIC = 3, USED = 4, END = 5 };

struct Item {
    int id = 0; // index in the catalogue
    ITEMTYPE type = ITEMTYPE::WEAPON;
    std::string name;
    std::string text; // description
    int price = 0;    // buying price
    int upprice = 0;  // price of each further level
    int sid = 0;      // sub-id; nothing reads it
    int upmax = 0;    // highest level
    int count = 0;    // uses granted per purchase; kUnlimited = no limit
    bool isLocked = false;

    static constexpr int kUnlimited = -99;

    Item() = default;
    // Soldiers start locked; nothing else does.
    Item(int id, ITEMTYPE type, std::string name, std::string text, int price, int upprice, int sid,
         int upmax, int count);
};

inline constexpr int kItemCount = 30;

// The catalogue, index = id; made on first use and never changed.
const std::array<Item, kItemCount>& itemCatalogue();
