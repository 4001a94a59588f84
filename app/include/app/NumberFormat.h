// NumberFormat.h — the one decimal formatter of the game's texts ("#0.00m", "#.00m", "#00.0m/s", "#0G").
//
// A format is literal text around one number pattern of '#', '0' and one '.': the '0's before the point
// give the least number of integer digits, the places after it the decimals ('0' always shown, '#' shown
// when not zero). The separator is always "." whatever the locale; the value rounds half away from zero on
// its shortest decimal form (2.675 gives "2.68"). Non-finite values format as 0; a rounded zero has no sign.
#pragma once

#include <string>
#include <string_view>

namespace app {

std::string formatNumber(double value, std::string_view format);
std::string formatNumber(float value, std::string_view format);
std::string formatNumber(int value, std::string_view format);

} // namespace app
