// qzTextureUtility.cpp — trimming, copying and bleeding pixels for the packing step.
#include "framework/render/qzTextureUtility.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace qz2D {
namespace {

// A rectangle in whole texels: [x0, x1) × [y0, y1).
struct Span2D {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

Span2D texels(const engine::Rect& rect) {
    return {int(rect.x), int(rect.y), int(rect.x + rect.width), int(rect.y + rect.height)};
}

Span2D clipped(Span2D s, int width, int height) {
    return {std::max(s.x0, 0), std::max(s.y0, 0), std::min(s.x1, width), std::min(s.y1, height)};
}

// Both arrays hold a whole texture of width × height pixels.
bool arraysHold(std::span<engine::Color32> result, std::span<const engine::Color32> src, int width,
                int height, const char* operation) {
    const std::size_t needed = width > 0 && height > 0 ? std::size_t(width) * std::size_t(height) : 0;
    if (width > 0 && height > 0 && result.size() >= needed && src.size() >= needed)
        return true;
    engine::log::error(std::string("qzTextureUtility.") + operation + ": the pixel arrays do not hold a " +
                       std::to_string(width) + " x " + std::to_string(height) + " texture");
    return false;
}

} // namespace

engine::Rect qzTextureUtility::GetTrimTextureRect(const engine::Texture2D& texture, int trimThreshold,
                                                  const engine::Rect& rect) {
    const int w = texture.width(), h = texture.height();
    const Span2D area = clipped(texels(rect), w, h);
    const auto pixels = texture.data();
    auto opaque = [&](int px, int py) { return int(pixels[std::size_t(px + py * w)].a) >= trimThreshold; };
    auto columnHolds = [&](int px) {
        for (int py = area.y0; py < area.y1; ++py)
            if (opaque(px, py))
                return true;
        return false;
    };
    auto rowHolds = [&](int py) {
        for (int px = area.x0; px < area.x1; ++px)
            if (opaque(px, py))
                return true;
        return false;
    };

    int xmin = w, xmax = 0, ymin = h, ymax = 0;
    for (int px = area.x0; px < area.x1; ++px)
        if (columnHolds(px)) {
            xmin = px;
            break;
        }
    for (int px = area.x1 - 1; px >= area.x0; --px)
        if (columnHolds(px)) {
            xmax = px;
            break;
        }
    for (int py = area.y0; py < area.y1; ++py)
        if (rowHolds(py)) {
            ymin = py;
            break;
        }
    for (int py = area.y1 - 1; py >= area.y0; --py)
        if (rowHolds(py)) {
            ymax = py;
            break;
        }
    return {float(xmin), float(ymin), float(xmax - xmin + 1), float(ymax - ymin + 1)};
}

bool qzTextureUtility::Fill(std::span<engine::Color32> destPixels, int destWidth,
                            const engine::Texture2D& src, std::string_view name, int destX, int destY,
                            int srcX, int srcY, int srcWidth, int srcHeight, bool rotated) {
    const int blockWidth = rotated ? srcHeight : srcWidth;
    const int blockHeight = rotated ? srcWidth : srcHeight;
    const long long destHeight = destWidth > 0 ? (long long)destPixels.size() / destWidth : 0;
    const bool srcFits = srcX >= 0 && srcY >= 0 && srcWidth >= 0 && srcHeight >= 0 &&
                         (long long)srcX + srcWidth <= src.width() &&
                         (long long)srcY + srcHeight <= src.height();
    const bool destFits = destX >= 0 && destY >= 0 && (long long)destX + blockWidth <= destWidth &&
                          (long long)destY + blockHeight <= destHeight;
    if (!srcFits || !destFits) {
        engine::log::error("qzTextureUtility.Fill: " + std::string(name) + " does not fit (" +
                           (srcFits ? "destination" : "source") + " block out of range)");
        return false;
    }
    const auto source = src.data();
    const int sw = src.width();
    auto at = [&](int px, int py) { return source[std::size_t(px + py * sw)]; };
    std::size_t index = std::size_t(destX) + std::size_t(destY) * std::size_t(destWidth);
    if (!rotated) {
        for (int r = 0; r < srcHeight; ++r, index += std::size_t(destWidth))
            for (int c = 0; c < srcWidth; ++c)
                destPixels[index + std::size_t(c)] = at(srcX + c, srcY + r);
    } else {
        for (int c = 0; c < srcWidth; ++c, index += std::size_t(destWidth))
            for (int k = 0; k < srcHeight; ++k)
                destPixels[index + std::size_t(k)] = at(srcX + c, srcY + srcHeight - 1 - k);
    }
    return true;
}

void qzTextureUtility::ApplyContourBleed(std::span<engine::Color32> result,
                                         std::span<const engine::Color32> srcPixels, int textureWidth,
                                         const engine::Rect& rect) {
    const Span2D raw = texels(rect);
    if (raw.empty())
        return;
    const int textureHeight = textureWidth > 0 ? int(srcPixels.size() / std::size_t(textureWidth)) : 0;
    if (!arraysHold(result, srcPixels, textureWidth, textureHeight, "ApplyContourBleed"))
        return;
    const Span2D area = clipped(raw, textureWidth, textureHeight);
    auto index = [&](int px, int py) {
        return std::size_t(px) + std::size_t(py) * std::size_t(textureWidth);
    };
    for (int py = area.y0; py < area.y1; ++py)
        for (int px = area.x0; px < area.x1; ++px) {
            if (srcPixels[index(px, py)].a != 0)
                continue;
            for (std::size_t n = 0; n < bleedXOffsets.size(); ++n) {
                const int nx = px + bleedXOffsets[n], ny = py + bleedYOffsets[n];
                if (nx < area.x0 || nx >= area.x1 || ny < area.y0 || ny >= area.y1)
                    continue;
                const engine::Color32 c = srcPixels[index(nx, ny)];
                if (c.a != 0) {
                    result[index(px, py)] = {c.r, c.g, c.b, 0};
                    break;
                }
            }
        }
}

void qzTextureUtility::ApplyPaddingBleed(std::span<engine::Color32> result,
                                         std::span<const engine::Color32> srcPixels, int textureWidth,
                                         int textureHeight, const engine::Rect& rect) {
    const Span2D raw = texels(rect);
    if (raw.empty())
        return;
    if (!arraysHold(result, srcPixels, textureWidth, textureHeight, "ApplyPaddingBleed"))
        return;
    const Span2D r = clipped(raw, textureWidth, textureHeight);
    if (r.empty())
        return;
    auto index = [&](int px, int py) {
        return std::size_t(px) + std::size_t(py) * std::size_t(textureWidth);
    };
    auto copy = [&](int toX, int toY, int fromX, int fromY) {
        result[index(toX, toY)] = srcPixels[index(fromX, fromY)];
    };
    const bool below = r.y0 - 1 >= 0, above = r.y1 < textureHeight;
    const bool left = r.x0 - 1 >= 0, right = r.x1 < textureWidth;
    for (int px = r.x0; px < r.x1; ++px) {
        if (below)
            copy(px, r.y0 - 1, px, r.y0);
        if (above)
            copy(px, r.y1, px, r.y1 - 1);
    }
    for (int py = r.y0; py < r.y1; ++py) {
        if (left)
            copy(r.x0 - 1, py, r.x0, py);
        if (right)
            copy(r.x1, py, r.x1 - 1, py);
    }
    if (left) {
        if (below)
            copy(r.x0 - 1, r.y0 - 1, r.x0, r.y0);
        if (above)
            copy(r.x0 - 1, r.y1, r.x0, r.y1 - 1);
    }
    if (right) {
        if (above)
            copy(r.x1, r.y1, r.x1 - 1, r.y1 - 1);
        if (below)
            copy(r.x1, r.y0 - 1, r.x1 - 1, r.y0);
    }
}

} // namespace qz2D
