/*
 * Drives a Font through its working cycle: request characters at a size and style, look up their
 * CharacterInfo, then read the texels under the uv rect it gives. The FontTest fixture loads a new
 * Font for each test, so glyphs, handlers and rebuild counts do not carry over, while the FontLoad
 * and FontStyles tests load their own. A rebuild can move glyphs and change the texture's size, so
 * infos are looked up again after one and turned into texels against the current texture. Log
 * capture belongs to no Font, so the tests that switch it on also switch it off.
 */
#include "platform/engine/EngineObject.h"
#include "platform/engine/Font.h"
#include "platform/engine/Log.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

const fs::path kDejaVuDir = "/usr/share/fonts/truetype/dejavu";
const fs::path kDejaVu = kDejaVuDir / "DejaVuSans.ttf";
const fs::path kDejaVuBold = kDejaVuDir / "DejaVuSans-Bold.ttf";

// Latin, Latin-1, Greek and Cyrillic letters the face has: enough glyphs at a large size to overflow
// the first texture.
std::u16string manyCharacters() {
    // The ranges add up to 94 + 64 + 17 + 39 + 64 = 278 different characters. Greek is split in
    // two because U+03A2 is not an assigned character.
    std::u16string out;
    auto addRange = [&](char16_t first, char16_t last) {
        // The loop ends only because the last character is below U+FFFF; with that as the end, c
        // would wrap to 0 and go on for ever.
        for (char16_t c = first; c <= last; ++c)
            out += c;
    };
    addRange(u'!', u'~');
    addRange(u'\u00C0', u'\u00FF');
    addRange(u'\u0391', u'\u03A1');
    addRange(u'\u03A3', u'\u03C9');
    addRange(u'\u0410', u'\u044F');
    return out;
}

// A texel-aligned rectangle in the font texture.
struct TexelRect {
    int x, y, w, h;
};

// Turns the uv fractions back into texels using the texture's present size, so the info must come
// from after the latest rebuild. A glyph at texel 128 of 512 has uv 0.25; the same stale uv in a
// texture grown to 1024 would point at texel 256. Rounding keeps a product just under a whole
// number from losing a texel.
TexelRect texelRect(const Font& font, const CharacterInfo& info) {
    float tw = float(font.texture().width());
    float th = float(font.texture().height());
    return {int(std::lround(info.uv.x * tw)), int(std::lround(info.uv.y * th)),
            int(std::lround(info.uv.width * tw)), int(std::lround(info.uv.height * th))};
}

// Rectangles that merely share an edge do not overlap: with x 0 and width 10 against x 10, the
// test 10 < 0 + 10 is false.
bool overlaps(const TexelRect& a, const TexelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Adds up alpha only, because glyph texels are white whatever their coverage and the colour
// channels would tell nothing.
int coverageSum(const Texture2D& texture, const TexelRect& r) {
    int sum = 0;
    for (const Color32& c : texture.pixels(r.x, r.y, r.w, r.h))
        sum += c.a;
    return sum;
}

// Every glyph with a box lies inside the texture, matches its pixel box and overlaps no other.
void expectDisjointAndInside(const Font& font, const std::vector<CharacterInfo>& infos) {
    std::vector<TexelRect> rects;
    for (const CharacterInfo& info : infos) {
        // Characters without ink, such as a space, have no box in the texture and so nothing to
        // compare.
        if (info.vert.width == 0)
            continue;
        EXPECT_GE(info.uv.xMin(), 0.0f) << int(info.index);
        EXPECT_GE(info.uv.yMin(), 0.0f) << int(info.index);
        EXPECT_LE(info.uv.xMax(), 1.0f) << int(info.index);
        EXPECT_LE(info.uv.yMax(), 1.0f) << int(info.index);
        TexelRect r = texelRect(font, info);
        EXPECT_EQ(r.w, int(info.vert.width)) << "texels per pixel, U+" << int(info.index);
        // The pixel box has a negative height, as it runs down from its top, while the texel
        // height is positive; hence the sign change.
        EXPECT_EQ(r.h, int(-info.vert.height)) << "texels per pixel, U+" << int(info.index);
        rects.push_back(r);
    }
    // Starting at i + 1 checks each pair once and never a box against itself. The caller must not
    // pass the same glyph twice, since its two equal rects would count as an overlap.
    for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_FALSE(overlaps(rects[i], rects[j])) << "glyph boxes " << i << " and " << j;
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies
        // use font without checking it for null.
        if (!fs::exists(kDejaVu))
            GTEST_SKIP() << kDejaVu
                         << " is missing: install the fonts-dejavu-core package (scripts/install-deps)";
        font = Font::load(kDejaVu);
        ASSERT_NE(font, nullptr);
    }

    // Looks up glyphs that were requested earlier and requests nothing itself. A missing one is
    // reported as a failure and left out, so the result can be shorter than chars; some tests call
    // this for that report alone. It walks 16-bit units, so chars must not hold surrogate pairs.
    std::vector<CharacterInfo> infosFor(std::u16string_view chars, int size,
                                        FontStyle style = FontStyle::Normal) {
        std::vector<CharacterInfo> out;
        for (char16_t ch : chars) {
            CharacterInfo info;
            if (font->getCharacterInfo(ch, info, size, style))
                out.push_back(info);
            else
                ADD_FAILURE() << "U+" << int(ch) << " at size " << size << " is not in the texture";
        }
        return out;
    }

    // Requests the big character set at a size not used before, which never fits the current texture.
    void forceRebuild(int size) {
        // The size has to be new because glyphs already in the texture need no more room. A failed
        // assertion here leaves only this helper, and the calling test runs on.
        int before = font->rebuildCount();
        font->requestCharactersInTexture(manyCharacters(), size);
        ASSERT_GT(font->rebuildCount(), before) << "size " << size << " did not overflow the texture";
    }

    std::unique_ptr<Font> font;
};

