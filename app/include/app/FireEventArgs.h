// FireEventArgs.h — the arguments of a fire event: a room and a ferocity. Nothing raises one yet.
#pragma once

#include <string>
#include <utility>

struct FireEventArgs {
    FireEventArgs(std::string room, int ferocity) : room(std::move(room)), ferocity(ferocity) {}

    std::string room;
    int ferocity = 0;
};
