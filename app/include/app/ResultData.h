// ResultData.h — the player's identity and result record: user id, nickname, answer totals and the
// result entries (opaque texts without "/", oldest first, at most kMaxEntries). Owned by MainData.
#pragma once

#include <optional>
#include <string>
#include <vector>

class txtRes;

struct ResultData {
    static constexpr std::size_t kMaxEntries = 1000;

    int userid = 0; // issued by the server; 0 = none
    int total = 0;  // answers given in the test game
    int last = -1;  // correct answers in the last finished test; -1 = none yet
    int best = -1;  // best `last`; -1 = none yet
    std::string nick = "noname";
    std::vector<std::string> data;

    // Replaces the entries with the non-empty pieces of `v` split at "/".
    void Set(const std::string& v);
    // Appends `v`, first dropping the oldest entries beyond kMaxEntries - 1.
    void Add(std::string v);
    // The entries joined with "/"; none when there are none.
    std::optional<std::string> Get() const;
    // "TOTAL n / total   p%" and "LAST  last / 20   p%"; empty while `last` < 0. With no answers given the
    // share reads 0.00.
    std::string GetTotal() const;
    std::string GetLast() const;
    // Piece `last` of the grade list `info4` of `texts`; empty while `last` < 0 or beyond the list.
    std::string GetGrade(const txtRes& texts) const;
};
