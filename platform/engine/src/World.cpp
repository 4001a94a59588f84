/*
 * Owns a scene's objects, assets, routines and delayed calls, and drives them one frame at a time
 * through step. A component passes from attached to create, then refreshLive and runStarts, and
 * leaves through tearDown. Hooks may add or destroy things at nearly any point, so loops go by
 * index, removed entries leave null holes, and the lists are packed at set moments. Ordinary
 * destruction and screen changes wait for endOfFrame. Scope makes a world the current one for its
 * thread while its code runs.
 */
#include "platform/engine/World.h"

#include "Guard.h"
#include "Picking.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/Log.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Settings.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

namespace engine {

namespace {
// The world whose call is running on this thread (see World::Scope).
thread_local World* currentWorld = nullptr;

// Objects are made in instance-id order and objects_ keeps that order, as each object keeps its
// components': the pair orders components the way a walk over the scene meets them.
bool beforeInScene(const Component* a, const Component* b) {
    InstanceId objectA = a->object().instanceId(), objectB = b->object().instanceId();
    return objectA != objectB ? objectA < objectB : a->instanceId() < b->instanceId();
}

// Expects the list to be in scene order already. The binary search finds the item's place, and an
// item already there isn't added twice.
template <class T> void enlistInSceneOrder(std::vector<T*>& list, T& item) {
    auto it = std::lower_bound(list.begin(), list.end(), &item, beforeInScene);
    if (it == list.end() || *it != &item)
        list.insert(it, &item);
}
} // namespace

// Routine waits measure on the clock of the world that resumes them.
double detail::routineClock() {
    // With no world running on this thread the clock reads zero; the two functions below do the
    // same.
    const World* w = World::current();
    return w ? w->time().time : 0.0;
}
double detail::routineRealClock() {
    const World* w = World::current();
    return w ? w->time().unscaledTime : 0.0;
}
std::int64_t detail::routineFrame() {
    const World* w = World::current();
    return w ? w->time().frameCount : 0;
}

// Null outside any Scope on this thread.
World* World::current() {
    return currentWorld;
}

// Scopes nest: each remembers the world it replaced and puts it back at its end, so one world may
// call into another.
World::Scope::Scope(World& world) : previous_(std::exchange(currentWorld, &world)) {}

World::Scope::~Scope() {
    currentWorld = previous_;
}

World::World() : settings_(Settings::inMemory()), random_(Random::entropySeed()) {}

World::~World() {
    // Teardown hooks run from here on and may ask for the current world.
    Scope scope(*this);
    // The roots go last made first, in one walk down the list (its holes are packed at the end); a
    // teardown hook that makes objects sends the walk back to the end.
    ++destroyBatch_;
    for (std::size_t i = objects_.size(); i-- > 0;) {
        Object* o = objects_[i].get();
        // Skips holes and children; a child goes when its root does.
        if (!o || o->transform().parent())
            continue;
        const std::size_t before = objects_.size();
        destroyNow(*o);
        if (objects_.size() > before)
            i = objects_.size();
    }
    --destroyBatch_;
    packObjects();
    while (!prototypes_.empty())
        releasePrototype(prototypes_.begin());
    // Each component stopped its routines as it went; this catches any that teardown hooks started.
    for (RoutineSlot& r : routines_)
        if (r.handle)
            r.handle.destroy();
    routines_.clear();
    // Framework state goes after the objects that used it, the latest made first; then the registry.
    for (auto it = localOrder_.rbegin(); it != localOrder_.rend(); ++it)
        locals_[*it].reset();
    singletons_.clear();
}

// ---------------------------------------------------------------- objects and components

Object& World::createObject(std::string name, Transform* parent) {
    // While a prototype sink is set, new objects go there instead of into the scene and are marked
    // as prototypes.
    auto& store = prototypeSink_ ? *prototypeSink_ : objects_;
    store.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *store.back();
    // Remembering the slot lets removeObjectRecord find the record without a search.
    o.recordSlot_ = store.size() - 1;
    o.prototype_ = prototypeSink_ != nullptr;
    if (parent)
        o.transform().setParent(parent, false);
    return o;
}

// Enters the component in the lists, then creates it now, at the end of the running build, or when
// its object first becomes active.
void World::attached(Component& c) {
    if (c.object().prototype_)
        return; // never registered, never created
    c.slot_ = components_.size();
    components_.push_back(&c);
    enlistHooks(c);
    if (!c.object().activeInHierarchy())
        return; // created when the object first becomes active
    if (buildDepth_ > 0)
        pendingCreate_.emplace_back(c);
    else
        create(c);
}

void World::create(Component& c) {
    if (c.created_ || c.isDestroying())
        return;
    // Set before the hook runs, so a call that comes back here from OnCreate doesn't create it
    // twice.
    c.created_ = true;
    detail::guarded(c.object(), "OnCreate", [&] { c.OnCreate(); });
    refreshLive(c);
}

// Works out whether the component should be live and calls OnEnable or OnDisable only when that
// differs from live_. Calling it again without a change does nothing.
void World::refreshLive(Component& c) {
    bool should = c.created_ && c.enabled_ && !c.isDestroying() && c.object().activeInHierarchy();
    if (should == c.live_)
        return;
    // Updated before the hook, so that a nested call made from inside it compares against the new
    // state.
    c.live_ = should;
    if (should) {
        detail::guarded(c.object(), "OnEnable", [&] { c.OnEnable(); });
        queueStart(c);
    } else {
        detail::guarded(c.object(), "OnDisable", [&] { c.OnDisable(); });
    }
}

// startQueued_ keeps a component that is switched off and on again from being queued twice before
// its Start.
void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_)
        return;
    c.startQueued_ = true;
    startQueue_.emplace_back(c);
}

