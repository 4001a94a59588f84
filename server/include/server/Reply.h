// Reply.h — the lines the server sends: plain text, one message per line, each ending in a line feed.
//
// Values are written as they are: request values were checked on the way in (Values.h), so none holds "&"
// or a line feed, names are at most 10 characters and texts at most kMaxTextBytes. That bounds a ranking
// page of kMaxPageRows rows to kMaxPageReplyBytes, well inside the 8,048 bytes the client reads at once,
// with room for a notice line after it (Config.h).
#pragma once

#include "server/Board.h"
#include "server/Config.h"
#include "server/Values.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

inline constexpr std::size_t kMaxPageRows = 10; // rows in one "RRGP" reply, whatever is asked
inline constexpr std::size_t kMaxIntBytes = 11; // "-2147483648"
inline constexpr std::size_t kMaxRowBytes =     // "&NM=" name "_" uid "&SC=" score "&NT=" nation "&CMT=" cmt
    4 + kMaxNameChars + 1 + kMaxIntBytes + 4 + kMaxIntBytes + 4 + kMaxTextBytes + 5 + kMaxTextBytes;
inline constexpr std::size_t
    kMaxPageReplyBytes = // "CMD=RRGP&STT=" stt "&MAX=" rows, the rows, "&MRK=" rank, "\n"
    13 + kMaxIntBytes + 5 + 2 + kMaxPageRows * kMaxRowBytes + 5 + kMaxIntBytes + 1;
inline constexpr std::size_t kClientReceiveBytes = 8048; // what the client takes in one receive
static_assert(kMaxPageReplyBytes + kMaxNoticeBytes < kClientReceiveBytes / 2,
              "a page and its notice stay well inside one client receive");

// "CMD=CID&UID=<uid>\n"
std::string cidReply(std::int32_t uid);
// "CMD=RRS\n"
std::string rrsReply();
// "CMD=ERR&TXT=<reason>\n"; `reason` is the server's own short text.
std::string errReply(std::string_view reason);
// "CMD=RRGP&STT=<first>&MAX=<rows>" then NM (name "_" uid), SC, NT, CMT per row, then "&MRK=<rank>\n".
std::string pageReply(std::int32_t first, const std::vector<const Entry*>& rows, std::size_t rank);

} // namespace server
