// Screen and template documents: what they build, the one error a bad one gives, and reloading.
#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Document.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Light.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Shader.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace engine;
namespace fs = std::filesystem;

enum class Mood { Calm, Angry };

// A game-side component: every field kind, one of them behind a setter.
class Runner : public Copyable<Runner> {
public:
    int hp = 0;
    std::uint32_t mask = 0;
    float speed = 0;
    bool boss = false;
    std::string host;
    Vec2 size{0};
    Color tint;
    Mood mood = Mood::Calm;
    Ref<Object> target;
    Ref<Camera> camera;
    std::vector<Ref<Object>> crew;
    int mp() const { return mp_; }
    void setMp(int mp) { mp_ = mp; }
    // Starts at −1, a value that tells "OnCreate has not run" apart from "it ran before hp was
    // set", which would leave 0.
    int createdWithHp = -1; // what OnCreate saw: values are set before it

protected:
    void OnCreate() override { createdWithHp = hp; }

private:
    int mp_ = 0;
};

// A package-style component: private state behind setters of a base class, a name taken as a view, an
// enum setter and a resource by plain pointer.
class Plate : public Component {
public:
    // The view is copied into a string, because the text it points to need not outlive the call.
    void label(std::string_view text) { label_ = text; }
    void mood(Mood value) { mood_ = value; }
    // The plate does not own the mesh: addResource took the unique_ptr, so the pointer is good
    // only while the world keeps the resource.
    void mesh(Mesh* value) { mesh_ = value; }
    std::string label_;
    Mood mood_ = Mood::Calm;
    Mesh* mesh_ = nullptr;
};
// Adds nothing of its own. It exists so that fields registered for a derived type can use setters
// that belong to its base.
class WidePlate : public Copyable<WidePlate, Plate> {};

// The engine's own types go in first, so test documents can mix Camera or BoxCollider with the
// types defined here.
void registerTestComponents(ComponentRegistry& r) {
    registerEngineComponents(r);
    // hp is written straight into the member, while mp goes through setMp because mp_ is private.
    // Enum names are listed here by hand; a document can use only the names in this list, and
    // error messages quote them in this order.
    r.add<Runner>("Runner")
        .field("hp", &Runner::hp)
        .field("mp", &Runner::setMp)
        .field("mask", &Runner::mask)
        .field("speed", &Runner::speed)
        .field("boss", &Runner::boss)
        .field("host", &Runner::host)
        .field("size", &Runner::size)
        .field("tint", &Runner::tint)
        .enumField("mood", &Runner::mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}})
        .reference("target", &Runner::target)
        .reference("camera", &Runner::camera)
        .references("crew", &Runner::crew);
    // The member pointers are those of Plate, not WidePlate, so the registry must accept members
    // of a base class and take each value's type from the setter's parameter.
    r.add<WidePlate>("WidePlate")
        .field("label", &Plate::label)
        .enumField("mood", &Plate::mood, {{"Calm", Mood::Calm}, {"Angry", Mood::Angry}})
        .resource("mesh", &Plate::mesh);
}

// Tag, layer and radius differ from what a bare object would have, so an instance that shows them
// must have got them from here.
const char* kBadge = R"({"root": {"name": "Badge", "tag": "Badge", "layer": 3,
  "components": [{"type": "SphereCollider", "radius": 2}],
  "children": [{"name": "Icon"}]}})";

// The Runner stands before the children it points at: its target is a path from the document's
// top, "Game/Land/B", so references can be resolved only once the whole tree exists. The camera is
// named by its object, and the field's type picks the component on it. The culling mask is the
// largest 32-bit unsigned number, which a signed int could not carry. Game starts inactive, which
// holds back its OnCreate.
const char* kScreen = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera",
   "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographic": true, "orthographicSize": 240, "clearFlags": "DepthOnly", "rect": [0, 0.5, 1, 0.5],
                   "backgroundColor": "#FF800080", "cullingMask": 4294967295}]},
  {"name": "Game", "layer": 5, "active": false,
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2},
   "components": [{"type": "Runner", "hp": 100, "mp": 50, "speed": 1.5, "boss": true, "host": "127.0.0.1",
                   "size": [320, 480], "tint": [0.5, 0.25, 1], "mood": "Angry", "target": "Game/Land/B",
                   "camera": "Main Camera", "mask": 7},
                  {"type": "BoxCollider", "enabled": false, "size": [2, 3, 4]}],
   "children": [
     {"name": "Land", "children": [{"name": "A"}, {"name": "B", "tag": "Ground"}, {"name": "C"}]},
     {"name": "Prize", "template": "ui/badge", "transform": {"position": [5, 0]}}]}
]})";

