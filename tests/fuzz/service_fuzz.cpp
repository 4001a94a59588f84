// Request handling: every line gets at most its reply lines, each a known command in well-formed UTF-8
// that fits one client receive; an error reply stores nothing; boards never exist beyond the configured
// games. The service keeps its state from input to input, as a long-running server does.
#include "FuzzCheck.h"
#include "net/Jstring.h"
#include "platform/engine/Utf8.h"
#include "server/Clock.h"
#include "server/Config.h"
#include "server/Reply.h"
#include "server/Service.h"
#include "server/WriteQueue.h"

#include <asio/co_spawn.hpp>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

namespace {

// Everything in memory, with the store's best-run rule.
class MemoryStorage final : public server::Storage {
public:
    std::int32_t lastIssuedUid() override { return lastUid_; }
    void forEachCurrentEntry(std::int32_t, std::int32_t, const EntryVisitor&) override {}
    void begin() override {}
    void commit() override {}
    void rollback() noexcept override {}
    std::int32_t issueUid(std::int64_t) override { return ++lastUid_; }
    void keepBest(const server::BoardId& id, const server::Entry& entry) override {
        const auto key = std::make_tuple(id.gid, id.tid, int(id.period), id.periodKey, entry.uid);
        auto& kept = best_[key];
        kept = std::max(kept, entry.score);
        boards_.insert(std::make_tuple(id.gid, id.tid));
    }
    std::size_t runsKept() const { return best_.size(); }
    const std::set<std::tuple<std::string, std::int32_t>>& boards() const { return boards_; }

private:
    std::int32_t lastUid_ = 0;
    std::map<std::tuple<std::string, std::int32_t, int, std::int32_t, std::int32_t>, std::int32_t> best_;
    std::set<std::tuple<std::string, std::int32_t>> boards_;
};

struct World {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    server::Config config;
    server::ManualClock clock{1'715'342'400'000}; // 2024-05-10 12:00 UTC; the input moves it on
    MemoryStorage storage;
    std::unique_ptr<server::WriteQueue> writes;
    std::unique_ptr<server::Service> service;

    World() {
        config.games = {{"qz_zelvaran", {1, 2, 3}}};
        config.noticeLine = "CMD=NOT&TXT=hello\n";
        writes = std::make_unique<server::WriteQueue>(
            storage, io.get_executor(),
            [this](const server::WriteJob& job, const server::WriteOutcome& outcome) {
                service->committed(job, outcome);
            });
        service = std::make_unique<server::Service>(config, clock, *writes);
        service->load(storage);
    }

    std::string handle(std::string_view line) {
        std::string reply;
        bool done = false;
        asio::co_spawn(io, service->handle(line), [&](std::exception_ptr escaped, std::string got) {
            ZEL_FUZZ_CHECK(!escaped); // nothing a client sends may throw out of a request
            reply = std::move(got);
            done = true;
        });
        while (!done) {
            io.run_one();
        }
        return reply;
    }
};

const std::set<std::string> kReplies = {"CID", "RRS", "RRGP", "ERR", "NOT"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World world; // one server's life across all inputs
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // Each line of the input is one request; a first byte moves the clock by up to 255 hours.
    if (!input.empty()) {
        world.clock.advance(std::int64_t(std::uint8_t(input[0])) * 3'600'000);
        input.remove_prefix(1);
    }
    while (!input.empty()) {
        const std::size_t lf = input.find('\n');
        const std::string_view line = input.substr(0, lf);
        input.remove_prefix(lf == std::string_view::npos ? input.size() : lf + 1);

        const std::size_t keptBefore = world.storage.runsKept();
        const std::string reply = world.handle(line);
        ZEL_FUZZ_CHECK(reply.empty() || reply.back() == '\n');
        ZEL_FUZZ_CHECK(engine::utf8::sanitize(reply) == reply);
        ZEL_FUZZ_CHECK(reply.size() <= server::kMaxPageReplyBytes + world.config.noticeLine.size());
        std::string_view rest = reply;
        bool error = false;
        for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;
             rest.remove_prefix(end + 1)) {
            const Jstring parsed(rest.substr(0, end));
            ZEL_FUZZ_CHECK(parsed.getCMD() && kReplies.count(*parsed.getCMD()) == 1);
            error = error || parsed.getCMD() == "ERR";
        }
        if (error) {
            ZEL_FUZZ_CHECK(world.storage.runsKept() == keptBefore);
        }
    }
    for (const auto& [gid, tid] : world.storage.boards()) {
        ZEL_FUZZ_CHECK(server::hasBoards(world.config, gid, tid));
    }
    ZEL_FUZZ_CHECK(world.service->rankings().boardCount() <= 3 * 3);
    return 0;
}