void World::runStarts() {
    // Start may make components that start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        // The queue holds references that turn null when a component is destroyed while it waits.
        if (!c)
            continue;
        // Cleared before the checks below, so a component skipped for being disabled can be queued
        // again by its next OnEnable.
        c->startQueued_ = false;
        if (c->started_ || !c->live_)
            continue; // starts when it is next enabled
        c->started_ = true;
        detail::guarded(c->object(), "Start", [&] { c->Start(); });
    }
    startQueue_.clear();
}

// Brings the object's own components in line with its new activity: the first activation creates
// them, later changes enable or disable them.
void World::objectActivityChanged(Object& object) {
    if (object.prototype_)
        return;
    bool active = object.activeInHierarchy();
    // Goes by index because a hook may add components to this same object.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (active && !c.created_) {
            if (buildDepth_ > 0)
                pendingCreate_.emplace_back(c);
            else
                create(c);
        } else {
            refreshLive(c);
        }
        // Going inactive ends the routines for good; becoming active again doesn't bring them
        // back.
        if (!active)
            stopRoutines(c);
    }
}

// The returned index marks where this build's pending components begin, and must be handed to
// endBuild.
std::size_t World::beginBuild() {
    ++buildDepth_;
    return pendingCreate_.size();
}

void World::endBuild(std::size_t first) {
    // Components that OnCreate adds are created at once; nested builds keep their own deferral.
    int outer = buildDepth_ - 1;
    // Depth zero makes attached create components directly while the hooks below run; the outer
    // depth is restored at the end.
    buildDepth_ = 0;
    for (std::size_t i = first; i < pendingCreate_.size(); ++i) {
        Component* c = pendingCreate_[i].get();
        // Components on inactive objects are passed over, and objectActivityChanged creates them
        // later.
        if (c && c->object().activeInHierarchy())
            create(*c);
    }
    // Drops just this build's entries. If an outer build had 3 pending, an inner one starts at 3,
    // creates its own, and cuts the list back to 3.
    pendingCreate_.resize(first);
    buildDepth_ = outer;
}

void World::build(const std::function<void()>& fn) {
    Scope scope(*this);
    std::size_t first = beginBuild();
    try {
        // A std::exception is logged and endBuild still follows, so the depth stays balanced and
        // whatever was built before the failure is still created.
        fn();
    } catch (const std::exception& e) {
        log::error(std::string("Build failed: ") + e.what());
    }
    endBuild(first);
}

// Marks the object now and removes it in endOfFrame, so it can finish the frame. A second request
// finds the mark and does nothing.
void World::destroy(Object& object) {
    if (object.isDestroying())
        return;
    object.markDestroying();
    pendingDestroyObjects_.emplace_back(object);
}

