// The key=value message: parsing, building, reading by key, table rows, versions and packet names.
#include "net/Jstring.h"
#include "net/NumberFormat.h"
#include "net/Packet.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<std::string, std::optional<std::string>>;

// Copies the elements into plain pairs that can be compared in one expression. The optional keeps
// a key without "=" (no value) apart from one with nothing after it (an empty value).
std::vector<Pair> elements(const Jstring& j) {
    std::vector<Pair> out;
    for (const Jstring::Element& e : j.m_list)
        out.emplace_back(e.head, e.data);
    return out;
}

// Neither empty pieces nor blanks are dropped: "a=1&&b" gives three elements, the middle one with
// an empty key. Only the first "=" splits, so a value may itself contain one, as in "A=1=2".
TEST(JstringParse, SplitsAtEveryAmpersandAndEachPieceAtItsFirstEquals) {
    struct Case {
        std::string text;
        std::vector<Pair> expected;
    };
    const Case cases[] = {
        {"A=1=2", {{"A", "1=2"}}},
        {"FLAG", {{"FLAG", std::nullopt}}},
        {"", {{"", std::nullopt}}},
        {"K=", {{"K", ""}}},
        {"CMD=CID&UID=7", {{"CMD", "CID"}, {"UID", "7"}}},
        {"a=1&&b", {{"a", "1"}, {"", std::nullopt}, {"b", std::nullopt}}},
        {"x=1&", {{"x", "1"}, {"", std::nullopt}}},
        {" k = v ", {{" k ", " v "}}}, // no trimming
    };
    for (const Case& c : cases) {
        EXPECT_EQ(elements(Jstring(c.text)), c.expected) << c.text;
        // Set must replace what the object held, so it starts from one that already has a command;
        // a leftover element would show in the comparison.
        Jstring set;
        set.setCMD("OLD");
        set.Set(c.text);
        EXPECT_EQ(elements(set), c.expected) << "Set " << c.text;
    }
}

// The constructor and Set parse alike but differ in the counter: mlength stays 0 after
// construction and holds the text's bytes after Set. CMD is absent when the parsed text has no
// such key, yet an empty string in a default object.
TEST(JstringParse, CommandTextAndCounters) {
    Jstring parsed("UID=7&CMD=CID&CMD=RRS");
    EXPECT_EQ(parsed.CMD, std::optional<std::string>("CID")); // the first "CMD"
    EXPECT_EQ(parsed.getMsg(), "UID=7&CMD=CID&CMD=RRS");
    EXPECT_EQ(parsed.mlength, 0);
    EXPECT_EQ(Jstring("UID=7").CMD, std::nullopt);
    EXPECT_EQ(Jstring().CMD, std::optional<std::string>(""));

    Jstring set;
    set.Set("CMD=RRS&NM=\xEA\xB0\x80"); // "가" is three bytes
    // Eleven bytes of "CMD=RRS&NM=" and three for the one character make 14.
    EXPECT_EQ(set.mlength, 14);
    EXPECT_EQ(set.Length(), 14);
    EXPECT_EQ(set.CMD, std::optional<std::string>("RRS"));
}

// getParamStr gives no value both for a missing key and for a key without one, so only findCMD
// tells them apart. getParamInt gives 0 for a missing key.
TEST(JstringFlag, KeyWithoutValueIsFoundButAbsent) {
    Jstring j("CMD=ADG&AID");
    EXPECT_TRUE(j.findCMD("AID"));
    EXPECT_EQ(j.getParamStr("AID"), std::nullopt);
    EXPECT_FALSE(j.findCMD("aid")); // keys are case-sensitive
    EXPECT_EQ(j.getParamStr("TXT"), std::nullopt);
    EXPECT_EQ(j.getParamInt("TXT"), 0);
}