using engine::testkit::TempDir;

TEST(FontLoad, FailureLogsAnErrorAndGivesNothing) {
    TempDir dir;
    fs::path notAFont = dir.path() / "notes.ttf";
    // The temporary stream is destroyed at the end of this statement, which writes out and closes
    // the file before the load below opens it.
    std::ofstream(notAFont) << "this is not a font";
    struct Case {
        fs::path file;
        int faceIndex;
    };
    // These two cases need no installed font, which is why this test does without the fixture and
    // adds the others only when the file exists.
    std::vector<Case> cases = {{dir.path() / "absent.ttf", 0}, {notAFont, 0}};
    if (fs::exists(kDejaVu)) {
        cases.push_back({kDejaVu, 5}); // the file holds a single face
        cases.push_back({kDejaVu, -1});
    }
    log::setCapture(true);
    for (const Case& c : cases) {
        // Cleared for each case, so that an error line from an earlier load cannot satisfy the
        // check for this one.
        log::clearCaptured();
        EXPECT_EQ(Font::load(c.file, "f", c.faceIndex), nullptr) << c.file << " face " << c.faceIndex;
        std::vector<LogLine> lines = log::captured();
        // The level and the full path must be in the same line; an error without the path, or the
        // path in a mere note, does not count.
        bool named = std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) {
            return l.level == LogLevel::Error && l.text.find(c.file.string()) != std::string::npos;
        });
        EXPECT_TRUE(named) << "no error line names " << c.file;
    }
    log::clearCaptured();
    log::setCapture(false);
}

TEST_F(FontTest, TakesTheFamilyNameUnlessNamed) {
    EXPECT_EQ(font->familyName(), "DejaVu Sans");
    EXPECT_EQ(font->name(), "DejaVu Sans");
    EXPECT_EQ(font->file(), kDejaVu);
    // A name given at load replaces only name(); without one, name() falls back to the family name
    // stored in the face.
    auto named = Font::load(kDejaVu, "font/FontManager");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->name(), "font/FontManager");
}

TEST_F(FontTest, CharacterInfoOnlyAfterARequestAtThatSizeAndStyle) {
    CharacterInfo info;
    // A lookup before any request fails rather than making the glyph on the spot.
    EXPECT_FALSE(font->getCharacterInfo(u'A', info, 32));
    font->requestCharactersInTexture(u"A", 32);
    struct Case {
        char16_t ch;
        int size;
        FontStyle style;
        bool found;
    };
    // The first row is exactly what was requested, and each of the others changes one thing: size,
    // style or character. A near match such as size 31 for 32 must not be handed out.
    const Case cases[] = {
        {u'A', 32, FontStyle::Normal, true},  {u'A', 31, FontStyle::Normal, false},
        {u'A', 32, FontStyle::Bold, false},   {u'A', 32, FontStyle::Italic, false},
        {u'B', 32, FontStyle::Normal, false},
    };
    for (const Case& c : cases) {
        CharacterInfo got;
        EXPECT_EQ(font->getCharacterInfo(c.ch, got, c.size, c.style), c.found)
            << char(c.ch) << " size " << c.size << " style " << int(c.style);
        if (c.found) {
            EXPECT_EQ(got.index, c.ch);
            EXPECT_EQ(got.size, c.size);
            EXPECT_EQ(got.style, c.style);
            EXPECT_FALSE(got.flipped);
        }
    }
}

