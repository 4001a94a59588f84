// The stored settings: typed values and their defaults, absent versus empty text, deleting, what a reopen
// sees, files that cannot be used, and a writer killed in the middle of its flushes.
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Value = Settings::Value;
using namespace std::string_literals;

// Defaults that no sample value equals, so a getter that wrongly returns a stored value shows.
constexpr int kIntDefault = 7;
constexpr float kFloatDefault = 2.5f;
const std::string kTextDefault = "default";

bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return false;
    // Floats compare by bits: NaN payloads and -0 must survive as they are.
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

void set(Settings& s, std::string_view key, const Value& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, int>)
                s.setInt(key, x);
            else if constexpr (std::is_same_v<T, float>)
                s.setFloat(key, x);
            else
                s.setString(key, x);
        },
        v);
}

// Every reader agrees that the key holds exactly this value: the getter of its own type returns it, the
// others return their defaults.
void expectHolds(const Settings& s, const std::string& key, const Value& v) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_TRUE(s.hasKey(key));
    auto found = s.find(key);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(sameValue(*found, v));

    const int* i = std::get_if<int>(&v);
    const float* f = std::get_if<float>(&v);
    const std::string* t = std::get_if<std::string>(&v);
    EXPECT_EQ(s.getInt(key, kIntDefault), i ? *i : kIntDefault);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.getFloat(key, kFloatDefault)),
              std::bit_cast<std::uint32_t>(f ? *f : kFloatDefault));
    EXPECT_EQ(s.getString(key, kTextDefault), t ? *t : kTextDefault);
    EXPECT_EQ(s.findString(key), t ? std::optional<std::string>(*t) : std::nullopt);
}

void expectAbsent(const Settings& s, const std::string& key) {
    SCOPED_TRACE("key \"" + key + "\"");
    EXPECT_FALSE(s.hasKey(key));
    EXPECT_FALSE(s.find(key).has_value());
    EXPECT_FALSE(s.findString(key).has_value());
    EXPECT_EQ(s.getInt(key, kIntDefault), kIntDefault);
    EXPECT_EQ(s.getFloat(key, kFloatDefault), kFloatDefault);
    EXPECT_EQ(s.getString(key, kTextDefault), kTextDefault);
    EXPECT_EQ(s.getInt(key), 0);
    EXPECT_EQ(s.getFloat(key), 0.f);
    EXPECT_EQ(s.getString(key), "");
}

struct Sample {
    std::string key;
    Value value;
};

// One value per kind of edge: the ends of the ranges, floats that a double or a real column would not keep
// as they are, and texts that are empty, look like numbers or hold bytes C strings cannot.
std::vector<Sample> samples() {
    return {
        {"int zero", 0},
        {"int negative", -1},
        {"int min", std::numeric_limits<int>::min()},
        {"int max", std::numeric_limits<int>::max()},
        {"float tenth", 0.1f},
        {"float negative zero", -0.0f},
        {"float whole", 3.0f},
        {"float smallest subnormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float infinity", -std::numeric_limits<float>::infinity()},
        {"float nan with payload", std::bit_cast<float>(std::uint32_t{0x7fc01234})},
        {"text", "Zelvaran"s},
        {"text empty", ""s},
        {"text number", "42"s},
        {"text unicode", "한국어 ✓"s},
        {"text with nul", "a\0b"s},
        {"text long", std::string(20000, 'q')},
    };
}