// Every test gets a new world and an empty library. The declaration order matters: world is taken
// from kit, and library is built from world and registry.
struct Documents : ::testing::Test {
    Documents() { registerTestComponents(registry); }

    // The source name is the key plus ".json", and that is the prefix the expected error lines
    // start with.
    bool add(DocumentKind kind, const std::string& key, const std::string& text) {
        error.clear();
        return library.add(kind, key, text, key + ".json", error);
    }

    testkit::TestWorld kit;
    World& world = kit.world();
    ComponentRegistry registry;
    DocumentLibrary library{world, registry};
    std::string error;
};

TEST_F(Documents, AScreenBuildsTheTreeItDescribes) {
    // The template has to be added first, since a screen naming an unknown template is refused
    // when it is added.
    ASSERT_TRUE(add(DocumentKind::Template, "ui/badge", kBadge)) << error;
    ASSERT_TRUE(add(DocumentKind::Screen, "title", kScreen)) << error;
    ASSERT_TRUE(world.loadScreenNow("title"));

    Object* camObject = world.find("Main Camera");
    ASSERT_NE(camObject, nullptr);
    EXPECT_EQ(camObject->tag(), "MainCamera");
    EXPECT_EQ(camObject->transform().localPosition(), Vec3(0, 0, -10));
    auto* cam = camObject->getComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->orthographicSize, 240);
    EXPECT_EQ(cam->clearFlags, CameraClear::DepthOnly);
    EXPECT_EQ(cam->cullingMask, 0xFFFFFFFFu);
    // A rect is given as x, y, width, height, so the two 0.5 values are the lower edge and the
    // height.
    EXPECT_EQ(cam->rect.y, 0.5f);
    EXPECT_EQ(cam->rect.height, 0.5f);
    EXPECT_FLOAT_EQ(cam->backgroundColor.r, 1);
    // The colour "#FF800080" is read as red, green, blue, alpha: 0x80 is 128, so green and alpha
    // are both 128 / 255.
    EXPECT_NEAR(cam->backgroundColor.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(cam->backgroundColor.b, 0);
    EXPECT_NEAR(cam->backgroundColor.a, 128 / 255.0f, 1e-6);

    // Inactive objects are not found by name: reach them through the object list.
    Object* game = nullptr;
    for (const auto& o : world.objects())
        if (o->name() == "Game")
            game = o.get();
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->activeSelf());
    EXPECT_EQ(game->layer(), 5);
    EXPECT_EQ(game->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(game->transform().localEulerAngles().y, 90, 1e-3);
    // A scale given as one number applies to all three axes.
    EXPECT_EQ(game->transform().localScale(), Vec3(2));

    auto* runner = game->getComponent<Runner>();
    ASSERT_NE(runner, nullptr);
    EXPECT_EQ(runner->hp, 100);
    EXPECT_EQ(runner->mp(), 50);
    EXPECT_EQ(runner->mask, 7u);
    EXPECT_FLOAT_EQ(runner->speed, 1.5f);
    EXPECT_TRUE(runner->boss);
    EXPECT_EQ(runner->host, "127.0.0.1");
    EXPECT_EQ(runner->size, Vec2(320, 480));
    EXPECT_FLOAT_EQ(runner->tint.g, 0.25f);
    // The tint has three numbers, and the alpha it leaves out becomes 1.
    EXPECT_FLOAT_EQ(runner->tint.a, 1);
    EXPECT_EQ(runner->mood, Mood::Angry);
    // The document gave the object's path; the reference holds the Camera found on that object.
    EXPECT_EQ(runner->camera.get(), cam);
    auto* box = game->getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    // Set on the component alone. It is independent of the object's own active flag, which is also
    // off here.
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->size, Vec3(2, 3, 4));

    auto kids = game->transform().children();
    ASSERT_EQ(kids.size(), 2u);
    Object& land = kids[0]->object();
    EXPECT_EQ(land.name(), "Land");
    std::vector<std::string> order;
    for (Transform* t : land.transform().children())
        order.push_back(t->object().name());
    // Siblings keep the order of the document, which matters to code that walks children by index.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    // Compared by address, because a name check would also pass for another object called B.
    EXPECT_EQ(runner->target.get(), &land.transform().children()[1]->object());
    EXPECT_EQ(runner->target->tag(), "Ground");

    // The template instance: the document's name and placement over the template's own root.
    Object& prize = kids[1]->object();
    // Only the name and position were given in the screen, so they win. Tag and layer were not
    // given and stay as the template has them.
    EXPECT_EQ(prize.name(), "Prize");
    EXPECT_EQ(prize.tag(), "Badge");
    EXPECT_EQ(prize.layer(), 3);
    // A position with two numbers leaves z at 0.
    EXPECT_EQ(prize.transform().localPosition(), Vec3(5, 0, 0));
    ASSERT_NE(prize.getComponent<SphereCollider>(), nullptr);
    EXPECT_EQ(prize.getComponent<SphereCollider>()->radius, 2);
    // The template's children come along with its root.
    ASSERT_EQ(prize.transform().children().size(), 1u);
    EXPECT_EQ(prize.transform().children()[0]->object().name(), "Icon");

    // OnCreate runs once the game object is active; its values were set before.
    game->setActive(true);
    EXPECT_EQ(runner->createdWithHp, 100);
}