void World::destroy(Component& c) {
    if (c.isDestroying())
        return;
    c.markDestroying();
    c.object().componentsChanged();
    pendingDestroyComponents_.emplace_back(c);
}

void World::destroyImmediate(Object& object) {
    Scope scope(*this);
    destroyNow(object);
}

void World::destroyImmediate(Component& c) {
    Scope scope(*this);
    destroyComponentNow(c);
}

// Ends a component's life without freeing it: OnDisable if it was live, OnDestroy if it had been
// created, then its routines and delayed calls stop and its list entries are cleared.
void World::tearDown(Component& c) {
    if (c.tornDown_)
        return;
    // Set first, since the hooks may destroy the same component again, and removeObjectRecord
    // makes a second pass over components already handled.
    c.tornDown_ = true;
    c.markDestroying();
    c.object().componentsChanged();
    if (c.live_) {
        c.live_ = false;
        detail::guarded(c.object(), "OnDisable", [&] { c.OnDisable(); });
    }
    if (c.created_)
        detail::guarded(c.object(), "OnDestroy", [&] { c.OnDestroy(); });
    stopRoutines(c);
    cancelInvocations(c);
    // The entry is nulled, not erased, so loops walking the list by index keep their place.
    // compact removes the hole later.
    if (c.slot_ < components_.size() && components_[c.slot_] == &c) {
        components_[c.slot_] = nullptr;
        holes_ = true;
    }
    for (int h = 0; h < kHookKinds; ++h)
        if (c.frameHooks_ & (1u << h))
            if (auto& list = hookList(c, h); c.hookSlots_[h] < list.size() && list[c.hookSlots_[h]] == &c)
                list[c.hookSlots_[h]] = nullptr;
}

std::vector<Component*>& World::hookList(const Component& c, int hook) {
    if (hook == kHookAfterUpdate)
        return afterUpdateLists_[std::size_t(c.afterUpdateList_)];
    return hook == kHookUpdate ? updateList_ : guiList_;
}

void World::enlistHooks(Component& c) {
    // Stored once here, so tearDown looks in the list the component was put in even if
    // afterUpdateOrder later answers differently.
    c.afterUpdateList_ = std::uint8_t(c.afterUpdateOrder());
    for (int h = 0; h < kHookKinds; ++h)
        if (c.frameHooks_ & (1u << h)) {
            auto& list = hookList(c, h);
            c.hookSlots_[h] = list.size();
            list.push_back(&c);
        }
}

void World::destroyComponentNow(Component& c) {
    Object& o = c.object();
    tearDown(c);
    // Searched after tearDown, because the hooks may have changed the component list.
    auto it =
        std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end())
        o.components_.erase(it);
    o.componentsChanged();
}

// Works in three passes: gather and mark the subtree, tear down all its components, then free the
// objects. No object gathered here is freed by this call until the hooks of the whole subtree have
// had their turn.
void World::destroyNow(Object& root) {
    // Collect the subtree first: hooks may change the hierarchy while it is torn down.
    std::vector<Ref<Object>> doomed;
    std::vector<Object*> stack{&root};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        doomed.emplace_back(*o);
        o->markDestroying();
        auto kids = o->transform().children();
        // Pushed in reverse, so the stack yields siblings in order and `doomed` lists each parent
        // before its children.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->object());
    }
    // An object that a hook has already destroyed gives a null reference and is skipped.
    for (auto& ref : doomed)
        if (Object* o = ref.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                tearDown(*o->components_[i]);
    // Frees children before their parents.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        if (Object* o = it->get())
            removeObjectRecord(*o);
    // Inside a batch the packing is left to whoever raised destroyBatch_, so many removals cost
    // one pass and outer index loops stay valid.
    if (destroyBatch_ == 0)
        packObjects();
}

void World::removeObjectRecord(Object& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i)
        tearDown(*object.components_[i]); // components added by teardown hooks
    std::size_t slot = object.recordSlot_;
    // The remembered slot is checked before use; if it no longer holds this object, a search takes
    // over, and an object that isn't in the list is left alone.
    if (slot >= objects_.size() || objects_[slot].get() != &object) {
        auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &object; });
        if (it == objects_.end())
            return;
        slot = std::size_t(it - objects_.begin());
    }
    // The record leaves a hole, packed once the whole subtree is gone, so many removals stay linear.
    std::unique_ptr<Object> owned = std::move(objects_[slot]);
    objectHoles_ = true;
    // By now the slot is already empty, so code that runs during the object's destruction doesn't
    // find it in objects_.
    owned.reset();
}

