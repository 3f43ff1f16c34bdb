// The Construction Set on screen, headless: entry, the board's sprites, clicks and keys through the frame
// loop, scrolling, level and round switching with the save question, the look dialogs with Test, the
// option window's set actions through the file dialog's hook, undo and redo, and the end of the mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "game/board/board.h"
#include "game/display/sprites.h"
#include "game/editor/editor.h"
#include "game/editor/history.h"
#include "game/editor/tools.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/levels/levelset.h"
#include "game/levels/round_io.h"
#include "game/levels/set_actions.h"
#include "game/levels/validate.h"
#include "game/play/game.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "game/shell/commands.h"
#include "game/ui/cs_dialogs.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/option_windows.h"
#include "game/ui/settings_dialogs.h"
#include "platform/storage/profile.h"
#include "platform/video/keys.h"
#include "platform/video/video.h"
#include "platform/video/window.h"
#include "tests/editor/editor_fixture.h"

namespace editor_test {

namespace {

using display::Sprites;
using levels::Layout;
using levels::Set;

int ShownIn(int first, int last)
{
    int shown = 0;
    for (int s = first; s <= last; ++s) shown += Sprites[s].Shown;
    return shown;
}

bool HasMessage(const std::vector<std::string>& list, const std::string& start)
{
    for (const std::string& m : list)
        if (m.rfind(start, 0) == 0) return true;
    return false;
}

// A small playable round: a diamond of tessels around Nibbet, the Icys and a snow ball on it, a bird.
void BuildRound(levels::RoundLayout& layout, int shape)
{
    editor::ClearLayout(layout);
    const levels::Cell tessels[] = {{10, 3}, {9, 4}, {11, 4}, {8, 5}, {10, 5}, {12, 5}, {9, 6}, {11, 6}, {10, 7}};
    for (levels::Cell c : tessels) editor::PlaceWithTool(layout, editor::kToolTessel, c);
    editor::PlaceWithTool(layout, editor::kToolNibbet, {10, 5});
    editor::PlaceWithTool(layout, editor::kToolBall, {10, 3});
    editor::PlaceWithTool(layout, editor::kToolLeftIcy, {9, 6});
    editor::PlaceWithTool(layout, editor::kToolRightIcy, {11, 6});
    editor::PlaceWithTool(layout, editor::kToolBirdway, {7, 6});
    editor::PlaceWithTool(layout, editor::kToolBirdwayLanding, {12, 5});
    layout.tesselShape = shape;
}

}  // namespace

TEST_F(EditorScreen, EntryLoadsTheFirstRoundWithTheViewAtHome)
{
    Set.currentLevel = 3;
    frame::Run(editor::EnterConstructionSet());
    EXPECT_EQ(Set.currentLevel, 1);
    EXPECT_EQ(Set.currentRound, 1);
    EXPECT_EQ(Set.roundSaved, 1);
    EXPECT_EQ(display::ViewX, 374);
    EXPECT_EQ(display::ViewY, 190);
    EXPECT_EQ(editor::State.tool, editor::kToolTessel);
    EXPECT_EQ(Sprites[editor::kStripSprite].ImageNo, editor::kStripImage);
    EXPECT_EQ(ShownIn(300, 499), 200);  // a blank round: a marker on each of the 200 places
    Pass();
    EXPECT_EQ(Sprites[editor::kToolFrameSprite].X, 410);
    EXPECT_EQ(editor::State.pointerMode, 7);
    EXPECT_EQ(Sprites[editor::kStripSprite].ImageNo, editor::kStripImage + 1);  // advances at once
}

// The place markers of a blank round stay off the status corners (the target with its sliding arrows, the
// level panel) in every view: hiding the markers changes no pixel there, while they still show elsewhere.
TEST_F(EditorScreen, PlaceMarkersKeepOffTheStatusCorners)
{
    frame::Run(editor::EnterConstructionSet());
    auto shown = [] {
        display::ComposeFrame();
        std::vector<std::uint8_t> rgb;
        platform::CaptureShownPicture(&rgb);
        return rgb;
    };
    auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int left, int top,
                        int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                std::size_t i = (static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 3;
                count += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
            }
        }
        return count;
    };
    settings::Settings.backgroundAllowed = 0;
    frame::GameInProgress = 1;  // the cycling held still, so two compositions match where nothing moved
    const struct {
        int column, row, arrowCounter;
    } views[] = {{0, 1, 0}, {0, 2, 5}, {1, 1, 10}, {20, 2, 0}};
    for (const auto& v : views) {
        editor::State.viewColumn = v.column;
        editor::State.viewRow = v.row;
        editor::ApplyView();
        // The arrows where the slide puts them at this count.
        Sprites[256].X = 2 * v.arrowCounter + 50;
        Sprites[257].X = 160 - 2 * v.arrowCounter;
        std::vector<std::uint8_t> with = shown();
        for (int s = 300; s <= 499; ++s)
            if (Sprites[s].ImageNo == editor::kPlaceMarkerImage) Sprites[s].Shown = 0;
        std::vector<std::uint8_t> without = shown();
        for (int s = 300; s <= 499; ++s)
            if (Sprites[s].ImageNo == editor::kPlaceMarkerImage) Sprites[s].Shown = 1;
        SCOPED_TRACE("view column " + std::to_string(v.column) + ", row " + std::to_string(v.row));
        EXPECT_EQ(differing(with, without, 26, 6, 186, 86), 0) << "a marker over the target corner";
        EXPECT_EQ(differing(with, without, 388, 4, 604, 104), 0) << "a marker over the level panel";
        EXPECT_GT(differing(with, without, 0, 110, 640, 400), 1000) << "the markers of the board are gone";
    }
    frame::GameInProgress = 0;
    settings::Settings.backgroundAllowed = 1;
}

