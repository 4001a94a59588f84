// The WAVE reader on files built byte by byte: the encodings and layouts it plays, chunks it skips, and
// headers that are cut short, lie about their sizes or describe what it cannot play; the 16-bit writer
// read back.
#include "platform/engine/Wav.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, low byte first: 0x1234 is stored as 34 12. Bits above the sixteenth are dropped.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}

// The low half goes first, which keeps all four bytes little-endian.
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The first `n` bytes of `b`.
Bytes prefix(Bytes b, std::size_t n) {
    // The parameter is a copy, so the caller's file is untouched. An n above the size would pad
    // with zeros instead of cutting.
    b.resize(n);
    return b;
}

// Joins byte runs so that a file reads as a sum of its chunks; the left side is a copy that grows.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A chunk: its tag, a size field (the body's size unless given), the body and its pad byte.
Bytes chunk(const std::string& tag, const Bytes& body, std::int64_t size = -1) {
    Bytes b(tag.begin(), tag.end());
    // The 64-bit parameter leaves room for a negative "work it out" beside the full unsigned
    // 32-bit range, so 0xFFFFFFF0 can be written as a false size.
    put32(b, size < 0 ? std::uint32_t(body.size()) : std::uint32_t(size));
    b = b + body;
    // The pad byte is not part of the size field: a body of 3 bytes says 3 and takes 8 + 3 + 1 =
    // 12 bytes. It follows the real body, even when the stated size is false.
    if (body.size() % 2)
        b.push_back(0);
    return b;
}

// A RIFF/WAVE file around `chunks`, its size field the chunks' size unless given.
Bytes riff(const Bytes& chunks, std::int64_t size = -1) {
    Bytes b{'R', 'I', 'F', 'F'};
    // The 4 is the WAVE tag, which the RIFF size covers, unlike the 8 bytes before it.
    put32(b, size < 0 ? std::uint32_t(chunks.size() + 4) : std::uint32_t(size));
    return b + Bytes{'W', 'A', 'V', 'E'} + chunks;
}

// The defaults describe a valid 16-bit mono PCM file, so a case names just the fields it changes.
// Designated initializers must keep the order of declaration.
struct Fmt {
    std::uint16_t tag = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::int64_t byteRate = -1;   // -1: what the other fields give
    std::int64_t blockAlign = -1; // -1: what the other fields give
    std::uint16_t subTag = 0;     // extensible only: the sub-format's tag
};

Bytes fmtBody(const Fmt& f) {
    Bytes b;
    // Bytes per frame: 2 channels of 16 bits give 4.
    const std::uint32_t align = f.blockAlign < 0 ? f.channels * f.bits / 8u : std::uint32_t(f.blockAlign);
    put16(b, f.tag);
    put16(b, f.channels);
    put32(b, f.rate);
    // A forced block align feeds the byte rate too: 44100 × 4 = 176400 for the mono case with
    // align 4, whose error must still name the block align. With a huge rate the product wraps in
    // 32 bits, and there the rate itself must be reported.
    put32(b, f.byteRate < 0 ? f.rate * align : std::uint32_t(f.byteRate));
    put16(b, align);
    put16(b, f.bits);
    if (f.tag == 0xFFFE) {
        // The basic body is 16 bytes; 2 + 2 + 4 + 2 + 14 more make the 40 an extensible format
        // needs.
        put16(b, 22);     // extension size
        put16(b, f.bits); // valid bits
        put32(b, 0);      // channel mask
        put16(b, f.subTag);
        b.resize(b.size() + 14, 0); // the rest of the GUID
    }
    return b;
}

Bytes fmt(const Fmt& f = {}) {
    return chunk("fmt ", fmtBody(f));
}

Bytes pcm16(std::initializer_list<int> values) {
    Bytes b;
    // The casts keep the two's complement pattern in 16 bits: -32768 is written as 0x8000.
    for (int v : values)
        put16(b, std::uint32_t(std::uint16_t(std::int16_t(v))));
    return b;
}

Bytes float32(std::initializer_list<float> values) {
    Bytes b;
    for (float v : values) {
        std::uint32_t bits;
        // Copies the bit pattern, not the number, and put32() then fixes the byte order whatever
        // the host's is.
        std::memcpy(&bits, &v, sizeof bits);
        put32(b, bits);
    }
    return b;
}

