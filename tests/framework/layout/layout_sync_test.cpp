// Layout documents as scene objects: node names and the tree, world placement of border boxes, depths,
// decorations coming and going, stale nodes, re-syncs that touch only what changed, anchor offsets.
#include "framework/layout/qzUILayout.h"
#include "framework/layout/qzUIUtility.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzSprite.h"
#include "framework/text/qzSpriteFont.h"
#include "framework/ui/qzUIControl.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/LayoutFont.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D {
namespace {

using engine::Object;
using engine::Vec3;

// Each test starts from a 300 by 400 document with two children: a text element and below it a box
// with border, background and top margin. The constructor runs no sync, so a test can still change
// styles before its first Sync or step. Tests then edit the element tree in place, sync again, and
// look at the scene objects that result.
class LayoutSyncTest : public ::testing::Test {
protected:
    LayoutSyncTest() {
        // The white texture has to be in the world before the first sync, because a border without
        // an image is drawn with it.
        registerWhiteTexture(t.world());
        info.width = 300;
        info.height = 400;
        qzUIElement& root = *info.root;
        root.name = "page";
        root.style.font = {qzCSS_font::Type::BitmapFont, &glyphs.font};
        title = root.AddElement(std::make_unique<qzUIElement>());
        title->name = "title";
        title->text = u"Settings";
        box = root.AddElement(std::make_unique<qzUIElement>());
        box->name = "box";
        box->style.width = {qzCSS_size_push::Type::Length, 100};
        box->style.height = {qzCSS_size_push::Type::Length, 50};
        // With 2 on each side, the 100 by 50 content gives a border box of 104 by 54, and the
        // background starts 2 in from the border's corner.
        for (qzCSS_size_lengthonly* side : {&box->style.borderSizeTop, &box->style.borderSizeRight,
                                            &box->style.borderSizeBottom, &box->style.borderSizeLeft})
            *side = {qzCSS_size_lengthonly::Type::Length, 2};
        box->style.backgroundColor = {qzCSS_color::Type::Color, {0.1f, 0.2f, 0.3f, 1}};
        box->style.marginTop = {qzCSS_size::Type::Length, 10};
        // The layout object hangs under the layer object, and the first test expects the text
        // sprite created below it to report that layer.
        layoutObject.transform().setParent(&layerObject.transform());
        // This is the document's top left corner, not its centre: half of 300 to the left and half
        // of 400 up puts the page's middle at the origin.
        layoutObject.transform().setPosition({-150, 200, 0});
        // The layout points at the fixture's own document, so a later change to info, title or box
        // is picked up by the next sync without assigning it again.
        layout.layoutInfo = &info;
    }

    // Follows the names one level at a time and gives null at the first one missing. An empty path
    // gives the starting object itself. Inside the loop, t is the child transform and hides the
    // fixture's world.
    Object* find(Object& from, const std::vector<std::string>& path) {
        Object* at = &from;
        for (const std::string& name : path) {
            engine::Transform* t = at->transform().findChild(name);
            if (!t)
                return nullptr;
            at = &t->object();
        }
        return at;
    }
    // Lists direct children in the order the transform holds them, so comparing the result checks
    // sibling order as well as presence.
    std::vector<std::string> childNames(Object& o) {
        std::vector<std::string> names;
        for (engine::Transform* c : o.transform().children())
            names.push_back(c->object().name());
        return names;
    }