TEST_F(EditorScreen, RebuildHidesStaleSpritesAndKeepsTheHighlightApart)
{
    frame::Run(editor::EnterConstructionSet());
    // All 200 places hold tessels: sprite 499 is the last tessel, the highlight a sprite of its own.
    for (int row = 1; row <= 10; ++row)
        for (int x = 0; x < 40; ++x)
            if (levels::IsPlace(x, row)) levels::SetLayoutCell(Layout, x, row, '.');
    editor::RebuildBoardSprites();
    EXPECT_EQ(ShownIn(300, 499), 200);
    EXPECT_EQ(Sprites[499].ImageNo, 89);
    editor::State.viewColumn = 20;
    editor::State.viewRow = 2;
    editor::ApplyView();
    ClickCell(39, 10);
    frame::Input.clicked = 0;
    Pass();
    EXPECT_TRUE(editor::State.pointerOnBoard);
    EXPECT_EQ(Sprites[editor::kHighlightSprite].ImageNo, editor::kHighlightImage);
    EXPECT_EQ(Sprites[499].ImageNo, 89);

    // Three birds take three places off the count: the range still shows exactly what the round holds.
    editor::ClearLayout(Layout);
    levels::SetLayoutCell(Layout, 2, 1, '.');
    Layout.birdCount = 3;
    for (int n = 0; n < 3; ++n) Layout.birds[n] = {{1 + 2 * n, 2}, 'R', {2, 1}};
    editor::RebuildBoardSprites();
    EXPECT_EQ(ShownIn(300, 499), 197);  // one tessel, 196 markers, no picture left over
    EXPECT_EQ(ShownIn(160, 169), 3);
    EXPECT_EQ(ShownIn(170, 179), 3);  // the landing marks
    EXPECT_EQ(levels::LayoutCell(Layout, 3, 2), '*');
}

TEST_F(EditorScreen, ShapesOutsideTheCatalogueAreHeldToTheRange)
{
    frame::Run(editor::EnterConstructionSet());
    struct Case {
        int shape, kept, target;
    } cases[] = {{0, 1, 92}, {-4, 1, 92}, {12, 1, 92}, {200, 1, 92}, {11, 11, 132}, {5, 5, 108}};
    for (const Case& c : cases) {
        Layout.tesselShape = c.shape;
        editor::RebuildBoardSprites();
        EXPECT_EQ(Layout.tesselShape, c.kept) << c.shape;
        EXPECT_EQ(Sprites[258].ImageNo, c.target) << c.shape;
    }
}

