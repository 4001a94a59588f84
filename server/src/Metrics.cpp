// Metrics.cpp — histograms, request counts and the text format.
#include "server/Metrics.h"

#include <algorithm>
#include <cmath>
#include <spdlog/fmt/fmt.h>

namespace server {

namespace {

// Counts requests, sorts their durations into histograms and renders both as Prometheus text.
// Histogram::observe() raises at most one bucket, and MetricsText::histogram() adds the buckets up
// when it prints them. Each sample goes through MetricsText::line(), which escapes label values so
// that a quote, backslash or line break cannot end the value early.
void appendEscaped(std::string& out, std::string_view value) {
    for (const char c : value) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(c);
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out.push_back(c);
        }
    }
}

// The text format spells infinity "+Inf", where fmt would print "inf".
std::string number(double value) {
    if (std::isinf(value)) {
        return value > 0 ? "+Inf" : "-Inf";
    }
    return fmt::format("{}", value);
}

} // namespace

void Histogram::observe(std::int64_t value) {
    // Few bounds: a scan beats a search and touches one cache line.
    std::size_t i = 0;
    // Upper bounds are inclusive and must ascend: with bounds 10 and 20, a value of 10 lands in
    // the first bucket, 11 in the second, and 21 in none, so only the total shows it.
    while (i < bounds_.size() && value > bounds_[i]) {
        ++i;
    }
    if (i < bounds_.size()) {
        counts_[i].add();
    }
    count_.add();
    // A negative value adds 0, since the cast would turn -1 into 18446744073709551615. It still
    // counts as an observation.
    sum_.add(std::uint64_t(std::max<std::int64_t>(value, 0)));
}

// Unknown commands share one value, so that clients cannot make the set of labels grow.
RequestMetrics::Command RequestMetrics::commandOf(std::string_view cmd) {
    return cmd == "CID"    ? Command::Cid
           : cmd == "RRS"  ? Command::Rrs
           : cmd == "RRGP" ? Command::Rrgp
           : cmd == "SYN"  ? Command::Syn
                           : Command::Other;
}

// The enum values are the array indexes. Successes and errors of a command share one latency
// histogram, in whole microseconds: 1999 ns is recorded as 1.
void RequestMetrics::request(Command command, Result result, std::chrono::steady_clock::duration took) {
    requests_[std::size_t(command)][std::size_t(result)].add();
    latency_[std::size_t(command)].observe(
        std::chrono::duration_cast<std::chrono::microseconds>(took).count());
}

std::string_view RequestMetrics::name(Command command) {
    // Indexed by the enum value, so the order has to follow the enumerators of Command.
    static constexpr std::string_view kNames[] = {"CID", "RRS", "RRGP", "SYN", "other"};
    return kNames[std::size_t(command)];
}

std::string_view RequestMetrics::name(Result result) {
    return result == Result::Ok ? "ok" : "error";
}

std::string_view RequestMetrics::name(Refusal why) {
    return why == Refusal::Implausible ? "implausible" : "rate_limited";
}

void MetricsText::family(std::string_view name, std::string_view type, std::string_view help) {
    text_ += fmt::format("# HELP {} {}\n# TYPE {} {}\n", name, help, name, type);
}

void MetricsText::line(std::string_view name, Labels labels, std::string_view extraLabel,
                       std::string_view extraValue, double value) {
    text_ += name;
    // Without labels the braces are left out altogether; an empty extraLabel means there is none.
    const bool any = labels.size() > 0 || !extraLabel.empty();
    if (any) {
        text_ += '{';
        bool first = true;
        const auto label = [&](std::string_view key, std::string_view labelValue) {
            text_ += first ? "" : ",";
            first = false;
            text_ += key;
            text_ += "=\"";
            appendEscaped(text_, labelValue);
            text_ += '"';
        };
        for (const auto& [key, labelValue] : labels) {
            label(key, labelValue);
        }
        if (!extraLabel.empty()) {
            label(extraLabel, extraValue);
        }
        text_ += '}';
    }
    text_ += ' ';
    text_ += number(value);
    text_ += '\n';
}

void MetricsText::sample(std::string_view name, Labels labels, double value) {
    line(name, labels, {}, {}, value);
}

void MetricsText::histogram(std::string_view name, Labels labels, const Histogram& histogram, double scale) {
    const std::string bucket = std::string(name) + "_bucket";
    // Read the total first: buckets counted after it can only be ahead, never behind a smaller +Inf.
    const std::uint64_t count = histogram.count();
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < histogram.bounds().size(); ++i) {
        // Stored buckets are separate but printed ones include all below them: counts 2, 3, 1 come
        // out as 2, 5, 6.
        cumulative += histogram.inBucket(i);
        // Capped at the total read earlier: if that was 5 and the buckets have reached 6 since, 5
        // is printed. The scale converts the bound's unit, so 500 with a scale of 0.5 gives 250.
        line(bucket, labels, "le", number(double(histogram.bounds()[i]) * scale),
             double(std::min(cumulative, count)));
    }
    line(bucket, labels, "le", "+Inf", double(count));
    line(std::string(name) + "_sum", labels, {}, {}, double(histogram.sum()) * scale);
    line(std::string(name) + "_count", labels, {}, {}, double(count));
}

} // namespace server