TEST_F(Documents, NotesAreForReadersAndBuildNothing) {
    ASSERT_TRUE(add(DocumentKind::Screen, "noted",
                    R"({"note": "why", "objects": [{"name": "A", "note": "because", "tag": "T"}]})"))
        << error;
    ASSERT_TRUE(world.loadScreenNow("noted"));
    Object* a = world.find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "T");
    // The list is empty although every object has a transform, so the transform is not counted
    // among the components.
    EXPECT_EQ(a->components().size(), 0u);
}

TEST_F(Documents, TemplatesInstanceByPathAndInOtherTemplates) {
    ASSERT_TRUE(add(DocumentKind::Template, "ui/badge", kBadge)) << error;
    // An instance can carry more components and children than its template.
    ASSERT_TRUE(add(DocumentKind::Template, "ui/card", R"({"root": {"name": "Card", "children": [
      {"name": "Mark", "template": "ui/badge", "active": false,
       "components": [{"type": "BoxCollider"}], "children": [{"name": "Extra"}]}]}})"))
        << error;
    Object* badge = world.instantiate("ui/badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->name(), "Badge");
    // Reads the value from the stored prototype, without making an instance.
    EXPECT_EQ(world.templateComponent<SphereCollider>("ui/badge")->radius, 2);

    // The card is examined as a prototype, so the nested badge must already have been expanded
    // when the template was added and not at the first instantiate.
    const Object* card = world.templatePrototype("ui/card");
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(card->transform().children().size(), 1u);
    const Object& mark = card->transform().children()[0]->object();
    EXPECT_EQ(mark.name(), "Mark");
    EXPECT_FALSE(mark.activeSelf());
    // One collider comes from the badge and the other from the card's own entry; the second is
    // added beside the first and does not replace it.
    EXPECT_NE(mark.getComponent<SphereCollider>(), nullptr);
    EXPECT_NE(mark.getComponent<BoxCollider>(), nullptr);
    std::vector<std::string> kids;
    for (const Transform* t : mark.transform().children())
        kids.push_back(t->object().name());
    // The template's children come first and the instance's own are appended, so indexes into the
    // template's part stay valid.
    EXPECT_EQ(kids, (std::vector<std::string>{"Icon", "Extra"}));
}

