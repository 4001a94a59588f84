// Global.h — the identity the game sends to its server and the values a finished run hands to the next
// screen, and the small screen and text operations every screen shares. One per world (World::local),
// reached through Global::H(); it starts with the class's initial values and dies with its world.
//
// The screen operations act on the current world (World::current); outside every world they make nothing
// and answer none, 0 or false.
#pragma once

#include "platform/engine/Types.h"

#include <string>
#include <string_view>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}
class ButtonMessage;

struct Global {
    int side1 = 0, side2 = 0, etc = 0; // nothing reads them
    int MaxLevel = 60;                 // nothing reads it
    bool isGameEnd = false;            // the test game's 20 turns are over
    int DID = 1;                       // ranking period: 1 day, 0 month, 2 total
    int TID = 1;                       // ranking type
    int OID = 0;
    int UID = 0;    // user id sent to the server; 0 = none
    int MYRANK = 0; // the player's rank as last reported by the server
    std::string GID = "qz_zelvaran";
    std::string DEVICE; // device model name
    std::string TTID;   // nothing reads it
    std::string MARKET = "AD";
    std::string TNAME = "Zelvaran";
    std::string NID; // the device language at start, sent as "NATION"
    std::string VER = "1.0.0";
    float Record = 0; // metres of the run that just ended
    float mHP = 0;    // hit points at the end of that run
    bool isInitedFB = false;
    // The interstitial ad unit id, copied from the advertising object's settings when it is made.
    std::string AIDI;

    // The current world's values; outside every world, this thread's own.
    static Global& H();
    // Resets the identity: GID, DID, TID, OID, MARKET, TNAME; UID and NID from the main data when it
    // exists; DEVICE from the current world's device.
    static void SetData();

    // ---- screen operations
    // Instantiates the template at path `name` at (pos.x, pos.y, pos.z − 2), names it after the part of
    // `name` behind the first "/" ("ui/basic_popup" gives "basic_popup") and puts it under papa (keeping its
    // world placement). None, with a warning, when there is no such template.
    static engine::Object* AddPop(std::string_view name, engine::Vec3 pos, engine::Object* papa = nullptr);
    // A full-screen black cover from "ui/black" at pos, scaled by the aspect factors, under papa, named
    // `name`.
    static engine::Object* SetBlack(std::string_view name, engine::Vec3 pos, engine::Object* papa = nullptr);
    // A message button from "ui/buttonMessage".
    static ButtonMessage* MakeButtonMessage();
    // Backspace or Escape went down this frame.
    static bool isBackKey();

    // ---- text operations
    // Word-wraps v into `text` for the width w, after what the sprite already holds: characters are added one
    // at a time; once the last line is wider than w − 24 × the sprite's x scale, the line ends before its
    // last space (that space dropped, the characters behind it start the next line) or, with no usable space
    // or when the character just added is a space, where it is. No character is lost.
    static void Make(sprites::TextSprite& text, std::string_view v, float w);
    // The width of the sprite's last line times its x scale.
    static float CalcWidth(sprites::TextSprite& text);
    // Degrees from straight up to the direction from `from` to `to`, negative towards the left; computed
    // with 3.141 for pi, as the game always has.
    static float ArcCalc(engine::Vec3 from, engine::Vec3 to);
};
