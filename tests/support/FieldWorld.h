// FieldWorld.h — a bubble field in the popups' headless world (PopupWorld.h: the application object, the
// game's documents over the build's atlases and clips): the field's object at the origin with its layout
// objects "shoter", "shoterhead" and "nextpos" as the screen "bubble" places them, set up (GameProcInit) by
// one frame. Grids are written as rows of text, top row first: a digit is a bubble of that colour, '.' an
// empty cell.
#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "puzzle/GameProc.h"
#include "puzzle/gBubble.h"
#include "support/PopupWorld.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace support {

class FieldWorld : public PopupWorld {
public:
    static constexpr engine::Vec3 kShoterAt{0, -356, 0};
    static constexpr engine::Vec3 kHeadAt{0, 8, 0};
    static constexpr engine::Vec3 kNextAt{-96, -352, 0};

    FieldWorld() {
        engine::Object& f = world().createObject("field");
        engine::Object& shoter = world().createObject("shoter", &f.transform());
        shoter.transform().setLocalPosition(kShoterAt);
        world().createObject("shoterhead", &shoter.transform()).transform().setLocalPosition(kHeadAt);
        world().createObject("nextpos", &f.transform()).transform().setLocalPosition(kNextAt);
        field = &f.addComponent<GameProc>();
        kit().step();
        kit().clearLogs();
    }

    // A settled bubble of `colour` stored at cell (x, y) the way an attaching bubble is.
    gBubble& put(int x, int y, int colour) {
        gBubble* b = field->NewBubble(BUBBLE_ST::BUBBLE_ALIGN, colour, 0);
        EXPECT_NE(b, nullptr);
        b->SetPos(field->cellCentre(x + y * field->fw));
        EXPECT_EQ(field->AddBubble(*b), x + y * field->fw);
        return *b;
    }

    // The grid from `rows` with row parity offset `ofs`, the bounding box and the surface as after a
    // settled shot.
    void fill(std::initializer_list<const char*> rows, int ofs = 0) {
        field->gf_ofs = ofs;
        int y = 0;
        for (const char* row : rows) {
            for (int x = 0; row[x]; ++x)
                if (row[x] >= '0' && row[x] <= '9')
                    put(x, y, row[x] - '0');
            ++y;
        }
        field->scanBounds(false, false);
        field->ChkSurface();
        field->status = FIELD_STATUS::FIELD_PLAYING;
    }

    // A shot bubble of `colour` attached at (x, y), then the field's delete and drop checks run.
    gBubble& attach(int x, int y, int colour) {
        gBubble& b = put(x, y, colour);
        field->trgIdx = x + y * field->fw;
        field->status = FIELD_STATUS::FIELD_CHK_DELETE;
        field->Proc(); // the delete check
        field->Proc(); // the drop check
        return b;
    }

    // The colour at (x, y), or -1 for an empty cell.
    int colourAt(int x, int y) const {
        const gBubble* b = field->at(x, y);
        return b ? b->attr : -1;
    }

    int objectsNamed(const std::string& name) {
        int n = 0;
        for (const auto& o : world().objects())
            n += o->name() == name && !o->isDestroying();
        return n;
    }

    GameProc* field = nullptr;
};

} // namespace support