TEST_F(Documents, SettersOfABaseTakeViewsEnumsAndPlainResourcePointers) {
    // addResource returns the base type, so the cast is needed to compare with mesh_ later. It is
    // valid because the object was created as a Mesh in the same statement.
    Mesh& quad = static_cast<Mesh&>(world.addResource("mesh/quad", std::make_unique<Mesh>("quad")));
    ASSERT_TRUE(add(DocumentKind::Screen, "plates", R"({"objects": [
      {"name": "A", "components": [{"type": "WidePlate", "label": "Start", "mood": "Angry", "mesh": "mesh/quad"}]}]})"))
        << error;
    ASSERT_TRUE(world.loadScreenNow("plates"));
    auto* a = world.find("A")->getComponent<WidePlate>();
    EXPECT_EQ(a->label_, "Start");
    EXPECT_EQ(a->mood_, Mood::Angry);
    EXPECT_EQ(a->mesh_, &quad);

    // The setter's enum takes only its names, and a resource of another type is refused by the field.
    EXPECT_FALSE(add(DocumentKind::Screen, "bad", R"({"objects": [
      {"name": "A", "components": [{"type": "WidePlate", "mood": "Sleepy"}]}]})"));
    // A wrong enum name can be judged from the document alone, so add fails. The mesh of the wrong
    // type below is different: that document is added, and the problem shows when the screen is
    // built.
    EXPECT_NE(error.find("WidePlate.mood"), std::string::npos) << error;
    world.addResource("sound/ok", std::make_unique<AudioClip>("ok", 0.5f));
    ASSERT_TRUE(add(DocumentKind::Screen, "wrong", R"({"objects": [
      {"name": "A", "components": [{"type": "WidePlate", "mesh": "sound/ok"}]}]})"))
        << error;
    ASSERT_TRUE(world.loadScreenNow("wrong"));
    // The setter must not be handed an AudioClip as if it were a Mesh; the pointer keeps its
    // initial null.
    EXPECT_EQ(world.find("A")->getComponent<WidePlate>()->mesh_, nullptr);
    EXPECT_TRUE(kit.loggedProblem("WidePlate.mesh"));
}

