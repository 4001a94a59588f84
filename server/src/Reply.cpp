// Reply.cpp — reply lines.
#include "server/Reply.h"

#include <cassert>

namespace server {

std::string cidReply(std::int32_t uid) {
    return "CMD=CID&UID=" + std::to_string(uid) + "\n";
}

std::string rrsReply() {
    return "CMD=RRS\n";
}

std::string errReply(std::string_view reason) {
    return "CMD=ERR&TXT=" + std::string(reason) + "\n";
}

// STT repeats the given first position and MAX is the number of rows actually sent. With no rows,
// first 1 and rank 0 the line is CMD=RRGP&STT=1&MAX=0&MRK=0.
std::string pageReply(std::int32_t first, const std::vector<const Entry*>& rows, std::size_t rank) {
    assert(rows.size() <= kMaxPageRows && "a page holds at most kMaxPageRows rows");
    std::string line;
    line.reserve(kMaxPageReplyBytes);
    line += "CMD=RRGP&STT=";
    line += std::to_string(first);
    line += "&MAX=";
    line += std::to_string(rows.size());
    for (const Entry* row : rows) {
        line += "&NM=";
        line += row->name;
        // Name and uid share one field: Ann with uid 7 becomes NM=Ann_7. A number holds no
        // underscore, so the last one marks the split even if the name contains some.
        line += '_';
        line += std::to_string(row->uid);
        line += "&SC=";
        line += std::to_string(row->score);
        line += "&NT=";
        line += row->nation;
        line += "&CMT=";
        line += row->cmt;
    }
    line += "&MRK=";
    line += std::to_string(rank);
    line += '\n';
    return line;
}

} // namespace server
