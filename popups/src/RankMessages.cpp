/*
 * Builds the ranking server's messages from the global state: each maker empties the caller's
 * Jstring through start(), names the command and appends its fields, leaving the sending to the
 * caller.
 */
#include "popups/RankMessages.h"

#include "app/Global.h"
#include "app/NumberFormat.h"
#include "net/Jstring.h"

#include <cmath>
#include <limits>

namespace popups {

namespace {

void start(Jstring& jsr, std::string_view cmd) {
    jsr.Clear();
    jsr.setCMD(cmd);
}

// Drops the fraction towards zero and keeps the result in range: 12.9 gives 12, -12.9 gives -12,
// 3e9 gives the largest int32, and NaN or an infinity gives 0. The limits are tested before the
// cast because converting an out-of-range floating value to an integer is undefined.
std::int32_t truncated(float money) {
    if (!std::isfinite(money))
        return 0;
    const double t = std::trunc(double(money));
    if (t >= double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (t <= double(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return std::int32_t(t);
}

} // namespace

void makeRankRequest(Jstring& jsr, const Global& g, int firstRow) {
    start(jsr, "RRGP");
    jsr.AddData("GID", g.GID);
    jsr.AddData("NATION", g.NID);
    jsr.AddDataInt("TID", g.TID);
    jsr.AddDataInt("STT", firstRow);
    jsr.AddData("VER", g.VER);
    jsr.AddDataInt("DID", g.DID);
    jsr.AddDataInt("UID", g.UID);
    jsr.AddDataInt("OID", g.OID);
    jsr.AddDataInt("MAX", kPageRows);
}

void makeCidRequest(Jstring& jsr, const Global& g) {
    start(jsr, "CID");
    jsr.AddData("GID", g.GID);
    jsr.AddData("VER", g.VER);
    // An id of 0 or below is left out of the message altogether.
    if (g.UID > 0)
        jsr.AddDataInt("UID", g.UID);
}

void makeScoreRequest(Jstring& jsr, const Global& g, std::string_view nick, float money) {
    start(jsr, "RRS");
    jsr.AddData("GID", g.GID);
    jsr.AddData("NATION", g.NID);
    jsr.AddDataInt("TID", g.TID);
    jsr.AddData("VER", g.VER);
    jsr.AddDataInt("UID", g.UID);
    jsr.AddData("NAME", nick);
    jsr.AddData("CMT", recordText(g.Record));
    jsr.AddDataInt("SCORE", truncated(money));
    jsr.AddDataInt("MAX", kPageRows);
}

std::string recordText(float metres) {
    return app::formatNumber(metres, "#0.00m");
}

} // namespace popups
