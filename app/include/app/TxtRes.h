// TxtRes.h — the interface texts of one language, one field per key; the screens read the fields.
//
// Seven sets exist: "Korean", "Japanese", "German", "Italian", "Russian", "Spanish" (names compared
// exactly) and English for every other name. info5 is English in every language; info4 holds 21 grade
// lines separated by "/", for 0 to 20 correct answers.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

class txtRes {
public:
    std::string title, start, help, helpdata, end, info, ok, cancel, send, result;
    std::string menu1, menu2, menu3, myrank, day, month, total, more, nickinfo;
    std::string info1, info2, info3, info4;
    std::vector<std::string> info5; // 17 verdicts of the test game

    static constexpr std::size_t kGradeCount = 21;

    // English texts, then the set of language v.
    explicit txtRes(std::string_view v = "English");
    // Refills every key but info5 with the set of language v.
    void SetRes(std::string_view v);
    // The languages the selector offers: "English", "Korean", "Japanese".
    static std::array<std::string, 3> GetList();
};
