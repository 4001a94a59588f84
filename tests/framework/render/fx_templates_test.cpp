// The game's particle effects as template documents: each loads through the document library with the
// engine's and the framework's components, instantiates, draws its fx atlas sprites through a shared
// material, bursts at once, dies out when its settings say and then removes itself; qzParticleSprite's
// failures.
#include "framework/render/qzParticleSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Object.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/BuiltAtlases.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace qz2D {
namespace {

namespace fs = std::filesystem;

// Both directories are macros the build must define as paths; one holds the built atlases, the
// other the template documents the first test scans.
const fs::path kBuiltAtlases = ZEL_BUILT_ATLAS_DIR;
const fs::path kFxTemplates = ZEL_FX_TEMPLATES_DIR;

class FxTemplatesTest : public ::testing::Test {
protected:
    // Components are registered before a test adds or instantiates a template that names them. The
    // atlas count uses EXPECT because ASSERT cannot return from a constructor; with no atlas
    // loaded, the null checks in the tests stop them.
    FxTemplatesTest() {
        engine::registerEngineComponents(registry);
        registerParticleSprite(registry);
        EXPECT_GT(testsupport::addBuiltAtlases(t.world(), kBuiltAtlases), 0);
    }

    // Every effect of the instance and its children.
    static std::vector<engine::ParticleEffect*> effects(const engine::Object& o) {
        // The tests rely on the order of this list: the root's effect comes first, then the
        // children's in the order of Case::sprites.
        return o.getComponentsInChildren<engine::ParticleEffect>(true);
    }
    // When a one-shot effect stops being alive, in seconds after it starts playing: it emits for its
    // duration, and its last particles live their lifetime.
    static float lastDeath(const engine::ParticleEffect& e) {
        const engine::ParticleSettings& s = e.settings();
        // With a rate, a particle may still be born as the duration ends, so the two times add up;
        // a burst alone is born at the start, so the longer one counts. A duration of 0.5 and a
        // lifetime of 0.4 give 0.9 with a rate and 0.5 without.
        return s.emissionRate > 0 ? s.duration + s.startLifetime : std::max(s.duration, s.startLifetime);
    }
    static bool anyAlive(const engine::Object& o) {
        for (const engine::ParticleEffect* e : effects(o))
            if (e->isAlive())
                return true;
        return false;
    }

    // Declared first, so lines are captured from before the world is built until after it is gone.
    // The library takes the world and the registry in its initializer and so must come after both.
    engine::testkit::LogCapture log;
    engine::testkit::TestWorld t{1.0f / 60.0f};
    engine::ComponentRegistry registry;
    engine::DocumentLibrary library{t.world(), registry};
};

TEST_F(FxTemplatesTest, EveryEffectLoadsBurstsWithItsSpritesAndDiesOut) {
    struct Case {
        const char* path;
        std::vector<const char*> sprites; // the fx frame of the root, then of each child
        engine::Vec3 placed;              // where the root stands when instantiated without a position
        // The pair brackets the end of the effect: menu_fx must still show at 0.45 and be gone by
        // 0.6.
        double stillAlive, deadBy;        // seconds after instantiation
    };
    const std::vector<Case> cases{
        {"fx/menu_fx", {"spark", "ring", "dot"}, {0, 0, 0}, 0.45, 0.6},
        {"fx/result_fx", {"confetti", "glow", "star"}, {0, 40, 350}, 1.7, 1.9},
        {"fx/resultfail_fx", {"smoke", "drop", "shard"}, {0, 40, 350}, 2.3, 2.5},
        {"fx/fx_jumsu", {"jumsu_plus", "jumsu_0", "dot"}, {0, 0, 0}, 0.75, 0.9},
    };
    int files = 0;
    for (const auto& entry : fs::directory_iterator(kFxTemplates)) {
        std::ifstream in(entry.path());
        const std::string text(std::istreambuf_iterator<char>(in), {});
        // The quotes are part of the search, so a longer component name that merely contains this
        // one does not match.
        if (text.find("\"ParticleEffect\"") == std::string::npos)
            continue; // not an effect (the screen fade lives here too)
        std::string error;
        // The key is "fx/" plus the file name without its extension, and has to equal a Case::path
        // for instantiate to find it. A document that fails to load is reported and still counted,
        // so the count below compares files, not successes.
        EXPECT_TRUE(library.add(engine::DocumentKind::Template, "fx/" + entry.path().stem().string(), text,
                                entry.path().string(), error))
            << error;
        ++files;
    }
    EXPECT_EQ(files, int(cases.size())) << "every effect is listed here";

    const auto* page = t.world().load<engine::Texture2D>("atlas/fx/texture");
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Object* fx = t.world().instantiate(c.path);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->transform().position(), c.placed);
        const std::vector<engine::ParticleEffect*> all = effects(*fx);
        // Must stop here on a mismatch, since the loop indexes c.sprites by the effect's position.
        ASSERT_EQ(all.size(), c.sprites.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(c.sprites[i]);
            const engine::ParticleEffect& e = *all[i];
            const auto* region = t.world().load<qzTextureInfo>(std::string("atlas/fx/") + c.sprites[i]);
            ASSERT_NE(region, nullptr);
            ASSERT_NE(e.material.get(), nullptr);
            EXPECT_EQ(e.material->mainTexture(), page);
            EXPECT_EQ(e.material.get(), all[0]->material.get()) << "one material for the page";
            const engine::Rect& r = e.settings().textureRect;
            // textureRect is in fractions of the page, so multiplying by the page size gives
            // pixels: 0.25 of a 256 wide page is 64. The size is compared with the rotated one
            // because the rect measures the picture as it lies on the page.
            EXPECT_FLOAT_EQ(r.x * float(page->width()), float(region->x));
            EXPECT_FLOAT_EQ(r.y * float(page->height()), float(region->y));
            EXPECT_FLOAT_EQ(r.width * float(page->width()), float(region->rotatedWidth()));
            EXPECT_FLOAT_EQ(r.height * float(page->height()), float(region->rotatedHeight()));
            EXPECT_EQ(e.settings().textureTurned, region->rotated);
            // lastDeath holds only for effects that do not loop.
            EXPECT_FALSE(e.settings().looping);
            EXPECT_TRUE(e.isPlaying()) << "plays on awake";
        }
        t.step();
        for (const engine::ParticleEffect* e : all)
            EXPECT_FALSE(e->particles().empty()) << "a burst at once";