TEST_F(EditorScreen, ClicksPlaceAndRefuseThroughTheLoop)
{
    frame::Run(editor::EnterConstructionSet());
    ClickCell(10, 3);
    Pass();
    EXPECT_EQ(levels::LayoutCell(Layout, 10, 3), '.');
    EXPECT_EQ(Set.roundSaved, 0);
    int tessel = 0;
    for (int s = 300; s <= 499; ++s)
        if (Sprites[s].Shown && Sprites[s].ImageNo == 89) ++tessel;
    EXPECT_EQ(tessel, 1);

    Point(110, 430, true);  // the strip: Nibbet's tool
    Pass();
    EXPECT_EQ(editor::State.tool, editor::kToolNibbet);
    ClickCell(11, 4);  // an empty place
    Pass();
    EXPECT_TRUE(HasMessage(messages, "Warning:|You can not start Nibbet here."));
    ClickCell(10, 3);
    Pass();
    EXPECT_EQ(Layout.startNibbet.x, 10);
    EXPECT_EQ(editor::State.tool, editor::kToolTessel);
    EXPECT_TRUE(Sprites[editor::kNibbetStartSprite].Shown);

    // Delete mode: the switch shows its frame; a click deletes, refusing Nibbet's tessel.
    Point(530, 430, true);
    Pass();
    ClickCell(10, 3);
    Pass();
    EXPECT_TRUE(Sprites[editor::kDeleteFrameSprite].Shown);
    EXPECT_TRUE(HasMessage(messages, "Warning:|You can not delete this Ice Tessel.\nMove the place Nibbet Starts."));
    // The Delete key waits while the pointer is off the board, then deletes where it points.
    Point(530, 430, true);  // delete mode off again
    Pass();
    ClickCell(12, 3);
    Pass();
    ASSERT_EQ(levels::LayoutCell(Layout, 12, 3), '.');
    Point(600, 470);
    Key(platform::kKeyDelete);
    Pass();
    EXPECT_EQ(editor::State.deleteHeld, 1);
    ClickCell(12, 3);
    frame::Input.clicked = 0;
    Pass();
    EXPECT_EQ(editor::State.deleteHeld, 0);
    EXPECT_EQ(levels::LayoutCell(Layout, 12, 3), ' ');

    // X tells the pointer's position in two messages.
    messages.clear();
    Point(123, 234);
    Key('X');
    Pass();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "X:|123");
    EXPECT_EQ(messages[1], "Y:|234");
}

TEST_F(EditorScreen, TheLandingToolOfABirdwayIgnoresTheStrip)
{
    frame::Run(editor::EnterConstructionSet());
    ClickCell(10, 3);
    Pass();
    Point(300, 430, true);  // Birdway
    Pass();
    ClickCell(11, 4);
    Pass();
    EXPECT_EQ(editor::State.tool, editor::kToolBirdwayLanding);
    EXPECT_EQ(editor::State.pointerMode, 9);
    Point(420, 430, true);  // a tessel tool: ignored until the landing is chosen
    Pass();
    EXPECT_EQ(editor::State.tool, editor::kToolBirdwayLanding);
    ClickCell(10, 3);
    Pass();
    EXPECT_EQ(editor::State.tool, editor::kToolTessel);
    EXPECT_EQ(Layout.birds[0].landing.x, 10);
    EXPECT_TRUE(Sprites[editor::kFirstLandingSprite].Shown);
    Capture("editor_round");
}

TEST_F(EditorScreen, ScrollingKeys)
{
    frame::Run(editor::EnterConstructionSet());
    struct Case {
        int key, times, column, row, viewX, viewY;
    } cases[] = {
        {platform::kKeyRight, 25, 20, 1, 974, 190},  {platform::kKeyLeft, 3, 17, 1, 884, 190},
        {platform::kKeyDown, 2, 17, 2, 884, 228},    {platform::kKeyUp, 3, 17, 1, 884, 190},
        {platform::kKeyNumpad1, 1, 20, 1, 974, 190}, {platform::kKeyDown, 1, 20, 2, 974, 228},
        {platform::kKeyNumpad7, 1, 0, 1, 374, 190},  {platform::kKeyLeft, 1, 0, 1, 374, 190},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i) {
            Key(c.key);
            Pass();
        }
        EXPECT_EQ(editor::State.viewColumn, c.column) << c.key;
        EXPECT_EQ(editor::State.viewRow, c.row) << c.key;
        EXPECT_EQ(display::ViewX, c.viewX) << c.key;
        EXPECT_EQ(display::ViewY, c.viewY) << c.key;
    }
    // Scrolled fully right, the rightmost positions are off the board; the pointer picks cells scrolled in.
    Key(platform::kKeyNumpad1);
    Pass();
    Point(629, 64);
    Pass();
    EXPECT_FALSE(editor::State.pointerOnBoard);
    Point(600, 102);
    Pass();
    EXPECT_TRUE(editor::State.pointerOnBoard);
    EXPECT_EQ(editor::State.pointerCell.x, 39);
}