TEST_F(FontTest, SizeZeroMeansTheDefaultSize) {
    font->requestCharactersInTexture(u"A", 0);
    CharacterInfo info;
    EXPECT_TRUE(font->getCharacterInfo(u'A', info, Font::kDefaultSize));
    // The glyph is filed under the real size, so the info reports the default and not the 0 that
    // was asked for.
    EXPECT_EQ(info.size, Font::kDefaultSize);
}

// vert.y is the top of the box above the baseline and vert.height is negative, so their sum is the
// bottom edge. A top of 22 with height -31 gives -9, which is below the limit of -0.1 * 40 = -4
// and counts as descending; a top of 29 with height -29 gives 0 and sits on the baseline. One
// pixel of slack covers rounding at the edges.
TEST_F(FontTest, GlyphBoxHangsDownFromItsTop) {
    constexpr int kSize = 40;
    struct Case {
        char16_t ch;
        bool descends;
    };
    const Case cases[] = {{u'A', false}, {u'x', false}, {u'T', false},
                          {u'j', true},  {u'g', true},  {u'p', true}};
    std::u16string chars;
    for (const Case& c : cases)
        chars += c.ch;
    font->requestCharactersInTexture(chars, kSize);
    float ascent = font->ascent(kSize);
    for (const Case& c : cases) {
        CharacterInfo info;
        ASSERT_TRUE(font->getCharacterInfo(c.ch, info, kSize)) << char(c.ch);
        EXPECT_GT(info.vert.y, 0.0f) << char(c.ch);
        EXPECT_LE(info.vert.y, ascent + 1) << char(c.ch);
        EXPECT_LT(info.vert.height, 0.0f) << char(c.ch);
        EXPECT_GT(info.vert.width, 0.0f) << char(c.ch);
        EXPECT_GT(info.advance, 0.0f) << char(c.ch);
        float bottom = info.vert.y + info.vert.height;
        if (c.descends)
            EXPECT_LT(bottom, -0.1f * kSize) << char(c.ch) << " should reach below the baseline";
        else
            EXPECT_GE(bottom, -1.0f) << char(c.ch) << " should sit on the baseline";
    }
}

TEST_F(FontTest, SpaceOnlyAdvances) {
    font->requestCharactersInTexture(u" ", 24);
    CharacterInfo info;
    // The lookup must succeed although there is nothing to draw, since the advance is what moves
    // the following text along.
    ASSERT_TRUE(font->getCharacterInfo(u' ', info, 24));
    EXPECT_GT(info.advance, 0.0f);
    EXPECT_EQ(info.vert.width, 0.0f);
    EXPECT_EQ(info.uv.width, 0.0f);
}

TEST_F(FontTest, MissingCharactersGetTheMissingGlyphBox) {
    struct Case {
        char32_t ch;
        bool inFace;
    };
    // U+AC00 is Hangul and U+20BB7 a CJK ideograph beyond U+FFFF, both of which this face lacks.
    const Case cases[] = {{U'A', true}, {U'\u0416', true}, {U'\uAC00', false}, {U'\U00020BB7', false}};
    for (const Case& c : cases) {
        EXPECT_EQ(font->hasCharacter(c.ch), c.inFace) << int(c.ch);
        // The 32-bit string holds U+20BB7 as a single element, so this path involves no
        // surrogates.
        font->requestCharactersInTexture(std::u32string(1, c.ch), 20);
        CharacterInfo info;
        ASSERT_TRUE(font->getCharacterInfo(c.ch, info, 20)) << int(c.ch);
        // The info keeps the character that was asked for, even when the box drawn for it is the
        // missing-glyph one. Callers therefore find it under its own code, and hasCharacter is the
        // way to learn that the face lacks it.
        EXPECT_EQ(info.index, c.ch);
        EXPECT_GT(info.vert.width, 0.0f) << int(c.ch);
    }
}

