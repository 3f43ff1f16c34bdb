// SDL events through the window's translation into our messages, the queue's rules, the default
// procedure and the close-on-signal path. Events are pushed into SDL's queue as a real window would
// produce them (the dummy driver produces none of its own).
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/keys.h"
#include "platform/video/render_context.h"
#include "platform/video/window.h"

namespace {

// Feeds SDL events, posted messages and a signal into the window layer and checks which messages
// come out. There are two ways out: queued messages are collected with Take, while those handed
// straight to the window procedure end up in this vector through Recorder. The fixture shares one
// window among its tests and empties both places before each. The last test stands outside the
// fixture, because it makes and destroys its own window to watch the creation itself.
std::vector<platform::Message> g_received;

// Stands in for the game's procedure. It does not pass messages on to the default procedure, so
// what a test sees here was sent directly and had no further effect.
long Recorder(const platform::Message& message)
{
    g_received.push_back(message);
    return 0;
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!platform::MainWindowExists()) {
            ASSERT_TRUE(platform::CreateMainWindow("test", Recorder));
        }
        // Set even when the window exists already, since another suite may have made it with a
        // different procedure.
        platform::SetWindowProcedure(Recorder);
        // Draining comes before clearing, so anything recorded while the leftovers are pumped is
        // thrown away too.
        Drain();
        g_received.clear();
    }
    static void Drain()
    {
        platform::Message message;
        while (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) {}
    }
    // Pumps SDL and removes messages until none is left, so the size of the result proves that no
    // extra message was produced.
    static std::vector<platform::Message> Take()
    {
        std::vector<platform::Message> out;
        platform::Message message;
        while (platform::PeekMessage(&message, platform::PeekFilter::Any, true)) out.push_back(message);
        return out;
    }
    // The modifiers travel in the event itself and are not worked out from earlier presses. An Alt
    // combination must therefore pass KMOD_LALT with each key, and an Alt release is sent without
    // it.
    static void PushKey(bool down, SDL_Keycode key, Uint16 mod = KMOD_NONE)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = SDL_GetWindowID(platform::MainSdlWindow());
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    // Takes window coordinates, not picture coordinates; the translation maps them.
    static void PushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = SDL_GetWindowID(platform::MainSdlWindow());
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }
    // SDL counts the clicks, so a double click is a single press with clicks set to 2 and needs no
    // timing in the test.
    static void PushButton(bool down, Uint8 button, int x, int y, Uint8 clicks = 1)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = SDL_GetWindowID(platform::MainSdlWindow());
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }
};

using platform::MessageKind;

TEST_F(WindowTest, KeysBecomeVirtualKeyCodes)
{
    struct Case {
        SDL_Keycode sdl;
        int key;
    };
    // Letters map to their capitals, as SDLK_a is 'a' but the key code is 'A'. Keypad digits are
    // 96 plus the digit, so 7 gives 103. Both Return keys share one code.
    const Case cases[] = {
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, platform::kKeyF1},
        {SDLK_F12, platform::kKeyF12},
        {SDLK_ESCAPE, platform::kKeyEscape},
        {SDLK_HOME, platform::kKeyHome},
        {SDLK_END, platform::kKeyEnd},
        {SDLK_PAGEUP, platform::kKeyPageUp},
        {SDLK_PAGEDOWN, platform::kKeyPageDown},
        {SDLK_KP_7, 103},
        {SDLK_KP_1, 97},
        {SDLK_KP_9, 105},
        {SDLK_KP_3, 99},
        {SDLK_PAUSE, platform::kKeyPause},
        {SDLK_RETURN, platform::kKeyReturn},
        {SDLK_KP_ENTER, platform::kKeyReturn},
        {SDLK_SPACE, 32},
        {SDLK_APPLICATION, platform::kKeyApps},
        {SDLK_LEFT, platform::kKeyLeft},
        {SDLK_DOWN, platform::kKeyDown},
    };
    for (const Case& c : cases) {
        PushKey(true, c.sdl);
        PushKey(false, c.sdl);
        std::vector<platform::Message> got = Take();
        // Exactly two messages: without a text event a key press yields no character message.
        ASSERT_EQ(got.size(), 2u) << c.sdl;
        EXPECT_EQ(got[0].kind, MessageKind::KeyDown) << c.sdl;
        EXPECT_EQ(got[0].key, c.key) << c.sdl;
        EXPECT_EQ(got[1].kind, MessageKind::KeyUp) << c.sdl;
        EXPECT_EQ(got[1].key, c.key) << c.sdl;
    }
}