    // The world must stay the first member: the initializers of the objects and components below
    // call t.world(), and members are initialized in declaration order.
    engine::testkit::TestWorld t;
    support::LayoutFont glyphs;
    qzUILayoutInfo info;
    qzUIElement* title = nullptr;
    qzUIElement* box = nullptr;
    Object& layerObject = t.world().createObject("layer");
    qzLayer& layer = layerObject.addComponent<qzLayer>();
    Object& layoutObject = t.world().createObject("layout");
    qzUILayout& layout = layoutObject.addComponent<qzUILayout>();
};

TEST_F(LayoutSyncTest, DocumentBecomesANamedObjectTree) {
    layout.Sync();
    Object* page = find(layoutObject, {"[0]page"});
    ASSERT_NE(page, nullptr);
    // Node names carry the sibling index in brackets. The exact list also shows that the page,
    // having neither border nor background here, gets no decoration nodes.
    EXPECT_EQ(childNames(*page), (std::vector<std::string>{"[0]title", "[1]box"}))
        << "the page's own empty content takes no index";
    // Text does not sit on the element's own node: it goes through an inline content node, then
    // one node per line, and the sprite is on the line's content child.
    Object* line = find(*page, {"[0]title", "[0]__inline_content", "[0]__line"});
    ASSERT_NE(line, nullptr);
    Object* content = find(*line, {"__content"});
    ASSERT_NE(content, nullptr);
    auto* text = content->getComponent<qzSpriteFont>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), u"Settings");
    EXPECT_EQ(text->anchor(), Anchor::TopLeft);
    EXPECT_EQ(text->layer(), &layer);
    // The page and the title add no offset of their own, so the first line starts exactly at the
    // document corner.
    EXPECT_EQ(content->transform().position(), (Vec3{-150, 200, 0}));

    Object* boxNode = find(*page, {"[1]box"});
    ASSERT_NE(boxNode, nullptr);
    // Document y grows downward while world y grows upward, so heights are subtracted: 200, less
    // the 20 high title line, less the top margin of 10, gives 170.
    EXPECT_EQ(boxNode->transform().position(), (Vec3{-150, 200 - 20 - 10, 0})) << "below the title line";
    auto* border = find(*boxNode, {"__border"})->getComponent<qzSprite>();
    auto* background = find(*boxNode, {"__background"})->getComponent<qzSprite>();
    ASSERT_NE(border, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_TRUE(border->borderOnly()) << "no border image: the white texture drawn border-only";
    EXPECT_EQ(border->textureInfo(), layout.whiteTexture().get());
    // The border sprite spans the whole border box, 2 + 100 + 2 by 2 + 50 + 2, while the
    // background below covers just the 100 by 50 inside it.
    EXPECT_FLOAT_EQ(border->width(), 104);
    EXPECT_FLOAT_EQ(border->height(), 54);
    EXPECT_FLOAT_EQ(background->width(), 100);
    // The background lies inside the border: from the box node at (-150, 170), 2 to the right and
    // 2 down gives (-148, 168).
    EXPECT_EQ(find(*boxNode, {"__background"})->transform().position(), (Vec3{-148, 168, 0}));

    auto* plane = layoutObject.getComponent<qzUIControl>();
    ASSERT_NE(plane, nullptr);
    // The control pointer was taken before this second sync and is read after it, so its size and
    // anchor are checked on the same component.
    layout.Sync();
    EXPECT_EQ(layoutObject.getComponents<qzUIControl>().size(), 1u) << "a second sync reuses the control";
    EXPECT_FLOAT_EQ(plane->width(), 300);
    EXPECT_FLOAT_EQ(plane->height(), 400);
    EXPECT_EQ(plane->anchor(), Anchor::TopLeft);
}

// Calls SyncElements directly with hand-set computed values, so no style or layout pass takes part
// in the result.
TEST_F(LayoutSyncTest, BorderBoxCornerInWorldSpace) {
    qzUIElement el;
    el.name = "el";
    el.display = qzCSS_display::Block;
    // x and y are the corner of the content area; the node goes to the border box corner, which
    // lies further out by padding and border.
    el.x = 10;
    el.y = 20;
    el.borderSizeLeft = el.borderSizeTop = 2;
    el.paddingLeft = el.paddingTop = 3;
    Object* node = find(layoutObject, {});
    // The 4 comes back as the index in the node name, and (100, 500) is the origin the element is
    // placed from.
    layout.SyncElements(*node, 4, el, 100, 500, 0);
    Object* made = find(layoutObject, {"[4]el"});
    ASSERT_NE(made, nullptr);
    // x is 100 + 10 - 2 - 3 = 105, and y is 500 - 20 + 2 + 3 = 485. The parent object's own
    // position of (-150, 200) does not enter into it.
    EXPECT_EQ(made->transform().position(), (Vec3{105, 485, 0}));
}