TEST_F(FontTest, SixteenBitTextGetsOneGlyphPerCodePoint) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<char32_t> glyphs; // what the request puts in the texture, in order
    };
    // U+20BB7 less 0x10000 is 0x10BB7; its upper part 0x42 gives the high half 0xD842 and its
    // lower ten bits 0x3B7 the low half 0xDFB7. The lone units below are these two halves, and
    // each one without its partner becomes U+FFFD, the replacement character.
    const Case cases[] = {
        {"a surrogate pair", u"\U00020BB7", {0x20BB7}},
        {"an emoji between letters", u"a\U0001F600b", {U'a', 0x1F600, U'b'}},
        {"a lone high surrogate", std::u16string(1, char16_t(0xD842)), {0xFFFD}},
        {"a lone low surrogate after a letter", u"x" + std::u16string(1, char16_t(0xDFB7)), {U'x', 0xFFFD}},
        {"two high surrogates", std::u16string(2, char16_t(0xD842)), {0xFFFD, 0xFFFD}},
    };
    int size = 30;
    for (const Case& c : cases) {
        ++size; // a size not requested before, so a glyph found there came from this request
        font->requestCharactersInTexture(c.text, size);
        for (char32_t ch : c.glyphs) {
            CharacterInfo info;
            EXPECT_TRUE(font->getCharacterInfo(ch, info, size)) << c.what << ": U+" << std::hex << int(ch);
        }
        // No glyph was made for a single code unit of a pair.
        for (char16_t unit : c.text) {
            CharacterInfo info;
            // Only the surrogate units are checked; ordinary letters such as a and b are meant to
            // be found.
            if (unit >= 0xD800 && unit <= 0xDFFF) {
                EXPECT_FALSE(font->getCharacterInfo(unit, info, size)) << c.what;
            }
        }
    }
}

TEST_F(FontTest, UvRectsAreDisjointAndInsideTheTexture) {
    // Each character appears once, because a repeated one would return the same rect twice and
    // fail the overlap check.
    std::u16string text = u"Thequickbrownfxjmpsvlazydg0123456789";
    // Read before the request, so that a rise can only come from the glyphs it adds.
    std::uint64_t version = font->textureVersion();
    font->requestCharactersInTexture(text, 24);
    EXPECT_GT(font->textureVersion(), version) << "new glyphs must be uploaded";
    expectDisjointAndInside(*font, infosFor(text, 24));
}

TEST_F(FontTest, TexelsUnderAGlyphHoldItsCoverageTheRightWayUp) {
    constexpr int kSize = 48;
    struct Case {
        char16_t ch;
        bool heavierOnTop;
    };
    // Only the outermost rows are compared. T has its bar on top and L at the foot; V ends in two
    // arms above and one point below, and A is the reverse. An image stored upside down would swap
    // every answer.
    const Case cases[] = {{u'T', true}, {u'L', false}, {u'V', true}, {u'A', false}};
    std::u16string chars;
    for (const Case& c : cases)
        chars += c.ch;
    font->requestCharactersInTexture(chars, kSize);
    const Texture2D& tex = font->texture();
    for (const Case& c : cases) {
        CharacterInfo info;
        ASSERT_TRUE(font->getCharacterInfo(c.ch, info, kSize));
        TexelRect r = texelRect(*font, info);
        EXPECT_GT(coverageSum(tex, r), 0) << char(c.ch);
        std::vector<Color32> px = tex.pixels(r.x, r.y, r.w, r.h);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(),
                                [](Color32 p) { return p.r == 255 && p.g == 255 && p.b == 255; }))
            << char(c.ch) << ": glyphs are white, coverage is in alpha";
        // Texture rows run bottom up: the glyph's top is the rect's last row.
        int top = coverageSum(tex, {r.x, r.y + r.h - 1, r.w, 1});
        // The rect's first row is the foot of the glyph.
        int bottom = coverageSum(tex, {r.x, r.y, r.w, 1});
        EXPECT_EQ(top > bottom, c.heavierOnTop) << char(c.ch) << " top " << top << " bottom " << bottom;
        // The texels right of and above a glyph stay empty, so filtering never bleeds into a neighbour.
        EXPECT_EQ(coverageSum(tex, {r.x + r.w, r.y, 1, r.h}), 0) << char(c.ch);
        EXPECT_EQ(coverageSum(tex, {r.x, r.y + r.h, r.w, 1}), 0) << char(c.ch);
    }
}

TEST_F(FontTest, LineMetricsScaleWithSize) {
    for (int size : {12, 24, 48}) {
        float ascent = font->ascent(size);
        float descent = font->descent(size);
        float line = font->lineHeight(size);
        EXPECT_GT(ascent, 0.0f) << size;
        EXPECT_LT(descent, 0.0f) << size;
        // Descent is negative, so subtracting it adds its depth: an ascent of 23 and a descent of
        // -6 need a line of at least 29, less one pixel for rounding.
        EXPECT_GE(line, ascent - descent - 1) << size;
        EXPECT_NEAR(font->lineHeight(size * 2), 2 * line, 2.0f) << size;
        EXPECT_NEAR(font->ascent(size * 2), 2 * ascent, 2.0f) << size;
    }
}

