// Atlases: the quantised scale, the trim threshold range, the padding each mode gives, region lookup by
// name, and the world's atlas list.
#include "framework/render/qzAtlas.h"
#include "framework/render/qzAtlasUtility.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <vector>

namespace qz2D {
namespace {

TEST(QzAtlasScale, ClampsThenQuantisesToHundredthsHalvesToEven) {
    struct Case {
        float set, want;
    };
    for (const Case& c : {Case{0.125f, 0.12f}, Case{0.375f, 0.38f}, Case{0.625f, 0.62f}, Case{0.01f, 0.1f},
                          Case{3, 2}, Case{-1, 0.1f}, Case{0.5f, 0.5f}, Case{1.234f, 1.23f}}) {
        qzAtlas atlas;
        atlas.scale(c.set);
        EXPECT_FLOAT_EQ(atlas.scale(), c.want) << c.set;
    }
}

TEST(QzAtlasScale, SettingTheCurrentValueChangesNothing) {
    qzAtlas atlas;
    atlas.scale_ = 1.005f; // as stored, not quantised
    atlas.scale(1.005f);
    EXPECT_EQ(atlas.scale(), 1.005f);
    atlas.scale(1.006f);
    EXPECT_FLOAT_EQ(atlas.scale(), 1.01f);
}

TEST(QzAtlasTrimThreshold, KeptWithinOneTo255) {
    struct Case {
        int set, want;
    };
    for (const Case& c :
         {Case{0, 1}, Case{300, 255}, Case{128, 128}, Case{1, 1}, Case{255, 255}, Case{-7, 1}}) {
        qzAtlas atlas;
        atlas.trimThreshold(c.set);
        EXPECT_EQ(atlas.trimThreshold(), c.want) << c.set;
    }
}

TEST(QzAtlasPadding, PerMode) {
    struct Case {
        qzAtlas::PaddingMode mode;
        bool paddingBleed;
        int custom, want;
    };
    using P = qzAtlas::PaddingMode;
    for (const Case& c : {Case{P::Auto, true, 1, 2}, Case{P::Auto, false, 1, 1}, Case{P::None, true, 5, 0},
                          Case{P::Custom, true, 5, 5}, Case{P::Custom, false, 0, 0}}) {
        qzAtlas atlas;
        atlas.paddingMode = c.mode;
        atlas.usePaddingBleed = c.paddingBleed;
        atlas.customPadding = c.custom;
        EXPECT_EQ(atlas.actualPadding(), c.want) << int(c.mode) << " " << c.paddingBleed;
    }
    EXPECT_EQ(qzAtlas().actualPadding(), 2);
}

class QzAtlasLookup : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    qzAtlas& atlas = t.world().createAsset<qzAtlas>("ui");
    qzTextureInfo& region(const char* name) {
        qzTextureInfo& info = t.world().createAsset<qzTextureInfo>(name);
        atlas.textureInfos.emplace_back(&info);
        return info;
    }
};

TEST_F(QzAtlasLookup, FirstRegionOfExactlyThatName) {
    qzTextureInfo& button = region("button");
    qzTextureInfo& upper = region("Button");
    region("button");
    EXPECT_EQ(atlas.GetTextureInfoByName("button"), &button);
    EXPECT_EQ(atlas.GetTextureInfoByName("Button"), &upper);
    EXPECT_EQ(atlas.GetTextureInfoByName("BUTTON"), nullptr);
    EXPECT_EQ(atlas.GetTextureInfoByName("butto"), nullptr);
    EXPECT_EQ(atlas.GetTextureInfoByName(""), nullptr);
}

TEST_F(QzAtlasLookup, DestroyedRegionsAreSkipped) {
    qzTextureInfo& first = region("icon");
    qzTextureInfo& second = region("icon");
    t.world().destroyAsset(first);
    EXPECT_EQ(atlas.GetTextureInfoByName("icon"), &second);
    t.world().destroyAsset(second);
    EXPECT_EQ(atlas.GetTextureInfoByName("icon"), nullptr);
}

class QzAtlasUtilityTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    void SetUp() override { qzAtlasUtility::atlasList().clear(); }
    void TearDown() override { qzAtlasUtility::atlasList().clear(); }
    std::vector<qzAtlas*> listed() {
        std::vector<qzAtlas*> out;
        for (const auto& a : qzAtlasUtility::atlasList())
            out.push_back(a.get());
        return out;
    }
};

TEST_F(QzAtlasUtilityTest, AddsEachAtlasOnce) {
    qzAtlas& a = t.world().createAsset<qzAtlas>("a");
    qzAtlas& b = t.world().createAsset<qzAtlas>("b");
    qzAtlasUtility::AddAtlas(a);
    qzAtlasUtility::AddAtlas(b);
    qzAtlasUtility::AddAtlas(a);
    EXPECT_EQ(listed(), (std::vector<qzAtlas*>{&a, &b}));
}

TEST_F(QzAtlasUtilityTest, DropsDestroyedAtlasesOnlyWhereTheWalkPasses) {
    qzAtlas& a = t.world().createAsset<qzAtlas>("a");
    qzAtlas& b = t.world().createAsset<qzAtlas>("b");
    qzAtlas& c = t.world().createAsset<qzAtlas>("c");
    for (qzAtlas* atlas : {&a, &b, &c})
        qzAtlasUtility::AddAtlas(*atlas);
    t.world().destroyAsset(b);

    qzAtlasUtility::AddAtlas(a); // stops at a: the dead entry behind it stays
    EXPECT_EQ(listed(), (std::vector<qzAtlas*>{&a, nullptr, &c}));

    qzAtlasUtility::AddAtlas(c); // walks past the dead entry
    EXPECT_EQ(listed(), (std::vector<qzAtlas*>{&a, &c}));

    t.world().destroyAsset(a);
    qzAtlas& d = t.world().createAsset<qzAtlas>("d");
    qzAtlasUtility::AddAtlas(d);
    EXPECT_EQ(listed(), (std::vector<qzAtlas*>{&c, &d}));
}

TEST_F(QzAtlasUtilityTest, TheComponentSwitchesItselfOffAtStart) {
    auto& utility = t.world().createObject("atlases").addComponent<qzAtlasUtility>();
    EXPECT_TRUE(utility.enabled());
    t.step();
    EXPECT_FALSE(utility.enabled());
}

} // namespace
} // namespace qz2D
