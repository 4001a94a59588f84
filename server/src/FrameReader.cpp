// FrameReader.cpp — the client frame parser, a small state machine over the prefix and the content.
#include "server/FrameReader.h"

#include <algorithm>
#include <cassert>

namespace server {

namespace {
// Cuts a client's byte stream into lines, however the reads divide it. A frame is "_L=", two
// length bytes with the high one first, "&", and content ending in a line feed; the length counts
// all of these. feed() keeps its progress in headerHave_, frameBytes_ and line_ between calls, and
// the first error stays in error_ and stops all further reading.
constexpr char kPrefixText[] = "_L=";
constexpr std::size_t kLengthAt = 3;
constexpr std::size_t kAmpersandAt = 5;
} // namespace

const char* frameErrorText(FrameError error) {
    switch (error) {
    case FrameError::None:
        return "no error";
    case FrameError::BadPrefix:
        return "bad prefix";
    case FrameError::BadLength:
        return "bad length";
    case FrameError::TooLong:
        return "frame too long";
    case FrameError::BadLineEnd:
        return "length disagrees with the line";
    }
    return "unknown";
}

FrameReader::FrameReader(std::size_t maxFrameBytes) : maxFrameBytes_(maxFrameBytes) {
    assert(maxFrameBytes >= kSmallestFrame && "a frame limit must leave room for the prefix and a line feed");
}

// No more content is gathered after an error, so the partial line's memory is given up as well.
FrameError FrameReader::fail(FrameError error) {
    error_ = error;
    line_.clear();
    line_.shrink_to_fit();
    return error;
}

// Finished lines are appended to lines, and those completed before an error in the same call stay
// there.
FrameError FrameReader::feed(std::string_view bytes, std::vector<std::string>& lines) {
    std::size_t at = 0;
    while (error_ == FrameError::None && at < bytes.size()) {
        if (headerHave_ < kFramePrefixBytes) {
            const char c = bytes[at++];
            const std::size_t index = headerHave_++;
            if (index < kLengthAt) {
                if (c != kPrefixText[index]) {
                    return fail(FrameError::BadPrefix);
                }
            } else if (index < kAmpersandAt) {
                lengthBytes_[index - kLengthAt] = static_cast<std::uint8_t>(c);
            } else {
                if (c != '&') {
                    return fail(FrameError::BadPrefix);
                }
                // Bytes 0 and 10 give a frame of 10: six of prefix, three of text and the line
                // feed.
                frameBytes_ = std::size_t(lengthBytes_[0]) << 8 | lengthBytes_[1];
                // Without this check the subtraction that computes want could wrap around to a
                // huge size.
                if (frameBytes_ < kSmallestFrame) {
                    return fail(FrameError::BadLength);
                }
                if (frameBytes_ > maxFrameBytes_) {
                    return fail(FrameError::TooLong);
                }
                line_.clear();
            }
            continue;
        }
        // Content: take what this read holds of it, up to the frame's end.
        const std::size_t want = frameBytes_ - kFramePrefixBytes - line_.size();
        const std::string_view piece = bytes.substr(at, std::min(want, bytes.size() - at));
        at += piece.size();
        // The piece never reaches past this frame, so a line feed belonging to the next one is not
        // seen here.
        const std::size_t feedAt = piece.find('\n');
        const bool endsFrame = piece.size() == want;
        // The only line feed allowed is the frame's last byte.
        if (feedAt != std::string_view::npos && !(endsFrame && feedAt == piece.size() - 1)) {
            return fail(FrameError::BadLineEnd);
        }
        if (!endsFrame) {
            line_.append(piece);
            continue;
        }
        if (feedAt == std::string_view::npos) {
            return fail(FrameError::BadLineEnd);
        }
        line_.append(piece.substr(0, piece.size() - 1));
        lines.push_back(std::move(line_));
        // A moved-from string's content is unspecified, so a fresh one replaces it.
        line_ = std::string();
        headerHave_ = 0;
        frameBytes_ = 0;
    }
    return error_;
}

} // namespace server
