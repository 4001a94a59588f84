// The server's frame reader: however the bytes are split between reads, it gives the same lines and the
// same error; a line holds no line feed and fits the limit; the lines framed again read back the same.
#include "FuzzCheck.h"
#include "net/Frame.h"
#include "server/FrameReader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kLimit = 300; // small, so that frames at and over it are found

struct Read {
    std::vector<std::string> lines;
    server::FrameError error = server::FrameError::None;
};

// The bytes fed in pieces of the sizes `cuts` gives in turn (a size 0 feeds one byte).
Read feedInPieces(std::string_view bytes, std::string_view cuts) {
    server::FrameReader reader(kLimit);
    Read read;
    std::size_t turn = 0;
    while (!bytes.empty()) {
        const std::size_t size =
            cuts.empty() ? bytes.size() : std::size_t(std::uint8_t(cuts[turn++ % cuts.size()]) % 64) + 1;
        read.error = reader.feed(bytes.substr(0, size), read.lines);
        bytes.remove_prefix(std::min(size, bytes.size()));
    }
    read.error = reader.error();
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how many of the next bytes are the cut sizes; the rest is the stream.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cutBytes =
        input.empty() ? 0 : std::min<std::size_t>(std::uint8_t(input[0]) % 16, size - 1);
    const std::string_view cuts = input.substr(input.empty() ? 0 : 1, cutBytes);
    const std::string_view stream = input.substr(std::min(size, 1 + cutBytes));

    const Read whole = feedInPieces(stream, {});
    const Read pieces = feedInPieces(stream, cuts);
    ZEL_FUZZ_CHECK(whole.lines == pieces.lines);
    ZEL_FUZZ_CHECK(whole.error == pieces.error);

    std::string again;
    for (const std::string& line : whole.lines) {
        ZEL_FUZZ_CHECK(line.find('\n') == std::string::npos);
        ZEL_FUZZ_CHECK(line.size() + server::kSmallestFrame <= kLimit);
        const auto frame = net::makeFrame(line + "\n");
        ZEL_FUZZ_CHECK(frame.has_value());
        again.append(frame->begin(), frame->end());
    }
    const Read reframed = feedInPieces(again, {});
    ZEL_FUZZ_CHECK(reframed.lines == whole.lines);
    ZEL_FUZZ_CHECK(reframed.error == server::FrameError::None);
    return 0;
}
