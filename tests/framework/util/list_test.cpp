// qzList: growth, stale slots, in-place shifting, storage hand-over, the scratch list, quiet range errors,
// and which operations allocate (counted by a test-only global operator new).
#include "framework/util/qzList.h"
#include "platform/engine/Types.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

using engine::Vec3;

using engine::testkit::allocationsDuring;

qzList<int> listOf(std::initializer_list<int> values, int capacity) {
    qzList<int> list(capacity);
    for (int v : values)
        list.Add(v);
    return list;
}

// Reads the buffer directly and ignores Count, so stale slots behind the end can be checked too.
// `to` must not exceed the capacity.
std::vector<int> slots(const qzList<int>& list, int from, int to) {
    return {list.buffer.begin() + from, list.buffer.begin() + to};
}

class QzListTest : public ::testing::Test {
protected:
    engine::testkit::LogCapture capture;
    // Looks at errors only, and at whatever has been captured so far, so a loop has to clear the
    // log between its cases.
    bool loggedError(std::string_view fragment) {
        for (const auto& line : engine::log::captured())
            if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos)
                return true;
        return false;
    }
};

// ---------------------------------------------------------------- growth

TEST_F(QzListTest, RepeatedAddDoublesFromAFloorOfFour) {
    qzList<int> list;
    // Only changes are recorded: 0 becomes 4 at the first Add, then the 5th, 9th and 17th find the
    // buffer full and double it.
    std::vector<int> capacities{list.Capacity()};
    for (int i = 0; i < 17; ++i) {
        list.Add(i);
        if (list.Capacity() != capacities.back())
            capacities.push_back(list.Capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int>{0, 4, 8, 16, 32}));
    EXPECT_EQ(list.Count, 17);
    EXPECT_EQ(slots(list, 0, 17),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
}

TEST_F(QzListTest, FiveAddsGiveCapacityEight) {
    qzList<int> list;
    for (int i = 0; i < 5; ++i)
        list.Add(i);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Count, 5);
}

// When the buffer is too small, the new capacity is the largest of what is needed, twice the old
// one, and 4. With 6 of 8 in use, 20 more need 26, which beats 16; a full 8 plus 1 needs 9, so 16
// wins; 2 + 6 fits in 8 and nothing grows.
TEST_F(QzListTest, AddRangeGrowsToWhatIsNeededOrDoubles) {
    struct Case {
        int capacity, count, reserve, wantCapacity;
    };
    for (const Case& c :
         {Case{0, 0, 100, 100}, Case{0, 0, 1, 4}, Case{8, 8, 1, 16}, Case{8, 6, 20, 26}, Case{8, 2, 6, 8}}) {
        qzList<int> list(c.capacity);
        list.Count = c.count;
        list.AddRange(c.reserve);
        EXPECT_EQ(list.Capacity(), c.wantCapacity) << c.capacity << " " << c.count << " " << c.reserve;
        EXPECT_EQ(list.Count, c.count + c.reserve);
    }
}

TEST_F(QzListTest, AddRangeKeepsStaleSlotsForTheCallerToWrite) {
    qzList<int> list = listOf({1, 2, 3, 4, 5}, 8);
    list.Clear();
    list.AddRange(3);
    EXPECT_EQ(list.Count, 3);
    EXPECT_EQ(slots(list, 0, 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(QzListTest, GrowingKeepsTheElements) {
    qzList<Vec3> list;
    for (int i = 0; i < 4; ++i)
        list.Add(Vec3(float(i), 1, 2));
    // The argument is the room wanted beyond Count: 4 + 1 does not fit in 4, so the capacity
    // doubles. New slots start at their default value.
    list.GrowIfNeeded(1);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.buffer[3], Vec3(3, 1, 2));
    EXPECT_EQ(list.buffer[4], Vec3(0, 0, 0));
}

// ---------------------------------------------------------------- capacity and range errors

TEST_F(QzListTest, NegativeCapacityIsRefusedQuietly) {
    qzList<int> list(-1);
    EXPECT_TRUE(loggedError("capacity"));
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.buffer.sameAs(qzList<int>::emptyArray()));
}

TEST_F(QzListTest, CapacityBelowCountIsRefusedAndLeavesTheListUnchanged) {
    qzList<int> list = listOf({1, 2, 3, 4, 5}, 8);
    // A second handle on the same storage. sameAs compares storage, not contents, so it shows that
    // no new buffer was made.
    const qzArray<int> before = list.buffer;
    list.Capacity(4);
    EXPECT_TRUE(loggedError("capacity"));
    EXPECT_TRUE(list.buffer.sameAs(before));
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Count, 5);
    EXPECT_EQ(slots(list, 0, 5), (std::vector<int>{1, 2, 3, 4, 5}));
}

