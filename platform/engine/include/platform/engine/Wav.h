// Wav.h — sound as RIFF/WAVE files: the reader behind clips loaded from disk, and a 16-bit writer.
//
// The reader takes PCM 8-bit (unsigned) and 16-bit (signed), and 32-bit float, mono or stereo, plain or
// as WAVE_FORMAT_EXTENSIBLE. Every size field is checked against the bytes that hold it: a chunk that
// runs past its parent, a data chunk that is not whole frames, a missing or repeated "fmt " chunk, a rate
// or layout out of range all give none and an error text naming the problem. Chunks it does not know
// (LIST, fact, cue …) are skipped. A RIFF size larger than the file means the file was cut short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class WavEncoding { Pcm8, Pcm16, Float32 };

struct WavFormat {
    WavEncoding encoding = WavEncoding::Pcm16;
    int channels = 1;       // interleaved per frame: 1 or 2
    int sampleRate = 44100; // frames per second
    std::size_t frames = 0; // frames in the data chunk

    float length() const { return float(double(frames) / sampleRate); } // seconds
};

struct WavSound {
    WavFormat format;
    std::vector<float> samples; // interleaved, −1…1
};

// The format and samples of a WAVE file's bytes; none (with `error`) when they are not one we can play.
std::optional<WavSound> decodeWav(std::span<const std::uint8_t> bytes, std::string& error);
// The same for a file; a file that cannot be read is an error too.
std::optional<WavSound> readWav(const std::filesystem::path& file, std::string& error);

// `samples` (interleaved, −1…1, clamped) as a 16-bit PCM WAVE file's bytes.
std::vector<std::uint8_t> encodeWav16(std::span<const float> samples, int channels, int sampleRate);
// Writes encodeWav16's bytes to `file`; false (with `error`) when it cannot be written.
bool writeWav16(const std::filesystem::path& file, std::span<const float> samples, int channels,
                int sampleRate, std::string& error);

} // namespace engine
