// The host application's messages to MainData: registration, notices, addresses, the lock, the ad view;
// and texts that are not messages at all.
#include "app/Global.h"
#include "app/MainData.h"
#include "app/Notice.h"
#include "platform/engine/Settings.h"
#include "platform/host/Activity.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sends text messages by name to the "MainDataFile" object and checks what each one changes:
// stored settings, Global, the lock, notices, opened addresses and calls to the activity.
// MessagesFixture puts recorders in place of the activity, the notice handler and the address
// opener, then starts the application object. A message goes in through host(), and its effects
// are read from the recorder lists, from f.main or from a stored() snapshot. Quitting shows in
// world().running(), which the tests read after a step.
struct Call {
    std::string method, argument;
    friend bool operator==(const Call&, const Call&) = default;
};

// Writes to the fixture's list through a reference, so the test can still read the calls once the
// world owns the activity. The string views are copied because they need not outlive the call.
class RecordingActivity : public host::Activity {
public:
    explicit RecordingActivity(std::vector<Call>& calls) : calls_(calls) {}
    void call(std::string_view method, std::string_view argument) override {
        calls_.push_back({std::string(method), std::string(argument)});
    }

private:
    std::vector<Call>& calls_;
};

struct MessagesFixture : support::MainDataFixture {
    // The recorders go in before start(), so anything that starting triggers is recorded too. The
    // lambdas capture this, so the fixture must stay where it was built.
    MessagesFixture() {
        host::installActivity(world(), std::make_unique<RecordingActivity>(calls));
        app::setNoticeHandler(world(),
                              [this](engine::World&, const app::Notice& n) { notices.push_back(n); });
        world().device().setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        start();
    }
    // Calls by name, as the host does.
    void host(std::string_view method, std::string_view text) {
        world().find("MainDataFile")->sendMessage(method, std::string(text));
    }
    // Reads each key as text, whole number and float, since the key alone does not tell its type.
    // Two snapshots therefore differ if a key appears, disappears or changes in one of the three
    // readings.
    std::map<std::string, std::string> stored() {
        std::map<std::string, std::string> out;
        for (const std::string& k : settings().keys())
            out[k] = settings().getString(k) + "|" + std::to_string(settings().getInt(k)) + "|" +
                     std::to_string(settings().getFloat(k));
        return out;
    }

    std::vector<Call> calls;
    std::vector<app::Notice> notices;
    std::vector<std::string> opened;
};

TEST(PlatformMessages, SetRegistersThePlayer) {
    MessagesFixture f;
    f.host("AndroidCall", "CMD=SET&UID=17&NICK=abc&TID=2");
    EXPECT_EQ(f.settings().getInt("sv_uid"), 17);
    EXPECT_EQ(f.settings().getString("sv_nick"), "abc");
    EXPECT_EQ(Global::H().UID, 17);
    EXPECT_EQ(Global::H().TID, 2);
    EXPECT_EQ(f.main->rtData->userid, 17);
    EXPECT_EQ(f.main->rtData->nick, "abc");
    EXPECT_TRUE(f.kit.logged(" data rcv OPEN_RANK"));
}

TEST(PlatformMessages, SetWithoutAPositiveUserIdKeepsTheStoredOne) {
    for (std::string_view uid : {"0", "-4"}) {
        SCOPED_TRACE(uid);
        MessagesFixture f;
        f.host("AndroidCall", "CMD=SET&UID=9&NICK=first&TID=1");
        // The first message stored 9. This one carries 0 or -4, which reaches rtData but neither
        // the settings nor Global, while the nickname and TID are still taken.
        f.host("AndroidCall", "CMD=SET&UID=" + std::string(uid) + "&NICK=second&TID=3");
        EXPECT_EQ(f.settings().getInt("sv_uid"), 9);
        EXPECT_EQ(Global::H().UID, 9);
        EXPECT_EQ(f.main->rtData->userid, std::stoi(std::string(uid)));
        EXPECT_EQ(f.settings().getString("sv_nick"), "second"); // always replaced
        EXPECT_EQ(Global::H().TID, 3);
    }
}

