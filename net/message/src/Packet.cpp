#include "net/Packet.h"

#include <array>

PCOMMAND Packet::GetCMD(std::string_view v) {
    // In enumeration order, FIR through FCM; END is never matched by name.
    static constexpr std::array<std::string_view, 12> kNames = {"FIR", "MID", "LIN", "LOT", "SAV", "LOAD",
                                                                "NOT", "STG", "FAD", "FOK", "FLI", "FCM"};
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == v)
            return static_cast<PCOMMAND>(i);
    return PCOMMAND::END;
}
