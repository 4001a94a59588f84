// The control base: its slot table, activity through the tree, the tree operations, authored bindings
// resolved by method name, and the event sender's warnings.
#include "framework/ui/qzUIButton.h"
#include "framework/ui/qzUIControl.h"
#include "framework/ui/qzUIEventReceiver.h"
#include "framework/ui/qzUIEventSender.h"
#include "framework/ui/qzUIPanel.h"
#include "framework/ui/qzUIProgressBar.h"
#include "framework/ui/qzUIScrollView.h"
#include "framework/ui/qzUIToggleGroup.h"
#include "support/UiWorld.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qz2D::qzUIControl;
using qz2D::qzUIEvent;
using zel::test::UiWorld;
using Names = std::vector<std::string_view>;

// A receiver publishing "Clicked" and counting its calls.
class Counter : public engine::Component, public qz2D::qzUIEventReceiver {
public:
    // Goes up by one per dispatch, not per phase: the handler adds the result of a comparison,
    // which is 1 in the target phase and 0 while capturing or bubbling.
    int calls = 0;

protected:
    void OnCreate() override {
        PublishUIEventHandler(
            "Clicked", [this](qzUIEvent& e) { calls += e.eventPhase == qz2D::qzUIEventPhase::Target; });
    }
};

// Each expected list is built by extending the previous one, so both the names and their order
// count: 10 base slots, 13 for the button, 15 for the toggle, 16 for the toggle group. A slot
// inserted in the middle of a base class's list fails here even if no name is lost.
TEST(Control, EachClassListsItsBasesSlotsThenItsOwn) {
    const Names base{"onFocus",    "onUnfocus",   "onActive",    "onDeactive", "onHoverIn",
                     "onHoverOut", "onHoverMove", "onPressDown", "onPressUp",  "onMouseWheel"};
    EXPECT_EQ(qzUIControl::allEventNames(), base);
    Names button = base;
    button.insert(button.end(), {"onClick", "onButtonDown", "onButtonUp"});
    EXPECT_EQ(qz2D::qzUIButton::allEventNames(), button);
    Names toggle = button;
    toggle.insert(toggle.end(), {"onChecked", "onUnchecked"});
    EXPECT_EQ(qz2D::qzUIToggle::allEventNames(), toggle);
    Names group = toggle;
    group.push_back("onCheckChanged");
    EXPECT_EQ(qz2D::qzUIToggleGroup::allEventNames(), group);
    EXPECT_EQ(qz2D::qzUIPanel::allEventNames().size(), base.size() + 8);
    EXPECT_EQ(qz2D::qzUIPanel::allEventNames().back(), "onFadeOut");
    EXPECT_EQ(qz2D::qzUIProgressBar::allEventNames().back(), "onProgressChanged");
    EXPECT_EQ(qz2D::qzUIScrollView::allEventNames().size(), base.size() + 3);
}

// The listener is added inside the build callback, before the slots are checked. If creation
// replaced a list that already existed, the early listener would be lost and the count would stay
// at 0.
TEST(Control, CreationMakesEverySlotAndKeepsEarlierListeners) {
    UiWorld ui;
    qz2D::qzUIToggle* t = nullptr;
    int early = 0;
    ui.build([&] {
        t = &ui.add<qz2D::qzUIToggle>("t", nullptr, {0, 0}, {10, 10});
        t->AddEventListener("onChecked", qz2D::qzUIEventFunc([&](qzUIEvent&) { ++early; }));
    });
    for (std::string_view name : t->GetEventNames())
        EXPECT_NE(t->FindSlot(name), nullptr) << name;
    // Compares pointers, not contents: the field and the table must share one list, or a listener
    // added by name would be missed by code that goes through the field.
    EXPECT_EQ(t->onChecked, t->FindSlot("onChecked")) << "the cached field is the table's list";
    EXPECT_EQ(t->onClick, t->FindSlot("onClick"));
    t->isChecked(true);
    EXPECT_EQ(early, 1);
}

// root ← mid ← leaf
class Tree : public ::testing::Test {
protected:
    void SetUp() override {
        ui.build([&] {
            root = &ui.add<qzUIControl>("root", nullptr, {0, 0}, {100, 100});
            // An object without a control between root and mid: mid's parent is still root.
            engine::Object& plain = ui.world().createObject("plain", &root->object().transform());
            mid = &ui.add<qzUIControl>("mid", &plain, {0, 0}, {50, 50});
            leaf = &ui.add<qzUIControl>("leaf", &mid->object(), {0, 0}, {20, 20});
            other = &ui.add<qzUIControl>("other", nullptr, {0, 0}, {20, 20});
        });
        // Only the three controls of the chain are recorded; events on `other` would not show up
        // in take().
        for (qzUIControl* c : {root, mid, leaf})
            for (const char* slot : {"onActive", "onDeactive"})
                ui.listen(*c, slot);
    }
    UiWorld ui;
    qzUIControl *root = nullptr, *mid = nullptr, *leaf = nullptr, *other = nullptr;
};