TEST_F(EditorScreen, SwitchingRoundsAsksAboutUnsavedWorkOnce)
{
    ASSERT_TRUE(levels::WriteRound(setPath.c_str(), Set, 2, 3, [] {
        levels::RoundLayout l;
        BuildRound(l, 4);
        return l;
    }()));
    frame::Run(editor::EnterConstructionSet());
    ClickCell(10, 3);
    Pass();
    ASSERT_EQ(Set.roundSaved, 0);
    // The level chooser picks level 2, then the round chooser round 3.
    dialogScript = [](platform::Dialog* top, const std::string& name, int frame) {
        if (frame != 0) return;
        if (name == "SELECTLEVEL") platform::ClickControlForTest(top, 102);
        if (name == "SELECTROUND") platform::ClickControlForTest(top, 103);
        platform::EndDialog(top, 1);
    };
    answers.push_back(ui::kNo);
    Point(340, 430, true);
    Pass();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(Set.currentLevel, 2);
    EXPECT_EQ(Set.roundSaved, 1);
    Point(380, 430, true);
    Pass();
    EXPECT_EQ(messages.size(), 1u);  // the round just loaded is not asked about
    EXPECT_EQ(Set.currentRound, 3);
    EXPECT_EQ(Layout.tesselShape, 4);
    EXPECT_EQ(Layout.startNibbet.x, 10);
    // The unsaved click on level 1 round 1 was dropped by the No.
    levels::RoundLayout first;
    levels::ReadRound(setPath.c_str(), 1, 1, &first, nullptr);
    EXPECT_EQ(levels::LayoutCell(first, 10, 3), ' ');
}

TEST_F(EditorScreen, TheTesselDialogWithTestShowsTheTrialAndCancelRestores)
{
    frame::Run(editor::EnterConstructionSet());
    int shape = Layout.tesselShape;
    int opened = 0;
    dialogScript = [&opened](platform::Dialog* top, const std::string& name, int frame) {
        if (frame != 0 || name != "TESSELSTYLE") return;
        ++opened;
        if (opened == 1) {
            platform::ClickControlForTest(top, 108);
            platform::ClickControlForTest(top, ui::kLookTest);
        } else {
            platform::ClickControlForTest(top, platform::kDialogIdCancel);
        }
    };
    Key('1');
    Pass();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Layout.tesselShape, 8);
    EXPECT_EQ(Sprites[258].ImageNo, 88 + 4 * 8);  // the board shows the trial shape
    EXPECT_EQ(editor::State.lookPending, '1');    // and the dialog opens again
    Pass();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Layout.tesselShape, shape);
    EXPECT_EQ(Set.roundSaved, 1);
    EXPECT_EQ(editor::State.lookPending, 0);
    EXPECT_TRUE(editor::Edits.undo.empty());

    // The colour dialog's OK changes the round and can be undone.
    dialogScript = [](platform::Dialog* top, const std::string&, int frame) {
        if (frame != 0) return;
        platform::ClickControlForTest(top, 107);
        platform::ClickControlForTest(top, platform::kDialogIdOk);
    };
    Key('2');
    Pass();
    EXPECT_EQ(Layout.backgroundColor, 7);
    EXPECT_EQ(Set.roundSaved, 0);
    Key('Z', true);
    Pass();
    EXPECT_NE(Layout.backgroundColor, 7);
    EXPECT_EQ(Set.roundSaved, 1);
}

TEST_F(EditorScreen, QCyclesTheShapeWithoutUnsavingAndUndoRedoWalkTheEdits)
{
    frame::Run(editor::EnterConstructionSet());
    Layout.tesselShape = 11;
    Key('Q');
    Pass();
    EXPECT_EQ(Layout.tesselShape, 1);
    EXPECT_EQ(Set.roundSaved, 1);

    ClickCell(10, 3);
    Pass();
    ClickCell(11, 4);
    Pass();
    Key('Z', true);
    Pass();
    EXPECT_EQ(levels::LayoutCell(Layout, 11, 4), ' ');
    EXPECT_EQ(levels::LayoutCell(Layout, 10, 3), '.');
    Key('Z', true);
    Pass();
    EXPECT_EQ(levels::LayoutCell(Layout, 10, 3), ' ');
    EXPECT_EQ(Set.roundSaved, 1);  // back at the round as loaded
    Key('Z');                      // without Ctrl: nothing
    Pass();
    Key('Y', true);
    Pass();
    Key('Y', true);
    Pass();
    EXPECT_EQ(levels::LayoutCell(Layout, 11, 4), '.');
    EXPECT_EQ(Set.roundSaved, 0);
}