TEST_F(LayoutSyncTest, DepthsStackPerLevel) {
    // The page has no decorations by default. A visible background and a single border side are
    // enough to give it both nodes, so level 0 can be measured too.
    info.root->style.backgroundColor = {qzCSS_color::Type::Color, {0, 0, 0, 1}};
    info.root->style.borderSizeLeft = {qzCSS_size_lengthonly::Type::Length, 1};
    layout.Sync();
    // A missing node or sprite yields -1, which matches none of the expected depths, so the test
    // fails without dereferencing null. EXPECT is used because the ASSERT macros cannot return
    // from a lambda that yields a value.
    auto depthOf = [&](const std::vector<std::string>& path) {
        Object* o = find(layoutObject, path);
        EXPECT_NE(o, nullptr);
        auto* s = o ? o->getComponent<qzLayeredSprite>() : nullptr;
        return s ? s->depth() : -1.0f;
    };
    // Each nesting level adds 1, and within a level the border is at +0, the background at +0.1
    // and text at +0.2. A child's border at 1 therefore lies beyond its parent's background at
    // 0.1.
    EXPECT_FLOAT_EQ(depthOf({"[0]page", "__border"}), 0);
    EXPECT_FLOAT_EQ(depthOf({"[0]page", "__background"}), 0.1f);
    EXPECT_FLOAT_EQ(depthOf({"[0]page", "[1]box", "__border"}), 1);
    EXPECT_FLOAT_EQ(depthOf({"[0]page", "[1]box", "__background"}), 1.1f);
    // title (1) → its inline content → its line (2): the text at 2 + 0.2.
    EXPECT_FLOAT_EQ(depthOf({"[0]page", "[0]title", "[0]__inline_content", "[0]__line", "__content"}), 2.2f);
}

TEST_F(LayoutSyncTest, DecorationsGoWhenTheStyleDropsThem) {
    layout.Sync();
    Object* boxNode = find(layoutObject, {"[0]page", "[1]box"});
    ASSERT_NE(find(*boxNode, {"__border"}), nullptr);
    ASSERT_NE(find(*boxNode, {"__background"}), nullptr);

    // The type stays Color; it is the alpha of 0 that makes the background node disappear.
    box->style.backgroundColor = {qzCSS_color::Type::Color, {0, 0, 0, 0}};
    box->style.borderSizeTop = box->style.borderSizeRight = box->style.borderSizeBottom =
        box->style.borderSizeLeft = {qzCSS_size_lengthonly::Type::Length, 0};
    layout.Sync();
    EXPECT_EQ(find(*boxNode, {"__border"}), nullptr);
    EXPECT_EQ(find(*boxNode, {"__background"}), nullptr);
    // Comparing pointers shows that the node survived; a deleted and rebuilt one would have the
    // same name.
    EXPECT_EQ(find(layoutObject, {"[0]page", "[1]box"}), boxNode) << "the node itself is reused";
}

TEST_F(LayoutSyncTest, RemovedElementsLoseTheirNodesOthersStay) {
    // The extra element is added last, so removing it later leaves the indices in the names of the
    // other two nodes unchanged.
    qzUIElement* extra = info.root->AddElement(std::make_unique<qzUIElement>());
    extra->name = "extra";
    extra->text = u"more";
    layout.Sync();
    Object* page = find(layoutObject, {"[0]page"});
    Object* titleNode = find(*page, {"[0]title"});
    ASSERT_EQ(childNames(*page), (std::vector<std::string>{"[0]title", "[1]box", "[2]extra"}));

    info.root->RemoveElement(*extra);
    layout.Sync();
    EXPECT_EQ(childNames(*page), (std::vector<std::string>{"[0]title", "[1]box"}));
    // The title's node must be the same object as before the removal, not a new one under the same
    // name.
    EXPECT_EQ(find(*page, {"[0]title"}), titleNode);

    // Fewer lines: the surplus line nodes go.
    title->text = u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";
    // Twelve four-letter words do not fit into the 300 width and wrap onto two lines, which gives
    // a second line node to lose afterwards.
    layout.Sync();
    Object* inlineNode = find(*page, {"[0]title", "[0]__inline_content"});
    ASSERT_NE(inlineNode, nullptr);
    EXPECT_EQ(childNames(*inlineNode), (std::vector<std::string>{"[0]__line", "[1]__line"}));
    title->text = u"short";
    layout.Sync();
    // The inline content node is read through the pointer taken before this sync, so it has to be
    // kept while its second line is removed.
    EXPECT_EQ(childNames(*inlineNode), (std::vector<std::string>{"[0]__line"}));
}