class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file; // in a folder that does not exist yet: open makes it

    void SetUp() override {
        static int serial = 0;
        dir = fs::temp_directory_path() /
              ("zel-settings-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir);
        file = dir / "data" / "settings.db";
        log::setCapture(true);
        log::clearCaptured();
    }
    void TearDown() override {
        log::setCapture(false);
        log::clearCaptured();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::unique_ptr<Settings> openFile() {
        auto s = Settings::open(file);
        EXPECT_TRUE(s->persistent()) << "could not open " << file;
        return s;
    }
};

std::vector<LogLine> errorsMentioning(const std::string& needle) {
    std::vector<LogLine> out;
    for (const LogLine& line : log::captured())
        if (line.level == LogLevel::Error && line.text.find(needle) != std::string::npos)
            out.push_back(line);
    return out;
}

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes, std::streamoff at = 0) {
    std::fstream out(p, std::ios::binary | std::ios::in | std::ios::out);
    if (!out.is_open())
        out.open(p, std::ios::binary | std::ios::out);
    out.seekp(at);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

TEST_F(SettingsTest, EachKeyHoldsOneTypedValueInMemoryAndAfterAReopen) {
    {
        auto s = openFile();
        for (const Sample& sample : samples())
            set(*s, sample.key, sample.value);
        for (const Sample& sample : samples())
            expectHolds(*s, sample.key, sample.value);
        expectAbsent(*s, "never set");
        ASSERT_TRUE(s->flush());
    }
    auto s = openFile();
    std::vector<std::string> expectedKeys;
    for (const Sample& sample : samples()) {
        expectHolds(*s, sample.key, sample.value);
        expectedKeys.push_back(sample.key);
    }
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(s->keys(), expectedKeys);
    expectAbsent(*s, "never set");
    EXPECT_TRUE(log::captured().empty());
}

TEST_F(SettingsTest, SettingAnotherTypeReplacesTheValue) {
    // Every pair of kinds, also across a flush: the file must not keep the old kind beside the new one.
    const std::vector<Value> kinds = {12, -4.75f, "twelve"s};
    auto key = [](std::size_t from, std::size_t to) {
        return std::string("k").append(std::to_string(from)).append(std::to_string(to));
    };
    {
        auto s = openFile();
        for (std::size_t a = 0; a < kinds.size(); ++a)
            for (std::size_t b = 0; b < kinds.size(); ++b)
                set(*s, key(a, b), kinds[a]);
        ASSERT_TRUE(s->flush());
        for (std::size_t a = 0; a < kinds.size(); ++a)
            for (std::size_t b = 0; b < kinds.size(); ++b) {
                set(*s, key(a, b), kinds[b]);
                expectHolds(*s, key(a, b), kinds[b]);
            }
        EXPECT_EQ(s->keys().size(), kinds.size() * kinds.size());
        ASSERT_TRUE(s->flush());
    }
    auto s = openFile();
    for (std::size_t a = 0; a < kinds.size(); ++a)
        for (std::size_t b = 0; b < kinds.size(); ++b)
            expectHolds(*s, key(a, b), kinds[b]);
    EXPECT_EQ(s->keys().size(), kinds.size() * kinds.size());
}

TEST_F(SettingsTest, AnEmptyTextIsPresentAndAnAbsentKeyIsNot) {
    {
        auto s = openFile();
        s->setString("nickname", "");
        EXPECT_TRUE(s->hasKey("nickname"));
        EXPECT_EQ(s->findString("nickname"), std::optional<std::string>(""));
        EXPECT_EQ(s->getString("nickname", "guest"), "");
        expectAbsent(*s, "email");
        ASSERT_TRUE(s->flush());
    }
    auto s = openFile();
    EXPECT_EQ(s->findString("nickname"), std::optional<std::string>(""));
    EXPECT_EQ(s->getString("nickname", "guest"), "");
    EXPECT_EQ(s->keys(), std::vector<std::string>{"nickname"});
    s->deleteKey("nickname");
    expectAbsent(*s, "nickname");
}

TEST_F(SettingsTest, KeysFromOutsideAreStoredAsGiven) {
    // Keys reach the file only as bound parameters, so none of these can change the SQL around them.
    const std::vector<std::string> oddKeys = {
        "'); DROP TABLE settings; --",
        "a\"b",
        "x' OR '1'='1",
        "",
        "key with spaces",
        "ключ",
        "nul\0inside"s,
        "?1",
    };
    {
        auto s = openFile();
        for (std::size_t i = 0; i < oddKeys.size(); ++i)
            s->setInt(oddKeys[i], int(i) + 100);
        ASSERT_TRUE(s->flush());
    }
    auto s = openFile();
    std::vector<std::string> sorted = oddKeys;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(s->keys(), sorted);
    for (std::size_t i = 0; i < oddKeys.size(); ++i)
        expectHolds(*s, oddKeys[i], int(i) + 100);
    expectAbsent(*s, "nul");
}

TEST_F(SettingsTest, DeleteOneAndDeleteAllReachTheFile) {
    {
        auto s = openFile();
        s->setInt("a", 1);
        s->setFloat("b", 2.f);
        s->setString("c", "three");
        ASSERT_TRUE(s->flush());
        s->deleteKey("b");
        s->deleteKey("not there");
        expectAbsent(*s, "b");
        EXPECT_EQ(s->keys(), (std::vector<std::string>{"a", "c"}));
        ASSERT_TRUE(s->flush());
    }
    {
        auto s = openFile();
        EXPECT_EQ(s->keys(), (std::vector<std::string>{"a", "c"}));
        expectAbsent(*s, "b");
        s->deleteAll();
        EXPECT_TRUE(s->keys().empty());
        expectAbsent(*s, "a");
        ASSERT_TRUE(s->flush());
    }
    {
        auto s = openFile();
        EXPECT_TRUE(s->keys().empty());
        // Values set after a delete-all are kept by the same flush that clears the file.
        s->setInt("old", 1);
        ASSERT_TRUE(s->flush());
        s->deleteAll();
        s->setInt("fresh", 5);
        ASSERT_TRUE(s->flush());
    }
    auto s = openFile();
    EXPECT_EQ(s->keys(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(s->getInt("fresh"), 5);
}

TEST_F(SettingsTest, OnlyFlushedChangesSurviveAReopen) {
    {
        auto s = openFile();
        s->setInt("level", 3);
        s->setString("kept", "yes");
        ASSERT_TRUE(s->flush());
        s->setInt("level", 4);
        s->setString("unsaved", "lost");
        s->deleteKey("kept");
        EXPECT_EQ(s->getInt("level"), 4);
    }
    {
        auto s = openFile();
        EXPECT_EQ(s->getInt("level"), 3);
        EXPECT_EQ(s->getString("kept"), "yes");
        expectAbsent(*s, "unsaved");
        s->deleteAll();
    }
    auto s = openFile();
    EXPECT_EQ(s->keys(), (std::vector<std::string>{"kept", "level"}));
}

TEST_F(SettingsTest, AFileThatCannotBeUsedFallsBackToMemory) {
    struct Case {
        std::string label;
        fs::path path;
        std::function<void(const fs::path&)> prepare;
    };
    const std::string garbage = [] {
        std::string g;
        while (g.size() < 8192)
            g += "these bytes are no database; ";
        return g;
    }();
    auto damagedDatabase = [&](const fs::path& p) {
        // A real settings file whose table pages are overwritten: the header still says SQLite.
        {
            auto s = Settings::open(p);
            for (int i = 0; i < 40; ++i)
                s->setString("key" + std::to_string(i), std::string(400, char('a' + i % 26)));
            ASSERT_TRUE(s->flush());
        }
        ASSERT_GT(fs::file_size(p), 8192u);
        writeBytes(p, std::string(4096, '\xA5'), 4096);
    };
    const std::vector<Case> cases = {
        {"not a database", dir / "garbage.db", [&](const fs::path& p) { writeBytes(p, garbage); }},
        {"damaged database", dir / "damaged.db", damagedDatabase},
        {"a folder", dir / "folder.db", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"under a plain file", dir / "plain" / "settings.db",
         [](const fs::path& p) { writeBytes(p.parent_path(), "not a folder"); }},
    };
    fs::create_directories(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.prepare(c.path);
        const std::string before = fs::is_regular_file(c.path) ? readBytes(c.path) : "";
        log::clearCaptured();

        auto s = Settings::open(c.path);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->persistent());
        EXPECT_EQ(errorsMentioning(c.path.string()).size(), 1u);
        EXPECT_TRUE(s->keys().empty());

        // The store still works for this session, but says so when asked to save.
        s->setInt("volume", 8);
        s->setString("name", "");
        expectHolds(*s, "volume", 8);
        expectHolds(*s, "name", ""s);
        log::clearCaptured();
        EXPECT_FALSE(s->flush());
        EXPECT_EQ(errorsMentioning(c.path.string()).size(), 1u);
        expectHolds(*s, "volume", 8);

        // Whatever was there is left for someone to look at.
        if (!before.empty()) {
            EXPECT_EQ(readBytes(c.path), before);
        }
    }
}

TEST_F(SettingsTest, AFailedFlushLogsAndKeepsTheValuesInMemory) {
    auto s = openFile();
    s->setInt("coins", 10);
    ASSERT_TRUE(s->flush());
    // The file is replaced by garbage under the open store, so the next transaction cannot start.
    writeBytes(file, std::string(16384, 'z'));
    s->setInt("coins", 11);
    s->setString("title", "hero");
    log::clearCaptured();
    EXPECT_FALSE(s->flush());
    EXPECT_EQ(errorsMentioning(file.string()).size(), 1u);
    expectHolds(*s, "coins", 11);
    expectHolds(*s, "title", "hero"s);
}

// The child: counts up from what the file holds, flushing each step together with values derived from the
// counter, and reports each counter value whose flush returned true. Never returns.
[[noreturn]] void countAndFlush(const fs::path& file, int report) {
    auto s = Settings::open(file);
    if (!s->persistent())
        ::_exit(2);
    int n = s->getInt("counter");
    for (;;) {
        ++n;
        s->setInt("counter", n);
        s->setString("counter text", std::to_string(n));
        s->setFloat("counter half", float(n) / 2);
        // Tens of pages that grow and shrink every step: a commit that is not atomic gets torn by a kill.
        s->setString("filler", std::string(std::size_t(n % 7) * 20000, 'f'));
        if (n % 5 == 0)
            s->deleteKey("odd");
        else
            s->setInt("odd", n);
        if (!s->flush())
            ::_exit(3);
        if (::write(report, &n, sizeof n) != sizeof n)
            ::_exit(4);
    }
}

TEST_F(SettingsTest, AKillDuringFlushesLosesNothingThatWasConfirmed) {
    constexpr int kRounds = 12;
    constexpr int kMaxDelayUs = 20000;
    std::minstd_rand rng(20240611);
    std::uniform_int_distribution<int> delayUs(0, kMaxDelayUs);
    fs::create_directories(file.parent_path());

    int previous = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            countAndFlush(file, fds[1]);
        }
        ::close(fds[1]);

        // Wait for the first confirmed flush, so every kill lands while the child is counting.
        int confirmed = 0;
        bool started = ::read(fds[0], &confirmed, sizeof confirmed) == sizeof confirmed;
        if (started)
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (int v; ::read(fds[0], &v, sizeof v) == sizeof v;)
            confirmed = v;
        ::close(fds[0]);
        ASSERT_TRUE(started) << "the child stopped before its first flush, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        log::clearCaptured();
        {
            auto s = Settings::open(file);
            ASSERT_TRUE(s->persistent());
            EXPECT_TRUE(log::captured().empty());
            int n = s->getInt("counter", -1);
            EXPECT_GE(n, confirmed);
            EXPECT_GT(n, previous);
            // One flush is one transaction: what was written beside the counter matches it.
            EXPECT_EQ(s->getString("counter text"), std::to_string(n));
            EXPECT_EQ(s->getFloat("counter half"), float(n) / 2);
            EXPECT_EQ(s->getString("filler"), std::string(std::size_t(n % 7) * 20000, 'f'));
            EXPECT_EQ(s->getInt("odd", -1), n % 5 != 0 ? n : -1);
            previous = n;
        } // closed before the next fork: a connection must not cross into a child
    }
}

} // namespace
} // namespace engine