// Rule breaks never stop the author with a dialog: they are listed in the option window until mended.
TEST_F(EditorScreen, ClearingTheRoundAsksAndListsTheRuleBreaks)
{
    frame::Run(editor::EnterConstructionSet());
    BuildRound(Layout, 2);
    editor::EditorRebuild();
    Point(70, 430, true);  // No
    Pass();
    EXPECT_EQ(Layout.startNibbet.x, 10);
    answers.push_back(ui::kYes);
    Point(70, 430, true);
    Pass();
    EXPECT_EQ(Layout.startNibbet.x, 0);
    EXPECT_EQ(Layout.tesselShape, 2);
    EXPECT_EQ(Set.roundSaved, 0);
    EXPECT_EQ(messages[0], "Warning:|Are you sure you want to\nclear the current round?");
    EXPECT_EQ(messages.size(), 2u) << "a rule break of the edit was told by a dialog";
    // The option window lists it, under its buttons, for as long as it lasts.
    auto listed = [] {
        for (const platform::ControlTemplate& control : ui::OptionWindowTemplate(ui::kEditorWindow).controls)
            if (control.id == ui::kRuleBreaksStatic) return control.text;
        return std::string();
    };
    EXPECT_NE(listed().find("Nibbet Start Tessel is Undefined!"), std::string::npos) << listed();
    EXPECT_EQ(listed().rfind(ui::kRuleBreaksHeading, 0), 0u) << listed();

    // Deleting the tessel a bird lands on is allowed: no dialog, and no rule break listed.
    BuildRound(Layout, 2);
    editor::EditorRebuild();
    EXPECT_EQ(listed(), "") << "mended: the list is gone";
    messages.clear();
    Point(530, 430, true);
    Pass();
    ClickCell(12, 5);
    Pass();
    EXPECT_EQ(levels::LayoutCell(Layout, 12, 5), ' ');
    EXPECT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(listed(), "");
}

TEST_F(EditorScreen, SetActionsThroughTheFileDialog)
{
    frame::Run(editor::EnterConstructionSet());
    // "Save this set" to a file that cannot be written: warned, still unsaved; then saved for real.
    BuildRound(Layout, 3);
    Set.roundSaved = 0;
    std::string blocked = folder + "/blocked.tdr";
    std::filesystem::create_directory(blocked);
    levels::SetText(Set.path, levels::kPathLength, blocked.c_str());
    frame::Run(editor::CarryOutEditorButton(1023));
    EXPECT_EQ(Set.roundSaved, 0);
    EXPECT_TRUE(HasMessage(messages, "Warning:|The round could not be saved"));
    levels::SetText(Set.path, levels::kPathLength, setPath.c_str());
    frame::Run(editor::CarryOutEditorButton(1023));
    EXPECT_EQ(Set.roundSaved, 1);

    // "Save as ...": a copy under a new name becomes the set, level 1 round 1 loaded from it.
    std::string copy = folder + "/copy.tdr";
    files.push_back(copy);
    frame::Run(editor::CarryOutEditorButton(1024));
    EXPECT_STREQ(Set.path, copy.c_str());
    EXPECT_EQ(Layout.tesselShape, 3);

    // "Load a Set" with unsaved edits asks first; a cancelled file dialog stays in the editor on 1-1.
    ClickCell(12, 9);
    Pass();
    messages.clear();
    answers.push_back(ui::kYes);
    files.push_back("");
    frame::Run(editor::CarryOutEditorButton(1022));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(frame::EditorMode, 1);
    EXPECT_EQ(levels::LayoutCell(Layout, 12, 9), '.');  // saved by the Yes, loaded again

    // "Create New Set": a blank set in a new file.
    std::string fresh = folder + "/fresh.tdr";
    files.push_back(fresh);
    frame::Run(editor::CarryOutEditorButton(1021));
    EXPECT_STREQ(Set.path, fresh.c_str());
    EXPECT_EQ(Layout.startNibbet.x, 0);
    EXPECT_TRUE(std::filesystem::exists(fresh));

    // "Edit Properties": the new name goes to the file with the next save.
    dialogScript = [](platform::Dialog* top, const std::string& name, int frame) {
        if (frame != 0 || name != "EDITPROPS") return;
        platform::SetControlText(top, ui::kPropsName, "Made Here");
        platform::ClickControlForTest(top, platform::kDialogIdOk);
    };
    frame::Run(editor::CarryOutEditorButton(1017));
    EXPECT_EQ(Set.roundSaved, 0);
    frame::Run(editor::CarryOutEditorButton(1023));
    char name[64];
    platform::GetProfileString("Options", "Name", "", name, sizeof name, fresh.c_str());
    EXPECT_STREQ(name, "Made Here");
}

