// Every character of every text set is in the baked font of its language, so no text shows a gap.
#include "app/Item.h"
#include "app/TxtRes.h"
#include "framework/text/BitmapFontFile.h"
#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/testkit/TestKit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each language's font, as the game picks it: Korean and Japanese have their own, the rest share one.
std::string fontFor(const std::string& language) {
    return language == "Korean" ? "korean" : language == "Japanese" ? "japanese" : "others";
}

std::vector<std::string> textsOf(const txtRes& t) {
    std::vector<std::string> out{t.title,    t.start,  t.help,  t.helpdata, t.end,   t.info,
                                 t.ok,       t.cancel, t.send,  t.result,   t.menu1, t.menu2,
                                 t.menu3,    t.myrank, t.day,   t.month,    t.total, t.more,
                                 t.nickinfo, t.info1,  t.info2, t.info3,    t.info4};
    out.insert(out.end(), t.info5.begin(), t.info5.end());
    return out;
}

TEST(TextFontsTest, EveryCharacterOfEveryTextIsBaked) {
    engine::testkit::LogCapture logs;
    const std::vector<std::string> languages{"English", "Korean",  "Japanese", "German",
                                             "Italian", "Russian", "Spanish"};
    for (const std::string& language : languages) {
        const std::string stem = fontFor(language);
        qz2D::AssetResolver resolver; // glyph metrics only: no texture needed
        std::unique_ptr<qz2D::qzBitmapFont> font =
            qz2D::loadBitmapFontFile(std::filesystem::path(ZEL_BAKED_FONTS_DIR) / (stem + ".json"), resolver);
        ASSERT_TRUE(font) << stem << " is not baked into " << ZEL_BAKED_FONTS_DIR;
        std::vector<std::string> texts = textsOf(txtRes(language));
        if (language == "Korean") // the item catalogue is Korean
            for (const Item& item : itemCatalogue())
                texts.insert(texts.end(), {item.name, item.text});
        for (const std::string& text : texts)
            for (std::size_t at = 0; at < text.size();) {
                const engine::utf8::Decoded d = engine::utf8::decode(text, at);
                at += d.length;
                ASSERT_TRUE(d.wellFormed) << language << ": \"" << text << '"';
                if (d.codePoint == U'\n')
                    continue;
                EXPECT_NE(font->GetCharInfo(int(d.codePoint)), nullptr)
                    << language << " (" << stem << ") lacks U+" << std::hex << unsigned(d.codePoint)
                    << " of \"" << text << '"';
            }
    }
}

} // namespace