TEST_F(LayoutSyncTest, AChangedPropertyMarksOnlyTheSpritesDependingOnIt) {
    layout.Sync();
    // New sprites start with pending updates; letting the layer process them clears the flags, so
    // a flag seen later comes from a later sync.
    layer.UpdateSprites();
    auto sprite = [&](const std::vector<std::string>& path) {
        return find(layoutObject, path)->getComponent<qzLayeredSprite>();
    };
    qzLayeredSprite* background = sprite({"[0]page", "[1]box", "__background"});
    qzLayeredSprite* border = sprite({"[0]page", "[1]box", "__border"});
    qzLayeredSprite* text = sprite({"[0]page", "[0]title", "[0]__inline_content", "[0]__line", "__content"});
    // Checks the starting point first: with flags left over, the comparisons further down would
    // prove nothing.
    for (qzLayeredSprite* s : {background, border, text})
        ASSERT_EQ(s->updateFlags(), qzUpdateFlags::None);

    layout.Sync();
    for (qzLayeredSprite* s : {background, border, text})
        EXPECT_EQ(s->updateFlags(), qzUpdateFlags::None) << "an unchanged document changes nothing";

    box->style.backgroundColor = {qzCSS_color::Type::Color, {1, 0, 0, 1}};
    layout.Sync();
    // A new colour must flag the colour but not the vertices, since the box keeps its size and
    // place. The border and text sprites must stay untouched.
    EXPECT_TRUE(has(background->updateFlags(), qzUpdateFlags::Color));
    EXPECT_FALSE(has(background->updateFlags(), qzUpdateFlags::Vertex));
    EXPECT_EQ(border->updateFlags(), qzUpdateFlags::None);
    EXPECT_EQ(text->updateFlags(), qzUpdateFlags::None);
}

TEST_F(LayoutSyncTest, AFittedDocumentFollowsTheCameraView) {
    Object& cameraObject = t.world().createObject("camera");
    cameraObject.transform().setPosition({10, 20, -10});
    auto& camera = cameraObject.addComponent<engine::Camera>();
    camera.orthographic = true;
    camera.orthographicSize = 100;
    layout.fitCamera = &camera;
    // Sync is not called in this test: stepping the world is enough to resize the document, move
    // the layout object and place the nodes.
    t.step();
    const float aspect = camera.aspect();
    // The orthographic size is half the view height, so 100 gives a height of 200. The width is
    // cut to a whole number, while the corner below keeps its fraction.
    EXPECT_EQ(info.width, int(200 * aspect));
    EXPECT_EQ(info.height, 200);
    const Vec3 corner = layoutObject.transform().position();
    EXPECT_FLOAT_EQ(corner.x, 10 - 100 * aspect);
    // The corner is the top left of the view: the camera's y of 20 plus the half height of 100.
    EXPECT_FLOAT_EQ(corner.y, 120);
    Object* boxNode = find(layoutObject, {"[0]page", "[1]box"});
    ASSERT_NE(boxNode, nullptr);
    // The 30 is the title line of 20 plus the box's top margin of 10.
    EXPECT_FLOAT_EQ(boxNode->transform().position().y, 120 - 30) << "placed from the new corner";

    // A half height of 150 gives a document 300 high with its top at 20 + 150 = 170. The box node
    // pointer from the first step is still used, so the node has to be kept.
    camera.orthographicSize = 150;
    t.step();
    EXPECT_EQ(info.height, 300);
    EXPECT_FLOAT_EQ(layoutObject.transform().position().y, 170);
    EXPECT_FLOAT_EQ(boxNode->transform().position().y, 170 - 30);
    EXPECT_FLOAT_EQ(layoutObject.getComponent<qzUIControl>()->height(), 300);
}

TEST(UIUtilityTest, AnchorOffsetsFromTheCentre) {
    engine::testkit::TestWorld t;
    qzPlane& plane = t.world().createObject("plane").addComponent<qzPlane>();
    plane.width(100);
    plane.height(40);
    // The plane's own offset is set to something other than zero to show that it does not leak
    // into the anchor offsets.
    plane.offset({7, 9});
    // Offsets run from the centre to the anchor with y up, so a plane of 100 by 40 gives steps of
    // 50 and 20: its top left is (-50, 20). Hotspot yields no offset.
    const struct {
        Anchor anchor;
        Vec3 offset;
    } cases[] = {
        {Anchor::TopLeft, {-50, 20, 0}},  {Anchor::TopCenter, {0, 20, 0}},  {Anchor::TopRight, {50, 20, 0}},
        {Anchor::MidLeft, {-50, 0, 0}},   {Anchor::MidCenter, {0, 0, 0}},   {Anchor::MidRight, {50, 0, 0}},
        {Anchor::BotLeft, {-50, -20, 0}}, {Anchor::BotCenter, {0, -20, 0}}, {Anchor::BotRight, {50, -20, 0}},
        {Anchor::Hotspot, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        plane.anchor(c.anchor);
        EXPECT_EQ(qzUIUtility::GetOffset(plane), c.offset) << int(c.anchor);
    }
}

} // namespace
} // namespace qz2D