// Growing copies the old buffer whole, so the stale 9 behind Count survives and only slots 4 and 5
// are 0. Shrinking is allowed down to Count, here 3.
TEST_F(QzListTest, CapacityResizesExactlyKeepingTheFirstElements) {
    qzList<int> list = listOf({1, 2, 3}, 4);
    list.buffer[3] = 9; // a stale slot
    list.Capacity(6);
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_EQ(slots(list, 0, 6), (std::vector<int>{1, 2, 3, 9, 0, 0}));
    list.Capacity(3);
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(slots(list, 0, 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count, 3);
}

TEST_F(QzListTest, ShiftOutsideTheListIsRefusedAndLeavesTheListUnchanged) {
    struct Case {
        int start, delta;
    };
    // A negative delta removes elements from `start` on. The rows are a start below 0, removing 2
    // from index 3 of 4, removing 5 of 4, and opening 5 slots with 4 in use, which needs 9 of 8:
    // Shift does not grow the buffer.
    for (const Case& c : {Case{-1, 1}, Case{3, -2}, Case{0, -5}, Case{1, 5}}) {
        engine::log::clearCaptured();
        qzList<int> list = listOf({1, 2, 3, 4}, 8);
        list.Shift(c.start, c.delta);
        EXPECT_TRUE(loggedError("qzList.Shift")) << c.start << " " << c.delta;
        EXPECT_EQ(list.Count, 4);
        EXPECT_EQ(slots(list, 0, 4), (std::vector<int>{1, 2, 3, 4}));
    }
}

TEST_F(QzListTest, ACountOutsideTheBufferIsRefusedInsteadOfWritingPastIt) {
    qzList<int> list = listOf({1, 2}, 2);
    // Count is public and can be set to anything, so Add has to check it before writing: with 3 in
    // a buffer of 2, the write would land outside. Add logs an error and changes neither Count nor
    // the capacity.
    list.Count = 3;
    list.Add(7);
    EXPECT_TRUE(loggedError("Count"));
    EXPECT_EQ(list.Count, 3);
    EXPECT_EQ(list.Capacity(), 2);
}

// ---------------------------------------------------------------- removing and shifting

TEST_F(QzListTest, RemoveRangeClosesTheGapAndResetsTheFreedSlots) {
    // The 4 and 5 move down to slots 1 and 2, and the two freed slots are set to 0. Clear, in
    // contrast, leaves the old values behind.
    qzList<int> list = listOf({1, 2, 3, 4, 5}, 8);
    list.RemoveRange(1, 2);
    EXPECT_EQ(list.Count, 3);
    EXPECT_EQ(slots(list, 0, 5), (std::vector<int>{1, 4, 5, 0, 0}));
}

TEST_F(QzListTest, RemoveRangeOfTheTailAndOfNothing) {
    qzList<int> list = listOf({1, 2, 3, 4, 5}, 8);
    list.RemoveRange(3, 2);
    EXPECT_EQ(list.Count, 3);
    EXPECT_EQ(slots(list, 0, 5), (std::vector<int>{1, 2, 3, 0, 0}));
    list.RemoveRange(0, 0);
    EXPECT_EQ(list.Count, 3);
}

TEST_F(QzListTest, ShiftOpensAGapThatKeepsOldValues) {
    qzList<int> list = listOf({1, 2, 3, 4}, 8);
    list.buffer[4] = 42; // stale content behind the end
    // The 3 and 4 move from slots 2 and 3 to 5 and 6. Slots 2 to 4 are not reset, so they read 3,
    // 4 and 42 until the caller fills them.
    list.Shift(2, 3);
    EXPECT_EQ(list.Count, 7);
    EXPECT_EQ(slots(list, 0, 7), (std::vector<int>{1, 2, 3, 4, 42, 3, 4}));
}

TEST_F(QzListTest, ShiftAtTheEndOnlyMovesCount) {
    qzList<int> list = listOf({1, 2}, 4);
    list.Shift(2, 2);
    EXPECT_EQ(list.Count, 4);
    EXPECT_EQ(slots(list, 0, 2), (std::vector<int>{1, 2}));
}

TEST_F(QzListTest, ClearKeepsTheBufferAndItsContents) {
    qzList<int> list = listOf({1, 2, 3}, 4);
    const qzArray<int> before = list.buffer;
    list.Clear();
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.buffer.sameAs(before));
    EXPECT_EQ(slots(list, 0, 3), (std::vector<int>{1, 2, 3}));
}