enum class Leave { GoToGame, CloseWindow, ExitConfirmation };
Leave g_leave;
int g_phase;

// Each pump of the editor's run: a click on a cell, then the way out once the click has made an edit.
void LeaveAfterAnEdit()
{
    // A click is the pass's own: it is made once the Construction Set shows its tool strip, after the
    // entry's dissolve.
    if (g_phase == 0 && Sprites[editor::kStripSprite].Shown) {
        frame::Input.pointerX = 335;  // cell (10, 3) with the view at home
        frame::Input.pointerY = 140;
        frame::Input.clicked = 1;
        g_phase = 1;
    } else if (g_phase == 1 && !Set.roundSaved) {
        g_phase = 2;
        if (g_leave == Leave::GoToGame) {
            frame::EditorMode = 0;
            frame::GameMode = 1;
        } else if (g_leave == Leave::CloseWindow) {
            frame::QuitRequested = 1;
        } else {
            shell::ConfirmExit();  // its dialog answered Yes by the fixture; it asks about the edits itself
        }
    }
}

TEST_F(EditorScreen, LeavingWithUnsavedEditsAsksOnce)
{
    struct Case {
        const char* what;
        Leave leave;
        int answer;
        bool savedAfter;
    } cases[] = {
        {"go to the game, Yes", Leave::GoToGame, ui::kYes, true},
        {"go to the game, No", Leave::GoToGame, ui::kNo, false},
        {"window closed, Yes", Leave::CloseWindow, ui::kYes, true},
        {"exit confirmation, No", Leave::ExitConfirmation, ui::kNo, false},
        {"exit confirmation, Yes", Leave::ExitConfirmation, ui::kYes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(levels::WriteNewSetFileTo(setPath.c_str()));
        frame::QuitRequested = 0;
        frame::EditorMode = 1;
        messages.clear();
        answers.assign(1, c.answer);
        g_leave = c.leave;
        g_phase = 0;
        display::HideSprite(editor::kStripSprite);
        frame::PassObserver = LeaveAfterAnEdit;
        frame::Run(editor::RunConstructionSet());
        frame::PassObserver = nullptr;
        EXPECT_EQ(g_phase, 2);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "Warning:|Current screen is NOT saved!\n Save it?");
        EXPECT_EQ(frame::QuitRequested, c.leave == Leave::GoToGame ? 0 : 1);
        levels::RoundLayout stored;
        levels::ReadRound(setPath.c_str(), 1, 1, &stored, nullptr);
        EXPECT_EQ(levels::LayoutCell(stored, 10, 3) == '.', c.savedAfter);
    }
}

int g_windowsOpened;
int g_targetAtOpen;
int g_answerWith;

int AnswerOptionWindow(int window)
{
    EXPECT_EQ(window, ui::kEditorWindow);
    ++g_windowsOpened;
    g_targetAtOpen = Sprites[258].ImageNo;
    return g_answerWith;
}

// During a level switch, once the new level is chosen, an F10 arrives inside the dissolve's frames.
void PressF10DuringTheSwitch()
{
    if (g_phase == 1 && Set.currentLevel == 2) {
        platform::Message m;
        m.kind = platform::MessageKind::KeyDown;
        m.key = platform::kKeyF10;
        platform::PostMessage(m);
        g_phase = 2;
    }
}

TEST_F(EditorScreen, AnF10DuringALevelSwitchWaitsForTheEditorsOwnPass)
{
    levels::RoundLayout other;
    BuildRound(other, 4);
    ASSERT_TRUE(levels::WriteRound(setPath.c_str(), Set, 2, 1, other));
    frame::Run(editor::EnterConstructionSet());
    dialogScript = [](platform::Dialog* top, const std::string& name, int frame) {
        if (frame != 0) return;
        if (name == "SELECTLEVEL") platform::ClickControlForTest(top, 102);
        platform::EndDialog(top, 1);
    };
    g_windowsOpened = 0;
    g_answerWith = ui::kLoadSet;  // the window's action would load another set over the switch
    files.push_back("");
    shell::SetOptionWindowHook(AnswerOptionWindow);
    g_phase = 1;
    frame::PassObserver = PressF10DuringTheSwitch;
    Point(340, 430, true);
    Pass();
    frame::PassObserver = nullptr;
    shell::SetOptionWindowHook(nullptr);
    EXPECT_EQ(g_phase, 2);
    ASSERT_EQ(g_windowsOpened, 1);
    EXPECT_EQ(g_targetAtOpen, 88 + 4 * 4);  // opened after the switch had rebuilt the new round
}

