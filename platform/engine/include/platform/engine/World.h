// World.h — everything that is loaded: the current screen's objects, the survivors, the assets; and the
// frame loop that calls their components.
//
// One frame (step):
//   1. clocks advance; components waiting to start get Start
//   2. the pointer phase: the primary button's press and release go to one taker (the press rule below)
//   3. Update of every enabled, started component, in creation order
//   4. routines and delayed calls
//   5. AfterUpdate: ordinary components, then sprite animation, then clipping and stand-alone sprites,
//      then the 2D renderer (see AfterUpdateOrder)
//   6. drawing (the render hook), then one GUI pass (OnGui; a Layout and a Repaint call per component,
//      see Gui.h), then end-of-frame routines
//   7. deferred destruction, then a requested screen load, then quit
// Between phases, components made during the frame get their Start, so nothing is drawn unstarted.
//
// Destroy takes effect at step 7; destroyImmediate at once. loadScreen replaces the screen at step 7: every
// object not kept across screens is destroyed, then the new screen is built (its OnCreate calls run after
// the whole screen exists) and starts at the next frame. When several loads are asked for in one frame the
// last one wins; an unknown name logs an error and changes nothing. Every load, from either call, logs
// "screen NAME" (info) once the old screen is gone and before the new one is built.
//
// State behind the world. What a framework class would keep in a static belongs to its world instead, so
// two worlds in one process never see each other's: local<T>() holds caches, scratch buffers, registries and
// switches, singletons() the one-of-a-kind objects (the 2D renderer, the game's main data), random() the
// generator. Code with a component at hand reaches them through component.world(); a static accessor with no
// world at hand (MainData::Handle()) reads World::current(): the world whose call is running on this thread.
// step, build, loadScreenNow, instantiate (through build), destroyImmediate, startRoutine, the destructor and
// every component hook the world calls make their world current for their duration and restore the one before
// on return, so nested calls into another world restore correctly. Outside them there is none (a test kit
// world stays current for its life). What stays per process is immutable after first use (the built-in
// shaders, the easing table) or per process by nature (the log, the audio device, object ids).
//
// The press rule: a press of the primary button goes to exactly one taker, the first of
//   1. the immediate-mode GUI, when one of its interactive controls (a toggle, a text field) drawn in
//      the last GUI pass covers the point (Gui::wantsPointer);
//   2. the retained UI, when a canvas has an element there that takes presses: the topmost one with an
//      enabled UiButton or blocksPointer (UiCanvas::pressTargetAt, highest canvas first). A button so
//      pressed clicks on the release if the pointer is over it again then (UiButton.h);
//   3. ray-cast picking: OnPointerDown on the object whose collider is under the point (Picking.h), then
//      OnPointerUp on it at the release wherever the pointer is; and the game's own ray-cast picking.
// Input::pressTakenBy() says which took it, from the press frame through the release frame, so the game's
// picking leaves alone presses that the GUI or the UI took. Only the taker hears of the press.
#pragma once

#include "platform/engine/CopyMap.h"
#include "platform/engine/Device.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Singletons.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeIndex.h"

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Camera;
class Collider;
class Light;
class MeshRenderer;
class ParticleEffect;
class Settings;
class UiButton;
class UiCanvas;