// ---------------------------------------------------------------- handing storage over

TEST_F(QzListTest, FastToArrayTrimsAndSharesTheBuffer) {
    // FastToArray cuts the list's own buffer to Count and returns that same storage, so list and
    // array see each other's writes. ToArray below copies instead and leaves the list's capacity
    // alone.
    qzList<int> list = listOf({1, 2, 3}, 8);
    qzArray<int> out = list.FastToArray();
    EXPECT_EQ(out.length(), 3);
    EXPECT_TRUE(out.sameAs(list.buffer));
    out[0] = 10;
    EXPECT_EQ(list.buffer[0], 10);
}

TEST_F(QzListTest, ToArrayCopiesOnlyTheElementsInUse) {
    qzList<int> list = listOf({1, 2, 3}, 8);
    qzArray<int> out = list.ToArray();
    ASSERT_EQ(out.length(), 3);
    EXPECT_FALSE(out.sameAs(list.buffer));
    out[0] = 10;
    EXPECT_EQ(list.buffer[0], 1);
    EXPECT_EQ(list.Capacity(), 8);
}

// The list takes the storage over without copying, as the equal address shows, and counts its full
// length as in use. The caller's handle becomes none, so the two do not share it.
TEST_F(QzListTest, FromArrayAdoptsTheArrayAndClearsTheCallersReference) {
    qzArray<int> array(6);
    for (int i = 0; i < 6; ++i)
        array[i] = i + 1;
    const int* storage = array.data();
    qzList<int> list;
    list.FromArray(array);
    EXPECT_EQ(list.Count, 6);
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_EQ(list.buffer.data(), storage);
    EXPECT_FALSE(array);
    EXPECT_EQ(array.length(), 0);
}

TEST_F(QzListTest, FromANoneArrayGivesAnEmptyList) {
    qzArray<int> none;
    qzList<int> list = listOf({1, 2}, 4);
    list.FromArray(none);
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.buffer.sameAs(qzList<int>::emptyArray()));
}

// With nothing in use the list goes back to the shared empty array, a part-filled buffer is cut to
// Count, and an exact one keeps its storage.
TEST_F(QzListTest, TrimExcess) {
    qzList<int> empty(8);
    empty.TrimExcess();
    EXPECT_TRUE(empty.buffer.sameAs(qzList<int>::emptyArray()));

    qzList<int> partial = listOf({1, 2, 3}, 8);
    partial.TrimExcess();
    EXPECT_EQ(partial.Capacity(), 3);
    EXPECT_EQ(slots(partial, 0, 3), (std::vector<int>{1, 2, 3}));

    const qzArray<int> exact = partial.buffer;
    partial.TrimExcess();
    EXPECT_TRUE(partial.buffer.sameAs(exact));
}

// A copy gets its own storage of the same capacity. A moved-from list is put back on the shared
// empty array with Count 0, so the checks may still read it.
TEST_F(QzListTest, CopiesOwnTheirStorageAndMovesLeaveAnEmptyList) {
    qzList<int> list = listOf({1, 2, 3}, 4);
    qzList<int> copy = list;
    copy.buffer[0] = 9;
    EXPECT_EQ(list.buffer[0], 1);
    EXPECT_EQ(copy.Count, 3);
    EXPECT_EQ(copy.Capacity(), 4);

    qzList<int> moved = std::move(list);
    EXPECT_EQ(moved.Count, 3);
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(list.buffer.sameAs(qzList<int>::emptyArray()));
}