// Each element's Make ends in "&", and MakeMSG takes the last one off again. An absent value is
// written like an empty one, "B=".
TEST(JstringMake, JoinsElementsWithoutTrailingAmpersand) {
    struct Case {
        std::vector<Pair> elements;
        std::string expected;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"KEY", "VALUE"}}, "KEY=VALUE"},
        {{{"A", "1"}, {"B", std::nullopt}, {"C", "3"}}, "A=1&B=&C=3"},
        {{{"A", "1"}, {"B", std::nullopt}}, "A=1&B="},
    };
    for (const Case& c : cases) {
        Jstring j;
        // The elements are put straight into m_list, so the result depends on MakeMSG alone and
        // not on parsing.
        for (const Pair& p : c.elements)
            j.m_list.emplace_back(p.first, p.second);
        j.MakeMSG();
        EXPECT_EQ(j.getMsg(), c.expected);
    }
    EXPECT_EQ(Jstring::Element("K", std::nullopt).Make(), "K=&");
}

// Rebuilding is exact except for a bare key, which gains an "=". Parsed again, "AID=" has an empty
// value instead of none, so the difference is lost after one round.
TEST(JstringMake, ParsedTextComesBackUnlessAValueWasAbsent) {
    const std::string texts[] = {"CMD=RRGP&STT=0&MAX=2&NM=alice_17", "A=1=2&B=", "X=&Y=y"};
    for (const std::string& text : texts) {
        Jstring j(text);
        j.MakeMSG();
        EXPECT_EQ(j.getMsg(), text);
    }
    Jstring flag("CMD=ADG&AID");
    flag.MakeMSG();
    EXPECT_EQ(flag.getMsg(), "CMD=ADG&AID=");
}

// setCMD stores the command in the object and as an element. AddData with the key "CMD" changes
// only the element, so the text says CID while getCMD still answers RRGP.
TEST(JstringBuild, AddDataReplacesInPlaceAndSetCmdKeepsItsText) {
    Jstring j;
    j.setCMD("RRGP");
    j.AddData("GID", "x");
    j.AddData("CMD", "CID");
    j.MakeMSG();
    EXPECT_EQ(j.getMsg(), "CMD=CID&GID=x");
    EXPECT_EQ(j.getCMD(), std::optional<std::string>("RRGP"));

    j.AddDataInt("STT", -45);
    j.AddDataInt("MAX", 0);
    // Add extends the text but not the element list, and AddDataInt does the reverse. That is why
    // STT and MAX are missing from the text until MakeMSG rebuilds it, at which point the appended
    // part is gone.
    j.Add("&TAIL=1");
    EXPECT_EQ(j.getMsg(), "CMD=CID&GID=x&TAIL=1");
    j.MakeMSG(); // drops what Add appended
    EXPECT_EQ(j.getMsg(), "CMD=CID&GID=x&STT=-45&MAX=0");
}

// The setters change the first element with the key, so the second "A" keeps its 3. Unlike AddData
// they never create a key.
TEST(JstringBuild, SettersReplaceOnlyExistingKeys) {
    Jstring j("A=1&B=2&A=3");
    j.setParamInt("A", 9);
    j.setParamStr("B", "b");
    j.setParamStr("C", "c"); // missing: nothing appended
    j.MakeMSG();
    EXPECT_EQ(j.getMsg(), "A=9&B=b&A=3");
}

// The consuming getters remove the element they read, which makes the next one with the same key
// the first. Once they run out, they answer like the plain getters for a missing key: no value, or
// 0.
TEST(JstringRead, ConsumingGettersReadRepeatedKeysInOrder) {
    Jstring j("CMD=RRGP&NM=alice_17&SC=1200&NM=bob_23&SC=900");
    EXPECT_EQ(j.getParamStrDel("NM"), std::optional<std::string>("alice_17"));
    EXPECT_EQ(j.getParamIntDel("SC"), 1200);
    EXPECT_EQ(j.getParamStrDel("NM"), std::optional<std::string>("bob_23"));
    EXPECT_EQ(j.getParamIntDel("SC"), 900);
    EXPECT_EQ(j.getParamStrDel("NM"), std::nullopt);
    EXPECT_EQ(j.getParamIntDel("SC"), 0);
    EXPECT_EQ(elements(j), (std::vector<Pair>{{"CMD", "RRGP"}}));
}

