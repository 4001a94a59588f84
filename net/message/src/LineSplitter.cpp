/*
 * Cuts the bytes at each line feed and then skips, drops, holds or delivers the piece, depending
 * on what earlier receives left behind.
 */
#include "net/LineSplitter.h"

#include "platform/engine/Utf8.h"

namespace net {

std::size_t LineSplitter::feed(std::string_view bytes, std::vector<std::string>& lines) {
    std::size_t dropped = 0;
    while (!bytes.empty()) {
        std::size_t lf = bytes.find('\n');
        bool whole = lf != std::string_view::npos;
        std::string_view piece = bytes.substr(0, lf);
        bytes.remove_prefix(whole ? lf + 1 : bytes.size());
        if (dropping_) {
            // The line feed that ends the oversized line also ends the skipping.
            dropping_ = !whole;
            continue;
        }
        // Checked before joining, so pending_ never outgrows the limit; exactly 65536 bytes still
        // pass.
        if (pending_.size() + piece.size() > kMaxLineBytes) {
            ++dropped;
            pending_.clear();
            dropping_ = !whole;
            continue;
        }
        if (!whole) {
            pending_ += piece;
            continue;
        }
        if (pending_.empty()) {
            lines.push_back(engine::utf8::sanitize(piece));
        } else {
            pending_ += piece;
            lines.push_back(engine::utf8::sanitize(pending_));
            pending_.clear();
        }
    }
    return dropped;
}

} // namespace net