class World {
public:
    using ScreenBuilder = std::function<void(World&)>;
    using TemplateBuilder = std::function<Object&(World&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects
    Object& createObject(std::string name = "New Object", Transform* parent = nullptr);
    // Schedules destruction of the object, its children and their components for the end of the frame.
    void destroy(Object& object);
    void destroy(Component& component);
    // Destroys at once (OnDisable and OnDestroy run inside this call).
    void destroyImmediate(Object& object);
    void destroyImmediate(Component& component);
    // The object's root survives screen loads from now on, with everything under it.
    void keepAcrossScreens(Object& object);
    // Every object in creation order (no none entries, except while objects are being removed).
    std::span<const std::unique_ptr<Object>> objects() const { return objects_; }

    // ---- templates and screens (documents register theirs through DocumentLibrary.h)
    void registerTemplate(std::string path, TemplateBuilder builder);
    bool hasTemplate(std::string_view path) const;
    // Builds the template registered at `path`; its components' OnCreate run after the whole template
    // exists, before this returns; Start runs later. Unknown paths log an error and give none.
    Object* instantiate(std::string_view path);
    Object* instantiate(std::string_view path, Vec3 position, Quat rotation = kIdentityRotation);

    // Copies `original` (an object of this world, live or a template's prototype) with its children,
    // recursively and in order: name, tag, layer, hide flags, activity, local placement, and every
    // component that can be copied (see Component.h); one that cannot is left out with a warning and the
    // copy goes on. Objects and components scheduled for destruction are left out. References among the
    // copied objects and components are re-pointed at the copy (Component::remapReferences) before the
    // copy's OnCreate, which runs as for instantiate(path): once the whole copy exists; Start runs later.
    // The copy is never kept across screens. Under a parent the root keeps the original's local placement
    // (with worldPositionStays, its world position and rotation); without one it takes the original's world
    // position and rotation. An object of another world logs an error and gives none.
    Object* instantiate(const Object& original, Transform* parent = nullptr, bool worldPositionStays = false);
    // As above, with the root at a world position and rotation.
    Object* instantiate(const Object& original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Copies the component's object as above; gives the copy's counterpart of the component, none when
    // that component could not be copied.
    template <class T>
    requires std::derived_from<T, Component> T* instantiate(const T& original, Transform* parent = nullptr) {
        CopyMap map;
        return copyInPlace(original.object(), parent, false, map) ? map.copyOf(original) : nullptr;
    }

    // The root of the template's prototype: the template at `path` built once, detached, for reading its
    // values without making it. It never lives: no hook of its components runs (no OnCreate, OnEnable,
    // Start, Update, …), no routine or delayed call starts on it, no search finds it, nothing draws it and
    // objects() leaves it out. It can be copied (instantiate(const Object&)). Built on first use and kept
    // until the template is registered again or the world goes; pointers into it are valid until then.
    // Unknown paths log an error and give none, as does a template that asks for its own prototype.
    const Object* templatePrototype(std::string_view path);
    // The first component of type T on the prototype's root; none when absent.
    template <class T> const T* templateComponent(std::string_view path) {
        const Object* root = templatePrototype(path);
        return root ? root->getComponent<T>() : nullptr;
    }

    void registerScreen(std::string name, ScreenBuilder builder);
    bool hasScreen(std::string_view name) const;
    void loadScreen(std::string_view name);    // at the end of the frame
    bool loadScreenNow(std::string_view name); // at once; for start-up and tests
    const std::string& screenName() const { return screenName_; }
    // A load asked for by loadScreen that the end of the frame has not carried out yet.
    bool screenLoadPending() const { return !pendingScreen_.empty(); }

    // Runs `build` as one build: components attached during it get OnCreate only after it returns.
    void build(const std::function<void()>& build);

    // ---- assets
    // An asset made at run time, owned by the world until destroyAsset.
    template <class T, class... Args> T& createAsset(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        assets_.push_back(std::move(owned));
        return ref;
    }
    // An asset others load by path ("sound/ok", "font/main"); replaces an earlier one at that path.
    EngineObject& addResource(std::string path, std::unique_ptr<EngineObject> asset);
    template <class T> T* load(std::string_view path) const { return dynamic_cast<T*>(findResource(path)); }
    EngineObject* findResource(std::string_view path) const;
    void destroyAsset(EngineObject& asset);

    // ---- search (active objects only unless asked; hidden objects never match a name)
    Object* find(std::string_view name) const;
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_)
            if (o && !o->isDestroying() && (includeInactive || o->activeInHierarchy()))
                if (T* c = o->getComponent<T>())
                    return c;
        return nullptr;
    }
    // Calls fn(T&) for every component of type T in scene order (objects in creation order, then each
    // object's components in order); allocates nothing. fn must not create or destroy objects at once.
    template <class T, class Fn> void forEachObjectOfType(Fn&& fn, bool includeInactive = false) const {
        for (const auto& o : objects_)
            if (o && !o->isDestroying() && (includeInactive || o->activeInHierarchy()))
                o->template forEachComponent<T>(fn);
    }
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        forEachObjectOfType<T>([&](T& c) { out.push_back(&c); }, includeInactive);
        return out;
    }

    // ---- the frame
    // Runs one whole frame that lasts `dt` seconds of unscaled time; a negative or non-finite dt counts as
    // 0, so no clock ever turns NaN or infinite.
    void step(float dt);
    const Time& time() const { return time_; }
    // The wall clock: seconds from an arbitrary origin, read when asked, for waits on something outside the
    // process (a server's reply) that a fixed or stalled frame time must not stretch or shorten. The program
    // sets the machine's steady clock; without one (a headless world) it reads the summed unscaled frame
    // time, so tests that step frames drive it deterministically. The clock must never run backwards.
    void setWallClock(std::function<double()> clock) { wallClock_ = std::move(clock); }
    double wallSeconds() const { return wallClock_ ? wallClock_() : time_.unscaledTime; }
    void setTimeScale(float scale); // clamped to 0…100; NaN gives 0
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    // The window's drawable size in pixels.
    Vec2 screenSize() const { return screenSize_; }
    void setScreenSize(int width, int height);
    Gui& gui() { return *gui_; }
    void setGui(Gui* gui); // none restores the headless GUI
    // Called once per frame after the after-update work, before the GUI pass.
    void setRenderHook(std::function<void(World&)> hook) { renderHook_ = std::move(hook); }
    Device& device() { return device_; }
    Settings& settings() { return *settings_; }
    void setSettings(std::unique_ptr<Settings> settings);

    // Ends the loop after the current frame; every component gets OnApplicationQuit first.
    void quit() { quitRequested_ = true; }
    bool running() const { return !quitDone_; }

    // ---- state of this world, not of the process
    // This world's registry of one-of-a-kind objects.
    Singletons& singletons() { return singletons_; }
    const Singletons& singletons() const { return singletons_; }
    // This world's one T, default-made on first use and destroyed with the world after its objects (the
    // latest made first). Nothing is allocated once it exists.
    template <class T> T& local() {
        const std::size_t i = detail::typeIndex<T>();
        if (i < locals_.size() && locals_[i])
            return static_cast<LocalOf<T>&>(*locals_[i]).value;
        if (i >= locals_.size())
            locals_.resize(i + 1);
        locals_[i] = std::make_unique<LocalOf<T>>();
        localOrder_.push_back(i);
        return static_cast<LocalOf<T>&>(*locals_[i]).value;
    }
    // The generator the world's code draws from; seeded from the system's entropy when the world is made.
    Random& random() { return random_; }

    // ---- the current world (see the banner)
    // The world whose call is running on this thread; none outside every world's calls.
    static World* current();
    // The current world's T (local()); outside every world, this thread's own T.
    template <class T> static T& currentLocal() {
        if (World* w = current())
            return w->local<T>();
        thread_local T outside;
        return outside;
    }
    // Makes a world current for the scope's life and then restores the one before. Scopes nest; end them
    // in the reverse order of making them.
    class Scope {
    public:
        explicit Scope(World& world);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        World* previous_;
    };

    // ---- registries kept by engine components
    std::span<Camera* const> cameras() const { return cameras_; } // enabled cameras, in the order enabled
    // The first enabled camera whose object is tagged "MainCamera"; none when there is none.
    Camera* mainCamera() const;
    std::span<Collider* const> colliders() const { return colliders_; }
    // Enabled mesh renderers, lights and retained-UI canvases on active objects, in scene order (see
    // forEachObjectOfType).
    std::span<MeshRenderer* const> meshRenderers() const { return meshRenderers_; }
    std::span<Light* const> lights() const { return lights_; }
    std::span<UiCanvas* const> canvases() const { return canvases_; }
    // Enabled particle effects on active objects, in scene order.
    std::span<ParticleEffect* const> particleEffects() const { return particleEffects_; }
    void registerCamera(Camera& camera);
    void unregisterCamera(Camera& camera);
    void registerCollider(Collider& collider);
    void unregisterCollider(Collider& collider);
    void registerMeshRenderer(MeshRenderer& renderer);
    void unregisterMeshRenderer(MeshRenderer& renderer);
    void registerLight(Light& light);
    void unregisterLight(Light& light);
    void registerCanvas(UiCanvas& canvas);
    void unregisterCanvas(UiCanvas& canvas);
    void registerParticleEffect(ParticleEffect& effect);
    void unregisterParticleEffect(ParticleEffect& effect);