// MAX gives the number of rows, and each row is read by taking its four keys once. The rows have
// no markers of their own: if one lacked a key, the read would take the next row's value and shift
// the rest.
TEST(JstringRead, WorkedRankingReply) {
    Jstring j("CMD=RRGP&STT=0&MAX=2&NM=alice_17&SC=1200&NT=English&CMT=35.20m&NM=bob_23&SC=900&NT=Korean&CMT="
              "21.05m&MRK=5");
    ASSERT_EQ(j.CMD, std::optional<std::string>("RRGP"));
    EXPECT_EQ(j.getParamIntDel("STT"), 0);
    int n = j.getParamIntDel("MAX");
    ASSERT_EQ(n, 2);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < n; ++i) {
        std::vector<std::string> row;
        for (const char* key : {"NM", "SC", "NT", "CMT"})
            row.push_back(j.getParamStrDel(key).value_or("<absent>"));
        rows.push_back(row);
    }
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"alice_17", "1200", "English", "35.20m"},
                                                           {"bob_23", "900", "Korean", "21.05m"}}));
    // MRK comes after the rows and is not repeated, so a plain getter is enough.
    EXPECT_EQ(j.getParamInt("MRK"), 5);
}

// Surrounding blanks, a single sign and leading zeros are accepted; everything else must be digits
// within the range of int. The limits are tested on both sides: 2147483647 is read and 2147483648
// throws.
TEST(JstringRead, IntegerGettersAcceptDecimal32BitValuesOnly) {
    struct Case {
        std::string value;
        std::optional<int> expected; // none: a number-format error
    };
    const Case cases[] = {
        {"7", 7},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {" 12 ", 12},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"+-1", std::nullopt},
        {"-", std::nullopt},
    };
    for (const Case& c : cases) {
        Jstring j("CMD=X&V=" + c.value);
        if (c.expected) {
            EXPECT_EQ(j.getParamInt("V"), *c.expected) << c.value;
        } else {
            EXPECT_THROW(j.getParamInt("V"), net::NumberFormatError) << c.value;
            // The consuming getter must convert before it removes, otherwise a bad number would
            // also lose the element; the findCMD check depends on that order.
            EXPECT_THROW(j.getParamIntDel("V"), net::NumberFormatError) << c.value;
            EXPECT_TRUE(j.findCMD("V")) << "a failed read removes nothing: " << c.value;
        }
    }
    // A key that is present without a value throws, whereas a missing key reads as 0.
    EXPECT_THROW(Jstring("CMD=X&V").getParamInt("V"), net::NumberFormatError); // absent value
}

// getParamBIN returns the value's bytes unchanged, and getBin those of the whole text: three for
// "NM=" and three for the character. Index positions count from 0, with -1 for a missing key.
TEST(JstringRead, BytesAreUtf8) {
    Jstring j("NM=\xEA\xB0\x80");
    EXPECT_EQ(j.getParamBIN("NM"), (std::vector<std::uint8_t>{0xEA, 0xB0, 0x80}));
    EXPECT_EQ(j.getParamBIN("XX"), std::nullopt);
    EXPECT_EQ(j.getBin().size(), 6u);
    EXPECT_EQ(j.GetIndexList("NM"), 0);
    EXPECT_EQ(j.GetIndexList("XX"), -1);
}