TEST_F(WindowTest, AltCombinationsBecomeSystemMessages)
{
    // Alt alone: the keyboard-menu command on release.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    PushKey(false, SDLK_LALT);
    std::vector<platform::Message> got = Take();
    // The menu command follows the release and not the press, since only then is it known that no
    // other key came in between.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, MessageKind::SystemKeyDown);
    EXPECT_EQ(got[1].kind, MessageKind::SystemKeyUp);
    EXPECT_EQ(got[2].kind, MessageKind::SystemCommand);
    EXPECT_EQ(got[2].command, platform::kSystemCommandKeyMenu);

    // Alt+S: a system key and the system character 's', and no menu command on the Alt release.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    PushKey(true, SDLK_s, KMOD_LALT);
    PushKey(false, SDLK_s, KMOD_LALT);
    PushKey(false, SDLK_LALT);
    got = Take();
    // In order: Alt down, S down, the system character, S up, Alt up. The character comes from the
    // key press, as no text event was pushed, and it is the small letter while the key code is the
    // capital.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[1].kind, MessageKind::SystemKeyDown);
    EXPECT_EQ(got[1].key, 'S');
    EXPECT_EQ(got[2].kind, MessageKind::SystemChar);
    EXPECT_EQ(got[2].character, 's');
    EXPECT_EQ(got[3].kind, MessageKind::SystemKeyUp);
    EXPECT_EQ(got[4].kind, MessageKind::SystemKeyUp);

    // Alt+F4: the close command.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    PushKey(true, SDLK_F4, KMOD_LALT);
    got = Take();
    // The F4 press gives the close command in place of a key message, so only the Alt press stands
    // before it.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].kind, MessageKind::SystemCommand);
    EXPECT_EQ(got[1].command, platform::kSystemCommandClose);
    // The releases are pushed and drained so that no held Alt carries over into the next case.
    PushKey(false, SDLK_F4, KMOD_LALT);
    PushKey(false, SDLK_LALT);
    Drain();

    // A window manager that takes Alt+F4 itself sends the close request; the Alt release is no menu press.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = SDL_GetWindowID(platform::MainSdlWindow());
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    PushKey(false, SDLK_LALT);
    got = Take();
    // Alt down, close command, Alt up. The close request counts as something done during the Alt
    // press and so suppresses the menu command.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].kind, MessageKind::SystemCommand);
    EXPECT_EQ(got[1].command, platform::kSystemCommandClose);
    EXPECT_EQ(got[2].kind, MessageKind::SystemKeyUp);

    // Alt with a key the game has no code for (F13 here, the 102nd key on other layouts) is no menu press.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    PushKey(true, SDLK_F13, KMOD_LALT);
    PushKey(false, SDLK_F13, KMOD_LALT);
    PushKey(false, SDLK_LALT);
    got = Take();
    // F13 itself produces no message, yet it must still be noted as a key pressed during Alt, or
    // the release would open the menu.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, MessageKind::SystemKeyDown);
    EXPECT_EQ(got[1].kind, MessageKind::SystemKeyUp);

    // F10 is a system key whose release enters the menu.
    PushKey(true, SDLK_F10);
    PushKey(false, SDLK_F10);
    got = Take();
    // F10 behaves like Alt alone, though no modifier is set: system key down, system key up, then
    // the menu command in third place.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].kind, MessageKind::SystemKeyDown);
    EXPECT_EQ(got[2].kind, MessageKind::SystemCommand);
    EXPECT_EQ(got[2].command, platform::kSystemCommandKeyMenu);
}