void World::packObjects() {
    if (!objectHoles_)
        return;
    // Erasing keeps the remaining order, so objects_ stays sorted by instance id. The stored slots
    // are then renumbered to match.
    std::erase(objects_, nullptr);
    for (std::size_t i = 0; i < objects_.size(); ++i)
        objects_[i]->recordSlot_ = i;
    objectHoles_ = false;
}

void World::keepAcrossScreens(Object& object) {
    // The flag goes on the root because loadScreenNow looks at roots alone; keeping a child
    // therefore keeps its whole tree.
    object.transform().root().object().keptAcrossScreens_ = true;
}

// ---------------------------------------------------------------- templates, screens, assets

void World::registerTemplate(std::string path, TemplateBuilder builder) {
    // A prototype made for this path belongs to the builder being replaced. This has to come
    // first, as the path is moved away below.
    dropPrototype(path);
    templates_[std::move(path)] = std::move(builder);
}

bool World::hasTemplate(std::string_view path) const {
    return templates_.find(path) != templates_.end();
}

bool World::hasScreen(std::string_view name) const {
    return screens_.find(name) != screens_.end();
}

Object* World::instantiate(std::string_view path) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        log::error("Cannot instantiate the unknown template " + std::string(path));
        return nullptr;
    }
    TemplateBuilder builder = it->second; // a builder may register templates
    Object* root = nullptr;
    // Creation hooks wait until the builder has returned, so they see the finished tree. If the
    // builder throws, root stays null and is returned so.
    build([&] { root = &builder(*this); });
    return root;
}

Object* World::instantiate(std::string_view path, Vec3 position, Quat rotation) {
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        log::error("Cannot instantiate the unknown template " + std::string(path));
        return nullptr;
    }
    TemplateBuilder builder = it->second;
    Object* root = nullptr;
    build([&] {
        root = &builder(*this);
        // Set inside the build, so OnCreate already sees the final position and rotation.
        root->transform().setPosition(position);
        root->transform().setRotation(rotation);
    });
    return root;
}

void World::registerScreen(std::string name, ScreenBuilder builder) {
    screens_[std::move(name)] = std::move(builder);
}

// Takes effect in endOfFrame. An unknown name is logged and leaves an earlier request standing.
void World::loadScreen(std::string_view name) {
    if (screens_.find(name) == screens_.end()) {
        log::error("Cannot load the unknown screen " + std::string(name));
        return;
    }
    pendingScreen_ = std::string(name); // the last request of a frame wins
}

// Destroys the current roots, except those kept across screens, before the new screen's builder
// runs, so the two screens don't overlap.
bool World::loadScreenNow(std::string_view name) {
    auto it = screens_.find(name);
    if (it == screens_.end()) {
        log::error("Cannot load the unknown screen " + std::string(name));
        return false;
    }
    Scope scope(*this);
    // A copy, since teardown hooks or the builder itself may register screens and replace the
    // stored one.
    ScreenBuilder builder = it->second;
    // Gathered as references first: hooks may add to objects_ or destroy another root, which then
    // shows up as null.
    std::vector<Ref<Object>> leaving;
    for (auto& o : objects_)
        if (o && !o->transform().parent() && !o->keptAcrossScreens_)
            leaving.emplace_back(*o);
    ++destroyBatch_;
    for (auto& ref : leaving)
        if (Object* o = ref.get())
            destroyNow(*o);
    --destroyBatch_;
    packObjects();
    screenName_ = std::string(name);
    log::info("screen " + screenName_);
    build([&] { builder(*this); });
    return true;
}

EngineObject& World::addResource(std::string path, std::unique_ptr<EngineObject> asset) {
    // Taken before the pointer is moved; moving a unique_ptr leaves the asset at the same address.
    EngineObject& ref = *asset;
    // An asset already held under this path is destroyed, so pointers to it must not be kept.
    if (auto it = resources_.find(path); it != resources_.end())
        destroyAsset(*it->second);
    assets_.push_back(std::move(asset));
    resources_[std::move(path)] = &ref;
    return ref;
}