TEST_F(EditorScreen, TheOptionWindowsButtonsReachTheEditor)
{
    frame::Run(editor::EnterConstructionSet());
    ClickCell(10, 3);
    Pass();
    shell::SetOptionWindowHook(AnswerOptionWindow);
    struct Case {
        int button;
        int lookAfter;
        char cellAfter;
    } cases[] = {
        {ui::kUndoEdit, 0, ' '},
        {ui::kRedoEdit, 0, '.'},
        {ui::kChangeTesselShape, '1', '.'},
        {ui::kChangeBackgroundColour, '2', '.'},
        {ui::kChangeBackgroundStyle, '3', '.'},
    };
    for (const Case& c : cases) {
        editor::State.lookPending = 0;
        g_answerWith = c.button;
        frame::Run(shell::OpenOptionWindow());
        EXPECT_EQ(editor::State.lookPending, c.lookAfter) << c.button;
        EXPECT_EQ(frame::Input.keyDown, 0) << c.button;  // no key is made up for it
        EXPECT_EQ(levels::LayoutCell(Layout, 10, 3), c.cellAfter) << c.button;
    }
    shell::SetOptionWindowHook(nullptr);
}

int g_trialTessels;
int g_trialInProgress;

// In the trial's round: what it plays, then Alt+I ends it as won.
void WatchTheTrial()
{
    if (!play::RoundIsTicking() || g_trialTessels >= 0) return;
    g_trialTessels = board::TheBoard.tesselCount;
    g_trialInProgress = frame::GameInProgress;
    frame::Input.finishRound = 1;
}

TEST_F(EditorScreen, TryingTheRoundPlaysItAsEditedAndComesBack)
{
    frame::Run(editor::EnterConstructionSet());
    Key('T');
    Pass();  // a blank round: told, not played
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Warning:|This round cannot be played yet:", 0), 0u);
    EXPECT_NE(messages[0].find("Nibbet Start Tessel is Undefined!"), std::string::npos);

    BuildRound(Layout, 6);
    levels::SetLayoutCell(Layout, 14, 5, '.');  // ten tessels in memory, none in the file
    Set.roundSaved = 0;
    editor::EditorRebuild();
    editor::State.tool = editor::kToolBall;
    editor::State.viewColumn = 3;
    editor::ApplyView();
    play::TheGame.score = 777;
    settings::Scores.entries[0].score = 4242;
    g_trialTessels = -1;
    frame::PassObserver = WatchTheTrial;
    Key('T');
    Pass();
    frame::PassObserver = nullptr;

    EXPECT_EQ(g_trialTessels, 10);
    EXPECT_EQ(g_trialInProgress, 1);
    EXPECT_EQ(frame::EditorMode, 1);
    EXPECT_EQ(frame::GameMode, 0);
    EXPECT_EQ(frame::GameInProgress, 0);
    EXPECT_EQ(play::TheGame.score, 777);
    EXPECT_EQ(settings::Scores.entries[0].score, 4242);
    EXPECT_EQ(Set.roundSaved, 0);
    EXPECT_EQ(levels::LayoutCell(Layout, 14, 5), '.');
    EXPECT_EQ(Layout.tesselShape, 6);
    EXPECT_EQ(editor::State.tool, editor::kToolBall);
    EXPECT_EQ(display::ViewX, 374 + 90);
    EXPECT_EQ(Sprites[258].ImageNo, 88 + 4 * 6);
    levels::RoundLayout stored;
    levels::ReadRound(setPath.c_str(), 1, 1, &stored, nullptr);
    EXPECT_EQ(levels::LayoutCell(stored, 14, 5), ' ');  // nothing was saved
}

