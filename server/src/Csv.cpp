// Csv.cpp — quoting and the formula guard.
#include "server/Csv.h"

namespace server {

// Turns text into one CSV field, first putting an apostrophe before a leading character that could
// start a spreadsheet formula, then quoting if needed.
std::string csvText(std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        field.push_back('\'');
    }
    field.append(text);
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        // Quotes inside are doubled: a"b becomes "a""b".
        if (c == '"') {
            quoted.push_back('"');
        }
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

} // namespace server
