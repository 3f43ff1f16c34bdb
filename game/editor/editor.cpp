// Index: the start flow; entry and the frame loop; keys; clicks on the strip and the board; the option
// window's set and round actions.
#include "game/editor/editor.h"

#include <cstdio>
#include <string>

#include "game/audio/sounds.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/device.h"
#include "game/display/sprites.h"
#include "game/editor/checks.h"
#include "game/editor/history.h"
#include "game/editor/tools.h"
#include "game/frame/loop.h"
#include "game/frame/run_state.h"
#include "game/levels/set_actions.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/ui/cs_dialogs.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/option_windows.h"
#include "game/ui/select_dialogs.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/window.h"

namespace editor {

EditorState State;

namespace {

using levels::Layout;
using levels::Set;

constexpr int kStripX = 70;
constexpr int kStripY = 420;
constexpr int kFrameY = 421;
constexpr int kDeleteFrameX = 523;
constexpr int kStripTop = 411;
constexpr int kStripBottom = 455;
constexpr int kStripPeriod = 500;                // milliseconds per strip picture
constexpr int kKeyHome = platform::kKeyNumpad7;  // the window procedure reports Home and End so
constexpr int kKeyEnd = platform::kKeyNumpad1;

const char* const kWarning = "Warning:";

void Consume() { frame::Input.keyDown = 0; }

void ShowTopLeft(int sprite, int x, int y, int image)
{
    display::ShowSprite(sprite, x, y, image);
    display::Sprites[sprite].OnBoard = 0;
    display::Sprites[sprite].Centred = 0;
}

// After a dialog: the pointer is freed and hidden, as every dialog of the editor leaves it.
void AfterDialog()
{
    platform::ReleasePointerConfinement();
    platform::HideSystemCursor();
}

// The outcome of a tool: sound, refusal, next tool; a change marks the round, enters the history and is
// redrawn. Its rule breaks are listed in the option window (RuleBreaks), never told by a dialog per edit.
void Apply(const ToolOutcome& outcome, const levels::RoundLayout& before)
{
    if (outcome.effect) audio::PlayEffect(outcome.effect);
    if (outcome.message) ui::ShowMessage(outcome.message, kWarning);
    if (outcome.nextTool) State.tool = outcome.nextTool;
    if (outcome.pointerMode) State.pointerMode = outcome.pointerMode;
    if (!outcome.changed) return;
    Set.roundSaved = 0;
    RecordEdit(before);
    EditorRebuild();
}

// Shows the round after the history put back another layout: the background only when it changed.
frame::Task<> ShowRestored(levels::RoundLayout before)
{
    if (before.background != Layout.background || before.backgroundColor != Layout.backgroundColor)
        co_await ShowRoundScreen();
    EditorRebuild();
}

// --- Keys ------------------------------------------------------------------------------------------------

// The look dialogs' preview: the tessel shape stepping through its three states. The backgrounds have
// none in the dialog; their Test shows them on the screen.
platform::DialogImage LookPreview(ui::Look look, int value, int step)
{
    int image = -1;
    if (look == ui::Look::TesselShape && value >= 1 && value <= levels::kTesselShapes)
        image = display::TesselPictureBase(value) + step % 3;
    if (image < 0 || display::Images[image].Surface == nullptr) return platform::DialogImage{};
    return platform::ImageFromSurface(*display::Images[image].Surface, display::WorkingPalette, 0);
}

frame::Task<> LookKey(int key)
{
    ui::Look look = key == '1'   ? ui::Look::TesselShape
                    : key == '2' ? ui::Look::BackgroundColour
                                 : ui::Look::BackgroundStyle;
    int* field = look == ui::Look::TesselShape        ? &Layout.tesselShape
                 : look == ui::Look::BackgroundColour ? &Layout.backgroundColor
                                                      : &Layout.background;
    if (!ui::LookDialogMemory.testPending) State.lookBefore = Layout;
    ui::LookTarget target{look, field, &Set.roundSaved, LookPreview};
    ui::FlipToGdi();
    int result = ui::RunLookDialog(target);
    AfterDialog();
    if (look == ui::Look::TesselShape) {
        EditorRebuild();
    } else {
        co_await ShowRoundScreen();
    }
    display::PresentIfDue();
    if (result == ui::kLookTest) co_return;  // it stays asked for: the dialog opens again on the next pass
    State.lookPending = 0;
    if (result == platform::kDialogIdOk) RecordEdit(State.lookBefore);
}

void ScrollKey(int key)
{
    switch (key) {
    case platform::kKeyUp:
        if (State.viewRow == 2) State.viewRow = 1;
        break;
    case platform::kKeyDown:
        if (State.viewRow == 1) State.viewRow = 2;
        break;
    case platform::kKeyLeft:
        if (State.viewColumn > 0) --State.viewColumn;
        break;
    case platform::kKeyRight:
        if (State.viewColumn < kMaxViewColumn) ++State.viewColumn;
        break;
    case kKeyHome:
    case kKeyEnd:
        audio::PlayEffect(audio::kSlotButton);
        State.viewColumn = key == kKeyHome ? 0 : kMaxViewColumn;
        State.viewRow = 1;
        break;
    default: return;
    }
    ApplyView();
    Consume();
}

void ShowNumber(int value, const char* title)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ui::ShowMessage(text, title);
}

frame::Task<> OtherKeys()
{
    int key = frame::Input.keyDown;
    bool control = frame::Input.keyDownControl != 0;
    if (key == 'X' && !control) {
        Consume();
        ShowNumber(frame::Input.pointerX, "X:");
        ShowNumber(frame::Input.pointerY, "Y:");
    } else if (key == 'Q' && !control) {
        Consume();
        Layout.tesselShape = Layout.tesselShape % levels::kTesselShapes + 1;  // a trial look: still saved
        EditorRebuild();
    } else if (key == 'T' && !control) {
        Consume();
        State.tryPending = 1;
    } else if (key == 'Z' && control) {
        Consume();
        co_await UndoEdit();
    } else if (key == 'Y' && control) {
        Consume();
        co_await RedoEdit();
    }
}

// --- Clicks ------------------------------------------------------------------------------------------------

frame::Task<> ChooseLevelOrRound(bool level)
{
    levels::ConfirmSaveRound();
    if (level) {
        ui::SelectLevel(&Set.currentLevel, true);
    } else {
        ui::SelectRound(&Set.currentRound);
    }
    AfterDialog();
    EditRound(Set.currentLevel, Set.currentRound);
    co_await ShowRoundScreen();
    EditorRebuild();
    display::PresentIfDue();
}

frame::Task<> StripClick()
{
    audio::PlayEffect(audio::kSlotButton);
    int tool = 0;
    switch (StripItemAt(frame::Input.pointerX, &tool)) {
    case StripItem::ClearRound: {
        int answer = ui::AskYesNo("Are you sure you want to\nclear the current round?", kWarning);
        if (answer == ui::kYes) {
            levels::RoundLayout before = Layout;
            ClearLayout(Layout);
            Set.roundSaved = 0;
            RecordEdit(before);
        }
        EditorRebuild();
        display::PresentIfDue();
        break;
    }
    case StripItem::ChooseLevel: co_await ChooseLevelOrRound(true); break;
    case StripItem::ChooseRound: co_await ChooseLevelOrRound(false); break;
    case StripItem::Tool: State.tool = tool; break;
    case StripItem::DeleteSwitch: State.deleteMode = State.deleteMode ? 0 : 1; break;
    case StripItem::None: break;
    }
}

void UpdatePointerCell()
{
    levels::Cell cell;
    State.pointerOnBoard =
        PointerCell(frame::Input.pointerX, frame::Input.pointerY, State.viewColumn, State.viewRow, &cell) ? 1 : 0;
    if (!State.pointerOnBoard) {
        display::HideSprite(kHighlightSprite);
        return;
    }
    State.pointerCell = cell;
    display::ShowSprite(kHighlightSprite, 30 * cell.x + 100, 38 * cell.y + 54, kHighlightImage);
    display::Sprites[kHighlightSprite].OnBoard = 1;
    display::Sprites[kHighlightSprite].Centred = 1;
}

// The perched birds beat their wings: one picture every second pass, from the group that faces the
// bird's landing (the pictures of the game's birds).
void AnimateWings()
{
    if (++State.wingTick < 2) return;
    State.wingTick = 0;
    State.wingPhase = (State.wingPhase + 1) % 4;
    for (int n = 1; n <= Layout.birdCount; ++n) {
        const levels::BirdPlacement& bird = Layout.birds[n - 1];
        int first = bird.kind == 'R' ? display::kSingleUseBirdPictures.first : display::kReturningBirdPictures.first;
        if (bird.landing.x <= bird.perch.x) first += 4;
        display::Sprites[board::kFirstBirdSprite + n - 1].ImageNo = first + State.wingPhase;
    }
}

void AnimateArrows()
{
    State.arrowCounter = (State.arrowCounter + 1) % 20;
    int c = State.arrowCounter;
    display::Sprites[board::kLeftArrowSprite].X = 2 * c + 50;
    display::Sprites[board::kRightArrowSprite].X = 160 - 2 * c;
    int y = c < 11 ? 72 : 690;  // from 11 on both wait below the screen
    display::Sprites[board::kLeftArrowSprite].Y = y;
    display::Sprites[board::kRightArrowSprite].Y = y;
}

}  // namespace