TEST(PlatformMessages, NoticesCarryTheirTextAtTheCommandsScale) {
    struct Case {
        std::string message;
        std::optional<float> scale; // none: no notice
        std::string text;
    };
    // XUX shows its text at full scale, LCK and ADG at half. ADG without TXT gives no notice, and
    // NOT and ERR give none even with a text.
    const Case cases[] = {
        {"CMD=XUX&TXT=visit&URL=https://127.0.0.1/x", 1.0f, "visit"},
        {"CMD=LCK&TXT=locked&LOCK=0", 0.5f, "locked"},
        {"CMD=ADG&TXT=hello", 0.5f, "hello"},
        {"CMD=ADG&AID=7", std::nullopt, ""},
        {"CMD=NOT&TXT=quiet", std::nullopt, ""},
        {"CMD=ERR&TXT=quiet", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MessagesFixture f;
        f.host("AndroidCall", c.message);
        if (!c.scale) {
            EXPECT_TRUE(f.notices.empty());
            // Leaves before notices[0] is read, as the list is empty here.
            continue;
        }
        // Must stop the test on failure, because the next lines index the first entry.
        ASSERT_EQ(f.notices.size(), 1u);
        EXPECT_EQ(f.notices[0].text, c.text);
        EXPECT_EQ(f.notices[0].textScale, *c.scale);
        EXPECT_TRUE(f.kit.logged("notice: " + c.text));
    }
}

TEST(PlatformMessages, XuxOpensOnlyWebAddresses) {
    struct Case {
        std::string url;
        bool opens;
    };
    // Both http and https open, with or without a port. Other schemes and an empty address are
    // refused, and the refusal is logged with the address as it came.
    for (const Case& c :
         {Case{"https://127.0.0.1/news", true}, Case{"http://127.0.0.1:9/a", true},
          Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false}, Case{"", false}}) {
        SCOPED_TRACE(c.url);
        MessagesFixture f;
        f.host("AndroidCall", "CMD=XUX&TXT=t&URL=" + c.url);
        EXPECT_EQ(f.notices.size(), 1u); // the notice comes first either way
        EXPECT_EQ(f.opened, c.opens ? std::vector<std::string>{c.url} : std::vector<std::string>{});
        // The refusal line must be there exactly when nothing was opened, so a refused address
        // cannot pass silently.
        EXPECT_EQ(f.kit.logged("Refused to open " + c.url), !c.opens);
    }
}

TEST(PlatformMessages, ALockClosesTheGameAtTheNextAdg) {
    for (std::string_view adg : {"CMD=ADG", "CMD=ADG&TXT=bye"}) {
        SCOPED_TRACE(adg);
        MessagesFixture f;
        f.host("AndroidCall", "CMD=LCK&TXT=locked&LOCK=1");
        EXPECT_EQ(f.main->mLock, 1);
        // The lock alone does not quit: the world is still running two frames later, and it takes
        // the ADG message to end it, with or without a text.
        f.kit.step(2);
        EXPECT_TRUE(f.world().running());
        f.host("AndroidCall", adg);
        f.kit.step();
        EXPECT_FALSE(f.world().running());
    }
}

TEST(PlatformMessages, AnAdgWithLckTakesItsLockValue) {
    struct Case {
        std::string message;
        int lockAfter;
        bool quits;
    };
    // Every case starts from a lock of 1. The bare key LCK counts as present with or without "=",
    // and only then does LOCK replace the stored value. The value that results decides whether
    // this same ADG quits.
    const Case cases[] = {
        {"CMD=ADG&LCK&LOCK=0", 0, false}, // clears the lock set before
        {"CMD=ADG&LCK=&LOCK=1", 1, true}, // sets it and quits at once
        {"CMD=ADG&LCK", 0, false},        // no LOCK reads as 0
        {"CMD=ADG&LOCK=0", 1, true},      // LOCK without LCK is not read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MessagesFixture f;
        f.host("AndroidCall", "CMD=LCK&TXT=l&LOCK=1");
        f.host("AndroidCall", c.message);
        EXPECT_EQ(f.main->mLock, c.lockAfter);
        f.kit.step();
        EXPECT_EQ(f.world().running(), !c.quits);
    }
}