TEST_F(FontTest, KerningComesFromTheFace) {
    // Kerning is asked for without requesting either character first, so it does not depend on
    // what is in the texture.
    float av = font->kerning(u'A', u'V', 32);
    EXPECT_LT(av, 0.0f) << "A and V tuck into each other";
    EXPECT_NEAR(font->kerning(u'A', u'V', 64), 2 * av, 1.0f);
}

TEST_F(FontTest, FullTextureGrowsKeepsEveryGlyphAndTellsTheHandlers) {
    // Taken before anything is drawn, so that comparing it later shows the texture object itself
    // was kept and only its contents and size changed.
    Ref<Texture2D> ref(font->texture());
    int startArea = font->texture().width() * font->texture().height();
    font->requestCharactersInTexture(u"Hello", 16);
    ASSERT_EQ(font->rebuildCount(), 0) << "a few small glyphs fit the first texture";

    const std::u16string many = manyCharacters();
    int counted = 0;
    int selfRemoving = 0;
    bool consistentWhenCalled = true;
    // The handler looks for one glyph from the new request and one from before it, so it notices
    // both a set that is not finished and old glyphs not yet carried over. It refers to locals of
    // this test, and so must not be called after the test body ends.
    font->addTextureRebuiltHandler([&](Font& f) {
        ++counted;
        CharacterInfo info;
        consistentWhenCalled = consistentWhenCalled && f.getCharacterInfo(many.back(), info, 64) &&
                               f.getCharacterInfo(u'H', info, 16);
    });
    // The id is known only once the add has returned. The variable is therefore declared first and
    // captured by reference; a captured copy would still hold kNoHandler when the handler removes
    // itself.
    Font::HandlerId selfId = Font::kNoHandler;
    selfId = font->addTextureRebuiltHandler([&](Font& f) {
        ++selfRemoving;
        f.removeTextureRebuiltHandler(selfId);
    });

    font->requestCharactersInTexture(many, 64);
    // All 278 characters come in one request, which makes one rebuild and one call per handler,
    // however much the texture has to grow.
    EXPECT_EQ(font->rebuildCount(), 1);
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(selfRemoving, 1);
    EXPECT_TRUE(consistentWhenCalled) << "handlers run once the glyphs are findable again";
    EXPECT_EQ(font->textureRebuiltHandlerCount(), 1u);
    EXPECT_EQ(ref.get(), &font->texture()) << "refs to the texture survive the rebuild";
    EXPECT_GT(font->texture().width() * font->texture().height(), startArea);
    EXPECT_LE(font->texture().width(), font->maxTextureSize());
    EXPECT_LE(font->texture().height(), font->maxTextureSize());

    std::vector<CharacterInfo> all = infosFor(many, 64);
    // "Helo" and not "Hello": the second l would bring the same rect again and fail the overlap
    // check.
    std::vector<CharacterInfo> before = infosFor(u"Helo", 16);
    all.insert(all.end(), before.begin(), before.end());
    expectDisjointAndInside(*font, all);
    // Finding a glyph is not enough; its pixels must also be at the new place, which a rect over
    // blank texels would show.
    for (const CharacterInfo& info : all)
        EXPECT_GT(coverageSum(font->texture(), texelRect(*font, info)), 0) << int(info.index);

    forceRebuild(72);
    EXPECT_EQ(counted, 2);
    EXPECT_EQ(selfRemoving, 1) << "removed handlers are not called again";
}