// --- The start flow --------------------------------------------------------------------------------------

frame::Task<> StartConstructionSet()
{
    display::ClearAllSprites();
    // The cleared screen is shown before the dialog opens over it: the dialog sits over the last picture
    // shown, which would otherwise still be the screen the player left (the menu, its scrolling score
    // row caught between two passes).
    display::ComposeFrame();
    int choice = ui::RunStartDialog();
    AfterDialog();
    display::PresentIfDue();
    // A set dialog cancelled, Escape, or the game quitting: the Construction Set is not entered.
    if (choice == ui::kStartNewSet) {
        if (!levels::CreateLevelSet()) frame::EditorMode = 0;
    } else if (choice == ui::kStartLoadSet) {
        if (!levels::OpenLevelSet()) frame::EditorMode = 0;
    } else if (choice != ui::kStartEditCurrent) {
        frame::EditorMode = 0;  // Escape, or the game quitting
    }
    if (frame::EditorMode && !frame::QuitRequested) {
        display::ClearAllSprites();
        frame::Input.pointerShown = 1;
        co_await RunConstructionSet();
        frame::Input.pointerShown = 0;
        frame::EditorMode = 0;
    }
    display::ClearAllSprites();
    frame::EditorMode = 0;
    frame::GameMode = 1;
}

