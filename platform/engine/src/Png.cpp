/*
 * Writes RGBA pixel buffers to PNG files and reads PNG files back through libpng's simplified API.
 * The two directions order rows differently: writing takes the bottom row first, while reading
 * returns the top row first.
 */
#include "platform/engine/Png.h"

#include <cstring>
#include <png.h>
#include <system_error>

namespace engine {

static_assert(sizeof(Color32) == 4, "Color32 must be four packed bytes to pass as RGBA rows");

bool writePng(const std::filesystem::path& file, int width, int height, std::span<const Color32> bottomUpRows,
              std::string& error) {
    // Both sides must be at least 1 and the span must hold exactly width times height pixels,
    // because libpng gets only a pointer and a stride and cannot check the length.
    if (width < 1 || height < 1 || bottomUpRows.size() != std::size_t(width) * std::size_t(height)) {
        error = "expected " + std::to_string(width) + "x" + std::to_string(height) + " pixels, got " +
                std::to_string(bottomUpRows.size());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A negative stride tells libpng the buffer starts with the bottom row, which flips it for us.
    png_int_32 stride = -png_int_32(width) * 4;
    if (!png_image_write_to_file(&image, file.c_str(), 0, bottomUpRows.data(), stride, nullptr)) {
        error = image.message[0] ? image.message : "cannot write the file";
        // A failed write can leave a partial file. An error from removing it is dropped, so the
        // caller still gets the write error.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    return true;
}

std::optional<Image> readPng(const std::filesystem::path& file) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return std::nullopt;
    // Set between the two read calls: the first fills in the file's own format, and changing it
    // here makes libpng convert to four bytes per pixel.
    image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.pixels.resize(std::size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return out;
}

} // namespace engine
