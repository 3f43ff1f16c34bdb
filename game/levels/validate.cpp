// The checks of a set file for its authors (see validate.h).
#include "game/levels/validate.h"

#include <cstdio>
#include <deque>
#include <initializer_list>
#include <string>

#include "platform/storage/atomic_file.h"
#include "platform/storage/profile.h"

namespace levels {

namespace {

// Checks a level set file and returns a list of problems in plain text, without changing the file.
// CheckSet is the way in: it tests that the file can be read, looks at the header, then reads the
// 32 rounds in turn, passing both forms of a round, the limited layout and the raw values in the
// notes, through CheckRound to a Checker. The Checker's tests append to one shared list. Scrolling
// and status corner tests work on the layout alone and are called from CheckSet, since their
// outcome also depends on the header. FormatProblem turns an entry into a line of text.
constexpr int kMaxTessels = 200;  // sprites 300..499 of the board

// Takes up to four ints; printf ignores arguments the format has no place for, so callers pass
// only what they need. The format must use int conversions only, and text beyond 255 characters is
// cut.
std::string Format(const char* format, int a = 0, int b = 0, int c = 0, int d = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// '.' and '/' still need changing, while '+' counts as a tessel but not as work to do; CheckLines
// and CheckReachable rely on that split.
bool IsTessel(char code) { return code == '.' || code == '/' || code == '+'; }
// Both forms of an empty cell are accepted: the blank used in memory and the 'A' used in the file.
bool IsEmpty(char code) { return code == ' ' || code == 'A'; }

// Works on one round. The layout and the notes must come from the same ReadRound call: loops run
// to the layout's counts, which are cut to the capacities, and index the notes' arrays with them,
// so a raw count of 50 birds cannot run past the tenth entry. The struct owns nothing; the
// references and the list must outlive Run.
struct Checker {
    const RoundLayout& layout;
    const RoundReadNotes& notes;
    int level;
    int round;
    std::vector<SetProblem>* problems;

    void Add(const std::string& text) { problems->push_back(SetProblem{level, round, text}); }

    // Tests the raw coordinates, because in the layout a cell off the board has already become (0,
    // 0) and can't be told from one that was not placed. Row 0 is outside, so (0, 0) fails here
    // too.
    bool OnBoard(RawCell cell) const { return cell.x >= 0 && cell.x < kColumns && cell.y >= 1 && cell.y <= kRows; }

    // A start or landing cell: placed on the board, on a place, on a tessel.
    void CheckTesselCell(const char* what, RawCell cell, bool required)
    {
        // Must come before the board test, or an unplaced cell would be reported as off the board.
        // With required false the caller has already reported the missing cell itself.
        if (cell.x == 0 && cell.y == 0) {
            if (required) Add(std::string(what) + " is not placed");
            return;
        }
        if (!OnBoard(cell)) {
            Add(std::string(what) + Format(" (%d, %d) is off the board", cell.x, cell.y));
            return;
        }
        // The lattice and tessel tests are independent, so one cell can yield two messages. For
        // example (4, 2) has the even sum 6 and is off the lattice whatever code it holds.
        if (!IsPlace(cell.x, cell.y))
            Add(std::string(what) + Format(" (%d, %d) is off the lattice (column + row must be odd)", cell.x, cell.y));
        if (!IsTessel(LayoutCell(layout, cell.x, cell.y)))
            Add(std::string(what) + Format(" (%d, %d) is not a tessel", cell.x, cell.y));
    }

    void CheckLines(int* tessels, int* toChange)
    {
        for (int row = 1; row <= kRows; ++row) {
            int length = notes.lineLength[row - 1];
            // The reader stops at 41 characters, so 41 here stands for any longer line.
            if (length != kColumns) Add(Format("Line%02d has %d cells, not 40", row, length > kColumns ? 41 : length));
            for (int x = 0; x < kColumns; ++x) {
                char code = LayoutCell(layout, x, row);
                if (IsEmpty(code)) continue;
                if (IsTessel(code)) {
                    ++*tessels;
                    if (code != '+') ++*toChange;
                } else if (code != '*') {
                    // Without the cast, codes above 127 would print as negative numbers where char
                    // is signed.
                    unsigned char byte = static_cast<unsigned char>(code);
                    Add(Format("cell (%d, %d) holds character code %d, which is no cell", x, row, byte));
                    continue;
                }
                if (!IsPlace(x, row))
                    Add(std::string(code == '*' ? "perch" : "tessel") +
                        Format(" at (%d, %d) is off the lattice (column + row must be odd)", x, row));
            }
        }
    }

    void CheckBirds()
    {
        for (int n = 1; n <= layout.birdCount; ++n) {
            const BirdPlacement& bird = layout.birds[n - 1];
            RawCell start = notes.birdPerch[n - 1];
            std::string name = Format("bird %d", n);
            // An unplaced perch is (0, 0) and is reported here as off the board. The tests in the
            // else branch need a cell on the board, where the raw and the layout coordinates
            // agree.
            if (!OnBoard(start)) {
                Add(name + Format("'s perch (%d, %d) is off the board", start.x, start.y));
            } else {
                char code = LayoutCell(layout, start.x, start.y);
                if (!IsEmpty(code) && code != '*')
                    Add(name + Format("'s perch (%d, %d) is not an empty cell", start.x, start.y));
                if (!IsPlace(start.x, start.y))
                    Add(name +
                        Format("'s perch (%d, %d) is off the lattice (column + row must be odd)", start.x, start.y));
                // A hop goes diagonally, so only the four diagonal neighbours count. LayoutCell
                // gives a blank outside the board, so edges need no special case: for a perch at
                // (0, 1) only (1, 2) can hold a tessel.
                bool beside = false;
                for (int dx : {-1, 1})
                    for (int dy : {-1, 1}) beside |= IsTessel(LayoutCell(layout, start.x + dx, start.y + dy));
                if (!beside)
                    Add(name + Format("'s perch (%d, %d) is beside no tessel: no hop reaches it", start.x, start.y));
                // Looking only at earlier birds reports a shared cell once per pair: three birds
                // on one cell give three messages, not six.
                for (int m = 1; m < n; ++m)
                    if (layout.birds[m - 1].perch.x == start.x && layout.birds[m - 1].perch.y == start.y)
                        Add(name + Format(" perches on the cell of bird %d", m));
            }
            CheckTesselCell((name + "'s landing").c_str(), notes.birdLanding[n - 1], true);
            if (bird.kind != 'R' && bird.kind != 'G')
                Add(name + Format(" has type code %d; only R (Birdy) and G (Birdway) are meant",
                                  static_cast<unsigned char>(bird.kind)));
        }
        // A perch mark with no bird: nothing would carry Nibbet from it.
        for (int row = 1; row <= kRows; ++row) {
            for (int x = 0; x < kColumns; ++x) {
                if (LayoutCell(layout, x, row) != '*') continue;
                bool owned = false;
                for (int n = 1; n <= layout.birdCount; ++n)
                    if (layout.birds[n - 1].perch.x == x && layout.birds[n - 1].perch.y == row) owned = true;
                if (!owned) Add(Format("perch mark at (%d, %d) belongs to no bird", x, row));
            }
        }
    }

    // Every tessel that needs changing must be reachable from Nibbet's start by hops over tessels and
    // flights of birds.
    void CheckReachable()
    {
        // Without a tessel to start from there is nothing to search, and Run reports that start
        // separately. An unplaced start (0, 0) reads as a blank and ends here as well.
        Cell start = layout.startNibbet;
        if (!IsTessel(LayoutCell(layout, start.x, start.y))) return;
        // Indexed by board row 1..10, so row 0 stays unused.
        bool seen[kRows + 1][kColumns] = {};
        std::deque<Cell> queue;
        // Handles a hop onto (x, y). The bounds are tested before seen is indexed. A tessel is
        // marked and queued; a perch is never queued itself, but its bird's landing is, since the
        // bird carries Nibbet there.
        auto visit = [&](int x, int y) {
            if (x < 0 || x >= kColumns || y < 1 || y > kRows || seen[y][x]) return;
            char code = LayoutCell(layout, x, y);
            bool perch = false;
            for (int n = 1; n <= layout.birdCount; ++n) {
                const BirdPlacement& bird = layout.birds[n - 1];
                if (bird.perch.x == x && bird.perch.y == y) {
                    perch = true;
                    // The tessel test must stay first: an unplaced landing is (0, 0), which reads
                    // as a blank, so seen is only indexed with a cell on the board.
                    if (IsTessel(LayoutCell(layout, bird.landing.x, bird.landing.y)) &&
                        !seen[bird.landing.y][bird.landing.x]) {
                        seen[y][x] = true;
                        seen[bird.landing.y][bird.landing.x] = true;
                        queue.push_back(bird.landing);
                    }
                }
            }
            if (perch || !IsTessel(code)) return;
            seen[y][x] = true;
            queue.push_back(Cell{x, y});
        };
        visit(start.x, start.y);
        while (!queue.empty()) {
            Cell cell = queue.front();
            queue.pop_front();
            // Breadth-first over the four diagonal hops. Each changes column + row by 0 or 2, so
            // hops alone never leave the lattice: from (5, 2), sum 7, they reach sums 5, 7 and 9.
            visit(cell.x - 1, cell.y + 1);
            visit(cell.x + 1, cell.y + 1);
            visit(cell.x + 1, cell.y - 1);
            visit(cell.x - 1, cell.y - 1);
        }
        int unreachable = 0;
        int firstX = 0, firstY = 0;
        for (int y = 1; y <= kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                char code = LayoutCell(layout, x, y);
                if ((code == '.' || code == '/') && !seen[y][x]) {
                    // The old count is compared, so only the first cell found, going row by row
                    // from the top, is kept for the message.
                    if (unreachable++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        }
        if (unreachable > 0)
            Add(Format("%d tessel(s) cannot be reached from Nibbet's start, the first at (%d, %d)", unreachable, firstX,
                       firstY));
    }

    void Run()
    {
        int tessels = 0, toChange = 0;
        CheckLines(&tessels, &toChange);
        if (tessels > kMaxTessels) Add(Format("%d tessels, more than the 200 a board holds", tessels));
        if (toChange == 0) Add("no tessel to change: the game ends as soon as the round starts");

        // The round set-up's own checks, in its order and with its words.
        if (notes.startNibbet.x == 0 && notes.startNibbet.y == 0) Add("Nibbet Start Tessel is Undefined!");
        if (notes.ballStarts == 0) Add("No Snow Ball Starts have been defined!");
        if (notes.rightIcyStart.x == 0 && notes.rightIcyStart.y == 0) Add("Right Icy's Start Tessel is Undefined!");
        if (notes.leftIcyStart.x == 0 && notes.leftIcyStart.y == 0) Add("Left Icy's Start Tessel is Undefined!");

        // The raw count is judged and the count in use is quoted beside it: 12 in the file is
        // reported as read as 9, and -3 as read as 0.
        if (notes.ballStarts < 0 || notes.ballStarts > kMaxBallStarts)
            Add(Format("BallStarts is %d; a round holds 0 to 9 (read as %d)", notes.ballStarts, layout.ballStarts));
        if (notes.birdCount < 0 || notes.birdCount > kMaxBirds)
            Add(Format("Spinners is %d; a round holds 0 to 10 (read as %d)", notes.birdCount, layout.birdCount));
        if (notes.tesselShape < 1 || notes.tesselShape > kTesselShapes)
            Add(Format("TesselShape is %d; shapes are 1 to 11", notes.tesselShape));
        if (notes.background < 1 || notes.background > kBackgrounds)
            Add(Format("Background is %d; backgrounds are 1 to 8", notes.background));
        if (notes.backgroundColor < 0 || notes.backgroundColor >= kBackgroundColours)
            Add(Format("BackgroundColor is %d; colours are 0 to 7", notes.backgroundColor));

        // Not required, because the undefined starts were reported above; snow ball starts and
        // landings have no such earlier message and pass true.
        CheckTesselCell("Nibbet's start", notes.startNibbet, false);
        CheckTesselCell("Left Icy's start", notes.leftIcyStart, false);
        CheckTesselCell("Right Icy's start", notes.rightIcyStart, false);
        for (int n = 1; n <= layout.ballStarts; ++n)
            CheckTesselCell(Format("snow ball start %d", n).c_str(), notes.ballStart[n - 1], true);
        CheckBirds();
        CheckReachable();
    }
};

}  // namespace

// Appends to the list without clearing it, so one list can gather many rounds.
void CheckRound(const RoundLayout& layout, const RoundReadNotes& notes, int level, int round,
                std::vector<SetProblem>* problems)
{
    Checker{layout, notes, level, round, problems}.Run();
}

// Lists the tessels and perches whose boxes overlap a status corner when the round starts. With
// scrolling on, the start must be placed, because the view hangs on it.
std::vector<CornerClash> StatusCornerClashes(const RoundLayout& layout, bool scrolling)
{
    // Board pixels to screen pixels: scrolling puts Nibbet's standing point on his start at (316, 180);
    // the fixed board is drawn 50 pixels down.
    int dx = 0, dy = 50;
    if (scrolling) {
        // For a start at (5, 2) this gives dx = 316 - 284 = 32 and dy = 180 - 94 = 86, which puts
        // the centre of the start tessel at (312, 216); the terms in the start cancel, so that
        // holds for any start.
        dx = 316 - (134 + 30 * layout.startNibbet.x);
        dy = 180 - (18 + 38 * layout.startNibbet.y);
    }
    std::vector<CornerClash> clashes;
    auto test = [&](Cell cell, int x, int y, int halfWidth, int halfHeight, bool perch) {
        ScreenBox item{x + dx - halfWidth, y + dy - halfHeight, x + dx + halfWidth, y + dy + halfHeight};
        for (const StatusCorner& corner : kStatusCorners) {
            const ScreenBox& b = corner.box;
            // The comparisons are strict, so boxes that merely touch don't clash. The return below
            // limits an item to one entry even if it overlaps two corners.
            if (item.left < b.right && b.left < item.right && item.top < b.bottom && b.top < item.bottom) {
                clashes.push_back(CornerClash{cell, perch, corner.name});
                return;
            }
        }
    };
    for (int y = 1; y <= kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            if (IsTessel(LayoutCell(layout, x, y)))
                test(Cell{x, y}, 130 + 30 * x, 54 + 38 * y, kTesselHalfWidth, kTesselHalfHeight, false);
    for (int n = 1; n <= layout.birdCount; ++n) {
        const BirdPlacement& bird = layout.birds[n - 1];
        // A Birdy perches 4 pixels right of a Birdway.
        test(bird.perch, (bird.kind == 'R' ? 134 : 130) + 30 * bird.perch.x, 34 + 38 * bird.perch.y, kBirdHalfWidth,
             kBirdHalfHeight, true);
    }
    return clashes;
}

bool RoundNeedsScrolling(const RoundLayout& layout)
{
    auto beyond = [](int x, int y) { return x > kUnscrolledLastColumn || y > kUnscrolledLastRow; };
    for (int y = 1; y <= kRows; ++y)
        for (int x = 0; x < kColumns; ++x)
            if (!IsEmpty(LayoutCell(layout, x, y)) && beyond(x, y)) return true;
    // Perches are tested on their own because a bird's cell may carry no '*' mark in the lines.
    for (int n = 1; n <= layout.birdCount; ++n)
        if (beyond(layout.birds[n - 1].perch.x, layout.birds[n - 1].perch.y)) return true;
    return false;
}

std::vector<SetProblem> CheckSet(const char* path)
{
    std::vector<SetProblem> problems;
    std::string why = platform::WhyUnreadable(path, platform::kProfileMaxFileBytes);
    if (!why.empty()) {
        problems.push_back(SetProblem{0, 0, std::string("cannot read the file ") + path + ": " + why});
        return problems;
    }
    // A file without the key reads as version 1, the same default OpenLevelSet uses.
    int version = platform::GetProfileInt("Options", "Version", 1, path);
    if (version == 1)
        problems.push_back(SetProblem{0, 0, "no Version 2: the game takes this for a version-1 set (convert it)"});
    else if (version != 2)
        problems.push_back(SetProblem{0, 0, Format("Version is %d: the game refuses it as too new", version)});
    char text[256];
    for (const char* key : {"Name", "By"}) {
        int length = platform::GetProfileString("Options", key, "", text, sizeof text, path);
        if (length > kTextLength)
            problems.push_back(SetProblem{0, 0, std::string(key) + " is longer than 37 characters; the game cuts it"});
    }
    LevelSet header;
    ReadHeader(path, &header);

    // Kept apart so that the header's MustScroll problem, known only after the last round, still
    // comes before the problems of the rounds.
    std::vector<SetProblem> rounds;
    int wideLevel = 0, wideRound = 0;
    for (int level = 1; level <= kLevels; ++level) {
        for (int round = 1; round <= kRoundsPerLevel; ++round) {
            RoundLayout layout;
            RoundReadNotes notes;
            ReadRound(path, level, round, &layout, &notes);
            CheckRound(layout, notes, level, round, &rounds);
            bool wide = RoundNeedsScrolling(layout);
            // A round's own MustScroll key answers for it; the header's for the rounds without one.
            if (layout.mustScroll == 'N' && wide)
                rounds.push_back(SetProblem{level, round, "its MustScroll is N, but it is wider than the screen"});
            // Remembers the first wide round without a key of its own; rounds with a key don't
            // depend on the header.
            if (wideLevel == 0 && wide && layout.mustScroll == 0) {
                wideLevel = level;
                wideRound = round;
            }
            // The status corners, in each view the round may start in: scrolling on (always possible),
            // and scrolling off when the round does not force it on.
            bool mustScroll = layout.mustScroll != 0 ? layout.mustScroll == 'Y' : header.mustScroll != 0;
            // An unplaced start was already reported by CheckRound, and the scrolled view can't be
            // worked out without it.
            if (layout.startNibbet.x == 0 && layout.startNibbet.y == 0) continue;
            for (bool scrolling : {true, false}) {
                if (!scrolling && mustScroll) continue;
                std::vector<CornerClash> clashes = StatusCornerClashes(layout, scrolling);
                if (clashes.empty()) continue;
                // Tessels are tested before perches, so the first clash is a perch only when no
                // tessel clashes.
                const CornerClash& first = clashes.front();
                char text[256];
                std::snprintf(text, sizeof text,
                              "with scrolling %s, %zu tessel(s) or perch(es) lie under the status corners at the "
                              "start, the first the %s at (%d, %d) under %s",
                              scrolling ? "on" : "off", clashes.size(), first.perch ? "perch" : "tessel", first.cell.x,
                              first.cell.y, first.corner);
                rounds.push_back(SetProblem{level, round, text, true});
            }
        }
    }
    if (!header.mustScroll && wideLevel != 0)
        problems.push_back(SetProblem{
            0, 0, Format("MustScroll is not Y, but Level %d Round %d is wider than the screen", wideLevel, wideRound)});
    problems.insert(problems.end(), rounds.begin(), rounds.end());
    return problems;
}

std::string FormatProblem(const SetProblem& problem)
{
    std::string text = (problem.warning ? "warning: " : "") + problem.text;
    // Level 0 marks a problem of the file as a whole. Otherwise a warning in level 2, round 3
    // reads "Level 2 Round 3: warning: ...".
    if (problem.level == 0) return "Options: " + text;
    return Format("Level %d Round %d: ", problem.level, problem.round) + text;
}

}  // namespace levels