EngineObject* World::findResource(std::string_view path) const {
    auto it = resources_.find(path);
    return it == resources_.end() ? nullptr : it->second;
}

void World::destroyAsset(EngineObject& asset) {
    // The names go before the asset is freed, under whatever paths it was registered, so
    // findResource can't return a dangling pointer.
    std::erase_if(resources_, [&](const auto& kv) { return kv.second == &asset; });
    auto it = std::find_if(assets_.begin(), assets_.end(), [&](auto& p) { return p.get() == &asset; });
    if (it != assets_.end())
        assets_.erase(it);
}

// ---------------------------------------------------------------- search

Object* World::find(std::string_view name) const {
    // Returns the first match in scene order, passing over holes and objects that are inactive,
    // being destroyed or hidden from the hierarchy.
    for (const auto& o : objects_)
        if (o && o->name() == name && o->activeInHierarchy() && !o->isDestroying() &&
            !any(o->hideFlags() & HideFlags::HideInHierarchy))
            return o.get();
    return nullptr;
}

// Unlike find, this doesn't skip objects hidden from the hierarchy.
Object* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o && o->compareTag(tag) && o->activeInHierarchy() && !o->isDestroying())
            return o.get();
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (o && o->compareTag(tag) && o->activeInHierarchy() && !o->isDestroying())
            out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- registries and settings

Camera* World::mainCamera() const {
    // With several tagged cameras the one registered first wins.
    for (Camera* c : cameras_)
        if (c->object().compareTag("MainCamera"))
            return c;
    return nullptr;
}

// Cameras keep the order of registration, not scene order, and mainCamera depends on it.
// Registering again changes nothing.
void World::registerCamera(Camera& camera) {
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void World::unregisterCamera(Camera& camera) {
    std::erase(cameras_, &camera);
}

void World::registerCollider(Collider& collider) {
    if (std::find(colliders_.begin(), colliders_.end(), &collider) == colliders_.end())
        colliders_.push_back(&collider);
}

void World::unregisterCollider(Collider& collider) {
    std::erase(colliders_, &collider);
}

void World::registerMeshRenderer(MeshRenderer& renderer) {
    enlistInSceneOrder(meshRenderers_, renderer);
}

void World::unregisterMeshRenderer(MeshRenderer& renderer) {
    std::erase(meshRenderers_, &renderer);
}

void World::registerLight(Light& light) {
    enlistInSceneOrder(lights_, light);
}

void World::unregisterLight(Light& light) {
    std::erase(lights_, &light);
}

// Scene order matters here: UiCanvas::sorted starts from it to settle equal sort orders.
void World::registerCanvas(UiCanvas& canvas) {
    enlistInSceneOrder(canvases_, canvas);
}

void World::unregisterCanvas(UiCanvas& canvas) {
    std::erase(canvases_, &canvas);
}

void World::registerParticleEffect(ParticleEffect& effect) {
    enlistInSceneOrder(particleEffects_, effect);
}

void World::unregisterParticleEffect(ParticleEffect& effect) {
    std::erase(particleEffects_, &effect);
}

void World::setSettings(std::unique_ptr<Settings> settings) {
    // Null brings back in-memory settings, so settings_ still points at something.
    settings_ = settings ? std::move(settings) : Settings::inMemory();
}

void World::setGui(Gui* gui) {
    gui_ = gui ? gui : &headlessGui_;
}

void World::setScreenSize(int width, int height) {
    // At least one pixel each way, so a minimised window can't give a zero size.
    screenSize_ = {float(std::max(width, 1)), float(std::max(height, 1))};
}

void World::setTimeScale(float scale) {
    // NaN needs its own test, because clamp's comparisons are false for it and would let it
    // through.
    time_.timeScale = std::isnan(scale) ? 0.0f : std::clamp(scale, 0.0f, 100.0f);
}

// ---------------------------------------------------------------- routines and delayed calls

RoutineId World::startRoutine(Component& owner, Routine routine) {
    // Returns 0 when the routine is refused and also when it finishes in its first run; otherwise
    // the id serves stopRoutine.
    if (!routine.valid())
        return 0;
    if (owner.isDestroying() || !owner.object().activeInHierarchy() || owner.object().prototype_) {
        log::warning("Routine not started: its object is inactive, being destroyed or a template's prototype",
                     &owner.object());
        return 0;
    }
    Scope scope(*this);
    RoutineId id = nextRoutineId_++;
    routines_.push_back({id, &owner, routine.release()});
    // Runs at once up to its first wait. The slot is found again by id: resuming may add routines.
    std::size_t index = routines_.size() - 1;
    // A copy, because the vector may reallocate while the routine runs.
    RoutineSlot slot = routines_[index];
    if (!resume(slot)) {
        for (auto& r : routines_)
            if (r.id == id)
                r.handle = {};
        return 0;
    }
    return id;
}

// Runs the routine to its next wait and returns whether it is still alive. When it finishes, fails
// or was asked to stop, its frame is destroyed here and the slot's handle cleared.
bool World::resume(RoutineSlot& slot) {
    // Marks the live slot as running so a stop from inside the routine waits until it yields.
    auto findSlot = [&]() -> RoutineSlot* {
        for (auto& r : routines_)
            if (r.id == slot.id)
                return &r;
        return nullptr;
    };
    if (RoutineSlot* live = findSlot())
        live->running = true;
    Routine::Handle h = slot.handle;
    h.resume();
    // Looked up again, as the routine may have started others and moved the slots.
    RoutineSlot* live = findSlot();
    bool stop = !live || live->stopRequested;
    if (live)
        live->running = false;
    // The failure was stored in the promise, so it is rethrown here just to be logged, and the
    // routine ends.
    if (h.promise().failure) {
        try {
            std::rethrow_exception(h.promise().failure);
        } catch (const std::exception& e) {
            log::error(std::string(e.what()) + " (in a routine of " + slot.owner->object().name() + ")",
                       &slot.owner->object());
        } catch (...) {
            log::error("Unknown failure (in a routine of " + slot.owner->object().name() + ")",
                       &slot.owner->object());
        }
        stop = true;
    }
    if (h.done() || stop) {
        h.destroy();
        if (live)
            live->handle = {};
        return false;
    }
    return true;
}

void World::stopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r.id == id && r.handle) {
            // A running routine can't have its own frame destroyed beneath it, so the request is
            // noted and resume carries it out after the next wait.
            if (r.running) {
                r.stopRequested = true;
            } else {
                r.handle.destroy();
                r.handle = {};
            }
        }
}

