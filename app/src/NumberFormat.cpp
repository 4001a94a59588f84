/*
 * Turns a number into text under a pattern of '#', '0' and '.' with literal text around it. The
 * overloads go through formatValue, which writes the shortest fixed-point digits and passes them
 * to format with the parsed pattern. Rounding works on those decimal digits, not on the binary
 * value, so 1.005 under "0.00" gives 1.01.
 */
#include "app/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace app {
namespace {

struct Pattern {
    std::string_view prefix, suffix;
    int minInt = 0;      // '0's before the point
    int fixedDec = 0;    // '0's after the point
    int optionalDec = 0; // '#'s after them
};

// Only the first run of pattern characters counts; a second '.' ends it and starts the suffix.
// With no pattern character the whole text is the prefix.
Pattern parse(std::string_view format) {
    Pattern p;
    const std::size_t first = format.find_first_of("#0.");
    if (first == std::string_view::npos) {
        p.prefix = format;
        return p;
    }
    std::size_t end = first;
    bool point = false;
    while (end < format.size() &&
           (format[end] == '#' || format[end] == '0' || (format[end] == '.' && !point))) {
        const char c = format[end];
        // A '0' after a '#' makes the earlier optional places fixed too: ".#0" ends with fixedDec
        // 2 and optionalDec 0.
        if (c == '.')
            point = true;
        else if (!point && c == '0')
            ++p.minInt;
        else if (point && c == '0')
            p.fixedDec += 1 + p.optionalDec, p.optionalDec = 0;
        else if (point)
            ++p.optionalDec;
        ++end;
    }
    p.prefix = format.substr(0, first);
    p.suffix = format.substr(end);
    return p;
}

// Rounds the digits of |value| (shortest form, as given) to `decimals` places, half away from zero.
std::string format(std::string_view shortest, const Pattern& p) {
    bool negative = !shortest.empty() && shortest.front() == '-';
    if (negative)
        shortest.remove_prefix(1);
    const std::size_t dot = shortest.find('.');
    std::string intPart(shortest.substr(0, dot));
    std::string frac = dot == std::string_view::npos ? std::string() : std::string(shortest.substr(dot + 1));
    const int decimals = p.fixedDec + p.optionalDec;
    std::string digits = intPart + frac.substr(0, std::min<std::size_t>(frac.size(), std::size_t(decimals)));
    // Pads to exactly `decimals` places, so the split below can count from the end even after a
    // carry adds a digit in front.
    digits.append(std::size_t(decimals) - (digits.size() - intPart.size()), '0');
    // The first dropped digit alone decides. A carry runs left through nines: 9.996 to two places
    // goes from 999 to 1000, giving 10.00.
    if (frac.size() > std::size_t(decimals) && frac[std::size_t(decimals)] >= '5') {
        int i = int(digits.size()) - 1;
        for (; i >= 0 && digits[std::size_t(i)] == '9'; --i)
            digits[std::size_t(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[std::size_t(i)];
    }
    std::string whole = digits.substr(0, digits.size() - std::size_t(decimals));
    std::string places = digits.substr(digits.size() - std::size_t(decimals));
    while (places.size() > std::size_t(p.fixedDec) && places.back() == '0')
        places.pop_back();
    // 0.5 is ".5" under "#.0" but "0.5" under "0.0", where minInt puts one zero back.
    const std::size_t nonZero = whole.find_first_not_of('0');
    whole = nonZero == std::string::npos ? std::string() : whole.substr(nonZero);
    if (whole.size() < std::size_t(p.minInt))
        whole.insert(0, std::size_t(p.minInt) - whole.size(), '0');
    // Tested after rounding, so -0.004 under "0.00" shows no minus sign.
    if (whole.find_first_not_of('0') == std::string::npos &&
        places.find_first_not_of('0') == std::string::npos)
        negative = false;
    std::string out(p.prefix);
    if (negative)
        out += '-';
    out += whole;
    if (!places.empty())
        out += '.' + places;
    out += p.suffix;
    return out;
}

template <class T> std::string formatValue(T value, std::string_view fmt) {
    // NaN and the infinities are shown as zero.
    if (!std::isfinite(value))
        value = 0;
    char buf[400];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    const std::string_view shortest =
        r.ec == std::errc() ? std::string_view(buf, std::size_t(r.ptr - buf)) : "0";
    return format(shortest, parse(fmt));
}

} // namespace

std::string formatNumber(double value, std::string_view format) {
    return formatValue(value, format);
}
std::string formatNumber(float value, std::string_view format) {
    return formatValue(value, format);
}
std::string formatNumber(int value, std::string_view format) {
    return formatValue(double(value), format);
}

} // namespace app