// --- Entry and the frame loop ----------------------------------------------------------------------------

frame::Task<> EnterConstructionSet()
{
    State = EditorState{};
    EditRound(1, 1);
    co_await ShowRoundScreen();
    State.pointerMode = ToolPointerMode(kToolTessel);
    State.viewColumn = 0;
    State.viewRow = 1;
    ApplyView();
    EditorRebuild();
    ShowTopLeft(kStripSprite, kStripX, kStripY, kStripImage);
    State.tool = kToolTessel;
}

frame::Task<bool> EditorPass()
{
    // An F10 taken by a pass inside this one (a dissolve's) opens the option window only at the end of the
    // pass below, the editor's own, never inside a rebuild or a level switch.
    if (!platform::IsMinimised()) {
        if (State.tool != kToolBirdyLanding && State.tool != kToolBirdwayLanding) {
            ShowTopLeft(kToolFrameSprite, ToolHighlightX(State.tool), kFrameY, kBoxImage);
            State.pointerMode = ToolPointerMode(State.tool);
        }
        if (State.deleteMode) {
            ShowTopLeft(kDeleteFrameSprite, kDeleteFrameX, kFrameY, kBoxImage);
        } else {
            display::HideSprite(kDeleteFrameSprite);
        }
        std::uint32_t now = platform::Milliseconds();
        if (now > State.stripTimer) {
            State.stripTimer = now + kStripPeriod;
            int& image = display::Sprites[kStripSprite].ImageNo;
            image = image >= display::kToolStripPictures.last ? kStripImage : image + 1;
        }

        int key = frame::Input.keyDown;
        // A Delete key waits while the pointer is off the board, until another key takes its place.
        if (key != 0) State.deleteHeld = key == platform::kKeyDelete ? 1 : 0;
        if (key == '1' || key == '2' || key == '3') {
            State.lookPending = key;
            Consume();
        }
        if (State.lookPending != 0) co_await LookKey(State.lookPending);
        ScrollKey(frame::Input.keyDown);
        UpdatePointerCell();

        if (frame::Input.clicked && frame::Input.pointerY >= kStripTop && frame::Input.pointerY <= kStripBottom &&
            State.tool != kToolBirdwayLanding) {
            co_await StripClick();
        } else if (frame::Input.clicked && !State.deleteMode && State.pointerOnBoard) {
            levels::RoundLayout before = Layout;
            Apply(PlaceWithTool(Layout, State.tool, State.pointerCell), before);
        }
        bool deleteAsked = State.deleteHeld || (frame::Input.clicked && State.deleteMode);
        if (deleteAsked && State.pointerOnBoard) {
            if (State.deleteHeld) {
                State.deleteHeld = 0;
                Consume();
            }
            levels::RoundLayout before = Layout;
            Apply(DeleteWithTool(Layout, State.tool, State.pointerCell), before);
        }
        co_await OtherKeys();
        AnimateArrows();
        AnimateWings();
        display::PresentIfDue();
    }
    if (State.tryPending) {
        State.tryPending = 0;
        co_await TryRound();
    }
    frame::Input.clicked = 0;
    co_await frame::NextPass(State.pointerMode);
    co_return !frame::QuitRequested && frame::EditorMode;
}

