// Png.cpp — writing a texture as a PNG through libpng.
#include "fontbaker/FontBaker.h"

#include <cstdio>
#include <png.h>
#include <system_error>
#include <vector>

namespace tools {
namespace {

// The libpng calls; a libpng error jumps back here and gives false. Nothing here needs unwinding.
bool encode(png_structp png, png_infop info, std::FILE* out, png_bytepp rows, int w, int h) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool writePng(const engine::Texture2D& texture, const std::filesystem::path& file, std::string& error) {
    const int w = texture.width(), h = texture.height();
    const std::filesystem::path partial = file.string() + ".partial";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(h));
    const auto* pixels = reinterpret_cast<const png_byte*>(texture.data().data());
    for (int row = 0; row < h; ++row) // the file starts with the top row; the texture with the bottom one
        rows[std::size_t(row)] =
            const_cast<png_bytep>(pixels + std::size_t(h - 1 - row) * std::size_t(w) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = png && info && encode(png, info, out, rows.data(), w, h);
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(partial, file, ec);
    if (!ok || ec) {
        std::filesystem::remove(partial, ec);
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

} // namespace tools