TEST_F(WindowTest, MouseIsMappedToPictureAndMovesCoalesce)
{
    int wx = 0;
    int wy = 0;
    // Deriving the window position from the picture position keeps the test independent of the
    // window's size and scale.
    platform::PictureToWindow(320, 240, &wx, &wy);
    PushMotion(0, 0);
    PushMotion(wx, wy);  // replaces the waiting move
    PushButton(true, SDL_BUTTON_LEFT, wx, wy);
    PushButton(false, SDL_BUTTON_LEFT, wx, wy);
    // The second press arrives as a double click instead of a button down, not in addition to one.
    PushButton(true, SDL_BUTTON_LEFT, wx, wy, 2);
    // A release is passed on even though no press of the right button came before it.
    PushButton(false, SDL_BUTTON_RIGHT, wx, wy);
    std::vector<platform::Message> got = Take();
    // Six events give five messages because the two moves become one, and that one carries the
    // later position.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].kind, MessageKind::MouseMove);
    EXPECT_EQ(got[0].x, 320);
    EXPECT_EQ(got[0].y, 240);
    EXPECT_EQ(got[1].kind, MessageKind::LeftButtonDown);
    EXPECT_EQ(got[2].kind, MessageKind::LeftButtonUp);
    EXPECT_EQ(got[3].kind, MessageKind::LeftButtonDoubleClick);
    EXPECT_EQ(got[4].kind, MessageKind::RightButtonUp);

    int px = -1;
    int py = -1;
    platform::WindowToPicture(-50, 100000, &px, &py);  // outside the picture: clamped to its edge
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 479);
}

// The picture's scale is one for every path that shows it and for the pointer: on the software renderer
// (the direct path draws whole scales only) the largest whole scale that fits, so a mouse position maps to
// the pixel drawn under it.
TEST_F(WindowTest, ThePictureAndThePointerShareOneScale)
{
    // Whole scales are the rule for the software renderer, so the expected values below hold only
    // with it.
    ASSERT_STREQ(platform::MainRendererName(), "software");
    // The smaller of width / 640 and height / 480 is rounded down to a whole number: 1920 x 1080
    // gives 3 and 2.25, so 2. Below 1 it is kept as it is, since rounding would give 0: 600 x 450
    // stays at 0.9375.
    struct Case {
        int width, height;
        double scale;
    } cases[] = {{640, 480, 1.0}, {1024, 768, 1.0}, {1920, 1080, 2.0}, {1280, 960, 2.0}, {600, 450, 0.9375}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(platform::PictureScale(c.width, c.height), c.scale) << c.width;

    SDL_SetWindowSize(platform::MainSdlWindow(), 1024, 768);
    int px = -1;
    int py = -1;
    // The bars are (1024 - 640) / 2 = 192 and (768 - 480) / 2 = 144, so the position 100, 50 past
    // them is picture pixel 100, 50.
    platform::WindowToPicture(192 + 100, 144 + 50, &px, &py);  // 640 x 480 in the middle of 1024 x 768
    EXPECT_EQ(px, 100);
    EXPECT_EQ(py, 50);
    int wx = 0;
    int wy = 0;
    // The way back has to add the same bars: 192 + 100 = 292 and 144 + 50 = 194.
    platform::PictureToWindow(100, 50, &wx, &wy);
    EXPECT_EQ(wx, 292);
    EXPECT_EQ(wy, 194);
    // The window is shared, so its size goes back to one without bars for later tests.
    SDL_SetWindowSize(platform::MainSdlWindow(), 640, 480);
}

TEST_F(WindowTest, TypedTextBecomesOneCharMessagePerCharacter)
{
    // An input method commits a whole word at once; every character of it arrives, none cut in half.
    const char* word =
        "N\xC3\xAF"
        "bb\xC3\xAB"
        "t \xE2\x82\xAC"
        "5!";
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(platform::MainSdlWindow());
    // The word is 14 bytes long and fits SDL's fixed text buffer with its terminator. The literal
    // is split after the escapes because a following b or 5 would be read as another hex digit.
    std::strcpy(event.text.text, word);
    SDL_PushEvent(&event);
    std::vector<platform::Message> got = Take();
    // Ten characters from 14 bytes: two of them take 2 bytes each and one takes 3.
    ASSERT_EQ(got.size(), 10u);
    std::string joined;
    for (const platform::Message& m : got) {
        EXPECT_EQ(m.kind, MessageKind::Char);
        // Each message holds the UTF-8 bytes of one character, so joining them must give the word
        // back without loss or reordering.
        joined += m.text;
    }
    EXPECT_EQ(joined, word);
    EXPECT_STREQ(got[1].text, "\xC3\xAF");
    EXPECT_STREQ(got[7].text, "\xE2\x82\xAC");
}

TEST_F(WindowTest, MouseOnlyPeekSkipsOtherMessagesAndNeverBlocks)
{
    platform::Message key;
    key.kind = MessageKind::KeyDown;
    key.key = 'A';
    // The key is posted first, so it stands ahead of the move and the filter has to look past it.
    platform::PostMessage(key);
    platform::Message move;
    move.kind = MessageKind::MouseMove;
    move.x = 5;
    platform::PostMessage(move);

    platform::Message got;
    // With the last argument false the message stays in the queue, and so the next call finds the
    // same move again.
    ASSERT_TRUE(platform::PeekMessage(&got, platform::PeekFilter::MouseOnly, false));
    EXPECT_EQ(got.kind, MessageKind::MouseMove);
    ASSERT_TRUE(platform::PeekMessage(&got, platform::PeekFilter::MouseOnly, true));
    // The key is still waiting here, but the filter hides it; the call returns false at once
    // instead of waiting for a mouse message.
    EXPECT_FALSE(platform::PeekMessage(&got, platform::PeekFilter::MouseOnly, true));
    // Skipping the key did not remove it: the unfiltered peek still finds it.
    ASSERT_TRUE(platform::PeekMessage(&got, platform::PeekFilter::Any, true));
    EXPECT_EQ(got.kind, MessageKind::KeyDown);
    EXPECT_FALSE(platform::PeekMessage(&got, platform::PeekFilter::Any, true));
}

TEST_F(WindowTest, DefaultProcedureTurnsCloseIntoDestroyAndAltLetterIntoTheMenu)
{
    platform::Message close;
    close.kind = MessageKind::SystemCommand;
    close.command = platform::kSystemCommandClose;
    // Closing takes two steps. The close command first puts a Close message into the queue, which
    // leaves the program a chance to answer it before the window goes.
    platform::DefaultWindowProcedure(close);
    std::vector<platform::Message> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MessageKind::Close);

    // The second step: handling Close sends Destroy straight to the window procedure, so it shows
    // up in g_received and not in the queue.
    platform::DefaultWindowProcedure(got[0]);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].kind, MessageKind::Destroy);

    platform::Message character;
    character.kind = MessageKind::SystemChar;
    character.character = 'x';
    // The menu command for an Alt letter also goes directly to the procedure, as the second
    // recorded message.
    platform::DefaultWindowProcedure(character);
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[1].kind, MessageKind::SystemCommand);
    EXPECT_EQ(g_received[1].command, platform::kSystemCommandKeyMenu);
}