frame::Task<> RunConstructionSet()
{
    co_await EnterConstructionSet();
    for (;;) {
        bool goesOn = co_await EditorPass();
        if (!goesOn) break;
    }
    if (Set.roundSaved || platform::CloseWasSignalled()) co_return;
    // Going to the game or closing the window would drop the edits: they are offered for saving once (the
    // exit confirmation asks itself, and a No there settles the round). A close request has already set
    // QuitRequested, which ends every dialog: it waits while the question is open.
    int quitting = frame::QuitRequested;
    frame::QuitRequested = 0;
    levels::ConfirmSaveRound();
    if (quitting) frame::QuitRequested = 1;
}

// --- Actions ---------------------------------------------------------------------------------------------

void InstallEditorHooks()
{
    ui::Hooks.EditorButton = CarryOutEditorButton;
    ui::Hooks.EditorNotice = [] { return RuleBreaks(Layout); };
}

void EditRound(int level, int round)
{
    Set.currentLevel = level;
    Set.currentRound = round;
    levels::LoadRound();
    Set.roundSaved = 1;
    ResetHistory();
}

frame::Task<> TryRound()
{
    // What the round set-up would refuse to start with.
    std::string blocking;
    for (const std::string& text : RoundProblems(Layout)) {
        bool blocks = text.find("is Undefined!") != std::string::npos || text.find("No Snow Ball Starts") == 0 ||
                      text.find("no tessel to change") == 0;
        if (blocks) blocking += "\n" + text;
    }
    if (!blocking.empty()) {
        ui::ShowMessage(("This round cannot be played yet:" + blocking).c_str(), kWarning);
        co_return;
    }
    const EditorState editing = State;
    const levels::RoundLayout edited = Layout;
    const levels::LevelSet set = Set;
    const play::Game game = play::TheGame;
    const int scrolling = settings::Settings.scrollingAllowed;
    const int pointerShown = frame::Input.pointerShown;

    frame::EditorMode = 0;
    frame::GameMode = 1;
    frame::GameInProgress = 1;  // F10 offers the game's window: "Construction Set" comes back here
    play::ResetGame();
    play::TheGame.level = Set.currentLevel;
    play::TheGame.round = Set.currentRound;
    levels::UseLayoutForNextLoad(Layout);
    co_await play::PlayRound();

    frame::GameInProgress = 0;
    frame::GameMode = 0;
    frame::EditorMode = 1;  // a quit asked for meanwhile still ends the editor, which offers the edits
    frame::Input.pointerShown = pointerShown;
    settings::Settings.scrollingAllowed = scrolling;  // the round may have turned it on for itself
    play::TheGame = game;
    levels::Set = set;
    Layout = edited;
    State = editing;
    display::ClearAllSprites();
    co_await ShowRoundScreen();
    ApplyView();
    ShowTopLeft(kStripSprite, kStripX, kStripY, kStripImage);
    EditorRebuild();
}

