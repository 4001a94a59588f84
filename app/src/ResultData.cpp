/*
 * Holds a list of result entries, converts it to and from one string joined by '/', and builds the
 * result texts. A negative last means there is no result yet, and the text getters then return an
 * empty string.
 */
#include "app/ResultData.h"

#include "app/NumberFormat.h"
#include "app/TxtRes.h"

#include <string_view>

namespace {

constexpr int kTestTurns = 20;

// Keeps empty pieces: "a//b" gives three, and empty text gives one. The pieces point into text,
// which must outlive them.
std::vector<std::string_view> splitAt(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(separator, from);
        out.push_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos)
            return out;
        from = at + 1;
    }
}

// A zero whole gives 0.00% instead of dividing by zero; 1 of 3 gives 33.33%.
std::string share(int part, int whole) {
    return app::formatNumber(whole == 0 ? 0.0 : double(part) / double(whole) * 100.0, "#0.00") + "%";
}

} // namespace

void ResultData::Set(const std::string& v) {
    data.clear();
    for (std::string_view piece : splitAt(v, '/'))
        if (!piece.empty())
            data.emplace_back(piece);
}

void ResultData::Add(std::string v) {
    // Removes the oldest entries to leave room for one more, including any surplus that Set let
    // in.
    if (data.size() >= kMaxEntries)
        data.erase(data.begin(), data.begin() + std::ptrdiff_t(data.size() - kMaxEntries + 1));
    data.push_back(std::move(v));
}

std::optional<std::string> ResultData::Get() const {
    if (data.empty())
        return std::nullopt;
    std::string out;
    for (const std::string& entry : data) {
        if (!out.empty())
            out += '/';
        out += entry;
    }
    return out;
}

std::string ResultData::GetTotal() const {
    if (last < 0)
        return {};
    const int entries = int(data.size());
    return "TOTAL " + std::to_string(entries) + " / " + std::to_string(total) + "   " + share(entries, total);
}

std::string ResultData::GetLast() const {
    if (last < 0)
        return {};
    return "LAST  " + std::to_string(last) + " / " + std::to_string(kTestTurns) + "   " +
           share(last, kTestTurns);
}

std::string ResultData::GetGrade(const txtRes& texts) const {
    if (last < 0)
        return {};
    const std::vector<std::string_view> grades = splitAt(texts.info4, '/');
    // last is the index of the grade; one past the list gives an empty string.
    return std::size_t(last) < grades.size() ? std::string(grades[std::size_t(last)]) : std::string();
}