// Captures of the editor with a round being edited and of each dialog over it (looked at by hand; the
// pictures land in build-test/screenshots/).
TEST_F(EditorScreen, CapturesOfTheEditorAndItsDialogs)
{
    frame::Run(editor::EnterConstructionSet());
    BuildRound(Layout, 8);
    editor::PlaceWithTool(Layout, editor::kToolBirdy, {13, 4});
    editor::PlaceWithTool(Layout, editor::kToolBirdyLanding, {8, 5});
    editor::EditorRebuild();
    frame::Input.pointerShown = 1;
    Point(335, 140);  // over cell (10, 3): the highlight
    Pass(3);
    EXPECT_TRUE(Sprites[editor::kHighlightSprite].Shown);
    Capture("editor_board");

    static std::string g_shot;
    dialogScript = [](platform::Dialog* top, const std::string& name, int frame) {
        if (frame == 0 && name == "TESSELSTYLE") platform::ClickControlForTest(top, 109);
        if (frame == 3) Capture("editor_dialog_" + g_shot);
        if (frame != 3) return;
        if (name == "SELECTLEVEL" || name == "111" || name == "STARTCS") {
            platform::EndDialog(top, 1);
        } else {
            platform::ClickControlForTest(top, platform::kDialogIdOk);  // the looks and properties as they were
        }
    };
    struct Shot {
        const char* name;
        std::function<void()> open;
    } shots[] = {
        {"tessel_style",
         [] {
             Key('1');
             Pass();
         }},
        {"background_style",
         [] {
             Key('3');
             Pass();
         }},
        {"background_colour",
         [] {
             Key('2');
             Pass();
         }},
        {"properties", [] { frame::Run(editor::CarryOutEditorButton(ui::kEditProperties)); }},
        {"about_set",
         [] {
             ui::SetProperties props{Set.name, Set.author, &Set.mustScroll, nullptr};
             ui::RunAboutSet(props);
         }},
        {"select_level",
         [] {
             Point(340, 430, true);
             Pass();
         }},
        {"option_window", [] { frame::Run(shell::OpenOptionWindow()); }},
        {"start", [] { ui::RunStartDialog(); }},
    };
    for (const Shot& shot : shots) {
        g_shot = shot.name;
        dialogs.clear();
        shot.open();
        EXPECT_EQ(dialogs.size(), 1u) << shot.name;
    }
}

TEST_F(EditorScreen, TheStartDialogDecidesWhichSetIsEdited)
{
    struct Case {
        const char* what;
        int button;        // STARTCS's answer
        const char* file;  // the file dialog's answer ("" cancels), or null when none is asked
        bool edited;       // the editor ran
        const char* pathAfter;
    } cases[] = {
        {"Escape", platform::kDialogIdCancel, nullptr, false, "edited.tdr"},
        {"edit the current set", ui::kStartEditCurrent, nullptr, true, "edited.tdr"},
        {"a new set, cancelled", ui::kStartNewSet, "", false, "edited.tdr"},
        {"a new set", ui::kStartNewSet, "new.tdr", true, "new.tdr"},
        {"load a set, cancelled", ui::kStartLoadSet, "", false, "new.tdr"},
        {"load a set", ui::kStartLoadSet, "edited.tdr", true, "edited.tdr"},
    };
    static int g_button;
    static bool g_ran;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame::EditorMode = 1;
        frame::GameMode = 0;
        g_button = c.button;
        g_ran = false;
        files.clear();
        if (c.file) files.push_back(*c.file ? folder + "/" + c.file : "");
        dialogScript = [](platform::Dialog* top, const std::string& name, int frame) {
            if (frame == 0) platform::EndDialog(top, name == "STARTCS" ? g_button : 1);
        };
        // Only the editor pumps frames here: it leaves for the game at its first one.
        frame::PassObserver = [] {
            g_ran = true;
            frame::EditorMode = 0;
        };
        frame::Run(editor::StartConstructionSet());
        frame::PassObserver = nullptr;
        EXPECT_EQ(g_ran, c.edited);
        EXPECT_EQ(frame::EditorMode, 0);
        EXPECT_EQ(frame::GameMode, 1);
        EXPECT_EQ(frame::Input.pointerShown, 0);
        EXPECT_EQ(std::filesystem::path(Set.path).filename(), c.pathAfter);
    }
}

TEST_F(EditorScreen, ASetMadeInTheEditorValidates)
{
    frame::Run(editor::EnterConstructionSet());
    for (int level = 1; level <= levels::kLevels; ++level) {
        for (int round = 1; round <= levels::kRoundsPerLevel; ++round) {
            editor::EditRound(level, round);
            BuildRound(Layout, (level + round) % 11 + 1);
            frame::Run(editor::CarryOutEditorButton(1023));
            ASSERT_EQ(Set.roundSaved, 1);
        }
    }
    std::vector<levels::SetProblem> problems = levels::CheckSet(setPath.c_str());
    for (const levels::SetProblem& p : problems) ADD_FAILURE() << levels::FormatProblem(p);
}

}  // namespace editor_test
