// Wav.cpp — the RIFF/WAVE reader (every size checked before use) and the 16-bit writer.
#include "platform/engine/Wav.h"

#include "platform/engine/Files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kPlainFmtSize = 16;
constexpr std::size_t kExtensibleFmtSize = 40;
constexpr std::size_t kSubFormatOffset = 24; // the GUID's first two bytes repeat the format tag

// Assembles the value byte by byte, so the host's byte order doesn't matter: 0x44 followed by 0xAC
// gives 0xAC44, or 44100. The caller must have checked that both bytes exist.
std::uint16_t u16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint16_t(b[at] | (b[at + 1] << 8));
}

// Each byte is widened to unsigned before its shift, which keeps the top byte out of an int's sign
// bit.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16) |
           (std::uint32_t(b[at + 3]) << 24);
}

// Compares four characters and ignores the literal's closing zero. Four bytes must be present at
// `at`.
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Writes little-endian fields into a buffer sized up front.
class ByteWriter {
public:
    // Keeps a reference, so the buffer must outlive the writer. at_ indexes the buffer directly
    // and doesn't grow it, so the caller has to size it for all the fields.
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Takes a wide value and stores its low 16 bits, which lets u32 and the header code pass their
    // values without casts.
    void u16(std::uint32_t v) {
        out_[at_++] = std::uint8_t(v);
        out_[at_++] = std::uint8_t(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void tag(const char (&t)[5]) {
        for (int i = 0; i < 4; ++i)
            out_[at_++] = std::uint8_t(t[i]);
    }

private:
    std::vector<std::uint8_t>& out_;
    std::size_t at_ = 0;
};

// The "fmt " chunk's body as a format (frames still 0); none with `error` when we cannot play it.
std::optional<WavFormat> parseFormat(std::span<const std::uint8_t> fmt, std::string& error) {
    if (fmt.size() < kPlainFmtSize) {
        error = "the fmt chunk holds " + std::to_string(fmt.size()) + " bytes, fewer than 16";
        return std::nullopt;
    }
    // Fields are read at fixed offsets, which the size check above makes valid.
    std::uint16_t tag = u16(fmt, 0);
    if (tag == kFormatExtensible) {
        if (fmt.size() < kExtensibleFmtSize) {
            error = "the extensible fmt chunk holds " + std::to_string(fmt.size()) + " bytes, fewer than 40";
            return std::nullopt;
        }
        // An extensible header keeps the real encoding in its sub-format, so that value replaces
        // the tag and goes through the same checks as a plain one.
        tag = u16(fmt, kSubFormatOffset);
    }
    const int channels = u16(fmt, 2);
    const std::uint32_t rate = u32(fmt, 4);
    const std::uint32_t byteRate = u32(fmt, 8);
    const int blockAlign = u16(fmt, 12);
    const int bits = u16(fmt, 14);
    WavFormat f;
    // The tag and the bit depth must match as a pair; 16-bit float, for example, is refused.
    if (tag == kFormatPcm && bits == 8) {
        f.encoding = WavEncoding::Pcm8;
    } else if (tag == kFormatPcm && bits == 16) {
        f.encoding = WavEncoding::Pcm16;
    } else if (tag == kFormatFloat && bits == 32) {
        f.encoding = WavEncoding::Float32;
    } else {
        error = "unsupported encoding (format " + std::to_string(tag) + ", " + std::to_string(bits) +
                " bits); expected PCM 8 or 16 bits or 32-bit float";
        return std::nullopt;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; expected 1 or 2";
        return std::nullopt;
    }
    if (rate < std::uint32_t(kMinSampleRate) || rate > std::uint32_t(kMaxSampleRate)) {
        error = "sample rate " + std::to_string(rate) + " Hz is out of range";
        return std::nullopt;
    }
    // One frame holds a sample for each channel: 2 channels of 16 bits need a block align of 4.
    if (blockAlign != channels * bits / 8) {
        error = "block align " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                " channels of " + std::to_string(bits) + " bits";
        return std::nullopt;
    }
    // The product can't overflow here, since the rate is at most 384000 and the block align at
    // most 8. At 44100 Hz with 4-byte frames it is 176400.
    if (byteRate != rate * std::uint32_t(blockAlign)) {
        error = "byte rate " + std::to_string(byteRate) + " does not match the sample rate and block align";
        return std::nullopt;
    }
    f.channels = channels;
    f.sampleRate = int(rate);
    return f;
}

int bytesPerSample(WavEncoding e) {
    switch (e) {
    case WavEncoding::Pcm8:
        return 1;
    case WavEncoding::Pcm16:
        return 2;
    case WavEncoding::Float32:
        return 4;
    }
    return 1;
}

// `i` counts single samples across all channels, not frames. The result lies between -1 and 1.
float sampleAt(std::span<const std::uint8_t> data, std::size_t i, WavEncoding e) {
    switch (e) {
    case WavEncoding::Pcm8:
        // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
        return (float(data[i]) - 128.0f) / 128.0f;
    case WavEncoding::Pcm16:
        // The cast to a signed type restores the sign: 0x8000 becomes -32768 and then -1.
        return float(std::int16_t(u16(data, i * 2))) / 32768.0f;
    case WavEncoding::Float32: {
        std::uint32_t bits = u32(data, i * 4);
        float v;
        // Copying the bytes reinterprets the bit pattern as a float without breaking the aliasing
        // rules.
        std::memcpy(&v, &bits, sizeof v);
        // NaN and infinities become silence, and values beyond full scale are clamped.
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    }
    }
    return 0;
}

} // namespace

// Walks the chunks, remembers where the samples lie, and converts them after the walk, so the fmt
// chunk may come before or after the data. Each failure returns nothing and puts the reason in
// `error`.
std::optional<WavSound> decodeWav(std::span<const std::uint8_t> bytes, std::string& error) {
    // The length test comes first, so the tag comparisons don't read past a short input.
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    // Sizes are widened before adding, so no field can wrap an offset around.
    const std::uint64_t riffEnd = std::uint64_t(u32(bytes, 4)) + 8;
    // The size field leaves out the first 8 bytes, hence the 8 added above. A file longer than the
    // RIFF chunk is accepted, and the extra bytes are ignored.
    if (riffEnd > bytes.size()) {
        error = "the file is cut short: the RIFF chunk claims " + std::to_string(riffEnd) +
                " bytes, the file has " + std::to_string(bytes.size());
        return std::nullopt;
    }
    std::optional<WavFormat> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::uint64_t at = 12;
    // Stops when fewer than 8 bytes remain, too few for another chunk header. Chunks with other
    // tags are stepped over.
    while (at + 8 <= riffEnd) {
        const std::uint64_t size = u32(bytes, std::size_t(at + 4));
        const std::uint64_t body = at + 8;
        const std::string tag(reinterpret_cast<const char*>(bytes.data() + at), 4);
        // Must precede subspan, which requires its range to lie inside the buffer.
        if (body + size > riffEnd) {
            error = "the \"" + tag + "\" chunk of " + std::to_string(size) +
                    " bytes runs past the end of the file";
            return std::nullopt;
        }
        std::span<const std::uint8_t> chunk = bytes.subspan(std::size_t(body), std::size_t(size));
        if (tag == "fmt ") {
            if (format) {
                error = "more than one fmt chunk";
                return std::nullopt;
            }
            format = parseFormat(chunk, error);
            if (!format)
                return std::nullopt;
        } else if (tag == "data") {
            if (haveData) {
                error = "more than one data chunk";
                return std::nullopt;
            }
            data = chunk;
            haveData = true;
        }
        // A chunk of 5 bytes whose body starts at 20 is followed by one pad byte, so the next
        // header is at 26.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    if (!format) {
        error = "no fmt chunk";
        return std::nullopt;
    }
    if (!haveData) {
        error = "no data chunk";
        return std::nullopt;
    }
    const std::size_t sampleBytes = std::size_t(bytesPerSample(format->encoding));
    const std::size_t frameBytes = sampleBytes * std::size_t(format->channels);
    // Also refuses empty data, so a decoded sound has at least one frame.
    if (data.empty() || data.size() % frameBytes != 0) {
        error = "the data chunk holds " + std::to_string(data.size()) + " bytes, not a whole number of " +
                std::to_string(frameBytes) + "-byte frames";
        return std::nullopt;
    }
    WavSound sound{*format, {}};
    // 400 bytes of 16-bit stereo are 100 frames and 200 samples; samples keep the channels
    // interleaved.
    sound.format.frames = data.size() / frameBytes;
    sound.samples.resize(data.size() / sampleBytes);
    for (std::size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = sampleAt(data, i, format->encoding);
    return sound;
}

std::optional<WavSound> readWav(const std::filesystem::path& file, std::string& error) {
    // Binary mode keeps the platform from translating line endings inside the sample data.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return decodeWav(bytes, error);
}

// `samples` holds interleaved channels, so its length should be a multiple of `channels`. The
// fields below are written in file order, because the writer just moves forward.
std::vector<std::uint8_t> encodeWav16(std::span<const float> samples, int channels, int sampleRate) {
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2); // even, so the chunk needs no pad
    const std::uint32_t blockAlign = std::uint32_t(channels) * 2;
    // The header takes 44 bytes: 12 for RIFF and WAVE, 24 for the fmt chunk with its header, and 8
    // for the data chunk's header.
    std::vector<std::uint8_t> out(44 + std::size_t(dataBytes));
    ByteWriter w(out);
    w.tag("RIFF");
    // The RIFF size omits its own 8-byte header: 44 - 8 = 36, plus the samples.
    w.u32(36 + dataBytes);
    w.tag("WAVE");
    w.tag("fmt ");
    w.u32(kPlainFmtSize);
    w.u16(kFormatPcm);
    w.u16(std::uint32_t(channels));
    w.u32(std::uint32_t(sampleRate));
    w.u32(std::uint32_t(sampleRate) * blockAlign);
    w.u16(blockAlign);
    w.u16(16);
    w.tag("data");
    w.u32(dataBytes);
    for (float s : samples) {
        float v = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        // Scaling by 32767 keeps +1 within 16 bits, so -1 becomes -32767. decodeWav divides by
        // 32768, so a full-scale sample reads back as about 0.99997.
        w.u16(std::uint16_t(std::int16_t(std::lround(v * 32767.0f))));
    }
    return out;
}

bool writeWav16(const std::filesystem::path& file, std::span<const float> samples, int channels,
                int sampleRate, std::string& error) {
    // The whole file is encoded in memory first; the write's result and its error go straight to
    // the caller.
    const std::vector<std::uint8_t> bytes = encodeWav16(samples, channels, sampleRate);
    return files::write(file, std::as_bytes(std::span(bytes)), error);
}

} // namespace engine
