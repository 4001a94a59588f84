// SvgRaster.cpp — rendering through librsvg onto a cairo image surface, then undoing cairo's
// premultiplied alpha, since the game's shaders blend straight alpha.
#include "tools/atlasbuilder/SvgRaster.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <librsvg/rsvg.h>

namespace tools {
namespace {

// Owners of the C library's handles, released on every path out.
struct GObjectRelease {
    // g_object_unref does not accept null, but unique_ptr calls its deleter only for a pointer it
    // holds.
    void operator()(void* p) const { g_object_unref(p); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct ErrorRelease {
    void operator()(GError* e) const { g_error_free(e); }
};

// librsvg's reason, on one line.
std::string describe(GError* error) {
    std::string text = error && error->message ? error->message : "no reason given";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Divides the alpha back out, rounding to nearest: channel 64 at alpha 128 gives (16320 + 64) /
// 128 = 128. `alpha` must not be 0, which the caller tests. A premultiplied channel is at most its
// alpha, so the result stays within 255.
std::uint8_t unpremultiply(std::uint32_t channel, std::uint32_t alpha) {
    return std::uint8_t((channel * 255 + alpha / 2) / alpha);
}

} // namespace

std::unique_ptr<engine::Texture2D> rasteriseSvg(const std::filesystem::path& file,
                                                const SvgRasterOptions& options, std::string& error) {
    const std::string name = file.string();
    GError* rawError = nullptr;
    std::unique_ptr<RsvgHandle, GObjectRelease> handle(rsvg_handle_new_from_file(name.c_str(), &rawError));
    // Takes ownership of the error right after the call, so that it is freed on each return below.
    std::unique_ptr<GError, ErrorRelease> loadError(rawError);
    if (!handle) {
        error = name + ": not an SVG librsvg can read (" + describe(loadError.get()) + ")";
        return nullptr;
    }
    // Sizes in px; percentages or a missing width or height leave librsvg without a size.
    gdouble width = 0, height = 0;
    // Written as !(width > 0) rather than width <= 0 so that NaN is refused as well.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) || !(width > 0) ||
        !(height > 0)) {
        error = name + ": needs a width and a height in px on its <svg> element";
        return nullptr;
    }
    const double texelsWide = width * options.scale, texelsHigh = height * options.scale;
    // Compared as doubles, before rounding to int, so that a huge size is refused while it can
    // still be represented.
    if (texelsWide > options.maxSide || texelsHigh > options.maxSide) {
        error = name + ": " + std::to_string(std::lround(texelsWide)) + " x " +
                std::to_string(std::lround(texelsHigh)) + " texels at " + std::to_string(options.scale) +
                "x is larger than the " + std::to_string(options.maxSide) + " texels an image may have";
        return nullptr;
    }
    // A drawing that scales to less than half a texel would round to 0; it gets one texel instead.
    const int w = std::max(1, int(std::lround(texelsWide)));
    const int h = std::max(1, int(std::lround(texelsHigh)));

    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    // cairo returns a surface in an error state rather than null, so the status has to be asked
    // for.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = name + ": no room for a " + std::to_string(w) + " x " + std::to_string(h) + " image";
        return nullptr;
    }
    {
        // The inner scope releases the drawing context before the surface's pixels are read.
        std::unique_ptr<cairo_t, ContextRelease> cr(cairo_create(surface.get()));
        // The viewport is the rounded size, not the exact one, so librsvg fits the drawing to the
        // whole texels of the surface.
        const RsvgRectangle viewport{0, 0, double(w), double(h)};
        // GLib calls expect the error location to be null on entry, so it is cleared before being
        // used again.
        rawError = nullptr;
        const bool drawn = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &rawError);
        std::unique_ptr<GError, ErrorRelease> renderError(rawError);
        if (!drawn) {
            error = name + ": librsvg cannot render it (" + describe(renderError.get()) + ")";
            return nullptr;
        }
    }
    // cairo requires a flush before its pixel memory is read directly, as drawing may still be
    // pending.
    cairo_surface_flush(surface.get());

    auto image = std::make_unique<engine::Texture2D>(w, h, file.stem().string());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    // Rows may be padded, so the step from one row to the next is the stride and not 4 × w.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int row = 0; row < h; ++row) {
        const unsigned char* line = data + std::ptrdiff_t(row) * stride;
        for (int x = 0; x < w; ++x) {
            std::uint32_t argb;
            // Copying into an integer avoids reading the byte buffer through a pointer of another
            // type. The shifts below then pick out the same channels on either byte order.
            std::memcpy(&argb, line + 4 * x, sizeof argb); // native-endian 0xAARRGGBB
            const std::uint32_t a = argb >> 24;
            // Fully transparent texels stay all zero: they have no colour to recover, and
            // unpremultiply would divide by zero.
            engine::Color32 c{0, 0, 0, 0};
            if (a != 0)
                c = {unpremultiply((argb >> 16) & 0xFF, a), unpremultiply((argb >> 8) & 0xFF, a),
                     unpremultiply(argb & 0xFF, a), std::uint8_t(a)};
            image->setPixel(x, h - 1 - row, c); // cairo's first row is the top
        }
    }
    return image;
}

} // namespace tools
