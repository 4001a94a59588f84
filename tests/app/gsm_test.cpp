// GSM: found or made once per world from its template, kept across screens, deleted on request.
#include "app/GSM.h"
#include "platform/engine/Object.h"
#include "support/ShellWorld.h"

#include <gtest/gtest.h>

namespace {

using support::ShellWorld;

// GSM::H() logs this text when it has to make the instance, so counting it tells a creation from a
// plain lookup: still one after a screen load, two after Del() and another access.
constexpr const char* kMade = "error not found data GSM and Make IT";

TEST(GsmTest, IsMadeOnceFromItsTemplateAndSurvivesScreenLoads) {
    ShellWorld shell({"title", "help"});
    GSM* gsm = GSM::H();
    ASSERT_NE(gsm, nullptr);
    EXPECT_EQ(gsm->object().name(), "GSM");
    EXPECT_EQ(shell.kit.loggedCount(kMade), 1u);
    EXPECT_EQ(GSM::H(), gsm);
    ASSERT_TRUE(shell.world().loadScreenNow("help"));
    // The pointer alone could compare equal after the object died. The reference tests false once
    // its target is destroyed, so it shows that the instance outlived the load.
    engine::Ref<GSM> kept(gsm);
    EXPECT_TRUE(kept);
    EXPECT_EQ(GSM::H(), gsm);
    EXPECT_EQ(shell.world().findObjectsOfType<GSM>(true).size(), 1u);
    EXPECT_EQ(shell.kit.loggedCount(kMade), 1u);
}

TEST(GsmTest, FindsOneAlreadyLoadedWithoutMakingAnother) {
    ShellWorld shell;
    engine::Object& holder = shell.world().createObject("Managers");
    GSM& own = holder.addComponent<GSM>();
    EXPECT_EQ(GSM::H(), &own);
    EXPECT_FALSE(shell.kit.logged(kMade));
    EXPECT_EQ(shell.world().findObjectsOfType<GSM>(true).size(), 1u);
}

TEST(GsmTest, DelDestroysTheInstanceAndTheNextAccessMakesANewOne) {
    ShellWorld shell;
    GSM* first = GSM::H();
    ASSERT_NE(first, nullptr);
    engine::Ref<GSM> old(first);
    GSM::Del();
    // The reference is checked after a frame has run, which gives the deletion time to take
    // effect.
    shell.kit.step();
    EXPECT_FALSE(old);
    GSM* second = GSM::H();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(engine::Ref<GSM>(second));
    EXPECT_EQ(shell.kit.loggedCount(kMade), 2u);
}

TEST(GsmTest, EachWorldHasItsOwn) {
    ShellWorld one;
    GSM* first = GSM::H();
    GSM* second = nullptr;
    {
        // While this inner world lives, H() answers for it. When the scope ends, the outer world's
        // instance must be found again, not a second one made.
        ShellWorld two;
        second = GSM::H();
        EXPECT_EQ(&second->world(), &two.world());
    }
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(&first->world(), &one.world());
    EXPECT_EQ(GSM::H(), first);
}

TEST(GsmTest, WithoutTheTemplateThereIsNone) {
    engine::testkit::TestWorld bare;
    EXPECT_EQ(GSM::H(), nullptr);
    GSM::Del(); // nothing to delete
}

} // namespace
