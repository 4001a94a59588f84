// RankMessages.h — the requests the ranking boards and the nickname popup send, built with their keys in
// the order the server reads them, and the record's text as they send and show it.
//
// Each builder clears the message it is given (so a board reuses one) and leaves it ready for
// Jnet::Send. Plain functions of their inputs; they never fail.
#pragma once

#include <string>
#include <string_view>

struct Global;
class Jstring;

namespace popups {

inline constexpr int kPageRows = 10; // rows asked for per page ("MAX")

// "RRGP": GID, NATION, TID, STT = firstRow, VER, DID, UID, OID, MAX.
void makeRankRequest(Jstring& jsr, const Global& g, int firstRow);
// "CID": GID, VER, then UID only when the player has one (above 0).
void makeCidRequest(Jstring& jsr, const Global& g);
// "RRS": GID, NATION, TID, VER, UID, NAME = nick, CMT = recordText(g.Record), SCORE = money truncated
// toward zero, MAX.
void makeScoreRequest(Jstring& jsr, const Global& g, std::string_view nick, float money);

// Metres as "#0.00m": at least one integer digit, two decimals, "." as the separator.
std::string recordText(float metres);

} // namespace popups
