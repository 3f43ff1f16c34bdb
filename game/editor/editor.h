// The Construction Set: the level editor's mode, its screen and its passes (a screen state). The round in memory
// (levels::Layout) is drawn on the board with the sprites the game uses, a strip of tools lies along
// the bottom, and clicks put tessels, starts and birds on the board's places (game/editor/tools).
//
// Entered by the mode loop (shell::ConstructionSet = StartConstructionSet) while frame::EditorMode is
// set; ends when EditorMode is cleared ("Go to Game") or frame::QuitRequested is set. The option window
// 111 (game/ui/option_windows) hands its set and round buttons to CarryOutEditorButton.
//
// State lifetime: `State` is set up at each entry (EnterConstructionSet) and read by the tests; the
// edit history (game/editor/history) starts afresh with every round loaded. Game thread only.
#pragma once

#include <cstdint>

#include "game/display/picture_numbers.h"
#include "game/display/sprite_numbers.h"
#include "game/frame/loop.h"
#include "game/levels/levelset.h"
#include "game/play/creatures.h"

namespace editor {

// Sprites of the editor's screen, inside its ranges of game/display/sprite_numbers.h (the status corner
// 255-258 and the level panel are the board's; the board's cells are display::kBoardSprites).
constexpr int kStripSprite = display::kEditorToolSprites.first;  // the tool strip "CSBAR1".."CSBAR3"
constexpr int kToolFrameSprite = kStripSprite + 1;               // "BOXIN" around the selected tool
constexpr int kDeleteFrameSprite = kStripSprite + 2;             // "BOXIN" around the delete switch while it is on
constexpr int kFirstBallStartSprite = display::kBallStartSprites.first - 1;  // start i is 100 + i (101..109)
// The Icy starts are shown by the Icys' own sprites.
constexpr int kLeftIcySprite = play::SlotSprite(play::kLeftIcySlot);
constexpr int kRightIcySprite = play::SlotSprite(play::kRightIcySlot);
constexpr int kFirstLandingSprite = display::kLandingSprites.first;  // bird n's landing mark is 169 + n
constexpr int kNibbetStartSprite = display::kNibbetSprites.first + 1;
// The pointer cell's highlight has a sprite of its own, drawn after the tessels (300-499), so the last
// of 200 places keeps its sprite and the highlight never stands in for a tessel.
constexpr int kHighlightSprite = display::kEditorHighlightSprites.first;

constexpr int kStripImage = display::kToolStripPictures.first;  // through its last, advancing every 500 ms
constexpr int kBoxImage = display::kToolFramePicture.first;
constexpr int kPlaceMarkerImage = display::kEditorMarkPictures.first;
constexpr int kHighlightImage = display::kEditorMarkPictures.last;

constexpr int kHomeViewX = 374;  // the view at entry and after Home
constexpr int kHomeViewY = 190;
constexpr int kMaxViewColumn = 20;

struct EditorState {
    int tool = 2;                  // 1..11 (game/editor/tools)
    int deleteMode = 0;            // the strip's delete switch
    int viewColumn = 0;            // horizontal scroll in columns, 0..20
    int viewRow = 1;               // vertical scroll, 1 or 2
    int pointerOnBoard = 0;        // the pointer is over a place of the board ...
    levels::Cell pointerCell;      // ... this one
    std::uint32_t stripTimer = 0;  // when the strip's picture next advances
    int arrowCounter = 0;          // 0..19: the arrows beside the target picture
    int pointerMode = 7;           // handed to PumpFrame
    int wingTick = 0;              // the perched birds beat their wings one picture every second pass
    int wingPhase = 0;
    levels::RoundLayout lookBefore;  // the round before a look dialog's first opening (for undo)
    int tryPending = 0;              // T or "Try this Round": the round is played at the end of this pass
    int deleteHeld = 0;              // Delete was the last key pressed: it waits while the pointer is off
                                     // the board
    int lookPending = 0;             // 1, 2, 3 or the option window's look buttons: that look dialog opens
                                     // on the next pass (again after its Test)
};
extern EditorState State;

// --- The mode --------------------------------------------------------------------------------------------
// The start dialog flow: STARTCS, a new or loaded set, the editor, then back to the game front end.
frame::Task<> StartConstructionSet();
// Entry and frame loop, until EditorMode is cleared or the program quits; edits not saved by then are
// offered for saving once.
frame::Task<> RunConstructionSet();
// The entry's steps: level 1 round 1 loaded and saved, the screen prepared (a dissolve), the view home,
// the strip.
frame::Task<> EnterConstructionSet();
// One pass of the editor, ending with its wait for the next; false once the mode has ended.
frame::Task<bool> EditorPass();

// --- The screen ------------------------------------------------------------------------------------------
// Every board sprite from the round in memory (tessels, place markers, birds with their landing marks,
// the starts, the target picture), then a presented frame and the sound of a rebuild. It pumps no
// frames: setting up 200 sprites takes microseconds, so no F10 can open a window inside it.
void EditorRebuild();
// The sprite work of EditorRebuild alone (benchmarks, tests).
void RebuildBoardSprites();
// The round's background and level panel, without the score: a state, the dissolve takes passes.
frame::Task<> ShowRoundScreen();
// The view at (viewColumn, viewRow): ViewX, ViewY.
void ApplyView();

// --- Actions ---------------------------------------------------------------------------------------------
// Hands window 111's set and round buttons to the editor (ui::Hooks); start-up calls it once.
void InstallEditorHooks();
// A set or round button of the option window (1017-1024, and the editor's own undo, redo, try).
frame::Task<> CarryOutEditorButton(int button);
// Undo / redo the last edit of the round and rebuild (a dissolve when the background changes); false
// when there is nothing to undo or redo.
frame::Task<bool> UndoEdit();
frame::Task<bool> RedoEdit();
// Plays the round being edited once, as it is in memory, from its start cells, with a fresh game of
// its own; then the editor is back where it was: nothing saved, the game's score and settings as they
// were. A round that cannot be played yet (no Nibbet, Icy or snow-ball start, nothing to change) is
// told instead. It runs as a screen of its own, so F10 works during the round.
frame::Task<> TryRound();
// Loads level `level` round `round` of the current set as the round being edited (saved, fresh history).
void EditRound(int level, int round);

}  // namespace editor
