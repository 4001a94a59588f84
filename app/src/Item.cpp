/*
 * Defines the game's fixed item table, built on the first call and shared as a constant
 * afterwards. The rows come in blocks by type: magic, single-use goods, weapons, then soldiers.
 */
#include "app/Item.h"

#include <utility>

// The five numbers at the end share one type, so a swapped pair still compiles. In their order,
// the first row has price 500, upprice 1000, sid 0, upmax 2 and count -99. Soldiers start locked
// and the other types do not; the test reads the parameter, so it does not depend on the order in
// which the members are declared.
Item::Item(int id_, ITEMTYPE type_, std::string name_, std::string text_, int price_, int upprice_, int sid_,
           int upmax_, int count_)
    : id(id_), type(type_), name(std::move(name_)), text(std::move(text_)), price(price_), upprice(upprice_),
      sid(sid_), upmax(upmax_), count(count_), isLocked(type_ == ITEMTYPE::SOLDIER) {}

const std::array<Item, kItemCount>& itemCatalogue() {
    // Each id equals the row's position, 0 to 29, and must stay so if rows are looked up by it.
    // The sid restarts within the types and repeats between them, so it identifies a row only
    // together with the type. Single-use goods have upprice and upmax 0 and a real count, such as
    // 3 for row 12, whose text promises three summonings; the other rows carry -99. MainData
    // stores its item entries under the numbers below kItemCount, so renumbering rows would change
    // which row a stored number matches.
    static const std::array<Item, kItemCount> items{{
        {0, ITEMTYPE::MAGIC, "불정령",
         "불의 정령의 힘을 무기에 부여하고 적을 불태운다.\n기본 10초지속 레벨업마다 10초 증가.", 500, 1000, 0,
         2, -99},
        {1, ITEMTYPE::MAGIC, "빙정령",
         "얼음 정령의 힘을 무기에 부여하고 적을 얼린다.\n기본 7초지속 레벨업마다 7초 증가.", 1000, 2000, 0, 2,
         -99},
        {2, ITEMTYPE::MAGIC, "독정령",
         "독의 정령의 힘을 무기에 부여하고 적을 중독시킨다.\n기본 10초지속 레벨업마다 10초 증가.", 2000, 4000,
         0, 2, -99},
        {3, ITEMTYPE::MAGIC, "뇌정령",
         "번개 정령의 힘을 무기에 부여하고 적을 혼란시킨다.\n기본 7초지속 레벨업마다 7초 증가.", 2000, 4000,
         0, 2, -99},
        {4, ITEMTYPE::MAGIC, "파이어월",
         "전방에 화염장벽을 만들어 적을 공격한다.\n기본 AP30 레벨업마다 10증가.", 2500, 5000, 0, 2, -99},
        {5, ITEMTYPE::MAGIC, "블리자드",
         "시전자 주변에 얼음 결정을 내리게 하고 적을 얼린다.\n기본 AP10 레벨업마다 20증가.", 4000, 8000, 0, 2,
         -99},
        {6, ITEMTYPE::MAGIC, "아마겟돈",
         "하늘에서 거대한 화염구들이 쏟아져 내려 적을 태운다.\n기본 AP50 레벨업마다 50증가.", 8000, 9990, 0,
         1, -99},
        {7, ITEMTYPE::MAGIC, "빅스톤", "거대한 암석을 소환하여 적을 공격한다.", 12000, 24000, 0, 1, -99},
        {8, ITEMTYPE::MAGIC, "힐링", "체력을 회복시킨다.", 5000, 9990, 0, 1, -99},
        {9, ITEMTYPE::USED, "포션500", "체력을 500회복시킨다.1회용", 500, 0, 0, 0, 1},
        {10, ITEMTYPE::USED, "포션1000", "체력을 1000회복시킨다.1회용", 1000, 0, 1, 0, 1},
        {11, ITEMTYPE::USED, "포션2000", "체력을 2000회복시킨다.1회용", 2000, 0, 2, 0, 1},
        {12, ITEMTYPE::USED, "부적", "강시를 소환한다.3번소환가능 1회용", 5000, 0, 19, 0, 3},
        {13, ITEMTYPE::USED, "인형", "유령을 소환한다.3번소환가능 1회용", 5000, 0, 25, 0, 3},
        {14, ITEMTYPE::USED, "검은화살", "다크엘프를 소환한다.3번소환가능 1회용", 5000, 0, 22, 0, 3},
        {15, ITEMTYPE::USED, "묘안석", "비홀더를 소환한다.3번소환가능 1회용", 5000, 0, 23, 0, 3},
        {16, ITEMTYPE::WEAPON, "도적의검", "도적들이 주로 사용하는 단검", 500, 500, 0, 5, -99},
        {17, ITEMTYPE::WEAPON, "왕자의검", "왕자의 증표로 사용되는 소검", 2000, 2000, 1, 5, -99},
        {18, ITEMTYPE::WEAPON, "왕의검", "왕의 권위를 상징하는 장검", 4000, 4000, 2, 5, -99},
        {19, ITEMTYPE::WEAPON, "패왕의검", "패도적인 제왕의 검", 8000, 8000, 3, 5, -99},
        {20, ITEMTYPE::WEAPON, "마왕의검", "과거 마왕이 사용했던 마검", 15000, 15000, 4, 5, -99},
        {21, ITEMTYPE::WEAPON, "용왕의검", "용왕의 이빨로 만든 마검", 15000, 15000, 5, 5, -99},
        {22, ITEMTYPE::WEAPON, "주신의검", "신의 축복이 긷든 성검", 15000, 15000, 6, 5, -99},
        {23, ITEMTYPE::SOLDIER, "검병", "검을 사용하는 병사", 1000, 1000, 2, 60, -99},
        {24, ITEMTYPE::SOLDIER, "창병", "창을 사용하는 병사", 1000, 1000, 3, 60, -99},
        {25, ITEMTYPE::SOLDIER, "궁병", "활을 사용하는 병사", 1000, 1000, 4, 60, -99},
        {26, ITEMTYPE::SOLDIER, "검기사", "검의 달인 빠른공격", 1000, 2000, 6, 60, -99},
        {27, ITEMTYPE::SOLDIER, "창기사", "창의 달인 관통공격", 1000, 2000, 7, 60, -99},
        {28, ITEMTYPE::SOLDIER, "궁기사", "강력한 석궁 공격", 1000, 2000, 8, 60, -99},
        {29, ITEMTYPE::SOLDIER, "마법사", "적을 혼란케하는 마법공격", 1000, 3000, 5, 60, -99},
    }};
    return items;
}
