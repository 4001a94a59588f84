// The client's line splitter: however a stream is split between receives, the same lines come out, each
// well-formed UTF-8 without a line feed, within the line limit; a stream of short lines comes out as its
// lines, decoded.
#include "FuzzCheck.h"
#include "net/LineSplitter.h"
#include "platform/engine/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Split {
    std::vector<std::string> lines;
    std::size_t dropped = 0;
};

Split splitInPieces(std::string_view bytes, std::size_t piece) {
    net::LineSplitter splitter;
    Split out;
    while (!bytes.empty()) {
        const std::size_t size = std::min(piece, bytes.size());
        out.dropped += splitter.feed(bytes.substr(0, size), out.lines);
        bytes.remove_prefix(size);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t piece = std::size_t(data[0]) + 1;
    std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
    // Now and then a line over the limit, so dropping is exercised too.
    if (data[0] == 0xFF) {
        stream.insert(stream.size() / 2, std::string(net::LineSplitter::kMaxLineBytes + 1, 'x'));
    }

    const Split whole = splitInPieces(stream, stream.size() + 1);
    const Split pieces = splitInPieces(stream, piece);
    ZEL_FUZZ_CHECK(whole.lines == pieces.lines);
    ZEL_FUZZ_CHECK(whole.dropped == pieces.dropped);
    for (const std::string& line : whole.lines) {
        ZEL_FUZZ_CHECK(line.find('\n') == std::string::npos);
        ZEL_FUZZ_CHECK(engine::utf8::sanitize(line) == line);
    }

    // Without over-long lines: one line per line feed, each the decoded text between them.
    if (whole.dropped == 0) {
        std::vector<std::string> expected;
        std::string_view rest = stream;
        for (std::size_t lf; (lf = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(lf + 1)) {
            expected.push_back(engine::utf8::sanitize(rest.substr(0, lf)));
        }
        ZEL_FUZZ_CHECK(whole.lines == expected);
    }
    return 0;
}
