// Packet.h — the packet command names and their numbers. The screens compare "CMD" texts directly.
#pragma once

#include <cstdint>
#include <string_view>

enum class PCOMMAND : std::int32_t {
    FIR = 0,
    MID = 1,
    LIN = 2,
    LOT = 3,
    SAV = 4,
    LOAD = 5,
    NOT = 6,
    STG = 7,
    FAD = 8,
    FOK = 9,
    FLI = 10,
    FCM = 11,
    END = 12,
};

class Packet {
public:
    Packet() = delete;
    // The member named exactly `v`, FIR through FCM; any other text (case differs, "END", "") gives END.
    static PCOMMAND GetCMD(std::string_view v);
};