// Events are raised only for controls whose activity really changes, parent before child. take()
// hands over what was recorded since the last call, so each expectation covers just the step
// before it.
TEST_F(Tree, ActivityWalksDownUntilAnUnchangedChild) {
    EXPECT_EQ(mid->parent.get(), root);
    leaf->activeSelf(false);
    EXPECT_EQ(ui.take(), (std::vector<std::string>{"leaf.onDeactive"}));
    mid->activeInHierarchy(false);
    EXPECT_EQ(ui.take(), (std::vector<std::string>{"mid.onDeactive"}))
        << "the walk stops at the inactive leaf";
    root->activeInHierarchy(true);
    EXPECT_TRUE(ui.take().empty()) << "unchanged: children are not visited";
    // The leaf was switched off on its own at the start, yet this walk turns it on again, because
    // it is a child whose state differs. That is why its activeSelf reads true at the end.
    mid->activeInHierarchy(true);
    EXPECT_EQ(ui.take(), (std::vector<std::string>{"mid.onActive", "leaf.onActive"}));
    // Changes the flag without raising events. The leaf still reads as inactive in the hierarchy,
    // though its own flag is untouched and root is two levels up.
    root->Internal_SetActive(false);
    EXPECT_TRUE(ui.take().empty());
    EXPECT_FALSE(leaf->activeInHierarchy()) << "an inactive grandparent";
    EXPECT_TRUE(leaf->activeSelf());
}

TEST_F(Tree, AddChildRefusesCyclesAndMovesChildren) {
    // Root is already above mid, so accepting it as a child would close a loop and walks up the
    // parents would not end. The refusal is silent and leaves the tree as it was; the same holds
    // for adding a control to itself.
    mid->AddChild(root);
    EXPECT_EQ(root->parent.get(), nullptr) << "an ancestor is refused";
    leaf->AddChild(leaf);
    EXPECT_EQ(leaf->parent.get(), mid);
    EXPECT_TRUE(root->IsSelfOrAncestorOf(leaf));
    EXPECT_FALSE(leaf->IsSelfOrAncestorOf(root));
    EXPECT_FALSE(root->IsSelfOrAncestorOf(nullptr));
    other->AddChild(leaf);
    EXPECT_EQ(leaf->parent.get(), other);
    EXPECT_TRUE(mid->children.empty()) << "moved away from its old parent";
    // Adding a child to the parent it already has must not list it twice.
    other->AddChild(leaf);
    EXPECT_EQ(other->children.size(), 1u);
    other->RemoveChild(leaf);
    EXPECT_EQ(leaf->parent.get(), nullptr);
}

// The two cases differ. A child is taken out of its parent's list, while a root's entry stays at
// its index and reads as null, so code that walks the roots has to test each entry.
TEST_F(Tree, ADestroyedControlLeavesItsParent) {
    ui.world().destroyImmediate(leaf->object());
    EXPECT_TRUE(mid->children.empty());
    ui.world().destroyImmediate(root->object());
    EXPECT_EQ(ui.mng().controls[0].get(), nullptr) << "a root reads as none once gone";
    ui.mouseTo({0, 0});
    ui.step(); // picking skips it
}

// Five bindings are authored. The first gives two listeners, one per Counter on the receiver; the
// second repeats it and adds none; the next two name a method their object does not publish and
// log a warning; the last has no receiver and adds nothing. That leaves 2 in the list.
TEST(Control, BindingsResolveByMethodNameOnEveryReceivingComponent) {
    UiWorld ui;
    qz2D::qzUIButton* button = nullptr;
    Counter *first = nullptr, *second = nullptr;
    engine::Object* receiver = nullptr;
    ui.build([&] {
        receiver = &ui.world().createObject("receiver");
        first = &receiver->addComponent<Counter>();
        second = &receiver->addComponent<Counter>();
        engine::Object& mute = ui.world().createObject("mute");
        engine::Object& b = ui.world().createObject("button");
        button = &b.addComponent<qz2D::qzUIButton>();
        button->events.push_back({"onClick",
                                  {{engine::Ref<engine::Object>(receiver), "Clicked", false},
                                   {engine::Ref<engine::Object>(receiver), "Clicked", false},
                                   {engine::Ref<engine::Object>(&mute), "Clicked", false},
                                   {engine::Ref<engine::Object>(receiver), "Missing", false},
                                   {{}, "Clicked", false}}});
    });
    EXPECT_EQ(button->onClick->size(), 2u) << "one listener per component; the repeat adds none";
    EXPECT_TRUE(ui.kit.loggedProblem("Can not find method Clicked in mute"));
    EXPECT_TRUE(ui.kit.loggedProblem("Can not find method Missing in receiver"));
    // A plain event raised by hand; with bubbling off it reaches just the button, and each Counter
    // is called once.
    qzUIEvent e;
    e.bubbles = false;
    button->OnClick(e);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
}

// Two separate failures. The first sender has an empty list but no control beside it, which is
// enough for a warning. The second has a button, but slot names must match exactly: the button has
// onClick and onPressDown, not OnClicked or OnPressed.
TEST(Control, TheEventSenderFindsNoNotification) {
    UiWorld ui;
    ui.build([&] {
        engine::Object& lone = ui.world().createObject("lone");
        lone.addComponent<qz2D::qzUIEventSender>();
        engine::Object& b = ui.world().createObject("withControl");
        b.addComponent<qz2D::qzUIButton>();
        auto& sender = b.addComponent<qz2D::qzUIEventSender>();
        sender.emitterList.push_back({"OnClicked", {}});
        sender.emitterList.push_back({"OnPressed", {}});
    });
    EXPECT_TRUE(ui.kit.loggedProblem("qzUIEventSender: no control on lone"));
    EXPECT_TRUE(ui.kit.loggedProblem("Can not find event OnClicked in withControl"));
    EXPECT_TRUE(ui.kit.loggedProblem("Can not find event OnPressed in withControl"));
}

} // namespace
