// The catalogue and the owned items: uses, levels, prices, buying against the money, the save text.
#include "app/Item.h"
#include "app/SvItem.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks the fixed item table and the owned item built on top of it. An sv_Item made from an index
// starts unowned, with lv at -1 and its count and lock taken from the table. Set, LevelUp, isUse,
// OnceCheck and Del then move lv and count, and the save text carries index, lv, count and lock in
// that order. Only the buying test starts the MainData fixture, because Buy takes its price from
// the money held there.
TEST(ItemCatalogueTest, HoldsThirtyEntriesWithOnlySoldiersLocked) {
    const auto& items = itemCatalogue();
    for (int i = 0; i < kItemCount; ++i) {
        EXPECT_EQ(items[std::size_t(i)].id, i);
        // The equality works both ways: a soldier must be locked, and an entry of another type
        // must not be.
        EXPECT_EQ(items[std::size_t(i)].isLocked, items[std::size_t(i)].type == ITEMTYPE::SOLDIER) << i;
    }
    EXPECT_EQ(items[0].name, "불정령");
    EXPECT_EQ(items[9].count, 1);
    EXPECT_EQ(items[12].count, 3);
    EXPECT_EQ(items[29].upmax, 60);
    EXPECT_EQ(items[6].upprice, 9990);
}

TEST(SvItemTest, NeverBoughtItemsSaveAsTheirCatalogueDefaults) {
    const std::vector<std::pair<int, std::string>> cases{
        {0, "0,-1,-99,0"}, {23, "23,-1,-99,1"}, {9, "9,-1,1,0"}};
    for (const auto& [i, text] : cases)
        EXPECT_EQ(sv_Item(i).GetSaveString(), text) << i;
}

TEST(SvItemTest, UsesRunOutUnlessUnlimited) {
    sv_Item unlimited(0);
    EXPECT_FALSE(unlimited.isUse(1)) << "not owned";
    // Level 0 is the first owned level, so raising lv from -1 is enough to make the item usable.
    unlimited.lv = 0;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(unlimited.isUse(100));
    EXPECT_EQ(unlimited.count, Item::kUnlimited);
    EXPECT_TRUE(unlimited.isUseable());

    sv_Item limited(12);
    limited.Set(12, 0, 1, 0);
    // Asking for 2 uses with 1 left fails, yet it still empties the count and drops the item. A
    // refused use is not free of effects.
    EXPECT_FALSE(limited.isUse(2));
    EXPECT_EQ(limited.count, 0);
    EXPECT_EQ(limited.lv, -1);

    limited.Set(12, 0, 3, 0);
    // 3 - 2 leaves 1, so the item stays owned. The next use returns true and drops it in the same
    // call.
    EXPECT_TRUE(limited.isUse(2));
    EXPECT_EQ(limited.lv, 0);
    EXPECT_TRUE(limited.isUse(1));
    EXPECT_EQ(limited.lv, -1) << "the last use drops it";
    EXPECT_FALSE(limited.isUseable());

    limited.Set(12, 0, 2, 0);
    limited.OnceCheck();
    EXPECT_EQ(limited.lv, -1) << "fewer uses than a purchase gives";
    limited.Set(12, 0, 3, 0);
    limited.OnceCheck();
    EXPECT_EQ(limited.lv, 0);
    limited.Del();
    EXPECT_EQ(limited.count, 0);
    EXPECT_EQ(limited.lv, -1);
}

TEST(SvItemTest, LevelsAndPriceTexts) {
    sv_Item magic(1);
    EXPECT_EQ(magic.GetPrice(), 1000);
    EXPECT_EQ(magic.GetPriceString(), "1000G");
    // The first LevelUp goes from -1 to 0 and the price from 1000 to 2000. The third reaches lv 2,
    // the top, so the fourth is refused and leaves lv alone.
    EXPECT_TRUE(magic.LevelUp());
    EXPECT_EQ(magic.GetPrice(), 2000);
    EXPECT_EQ(magic.GetPriceString(), "2000G");
    EXPECT_TRUE(magic.LevelUp());
    EXPECT_TRUE(magic.LevelUp());
    EXPECT_FALSE(magic.LevelUp());
    EXPECT_EQ(magic.lv, 2);
    EXPECT_EQ(magic.GetPriceString(), "LV MAX");
    EXPECT_EQ(sv_Item(25).GetPriceString(), "LOCKED");
}

TEST(SvItemTest, SaveTextsRoundTripAndBadOnesGiveTheDefault) {
    for (int i = 0; i < kItemCount; ++i) {
        sv_Item a(i);
        // The formulas spread the values: lv runs over 0 to 2, and the count from -5 at index 0 to
        // 198 at index 29, so negative counts must survive too.
        a.Set(i, i % 3, i * 7 - 5, i % 2);
        sv_Item b(i);
        b.SetSaveString(a.GetSaveString());
        EXPECT_EQ(b.GetSaveString(), a.GetSaveString());
        // Compares addresses: loading must leave the item tied to the table entry itself, not to a
        // copy.
        EXPECT_EQ(b.itm, &itemCatalogue()[std::size_t(i)]);
    }
    const std::vector<std::string> bad{"",         "1,2,3",    "1,2,3,4,5", "a,0,1,0", "4,0,,0",
                                       "4,0,1,0x", "30,0,1,0", "-1,0,1,0",  "4;0;1;0", "99999999999,0,1,0"};
    for (const std::string& text : bad) {
        sv_Item item(4);
        // Starts from a state unlike the default, so a bad text that merely left the item alone
        // would fail the check.
        item.Set(4, 1, 7, 1);
        item.SetSaveString(text);
        EXPECT_EQ(item.GetSaveString(), "4,-1,-99,0") << '"' << text << '"';
    }
}

TEST(SvItemTest, BuyingPaysFromTheMoney) {
    support::MainDataFixture f;
    MainData& main = f.start();
    sv_Item potion(9); // 500, one use, upmax 0
    EXPECT_TRUE(potion.isBuyable());
    EXPECT_EQ(potion.isBuyableColor().r, 1.f);
    ASSERT_TRUE(potion.Buy());
    EXPECT_EQ(main.GetMoney(), 0);
    EXPECT_EQ(potion.lv, 0);
    EXPECT_EQ(potion.count, 1);
    // With plenty of money, only the fact that the potion is already owned can cause the refusal.
    main.SetMovey(5000);
    EXPECT_FALSE(potion.isBuyable()) << "owned consumable";
    EXPECT_FALSE(potion.Buy());
    EXPECT_EQ(main.GetMoney(), 5000);
    EXPECT_TRUE(potion.isUse(1));
    EXPECT_TRUE(potion.isBuyable()) << "used up";

    // One short of the price of 1000. The refused purchase must not touch the money.
    main.SetMovey(999);
    sv_Item magic(1);
    EXPECT_FALSE(magic.isBuyable());
    EXPECT_EQ(magic.isBuyableColor().r, 0.f);
    EXPECT_FALSE(magic.Buy());
    EXPECT_EQ(main.GetMoney(), 999);

    main.SetMovey(100000);
    sv_Item soldier(23);
    EXPECT_FALSE(soldier.Buy()) << "locked";
    soldier.isLocked = false;
    EXPECT_TRUE(soldier.Buy());
    EXPECT_EQ(main.GetMoney(), 99000);
}

} // namespace