private:
    friend class Object;
    friend class Component;
    friend class Transform;

    struct LocalBase {
        virtual ~LocalBase() = default;
    };
    template <class T> struct LocalOf final : LocalBase { T value{}; };

    struct RoutineSlot {
        RoutineId id;
        Component* owner;
        Routine::Handle handle;
        bool running = false;
        bool stopRequested = false;
    };
    struct Invocation {
        Component* owner;
        std::string name;
        double due;      // on the game clock
        double interval; // 0 for a single call
        bool cancelled = false;
    };

    // components
    void attached(Component& c);
    void create(Component& c);
    void refreshLive(Component& c);
    void queueStart(Component& c);
    void runStarts();
    void destroyNow(Object& object);
    void destroyComponentNow(Component& c);
    void tearDown(Component& c); // OnDisable, OnDestroy, routines, slot
    // The per-hook lists: bit h of Component::frameHooks() puts a component in hookList(c, h).
    static constexpr int kHookUpdate = 0, kHookAfterUpdate = 1, kHookOnGui = 2, kHookKinds = 3;
    std::vector<Component*>& hookList(const Component& c, int hook);
    void enlistHooks(Component& c);
    static void compactHookList(std::vector<Component*>& list, int hook);
    void objectActivityChanged(Object& object);
    void removeObjectRecord(Object& object);
    void packObjects(); // drops the holes removeObjectRecord leaves in objects_, keeping the order
    bool objectHoles_ = false;
    int destroyBatch_ = 0; // while above 0, destroyNow leaves the packing to whoever raised it
    std::size_t beginBuild();
    void endBuild(std::size_t first);

    // copies and prototypes
    struct Prototype {
        std::vector<std::unique_ptr<Object>> objects; // in creation order
        Object* root = nullptr;                       // none while it is being built
    };
    Object* copyInPlace(const Object& original, Transform* parent, bool worldPositionStays, CopyMap& map);
    // One build: the copy under `parent`, placed by `place`, its references remapped.
    Object* copyHierarchy(const Object& original, Transform* parent, CopyMap& map,
                          const std::function<void(Transform&)>& place);
    Object& copyObject(const Object& original, CopyMap& map, std::vector<Component*>& copies);
    using Prototypes = std::map<std::string, Prototype, std::less<>>;
    void dropPrototype(std::string_view path);      // when built
    void releasePrototype(Prototypes::iterator it); // destroys its objects

    // frame phases
    void updatePhase();
    void afterUpdatePhase();
    void guiPhase();
    void pointerPhase();
    void resumeRoutines(bool endOfFramePass);
    void runInvocations();
    void endOfFrame();
    void compact();

    // routines
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(Component& owner);
    void cancelInvocations(Component& owner);
    bool resume(RoutineSlot& slot);

    std::vector<std::unique_ptr<Object>> objects_; // creation order; the whole hierarchy
    std::vector<Component*> components_;           // creation order; holes are destroyed components
    // Those of components_ whose type overrides Update, AfterUpdate (one list per AfterUpdateOrder) or
    // OnGui; creation order, holes as in components_.
    std::vector<Component*> updateList_;
    std::array<std::vector<Component*>, 4> afterUpdateLists_;
    std::vector<Component*> guiList_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> pendingCreate_; // attached during a build
    int buildDepth_ = 0;
    std::vector<Ref<Object>> pendingDestroyObjects_;
    std::vector<Ref<Component>> pendingDestroyComponents_;
    bool holes_ = false;

    std::vector<RoutineSlot> routines_;
    RoutineId nextRoutineId_ = 1;
    std::vector<Invocation> invocations_;

    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<std::string, ScreenBuilder, std::less<>> screens_;
    Prototypes prototypes_;
    std::vector<std::unique_ptr<Object>>* prototypeSink_ = nullptr; // takes new objects while one is built
    std::string screenName_;
    std::string pendingScreen_;

    std::vector<std::unique_ptr<EngineObject>> assets_;
    std::map<std::string, EngineObject*, std::less<>> resources_;

    std::vector<Camera*> cameras_;
    std::vector<Collider*> colliders_;
    std::vector<MeshRenderer*> meshRenderers_;     // scene order
    std::vector<Light*> lights_;                   // scene order
    std::vector<UiCanvas*> canvases_;              // scene order
    std::vector<ParticleEffect*> particleEffects_; // scene order
    Ref<Object> pressedObject_;            // where the primary pointer went down, when picking took the press
    Ref<UiButton> pressedButton_;          // the button that took the press, if one did
    std::vector<Camera*> pickCameras_;     // picking's depth order, kept between presses
    std::vector<UiCanvas*> pressCanvases_; // the retained UI's canvases while a press looks for its target

    Time time_;
    Input input_;
    Vec2 screenSize_{320, 480};
    HeadlessGui headlessGui_;
    Gui* gui_ = &headlessGui_;
    std::function<void(World&)> renderHook_;
    std::function<double()> wallClock_;
    Device device_;
    std::unique_ptr<Settings> settings_;
    bool quitRequested_ = false;
    bool quitDone_ = false;

    Random random_;
    std::uint64_t transformStamp_ = 0; // the last change stamp given to a transform of this world
    Singletons singletons_;
    std::vector<std::unique_ptr<LocalBase>> locals_; // by type index
    std::vector<std::size_t> localOrder_;            // type indices in the order made
};

} // namespace engine
