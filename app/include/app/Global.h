// Global.h — the identity the game sends to its server and the values a finished run hands to the next
// screen. One per world (World::local), reached through Global::H(); it starts with the class's initial
// values and dies with its world.
#pragma once

#include <string>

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
    // The interstitial ad unit id; the advertising object that fills it does not exist yet, so it is empty.
    std::string AIDI;

    // The current world's values; outside every world, this thread's own.
    static Global& H();
    // Resets the identity: GID, DID, TID, OID, MARKET, TNAME; UID and NID from the main data when it
    // exists; DEVICE from the current world's device.
    static void SetData();
};