TEST_F(FontTest, HandlersRunInOrderAndMayChangeTheList) {
    std::vector<std::string> calls;
    // The second handler refers to this variable, which gets its real id only after that handler
    // is registered but before the first rebuild.
    Font::HandlerId third = Font::kNoHandler;
    bool changed = false;
    font->addTextureRebuiltHandler([&](Font&) { calls.push_back("first"); });
    font->addTextureRebuiltHandler([&](Font& f) {
        calls.push_back("second");
        // Limits the list changes to the first rebuild. Without it the second one would register
        // "added" once more.
        if (changed)
            return;
        changed = true;
        f.removeTextureRebuiltHandler(third);
        // The new handler refers to calls, a local of the test and not of the handler around it,
        // so it stays usable after that one returns.
        f.addTextureRebuiltHandler([&](Font&) { calls.push_back("added"); });
    });
    third = font->addTextureRebuiltHandler([&](Font&) { calls.push_back("third"); });

    forceRebuild(64);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}))
        << "removed before its turn, added for later";
    calls.clear();
    forceRebuild(80);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(FontTest, HandlerListIgnoresEmptyAndUnknownEntries) {
    // A null handler is refused at the door: no id is given out and the count stays at zero.
    EXPECT_EQ(font->addTextureRebuiltHandler(nullptr), Font::kNoHandler);
    EXPECT_EQ(font->textureRebuiltHandlerCount(), 0u);
    // What a text component does when it is enabled and disabled again and again.
    Font::HandlerId id = Font::kNoHandler;
    for (int i = 0; i < 5; ++i) {
        // On the first pass the id is still kNoHandler, so removing that must do nothing; on later
        // passes it removes the handler from the pass before.
        font->removeTextureRebuiltHandler(id);
        id = font->addTextureRebuiltHandler([](Font&) {});
        EXPECT_LE(font->textureRebuiltHandlerCount(), 1u);
    }
    // An id that was never given out must leave the one real handler in place.
    font->removeTextureRebuiltHandler(id + 100);
    EXPECT_EQ(font->textureRebuiltHandlerCount(), 1u);
    font->removeTextureRebuiltHandler(id);
    EXPECT_EQ(font->textureRebuiltHandlerCount(), 0u);
}

TEST_F(FontTest, HandlerThatRequestsAgainSeesOneNotificationPerTexture) {
    int calls = 0;
    int depth = 0;
    int deepest = 0;
    font->addTextureRebuiltHandler([&](Font& f) {
        // Depth rises on entry and falls on exit. A notification sent from inside the request
        // below would enter at depth 2 and be kept in deepest.
        deepest = std::max(deepest, ++depth);
        // The first notification re-requests text large enough to rebuild once more.
        if (++calls == 1)
            f.requestCharactersInTexture(manyCharacters(), 90);
        --depth;
    });
    forceRebuild(64);
    // One rebuild comes from size 64 and one from the handler's own request at size 90.
    EXPECT_EQ(font->rebuildCount(), 2);
    EXPECT_EQ(calls, 2) << "the second texture is announced too";
    EXPECT_EQ(deepest, 1) << "the second announcement follows the first instead of running inside it";
    // Called only for their failure reports: both sets must still be findable after the rebuild
    // that was started inside a handler.
    infosFor(manyCharacters(), 64);
    infosFor(manyCharacters(), 90);
}

TEST_F(FontTest, AtTheSizeLimitTheLeastRecentlyRequestedGlyphsGo) {
    // With the limit equal to the starting size the texture cannot grow, so making room has to
    // mean dropping glyphs.
    font->setMaxTextureSize(Font::kInitialTextureSize);
    const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // Each set covers well over a third of the texture, so two fit and three cannot.
    font->requestCharactersInTexture(letters, 44);
    font->requestCharactersInTexture(letters, 45);
    font->requestCharactersInTexture(letters, 44); // asked again: now more recent than size 45
    // Capture starts after the first three requests, so the lines checked below belong to the one
    // that forces glyphs out.
    log::setCapture(true);
    log::clearCaptured();
    font->requestCharactersInTexture(letters, 46);

    EXPECT_EQ(font->texture().width(), Font::kInitialTextureSize);
    EXPECT_EQ(font->texture().height(), Font::kInitialTextureSize);
    // Packing the glyphs anew at an unchanged size also counts as a rebuild, so handlers have to
    // expect one without growth.
    EXPECT_GE(font->rebuildCount(), 1);
    infosFor(letters, 44);
    infosFor(letters, 46);
    int kept45 = 0;
    for (char16_t ch : letters) {
        CharacterInfo info;
        kept45 += font->getCharacterInfo(ch, info, 45) ? 1 : 0;
    }
    // It is enough that some of the 26 are gone; how many of the old set survive is left open.
    EXPECT_LT(kept45, int(letters.size())) << "the least recently requested set makes room";
    std::vector<LogLine> lines = log::captured();
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const LogLine& l) {
        return l.level != LogLevel::Info;
    })) << "dropping old glyphs is routine";

    // One request larger than the whole texture keeps what fits and says so.
    font->requestCharactersInTexture(letters, 120);
    // The earlier vector is a snapshot and has to be fetched again. The log was not cleared in
    // between, but the check above found nothing beyond Info, so a warning seen now comes from the
    // size 120 request.
    lines = log::captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
        return l.level == LogLevel::Warning && l.text.find("texture is full") != std::string::npos;
    }));
    int kept120 = 0;
    for (char16_t ch : letters) {
        CharacterInfo info;
        kept120 += font->getCharacterInfo(ch, info, 120) ? 1 : 0;
    }
    EXPECT_GT(kept120, 0);
    EXPECT_LT(kept120, int(letters.size()));
    // Switched off again so that later tests do not run with capture on.
    log::clearCaptured();
    log::setCapture(false);
}

