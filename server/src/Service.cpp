// Service.cpp — the requests, their checks and their replies.
#include "server/Service.h"

#include "net/Jstring.h"
#include "platform/engine/Utf8.h"
#include "server/Period.h"
#include "server/Reply.h"
#include "server/Values.h"

#include <algorithm>
#include <asio/experimental/as_tuple.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>
#include <chrono>
#include <mutex>
#include <optional>
#include <spdlog/spdlog.h>
#include <utility>
#include <vector>

namespace server {

namespace {

// Turns a request line into a reply: handle cleans and parses it, dispatch picks the command, and
// cid, rrs or rrgp checks the values and builds the answer. New ids and runs go to writes_ and are
// awaited before the reply. New entries reach the boards in rankings_ through committed, which
// also takes in what followed brings from other servers. load has to come first, since it fills
// the boards and sets lastUid_ and nextSeq_, from which the requests continue.
constexpr std::size_t kMaxLoggedBytes = 40; // of a client's text in a log line

// A client's text made safe for one log line: printable ASCII only, cut.
std::string forLog(std::string_view text) {
    std::string shown;
    for (const char c : text.substr(0, kMaxLoggedBytes)) {
        shown.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    }
    // The test is on the original length: 40 bytes are shown whole, 41 are cut to 40 and marked
    // with dots.
    return text.size() > kMaxLoggedBytes ? shown + "..." : shown;
}

// An integer value: 0 when the key is missing, none when it is there but no decimal 32-bit text.
std::optional<std::int32_t> readInt(const Jstring& request, std::string_view key) {
    if (!request.findCMD(key)) {
        return 0;
    }
    const std::optional<std::string> text = request.getParamStr(key);
    // A key that is there without a text gives none, not the 0 of a missing key, so callers can
    // refuse it.
    return text ? parseDecimal32(*text) : std::nullopt;
}

std::string readText(const Jstring& request, std::string_view key) {
    return cutText(request.getParamStr(key).value_or(std::string()));
}

std::string bad(std::string_view key) {
    return errReply("bad " + std::string(key));
}

} // namespace

Service::Service(const Config& config, const Clock& clock, WriteQueue& writes)
    : config_(config), clock_(clock), writes_(writes),
      rrsRate_(config.rrsPerMinute, config.rrsBurst, config.rateAddresses) {}

// Callers build their period keys from the returned time, so the keys name the day and month the
// rankings were just moved to.
std::int64_t Service::advanceClock() {
    const std::int64_t now = clock_.nowMs();
    rankings_.advance(periodKey(Period::Day, now, config_.utcOffsetMinutes),
                      periodKey(Period::Month, now, config_.utcOffsetMinutes));
    return now;
}

void Service::load(Storage& storage) {
    lastUid_ = storage.lastIssuedUid();
    const std::int64_t now = advanceClock();
    // Storage may call build from several threads at once. The lock covers lastSeq and boards;
    // rankings_ is filled only after the load, on this thread.
    std::mutex lock;
    std::vector<std::pair<BoardId, Board>> boards;
    std::int64_t lastSeq = 0;
    // Each board is built on the thread that read it; only the hand-over is shared.
    const auto build = [&](BoardId id, std::vector<Entry> entries) {
        std::int64_t boardSeq = 0;
        for (const Entry& entry : entries) {
            boardSeq = std::max(boardSeq, entry.seq);
        }
        const bool served = hasBoards(config_, id.gid, id.tid); // else it stays stored, but is not served
        Board board;
        if (served) {
            board.assign(std::move(entries));
        }
        const std::lock_guard guard(lock);
        // Boards that are not served count too, so new sequences start above every loaded entry,
        // even one whose game is configured again later.
        lastSeq = std::max(lastSeq, boardSeq);
        if (served) {
            boards.emplace_back(std::move(id), std::move(board));
        }
    };
    storage.forEachCurrentBoard(periodKey(Period::Day, now, config_.utcOffsetMinutes),
                                periodKey(Period::Month, now, config_.utcOffsetMinutes), build);
    for (auto& [id, board] : boards) {
        rankings_.adopt(id, std::move(board));
    }
    // Sequences only order entries within a board, and every current board is loaded: continuing after
    // the highest loaded one keeps them unique and growing where it matters.
    nextSeq_ = lastSeq + 1;
}

// Expects a job that has been stored: outcome.ok is not looked at here.
void Service::committed(const WriteJob& job, const WriteOutcome& outcome) {
    if (std::holds_alternative<IssueUidJob>(job)) {
        // The larger id is kept, so a report of 11 after 12 changes nothing.
        lastUid_ = std::max(lastUid_, outcome.uid);
        return;
    }
    for (const auto& [board, entry] : std::get<SaveRunJob>(job).boards) {
        rankings_.offer(board, entry);
    }
}

void Service::followed(const StoreChanges& changes) {
    committed(IssueUidJob{}, WriteOutcome{true, changes.lastUid, {}});
    // lastUid_ is raised first, so a woken waiter finds its id. cancel() runs no waiter inline, so
    // none takes itself off the list during this loop.
    for (asio::steady_timer* waiter : uidWaiters_) {
        waiter->cancel();
    }
    SaveRunJob job;
    for (const auto& [board, entry] : changes.entries) {
        if (!hasBoards(config_, board.gid, board.tid)) {
            continue;
        }
        // A server whose clock entered the next day first: its boards become the current ones here too.
        rankings_.advance(periodKey(Period::Day, entry.reachedMs, config_.utcOffsetMinutes),
                          periodKey(Period::Month, entry.reachedMs, config_.utcOffsetMinutes));
        // Our next run must sort after the followed one: with nextSeq_ at 50, an entry with
        // sequence 57 moves it to 58.
        nextSeq_ = std::max(nextSeq_, entry.seq + 1);
        job.boards.emplace_back(board, entry);
    }
    committed(job, WriteOutcome{true, 0, {}});
}

// Without a Postgres URL the answer is immediate. Otherwise an unknown positive id may have been
// issued by another server, so the request waits up to kFollowWait for followed to report it.
asio::awaitable<bool> Service::issuedHereOrElsewhere(std::int32_t uid) {
    if (uid <= 0 || issued(uid) || config_.postgresUrl.empty()) {
        co_return issued(uid);
    }
    asio::steady_timer wait(co_await asio::this_coro::executor, kFollowWait);
    uidWaiters_.push_back(&wait);
    while (!issued(uid)) {
        const auto [error] = co_await wait.async_wait(asio::experimental::as_tuple(asio::use_awaitable));
        // No error means the time ran out. An error means a cancel: from followed, it leads to
        // another look at the id, and the expiry stands, so the next round waits only for the
        // remainder. If the request itself was cancelled, the loop must end, as a further
        // asynchronous wait would throw by default and skip the erase below.
        if (!error ||
            (co_await asio::this_coro::cancellation_state).cancelled() != asio::cancellation_type::none) {
            break; // the wait is over, or the request is
        }
    }
    // The list holds the address of a local timer, so it must be removed before this coroutine
    // returns.
    uidWaiters_.erase(std::find(uidWaiters_.begin(), uidWaiters_.end(), &wait));
    co_return issued(uid);
}

// Both views must stay valid until the coroutine finishes, not just until the call returns.
asio::awaitable<std::string> Service::handle(std::string_view line, std::string_view peer) {
    const auto started = std::chrono::steady_clock::now();
    // The line as well-formed UTF-8, so stored texts and the replies made of them are too.
    const Jstring request(engine::utf8::sanitize(line));
    const std::optional<std::string>& cmd = request.getCMD();
    const RequestMetrics::Command command = RequestMetrics::commandOf(cmd.value_or(std::string()));
    std::string reply = co_await dispatch(command, request, peer);
    // Only a reply that starts with CMD=ERR counts as an error; the empty reply to an unknown
    // command counts as Ok. The time includes waits for ids and storage.
    metrics_.request(
        command, reply.starts_with("CMD=ERR") ? RequestMetrics::Result::Error : RequestMetrics::Result::Ok,
        std::chrono::steady_clock::now() - started);
    co_return reply;
}

asio::awaitable<std::string> Service::dispatch(RequestMetrics::Command command, const Jstring& request,
                                               std::string_view peer) {
    using Command = RequestMetrics::Command;
    switch (command) {
    case Command::Cid:
        co_return co_await cid(request);
    case Command::Rrs:
        co_return co_await rrs(request, peer);
    case Command::Rrgp:
        co_return rrgp(request);
    case Command::Other:
        log_.write(spdlog::level::info, "unknown command",
                   "unknown command \"" + forLog(request.getCMD().value_or(std::string())) + "\"");
        break;
    case Command::Syn:
    case Command::Count:
        break;
    }
    co_return std::string();
}

// A UID that is already issued is confirmed as it is. A missing one reads as 0, which never waits
// for other servers.
asio::awaitable<std::string> Service::cid(const Jstring& request) {
    const std::optional<std::int32_t> uid = readInt(request, "UID");
    if (!uid) {
        co_return bad("UID");
    }
    if (co_await issuedHereOrElsewhere(*uid)) {
        co_return cidReply(*uid);
    }
    const WriteOutcome outcome = co_await writes_.write(IssueUidJob{clock_.nowMs()});
    co_return outcome.ok ? cidReply(outcome.uid) : errReply("storage failed");
}

// Returns the refusal text, or an empty string when the run is acceptable. A value equal to its
// limit passes, and a game without limits accepts any.
std::string Service::implausible(const std::string& gid, std::int32_t score, std::string_view cmt) const {
    const auto limits = config_.limits.find(gid);
    if (limits == config_.limits.end()) {
        return {};
    }
    if (limits->second.maxScore && score > *limits->second.maxScore) {
        return "implausible SCORE";
    }
    // CMT has to be readable as a distance only for games that limit it.
    if (limits->second.maxDistanceM) {
        const std::optional<double> metres = recordMetres(cmt);
        if (!metres) {
            return "bad CMT";
        }
        if (*metres > *limits->second.maxDistanceM) {
            return "implausible CMT";
        }
    }
    return {};
}

asio::awaitable<std::string> Service::rrs(const Jstring& request, std::string_view peer) {
    // An empty peer or a rate of 0 skips the limiter entirely. It comes before the other checks,
    // so malformed reports use up the allowance too.
    if (!peer.empty() && config_.rrsPerMinute > 0 && !rrsRate_.allow(peer)) {
        metrics_.refused(RequestMetrics::Refusal::RateLimited);
        co_return errReply("too many reports");
    }
    // readInt would turn a missing key into 0, so absence has to be tested separately for UID and
    // SCORE.
    if (!request.findCMD("UID")) {
        co_return errReply("missing UID");
    }
    if (!request.findCMD("SCORE")) {
        co_return errReply("missing SCORE");
    }
    const std::optional<std::int32_t> uid = readInt(request, "UID");
    if (!uid) {
        co_return bad("UID");
    }
    if (!co_await issuedHereOrElsewhere(*uid)) {
        co_return errReply("unknown UID");
    }
    const std::optional<std::int32_t> score = readInt(request, "SCORE");
    if (!score || *score < 0) {
        co_return bad("SCORE");
    }
    const std::optional<std::int32_t> tid = readInt(request, "TID");
    if (!tid) {
        co_return bad("TID");
    }
    const std::string gid = readText(request, "GID");
    if (!hasBoards(config_, gid, *tid)) {
        co_return errReply("unknown game");
    }
    const std::string cmt = readText(request, "CMT");
    if (const std::string refusal = implausible(gid, *score, cmt); !refusal.empty()) {
        metrics_.refused(RequestMetrics::Refusal::Implausible);
        co_return errReply(refusal);
    }
    // Taken after the possible wait for the id, so a run that waited past midnight is dated by the
    // new day.
    const std::int64_t now = advanceClock();
    Entry entry{*uid,
                *score,
                now,
                0,
                keepNameChars(request.getParamStr("NAME").value_or(std::string())),
                readText(request, "NATION"),
                cmt};
    SaveRunJob job;
    for (const Period period : kPeriods) {
        BoardId board{gid, *tid, period, periodKey(period, now, config_.utcOffsetMinutes)};
        // Only boards where the run is a new best are written: scores only rise, so a run that does not
        // beat the committed entry cannot beat a later one either.
        const Board* held = rankings_.find(board);
        // A board not held yet takes any run. With a day best of 900 and month and total bests of
        // 1200, a run of 1000 is written to the day board alone.
        if (held && !held->improvedBy(entry)) {
            continue;
        }
        job.boards.emplace_back(std::move(board), entry);
    }
    // A run that beats nothing is still a success for the client, and uses up no sequence.
    if (job.boards.empty()) {
        co_return rrsReply();
    }
    // Taken before the write suspends, so a report handled meanwhile gets a later number. All
    // boards of one run share it.
    const std::int64_t seq = nextSeq_++;
    for (auto& [board, run] : job.boards) {
        run.seq = seq;
    }
    const WriteOutcome outcome = co_await writes_.write(std::move(job));
    co_return outcome.ok ? rrsReply() : errReply("storage failed");
}

std::string Service::rrgp(const Jstring& request) {
    const std::optional<std::int32_t> tid = readInt(request, "TID");
    if (!tid) {
        return bad("TID");
    }
    const std::optional<std::int32_t> did = readInt(request, "DID");
    // An unreadable DID and a number without a period both end as "bad DID".
    const std::optional<Period> period = did ? periodFromDid(*did) : std::nullopt;
    if (!period) {
        return bad("DID");
    }
    const std::optional<std::int32_t> first = readInt(request, "STT");
    if (!first || *first < 0) {
        return bad("STT");
    }
    const std::optional<std::int32_t> wanted = readInt(request, "MAX");
    if (!wanted || *wanted < 0) {
        return bad("MAX");
    }
    const std::optional<std::int32_t> uid = readInt(request, "UID");
    if (!uid) {
        return bad("UID");
    }
    std::string gid = readText(request, "GID");
    if (!hasBoards(config_, gid, *tid)) {
        return errReply("unknown game");
    }
    const std::int64_t now = advanceClock();
    const BoardId id{std::move(gid), *tid, *period, periodKey(*period, now, config_.utcOffsetMinutes)};
    const Board* board = rankings_.find(id);
    // MAX is a request, not a promise: kMaxPageRows caps it, and a missing MAX reads as 0 and asks
    // for no rows.
    const std::size_t rows = std::min<std::size_t>(std::size_t(*wanted), kMaxPageRows);
    const std::vector<const Entry*> page =
        board ? board->page(std::size_t(*first), rows) : std::vector<const Entry*>();
    // Without a board or a positive UID the rank is given as 0; the page itself does not depend on
    // the UID.
    const std::size_t rank = board && *uid > 0 ? board->rankOf(*uid) : 0;
    return pageReply(*first, page, rank) + config_.noticeLine;
}

} // namespace server
