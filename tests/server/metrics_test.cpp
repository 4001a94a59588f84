// The metrics endpoint over real sockets: off unless configured; after a few requests a scrape in the
// Prometheus text format shows the counters moved by exactly what was done (requests by command and
// result, latency histograms, commit batches, board sizes, refusals); other paths and methods are refused.
#include "server/Metrics.h"
#include "support/ServerTestKit.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace {

using namespace servertest;

// Sends `request` to 127.0.0.1:port and returns everything until the server closes (bounded wait).
std::string httpExchange(std::uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string response;
    // MSG_NOSIGNAL matters because writing to a connection the server has already closed would
    // otherwise raise SIGPIPE and end the whole test program. If connecting or sending fails, the
    // result is an empty string.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        pollfd p{fd, POLLIN, 0};
        char bytes[4096];
        // The wait applies to each chunk, not to the exchange as a whole. The loop ends on a
        // timeout, on the server's close (recv gives 0) or on an error, and what has arrived by
        // then is returned.
        while (::poll(&p, 1, int(kReplyWait.count())) > 0) {
            const ssize_t got = ::recv(fd, bytes, sizeof bytes, 0);
            if (got <= 0) {
                break;
            }
            response.append(bytes, std::size_t(got));
        }
    }
    ::close(fd);
    return response;
}

// One parsed scrape. A sample's key keeps its labels exactly as written, so a lookup has to use
// the server's label order; types is keyed by the bare family name.
struct Scrape {
    std::string status;                    // "200 OK"
    std::map<std::string, double> samples; // by name with its labels, as written
    std::map<std::string, std::string> types;
    std::string body;
};

// Reads a response in the text format: every sample line is NAME{LABELS} VALUE, and its family's TYPE
// came before it.
Scrape scrape(std::uint16_t port) {
    // Reading goes on until the server closes, so a server that kept the connection open would
    // make each scrape last the full wait.
    const std::string response = httpExchange(port, "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    Scrape got;
    // Skips the nine characters of "HTTP/1.1 ", so "HTTP/1.1 200 OK" leaves "200 OK".
    got.status = response.substr(9, response.find("\r\n") - 9);
    const std::size_t body = response.find("\r\n\r\n");
    // The blank line that ends the headers is four characters long, and the body starts right
    // after it.
    got.body = body == std::string::npos ? "" : response.substr(body + 4);
    std::istringstream lines(got.body);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("# TYPE ")) {
            std::istringstream words(line.substr(7));
            std::string name, type;
            words >> name >> type;
            got.types[name] = type;
            continue;
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // The value follows the last space. Searching from the front could stop at a space inside
        // a label value.
        const std::size_t space = line.rfind(' ');
        const std::string key = line.substr(0, space);
        // For a sample without labels find gives npos, and substr then takes the whole key.
        const std::string name = key.substr(0, key.find('{'));
        const bool typed = got.types.contains(name) ||
                           std::any_of(got.types.begin(), got.types.end(), [&](const auto& family) {
                               // A histogram has one TYPE line, but its samples carry suffixes
                               // such as _bucket, _sum and _count, so they are matched by the
                               // family name plus an underscore.
                               return family.second == "histogram" && name.starts_with(family.first + "_");
                           });
        EXPECT_TRUE(typed) << "a sample before its TYPE line: " << line;
        got.samples[key] = std::stod(line.substr(space + 1));
    }
    return got;
}

class Metrics : public ::testing::Test {
protected:
    TempDir dir;
    server::ManualClock clock{utcMs(2024, 5, 10, 12)};
    server::Config config = testConfig(dir.path() / "ranking.db");
    std::unique_ptr<RunningServer> server;

    void start() {
        // Port 0 lets the system pick a free port, so tests don't collide; metricsPort() on the
        // running server tells which one it became.
        config.metricsPort = 0;
        server = std::make_unique<RunningServer>(config, clock);
    }
    // A missing sample fails the test and prints the whole scrape. The -1 it returns matches none
    // of the expected values, which are zero or more, and lets the test carry on.
    double value(const Scrape& s, const std::string& key) {
        const auto found = s.samples.find(key);
        EXPECT_NE(found, s.samples.end()) << key << " in\n" << s.body;
        return found == s.samples.end() ? -1 : found->second;
    }
};

