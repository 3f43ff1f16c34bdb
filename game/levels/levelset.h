// The current set of levels and the round in memory: the .tdr file (a private-profile file of 33
// sections, "Options" and "Level1Round1" .. "Level8Round4"), the records that mirror it, and the
// operations that load and save a round and create, open and copy whole sets.
//
// Written by: this concern (every field); the Construction Set (roundSaved, the header fields through its
// properties dialog, the round's layout while editing); the game loop (currentLevel, currentRound before
// LoadRound). Read by: the round set-up, the round loop, the birds, the board drawing, the Construction
// Set and the option dialogs.
//
// The creatures are named in code by what the player sees; the file keeps the names it was written with:
//
//   code (RoundLayout)            the player sees      keys in a round's section
//   leftIcyStart                  Left Icy             StartUggX, StartUggY
//   rightIcyStart                 Right Icy            StartWWX, StartWWY
//   birdCount, kMaxBirds          carrier birds        Spinners
//   birds[n - 1].perch            bird n's perch       SpinStartXn, SpinStartYn
//   birds[n - 1].kind             Birdy / Birdway      SpinTypen ('R' / 'G')
//   birds[n - 1].landing          where it lands       SpinStopXn, SpinStopYn
//
// The game options settings::GameSettings::leftIcy, rightIcy and seal (Zevoz ade Dide) are not stored.
//
// The board of play (12 x 50 cells, game/play) is built from RoundLayout by the round set-up; this concern
// keeps only the persisted part: the ten rows of 40 cells and the round's settings, with empty cells as
// blanks in memory and "A" in the file.
#pragma once

namespace levels {

constexpr int kLevels = 8;
constexpr int kRoundsPerLevel = 4;
constexpr int kRows = 10;     // board rows 1..10
constexpr int kColumns = 40;  // board columns 0..39
constexpr int kMaxBallStarts = 9;
constexpr int kMaxBirds = 10;
constexpr int kTextLength = 37;  // set name and author
constexpr int kPathLength = 260;
constexpr int kTesselShapes = 11;
constexpr int kBackgrounds = 8;
constexpr int kBackgroundColours = 8;

// What a missing header key reads as.
constexpr const char* kDefaultAuthor = "QRX/Bellwyn";
constexpr const char* kDefaultSetName = "A Set of Levels";

// A cell of the board: x the column 0..39, y the row 1..10; (0, 0) is "not placed".
struct Cell {
    int x = 0;
    int y = 0;
};

// One carrier bird ("spinner" in the file).
struct BirdPlacement {
    Cell perch;       // the empty cell where it perches
    char kind = 'R';  // 'R' single use (Birdy); any other behaves as 'G' (Birdway)
    Cell landing;     // the tessel it sets Nibbet down on
};

// The persisted part of the round in memory.
struct RoundLayout {
    char lines[kRows][kColumns + 1] = {};  // lines[y - 1][x]: the cell codes of row y, terminated
    int tesselShape = 1;                   // 1..11
    int background = 1;                    // 1..8
    int backgroundColor = 1;               // 0..7: Orange, Rainbow, Red, Yellow, Green, Purple, Grey, Blue
    Cell startNibbet;
    Cell leftIcyStart;
    Cell rightIcyStart;
    int ballStarts = 0;              // 0..9
    Cell ballStart[kMaxBallStarts];  // ballStart[n - 1]: snow ball n
    int birdCount = 0;               // 0..10
    BirdPlacement birds[kMaxBirds];  // birds[n - 1]: bird n
    // The round's own MustScroll key ('Y' or 'N'), which overrides the header's for this round: a set
    // may mark the rounds that fit the unscrolled screen "N" although others need scrolling. 0: the
    // section has no such key and the header's flag holds (every set the Construction Set writes).
    char mustScroll = 0;
};

// The current set.
struct LevelSet {
    char path[kPathLength + 1] = {};    // full path of the set file; every read and write goes here
    char name[kTextLength + 1] = {};    // key Name of Options
    char author[kTextLength + 1] = {};  // key By of Options
    int mustScroll = 1;                 // key MustScroll: the round loop forces scrolling on
    int currentLevel = 1;               // 1..8, the round in memory
    int currentRound = 1;               // 1..4
    int roundSaved = 1;                 // the round in memory is saved (kept by the Construction Set)
};

extern LevelSet Set;        // the current set
extern RoundLayout Layout;  // the round in memory

// The cell code of (x, y) in the layout (a blank for cells outside rows 1..10, columns 0..39).
char LayoutCell(const RoundLayout& layout, int x, int y);
void SetLayoutCell(RoundLayout& layout, int x, int y, char code);
// True when (x, y) is a place of the lattice: rows 1..10, columns 0..39, x + y odd. Tessels, perches and
// start cells of rounds made with the Construction Set stand only there.
bool IsPlace(int x, int y);

// Whether the round in memory needs scrolling: its own MustScroll key when it has one, else the set's.
bool RoundMustScroll();

// Reads the header keys into Set, then the round (Set.currentLevel, Set.currentRound) into Layout. Counts
// above the capacities read as the capacities; negative ones as 0.
void LoadRound();
// The next LoadRound takes `layout` instead of reading the file, and leaves the header fields of Set as
// they are: the Construction Set plays the round being edited this way without saving it. One load only.
void UseLayoutForNextLoad(const RoundLayout& layout);
// Makes Set.path a file that may be written: an installed set (platform/storage/data_folders.h) is never
// written in place; its copy in the player's data folder is made when missing and becomes Set.path, and
// from then on the copy is read and written. Every writer below calls it first. False when no copy can
// be made (Set.path is then unchanged).
bool UsePlayerCopyOfSet();
// Writes the header and the round in memory to Set.path (one atomic write). Does not touch roundSaved.
// False when the file could not be written; the file is then unchanged.
bool SaveRound();
// Writes a new set (header and 32 blank rounds) to Set.path, as "New Set of Levels" does after its
// file dialog. Returns false when the file could not be written.
bool WriteNewSetFile();
// Copies the 32 rounds of the set at `oldPath` into Set.path round by round (LoadRound from the old file,
// SaveRound into the new one), restoring currentLevel and currentRound afterwards. Layout then holds the
// last round copied.
void CopyRoundsFrom(const char* oldPath);

// The section name of (level, round): "Level<L>Round<R>" (a buffer of at least 13 characters).
void SectionName(int level, int round, char* out);
// The round's ordinal 0..31 and the looks a blank round gets from it.
int RoundOrdinal(int level, int round);
int BlankTesselShape(int level, int round);
int BlankBackground(int level, int round);
int BlankBackgroundColor(int level, int round);

// Puts text into one of the fixed fields of Set, cut to fit.
void SetText(char* field, int capacity, const char* text);

}  // namespace levels
