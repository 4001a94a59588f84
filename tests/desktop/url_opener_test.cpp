// Opening web addresses: the browser gets the address as one argument of its own, no shell reads it, and
// addresses the device refuses never reach the spawn at all.
#include "platform/desktop/UrlOpener.h"
#include "platform/engine/Device.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Case {
    std::string url;
    bool opens;
};

// The fake spawn returns true whatever it gets, so a false from openUrl can only mean the address
// was refused before the spawn.
TEST(UrlOpener, HandsTheAddressToXdgOpenAsOneArgument) {
    // The scheme is matched without regard to case. Quotes, pipes and backticks are accepted,
    // while a space or a line break gets the address refused.
    const Case cases[] = {
        {"https://example.org/rank?id=3&page=2", true},
        {"http://example.org/a;b|c`d`$(e)'f'\"g\"", true}, // shell syntax stays plain text
        {"HTTPS://EXAMPLE.ORG", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\nrm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Fresh for each case, so the comparison sees this address's spawn alone: one entry for an
        // accepted address, none for a refused one.
        std::vector<std::vector<std::string>> spawned;
        engine::Device device;
        device.setUrlOpener(desktop::makeUrlOpener([&](const std::vector<std::string>& argv) {
            spawned.push_back(argv);
            return true;
        }));
        EXPECT_EQ(device.openUrl(c.url), c.opens);
        if (c.opens)
            EXPECT_EQ(spawned, (std::vector<std::vector<std::string>>{{"xdg-open", c.url}}));
        else
            EXPECT_TRUE(spawned.empty());
    }
}

TEST(UrlOpener, ReportsWhetherTheSpawnStarted) {
    engine::Device device;
    // The address is a good one, so the false must be the spawn's own result carried back through
    // openUrl.
    device.setUrlOpener(desktop::makeUrlOpener([](const std::vector<std::string>&) { return false; }));
    EXPECT_FALSE(device.openUrl("https://example.org"));
}

TEST(UrlOpener, SpawnStartsProgramsFromThePathAndFailsForMissingOnes) {
    struct SpawnCase {
        std::vector<std::string> argv;
        bool starts;
    };
    // An empty argv names no program and must give false rather than read a first element that
    // isn't there.
    const SpawnCase cases[] = {
        {{"true"}, true},
        {{"true", "https://example.org/$(false)"}, true},
        {{"zel-no-such-program-anywhere"}, false},
        {{}, false},
    };
    for (const SpawnCase& c : cases) {
        // front() on an empty vector is undefined, hence the placeholder for the empty argv.
        SCOPED_TRACE(c.argv.empty() ? "(none)" : c.argv.front());
        EXPECT_EQ(desktop::spawnDetached(c.argv), c.starts);
    }
}

} // namespace