TEST_F(WindowTest, SignalBecomesTheCloseCommandOnceAndASecondEndsTheProcess)
{
    platform::InstallCloseOnSignals();
    // raise returns after the handler has run, so the request is already noted when Take pumps the
    // queue.
    std::raise(SIGTERM);
    std::vector<platform::Message> got = Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].kind, MessageKind::SystemCommand);
    EXPECT_EQ(got[0].command, platform::kSystemCommandClose);
    // The request is used up by the first pump; a signal must not close the window again on each
    // later one.
    EXPECT_TRUE(Take().empty());
    // The handler gave the default action back, so a second signal would end the process.
    struct sigaction current {};
    // A null new action leaves the handler alone and just reads the current one. This checks the
    // second signal's effect without ending the test process.
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

TEST_F(WindowTest, QuitMessageIsQueuedAndNotDispatched)
{
    platform::PostQuitMessage(0);
    platform::Message got;
    ASSERT_TRUE(platform::PeekMessage(&got, platform::PeekFilter::Any, true));
    EXPECT_EQ(got.kind, MessageKind::Quit);
    // Quit is meant for the message loop itself. Dispatching it must do nothing, so the procedure
    // records no message.
    platform::DispatchMessage(got);
    EXPECT_TRUE(g_received.empty());
}

}  // namespace