void World::stopRoutines(Component& owner) {
    for (auto& r : routines_)
        if (r.owner == &owner && r.handle)
            stopRoutine(r.id);
}

void World::cancelInvocations(Component& owner) {
    // Flagged and not erased, since this may be called from inside runInvocations; compact removes
    // them.
    for (auto& inv : invocations_)
        if (inv.owner == &owner)
            inv.cancelled = true;
}

// Called twice a frame: the first pass handles all waits except EndOfFrame, the second handles
// that one alone.
void World::resumeRoutines(bool endOfFramePass) {
    std::size_t count = routines_.size(); // routines started now wait for the next pass
    for (std::size_t i = 0; i < count; ++i) {
        RoutineSlot slot = routines_[i];
        if (!slot.handle || slot.running)
            continue;
        auto& p = slot.handle.promise();
        bool ready = false;
        switch (p.wait) {
        case WaitKind::None:
            ready = !endOfFramePass;
            break;
        case WaitKind::NextFrame:
            // A wait begun in frame 10 is ready from frame 11.
            ready = !endOfFramePass && time_.frameCount > p.frame;
            break;
        case WaitKind::EndOfFrame:
            ready = endOfFramePass;
            break;
        case WaitKind::Seconds:
            ready = !endOfFramePass && time_.time >= p.until;
            break;
        case WaitKind::RealSeconds:
            ready = !endOfFramePass && time_.unscaledTime >= p.until;
            break;
        case WaitKind::Until:
            if (!endOfFramePass && time_.frameCount > p.frame) {
                try {
                    // A wait without a predicate counts as met.
                    ready = !p.predicate || p.predicate();
                } catch (...) {
                    ready = true; // let the routine run and fail visibly
                }
            }
            break;
        }
        if (ready) {
            // Cleared before resuming, so a new wait set while the routine runs is the one that
            // stays.
            p.wait = WaitKind::None;
            resume(slot);
        }
    }
}