TEST_F(Metrics, OffUnlessAPortIsSet) {
    server = std::make_unique<RunningServer>(config, clock);
    EXPECT_EQ(server->metricsPort(), 0);
    // The first server is stopped before the next one opens the same database file.
    server.reset();
    start();
    EXPECT_NE(server->metricsPort(), 0);
    EXPECT_NE(server->metricsPort(), server->port());
}

TEST_F(Metrics, APortInUseFailsTheStartNamingTheMetrics) {
    start();
    server::Config clash = testConfig(dir.path() / "other.db");
    // Takes the first server's game port as the second's metrics port. The second has its own
    // database, so the port is what they clash over.
    clash.metricsPort = server->port();
    try {
        RunningServer second(clash, clock);
        // Reached only if the constructor returned. An exception of another type is not caught
        // here and fails the test as well.
        ADD_FAILURE() << "started on a port in use";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("metrics on 127.0.0.1:" + std::to_string(server->port())),
                  std::string::npos)
            << e.what();
    }
}

TEST_F(Metrics, AScrapeShowsWhatTheRequestsDid) {
    start();
    const Scrape before = scrape(server->metricsPort());
    ASSERT_EQ(before.status, "200 OK") << before.body;
    // The counter is already listed at 0 before the first report, so a scraper sees the series
    // from the start.
    EXPECT_EQ(value(before, R"(zelvaran_requests_total{command="RRS",result="ok"})"), 0);
    {
        // The client lives in this inner scope, so its connection is closed before the second
        // scrape.
        TestClient client(server->port());
        const std::int32_t alice = readCid(client.request(cidLine())).value_or(0);
        const std::int32_t bob = readCid(client.request(cidLine())).value_or(0);
        ASSERT_EQ(client.request(rrsLine({alice, "alice", 300})), "CMD=RRS");
        ASSERT_EQ(client.request(rrsLine({bob, "bob", 200})), "CMD=RRS");
        // A negative SCORE is an error reply but not an implausible run: the refusal counter below
        // reaches 1, from the two thousand million that follows.
        ASSERT_EQ(client.request(rrsLine({bob, "bob", -5})), "CMD=ERR&TXT=bad SCORE");
        ASSERT_EQ(client.request(rrsLine({bob, "bob", 2'000'000'000})), "CMD=ERR&TXT=implausible SCORE");
        ASSERT_TRUE(readPage(client.request(rrgpLine({2, 0, 10, alice}))));
        client.sendLine("CMD=SYN");
        client.sendLine("CMD=WHAT");
        // SYN and WHAT get no reply, so this answered request is what shows they have been handled
        // before the scrape. It asks with alice's existing id, so CID counts 3 while only two ids
        // are issued and nothing more is written.
        ASSERT_TRUE(readCid(client.request(cidLine(alice)))) << "the lines before it are handled first";
    }
    const Scrape after = scrape(server->metricsPort());
    ASSERT_EQ(after.status, "200 OK");
    EXPECT_EQ(after.types.at("zelvaran_requests_total"), "counter");
    EXPECT_EQ(after.types.at("zelvaran_request_duration_seconds"), "histogram");
    // The four RRS requests are two stored and two refused, and the latency histogram counts them
    // all. An unknown command such as WHAT is counted as "other" with result "ok".
    const std::pair<const char*, double> counts[] = {
        {R"(zelvaran_requests_total{command="CID",result="ok"})", 3},
        {R"(zelvaran_requests_total{command="RRS",result="ok"})", 2},
        {R"(zelvaran_requests_total{command="RRS",result="error"})", 2},
        {R"(zelvaran_requests_total{command="RRGP",result="ok"})", 1},
        {R"(zelvaran_requests_total{command="SYN",result="ok"})", 1},
        {R"(zelvaran_requests_total{command="other",result="ok"})", 1},
        {R"(zelvaran_requests_total{command="CID",result="error"})", 0},
        {R"(zelvaran_request_duration_seconds_count{command="RRS"})", 4},
        {R"(zelvaran_request_duration_seconds_bucket{command="RRS",le="+Inf"})", 4},
        {R"(zelvaran_request_duration_seconds_count{command="CID"})", 3},
        {R"(zelvaran_reports_refused_total{reason="implausible"})", 1},
        {R"(zelvaran_reports_refused_total{reason="rate_limited"})", 0},
        // Two new ids and two stored runs: four writes, however they were batched.
        {R"(zelvaran_commit_batch_size_sum)", 4},
        {R"(zelvaran_board_entries{gid="qz_zelvaran",tid="1",period="day"})", 2},
        {R"(zelvaran_board_entries{gid="qz_zelvaran",tid="1",period="month"})", 2},
        {R"(zelvaran_board_entries{gid="qz_zelvaran",tid="1",period="all"})", 2},
        {R"(zelvaran_last_user_id)", 2},
    };
    for (const auto& [key, expected] : counts) {
        EXPECT_EQ(value(after, key), expected) << key;
    }
    // How the four writes fall into commits depends on timing, so only the range is checked: one
    // batch of four up to four batches of one.
    const double batches = value(after, "zelvaran_commit_batch_size_count");
    EXPECT_GE(batches, 1);
    EXPECT_LE(batches, 4);
    // Buckets are cumulative and end at the count.
    double previous = 0;
    // The map sorts keys as text, where "+Inf" comes before the digits, so neighbours are not in
    // bucket order. The loop therefore looks for the largest bucket instead of comparing each with
    // the one before.
    for (const auto& [key, count] : after.samples) {
        if (key.starts_with(R"(zelvaran_request_duration_seconds_bucket{command="RRS")")) {
            EXPECT_GE(count, 0);
            previous = std::max(previous, count);
        }
    }
    EXPECT_EQ(previous, 4);
    EXPECT_GT(value(after, R"(zelvaran_request_duration_seconds_sum{command="RRS"})"), 0)
        << "a stored run takes at least its commit";

    // This client stays open during the scrape, and its answered request shows the server has
    // taken the connection. At least 1 is asked for because an earlier connection may still be
    // counted.
    TestClient open(server->port());
    ASSERT_TRUE(readCid(open.request(cidLine())));
    EXPECT_GE(value(scrape(server->metricsPort()), "zelvaran_open_connections"), 1);
}

TEST_F(Metrics, AnswersOnlyGetAndHeadOfMetrics) {
    start();
    struct Case {
        const char* request;
        const char* status;
    };
    // The path, the method and the request line are each refused with their own status. A query
    // after the path is ignored, and an HTTP/1.0 request is still answered with an HTTP/1.1 status
    // line.
    const Case cases[] = {
        {"GET /other HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\n"},
        {"POST /metrics HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"hello\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"GET /metrics?x=1 HTTP/1.0\r\n\r\n", "HTTP/1.1 200 OK\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_TRUE(httpExchange(server->metricsPort(), c.request).starts_with(c.status));
    }
    const std::string head = httpExchange(server->metricsPort(), "HEAD /metrics HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200 OK\r\n")) << head;
    // Ending in the blank line means nothing follows the headers.
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << "no body for HEAD";
    EXPECT_NE(head.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
    // The id is 1, so none of the HTTP requests above used one up.
    TestClient game(server->port());
    EXPECT_EQ(game.request(cidLine()), "CMD=CID&UID=1") << "the game's port is untouched";
}

// Label values are escaped, so no text can break a line of the format.
TEST(MetricsText, EscapesLabelValuesAndWritesCumulativeBuckets) {
    server::MetricsText text;
    text.family("x", "gauge", "help");
    // The label value holds a quote, a backslash and a line break, the three characters the format
    // requires to be escaped.
    text.sample("x", {{"gid", "a\"b\\c\nd"}}, 2.5);
    static constexpr std::int64_t kBounds[] = {1, 10};
    server::Histogram histogram(kBounds);
    // Bounds are inclusive: 0 and 1 fall in the first bucket, 5 and 10 bring the second to 4, and
    // 11 and 500 appear only under +Inf, making 6.
    for (const std::int64_t v : {0, 1, 5, 10, 11, 500}) {
        histogram.observe(v);
    }
    text.family("h", "histogram", "help");
    // The factor 0.5 scales bounds and sum but not counts: bounds 1 and 10 are written as 0.5 and
    // 5, and the sum 527 as 263.5.
    text.histogram("h", {}, histogram, 0.5);
    EXPECT_EQ(text.text(), "# HELP x help\n# TYPE x gauge\n"
                           "x{gid=\"a\\\"b\\\\c\\nd\"} 2.5\n"
                           "# HELP h help\n# TYPE h histogram\n"
                           "h_bucket{le=\"0.5\"} 2\nh_bucket{le=\"5\"} 4\nh_bucket{le=\"+Inf\"} 6\n"
                           "h_sum 263.5\nh_count 6\n");
}

} // namespace
