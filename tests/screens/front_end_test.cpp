// The front end's screens under the simulated clock: the intro, the Game / Construction Set choice, the
// title and its credits, the main menu with its click areas and level choice, and the captures of each.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/display/catalogue.h"
#include "game/display/picture_numbers.h"
#include "game/display/sprites.h"
#include "game/editor/editor.h"
#include "game/frame/pump.h"
#include "game/frame/run_state.h"
#include "game/screens/front_end.h"
#include "game/shell/commands.h"
#include "game/shell/window_proc.h"
#include "game/ui/option_windows.h"
#include "game/ui/select_dialogs.h"
#include "platform/system/clock.h"
#include "platform/video/joystick.h"
#include "platform/video/keys.h"
#include "tests/screens/screens_fixture.h"

namespace {

using platform::MessageKind;
using screens_test::ScreenTest;

// Each test installs a callback with Run and then calls a screen function that blocks until that
// screen ends. While the screen runs, the callback gets the pass number and the simulated time,
// and it posts keys or clicks, watches the shared sprite table, takes captures or sets
// QuitRequested as a stop. The assertions after the call read what the screen left in the shell,
// display and screens globals, so the callback must be in place before the screen function is
// called. Tests that try several cases in one body call SetUp by hand before each case that needs
// a fresh start.
class FrontEnd : public ScreenTest {};

TEST_F(FrontEnd, IntroSlidesTheLogoTogetherAndLeavesItForTheChoice)
{
    int slidePass = -1;
    Run([&](int pass, std::uint32_t) {
        // The slide starts after the 3.5 s of "a game by"; capture when the halves are half way.
        if (display::Sprites[3].Shown && display::Sprites[3].ImageNo == 1 && display::Sprites[3].X == -138) {
            slidePass = pass;
            Capture("intro_slide");
        }
    });
    std::uint32_t start = platform::Milliseconds();
    frame::Run(screens::PlayIntro());
    std::uint32_t took = platform::Milliseconds() - start;
    EXPECT_GE(took, 3500u + 3850u - 100u);
    EXPECT_LT(took, 3500u + 4000u + 500u);
    EXPECT_GE(slidePass, 0);
    // The two halves met: the plain logo on sprite 5 at x = 62, the splash on sprite 1.
    EXPECT_EQ(display::SpriteX(5), 62);
    EXPECT_EQ(display::SpriteImageNo(5), 9);
    EXPECT_EQ(display::SpriteImageNo(1), 4);
    EXPECT_FALSE(display::Sprites[3].Shown);
    EXPECT_EQ(display::Images[7].Surface, nullptr);  // the stripes were freed
    Capture("intro_logo");
}

// The slots filled now that are not the catalogue's (kCatalogueEntries, the notice box, the pointer) nor in
// one of `allowed`.
std::vector<int> FilledOutside(std::initializer_list<display::PictureRange> allowed)
{
    std::vector<int> outside;
    for (int slot = 0; slot < display::kImageCount; ++slot) {
        if (display::Images[slot].Surface == nullptr) continue;
        bool known = slot == display::kNoticeBoxImage || slot == display::kPointerImage;
        for (int i = 0; i < display::kCatalogueEntryCount; ++i)
            known = known || display::kCatalogueEntries[i].imageNo == slot;
        for (const display::PictureRange& range : allowed) known = known || range.Holds(slot);
        if (!known) outside.push_back(slot);
    }
    return outside;
}

// The rule of game/display/picture_numbers.h, as start-up runs the screens: the intro and the choice screen
// load where they like before the catalogue, which leaves none of their pictures behind; the title, the
// credits and the menu then load only into slots of their own and leave every catalogue picture as it was.
TEST_F(FrontEnd, TheScreensOwnPicturesNeverTakeACatalogueSlot)
{
    display::FreeAllImageSlots();
    display::LoadImageSlot(display::kPointerImage, "SMOUSE");
    frame::Run(screens::PlayIntro());
    bool chosen = false;  // the passes count on from the intro's
    Run([&](int, std::uint32_t) {
        if (!chosen) PostKey(MessageKind::KeyDown, 'G');
        chosen = true;
    });
    frame::Run(screens::ChooseMode());
    ASSERT_EQ(frame::GameMode, 1);
    EXPECT_EQ(FilledOutside({display::kIntroPictures, display::kChoicePictures, display::kChoiceQuestionPicture}),
              std::vector<int>{});
    EXPECT_FALSE(FilledOutside({}).empty()) << "the intro's pictures outside the catalogue's slots";
    display::LoadCatalogue();
    EXPECT_EQ(FilledOutside({}), std::vector<int>{}) << "an intro picture left behind by the catalogue";

    std::vector<platform::Surface*> loaded(display::kImageCount);
    for (int slot = 0; slot < display::kImageCount; ++slot) loaded[slot] = display::Images[slot].Surface;
    Run([&](int, std::uint32_t now) {
        if (now - startTime > 400000) frame::QuitRequested = 1;
    });
    frame::Run(screens::TitleScreen());  // times out into the credits, which run to their end
    frame::Run(screens::MainMenu());     // times out
    ASSERT_EQ(frame::QuitRequested, 0);
    EXPECT_EQ(FilledOutside({display::kTitleSignPicture, display::kFrontEndPictures, display::kTitleQuestionPicture}),
              std::vector<int>{});
    for (int i = 0; i < display::kCatalogueEntryCount; ++i) {
        const display::CatalogueEntry& entry = display::kCatalogueEntries[i];
        EXPECT_EQ(display::Images[entry.imageNo].Surface, loaded[entry.imageNo]) << entry.name;
        EXPECT_STREQ(display::Images[entry.imageNo].PictureName, entry.name);
    }
}

TEST_F(FrontEnd, ChoiceIsMadeByKeysButtonsAndTheJoystick)
{
    struct Case {
        const char* name;
        int key;     // key pressed, or 0
        int clickX;  // click at this pointer, or -1
        int clickY;
        bool joystick;  // button 1 held
        int gameMode;
        int editorMode;
    };
    const Case cases[] = {
        {"G", 'G', -1, 0, false, 1, 0},
        {"C", 'C', -1, 0, false, 0, 1},
        {"F2", platform::kKeyF2, -1, 0, false, 1, 0},
        {"joystick button", 0, -1, 0, true, 1, 0},
        {"game button's left edge", 0, 58, 248, false, 1, 0},
        {"left of the game button", 0, 57, 248, false, 0, 0},
        {"game button's bottom edge", 0, 288, 285, false, 1, 0},
        {"below the buttons", 0, 100, 286, false, 0, 0},
        {"editor button's left edge", 0, 296, 248, false, 0, 1},
        {"between the buttons", 0, 292, 260, false, 0, 0},
        {"editor button's right edge", 0, 555, 260, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        platform::SetJoystickScriptForTest(c.joystick, platform::JoystickState{32768, 32768, c.joystick ? 1u : 0u});
        Run([&](int pass, std::uint32_t) {
            if (pass == 2) {
                if (c.key != 0) PostKey(MessageKind::KeyDown, c.key);
                if (c.clickX >= 0) PostClick(c.clickX, c.clickY);
            }
            if (pass == 40) frame::QuitRequested = 1;  // nothing chosen
        });
        if (c.key == 'G') {
            // Before the choice is made: the capture of the choice screen.
            Run([&](int pass, std::uint32_t) {
                if (pass == 6) Capture("choice");
                if (pass == 8) PostKey(MessageKind::KeyDown, 'G');
            });
        }
        frame::Run(screens::ChooseMode());
        EXPECT_EQ(frame::GameMode, c.gameMode);
        EXPECT_EQ(frame::EditorMode, c.editorMode);
        EXPECT_EQ(frame::QuitRequested, c.gameMode || c.editorMode ? 0 : 1);
        EXPECT_FALSE(display::Sprites[5].Shown);  // the logo shrank away, the sprites were cleared
    }
}

TEST_F(FrontEnd, LogoShrinkNeverGivesANegativeWidth)
{
    // A logo that is narrow for its height: 40 x 80. Shrinking 24 x 8 a step would go below 0 wide.
    int narrowest = 1 << 30;
    Run([&](int pass, std::uint32_t) {
        if (pass == 1) {
            display::Images[9].Width = 40;
            display::Images[9].Height = 80;
            PostKey(MessageKind::KeyDown, 'G');
        }
        if (display::Sprites[5].Stretched) narrowest = std::min(narrowest, display::Sprites[5].StretchWidth);
    });
    int width = display::Images[9].Width;
    int height = display::Images[9].Height;
    frame::Run(screens::ChooseMode());
    display::Images[9].Width = width;
    display::Images[9].Height = height;
    EXPECT_EQ(narrowest, 0);
}

TEST_F(FrontEnd, TitleTimesOutIntoTheCreditsWhichRunToTheirEnd)
{
    frame::GameMode = 1;
    std::uint32_t creditsStart = 0;
    int castShown = 0;
    int acts = 0;
    int lastCaption = 0;
    Run([&](int pass, std::uint32_t now) {
        if (pass == 40) Capture("title");
        if (display::Sprites[19].Shown && display::Sprites[19].ImageNo == 224 && creditsStart == 0) {
            creditsStart = now;
            castShown = 1;
        }
        int caption = display::Sprites[20].Shown ? display::Sprites[20].ImageNo : 0;
        if (caption >= 225 && caption <= 230 && caption != lastCaption) {
            ++acts;
            lastCaption = caption;
        }
        if (caption >= 225 && caption <= 230 && display::SpriteHalfX(31) > 150 && display::SpriteHalfX(31) < 160) {
            Capture("credits_act" + std::to_string(caption - 224));
        }
        if (display::Sprites[19].Shown && display::Sprites[19].ImageNo == 219 && display::SpriteHalfY(23) < 150 &&
            display::SpriteHalfY(23) >= 148) {
            Capture("credits_crew");
        }
        if (now - startTime > 200000) frame::QuitRequested = 1;  // a credits act that never ends
    });
    frame::Run(screens::TitleScreen());
    EXPECT_EQ(frame::QuitRequested, 0);
    EXPECT_EQ(castShown, 1);
    EXPECT_GE(creditsStart - startTime, 15000u);
    EXPECT_EQ(acts, 6);
    EXPECT_EQ(frame::Input.rawKeys, 0);                // after a timeout the menu takes no letter keys
    EXPECT_EQ(display::Images[225].Surface, nullptr);  // the credits' pictures were freed
}

TEST_F(FrontEnd, AKeyEndsTheTitleAndAKeyOrClickEndsTheCredits)
{
    frame::GameMode = 1;
    // A key on the title: no credits, the keys stay raw.
    bool credits = false;
    Run([&](int pass, std::uint32_t) {
        if (pass == 10) PostKeyPress('X');
        if (display::Sprites[19].Shown) credits = true;
    });
    frame::Run(screens::TitleScreen());
    EXPECT_FALSE(credits);
    EXPECT_EQ(frame::Input.rawKeys, 1);

    // During the credits, a key or a click ends them at once.
    for (bool click : {false, true}) {
        SetUp();
        frame::GameMode = 1;
        int abortedAt = -1;
        int passes = 0;
        Run([&](int pass, std::uint32_t) {
            passes = pass;
            if (pass == 30) click ? PostClick(300, 300) : PostKeyPress('X');
            if (pass == 30) abortedAt = pass;
        });
        frame::Run(screens::CreditsScreen());
        EXPECT_LE(passes, abortedAt + 1) << click;
    }
}

TEST_F(FrontEnd, MenuClickAreasAndKeys)
{
    struct Case {
        const char* name;
        int x;
        int y;
        int inputModeBefore;
        int inputMode;        // afterwards
        int started;          // StartGameRequested
        const char* message;  // a warning, or ""
        const char* dialog;   // a dialog opened, or ""
    };
    const Case cases[] = {
        {"mouse", 100, 220, 2, 1, 0, "", ""},
        {"joystick (none attached)", 100, 280, 1, 1, 0,
         "Warning:|You do not have a Joystick connected.  Connect a Joystick, and Press F5.", ""},
        {"level", 500, 150, 1, 1, 0, "", "SELECTLEVEL"},
        {"start", 500, 300, 1, 1, 1, "", ""},
        {"start's lower edge", 500, 330, 1, 1, 0, "", ""},
        {"left of the buttons", 395, 300, 1, 1, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        frame::GameMode = 1;
        frame::Input.inputMode = c.inputModeBefore;
        Run([&](int pass, std::uint32_t) {
            if (pass == 3) PostClick(c.x, c.y);
            if (pass == 20) frame::QuitRequested = 1;
        });
        frame::Run(screens::MainMenu());
        EXPECT_EQ(frame::Input.inputMode, c.inputMode);
        EXPECT_EQ(frame::Input.startGame, c.started);
        std::string messages;
        for (const std::string& m : recorded.messages) messages += m;
        EXPECT_EQ(messages, c.message);
        std::string dialogs;
        for (const std::string& d : recorded.dialogs) dialogs += d;
        EXPECT_EQ(dialogs, c.dialog);
    }
}

// Without letter keys (the title timed out) an L is only a key: the level dialog stays shut.
TEST_F(FrontEnd, MenuTakesNoLetterKeysUntilTheTitleIsLeftByAKey)
{
    frame::GameMode = 1;
    frame::Input.rawKeys = 0;
    int dialogs = 0;
    OnDialog([&](platform::Dialog*, int frame) { dialogs += frame == 0 ? 1 : 0; });
    Run([&](int pass, std::uint32_t) {
        if (pass == 2) PostKeyPress('L');
        if (pass == 10) frame::QuitRequested = 1;
    });
    frame::Run(screens::MainMenu());
    EXPECT_EQ(dialogs, 0);
}

TEST_F(FrontEnd, MenuLevelChoiceKeepsOkAndRestoresOnCancel)
{
    for (int button : {1, ui::kSelectCancel}) {
        SetUp();
        frame::GameMode = 1;
        frame::Input.rawKeys = 1;
        screens::FrontEnd.StartLevel = 2;
        OnDialog([&](platform::Dialog* top, int frame) {
            if (frame == 0) {
                EXPECT_EQ(platform::GetControlText(top, ui::kSelectPrompt), "Select Level to Start on:");
                EXPECT_TRUE(platform::IsControlChecked(top, 102));
            }
            if (frame == 1) Capture("select_level");
            if (frame == 2) platform::ClickControlForTest(top, 106);
            if (frame == 3) platform::ClickControlForTest(top, button);
        });
        Run([&](int pass, std::uint32_t) {
            if (pass == 2) PostKeyPress('L');
            if (pass == 10) frame::QuitRequested = 1;
        });
        frame::Run(screens::MainMenu());
        EXPECT_EQ(screens::FrontEnd.StartLevel, button == 1 ? 6 : 2);
        // The menu shows the level chosen: its digit on the Level button.
        EXPECT_TRUE(display::Sprites[56].Shown);
        EXPECT_EQ(display::SpriteImageNo(56), 77 + (button == 1 ? 6 : 2));
    }
}

TEST_F(FrontEnd, MenuReturnsAfter35SecondsAndEndsAtOnceOnF2)
{
    frame::GameMode = 1;
    Run([&](int pass, std::uint32_t) {
        if (pass == 30) {
            MovePointer(500, 240);  // over the load button: its highlight
        }
        if (pass == 40) Capture("menu");
    });
    std::uint32_t start = platform::Milliseconds();
    frame::Run(screens::MainMenu());
    std::uint32_t took = platform::Milliseconds() - start;
    EXPECT_GE(took, 35000u);
    EXPECT_LT(took, 35200u);
    EXPECT_EQ(frame::Input.startGame, 0);
    EXPECT_EQ(display::SpriteImageNo(55), 162);

    for (bool onTitle : {true, false}) {
        SetUp();
        frame::GameMode = 1;
        Run([&](int pass, std::uint32_t) {
            if (pass == 5) PostKeyPress(platform::kKeyF2);
        });
        start = platform::Milliseconds();
        frame::Run(onTitle ? screens::TitleScreen() : screens::MainMenu());
        EXPECT_LT(platform::Milliseconds() - start, 1000u) << onTitle;
        EXPECT_EQ(frame::Input.startGame, 1);
        EXPECT_EQ(frame::Input.quickStart, 1);
    }
}

TEST_F(FrontEnd, LastScoreShowsItsLastSixDigits)
{
    struct Case {
        long long score;
        const char* digits;
    };
    const Case cases[] = {{0, "000000"}, {25, "000025"}, {999999, "999999"}, {1234567, "234567"}};
    for (const Case& c : cases) {
        screens::FrontEnd.LastScore = c.score;
        screens::ShowLastScore();
        std::string shown;
        // Sprites 81 to 86 hold the digits from left to right, and image 77 stands for 0, so image
        // 79 reads as 2. A score of 25 is padded to 000025, and 1234567 loses its leading 1.
        for (int k = 1; k <= 6; ++k) shown += static_cast<char>('0' + display::SpriteImageNo(80 + k) - 77);
        EXPECT_EQ(shown, c.digits) << c.score;
    }
}

// "Construction Set" in the menu's option window: the menu ends, and the Construction Set's start dialog
// opens over a screen of its own, with nothing of the menu (its score row) left behind it.
TEST_F(FrontEnd, TheConstructionSetsStartDialogOpenedFromTheMenu)
{
    screens::FrontEnd.LastScore = 4250;
    OnDialog([&](platform::Dialog* top, int frame) {
        const platform::DialogTemplate& shown = platform::DialogTemplateOf(top);
        if (shown.number == ui::kFrontEndWindow) {
            if (frame == 1) platform::ClickControlForTest(top, ui::kConstructionSet);
            return;
        }
        if (frame == 2) Capture("editor_start_from_menu");
        if (frame == 3) platform::EndDialog(top, platform::kDialogIdCancel);
    });
    shell::InstallCommandHooks();  // F10 opens the option window
    bool menuShown = false;
    Run([&](int pass, std::uint32_t) {
        if (pass == 5) PostKeyPress(platform::kKeySpace);  // the title ends
        if (screens::FrontEnd.MenuActive && !menuShown) {
            menuShown = true;
            PostKeyPress(platform::kKeyF10);
        }
        if (pass == 2000) frame::QuitRequested = 1;
    });
    frame::Run(screens::RunGameFrontEnd());
    frame::Hooks = frame::CommandHooks{};
    ASSERT_TRUE(menuShown);
    EXPECT_EQ(frame::EditorMode, 1);
    EXPECT_EQ(frame::QuitRequested, 0);
    frame::Run(editor::StartConstructionSet());
    EXPECT_EQ(frame::GameMode, 1);
}

}  // namespace