void World::runInvocations() {
    // Calls scheduled by the handlers below wait for the next frame.
    std::size_t count = invocations_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (invocations_[i].cancelled || time_.time < invocations_[i].due)
            continue;
        // The call may add invocations and move this one: nothing of it is read after the call.
        Invocation& inv = invocations_[i];
        Component* owner = inv.owner;
        const MessageHandler* h = owner->findHandler(inv.name);
        if (!h)
            log::error("Trying to invoke " + inv.name + " that is not published", &owner->object());
        // The next time is counted from the due time, not from now, so lateness doesn't add up: an
        // interval of 0.5 due at 2.0 and run at 2.03 is next due at 2.5. One that lags further
        // behind runs once a frame until it catches up.
        if (inv.interval > 0)
            inv.due += inv.interval;
        else
            inv.cancelled = true;
        if (h) {
            MessageHandler call = *h; // the handler may replace itself
            detail::guarded(owner->object(), "a delayed call", [&] { call(MessageArg{}); });
        }
    }
}

// ---------------------------------------------------------------- the frame

void World::step(float dt) {
    if (quitDone_)
        return;
    Scope scope(*this);
    // Written as a negation so that NaN, for which every comparison is false, also becomes 0.
    if (!(dt > 0) || !std::isfinite(dt))
        dt = 0; // a bad measurement must not poison every clock
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    // Moves a fifth of the way to the new delta each frame: from 0.016 towards 0.026 gives 0.018.
    // The first frame has nothing to smooth from.
    time_.smoothDeltaTime = time_.frameCount == 0
                                ? time_.deltaTime
                                : time_.smoothDeltaTime + (time_.deltaTime - time_.smoothDeltaTime) * 0.2f;
    time_.time += time_.deltaTime;
    time_.unscaledTime += dt;
    time_.realtimeSinceStartup += dt;
    ++time_.frameCount;

    // Starts run again after phases that may create components, so that a component has had Start
    // before its first Update or AfterUpdate.
    runStarts();
    pointerPhase();
    runStarts();
    updatePhase();
    runStarts();
    resumeRoutines(false);
    runInvocations();
    runStarts();
    afterUpdatePhase();
    if (renderHook_)
        renderHook_(*this);
    guiPhase();
    resumeRoutines(true);
    endOfFrame();
    input_.endFrame();
}

// Decides who receives a press, in the order GUI, canvas elements, scene objects, and remembers
// the receiver until release. Press is handled before release, so both may fall in one frame.
void World::pointerPhase() {
    const Vec2 point = input_.pointer();
    if (input_.buttonDown(0)) {
        pressedObject_.reset();
        pressedButton_.reset();
        PressTaker taker = PressTaker::Scene;
        // The GUI counts y down from the top, the pointer up from the bottom, hence the flip.
        if (gui_->wantsPointer({point.x, screenSize_.y - point.y})) {
            taker = PressTaker::Gui;
        } else if (UiElement* target = UiCanvas::pressTargetAt(*this, point, pressCanvases_)) {
            taker = PressTaker::Ui;
            if (UiButton* button = target->object().getComponent<UiButton>();
                button && button->isActiveAndEnabled()) {
                button->pressed_ = true;
                pressedButton_ = button;
            }
        } else {
            pressedObject_ = detail::pickUnderPointer(*this, point, pickCameras_);
        }
        // Recorded before the handlers run, so they can already read who took the press.
        input_.setPressTakenBy(taker);
        if (Object* o = pressedObject_.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (Component& c = *o->components_[i]; c.live_)
                    detail::guarded(c.object(), "OnPointerDown", [&] { c.OnPointerDown(); });
    }
    if (input_.buttonUp(0)) {
        // The release goes to the object that was pressed, wherever the pointer is now; it is null
        // if that object has since been destroyed.
        if (Object* o = pressedObject_.get())
            for (std::size_t i = 0; i < o->components_.size(); ++i)
                if (Component& c = *o->components_[i]; c.live_)
                    detail::guarded(c.object(), "OnPointerUp", [&] { c.OnPointerUp(); });
        pressedObject_.reset();
        if (UiButton* button = pressedButton_.get()) {
            button->pressed_ = false;
            UiElement* over = UiCanvas::pressTargetAt(*this, point, pressCanvases_);
            // It counts as a click only if the button is still enabled and the release lands on
            // the same object as the press.
            if (button->isActiveAndEnabled() && over && &over->object() == &button->object()) {
                Object& clicked = button->object();
                detail::guarded(clicked, "a button click", [&] { button->onClick(clicked); });
            }
        }
        pressedButton_.reset();
    }
}

void World::updatePhase() {
    std::size_t count = updateList_.size(); // components made now first update next frame
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = updateList_[i]; c && c->live_ && c->started_)
            detail::guarded(c->object(), "Update", [&] { c->Update(); });
}