TEST_F(Documents, EngineComponentsTakeSettersEnumsAndResourcesByPath) {
    Mesh& quad = static_cast<Mesh&>(world.addResource("mesh/quad", std::make_unique<Mesh>("quad")));
    AudioClip& ok = addAudioClip(world, "sound/ok", std::make_unique<AudioClip>("ok", 0.5f));
    Material& sparkMaterial = static_cast<Material&>(world.addResource(
        "mat/sparks", std::make_unique<Material>(findShader("Unlit/Transparent"), "sparks")));
    // The lamp uses the key "lightType" because "type" already names the component. The material
    // "mat/none" is missing on purpose, while the sparks change their settings one by one, so a
    // field bound to the wrong member would show up in the checks below.
    ASSERT_TRUE(add(DocumentKind::Screen, "kit", R"({"objects": [
      {"name": "Lamp", "components": [{"type": "Light", "lightType": "Point", "range": 4, "color": "#FFD27A"}]},
      {"name": "Box", "components": [{"type": "MeshFilter", "mesh": "mesh/quad"},
                                     {"type": "MeshRenderer", "castShadows": false, "material": "mat/none"}]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "sound/ok", "volume": 2, "loop": true,
                                          "mute": true, "playOnAwake": true}]},
      {"name": "Sparks", "components": [{"type": "ParticleEffect", "duration": 0.5, "looping": false,
                                         "playOnAwake": false, "startLifetime": 0.25, "startSpeed": 90,
                                         "startSize": 16, "startColor": "#FFE066", "emissionRate": 3,
                                         "burstCount": 12, "maxParticles": 40, "gravity": [0, -100, 0],
                                         "birthTint": [1, 1, 1, 0.5], "deathTint": [1, 0, 0, 0],
                                         "endSizeScale": 0.25, "textureRect": [0.5, 0.25, 0.125, 0.0625],
                                         "textureTurned": true, "destroyWhenDone": true,
                                         "material": "mat/sparks"}]}]})"))
        << error;
    ASSERT_TRUE(world.loadScreenNow("kit"));

    auto* light = world.find("Lamp")->getComponent<Light>();
    // The field is called type in the class but lightType in documents.
    EXPECT_EQ(light->type, LightType::Point);
    EXPECT_EQ(light->range, 4);
    // "#FFD27A" has 0xD2, or 210, as its green part.
    EXPECT_NEAR(light->color.g, 0xD2 / 255.0f, 1e-6);
    Object* box = world.find("Box");
    EXPECT_EQ(box->getComponent<MeshFilter>()->sharedMesh.get(), &quad);
    EXPECT_FALSE(box->getComponent<MeshRenderer>()->castShadows);
    // A missing resource leaves the field unset and says which.
    EXPECT_EQ(box->getComponent<MeshRenderer>()->sharedMaterial.get(), nullptr);
    // The line gives the source, the object, the field and the path, enough to find the entry in a
    // large screen.
    EXPECT_TRUE(kit.logged("kit.json: Box: MeshRenderer.material: \"mat/none\" is no resource"));
    auto* speaker = world.find("Speaker")->getComponent<AudioSource>();
    EXPECT_EQ(speaker->clip(), &ok);
    EXPECT_EQ(speaker->volume(), 1); // the setter holds it to 0…1
    EXPECT_TRUE(speaker->loop());
    EXPECT_TRUE(speaker->mute());
    EXPECT_TRUE(speaker->playOnAwake());

    auto* sparks = world.find("Sparks")->getComponent<ParticleEffect>();
    const ParticleSettings& ps = sparks->settings();
    EXPECT_EQ(ps.duration, 0.5f);
    EXPECT_FALSE(ps.looping);
    EXPECT_FALSE(ps.playOnAwake);
    // Not playing follows from playOnAwake being false. Were that value set only after the effect
    // had started, this would fail.
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_EQ(ps.startLifetime, 0.25f);
    EXPECT_EQ(ps.startSpeed, 90);
    EXPECT_EQ(ps.startSize, 16);
    EXPECT_NEAR(ps.startColor.g, 0xE0 / 255.0f, 1e-6);
    EXPECT_EQ(ps.emissionRate, 3);
    EXPECT_EQ(ps.burstCount, 12);
    EXPECT_EQ(ps.maxParticles, 40);
    EXPECT_EQ(ps.gravity, Vec3(0, -100, 0));
    EXPECT_EQ(ps.birthTint.a, 0.5f);
    EXPECT_EQ(ps.deathTint, (Color{1, 0, 0, 0}));
    EXPECT_EQ(ps.endSizeScale, 0.25f);
    // Unlike a camera's rect these are four different numbers, so swapped components cannot go
    // unnoticed.
    EXPECT_EQ(ps.textureRect, (Rect{0.5f, 0.25f, 0.125f, 0.0625f}));
    EXPECT_TRUE(ps.textureTurned);
    EXPECT_TRUE(ps.destroyWhenDone);
    EXPECT_EQ(sparks->material.get(), &sparkMaterial);
    // An instance of the object keeps the material with the settings.
    Object* copy = world.instantiate(*world.find("Sparks"));
    ASSERT_NE(copy, nullptr);
    // The material is a reference beside the settings and has to be copied separately from them.
    EXPECT_EQ(copy->getComponent<ParticleEffect>()->material.get(), &sparkMaterial);
    EXPECT_EQ(copy->getComponent<ParticleEffect>()->settings().textureRect, ps.textureRect);
}

TEST_F(Documents, AReferenceToAComponentTheObjectLacksIsLoggedAndLeftUnset) {
    // Both fields name the same existing object. The target wants an Object and gets it; the
    // camera wants a component that Plain does not have. The path itself is good, so the document
    // is accepted and only that field fails.
    ASSERT_TRUE(add(DocumentKind::Screen, "s", R"({"objects": [{"name": "Plain"},
      {"name": "R", "components": [{"type": "Runner", "camera": "Plain", "target": "Plain"}]}]})"))
        << error;
    ASSERT_TRUE(world.loadScreenNow("s"));
    auto* runner = world.find("R")->getComponent<Runner>();
    EXPECT_EQ(runner->camera.get(), nullptr);
    EXPECT_EQ(runner->target.get(), world.find("Plain"));
    EXPECT_TRUE(kit.logged("s.json: R: Runner.camera: \"Plain\" is not of the field's type"));
}

