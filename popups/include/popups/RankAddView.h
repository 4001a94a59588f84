// RankAddView.h — the ranking boards' two small leftovers: RankAddView, an empty component the board
// templates carry (it does nothing), and RankEventArgs, an event-argument record nothing raises.
#pragma once

#include "platform/engine/Component.h"

#include <cstdint>

class Jnet;

class RankAddView : public engine::Component {};

struct RankEventArgs {
    Jnet* net = nullptr; // the client
    std::int32_t error = 0;
};