frame::Task<bool> UndoEdit()
{
    levels::RoundLayout before = Layout;
    if (!Undo(Layout, &Set.roundSaved)) co_return false;
    co_await ShowRestored(before);
    co_return true;
}

frame::Task<bool> RedoEdit()
{
    levels::RoundLayout before = Layout;
    if (!Redo(Layout, &Set.roundSaved)) co_return false;
    co_await ShowRestored(before);
    co_return true;
}

frame::Task<> CarryOutEditorButton(int button)
{
    switch (button) {
    case ui::kCreateNewSet:
        levels::ConfirmSaveRound();
        levels::CreateLevelSet();
        frame::EditorMode = 1;  // a Cancel stays in the Construction Set
        EditRound(1, 1);
        co_await ShowRoundScreen();
        EditorRebuild();
        break;
    case ui::kLoadSet:  // unsaved edits are offered for saving before they go
        levels::ConfirmSaveRound();
        audio::LoadSoundSlot(audio::kSlotScratchVoice, "vc9");
        audio::PlayVoice(audio::kSlotScratchVoice);
        levels::OpenLevelSet();
        audio::ReleaseSoundSlot(audio::kSlotScratchVoice);
        frame::EditorMode = 1;
        EditRound(1, 1);
        co_await ShowRoundScreen();
        EditorRebuild();
        break;
    case ui::kSaveSet:
        if (levels::SaveRoundOrWarn()) MarkHistorySaved();
        break;
    case ui::kSaveSetAs:
        levels::ConfirmSaveRound();
        levels::SaveLevelSetAs();
        EditRound(1, 1);
        co_await ShowRoundScreen();
        EditorRebuild();
        break;
    case ui::kChangeBackgroundStyle: State.lookPending = '3'; break;
    case ui::kChangeBackgroundColour: State.lookPending = '2'; break;
    case ui::kChangeTesselShape: State.lookPending = '1'; break;
    case ui::kEditProperties: {
        Set.roundSaved = 0;  // the check box changes the set at once, even when cancelled
        ui::SetProperties props{Set.name, Set.author, &Set.mustScroll, &Set.roundSaved};
        ui::RunEditProperties(props);
        AfterDialog();
        break;
    }
    case ui::kTryRound: State.tryPending = 1; break;  // played by the editor's next pass
    case ui::kUndoEdit: co_await UndoEdit(); break;
    case ui::kRedoEdit: co_await RedoEdit(); break;
    default: co_return;
    }
    display::PresentIfDue();
}

}  // namespace editor
