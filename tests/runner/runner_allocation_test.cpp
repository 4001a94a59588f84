// A warm run allocates nothing per frame: the meters, the ground, the items riding and re-spawning, the
// once-a-second labels (distance, gap) and the heart's beats. This executable counts every allocation.
#include "platform/engine/Audio.h"
#include "platform/engine/testkit/AllocationCounter.h"
#include "support/RunnerWorld.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(RunnerAllocations, WarmRunFramesAllocateNothing) {
    support::RunnerWorld r;
    // The run's sounds, as silent clips: a missing one would log a warning per beat.
    for (const char* sound : {"sound/heartbeat", "sound/gm01", "sound/gm03", "sound/ok"})
        r.world().addResource(sound, std::make_unique<engine::AudioClip>(sound, 0.2f));
    // The advertising object's own retries (an interstitial asked for every few seconds) are not the run's.
    if (engine::Object* adv = r.world().find("ADV"))
        r.world().destroyImmediate(*adv);
    GameMain2& g = r.build(100, 100);
    r.kit().stepSeconds(3); // every label drawn at its longest so far, every item re-spawned once
    g.score = 1000;         // the distance label at its widest for the rest of the test ("1000.00m")
    r.enemy->SetLenth(800);
    r.kit().stepSeconds(1.1);
    const long allocations = engine::testkit::allocationsDuring([&] { r.kit().stepSeconds(3); });
    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(g.isGameRun);
    EXPECT_GT(g.score, 1000); // the run went on meanwhile
}

} // namespace