// ---------------------------------------------------------------- shared arrays and the scratch list

TEST_F(QzListTest, EveryEmptyListOfATypeSharesOneEmptyArray) {
    qzList<int> a, b;
    qzList<int> c(0);
    EXPECT_TRUE(a.buffer.sameAs(b.buffer));
    EXPECT_TRUE(a.buffer.sameAs(c.buffer));
    EXPECT_TRUE(a.buffer.sameAs(qzList<int>::emptyArray()));
    // The shared array has length 0 but is a real array and tests true, unlike the none handle
    // that FromArray leaves behind.
    EXPECT_TRUE(bool(qzList<int>::emptyArray()));
    EXPECT_EQ(qzList<int>::emptyArray().length(), 0);
}

TEST_F(QzListTest, GetTempListIsOneListPerTypeEmptiedOnEveryCall) {
    qzList<int>& first = qzList<int>::GetTempList();
    EXPECT_EQ(first.Count, 0);
    // Both references name one list, so the second call empties what the first caller was still
    // holding. Finish with the scratch list before running code that may ask for the same type's
    // list again.
    first.Add(1);
    first.Add(2);
    qzList<int>& second = qzList<int>::GetTempList();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Count, 0);
    EXPECT_NE(static_cast<void*>(&qzList<Vec3>::GetTempList()), static_cast<void*>(&first));
}

// ---------------------------------------------------------------- allocations

TEST_F(QzListTest, OperationsWithinCapacityAllocateNothing) {
    qzList<Vec3> list(16);
    for (int i = 0; i < 8; ++i)
        list.Add(Vec3(float(i)));
    qzList<Vec3> exact(4);
    exact.AddRange(4);
    (void)qzList<Vec3>::emptyArray();
    // The shared empty array and the scratch list are set up here, outside the counted calls; the
    // room made for 5 elements is then reused.
    qzList<Vec3>::GetTempList().AddRange(5);

    struct Case {
        const char* name;
        std::function<void()> run;
    };
    // The rows run in order on one `list` of capacity 16, whose count goes 8, 9, 12, 14, 11, 0.
    // Clear has to come before GrowIfNeeded, since room for 16 more is there only once the list is
    // empty.
    const std::vector<Case> cases{
        {"Add", [&] { list.Add(Vec3(1)); }},
        {"AddRange", [&] { list.AddRange(3); }},
        {"Shift", [&] { list.Shift(2, 2); }},
        {"RemoveRange", [&] { list.RemoveRange(1, 3); }},
        {"Clear", [&] { list.Clear(); }},
        {"GrowIfNeeded", [&] { list.GrowIfNeeded(16); }},
        {"FastToArray on an exact list", [&] { (void)exact.FastToArray(); }},
        {"default constructor", [&] { qzList<Vec3> fresh; }},
        {"GetTempList", [&] { qzList<Vec3>::GetTempList().AddRange(5); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allocationsDuring(c.run), 0) << c.name;
}

TEST_F(QzListTest, GrowingAllocatesOncePerExhaustedCapacity) {
    qzList<int> list;
    EXPECT_EQ(allocationsDuring([&] {
                  for (int i = 0; i < 16; ++i)
                      list.Add(i);
              }),
              3); // capacities 4, 8, 16
    // All 16 slots are full and 100 more need 116, above the doubled 32, so one allocation goes
    // straight to the needed size.
    EXPECT_EQ(allocationsDuring([&] { list.AddRange(100); }), 1);
}

TEST_F(QzListTest, ARebuildOnTheScratchListAllocatesNothingOnceWarm) {
    auto rebuild = [] {
        qzList<Vec3>& temp = qzList<Vec3>::GetTempList();
        temp.AddRange(24);
        for (int i = 0; i < temp.Count; ++i)
            temp.buffer[i] = Vec3(float(i));
        temp.RemoveRange(4, 4);
    };
    // The first run makes sure the buffer is large enough. Later runs reuse it, because
    // GetTempList empties the list but keeps its storage and RemoveRange works in place.
    rebuild();
    EXPECT_EQ(allocationsDuring([&] {
                  for (int frame = 0; frame < 10; ++frame)
                      rebuild();
              }),
              0);
}

} // namespace
} // namespace qz2D