namespace {

TEST_F(WindowTest, AltEnterAsksForTheOtherModeAndAWindowNeverConfinesThePointer)
{
    // Alt+Enter: our own system command once, even held down; no menu press on the Alt release.
    PushKey(true, SDLK_LALT, KMOD_LALT);
    PushKey(true, SDLK_RETURN, KMOD_LALT);
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.sym = SDLK_RETURN;
    repeat.key.keysym.mod = KMOD_LALT;
    // Marks the press as one made by the keyboard's repeat while the key is held. Without this
    // check in the translation, holding Alt+Enter would switch modes over and over.
    repeat.key.repeat = 1;
    SDL_PushEvent(&repeat);
    PushKey(false, SDLK_RETURN, KMOD_LALT);
    PushKey(false, SDLK_LALT);
    std::vector<platform::Message> got = Take();
    int toggles = 0;
    for (const platform::Message& message : got) {
        // Checked for each message taken, since Enter pressed during Alt must suppress the menu
        // command just as a letter does.
        EXPECT_FALSE(message.kind == MessageKind::SystemCommand && message.command == platform::kSystemCommandKeyMenu);
        if (message.kind == MessageKind::SystemCommand && message.command == platform::kSystemCommandToggleWindow)
            ++toggles;
    }
    EXPECT_EQ(toggles, 1);

    SDL_Window* window = platform::MainSdlWindow();
    platform::SetWindowed(true);
    EXPECT_TRUE(platform::IsWindowed());
    // The flag consists of two bits, the plain full-screen bit among them, so a result of 0 rules
    // out both kinds of full screen.
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    platform::ConfinePointer(10, 10, 100, 100);
    // SDL returns null when no rectangle is set: in a window the request to confine the pointer is
    // ignored, while the same call takes effect in full screen below.
    EXPECT_EQ(SDL_GetWindowMouseRect(window), nullptr);

    platform::SetWindowed(false);
    EXPECT_FALSE(platform::IsWindowed());
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    platform::ConfinePointer(10, 10, 100, 100);
    EXPECT_NE(SDL_GetWindowMouseRect(window), nullptr);
    // The rectangle would otherwise stay on the shared window and hold the pointer in later tests.
    platform::ReleasePointerConfinement();
}

// A window asked for before the main window exists is made as one: no moment of it is full screen.
TEST(MainWindowMode, AWindowAskedForBeforehandIsNeverFullScreen)
{
    for (bool windowed : {true, false}) {
        // Video and events have to be up before the watch is added and the window made. SDL counts
        // these calls, so the matching quit at the end of the round undoes just this one.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        struct Seen {
            int events = 0;
            int fullScreen = 0;
        } seen;
        // SDL calls a watch as an event is added to its queue, so the flags are read at that
        // moment and a brief spell of full screen is caught even if it is over by the end. The
        // return value of a watch is ignored.
        auto watch = [](void* user, SDL_Event* event) -> int {
            if (event->type != SDL_WINDOWEVENT) return 0;
            auto* s = static_cast<Seen*>(user);
            SDL_Window* window = SDL_GetWindowFromID(event->window.windowID);
            ++s->events;
            if (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) ++s->fullScreen;
            return 0;
        };
        // Added before the window is created, so its first events are counted too.
        SDL_AddEventWatch(watch, &seen);
        platform::SetWindowed(windowed);
        ASSERT_TRUE(platform::CreateMainWindow("test", platform::DefaultWindowProcedure));
        SDL_PumpEvents();
        // The watch holds a pointer to seen, a local of this round, and so must be gone before the
        // round ends. SDL finds it by the same function and pointer.
        SDL_DelEventWatch(watch, &seen);
        EXPECT_GT(seen.events, 0);  // it was shown
        // Checked both ways: the full-screen round proves that the watch would have noticed full
        // screen in the windowed one.
        EXPECT_EQ(seen.fullScreen > 0, !windowed) << windowed;
        EXPECT_EQ(platform::IsWindowed(), windowed);
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(platform::MainSdlWindow(), &width, &height);
        if (windowed) {
            // A multiple of 640 and a 4:3 shape together mean a whole scale of the picture, for
            // example 1280 x 960: 1280 * 3 = 960 * 4.
            EXPECT_EQ(width % 640, 0);
            EXPECT_EQ(width * 3, height * 4);
        }
        // The chosen mode outlives the window, so it is reset for whoever creates the next one.
        platform::SetWindowed(false);
        platform::DestroyMainWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

}  // namespace
