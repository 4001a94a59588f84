// Layout documents and style sheets as files: what a document says reaches the elements and their styles,
// classes from sheets and the document, the document is laid out as it loads, a folder registers sheets
// before documents, and every bad document is refused with one error naming the file and the property.
#include "framework/layout/LayoutFile.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/LayoutFont.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace qz2D {
namespace {

// Parses documents from strings, with a resolver that knows a single object, and reads the outcome
// from the returned document and the world's log.
class LayoutFileTest : public ::testing::Test {
protected:
    LayoutFileTest() {
        // Any path but "font/test" resolves to null, which is how a test produces a missing
        // reference. The lambda captures the fixture, so the resolver must not outlive it.
        resolver.object = [this](std::string_view path) -> engine::EngineObject* {
            return path == "font/test" ? &glyphs.font : nullptr;
        };
    }

    // Returns null when the document is refused. "page.json" is only the name used in error
    // messages; no such file is read.
    std::unique_ptr<qzUILayoutInfo> parse(const std::string& text) {
        return parseLayout(text, "page.json", resolver);
    }
    // The one error line the last refusal logged.
    std::string onlyError() {
        std::string found;
        int errors = 0;
        for (const engine::LogLine& l : t.logs())
            if (l.level == engine::LogLevel::Error) {
                found = l.text;
                ++errors;
            }
        EXPECT_EQ(errors, 1);
        // Clearing the log lets the next call count from zero, so one test can check several
        // refusals in turn.
        t.clearLogs();
        return found;
    }

    engine::testkit::TestWorld t;
    support::LayoutFont glyphs;
    LayoutResolver resolver;
};

TEST_F(LayoutFileTest, ReadsElementsStylesAndClasses) {
    // The values mix the accepted notations: percent strings, "Auto", type and val objects, hex
    // and array colours, and enums by name or by number. The test never calls Apply itself, so the
    // computed values checked below come from parsing.
    const auto doc = parse(R"({
      "kind": "qzUILayoutInfo", "resolutionIdx": 2, "width": 300, "height": -1,
      "styles": { "note": { "wrap": "PreWrap", "contentColor": "#FF000080" } },
      "root": { "name": "page", "style": { "font": "font/test", "paddingLeft": "10%",
                                           "backgroundColor": [0.5, 0.25, 0, 1] },
        "children": [
          { "name": "n", "id": "n1", "class": "note", "style": { "width": "50%", "marginLeft": "Auto",
            "maxWidth": { "type": "Length", "val": 99.9 }, "display": "InlineBlock" }, "text": "ab 설정" },
          { "name": "pic", "contentType": "TextureInfo", "image": null, "style": { "display": 2 } }
        ] } })");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->resolutionIdx, 2);
    EXPECT_EQ(doc->height, std::numeric_limits<int>::max()) << "applied as it loads";
    const qzUIElement& root = *doc->root;
    EXPECT_EQ(root.style.font.type, qzCSS_font::Type::BitmapFont);
    EXPECT_EQ(root.style.font.val.get(), &glyphs.font);
    EXPECT_EQ(root.style.paddingLeft.type, qzCSS_size_noauto::Type::Percentage);
    // 10% of the document's 300, which leaves 270 for the children.
    EXPECT_EQ(root.paddingLeft, 30);
    EXPECT_EQ(root.backgroundColor, (engine::Color{0.5f, 0.25f, 0, 1}));
    ASSERT_EQ(root.children().size(), 2u);
    const qzUIElement& n = *root.children()[0];
    EXPECT_EQ(n.id, "n1");
    EXPECT_EQ(n.text, u"ab 설정");
    EXPECT_EQ(n.style.wrap, qzCSS_wrap::PreWrap) << "from the class";
    // The last two hex digits are the alpha: 80 is 128 of 255.
    EXPECT_FLOAT_EQ(n.style.contentColor.val.a, 128.0f / 255.0f);
    EXPECT_EQ(n.style.marginLeft.type, qzCSS_size::Type::Auto);
    EXPECT_FLOAT_EQ(n.style.maxWidth.val(), 99);
    // Half of 270 is 135, which the maximum of 99.9, stored as 99, cuts down.
    EXPECT_EQ(n.width, 99) << "50% of 270, limited";
    EXPECT_EQ(root.children()[1]->style.display, qzCSS_display::Inline);
    EXPECT_EQ(root.children()[1]->contentType, qzUIElement::ContentType::TextureInfo);
}

