// setIfChanged: an unchanged value stores and raises nothing; a changed one stores, raises exactly the
// given bits and reports the change; floats compare exactly.
#include "framework/util/qzSetter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum class Bits : unsigned { None = 0, A = 1, B = 2, C = 4, D = 8 };
enum class Mode { Off, On, Auto };
struct Pair {
    int a = 0;
    float b = 0;
    friend bool operator==(const Pair&, const Pair&) = default;
};

} // namespace

template <> struct engine::EnableFlags<Bits> : std::true_type {};

namespace qz2D {
namespace {

using engine::operator|;

// One case: the field starts at `initial` with `before` raised; `same` compares equal to it, `other` not.
template <class T> struct Case {
    std::string name;
    T initial, same, other;
    Bits before, bits;
};

template <class T> void check(const Case<T>& c) {
    SCOPED_TRACE(c.name);
    T field = c.initial;
    Bits flags = c.before;
    EXPECT_FALSE(setIfChanged(field, c.same, flags, c.bits));
    EXPECT_TRUE(field == c.initial);
    EXPECT_EQ(flags, c.before) << "an unchanged value raises nothing";

    EXPECT_TRUE(setIfChanged(field, c.other, flags, c.bits));
    EXPECT_TRUE(field == c.other);
    EXPECT_EQ(flags, c.before | c.bits) << "exactly the given bits join the raised ones";

    flags = Bits::None;
    EXPECT_FALSE(setIfChanged(field, c.other, flags, c.bits)) << "storing it again is no change";
    EXPECT_EQ(flags, Bits::None);

    // Without flags: the same compare and store.
    T plain = c.initial;
    EXPECT_FALSE(setIfChanged(plain, c.same));
    EXPECT_TRUE(setIfChanged(plain, c.other));
    EXPECT_TRUE(plain == c.other);
}

TEST(QzSetter, StoresAndRaisesOnlyOnChange) {
    const float next = std::nextafter(0.5f, 1.0f);
    const std::vector<Case<float>> floats{
        {"float", 0.5f, 0.5f, 2.0f, Bits::None, Bits::A},
        {"float one step apart", 0.5f, 0.5f, next, Bits::B, Bits::A},
        {"float zero signs are equal", 0.0f, -0.0f, 1.0f, Bits::C, Bits::A | Bits::B},
    };
    for (const auto& c : floats)
        check(c);
    check(Case<bool>{"bool", false, false, true, Bits::D, Bits::C});
    check(Case<Mode>{"enum", Mode::Off, Mode::Off, Mode::Auto, Bits::A, Bits::B | Bits::D});
    check(Case<Pair>{"struct with ==", {1, 2.5f}, {1, 2.5f}, {1, 3.0f}, Bits::None, Bits::C});
}

TEST(QzSetter, NotANumberIsNeverTheSame) {
    float field = std::nanf("");
    Bits flags = Bits::None;
    EXPECT_TRUE(setIfChanged(field, std::nanf(""), flags, Bits::A)) << "as == says";
    EXPECT_EQ(flags, Bits::A);
}

} // namespace
} // namespace qz2D