TEST(Wav, ReadsTheEncodingsAndLayoutsItPlays) {
    struct Case {
        const char* what;
        Bytes file;
        WavEncoding encoding;
        int channels, rate;
        std::vector<float> samples;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 16-bit samples are divided by 32768, so 32767 ends just below 1. 8-bit samples are unsigned
    // around 128: 0 gives -1 and 192 gives 64 / 128 = 0.5. Floats are clamped to -1…1 and NaN
    // becomes silence. With data before fmt, the samples can't be interpreted until the later
    // chunk is known. The odd-sized chunks check that their pad bytes are skipped, or the next tag
    // would be read one byte early.
    const Case cases[] = {
        {"16-bit mono",
         riff(fmt() + chunk("data", pcm16({0, 16384, -32768, 32767}))),
         WavEncoding::Pcm16,
         1,
         44100,
         {0, 0.5f, -1, 32767.0f / 32768}},
        {"8-bit stereo",
         riff(fmt({.channels = 2, .rate = 22050, .bits = 8}) + chunk("data", {128, 0, 255, 192})),
         WavEncoding::Pcm8,
         2,
         22050,
         {0, -1, 127.0f / 128, 0.5f}},
        {"float, out of range and not a number",
         riff(fmt({.tag = 3, .rate = 48000, .bits = 32}) + chunk("data", float32({0.25f, 2, -3, nan}))),
         WavEncoding::Float32,
         1,
         48000,
         {0.25f, 1, -1, 0}},
        {"extensible 16-bit stereo",
         riff(chunk("fmt ", fmtBody({.tag = 0xFFFE, .channels = 2, .subTag = 1})) +
              chunk("data", pcm16({8192, -8192}))),
         WavEncoding::Pcm16,
         2,
         44100,
         {0.25f, -0.25f}},
        {"unknown chunks of odd size skipped",
         riff(chunk("LIST", {1, 2, 3}) + fmt() + chunk("fact", {4}) + chunk("data", pcm16({16384}))),
         WavEncoding::Pcm16,
         1,
         44100,
         {0.5f}},
        {"data before fmt",
         riff(chunk("data", pcm16({-16384})) + fmt()),
         WavEncoding::Pcm16,
         1,
         44100,
         {-0.5f}},
        {"bytes after the RIFF chunk ignored",
         riff(fmt() + chunk("data", pcm16({16384}))) + Bytes{9, 9, 9},
         WavEncoding::Pcm16,
         1,
         44100,
         {0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::optional<WavSound> sound = decodeWav(c.file, error);
        // Stops before the empty optional would be dereferenced.
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->format.encoding, c.encoding);
        EXPECT_EQ(sound->format.channels, c.channels);
        EXPECT_EQ(sound->format.sampleRate, c.rate);
        // A frame holds one sample per channel, so four stereo samples are two frames.
        EXPECT_EQ(sound->format.frames, c.samples.size() / std::size_t(c.channels));
        // Equal sizes are required before the loop indexes both vectors.
        ASSERT_EQ(sound->samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_NEAR(sound->samples[i], c.samples[i], 1e-6) << "sample " << i;
    }
}

TEST(Wav, RefusesBrokenAndUnplayableHeaders) {
    struct Case {
        const char* what;
        Bytes file;
        const char* error; // a part of the error text
    };
    const Bytes data = chunk("data", pcm16({1, 2}));
    // 12 bytes of RIFF header, 24 of fmt and 12 of data: 48 in all, a base for the cutting cases.
    const Bytes good = riff(fmt() + data);
    // Cases are built to break one thing so that the expected message is the one reached: the
    // 24-bit data is 6 bytes, two whole frames, and the six-channel data is 12 bytes, one whole
    // frame. A chunk size of 0xFFFFFFF0 would wrap if added to an offset in 32 bits and must still
    // count as past the end.
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE file"},
        {"shorter than a RIFF header", prefix(good, 10), "not a RIFF/WAVE file"},
        {"big-endian RIFX", Bytes{'R', 'I', 'F', 'X'} + Bytes(good.begin() + 4, good.end()),
         "not a RIFF/WAVE"},
        {"not WAVE", prefix(good, 8) + Bytes{'A', 'V', 'I', ' '} + Bytes(good.begin() + 12, good.end()),
         "not a RIFF/WAVE"},
        {"cut short in the data", prefix(good, good.size() - 1), "cut short"},
        {"RIFF size of 4 GiB", riff(fmt() + data, 0xFFFFFFFF), "cut short"},
        {"chunk size past the end", riff(fmt() + chunk("data", pcm16({1, 2}), 0xFFFFFFF0)),
         "runs past the end"},
        {"fmt size past the end", riff(chunk("fmt ", fmtBody({}), 1000) + data), "runs past the end"},
        {"fmt of 14 bytes", riff(chunk("fmt ", prefix(fmtBody({}), 14)) + data), "fewer than 16"},
        {"format tag 0", riff(fmt({.tag = 0}) + data), "unsupported encoding"},
        {"short extensible fmt",
         riff(chunk("fmt ", prefix(fmtBody({.tag = 0xFFFE, .subTag = 1}), 24)) + data), "fewer than 40"},
        {"no fmt", riff(data), "no fmt chunk"},
        {"no data", riff(fmt()), "no data chunk"},
        {"two fmt chunks", riff(fmt() + fmt() + data), "more than one fmt"},
        {"two data chunks", riff(fmt() + data + data), "more than one data"},
        {"24-bit PCM", riff(fmt({.bits = 24}) + chunk("data", Bytes(6, 0))), "unsupported encoding"},
        {"64-bit float", riff(fmt({.tag = 3, .bits = 64}) + chunk("data", Bytes(8, 0))),
         "unsupported encoding"},
        {"compressed", riff(fmt({.tag = 2, .bits = 4}) + data), "unsupported encoding"},
        {"no channels", riff(fmt({.channels = 0}) + data), "0 channels"},
        {"six channels", riff(fmt({.channels = 6}) + chunk("data", Bytes(12, 0))), "6 channels"},
        {"rate 0", riff(fmt({.rate = 0}) + data), "out of range"},
        {"rate of 4 GHz", riff(fmt({.rate = 0xFFFFFFF0}) + data), "out of range"},
        {"block align off", riff(fmt({.blockAlign = 4}) + data), "block align"},
        {"byte rate off", riff(fmt({.byteRate = 1}) + data), "byte rate"},
        {"data not whole frames", riff(fmt() + chunk("data", {1, 2, 3})), "not a whole number"},
        {"stereo data of one sample", riff(fmt({.channels = 2}) + chunk("data", pcm16({1}))),
         "not a whole number"},
        {"empty data", riff(fmt() + chunk("data", {})), "not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(decodeWav(c.file, error));
        // A part of the text is compared, so the wording around it may change.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Messages must stay on one line.
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(Wav, SixteenBitFilesReadBackWithinAStep) {
    // Eight samples divide evenly into mono and stereo frames. 1.5 and -2 lie outside the range
    // and must come back as 1 and -1.
    const std::vector<float> samples{0, 0.5f, -0.5f, 1, -1, 1.5f, -2, 0.001f};
    for (int channels : {1, 2}) {
        SCOPED_TRACE(std::to_string(channels) + " channels");
        std::string error;
        // The writer's bytes go straight to the reader, so the two must agree on the header as
        // well as the samples.
        std::optional<WavSound> sound = decodeWav(encodeWav16(samples, channels, 32000), error);
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->format.channels, channels);
        EXPECT_EQ(sound->format.sampleRate, 32000);
        EXPECT_EQ(sound->format.frames, samples.size() / std::size_t(channels));
        // Frames over rate: 8 / 32000 s in mono, 4 / 32000 s in stereo.
        EXPECT_FLOAT_EQ(sound->format.length(), float(samples.size() / std::size_t(channels)) / 32000);
        ASSERT_EQ(sound->samples.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(sound->samples[i], std::clamp(samples[i], -1.0f, 1.0f), 1.0 / 32767)
                << "sample " << i;
    }
}

TEST(Wav, AFileThatCannotBeReadIsAnError) {
    std::string error;
    // A file that can't be opened is reported through the same error string as a bad header.
    EXPECT_FALSE(readWav("/nonexistent/sound.wav", error));
    EXPECT_EQ(error, "cannot open the file");
}

} // namespace
} // namespace engine
