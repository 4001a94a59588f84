// The requests of the boards and the nickname popup: keys in the server's order, values as sent.
#include "app/Global.h"
#include "net/Jstring.h"
#include "popups/RankMessages.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Fills in the fields that the expected texts share, so a test only changes what it is about; the
// score test adds Record itself.
Global player(int uid) {
    Global g;
    g.NID = "English";
    g.UID = uid;
    g.TID = 1;
    g.DID = 1;
    return g;
}

// MakeMSG joins the keys set so far into the text that getMsg returns, so it has to run after the
// request has been filled in.
std::string made(Jstring& j) {
    j.MakeMSG();
    return j.getMsg();
}

TEST(RankMessages, PageRequestHasItsKeysInOrder) {
    Jstring j;
    popups::makeRankRequest(j, player(0), 0);
    EXPECT_EQ(made(j),
              "CMD=RRGP&GID=qz_zelvaran&NATION=English&TID=1&STT=0&VER=1.0.0&DID=1&UID=0&OID=0&MAX=10");

    // The same message object serves the next page: nothing of the last request is left.
    Global g = player(17);
    g.DID = 2;
    g.TID = 3;
    g.NID = "Korean";
    // The last argument becomes STT, the index of the first row wanted. NATION, TID, STT, DID and
    // UID all differ from the first request, so a value left over in j would show up in the text.
    popups::makeRankRequest(j, g, 37);
    EXPECT_EQ(made(j),
              "CMD=RRGP&GID=qz_zelvaran&NATION=Korean&TID=3&STT=37&VER=1.0.0&DID=2&UID=17&OID=0&MAX=10");
}

TEST(RankMessages, IdRequestCarriesTheIdOnlyWhenThePlayerHasOne) {
    struct Case {
        int uid;
        const char* want;
    } cases[] = {{0, "CMD=CID&GID=qz_zelvaran&VER=1.0.0"},
                 {-4, "CMD=CID&GID=qz_zelvaran&VER=1.0.0"},
                 {57, "CMD=CID&GID=qz_zelvaran&VER=1.0.0&UID=57"}};
    Jstring j;
    // Zero and negative ids both mean that the player has none: the UID key is then left out
    // altogether, not sent as 0.
    for (const Case& c : cases) {
        popups::makeCidRequest(j, player(c.uid));
        EXPECT_EQ(made(j), c.want) << c.uid;
    }
}

TEST(RankMessages, ScoreReportFormatsTheRecordAndTruncatesTheMoney) {
    struct Case {
        float record;
        float money;
        const char* nick;
        const char* want;
    } cases[] = {
        {12.3f, 1234.9f, "Alice",
         "CMD=RRS&GID=qz_zelvaran&NATION=English&TID=1&VER=1.0.0&UID=9&NAME=Alice&CMT=12.30m&SCORE=1234&MAX="
         "10"},
        {0.004f, -2.7f, "",
         "CMD=RRS&GID=qz_zelvaran&NATION=English&TID=1&VER=1.0.0&UID=9&NAME=&CMT=0.00m&SCORE=-2&MAX=10"},
        {1520.456f, 500.0f, "B0b",
         "CMD=RRS&GID=qz_zelvaran&NATION=English&TID=1&VER=1.0.0&UID=9&NAME=B0b&CMT=1520.46m&SCORE=500&MAX="
         "10"},
    };
    Jstring j;
    // Money is cut toward zero, so 1234.9 gives 1234 and -2.7 gives -2, where rounding down would
    // give -3. An empty nickname still sends its NAME key.
    for (const Case& c : cases) {
        Global g = player(9);
        g.Record = c.record;
        popups::makeScoreRequest(j, g, c.nick, c.money);
        EXPECT_EQ(made(j), c.want) << c.record;
    }
}

TEST(RankMessages, RecordTextHasTwoDecimalsAndAnIntegerDigit) {
    EXPECT_EQ(popups::recordText(12.3f), "12.30m");
    EXPECT_EQ(popups::recordText(0.004f), "0.00m");
    EXPECT_EQ(popups::recordText(0.5f), "0.50m");
    // Rounding may carry into the whole part: 99.999 becomes 100.00.
    EXPECT_EQ(popups::recordText(99.999f), "100.00m");
}

} // namespace