void World::afterUpdatePhase() {
    // Runs the orders from Normal to Renderer, with starts after each, so a component made in one
    // order can take part in a later one this frame.
    for (int order = int(AfterUpdateOrder::Normal); order <= int(AfterUpdateOrder::Renderer); ++order) {
        const auto& list = afterUpdateLists_[std::size_t(order)];
        for (std::size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]; c && c->live_ && c->started_)
                detail::guarded(c->object(), "AfterUpdate", [&] { c->AfterUpdate(); });
        runStarts();
    }
}

void World::guiPhase() {
    // Each component gets a Layout call, if it uses layout, directly followed by its Repaint,
    // before the next component has its turn.
    Gui& g = *gui_;
    Vec2 pointer = input_.pointer();
    g.setFrame(
        {screenSize_, {pointer.x, screenSize_.y - pointer.y}, input_.buttonDown(0), input_.buttonUp(0)});
    g.beginPass();
    auto run = [&](Component& c, GuiEventType event) {
        g.beginComponent(c.instanceId(), event);
        detail::guarded(c.object(), "OnGui", [&] { c.OnGui(g); });
        g.endComponent();
    };
    for (std::size_t i = 0; i < guiList_.size(); ++i) {
        if (Component* c = guiList_[i]; c && c->live_ && c->started_ && c->useGuiLayout)
            run(*c, GuiEventType::Layout);
        // Read again: the Layout pass may have disabled or destroyed it.
        if (Component* c = guiList_[i]; c && c->live_ && c->started_)
            run(*c, GuiEventType::Repaint);
    }
    g.endPass();
    g.finishPointerRects();
}

// Carries out what was put off during the frame: destroyed components, then objects, then a screen
// change, then quitting. Packing comes last, when no loop here is still walking the lists.
void World::endOfFrame() {
    // Destruction requested by OnDestroy hooks runs in the same pass.
    for (std::size_t i = 0; i < pendingDestroyComponents_.size(); ++i)
        if (Component* c = pendingDestroyComponents_[i].get())
            destroyComponentNow(*c);
    pendingDestroyComponents_.clear();
    ++destroyBatch_; // the holes of all of them are packed once
    for (std::size_t i = 0; i < pendingDestroyObjects_.size(); ++i)
        if (Object* o = pendingDestroyObjects_[i].get())
            destroyNow(*o);
    --destroyBatch_;
    packObjects();
    pendingDestroyObjects_.clear();

    if (!pendingScreen_.empty()) {
        // Moved out and cleared before loading, so a screen requested by the hooks or the builder
        // is kept for the next frame.
        std::string next = std::move(pendingScreen_);
        pendingScreen_.clear();
        loadScreenNow(next);
    }
    if (quitRequested_ && !quitDone_) {
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (Component* c = components_[i]; c && c->created_)
                detail::guarded(c->object(), "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
        // From here on step returns at once.
        quitDone_ = true;
        device_.playing_ = false;
    }
    compact();
}

void World::compactHookList(std::vector<Component*>& list, int hook) {
    std::erase(list, nullptr);
    // tearDown finds entries by these slots, so they must follow each move.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->hookSlots_[hook] = i;
}

void World::compact() {
    if (holes_) {
        std::erase(components_, nullptr);
        for (std::size_t i = 0; i < components_.size(); ++i)
            components_[i]->slot_ = i;
        compactHookList(updateList_, kHookUpdate);
        // A component sits in just one of these lists, so they can share one slot number.
        for (auto& list : afterUpdateLists_)
            compactHookList(list, kHookAfterUpdate);
        compactHookList(guiList_, kHookOnGui);
        holes_ = false;
    }
    // Stopped and finished routines have an empty handle. Erasing them waits until now because the
    // passes above go by index.
    std::erase_if(routines_, [](const RoutineSlot& r) { return !r.handle; });
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

} // namespace engine