// Which face renders each style, depending on the files next to the loaded one.
TEST(FontStyles, SiblingFilesFirstThenSynthesis) {
    if (!fs::exists(kDejaVu) || !fs::exists(kDejaVuBold))
        GTEST_SKIP() << "needs " << kDejaVu << " and " << kDejaVuBold << " (package fonts-dejavu-core)";
    // The files are copied into folders of their own, because the answer depends on which siblings
    // lie beside the loaded file and the system folder differs between machines.
    TempDir dir;
    fs::create_directories(dir.path() / "alone");
    fs::create_directories(dir.path() / "pair");
    fs::copy_file(kDejaVu, dir.path() / "alone" / "DejaVuSans.ttf");
    fs::copy_file(kDejaVu, dir.path() / "pair" / "DejaVuSans.ttf");
    fs::copy_file(kDejaVuBold, dir.path() / "pair" / "DejaVuSans-Bold.ttf");

    struct Case {
        const char* loaded;
        FontStyle style;
        const char* rendersFrom;
        bool syntheticBold;
        bool syntheticItalic;
    };
    // A sibling supplies as much of the style as it can and the rest is synthesized: BoldAndItalic
    // in "pair" takes the bold file and only slants it. The loaded file's own style also counts,
    // so the bold file asked for Bold needs no extra emboldening, and asked for Normal it stays
    // itself instead of going back to the regular file.
    std::vector<Case> cases = {
        {"alone/DejaVuSans.ttf", FontStyle::Normal, "alone/DejaVuSans.ttf", false, false},
        {"alone/DejaVuSans.ttf", FontStyle::Bold, "alone/DejaVuSans.ttf", true, false},
        {"alone/DejaVuSans.ttf", FontStyle::Italic, "alone/DejaVuSans.ttf", false, true},
        {"alone/DejaVuSans.ttf", FontStyle::BoldAndItalic, "alone/DejaVuSans.ttf", true, true},
        {"pair/DejaVuSans.ttf", FontStyle::Bold, "pair/DejaVuSans-Bold.ttf", false, false},
        {"pair/DejaVuSans.ttf", FontStyle::Italic, "pair/DejaVuSans.ttf", false, true},
        {"pair/DejaVuSans.ttf", FontStyle::BoldAndItalic, "pair/DejaVuSans-Bold.ttf", false, true},
        {"pair/DejaVuSans-Bold.ttf", FontStyle::Normal, "pair/DejaVuSans-Bold.ttf", false, false},
        {"pair/DejaVuSans-Bold.ttf", FontStyle::Bold, "pair/DejaVuSans-Bold.ttf", false, false},
        {"pair/DejaVuSans-Bold.ttf", FontStyle::Italic, "pair/DejaVuSans-Bold.ttf", false, true},
    };
    // The oblique faces come with the fuller DejaVu package; with them every style has a designed face.
    const fs::path oblique = kDejaVuDir / "DejaVuSans-Oblique.ttf";
    const fs::path boldOblique = kDejaVuDir / "DejaVuSans-BoldOblique.ttf";
    // Both files are needed, since the rows below name each of them as the expected source.
    if (fs::exists(oblique) && fs::exists(boldOblique)) {
        fs::create_directories(dir.path() / "full");
        for (const fs::path& f : {kDejaVu, kDejaVuBold, oblique, boldOblique})
            fs::copy_file(f, dir.path() / "full" / f.filename());
        cases.push_back(
            {"full/DejaVuSans.ttf", FontStyle::Italic, "full/DejaVuSans-Oblique.ttf", false, false});
        cases.push_back({"full/DejaVuSans.ttf", FontStyle::BoldAndItalic, "full/DejaVuSans-BoldOblique.ttf",
                         false, false});
        cases.push_back(
            {"full/DejaVuSans-Bold.ttf", FontStyle::Italic, "full/DejaVuSans-BoldOblique.ttf", false, false});
        // The loaded face is already oblique, so asking for Bold leads to the file that is both.
        cases.push_back({"full/DejaVuSans-Oblique.ttf", FontStyle::Bold, "full/DejaVuSans-BoldOblique.ttf",
                         false, false});
    }
    for (const Case& c : cases) {
        auto font = Font::load(dir.path() / c.loaded);
        ASSERT_NE(font, nullptr) << c.loaded;
        // The source is known from the load alone, without any character being requested.
        FontStyleSource source = font->styleSource(c.style);
        EXPECT_EQ(source.file, dir.path() / c.rendersFrom) << c.loaded << " style " << int(c.style);
        EXPECT_EQ(source.syntheticBold, c.syntheticBold) << c.loaded << " style " << int(c.style);
        EXPECT_EQ(source.syntheticItalic, c.syntheticItalic) << c.loaded << " style " << int(c.style);
    }
}

