// The song composer's toolkit: keys and scales, chords written as Roman numerals, and the parts of a
// song (melody from motifs, harmony, bass, drums, an optional counter line), each written into its own
// track of a Standard MIDI File. A song is a table (SongSpec): tempo, key, instruments, styles and a form
// of sections with their chord progressions; the composer turns it into music deterministically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "assets/songs/smf_writer.h"

namespace compose {

constexpr int kDivision = 480;  // ticks per quarter note
constexpr std::uint32_t kBeat = kDivision;
constexpr std::uint32_t kBar = 4 * kBeat;   // every song is in 4/4
constexpr std::uint32_t kStep = kBeat / 4;  // a sixteenth

// The song's own random draw: the same song every build.
struct Rng {
    std::uint32_t state;
    std::uint32_t Next()
    {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<std::uint32_t>(n)) : 0; }
    bool Chance(int percent) { return Below(100) < percent; }
};

enum class Mode { Major, Minor, Dorian, Mixolydian, HarmonicMinor };

// A chord: root in semitones above the key's tonic and the intervals of its tones above the root.
struct Chord {
    int root = 0;
    std::vector<int> tones = {0, 4, 7};
};

// "I", "vi", "IV", "V7", "ii7", "bVII", "Imaj7", "Vsus", "iv", "viio", "V/V" is not supported.
Chord ParseChord(const std::string& numeral);

// One chord of a progression: its chord and the part of the bar it covers.
struct ChordSpan {
    Chord chord;
    std::uint32_t start = 0;  // absolute tick
    std::uint32_t length = kBar;
};

enum class HarmonyStyle { Pad, Pulse, Arpeggio, Offbeat, Comp, Strum };
enum class BassStyle { Whole, RootFifth, Octaves, Walking, Syncopated, Drive };
enum class DrumStyle { None, Light, Pop, Shuffle, Funk, Rock, Drive, March };
enum class CounterStyle { None, Arpeggio, Answer, Bells };

struct Voice {
    int program = 0;   // General MIDI program 0..127
    int volume = 100;  // controller 7
    int pan = 64;      // controller 10
    int reverb = 40;   // controller 91
    int chorus = 0;    // controller 93
};

struct Section {
    std::string chords;  // one token a bar; two chords in a bar joined by '.', as "IV.V"
    int melody = 1;      // 0: the melody rests (an interlude)
    int motif = 0;       // which motif family the melody uses
    int lift = 0;        // the melody's register, in scale steps above the song's
    int drums = 2;       // 0 none, 1 half (kick and hat), 2 full, 3 full with more
    int harmony = 1;     // 0: no harmony part
    int counter = 0;     // the counter line plays
};

struct SongSpec {
    const char* file;
    const char* title;
    std::uint32_t seed;
    int bpm;
    int tonic;  // the key's tonic as a MIDI note of the melody's octave (60 = middle C)
    Mode mode;
    double swing;  // 0: straight eighths; 0.33 and so on: off-beat eighths late by that part of one
    Voice lead, harmony, bass, counter;
    int drumKit;  // General MIDI drum kit program of channel 10 (0 standard, 16 power, 25 electronic...)
    HarmonyStyle harmonyStyle;
    BassStyle bassStyle;
    DrumStyle drumStyle;
    CounterStyle counterStyle;
    int energy;  // 1 (calm) to 5 (fast and busy): density of melody and drums
    std::vector<Section> form;
};

// The whole file of a song: a conductor track (name, tempo) and one track a part.
std::vector<std::uint8_t> ComposeSong(const SongSpec& spec);

// The maker's jingle: a short fanfare with its own shape (a ritardando into a held chord).
std::vector<std::uint8_t> ComposeJingle();

}  // namespace compose