        // The root cleans up the whole effect, so it is the last to die.
        EXPECT_TRUE(all[0]->settings().destroyWhenDone);
        for (const engine::ParticleEffect* e : all)
            EXPECT_LE(lastDeath(*e), lastDeath(*all[0])) << e->object().name() << " outlives the root";

        // Tells whether the object still exists; once it reports false, neither fx nor the
        // pointers in all may be used.
        const engine::Ref<engine::Object> alive(fx);
        // One step has already run, so this check falls a step later than stillAlive says. The
        // ASSERT below it keeps anyAlive from reading a destroyed object.
        t.stepSeconds(c.stillAlive);
        ASSERT_TRUE(alive.alive());
        EXPECT_TRUE(anyAlive(*fx)) << "still showing after " << c.stillAlive << " s";
        t.stepSeconds(c.deadBy - c.stillAlive);
        EXPECT_FALSE(alive.alive()) << "gone after " << c.deadBy << " s";
        // Only an effect that failed to remove itself is destroyed here, so that it does not
        // linger into the next case.
        if (alive.alive())
            t.world().destroyImmediate(*fx);
    }
    // A captured line of any level fails the test. This runs after all the cases, outside their
    // trace, so only the text tells which effect logged it.
    for (const engine::LogLine& line : engine::log::captured())
        ADD_FAILURE() << "logged: " << line.text;
}

TEST_F(FxTemplatesTest, AParticleSpriteWithoutEffectOrPictureLogsAndChangesNothing) {
    // The picture must exist, or the "no effect" case would lack both things and not test the
    // missing effect alone.
    auto* spark = t.world().load<qzTextureInfo>("atlas/fx/spark");
    ASSERT_NE(spark, nullptr);
    struct Case {
        const char* what;
        bool withEffect;
        qzTextureInfo* sprite;
        const char* logged;
    } cases[] = {
        {"no effect", false, spark, "qzParticleSprite: no particle effect"},
        {"no sprite", true, nullptr, "qzParticleSprite: no sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the lines of the case before, so that exactly one match means this case logged its
        // failure once.
        engine::log::clearCaptured();
        engine::Object& o = t.world().createObject("fx");
        engine::ParticleEffect* effect = nullptr;
        // The effect is added ahead of qzParticleSprite and the sprite is set within the same
        // build call, so each case lacks just the one thing it names.
        t.world().build([&] {
            if (c.withEffect)
                effect = &o.addComponent<engine::ParticleEffect>();
            o.addComponent<qzParticleSprite>().sprite = c.sprite;
        });
        EXPECT_EQ(engine::log::countCaptured(c.logged), 1u);
        if (effect) {
            // No material and the full 0 to 1 rect are what an untouched effect holds, so a
            // half-applied sprite would show here.
            EXPECT_EQ(effect->material.get(), nullptr);
            EXPECT_EQ(effect->settings().textureRect, (engine::Rect{0, 0, 1, 1}));
        }
        t.world().destroyImmediate(o);
    }
}

} // namespace
} // namespace qz2D
