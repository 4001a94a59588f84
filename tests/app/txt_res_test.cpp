// The text table: which names select which set, the sets' own texts, and the grade list's 21 pieces.
#include "app/TxtRes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks that a language name selects a whole set of texts, through the constructor as well as
// through SetRes on a live object. A name that is not matched exactly gives the English set. The
// grades sit in one string split by slashes, which a small helper counts, while the verdicts are a
// list that reads the same in every language.
std::size_t pieces(const std::string& text) {
    // Each slash separates two pieces, so 20 slashes mean 21 grades. An empty text would still
    // count as one piece.
    return std::size_t(std::count(text.begin(), text.end(), '/')) + 1;
}

// The last-but-one test loops over these names, so a language missing here goes without its grade
// and verdict checks.
const std::vector<std::string> kLanguages{"English", "Korean",  "Japanese", "German",
                                          "Italian", "Russian", "Spanish"};

// Matching is by exact spelling and case: "korean" and the empty name both end up with the English
// start text.
TEST(TxtResTest, OnlyTheSixExactNamesSelectAnotherSet) {
    const txtRes english("English");
    const std::vector<std::pair<std::string, std::string>> cases{{"English", "START"},
                                                                 {"French", "START"},
                                                                 {"english", "START"},
                                                                 {"korean", "START"},
                                                                 {"", "START"},
                                                                 {"Korean", "시작하기"},
                                                                 {"Japanese", "スタートする"},
                                                                 {"German", "Erste Schritte"},
                                                                 {"Italian", "Guida introduttiva"},
                                                                 {"Russian", "начало"},
                                                                 {"Spanish", "Komma igang"}};
    for (const auto& [name, start] : cases) {
        txtRes t(name);
        EXPECT_EQ(t.start, start) << name;
        // One matching text could be chance, so two more fields are compared with the English set.
        if (start == "START") {
            EXPECT_EQ(t.nickinfo, english.nickinfo) << name;
            EXPECT_EQ(t.info4, english.info4) << name;
        }
    }
}

TEST(TxtResTest, SetsHoldTheirOwnTexts) {
    txtRes t("English");
    EXPECT_EQ(t.title, "Zelvaran");
    EXPECT_EQ(t.myrank, "MY RANK IS ");
    EXPECT_EQ(t.nickinfo, "Please register your nickname.\nWords only.");
    // The same object is switched again and again, so each SetRes must replace what the previous
    // set left behind.
    t.SetRes("Korean");
    EXPECT_EQ(t.info, " 안내 ");
    EXPECT_EQ(t.info3, "수고하셨습니다. 테스트 결과입니다.");
    t.SetRes("Japanese");
    EXPECT_EQ(t.result, "RESULT");
    EXPECT_EQ(t.myrank, "私のランキングは、");
    t.SetRes("Spanish");
    EXPECT_EQ(t.info2, "Elegir");
    t.SetRes("French"); // back to English from another set
    EXPECT_EQ(t.cancel, "Cancel");
}

TEST(TxtResTest, EveryLanguageHasTwentyOneGradesAndTheEnglishVerdicts) {
    const std::vector<std::string> verdicts = txtRes("English").info5;
    // Stops here on a wrong size, since this list is the reference for each language below.
    ASSERT_EQ(verdicts.size(), 17u);
    for (const std::string& language : kLanguages) {
        txtRes t("English");
        // Switching from English and constructing directly are separate routes, and both must end
        // with the same verdicts.
        t.SetRes(language);
        EXPECT_EQ(pieces(t.info4), txtRes::kGradeCount) << language;
        EXPECT_EQ(t.info5, verdicts) << language;
        EXPECT_EQ(txtRes(language).info5, verdicts) << language;
        for (const std::string* text : {&t.title, &t.helpdata, &t.info1, &t.info4})
            EXPECT_FALSE(text->empty()) << language;
        // No grade is empty: every piece is a line to show.
        EXPECT_EQ(t.info4.find("//"), std::string::npos) << language;
        // A slash at either end would make an empty first or last grade, which the search for a
        // double slash cannot see.
        EXPECT_NE(t.info4.front(), '/') << language;
        EXPECT_NE(t.info4.back(), '/') << language;
    }
}

TEST(TxtResTest, TheSelectorOffersThreeLanguages) {
    // Seven names select a set, but the selector lists three. The comparison also fixes their
    // order.
    const auto list = txtRes::GetList();
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
              (std::vector<std::string>{"English", "Korean", "Japanese"}));
}

} // namespace
