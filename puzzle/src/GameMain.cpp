/*
 * Restarts the field when the screen opens with MainData's isFirst set.
 */
#include "puzzle/GameMain.h"

#include "app/MainData.h"
#include "puzzle/GameProc.h"

void GameMain::opened() {
    MainData* main = MainData::Handle();
    if (main && main->isFirst)
        if (GameProc* f = field.get())
            f->Restart();
}