TEST_F(Documents, AListOfReferencesPointsAtEachObjectInOrder) {
    // Null is allowed among object references and keeps its place, so the indexes after it do not
    // shift. B is listed twice and is stored twice.
    ASSERT_TRUE(add(DocumentKind::Screen, "s", R"({"objects": [{"name": "A"}, {"name": "B"},
      {"name": "R", "components": [{"type": "Runner", "crew": ["B", null, "A", "B"]}]}]})"))
        << error;
    ASSERT_TRUE(world.loadScreenNow("s"));
    auto* runner = world.find("R")->getComponent<Runner>();
    Object* a = world.find("A");
    Object* b = world.find("B");
    ASSERT_EQ(runner->crew.size(), 4u);
    EXPECT_EQ(runner->crew[0].get(), b);
    EXPECT_EQ(runner->crew[1].get(), nullptr);
    EXPECT_EQ(runner->crew[2].get(), a);
    EXPECT_EQ(runner->crew[3].get(), b);
}

// Uses a bare registry with no world and without the engine's components, so only names added here
// can be found.
TEST(ComponentRegistry, AHigherLayerAddsAndReplacesWithoutTheEngine) {
    ComponentRegistry registry;
    EXPECT_EQ(registry.find("Runner"), nullptr);
    registry.add<Runner>("Runner").field("hp", &Runner::hp);
    ASSERT_NE(registry.find("Runner"), nullptr);
    EXPECT_NE(registry.find("Runner")->field("hp"), nullptr);
    // Asking for an unregistered field gives null, the same answer find gives for an unknown
    // component.
    EXPECT_EQ(registry.find("Runner")->field("mp"), nullptr);
    // Adding a name again starts a new entry: hp is gone and only mp is known. A layer that wants
    // to extend a component must therefore list the old fields again.
    registry.add<Runner>("Runner").field("mp", &Runner::setMp);
    EXPECT_EQ(registry.find("Runner")->field("hp"), nullptr);
    EXPECT_NE(registry.find("Runner")->field("mp"), nullptr);
    // The replaced entry keeps one name and is not listed twice.
    EXPECT_EQ(registry.names(), std::vector<std::string>{"Runner"});
}

// The error is compared whole, so its wording and the place it reports are both fixed by these
// cases. Changing a message means changing its line here.
struct BadCase {
    const char* label;
    DocumentKind kind;
    const char* text;
    const char* error; // the whole line
};

