/*
 * Gives access to the world's one registered GSM, which stays alive across screens. H looks in the
 * registry first, then among the existing objects, and finally instantiates the "GSM" template; it
 * returns null without a world or a usable template.
 */
#include "app/GSM.h"

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

GSM* GSM::H() {
    engine::World* world = engine::World::current();
    if (!world)
        return nullptr;
    if (GSM* cached = world->singletons().get<GSM>())
        return cached;
    if (GSM* found = world->findObjectOfType<GSM>(true)) {
        world->singletons().set(found);
        return found;
    }
    engine::Object* made = world->instantiate("GSM");
    GSM* gsm = made ? made->getComponent<GSM>() : nullptr;
    if (!gsm)
        return nullptr;
    made->setName("GSM");
    world->singletons().set(gsm);
    engine::log::warning("error not found data GSM and Make IT");
    return gsm;
}

void GSM::Del() {
    engine::World* world = engine::World::current();
    GSM* cached = world ? world->singletons().get<GSM>() : nullptr;
    if (!cached)
        return;
    // Unregistered first, so the registry no longer hands out an object that is about to go.
    world->singletons().clear(cached);
    world->destroy(*cached);
}

void GSM::OnCreate() {
    world().keepAcrossScreens(object());
    // The first one to register stays; a later one does not replace it.
    if (!world().singletons().get<GSM>())
        world().singletons().set(this);
}

void GSM::OnDestroy() {
    world().singletons().clear(this);
}