// Covers unknown keys at several depths, values of the wrong form, an undefined class and a
// foreign kind. The property is reported as a full path from the document, with array indices, as
// in root.children[0].nmae.
TEST_F(LayoutFileTest, BadDocumentsAreRefusedNamingTheFileAndProperty) {
    struct Case {
        const char* text;
        const char* property;
    };
    const Case cases[] = {
        {R"({"kind": "qzUILayoutInfo", "root": {"style": {"colour": [1, 1, 1, 1]}}})", "root.style.colour"},
        {R"({"kind": "qzUILayoutInfo", "root": {"children": [{"nmae": "x"}]}})", "root.children[0].nmae"},
        {R"({"kind": "qzUILayoutInfo", "root": {"style": {"width": "wide"}}})", "root.style.width"},
        {R"({"kind": "qzUILayoutInfo", "root": {"style": {"fontSize": "Auto"}}})", "root.style.fontSize"},
        {R"({"kind": "qzUILayoutInfo", "root": {"style": {"display": "Flex"}}})", "root.style.display"},
        {R"({"kind": "qzUILayoutInfo", "root": {"style": {"borderColor": "#12"}}})",
         "root.style.borderColor"},
        {R"({"kind": "qzUILayoutInfo", "root": {"class": "missing"}})", "root.class"},
        {R"({"kind": "qzUILayoutInfo", "width": "300"})", "width"},
        {R"({"kind": "qzUILayoutInfo", "extra": 1})", "extra"},
        {R"({"kind": "qzAtlas"})", "kind"},
    };
    for (const Case& c : cases) {
        // onlyError accepts exactly one error, so anything logged earlier has to go first.
        t.clearLogs();
        EXPECT_FALSE(parse(c.text)) << c.text;
        const std::string error = onlyError();
        EXPECT_NE(error.find("page.json"), std::string::npos) << error;
        // The quotes are part of the search, so the whole path must match: "width" is not
        // satisfied by a message about "root.style.width".
        EXPECT_NE(error.find(std::string("\"") + c.property + "\""), std::string::npos) << error;
    }
    // Text that is not JSON has no property to name, so only the file is expected in the error.
    EXPECT_FALSE(parse("{ not json"));
    EXPECT_NE(onlyError().find("page.json"), std::string::npos);
}

// Unlike a malformed property, a reference that resolves to nothing does not refuse the document.
// The font stays null, and the single error names both the property and the path it asked for.
TEST_F(LayoutFileTest, AnUnresolvedReferenceIsLoggedAndTheRestLoads) {
    const auto doc =
        parse(R"({"kind": "qzUILayoutInfo", "root": {"style": {"font": "font/none"}, "text": "x"}})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root->style.font.val.get(), nullptr);
    const std::string error = onlyError();
    EXPECT_NE(error.find("root.style.font"), std::string::npos) << error;
    EXPECT_NE(error.find("font/none"), std::string::npos) << error;
}

TEST_F(LayoutFileTest, FolderRegistersSheetsBeforeDocuments) {
    engine::testkit::TempDir dir("layout");
    auto write = [&](const std::string& name, const std::string& text) {
        // Names may contain a subfolder, which must exist before the stream can open the file.
        std::filesystem::create_directories((dir.path() / name).parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the folder is read.
        std::ofstream(dir.path() / name) << text;
    };
    // "a_page" sorts before "z_sheet": the sheet must still be there when the page loads. The page's text
    // names the sheet kind; only its "kind" decides what it is.
    write("a_page.json", R"({"kind": "qzUILayoutInfo", "width": 200, "styleSheets": ["layout/sub/z_sheet"],
                            "root": {"class": "wide", "text": "qzUIStyleSheet"}})");
    write("sub/z_sheet.json", R"({"kind": "qzUIStyleSheet", "styles": {"wide": {"paddingTop": 7}}})");
    write("broken.json", R"({"kind": "qzUILayoutInfo", "root": {"bogus": 1}})");
    // The page and the sheet count; the broken document is logged and left out without stopping
    // the others.
    EXPECT_EQ(registerLayoutFolder(t.world(), dir.path()), 2);
    // The key is the path relative to the folder, without its extension and with "layout/" in
    // front.
    const auto* page = t.world().load<qzUILayoutInfo>("layout/a_page");
    ASSERT_NE(page, nullptr);
    // The 7 comes from the sheet's "wide" class, which proves that the sheet was available when
    // the page was loaded.
    EXPECT_EQ(page->root->paddingTop, 7);
    EXPECT_NE(t.world().load<qzUIStyleSheet>("layout/sub/z_sheet"), nullptr);
    EXPECT_TRUE(t.loggedProblem("root.bogus"));
}

} // namespace
} // namespace qz2D