TEST_F(Documents, EachBadDocumentGivesItsOneErrorAndChangesNothing) {
    // Three good documents go in first: they are the state that no bad one may disturb, and the
    // size check at the end counts them.
    ASSERT_TRUE(add(DocumentKind::Template, "ui/badge", kBadge)) << error;
    ASSERT_TRUE(add(DocumentKind::Template, "loop/a", R"({"root": {"name": "A"}})")) << error;
    ASSERT_TRUE(add(DocumentKind::Screen, "title", R"({"objects": [{"name": "Kept"}]})")) << error;
    ASSERT_TRUE(world.loadScreenNow("title"));

    const BadCase cases[] = {
        {"bad JSON", DocumentKind::Screen, "{\"objects\": [\n  {\"name\": \"A\",,}]}",
         "bad.json:2:16: bad JSON: syntax error while parsing object key - unexpected ','; expected string "
         "literal"},
        {"unknown component", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Ghost"}]}]})",
         "bad.json: A: Ghost: unknown component"},
        {"unknown field", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Camera", "zoom": 2}]}]}]})",
         "bad.json: A/B: Camera.zoom: unknown field"},
        {"wrong type", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "hp": "many"}]}]})",
         "bad.json: A: Runner.hp: expected a whole number, got string"},
        {"float for int", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "hp": 1.5}]}]})",
         "bad.json: A: Runner.hp: expected a whole number, got number"},
        {"out of range", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "mask": -1}]}]})",
         "bad.json: A: Runner.mask: expected a whole number from 0 to 4294967295, got -1"},
        {"unknown enum name", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "mood": "Sad"}]}]})",
         "bad.json: A: Runner.mood: unknown value \"Sad\" (one of Calm, Angry)"},
        {"bad colour", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "tint": "#12"}]}]})",
         "bad.json: A: Runner.tint: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#12\""},
        {"missing name", DocumentKind::Screen, R"({"objects": [{"name": "A", "children": [{"tag": "x"}]}]})",
         "bad.json: A/[0]: missing the key \"name\""},
        {"missing type", DocumentKind::Screen, R"({"objects": [{"name": "A", "components": [{"hp": 1}]}]})",
         "bad.json: A: components: missing the key \"type\""},
        {"missing root", DocumentKind::Template, R"({})", "bad.json: missing the key \"root\""},
        {"unknown object key", DocumentKind::Screen, R"({"objects": [{"name": "A", "colour": 1}]})",
         "bad.json: A: colour: unknown key"},
        {"note that is no text", DocumentKind::Screen, R"({"objects": [{"name": "A", "note": 1}]})",
         "bad.json: A: note: expected a text, got number"},
        {"bad transform", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "transform": {"position": [1]}}]})",
         "bad.json: A: transform.position: expected [x, y] or [x, y, z], got array"},
        {"bad reference", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "target": "A/Nope"}]}]})",
         "bad.json: A: Runner.target: no object at the path \"A/Nope\" in this document"},
        {"bad reference in a list", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "crew": ["A", "B"]}]}]})",
         "bad.json: A: Runner.crew: no object at the path \"B\" in this document"},
        {"reference list of numbers", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "components": [{"type": "Runner", "crew": [1]}]}]})",
         "bad.json: A: Runner.crew: expected an array of object paths, got number"},
        {"duplicate names", DocumentKind::Screen,
         R"({"objects": [{"name": "A", "children": [{"name": "B"}, {"name": "B"}]}]})",
         "bad.json: A/B: a second object of this name under the same parent (paths must be unique)"},
        {"unknown template", DocumentKind::Screen, R"({"objects": [{"name": "A", "template": "ui/none"}]})",
         "bad.json: A: template: no template \"ui/none\""},
        {"template cycle", DocumentKind::Template,
         R"({"root": {"name": "B", "children": [{"name": "Again", "template": "loop/b"}]}})",
         "bad.json: B/Again: template: \"loop/b\" instances itself (loop/b → loop/b)"},
    };
    // Counted while the title screen is loaded, so a refused document that had built some objects
    // in the world would be noticed.
    const std::size_t objects = world.objects().size();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.label);
        error.clear();
        // Templates are added as "loop/b" because the cycle case instances that very key. Under
        // another key it would be reported as an unknown template.
        EXPECT_FALSE(library.add(c.kind, c.kind == DocumentKind::Screen ? "bad" : "loop/b", c.text,
                                 "bad.json", error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(world.hasScreen("bad"));
        EXPECT_FALSE(world.hasTemplate("loop/b"));
        EXPECT_EQ(world.objects().size(), objects);
    }
    // Still the three from the start, so no failed add was counted.
    EXPECT_EQ(library.size(), 3u);
    EXPECT_NE(world.find("Kept"), nullptr);
}

TEST_F(Documents, ACycleThroughAnotherTemplateIsRefusedWhereItCloses) {
    // This is refused for an unknown template, not for a cycle: a document can name only templates
    // that are already registered.
    ASSERT_TRUE(add(DocumentKind::Template, "loop/a",
                    R"({"root": {"name": "A", "children": [{"name": "B", "template": "loop/b"}]}})") ==
                false);
    // loop/b does not exist yet: the first refusal names it; then b is made, and a closing a → b → a fails.
    ASSERT_TRUE(add(DocumentKind::Template, "loop/b", R"({"root": {"name": "B"}})")) << error;
    ASSERT_TRUE(add(DocumentKind::Template, "loop/a",
                    R"({"root": {"name": "A", "children": [{"name": "B", "template": "loop/b"}]}})"))
        << error;
    // The new loop/b would replace a version that loop/a already instances. The check therefore
    // has to follow the templates named inside other templates, not only those written in this
    // document.
    EXPECT_FALSE(add(DocumentKind::Template, "loop/b",
                     R"({"root": {"name": "B", "children": [{"name": "A", "template": "loop/a"}]}})"));
    // The chain starts and ends at the key being added and lists the templates in between, while
    // the place, "B/A", is the entry in this document that leads into it.
    EXPECT_EQ(error, "loop/b.json: B/A: template: \"loop/b\" instances itself (loop/b → loop/a → loop/b)");
    ASSERT_NE(world.instantiate("loop/a"), nullptr); // the good pair is still registered
}

