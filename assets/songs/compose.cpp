// The song composer (see compose.h).
//
// Contents: keys and chords; the timeline of a form; melody (motifs, phrases, cadences); harmony (voice
// led); bass; drums (patterns, fills, crashes); the counter line; the file; the jingle.
//
// Seamless loops: the player drops the time of the end-of-track events and goes on at once with the first
// event, so every note ends at or before the loop point and a controller event sits exactly on it.
#include "assets/songs/compose.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace compose {

namespace {

// ---------------------------------------------------------------------------------------------------------
// Keys and chords

const std::vector<int>& ScaleSteps(Mode mode)
{
    // Semitones above the tonic for the seven degrees of each mode. Key::Pitch wraps after seven
    // entries, so a table of any other length would break every pitch computed from it.
    static const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    static const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    static const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    static const std::vector<int> mixolydian = {0, 2, 4, 5, 7, 9, 10};
    static const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
    switch (mode) {
    case Mode::Major: return major;
    case Mode::Minor: return minor;
    case Mode::Dorian: return dorian;
    case Mode::Mixolydian: return mixolydian;
    case Mode::HarmonicMinor: return harmonic;
    }
    return major;
}

// Rounds toward minus infinity where plain division rounds toward zero, so FloorDiv(-1, 7) is -1
// and notes below the tonic land in the octave beneath. The divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// The result lies between 0 and b - 1 for negative input too: Mod(-1, 7) is 6, where the bare %
// would give -1 and index outside a table.
int Mod(int a, int b) { return ((a % b) + b) % b; }

// A tonic as a MIDI note number and a borrowed pointer to one of the static tables in ScaleSteps,
// which outlive every Key. Melodic lines move in scale indexes and become pitches only when a note
// is written, so a step can't leave the scale.
struct Key {
    int tonic;
    const std::vector<int>* steps;
    // Index 0 is the tonic and 7 the octave above. With tonic 60 in major, index -1 gives 60 - 12
    // + 11 = 59, the leading note below.
    int Pitch(int index) const
    {
        return tonic + 12 * FloorDiv(index, 7) + (*steps)[static_cast<std::size_t>(Mod(index, 7))];
    }
    // The scale index whose pitch is nearest to `pitch` (the lower on a tie).
    int IndexNear(int pitch) const
    {
        int best = 0;
        int bestDistance = 1000;
        // Seven indexes span twelve semitones, which gives a first guess; the window of nine on
        // each side absorbs the rounding and the uneven steps. Pitch 67 over tonic 60 guesses 49 /
        // 12 = 4, which in major is exact.
        int guess = (pitch - tonic) * 7 / 12;
        for (int i = guess - 9; i <= guess + 9; ++i) {
            int d = std::abs(Pitch(i) - pitch);
            // The strict comparison while climbing is what keeps the lower index on a tie.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best;
    }
};

// Compares pitch classes measured from the chord's root, so the octave doesn't matter and the 14
// of an add9 chord matches as 2. Pitch 67 over tonic 60 with root 7 reduces to 0, the root itself.
bool IsChordTone(const Key& key, const Chord& chord, int pitch)
{
    int pc = Mod(pitch - key.tonic - chord.root, 12);
    for (int tone : chord.tones) {
        if (Mod(tone, 12) == pc) return true;
    }
    return false;
}

// The chord-tone scale index nearest to `index` (searching outward, upward first on a tie when `up`).
int NearestChordIndex(const Key& key, const Chord& chord, int index, bool up = true)
{
    // Only scale notes are tried, so a chord tone outside the key's scale is never returned. If
    // nothing within six steps fits, the index comes back unchanged.
    for (int d = 0; d < 7; ++d) {
        int a = up ? index + d : index - d;
        int b = up ? index - d : index + d;
        if (IsChordTone(key, chord, key.Pitch(a))) return a;
        if (IsChordTone(key, chord, key.Pitch(b))) return b;
    }
    return index;
}

}  // namespace

Chord ParseChord(const std::string& numeral)
{
    // Degrees are counted on the major scale whatever the song's mode is. A minor song therefore
    // has to write "bVI" to reach 8 semitones, since "VI" means 9.
    static const int roots[] = {0, 2, 4, 5, 7, 9, 11};
    std::size_t i = 0;
    int shift = 0;
    if (i < numeral.size() && numeral[i] == 'b') {
        shift = -1;
        ++i;
    } else if (i < numeral.size() && numeral[i] == '#') {
        shift = 1;
        ++i;
    }
    std::size_t start = i;
    while (i < numeral.size() && (numeral[i] == 'I' || numeral[i] == 'V' || numeral[i] == 'i' || numeral[i] == 'v'))
        ++i;
    std::string roman = numeral.substr(start, i - start);
    std::string suffix = numeral.substr(i);
    // The case of the first letter alone decides between a minor and a major triad.
    bool minor = !roman.empty() && roman[0] == 'i' ? true : (!roman.empty() && roman[0] == 'v');
    std::string upper;
    for (char c : roman) upper += static_cast<char>(c == 'i' ? 'I' : c == 'v' ? 'V' : c);
    static const char* names[] = {"I", "II", "III", "IV", "V", "VI", "VII"};
    int degree = 0;
    for (int d = 0; d < 7; ++d) {
        if (upper == names[d]) degree = d;
    }
    Chord chord;
    // The wrap keeps the root within 0 to 11, so "bI" gives 11 rather than -1.
    chord.root = Mod(roots[degree] + shift, 12);
    // Each path through this function leaves at least three tones. The bass reads tones[1] and the
    // bells read tones[2] without checking, so a new suffix must keep to that.
    chord.tones = minor ? std::vector<int>{0, 3, 7} : std::vector<int>{0, 4, 7};
    // The suffix is applied after the triad is chosen. "7", "maj7", "add9" and "6" extend
    // whichever triad the case gave, so "ii7" is 0, 3, 7, 10, while "sus" and "o" replace the
    // tones and make the case irrelevant.
    if (suffix == "7")
        chord.tones.push_back(10);
    else if (suffix == "maj7")
        chord.tones.push_back(11);
    else if (suffix == "sus")
        chord.tones = {0, 5, 7};
    else if (suffix == "o")
        chord.tones = {0, 3, 6};
    else if (suffix == "add9")
        chord.tones.push_back(14);
    else if (suffix == "6")
        chord.tones.push_back(9);
    return chord;
}

namespace {

// ---------------------------------------------------------------------------------------------------------
// The timeline

struct Bar {
    // An absolute tick from the start of the song, not from the section.
    std::uint32_t start;
    int section;    // index into the form
    int inSection;  // bar number within its section
    int sectionBars;
    // In time order, equal in length and laid end to end from the bar's start.
    std::vector<ChordSpan> chords;
};

// Empty pieces are dropped, so doubled, leading or trailing separators don't create extra bars or
// chords.
std::vector<std::string> Tokens(const std::string& text, char separator)
{
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (c == separator) {
            if (!current.empty()) tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) tokens.push_back(current);
    return tokens;
}

// Spaces separate bars and dots split a bar into equal parts: "I IV.V" makes two bars, the second
// with two half-bar chords. The tick runs on across sections, so bars follow one another without
// gaps, and ComposeSong relies on this when it takes the bar count times kBar as the loop length.
std::vector<Bar> Timeline(const SongSpec& spec)
{
    std::vector<Bar> bars;
    std::uint32_t tick = 0;
    for (std::size_t s = 0; s < spec.form.size(); ++s) {
        std::vector<std::string> tokens = Tokens(spec.form[s].chords, ' ');
        for (std::size_t b = 0; b < tokens.size(); ++b) {
            Bar bar{tick, static_cast<int>(s), static_cast<int>(b), static_cast<int>(tokens.size()), {}};
            std::vector<std::string> parts = Tokens(tokens[b], '.');
            std::uint32_t part = kBar / static_cast<std::uint32_t>(parts.size());
            for (std::size_t p = 0; p < parts.size(); ++p) {
                bar.chords.push_back({ParseChord(parts[p]), tick + part * static_cast<std::uint32_t>(p), part});
            }
            bars.push_back(bar);
            tick += kBar;
        }
    }
    return bars;
}

// Spans include their start and exclude their end, so a note exactly on a chord change takes the
// new chord.
const Chord& ChordAt(const Bar& bar, std::uint32_t tick)
{
    for (const ChordSpan& span : bar.chords) {
        if (tick >= span.start && tick < span.start + span.length) return span.chord;
    }
    // A tick that no span covers falls back to the bar's first chord, which requires the bar to
    // have at least one.
    return bar.chords.front().chord;
}

// Delays off-beat eighths for a swung feel.
std::uint32_t Swung(const SongSpec& spec, std::uint32_t tick)
{
    // Only ticks exactly halfway through a beat move; beats and odd sixteenths stay. Bars start on
    // whole beats, so the absolute tick can be tested directly.
    if (spec.swing <= 0 || tick % (kBeat / 2) != 0 || tick % kBeat == 0) return tick;
    // A swing of 1 adds a sixth of a beat, which moves the eighth from 1/2 to 2/3 of the beat, the
    // last third of a triplet.
    return tick + static_cast<std::uint32_t>(spec.swing * kBeat / 6.0);
}

// A note clipped to the loop: nothing sounds past the loop point.
void Put(smf::Track& track, std::uint32_t loopEnd, std::uint32_t tick, std::uint32_t length, int channel, int key,
         int velocity)
{
    // This test must come before the trim below: it guarantees loopEnd - tick is positive, and the
    // unsigned subtraction would wrap otherwise.
    if (tick >= loopEnd) return;
    if (tick + length > loopEnd) length = loopEnd - tick;
    track.Note(tick, length, channel, key, velocity);
}

// Sets the instrument and the mix at tick 0, using the standard controller numbers: 7 volume, 10
// pan, 91 reverb send, 93 chorus send.
void SetUpChannel(smf::Track& track, int channel, const Voice& voice)
{
    track.Program(0, channel, voice.program);
    track.Controller(0, channel, 7, voice.volume);
    track.Controller(0, channel, 10, voice.pan);
    track.Controller(0, channel, 91, voice.reverb);
    track.Controller(0, channel, 93, voice.chorus);
}

// ---------------------------------------------------------------------------------------------------------
// Melody

struct Cell {
    std::vector<std::pair<int, int>> notes;  // (start, length) in sixteenths within the bar
};

// Rhythm cells by density: the song's energy and the bar's role pick among them.
const std::vector<Cell>& Cells()
{
    // MakeMotif picks cells by position, so reordering the list changes the tunes. Within each
    // cell the notes abut and the last ends at sixteenth 16; cell 5 alone starts late, leaving the
    // first eighth silent.
    static const std::vector<Cell> cells = {
        {{{0, 4}, {4, 4}, {8, 4}, {12, 4}}},                                   // 0 quarters
        {{{0, 6}, {6, 2}, {8, 4}, {12, 4}}},                                   // 1 dotted
        {{{0, 2}, {2, 2}, {4, 4}, {8, 2}, {10, 2}, {12, 4}}},                  // 2 eighths and quarters
        {{{0, 4}, {4, 2}, {6, 2}, {8, 8}}},                                    // 3 short-short-long
        {{{0, 3}, {3, 3}, {6, 2}, {8, 4}, {12, 2}, {14, 2}}},                  // 4 syncopated
        {{{2, 2}, {4, 2}, {6, 4}, {10, 2}, {12, 4}}},                          // 5 off the beat
        {{{0, 2}, {2, 2}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 4}}},          // 6 running
        {{{0, 3}, {3, 3}, {6, 4}, {10, 2}, {12, 2}, {14, 2}}},                 // 7 pushed
        {{{0, 8}, {8, 4}, {12, 4}}},                                           // 8 long-short-short
        {{{0, 1}, {1, 1}, {2, 2}, {4, 2}, {6, 2}, {8, 3}, {11, 1}, {12, 4}}},  // 9 busy
    };
    return cells;
}

struct Motif {
    // Positions in Cells(). Cell A and its steps serve the statement and sequence bars, cell B and
    // its steps the contrast bar; each step list has one entry per note of its cell.
    int cellA, cellB;
    std::vector<int> stepsA, stepsB;
};

// A motif's shape in scale steps (the first is 0). Redrawn until it moves: no repeated notes in a row
// beyond one, at least one leap, and a span of a fourth or more, so the tune has a face of its own.
std::vector<int> Contour(Rng& rng, std::size_t count)
{
    // Repeated entries act as weights: six of the twelve are single steps, and seven go up against
    // five down.
    static const int steps[] = {1, -1, 2, -2, 1, -1, 3, -3, 1, -1, 2, 4};
    // Each retry goes on drawing from the same generator, so it sees new numbers and the loop ends
    // once a draw passes the test.
    for (;;) {
        std::vector<int> contour(count);
        int drift = 0;
        int low = 0;
        int high = 0;
        int leaps = 0;
        int repeats = 0;
        // Starts at 1 so that the first entry stays 0: the opening note sits on the anchor
        // WriteMelody picks.
        for (std::size_t i = 1; i < count; ++i) {
            int step = steps[rng.Below(12)];
            // Lean back toward the starting note so phrases breathe instead of wandering off.
            if (drift > 3 && step > 0) step = -step;
            if (drift < -3 && step < 0) step = -step;
            if (rng.Chance(8)) step = 0;
            // The stored value is the move from the previous note; drift is the running sum, kept
            // only for the lean and the span check.
            contour[i] = step;
            drift += step;
            low = std::min(low, drift);
            high = std::max(high, drift);
            leaps += std::abs(step) >= 2;
            repeats += step == 0;
        }
        // Steps 0, 1, 2, -1 pass: the drift goes 0, 1, 3, 2, giving one leap, no repeat and a span
        // of 3. One or two notes can hardly meet all the tests, so such short contours are taken
        // as drawn.
        if (count < 3 || (leaps >= 1 && repeats <= 1 && high - low >= 3)) return contour;
    }
}

// The generator is seeded afresh from the song's seed and the family number, so the same family
// gives the same motif each time. WriteMelody calls this for every bar and depends on it; a shared
// generator would give each bar a different tune.
Motif MakeMotif(const SongSpec& spec, int family)
{
    Rng rng{spec.seed * 7919u + static_cast<std::uint32_t>(family) * 104729u + 17u};
    // Calm songs keep to the plainer cells; busy ones reach the running and pushed ones.
    static const int byEnergy[6][5] = {{0, 1, 3, 8, 2}, {0, 1, 3, 8, 2}, {1, 2, 3, 8, 4},
                                       {2, 4, 1, 5, 3}, {4, 6, 7, 2, 5}, {6, 7, 9, 4, 5}};
    int e = std::clamp(spec.energy, 1, 5);
    Motif motif;
    motif.cellA = byEnergy[e][rng.Below(5)];
    // Redrawn until the contrast bar has a rhythm of its own. This ends because the five cells in
    // each row are distinct; a row of one repeated cell would loop for ever.
    do {
        motif.cellB = byEnergy[e][rng.Below(5)];
    } while (motif.cellB == motif.cellA);
    // Contour A is drawn before contour B from the same generator, so swapping the two lines would
    // change every song.
    motif.stepsA = Contour(rng, Cells()[static_cast<std::size_t>(motif.cellA)].notes.size());
    motif.stepsB = Contour(rng, Cells()[static_cast<std::size_t>(motif.cellB)].notes.size());
    return motif;
}

// Bar roles within a four-bar phrase: statement, sequence, contrast, cadence.
enum class Role { Statement, Sequence, Contrast, Cadence, Close };

// Walks a scale index through the bars: an anchor for each bar, then the contour's steps, with the
// stronger notes pulled onto chord tones. The last index carries over to the next bar, even across
// sections without melody, so the line joins up.
void WriteMelody(const SongSpec& spec, const Key& key, const std::vector<Bar>& bars, std::uint32_t loopEnd,
                 smf::Track& track)
{
    // Each part mixes its own constant into the seed, so an extra random draw in one part leaves
    // the others as they were.
    Rng rng{spec.seed ^ 0x5EEDu};
    // Around the fifth above the tonic, in the octave that keeps the tune between G4 and F#5 at its centre,
    // above the harmony.
    int fifth = key.tonic + 7;
    while (fifth < 67) fifth += 12;
    while (fifth > 78) fifth -= 12;
    // With tonic 60 the fifth is 67 and stays put, giving index 4; with tonic 48 it is 55 and
    // rises an octave to the same 67.
    int center = key.IndexNear(fifth);
    int previous = center;
    for (const Bar& bar : bars) {
        const Section& section = spec.form[static_cast<std::size_t>(bar.section)];
        if (!section.melody) continue;
        Motif motif = MakeMotif(spec, section.motif);
        int phraseBar = bar.inSection % 4;
        bool lastOfSection = bar.inSection == bar.sectionBars - 1;
        // True for bars 4 to 7 of every eight: bar 5 gives 5 / 4 = 1, bar 9 gives 2 and counts as
        // a first half again.
        bool secondHalf = (bar.inSection / 4) % 2 == 1;
        // The role comes from the position within four bars, so a section closes on its resting
        // note only if its length is a multiple of four. The last bar of a six-bar section has
        // phraseBar 1 and is a sequence bar.
        Role role = phraseBar == 0   ? Role::Statement
                    : phraseBar == 1 ? Role::Sequence
                    : phraseBar == 2 ? Role::Contrast
                                     : (lastOfSection ? Role::Close : Role::Cadence);
        const Cell* cell = nullptr;
        const std::vector<int>* steps = nullptr;
        // Fixed rhythms that end on a long note, a half for the cadence and a dotted half for the
        // close. They are static because cell and steps point at them.
        static const Cell cadence = {{{0, 4}, {4, 4}, {8, 8}}};
        static const Cell close = {{{0, 4}, {4, 12}}};
        static const std::vector<int> cadenceSteps = {0, -1, -1};
        static const std::vector<int> closeSteps = {0, -1};
        switch (role) {
        case Role::Statement:
        case Role::Sequence:
            cell = &Cells()[static_cast<std::size_t>(motif.cellA)];
            steps = &motif.stepsA;
            break;
        case Role::Contrast:
            cell = &Cells()[static_cast<std::size_t>(motif.cellB)];
            steps = &motif.stepsB;
            break;
        case Role::Cadence:
            cell = &cadence;
            steps = &cadenceSteps;
            break;
        case Role::Close:
            cell = &close;
            steps = &closeSteps;
            break;
        }
        int lift = section.lift + (secondHalf && role == Role::Contrast ? 1 : 0);
        // The sequence bar restates the motif a third higher (lower in the second half); the contrast
        // bar climbs; the cadences settle back toward the middle.
        int offset = role == Role::Sequence ? (secondHalf ? -2 : 2) : role == Role::Contrast ? 1 : 0;
        int anchorTarget = center + lift + offset;
        // One part the last note and three parts the target, then snapped to a chord tone. Coming
        // from index 8 toward 4 gives (8 + 12) / 4 = 5, so the line moves back without jumping all
        // the way.
        int index = NearestChordIndex(key, ChordAt(bar, bar.start), (previous + 3 * anchorTarget) / 4);
        for (std::size_t n = 0; n < cell->notes.size(); ++n) {
            auto [start, length] = cell->notes[n];
            int step = n < steps->size() ? (*steps)[n] : 0;
            // The second half of a section varies its sequence bar: the line turns the other way.
            if (role == Role::Sequence && secondHalf && n + 1 == cell->notes.size()) step = -step;
            // The first note keeps the anchor; its step decides only the search direction below.
            if (n > 0) index += step;
            std::uint32_t tick = bar.start + static_cast<std::uint32_t>(start) * kStep;
            // Looked up at the unswung tick, so a delayed note is still matched to the chord it
            // was written over.
            const Chord& chord = ChordAt(bar, tick);
            // Chord tones on the beats and on long notes; the off-beats pass between them.
            bool strong = start % 8 == 0 || length >= 4 || (start % 4 == 0 && length >= 2);
            // The line keeps to its range, turning back at its edges.
            if (index > center + lift + 6) index -= 2 * (index - (center + lift + 6));
            if (index < center + lift - 5) index += 2 * ((center + lift - 5) - index);
            // The search leans the way the line was moving, so an even choice doesn't reverse the
            // contour.
            if (strong) index = NearestChordIndex(key, chord, index, step >= 0);
            if (role == Role::Close && n + 1 == cell->notes.size()) {
                // The last note of a section rests on the chord's root (or third above the tonic).
                int rootPitch = key.tonic + chord.root;
                // Offsets -3 to 3 cover each of the seven degrees once, nearest first and the
                // lower one on a tie. A root outside the scale matches none of them, and the note
                // stays where it was.
                static const int nearest[] = {0, -1, 1, -2, 2, -3, 3};
                for (int d : nearest) {
                    if (Mod(key.Pitch(index + d) - rootPitch, 12) == 0) {
                        index += d;
                        break;
                    }
                }
            }
            // Downbeats are accented most, other beats a little, with up to 3 of random variation
            // either way. At energy 3 a downbeat falls between 101 and 107.
            int velocity = 88 + (start == 0 ? 10 : start % 4 == 0 ? 4 : 0) + rng.Below(7) - 3 + 2 * spec.energy;
            // Short notes sound for 80 percent of their length and longer ones lose a third of a
            // sixteenth, which leaves a gap so that repeated pitches are heard as separate notes.
            std::uint32_t sounding = length <= 2 ? static_cast<std::uint32_t>(length) * kStep * 8 / 10
                                                 : static_cast<std::uint32_t>(length) * kStep - kStep / 3;
            Put(track, loopEnd, Swung(spec, tick), sounding, 0, key.Pitch(index), velocity);
            previous = index;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Harmony

std::vector<int> Voicing(const Key& key, const Chord& chord, const std::vector<int>& previous, int voices)
{
    // Voice leading by greedy choice: each voice takes the chord tone nearest to its own note in
    // the previous chord. The fixed range of 48 to 74 keeps the chords in the middle whatever the
    // key.
    std::vector<int> candidates;
    for (int p = 48; p <= 74; ++p) {
        if (IsChordTone(key, chord, p)) candidates.push_back(p);
    }
    std::vector<int> chosen;
    std::vector<int> targets = previous;
    // The first chord has nothing to follow, so it aims at 55, 60, 65 and so on. Afterwards the
    // number of notes comes from the previous voicing, and the voices argument no longer matters.
    if (targets.empty()) {
        for (int v = 0; v < voices; ++v) targets.push_back(55 + 5 * v);
    }
    std::vector<int> usedClasses;
    for (int target : targets) {
        int best = -1;
        int bestScore = 1000;
        for (int p : candidates) {
            // Two voices never share one pitch.
            if (std::find(chosen.begin(), chosen.end(), p) != chosen.end()) continue;
            int pc = Mod(p, 12);
            bool fresh = std::find(usedClasses.begin(), usedClasses.end(), pc) == usedClasses.end();
            // Doubling a pitch class costs six semitones, so the voices prefer to fill the chord.
            // For C major from targets 55, 60, 65 the result is 55, 60, 64: E at 64 scores 1,
            // while a second G at 67 would score 2 + 6 = 8.
            int score = std::abs(p - target) + (fresh ? 0 : 6);
            if (score < bestScore) {
                bestScore = score;
                best = p;
            }
        }
        if (best >= 0) {
            chosen.push_back(best);
            usedClasses.push_back(Mod(best, 12));
        }
    }
    // Low to high, which the arpeggio and the strum depend on for their direction and which pairs
    // voices by height when the next chord is chosen.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

void WriteHarmony(const SongSpec& spec, const Key& key, const std::vector<Bar>& bars, std::uint32_t loopEnd,
                  smf::Track& track)
{
    // Kept outside the loops so that each chord leads from the one before, even over sections
    // without harmony.
    std::vector<int> voicing;
    Rng rng{spec.seed ^ 0xC40Du};
    for (const Bar& bar : bars) {
        if (!spec.form[static_cast<std::size_t>(bar.section)].harmony) continue;
        for (const ChordSpan& span : bar.chords) {
            voicing = Voicing(key, span.chord, voicing, spec.harmonyStyle == HarmonyStyle::Pad ? 4 : 3);
            std::uint32_t end = span.start + span.length;
            auto at = [&](int step) { return span.start + static_cast<std::uint32_t>(step) * kStep; };
            // The span's length in sixteenths: 16 for a whole bar, 8 for a half. The patterns
            // below count from the start of the span, so each chord change restarts them.
            int steps = static_cast<int>(span.length / kStep);
            switch (spec.harmonyStyle) {
            case HarmonyStyle::Pad:
                for (int p : voicing) Put(track, loopEnd, span.start, span.length, 1, p, 64);
                break;
            case HarmonyStyle::Pulse:
                for (int s = 0; s < steps; s += 2) {
                    int velocity = (s % 4 == 0 ? 70 : 58) + rng.Below(5);
                    for (int p : voicing) Put(track, loopEnd, Swung(spec, at(s)), kStep * 3 / 2, 1, p, velocity);
                }
                break;
            case HarmonyStyle::Arpeggio: {
                std::vector<int> notes = voicing;
                // The voicing plus its copy an octave higher. From 55, 60, 64 the order below
                // plays 55, 60, 64, 67, 72, 67, 64, 60; the modulo keeps the index valid should a
                // voicing have fewer notes.
                for (int p : voicing) notes.push_back(p + 12);
                static const int order[] = {0, 1, 2, 3, 4, 3, 2, 1};
                for (int s = 0; s < steps; ++s) {
                    int p = notes[static_cast<std::size_t>(order[s % 8]) % notes.size()];
                    // Each note lasts two steps, so it rings into the next one.
                    Put(track, loopEnd, at(s), kStep * 2, 1, p, (s % 4 == 0 ? 72 : 60) + rng.Below(5));
                }
                break;
            }
            case HarmonyStyle::Offbeat:
                // Steps 2, 6, 10 and 14, the second eighth of each beat.
                for (int s = 2; s < steps; s += 4) {
                    for (int p : voicing)
                        Put(track, loopEnd, Swung(spec, at(s)), kStep + kStep / 2, 1, p, 68 + rng.Below(6));
                }
                break;
            case HarmonyStyle::Comp: {
                static const std::pair<int, int> hits[] = {{0, 3}, {6, 2}, {10, 2}, {12, 3}};
                for (auto [s, l] : hits) {
                    // A chord shorter than a bar plays only the hits that start inside it: half a
                    // bar keeps those at 0 and 6.
                    if (s >= steps) continue;
                    for (int p : voicing)
                        Put(track, loopEnd, Swung(spec, at(s)), static_cast<std::uint32_t>(l) * kStep, 1, p,
                            66 + rng.Below(8));
                }
                break;
            }
            case HarmonyStyle::Strum: {
                static const std::pair<int, int> strokes[] = {{0, 6}, {6, 2}, {8, 4}, {12, 2}, {14, 2}};
                for (auto [s, l] : strokes) {
                    if (s >= steps) continue;
                    std::uint32_t spread = 0;
                    for (int p : voicing) {
                        Put(track, loopEnd, Swung(spec, at(s)) + spread, static_cast<std::uint32_t>(l) * kStep, 1, p,
                            (s == 0 ? 76 : 64) + rng.Below(6));
                        // Each voice starts 12 ticks after the one below, like a hand crossing the
                        // strings.
                        spread += 12;
                    }
                }
                break;
            }
            }
            (void)end;
        }
    }
    // The loop point itself carries an event, so the loop keeps the whole last bar.
    track.Controller(loopEnd, 1, 11, 127);
}

// ---------------------------------------------------------------------------------------------------------
// Bass

int BassPitch(const Key& key, int semitones)
{
    // Two octaves below the tonic, then folded into 33 to 47. That range is wider than an octave,
    // so raising a low note can't push it past the top. Tonic 67 with 7 semitones gives 50, which
    // folds to 38.
    int p = key.tonic - 24 + semitones;
    while (p > 47) p -= 12;
    while (p < 33) p += 12;
    return p;
}

// Plays in every bar of the form: unlike the other parts, the bass has no switch in the section.
void WriteBass(const SongSpec& spec, const Key& key, const std::vector<Bar>& bars, std::uint32_t loopEnd,
               smf::Track& track)
{
    Rng rng{spec.seed ^ 0xBA55u};
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const Bar& bar = bars[b];
        for (std::size_t c = 0; c < bar.chords.size(); ++c) {
            const ChordSpan& span = bar.chords[c];
            int root = BassPitch(key, span.chord.root);
            // The fifth above, or the same note an octave lower when it would pass 52: root 45
            // gives 52, root 46 gives 41.
            int fifth = root + 7 <= 52 ? root + 7 : root - 5;
            int third = root + span.chord.tones[1];
            // The last chord of the song looks ahead to the first one, so the walking bass also
            // leads across the loop point.
            const ChordSpan* nextSpan = c + 1 < bar.chords.size() ? &bar.chords[c + 1]
                                        : b + 1 < bars.size()     ? &bars[b + 1].chords.front()
                                                                  : &bars.front().chords.front();
            int nextRoot = BassPitch(key, nextSpan->chord.root);
            auto at = [&](int step) { return span.start + static_cast<std::uint32_t>(step) * kStep; };
            int steps = static_cast<int>(span.length / kStep);
            int v = 96 + rng.Below(6);
            switch (spec.bassStyle) {
            case BassStyle::Whole: Put(track, loopEnd, span.start, span.length - kStep / 2, 2, root, v); break;
            case BassStyle::RootFifth:
                // Sounds for at most seven sixteenths, leaving room for the fifth on step 8. A
                // chord of half a bar or less gets only the root.
                Put(track, loopEnd, at(0), static_cast<std::uint32_t>(std::min(steps, 8) - 1) * kStep, 2, root, v);
                if (steps > 8) Put(track, loopEnd, at(8), 7 * kStep, 2, fifth, v - 8);
                break;
            case BassStyle::Octaves:
                for (int s = 0; s < steps; s += 2) {
                    Put(track, loopEnd, Swung(spec, at(s)), kStep * 3 / 2, 2, (s / 2) % 2 ? root + 12 : root,
                        s % 4 == 0 ? v : v - 14);
                }
                break;
            case BassStyle::Walking:
                for (int s = 0; s < steps; s += 4) {
                    int p = root;
                    int beat = s / 4;
                    int beats = steps / 4;
                    // Tested first, so the approach note a semitone from the next root wins over
                    // the third or fifth. A full bar walks root, third, fifth, approach; half a
                    // bar plays root, approach; a single beat plays only the root.
                    if (beat == beats - 1 && beats > 1)
                        p = nextRoot + (rng.Chance(50) ? 1 : -1);  // approach
                    else if (beat == 1)
                        p = third;
                    else if (beat == 2)
                        p = fifth;
                    Put(track, loopEnd, at(s), kStep * 7 / 2, 2, p, beat == 0 ? v : v - 10);
                }
                break;
            case BassStyle::Syncopated: {
                // Groups of 3, 3 and 2 sixteenths, played twice. A half-bar chord keeps the first
                // three hits, and the 20 ticks taken off each length separate repeated roots.
                static const std::pair<int, int> hits[] = {{0, 3}, {3, 3}, {6, 2}, {8, 3}, {11, 3}, {14, 2}};
                int pitches[] = {root, root, fifth, root, root + 12, fifth};
                for (int i = 0; i < 6; ++i) {
                    if (hits[i].first >= steps) continue;
                    Put(track, loopEnd, at(hits[i].first), static_cast<std::uint32_t>(hits[i].second) * kStep - 20, 2,
                        pitches[i], i % 3 == 0 ? v : v - 12);
                }
                break;
            }
            case BassStyle::Drive:
                for (int s = 0; s < steps; s += 2) {
                    // The last eighth of each half bar, steps 6 and 14, jumps up an octave.
                    int p = (s % 8 == 6) ? root + 12 : root;
                    Put(track, loopEnd, at(s), kStep * 3 / 2, 2, p, s % 4 == 0 ? v + 4 : v - 10);
                }
                break;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Drums

struct DrumPattern {
    // One character per sixteenth: 'x' is a hit, 'o' a quiet snare note, a dot a rest. WriteDrums
    // reads positions 0 to 15 without checking, so each string needs all sixteen characters.
    const char* kick;
    const char* snare;
    const char* hat;
    const char* open;
    int snareNote;
};

DrumPattern Pattern(DrumStyle style)
{
    switch (style) {
    case DrumStyle::Light: return {"x.......x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "................", 37};
    case DrumStyle::Pop: return {"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x.", "..............x.", 38};
    case DrumStyle::Shuffle:
        return {"x.......x.....x.", "....x.......x...", "x.x.x.x.x.x.x.x.", "................", 38};
    case DrumStyle::Funk: return {"x..x..x...x..x..", "....x..o.o..x..o", "xxxxxxxxxxxxxxxx", "......x.........", 38};
    case DrumStyle::Rock: return {"x...x.x.x...x...", "....x.......x...", "x.x.x.x.x.x.x.x.", "..............x.", 38};
    case DrumStyle::Drive: return {"x...x...x...x...", "....x.......x...", "xx.xxx.xxx.xxx.x", "..x...x...x...x.", 39};
    case DrumStyle::March: return {"x.......x.....x.", "o.x.o.x.o.x.xxox", "x...x...x...x...", "................", 38};
    case DrumStyle::None: break;
    }
    // These empty patterns must not be indexed. WriteDrums returns before asking for one.
    return {"", "", "", "", 38};
}

void WriteDrums(const SongSpec& spec, const std::vector<Bar>& bars, std::uint32_t loopEnd, smf::Track& track)
{
    if (spec.drumStyle == DrumStyle::None) return;
    Rng rng{spec.seed ^ 0xD2u};
    DrumPattern pattern = Pattern(spec.drumStyle);
    for (const Bar& bar : bars) {
        // The section's level adds layers: 1 plays kick and hat, 2 adds snare, open hat, fills and
        // the crash, 3 adds the tambourine and the ride in calm songs.
        int level = spec.form[static_cast<std::size_t>(bar.section)].drums;
        if (level == 0) continue;
        // The last bar of a section fills its whole fourth beat; every other fourth bar fills only
        // the last two sixteenths.
        bool fill = bar.inSection == bar.sectionBars - 1 && level >= 2;
        bool smallFill = !fill && bar.inSection % 4 == 3 && level >= 2;
        for (int s = 0; s < 16; ++s) {
            std::uint32_t tick = Swung(spec, bar.start + static_cast<std::uint32_t>(s) * kStep);
            // Drawn once per step before any branch, so the hits on one step shift together and
            // the number of draws doesn't depend on the pattern.
            int jitter = rng.Below(9) - 4;
            bool inFill = (fill && s >= 12) || (smallFill && s >= 14);
            if (inFill) {
                // Toms falling down the kit, or a snare run, into the next bar.
                static const int toms[] = {50, 48, 47, 45};
                // From energy 3 up, the odd steps go to the snare, making 50, snare, 47, snare. A
                // small fill starts at step 14 and so uses the last two entries.
                int note = spec.energy >= 3 && (s % 2 == 1) ? pattern.snareNote : toms[(s - 12) % 4];
                // Grows toward the next bar: 70, 78, 86, 94 before the variation.
                Put(track, loopEnd, tick, kStep, 9, note, 70 + 8 * (s - 12) + jitter);
                if (pattern.kick[s] == 'x') Put(track, loopEnd, tick, kStep, 9, 36, 100);
                // The fill replaces snare and hats on its steps; only the kick carries on beneath
                // it.
                continue;
            }
            if (pattern.kick[s] == 'x') Put(track, loopEnd, tick, kStep, 9, 36, (s == 0 ? 110 : 96) + jitter);
            if (level >= 2) {
                if (pattern.snare[s] == 'x') Put(track, loopEnd, tick, kStep, 9, pattern.snareNote, 100 + jitter);
                if (pattern.snare[s] == 'o') Put(track, loopEnd, tick, kStep, 9, 38, 44 + jitter);  // ghost note
            }
            // Loudest on the beats, softer on the eighths and softest on the sixteenths between.
            if (pattern.hat[s] == 'x') {
                int hat = level >= 3 && spec.energy <= 2 ? 51 : 42;  // ride in the lifted sections of calm songs
                Put(track, loopEnd, tick, kStep, 9, hat, (s % 4 == 0 ? 80 : s % 2 == 0 ? 64 : 48) + jitter);
            }
            // Every second bar only. At step 14 it is also dropped in each fourth bar, because the
            // fill has taken that step.
            if (level >= 2 && pattern.open[s] == 'x' && bar.inSection % 2 == 1)
                Put(track, loopEnd, tick, kStep * 2, 9, 46, 70 + jitter);
            if (level >= 3 && s % 4 == 2) Put(track, loopEnd, tick, kStep, 9, 54, 50 + jitter);  // tambourine lift
        }
        if (bar.inSection == 0 && level >= 2) Put(track, loopEnd, bar.start, kBeat * 2, 9, 49, 100);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The counter line

void WriteCounter(const SongSpec& spec, const Key& key, const std::vector<Bar>& bars, std::uint32_t loopEnd,
                  smf::Track& track)
{
    if (spec.counterStyle == CounterStyle::None) return;
    Rng rng{spec.seed ^ 0xC0u};
    // An octave above the tonic. Only the answering line uses it, and it carries on from chord to
    // chord.
    int index = key.IndexNear(key.tonic + 12);
    for (const Bar& bar : bars) {
        if (!spec.form[static_cast<std::size_t>(bar.section)].counter) continue;
        for (const ChordSpan& span : bar.chords) {
            auto at = [&](int step) { return span.start + static_cast<std::uint32_t>(step) * kStep; };
            int steps = static_cast<int>(span.length / kStep);
            switch (spec.counterStyle) {
            case CounterStyle::Arpeggio: {
                std::vector<int> tones;
                // Built from the chord's own tones rather than scale indexes, so tones outside the
                // scale sound here as well.
                for (int t : span.chord.tones) tones.push_back(key.tonic + 12 + span.chord.root + t);
                for (int s = 0; s < steps; s += 2) {
                    // One tone per eighth, starting over with each chord. A triad over a full bar
                    // plays 1, 2, 3, 1, 2, 3, 1, 2.
                    int p = tones[static_cast<std::size_t>((s / 2) % static_cast<int>(tones.size()))];
                    if (p > 88) p -= 12;
                    Put(track, loopEnd, Swung(spec, at(s)), kStep * 2, 3, p, 56 + rng.Below(8));
                }
                break;
            }
            case CounterStyle::Answer: {
                // A slower line in the melody's gaps: the second half of the span, stepping to chord tones.
                int start = steps >= 16 ? 8 : 0;
                for (int s = start; s < steps; s += 4) {
                    index = NearestChordIndex(key, span.chord, index + (rng.Chance(50) ? 1 : -1));
                    // Indexes 3 to 11 in all five modes, a fourth above the tonic up to the fifth
                    // in the next octave. The clamp follows the snap, so at an edge the range wins
                    // over the chord.
                    index = std::clamp(index, key.IndexNear(key.tonic + 5), key.IndexNear(key.tonic + 19));
                    Put(track, loopEnd, at(s), kStep * 4 - 30, 3, key.Pitch(index), 66 + rng.Below(8));
                }
                break;
            }
            case CounterStyle::Bells:
                Put(track, loopEnd, at(0), kBeat * 2, 3, key.tonic + 24 + span.chord.root + span.chord.tones[2] - 12,
                    62);
                // The second, softer bell plays the third of the chord and needs a full bar, since
                // step 10 lies beyond a shorter one.
                if (steps >= 16)
                    Put(track, loopEnd, at(10), kBeat, 3, key.tonic + 24 + span.chord.root + span.chord.tones[1] - 12,
                        52);
                break;
            case CounterStyle::None: break;
            }
        }
    }
}

// Writes the name, metre and first tempo at tick 0. A tempo is stored as microseconds per quarter
// note, so 120 bpm becomes 500000; bpm must not be zero.
void Conductor(smf::Track& track, const char* title, int bpm)
{
    track.Meta(0, 0x03, title);
    // The meta event holds its length 4, then numerator 4 and the denominator as a power of two, 2
    // for quarters, followed by the metronome and 32nd-note settings.
    track.Add(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
    track.Tempo(0, static_cast<std::uint32_t>(60000000 / bpm));
}

}  // namespace

// Lays out the bars first, since every writer needs the same timeline and loop end. Each part then
// fills its own track on its own channel, and the tracks are gathered and encoded as one file.
std::vector<std::uint8_t> ComposeSong(const SongSpec& spec)
{
    Key key{spec.tonic, &ScaleSteps(spec.mode)};
    std::vector<Bar> bars = Timeline(spec);
    std::uint32_t loopEnd = static_cast<std::uint32_t>(bars.size()) * kBar;
    smf::Track conductor, lead, harmony, bass, drums, counter;
    Conductor(conductor, spec.title, spec.bpm);
    // Each section restates the tempo where it begins.
    for (const Bar& bar : bars) {
        // Bar 0 is skipped because Conductor has already set the tempo there.
        if (bar.inSection == 0 && bar.start > 0)
            conductor.Tempo(bar.start, static_cast<std::uint32_t>(60000000 / spec.bpm));
    }
    lead.Meta(0, 0x03, "Melody");
    harmony.Meta(0, 0x03, "Harmony");
    bass.Meta(0, 0x03, "Bass");
    drums.Meta(0, 0x03, "Drums");
    SetUpChannel(lead, 0, spec.lead);
    SetUpChannel(harmony, 1, spec.harmony);
    SetUpChannel(bass, 2, spec.bass);
    // MIDI channel 10, numbered 9 here, is the percussion channel, where the key picks an
    // instrument instead of a pitch.
    SetUpChannel(drums, 9, Voice{spec.drumKit, 100, 64, 30, 0});
    WriteMelody(spec, key, bars, loopEnd, lead);
    WriteHarmony(spec, key, bars, loopEnd, harmony);
    WriteBass(spec, key, bars, loopEnd, bass);
    WriteDrums(spec, bars, loopEnd, drums);
    // The tracks are copied here, so they must be complete by now; a later change to bass or drums
    // would not reach the file.
    std::vector<smf::Track> tracks = {conductor, lead, harmony, bass, drums};
    if (spec.counterStyle != CounterStyle::None) {
        counter.Meta(0, 0x03, "Counter");
        SetUpChannel(counter, 3, spec.counter);
        WriteCounter(spec, key, bars, loopEnd, counter);
        tracks.push_back(counter);
    }
    // Set on the copies in the list. All tracks end on the same tick, so none of them stretches or
    // cuts the loop.
    for (smf::Track& track : tracks) track.endTick = loopEnd;
    return smf::EncodeFile(tracks, kDivision);
}

std::vector<std::uint8_t> ComposeJingle()
{
    // C major, brass and timpani with bells and strings: a pickup, three bars of fanfare, a held chord
    // under a ritardando, and two soft bars that lead gently back into the pickup when it loops.
    smf::Track conductor, brass, strings, timpani, bells, drums;
    conductor.Meta(0, 0x03, "Qrx Games");
    conductor.Add(0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});
    conductor.Tempo(0, 60000000 / 104);
    // All positions below are in written time, counted from bar 0; the shift at the end removes
    // the empty beats.
    const std::uint32_t loopEnd = 7 * kBar;
    SetUpChannel(brass, 0, Voice{61, 110, 60, 50, 10});
    SetUpChannel(strings, 1, Voice{48, 90, 72, 70, 20});
    SetUpChannel(timpani, 2, Voice{47, 110, 64, 40, 0});
    SetUpChannel(bells, 3, Voice{9, 90, 84, 70, 0});
    SetUpChannel(drums, 9, Voice{0, 100, 64, 40, 0});
    // Bar 0: the pickup, a triplet on G leading into the downbeat.
    std::uint32_t t = 3 * kBeat;
    // Three equal notes in the fourth beat, each 10 ticks short so the repeated G is struck again,
    // at velocities 90, 96 and 102.
    for (int i = 0; i < 3; ++i)
        Put(brass, loopEnd, t + static_cast<std::uint32_t>(i) * kBeat / 3, kBeat / 3 - 10, 0, 67, 90 + 6 * i);
    Put(drums, loopEnd, t, kBeat, 9, 38, 60);
    Put(drums, loopEnd, t + kBeat / 2, kBeat / 2, 9, 38, 80);
    // Bars 1 to 3: melody over I, IV, V7.
    struct N {
        std::uint32_t at;
        std::uint32_t length;
        int key;
    };
    const N tune[] = {{kBar, kBeat * 2, 72},
                      {kBar + 2 * kBeat, kBeat, 76},
                      {kBar + 3 * kBeat, kBeat, 79},
                      {2 * kBar, kBeat * 2, 81},
                      {2 * kBar + 2 * kBeat, kBeat, 79},
                      {2 * kBar + 3 * kBeat, kBeat, 77},
                      {3 * kBar, kBeat, 74},
                      {3 * kBar + kBeat, kBeat, 71},
                      {3 * kBar + 2 * kBeat, kBeat, 74},
                      {3 * kBar + 3 * kBeat, kBeat, 79},
                      {4 * kBar, kBar * 2, 84}};
    for (const N& n : tune) Put(brass, loopEnd, n.at, n.length - 30, 0, n.key, 104);
    // One row per chord, for bars 1 to 4: I, IV, V7, I. Neighbouring rows share notes or move by
    // small steps, and the last puts the third on top.
    const int chords[4][4] = {{60, 64, 67, 72}, {60, 65, 69, 72}, {59, 65, 67, 71}, {60, 64, 67, 76}};
    for (int c = 0; c < 4; ++c) {
        std::uint32_t at = static_cast<std::uint32_t>(c + 1) * kBar;
        // The final chord lasts from bar 4 to just before the loop end; the others fill one bar
        // each.
        std::uint32_t length = c == 3 ? 3 * kBar : kBar;
        for (int k : chords[c]) Put(strings, loopEnd, at, length - 40, 1, k, c == 3 ? 80 : 72);
        // The brass adds the first and third notes of the row an octave lower for half a bar, 48
        // and 55 under the first chord.
        for (int k : {chords[c][0], chords[c][2]}) Put(brass, loopEnd, at, kBeat * 2 - 40, 0, k - 12, 84);
    }
    const int timpaniRoots[] = {48, 53, 43, 48};
    for (int c = 0; c < 4; ++c) {
        std::uint32_t at = static_cast<std::uint32_t>(c + 1) * kBar;
        Put(timpani, loopEnd, at, kBeat, 2, timpaniRoots[c] - 12, 110);
        // The second stroke repeats the root, except over V7, where 31 goes up a fifth to 38.
        Put(timpani, loopEnd, at + 2 * kBeat, kBeat, 2, timpaniRoots[c] - 12 + (c == 2 ? 7 : 0), 90);
    }
    // The roll under the last chord, growing, and the cymbal on its downbeat.
    for (int i = 0; i < 16; ++i)
        Put(timpani, loopEnd, 4 * kBar + static_cast<std::uint32_t>(i) * kStep, kStep, 2, 36, 60 + 3 * i);
    Put(drums, loopEnd, kBar, kBar, 9, 49, 110);
    Put(drums, loopEnd, 4 * kBar, kBar, 9, 49, 120);
    Put(drums, loopEnd, 4 * kBar, kBeat, 9, 36, 110);
    // Bells shimmer up the chord while it is held.
    const int shimmer[] = {72, 76, 79, 84, 88, 91, 96, 91};
    for (int i = 0; i < 16; ++i) {
        // Sixteen eighths cover two bars, so the figure plays twice while the velocity fades from
        // 70 to 40. Each note lasts a full beat and rings into the next.
        Put(bells, loopEnd, 4 * kBar + static_cast<std::uint32_t>(i) * kBeat / 2, kBeat, 3, shimmer[i % 8], 70 - 2 * i);
    }
    // The ritardando: the held chord slows to half speed.
    const int slowing[] = {96, 88, 80, 72, 64, 60};
    for (int i = 0; i < 6; ++i)
        conductor.Tempo(4 * kBar + static_cast<std::uint32_t>(i) * kBeat,
                        static_cast<std::uint32_t>(60000000 / slowing[i]));
    // The soft tail: strings hold the tonic quietly and the tempo returns for the next pickup.
    for (int k : {48, 55, 64, 67}) Put(strings, loopEnd, 6 * kBar, kBar - 10, 1, k, 50);
    conductor.Tempo(6 * kBar + 3 * kBeat, 60000000 / 104);
    // A controller event exactly on the loop point, as in WriteHarmony, so the quiet last bar
    // keeps its full length.
    strings.Controller(loopEnd, 1, 11, 127);
    std::vector<smf::Track> tracks = {conductor, brass, strings, timpani, bells, drums};
    // The written bar 0 holds only the pickup on its last beat: the song starts there.
    const std::uint32_t pickup = 3 * kBeat;
    for (smf::Track& track : tracks) {
        for (smf::Event& event : track.events) {
            // Only set-up events at tick 0 come before the pickup. They stay there, which also
            // keeps the unsigned subtraction from wrapping, and everything else moves three beats
            // earlier, so the first brass note lands on tick 0.
            if (event.tick >= pickup) event.tick -= pickup;
        }
        // The end moves by the same amount, which leaves a loop of 7 * 4 - 3 = 25 beats.
        track.endTick = loopEnd - pickup;
    }
    return smf::EncodeFile(tracks, kDivision);
}

}  // namespace compose
