// Service.h — what the server answers: one request line in, the reply lines out.
//
//   "CID"   a user id: the one asked about when this server issued it, else a new one (durable first)
//   "RRS"   a run for an issued "UID": kept on its day, month and all-time boards where it is the user's
//           best; "CMD=RRS" once that is durable, "CMD=ERR&TXT=…" and nothing stored when a value is bad
//   "RRGP"  a page of a board (GID, TID, DID) from row "STT", at most "MAX" rows (never above 10), and the
//           requester's rank "MRK"; then the configured notice line, if any
//   "SYN"   nothing; any other command: nothing, and a log line (LogLimiter.h bounds how many)
//
// A run above its game's plausibility limits (Config::limits: SCORE, the distance in CMT) gets
// "CMD=ERR&TXT=implausible SCORE" or "…CMT" ("bad CMT" when CMT is no distance) and stores nothing; so do
// runs from an address beyond its rate (RateLimiter.h): "CMD=ERR&TXT=too many reports".
//
// Boards exist only for the configured games and ranking types (Config::games): a run or a page for any
// other gets "CMD=ERR&TXT=unknown game" and stores nothing, so clients cannot make boards grow.
//
// With a store that several servers share (Config::postgresUrl), an id above the last one this server
// knows may have been issued by another server a moment ago: "CID" and "RRS" wait up to kFollowWait for
// the store's feed to bring it before they treat it as never issued.
//
// Integer values are decimal 32-bit text; a missing one reads as 0, except the "UID" and "SCORE" a run
// needs. The boards follow the store: they change only through committed(), which the WriteQueue calls in
// commit order, so a reply never shows a run that is not durable. Network thread only.
#pragma once

#include "server/Clock.h"
#include "server/Config.h"
#include "server/LogLimiter.h"
#include "server/Metrics.h"
#include "server/Rankings.h"
#include "server/RateLimiter.h"
#include "server/Storage.h"
#include "server/WriteQueue.h"

#include <asio/awaitable.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Jstring;

namespace server {

class Service {
public:
    static constexpr std::chrono::milliseconds kFollowWait{1000};

    // `config`, `clock` and `writes` must outlive the service.
    Service(const Config& config, const Clock& clock, WriteQueue& writes);

    // Reads the last issued id and the current boards; before any request. Throws StorageError.
    void load(Storage& storage);

    // The reply lines to one request line (received bytes without the line feed); empty for none.
    // `peer` is the client's address, which rate limits count by (empty: not limited).
    asio::awaitable<std::string> handle(std::string_view line, std::string_view peer = {});

    // A job's transaction committed: the boards and the issued ids follow it.
    void committed(const WriteJob& job, const WriteOutcome& outcome);
    // What another server sharing the store committed (Storage::follow), applied as committed() applies
    // this server's own jobs; entries of games without boards here are left out.
    void followed(const StoreChanges& changes);

    std::int32_t lastIssuedUid() const { return lastUid_; }
    const Rankings& rankings() const { return rankings_; }
    const RequestMetrics& metrics() const { return metrics_; }

private:
    asio::awaitable<std::string> cid(const Jstring& request);
    asio::awaitable<std::string> dispatch(RequestMetrics::Command command, const Jstring& request,
                                          std::string_view peer);
    asio::awaitable<std::string> rrs(const Jstring& request, std::string_view peer);
    // The refusal of a run above its game's limits; empty when it is plausible.
    std::string implausible(const std::string& gid, std::int32_t score, std::string_view cmt) const;
    std::string rrgp(const Jstring& request);
    // Moves the boards to the clock's current day and month; returns the clock's time.
    std::int64_t advanceClock();
    bool issued(std::int32_t uid) const { return uid > 0 && uid <= lastUid_; }
    // issued(), after waiting for other servers' ids on a shared store (see above).
    asio::awaitable<bool> issuedHereOrElsewhere(std::int32_t uid);

    const Config& config_;
    const Clock& clock_;
    WriteQueue& writes_;
    Rankings rankings_;
    LogLimiter log_;
    RequestMetrics metrics_;
    RateLimiter rrsRate_;
    std::int32_t lastUid_ = 0;                    // highest committed user id
    std::int64_t nextSeq_ = 1;                    // commit sequence of the next run queued
    std::vector<asio::steady_timer*> uidWaiters_; // requests waiting for followed ids; woken by followed()
};

} // namespace server
