// The flat user id table against a map: every id inserted is found at its first place, a repeat keeps
// that place, ids never inserted are not found, across growth and for ids that hash alike or sit at the
// ends of the range.
#include "server/UidTable.h"

#include <climits>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace server {
namespace {

TEST(UidTable, AgreesWithAMapThroughGrowthAndRepeats) {
    struct Case {
        const char* what;
        std::size_t reserved;
        std::vector<std::int32_t> ids;
    };
    std::vector<std::int32_t> random;
    std::mt19937 generator(7);
    for (int i = 0; i < 5000; ++i) {
        random.push_back(std::int32_t(generator() % 3000) - 1500); // many repeats, negative ids too
    }
    std::vector<std::int32_t> consecutive;
    for (std::int32_t uid = 1; uid <= 4000; ++uid) {
        consecutive.push_back(uid);
    }
    std::vector<std::int32_t> strided; // ids whose low bits agree
    for (std::int32_t i = 0; i < 2000; ++i) {
        strided.push_back(i << 16);
    }
    const Case cases[] = {
        {"random with repeats", 0, random},
        {"consecutive, reserved", 4000, consecutive},
        {"strided", 10, strided},
        {"the ends of the range", 0, {INT_MIN, INT_MAX, 0, -1, 1, INT_MIN, INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UidTable table;
        table.reserve(c.reserved);
        std::map<std::int32_t, std::uint32_t> model;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            const auto [place, added] = table.insert(c.ids[i], std::uint32_t(i));
            const auto [held, fresh] = model.emplace(c.ids[i], std::uint32_t(i));
            ASSERT_EQ(added, fresh) << c.ids[i];
            ASSERT_EQ(place, held->second) << c.ids[i];
        }
        EXPECT_EQ(table.size(), model.size());
        for (const auto& [uid, place] : model) {
            EXPECT_EQ(table.find(uid), place) << uid;
        }
        for (const std::int32_t absent : {5000, -5000, 12345678}) {
            if (!model.count(absent)) {
                EXPECT_EQ(table.find(absent), UidTable::kNone) << absent;
            }
        }
        table.clear();
        EXPECT_EQ(table.size(), 0u);
        EXPECT_EQ(table.find(c.ids.front()), UidTable::kNone) << "cleared";
    }
}

} // namespace
} // namespace server