// Adds real files to the fixture, for loading a folder and noticing changes in it.
struct DocumentFolder : Documents {
    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((dir.path() / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement.
        // That has to happen before the time is set, as a later flush would overwrite it. Binary
        // mode keeps line ends as they are written.
        std::ofstream(dir.path() / relative, std::ios::binary) << text;
        // A later modification time, whatever the file system's clock resolution.
        fs::last_write_time(dir.path() / relative,
                            fs::file_time_type::clock::now() + std::chrono::seconds(++bump));
    }
    testkit::TempDir dir;
    // Grows with every write, so two writes within one clock tick still get different times and
    // the second is seen as a change.
    int bump = 0;
};

TEST_F(DocumentFolder, AFolderRegistersScreensAndTemplatesByTheirPlace) {
    // The first folder gives the kind, and the rest of the path without its extension gives the
    // key: this file becomes the template "ui/badge".
    write("templates/ui/badge.json", kBadge);
    write("screens/title.json", kScreen);
    // kScreen instances ui/badge, so the load must know the template by the time it checks the
    // screen.
    ASSERT_TRUE(library.addFolder(dir.path(), error)) << error;
    EXPECT_TRUE(world.hasTemplate("ui/badge"));
    EXPECT_TRUE(world.hasScreen("title"));
}

TEST_F(DocumentFolder, OneBadFileRegistersNothing) {
    write("templates/ui/badge.json", kBadge);
    // Layers run from 0 to 31, so 40 is refused although it is a whole number.
    write("screens/title.json", R"({"objects": [{"name": "A", "layer": 40}]})");
    EXPECT_FALSE(library.addFolder(dir.path(), error));
    // Files are reported by their full path, where the documents added from text use the name
    // passed in.
    EXPECT_EQ(error,
              (dir.path() / "screens/title.json").string() + ": A: layer: expected a layer 0…31, got number");
    // The badge is a good document, yet it is held back as well: a folder registers all of its
    // documents or none.
    EXPECT_FALSE(world.hasTemplate("ui/badge"));
    EXPECT_EQ(library.size(), 0u);
}

TEST_F(DocumentFolder, ReloadRebuildsTheCurrentScreenAndKeepsItOnABadVersion) {
    write("screens/title.json", R"({"objects": [{"name": "First"}]})");
    ASSERT_TRUE(library.addFolder(dir.path(), error)) << error;
    ASSERT_TRUE(world.loadScreenNow("title"));
    // A second look at untouched files must report no change, or a game that polls would rebuild
    // its screen each time.
    EXPECT_FALSE(library.reloadChanged()); // nothing changed

    write("screens/title.json", R"({"objects": [{"name": "Second"}]})");
    EXPECT_TRUE(library.reloadChanged());
    // The objects are checked after one step, as the replacement of the current screen need not be
    // finished when reloadChanged returns.
    kit.step();
    EXPECT_EQ(world.find("First"), nullptr);
    EXPECT_NE(world.find("Second"), nullptr);

    // Cleared so that the line checked below can come only from this reload.
    kit.clearLogs();
    write("screens/title.json", R"({"objects": [{"name": "Third", "components": [{"type": "Nope"}]}]})");
    // The file did change, but false also covers a version that was refused. The screen built from
    // the last good version stays in use.
    EXPECT_FALSE(library.reloadChanged());
    kit.step();
    EXPECT_NE(world.find("Second"), nullptr);
    EXPECT_TRUE(
        kit.logged((dir.path() / "screens/title.json").string() + ": Third: Nope: unknown component"));
    EXPECT_FALSE(library.reloadChanged()); // reported once
}

} // namespace
