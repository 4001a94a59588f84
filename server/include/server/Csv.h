// Csv.h — fields of comma-separated text (RFC 4180) that spreadsheets read as plain values.
//
// A field holding a comma, a quote or a line break is quoted, with its quotes doubled. A text field that
// a spreadsheet would run as a formula (beginning with = + - @, a tab or a carriage return) gets a "'"
// in front first, so a player's name or record cannot run anything in the operator's spreadsheet.
#pragma once

#include <string>
#include <string_view>

namespace server {

// One text field, ready to put between commas.
std::string csvText(std::string_view text);

} // namespace server