// Where a row's ink sits, in texels from the left of the texture; -1 for an empty row.
float inkCentre(const Texture2D& texture, const TexelRect& row) {
    // The centre is the mean of the texel positions weighted by alpha. A row at x 100 with alphas
    // 0, 255, 255 gives (101 * 255 + 102 * 255) / 510 = 101.5. Only one row is read, whatever
    // row.h says, and -1 cannot be mistaken for a real position because those start at 0.
    float sum = 0;
    float weighted = 0;
    std::vector<Color32> px = texture.pixels(row.x, row.y, row.w, 1);
    for (int i = 0; i < int(px.size()); ++i) {
        sum += float(px[std::size_t(i)].a);
        weighted += float(px[std::size_t(i)].a) * float(row.x + i);
    }
    return sum > 0 ? weighted / sum : -1;
}

// Designed faces where the system has them, synthesized ones for a lone copy of the regular file.
TEST(FontStyles, ChangeTheGlyphsWhetherDesignedOrSynthesized) {
    if (!fs::exists(kDejaVu))
        GTEST_SKIP() << kDejaVu
                     << " is missing: install the fonts-dejavu-core package (scripts/install-deps)";
    TempDir dir;
    fs::copy_file(kDejaVu, dir.path() / "DejaVuSans.ttf");
    constexpr int kSize = 48;
    struct Case {
        FontStyle style;
        bool heavier;
        bool slanted;
    };
    const Case cases[] = {
        {FontStyle::Normal, false, false},
        {FontStyle::Bold, true, false},
        {FontStyle::Italic, false, true},
        {FontStyle::BoldAndItalic, true, true},
    };
    // The system file may have designed siblings beside it, while the copy is alone in its folder
    // and has to be synthesized; the same expectations hold for both.
    for (const fs::path& file : {kDejaVu, dir.path() / "DejaVuSans.ttf"}) {
        auto font = Font::load(file);
        ASSERT_NE(font, nullptr) << file;
        font->requestCharactersInTexture(u"l", kSize);
        CharacterInfo normal;
        ASSERT_TRUE(font->getCharacterInfo(u'l', normal, kSize));
        // Kept as a plain number, so it stays valid even if a later request rebuilds the texture.
        int normalInk = coverageSum(font->texture(), texelRect(*font, normal));
        for (const Case& c : cases) {
            font->requestCharactersInTexture(u"l", kSize, c.style);
            CharacterInfo info;
            ASSERT_TRUE(font->getCharacterInfo(u'l', info, kSize, c.style))
                << file << " style " << int(c.style);
            // Worked out after this style's own request, from an info looked up after it, so both
            // belong to the same state of the texture.
            TexelRect r = texelRect(*font, info);
            int ink = coverageSum(font->texture(), r);
            // Bold must have over a fifth more ink: against 10000 for the normal letter, 12000 is
            // not yet heavier and 12001 is. The Normal row compares the glyph with itself and so
            // stays below.
            EXPECT_EQ(ink > normalInk * 1.2f, c.heavier)
                << file << " style " << int(c.style) << " ink " << ink << " vs " << normalInk;
            // An upright stem has its top above its foot; a slanted one leans right.
            float lean = inkCentre(font->texture(), {r.x, r.y + r.h - 1, r.w, 1}) -
                         inkCentre(font->texture(), {r.x, r.y, r.w, 1});
            // The limit is 0.1 * 48 = 4.8 texels. A top centred at 109 over a foot at 102 leans by
            // 7 and counts as slanted, while a difference of a texel or two from smoothing does
            // not.
            EXPECT_EQ(lean > 0.1f * kSize, c.slanted)
                << file << " style " << int(c.style) << " lean " << lean;
        }
    }
}

} // namespace
} // namespace engine
