#include "app/Global.h"

#include "app/MainData.h"
#include "platform/engine/World.h"

Global& Global::H() {
    return engine::World::currentLocal<Global>();
}

void Global::SetData() {
    Global& g = H();
    g.GID = "qz_zelvaran";
    g.DID = 1;
    g.TID = 1;
    g.OID = 0;
    g.MARKET = "AD";
    g.TNAME = "Zelvaran";
    if (engine::World* world = engine::World::current())
        g.DEVICE = world->device().modelName();
    if (MainData* main = MainData::Handle()) {
        g.UID = main->rtData ? main->rtData->userid : 0;
        g.NID = main->lang;
    }
}
