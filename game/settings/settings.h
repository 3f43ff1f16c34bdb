// The settings record and the table of the five best scores: read once at start-up from the game's
// registry key, consulted directly by every concern, changed in place by the settings dialogs and saved
// back by SaveSettings. Written by: this concern, the option and settings dialogs, the sound settings
// dialog, the command keys (cheatUsed), the round loop (scrollingAllowed for sets that must scroll).
#pragma once

namespace settings {

struct GameSettings {
    // Stored in the registry.
    int soundAllowed = 1;         // sound effects on
    int voiceAllowed = 1;         // spoken voice clips on
    int midiAllowed = 1;          // background music on
    int waveVolume = 100;         // effects volume 0..100
    int midiVolume = 100;         // music volume 0..100
    int backgroundAllowed = 1;    // "Background Color Cycling"
    int snowAllowed = 1;          // "Snow Effects"
    int scrollingAllowed = 1;     // "Game Scrolling"
    int fullFrameRate = 1;        // every frame presented instead of every second one
    int graphicAcceleration = 1;  // "Hardware Acceleration", takes effect at the next start
    int backgroundType = 0;       // 0 "Regular", 1 "Black Screen", 2 "Mountains"
    // Game options, not stored: the values at program start.
    int unlimitedLives = 0;
    int jumpOnTesselsTwice = 1;
    int changeTesselsBack = 1;
    int icyFromTheRight = 1;
    int icyFromTheLeft = 1;
    int sammyTheSeal = 1;         // "Zevoz ade Dide"
    int lives = 4;                // one of 1, 2, 4, 5, 10, 20
    int cheatUsed = 0;            // Alt+I was used in this game; bars the score table
};

constexpr int kScoreEntries = 5;
constexpr int kScoreNameLength = 24;   // stored names; names entered in play are at most 20

struct ScoreEntry {
    char name[kScoreNameLength + 1] = {};
    long long score = 0;           // scores of a million and more are kept whole
};

struct ScoreTable {
    ScoreEntry entries[kScoreEntries];  // best first
};

extern GameSettings Settings;
extern ScoreTable Scores;

}  // namespace settings