TEST(PlatformMessages, TextsThatAreNoMessagesChangeNothing) {
    // A SET with one unreadable number is dropped whole: with UID=five the readable nickname is
    // not stored either. The same holds for a number with trailing characters, such as 1x, and for
    // one too large for an int.
    const std::string cases[] = {
        "",
        "garbage without keys",
        "UID=5&NICK=x",                  // no CMD
        "CMD=SET&UID=five&NICK=x&TID=1", // a number that does not read
        "CMD=ADG&LCK&LOCK=1x",
        std::string("CMD=SET&UID=\xff\xfe&NICK=\x01", 21),
        "CMD=UNKNOWN&UID=3",
        "CMD=SET&UID=99999999999&NICK=n&TID=1", // out of range
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        MessagesFixture f;
        const auto before = f.stored();
        // Taken before the message and compared afterwards, so the test does not depend on what
        // Global holds at the start.
        const int uid = Global::H().UID, tid = Global::H().TID;
        f.host("AndroidCall", text);
        // Quitting is read after a frame in the other tests, so a frame runs here too before the
        // world is found still running.
        f.kit.step();
        EXPECT_EQ(f.stored(), before);
        EXPECT_EQ(Global::H().UID, uid);
        EXPECT_EQ(Global::H().TID, tid);
        EXPECT_EQ(f.main->mLock, 0);
        EXPECT_TRUE(f.world().running());
        EXPECT_TRUE(f.notices.empty());
        EXPECT_TRUE(f.calls.empty());
    }
}

TEST(PlatformMessages, ASetWritesOnlyTheUserIdAndTheNickname) {
    MessagesFixture f;
    auto before = f.stored();
    // The nickname's value runs to the next "&", so the "=" inside it belongs to the name. The
    // extra sv_money key must not reach the settings, and the second CMD must not replace the
    // first.
    f.host("AndroidCall", "CMD=SET&UID=33&NICK=sv_money=9&TID=4&sv_money=100000&CMD=LCK");
    auto after = f.stored();
    // With the two permitted keys taken out of both snapshots, the rest must match exactly. An
    // sv_money entry written from the message would show up as a difference.
    before.erase("sv_uid");
    before.erase("sv_nick");
    after.erase("sv_uid");
    after.erase("sv_nick");
    EXPECT_EQ(after, before);
    EXPECT_EQ(f.settings().getString("sv_nick"), "sv_money=9");
    EXPECT_EQ(f.main->mLock, 0);
}

TEST(PlatformMessages, RecieveCallsTheHostsAdViewAndLogsEveryText) {
    MessagesFixture f;
    for (std::string_view t : {"AV_HIDE", "AV_UNHIDE", "OPEN_RANK", "NOT_FAIL", "WHATEVER"})
        f.host("Recieve", t);
    // Compares the complete list in order, so it also proves that the other three texts make no
    // call to the activity.
    EXPECT_EQ(f.calls, (std::vector<Call>{{"AdViewHide", "false"}, {"AdViewHide", "true"}}));
    for (std::string_view t : {"AV_HIDE", "AV_UNHIDE", "OPEN_RANK", "NOT_FAIL", "WHATEVER"})
        EXPECT_TRUE(f.kit.logged(" data rcv " + std::string(t))) << t;
}

// A SET text that comes through SetPhoneNumber or Send must not register a player. Only
// AndroidCall acts on it in these tests.
TEST(PlatformMessages, SetPhoneNumberAndTheQuietOperationsChangeNothing) {
    MessagesFixture f;
    const auto before = f.stored();
    f.host("SetPhoneNumber", "CMD=SET&UID=5");
    f.main->Send("CMD=SET&UID=5", 1);
    f.main->Connect();
    EXPECT_EQ(f.stored(), before);
    EXPECT_TRUE(f.calls.empty());
    EXPECT_FALSE(f.kit.loggedProblem("SetPhoneNumber")); // it has a receiver
}

TEST(PlatformMessages, WithoutANoticeHandlerTheNoticeIsLogged) {
    // The plain fixture is used because MessagesFixture would install a notice handler.
    support::MainDataFixture f;
    f.start();
    f.world().find("MainDataFile")->sendMessage("AndroidCall", std::string("CMD=LCK&TXT=plain&LOCK=0"));
    EXPECT_TRUE(f.kit.logged("notice: plain"));
}

} // namespace