// The static functions work on rows of key and value that the caller owns. They follow the rules
// of the element getters: the first match counts, a missing key reads as 0 or no value, and a bad
// number throws.
TEST(JstringTable, FirstMatchingRowCounts) {
    Jstring::Table t = {{"a", "1"}, {"short"}, {"b", "x"}, {"a", "2"}};
    EXPECT_TRUE(Jstring::Equalstring(t, "b"));
    EXPECT_FALSE(Jstring::Equalstring(t, "short")); // a row without a value never matches
    EXPECT_EQ(Jstring::getParamInt(t, "a"), 1);
    EXPECT_EQ(Jstring::getParamInt(t, "zz"), 0);
    EXPECT_THROW(Jstring::getParamInt(t, "b"), net::NumberFormatError);
    EXPECT_EQ(Jstring::getParamStr(t, "b"), std::optional<std::string>("x"));
    EXPECT_EQ(Jstring::getParamStr(t, "zz"), std::nullopt);

    EXPECT_EQ(Jstring::getParamIntDel(t, "a"), 1);
    // A consumed row is blanked, not erased, so the other rows keep their indexes; "b" is still
    // found at 2 below.
    EXPECT_EQ(t[0], (Jstring::Row{"", ""}));
    EXPECT_EQ(Jstring::getParamIntDel(t, "a"), 2); // the next row with that key now counts
    EXPECT_EQ(Jstring::getParamIntDel(t, "a"), 0);

    // The setters return the index of the row they changed, or -1 if no row has the key.
    EXPECT_EQ(Jstring::setParamInt(t, "b", 42), 2);
    EXPECT_EQ(t[2][1], "42");
    EXPECT_EQ(Jstring::setParamStr(t, "b", "y"), 2);
    EXPECT_EQ(t[2][1], "y");
    EXPECT_EQ(Jstring::setParamStr(t, "zz", "y"), -1);
}

// The result is whether the first version is at least the second, both read as one integer without
// dots. "0.9" becomes 9 and "1.0.0" becomes 100, hence false; a letter makes the number unreadable
// and throws.
TEST(JstringVersion, ComparesDigitsWithTheDotsRemoved) {
    struct Case {
        const char* ver;
        const char* ver2;
        bool expected;
    };
    const Case cases[] = {
        {"1.2.0", "1.10", true}, // 120 against 110
        {"1.0.0", "1.0.0", true},
        {"1.0.0", "1.0.1", false},
        {"0.9", "1.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Jstring::checkVer(c.ver, c.ver2), c.expected) << c.ver << " vs " << c.ver2;
    EXPECT_THROW(Jstring::checkVer("1.0.a", "1.0"), net::NumberFormatError);
}

// Clear empties the text, elements, bytes and counter but not CMD, so the command remains readable
// although no element holds it any more.
TEST(JstringClear, EmptiesTheTextAndKeepsTheCommand) {
    Jstring j;
    j.Set("CMD=RRS&SCORE=5");
    j.data = {1, 2, 3};
    j.Clear();
    EXPECT_EQ(j.getMsg(), "");
    EXPECT_EQ(j.CMD, std::optional<std::string>("RRS"));
    EXPECT_TRUE(j.m_list.empty());
    EXPECT_TRUE(j.data.empty());
    EXPECT_EQ(j.mlength, 0);
}

// The comparison is exact, so lower case or a trailing blank already gives END. END is also the
// answer for its own name, so a caller cannot tell that name from an unknown one.
TEST(PacketNames, ExactNamesOnlyAndEndForEverythingElse) {
    struct Case {
        const char* name;
        PCOMMAND expected;
    };
    const Case cases[] = {
        {"FIR", PCOMMAND::FIR}, {"LOAD", PCOMMAND::LOAD}, {"FCM", PCOMMAND::FCM},  {"fcm", PCOMMAND::END},
        {"END", PCOMMAND::END}, {"", PCOMMAND::END},      {"FCM ", PCOMMAND::END},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Packet::GetCMD(c.name), c.expected) << c.name;
    // The numeric values are pinned as well: inserting an enumerator before FCM would shift both
    // and fail here.
    EXPECT_EQ(static_cast<int>(PCOMMAND::FCM), 11);
    EXPECT_EQ(static_cast<int>(PCOMMAND::END), 12);
}

} // namespace
