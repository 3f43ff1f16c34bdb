// The dialog loops: modal dialogs, modeless windows, windows of their own, and how a frame of a dialog
// is made. One frame: the test hook; the waiting messages (input to the top dialog, everything else to
// the main window procedure); the timers; the drawing (ImGui over the game's last picture, or into the
// dialog's own window); then what the drawing noticed (clicks, changes) goes to the dialog procedure,
// outside ImGui's frame, so a procedure may open a nested dialog from any notification.
//
// Input is spread over frames the way a user's hand would: one mouse-button change and one press of a
// key per frame at most, so scripted input of a whole click (move, down, up) in one go still reaches
// ImGui as a press followed by a release.
#include "platform/dialogs/dialog_internal.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>

#include "platform/dialogs/imgui_glue.h"
#include "platform/system/clock.h"
#include "platform/video/keys.h"
#include "platform/video/render_context.h"
#include "platform/video/window.h"

namespace platform {

namespace {

// The game's own pass: a dialog is drawn at the pace of the screen behind it. A frame is presented only
// when its picture changed (the draw data's fingerprint differs, or input arrived), so an idle dialog
// costs next to nothing.
constexpr std::uint32_t kFrameMilliseconds = 55;
std::uint64_t g_mainPresentedFingerprint = 0;  // of the dialogs over the main window, last presented

DialogFrameHook g_hook = nullptr;
DialogEndCheck g_endCheck = nullptr;
void* g_hookUser = nullptr;
ImGuiContext* g_mainContext = nullptr;  // the dialogs over the main window
bool g_ctrlDown = false;
bool g_shiftDown = false;

// SDL events of our own windows, taken as SDL queues them (the main window's event loop ignores them).
std::vector<SDL_Event> g_ownEvents;
bool g_watchInstalled = false;
int g_ownWindows = 0;

int OwnEventWatch(void*, SDL_Event* event)
{
    std::uint32_t windowId = 0;
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: windowId = event->key.windowID; break;
    case SDL_TEXTINPUT: windowId = event->text.windowID; break;
    case SDL_MOUSEMOTION: windowId = event->motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: windowId = event->button.windowID; break;
    case SDL_MOUSEWHEEL: windowId = event->wheel.windowID; break;
    case SDL_WINDOWEVENT: windowId = event->window.windowID; break;
    default: return 0;
    }
    for (Dialog* dialog : DialogStack()) {
        if (dialog->window != nullptr && dialog->window->windowId == windowId && windowId != 0) {
            if (event->type == SDL_WINDOWEVENT) dialog->window->presentNeeded = true;
            if (event->type != SDL_TEXTINPUT) {
                g_ownEvents.push_back(*event);
                break;
            }
            // One event per character, as the main window's queue has them: a message holds one.
            const char* typed = event->text.text;
            std::size_t length = std::strlen(typed);
            for (std::size_t at = 0; at < length;) {
                std::size_t size = TypedCharacterSize(typed + at, length - at);
                SDL_Event single = *event;
                std::memcpy(single.text.text, typed + at, size);
                single.text.text[size] = '\0';
                g_ownEvents.push_back(single);
                at += size;
            }
            break;
        }
    }
    return 0;
}

unsigned g_mainContextWindow = 0;  // the generation of the main window the context was made for

// The pointer's place, the keys held, ImGui's memory of hovered and held items and the picture last
// presented all belong to one main window: a main window made again (each test makes its own) starts
// with none of them, as the first one did.
ImGuiContext* MainContext()
{
    unsigned window = MainWindowGeneration();
    if (g_mainContext != nullptr && window != g_mainContextWindow) {
        glue::DestroyContext(g_mainContext);
        g_mainContext = nullptr;
    }
    if (g_mainContext == nullptr) {
        g_mainContext = glue::CreateContext();
        g_mainContextWindow = window;
        g_ctrlDown = false;
        g_shiftDown = false;
        g_mainPresentedFingerprint = 0;
    }
    return g_mainContext;
}

// The main window's renderer our textures were made for, told apart by the main window's generation
// (SDL's identities and the renderer's address may come again): a main window made again (tests) gets
// fresh textures.
unsigned g_mainWindowGeneration = 0;
SDL_Renderer* g_mainRenderer = nullptr;

void TrackMainRenderer()
{
    unsigned generation = MainWindowGeneration();
    if (generation == g_mainWindowGeneration && MainRenderer() == g_mainRenderer) return;
    if (g_mainRenderer != nullptr) glue::AbandonRenderer(g_mainRenderer);
    g_mainWindowGeneration = generation;
    g_mainRenderer = MainRenderer();
}

void DrawMainOverlay()
{
    TrackMainRenderer();
    if (g_mainContext == nullptr || MainRenderer() == nullptr) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(g_mainContext);
    glue::RenderDrawData(ImGui::GetDrawData(), MainRenderer());
    ImGui::SetCurrentContext(previous);
}

bool AnyDialogOverMainWindow()
{
    for (Dialog* dialog : DialogStack()) {
        if (dialog->window == nullptr && !dialog->testOnly) return true;
    }
    return false;
}

bool OpenDialogWindow(Dialog* dialog)
{
    AskForGlBeforeVideo();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    Rect rect = GetDialogRect(dialog);
    auto* own = new DialogWindow;
    own->window = SDL_CreateWindow(dialog->title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   rect.right - rect.left, rect.bottom - rect.top, SDL_WINDOW_SHOWN);
    if (own->window != nullptr) {
        own->renderer = CreateWindowRenderer(own->window, SDL_RENDERER_PRESENTVSYNC);
        if (own->renderer == nullptr) own->renderer = SDL_CreateRenderer(own->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (own->window == nullptr || own->renderer == nullptr) {
        if (own->window != nullptr) SDL_DestroyWindow(own->window);
        delete own;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    own->windowId = SDL_GetWindowID(own->window);
    own->context = glue::CreateContext();
    dialog->window = own;
    ++g_ownWindows;
    if (!g_watchInstalled) {
        SDL_AddEventWatch(OwnEventWatch, nullptr);
        g_watchInstalled = true;
    }
    SDL_StartTextInput();
    return true;
}

}  // namespace

void CloseDialogWindow(Dialog* dialog)
{
    DialogWindow* own = dialog->window;
    if (own == nullptr) return;
    dialog->window = nullptr;
    glue::DestroyContext(own->context);
    glue::ForgetRenderer(own->renderer);
    SDL_DestroyRenderer(own->renderer);
    SDL_DestroyWindow(own->window);
    delete own;
    if (--g_ownWindows == 0 && g_watchInstalled) {
        SDL_DelEventWatch(OwnEventWatch, nullptr);
        g_watchInstalled = false;
        g_ownEvents.clear();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool GetMainWindowRect(Rect* rect)
{
    if (rect == nullptr) return false;
    *rect = Rect{};
    if (!MainWindowExists()) return false;
    // The main window covers the screen, whose picture is always 640 x 480.
    rect->right = ScreenWidth();
    rect->bottom = ScreenHeight();
    return true;
}

void SetDialogEndCheck(DialogEndCheck check) { g_endCheck = check; }

void SetDialogFrameHook(DialogFrameHook hook, void* user)
{
    g_hook = hook;
    g_hookUser = user;
}

bool CaptureDialogWindowPicture(const Dialog* dialog, std::vector<std::uint8_t>* rgb, int* width, int* height)
{
    if (dialog == nullptr || dialog->window == nullptr || dialog->window->lastPicture.empty() || rgb == nullptr) {
        return false;
    }
    *rgb = dialog->window->lastPicture;
    if (width != nullptr) *width = dialog->window->pictureWidth;
    if (height != nullptr) *height = dialog->window->pictureHeight;
    return true;
}

namespace {

// --- Input ----------------------------------------------------------------------------------------------

// Our own window's SDL events as the messages the main window's queue would carry (picture pixels).
bool TranslateOwnEvent(const Dialog* dialog, const SDL_Event& event, Message* message)
{
    *message = Message{};
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int key = VirtualKeyFromSdl(event.key.keysym.sym);
        if (key == 0) return false;
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        message->key = key;
        message->shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        if (alt && event.type == SDL_KEYDOWN && key == kKeyF1 + 3) {
            message->kind = MessageKind::SystemCommand;
            message->command = kSystemCommandClose;
        } else if (alt && event.type == SDL_KEYDOWN && ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))) {
            message->kind = MessageKind::SystemChar;
            message->character = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
        } else {
            message->kind = event.type == SDL_KEYDOWN ? MessageKind::KeyDown : MessageKind::KeyUp;
        }
        return true;
    }
    case SDL_TEXTINPUT: {
        message->kind = MessageKind::Char;
        std::size_t length = std::min(std::strlen(event.text.text), sizeof message->text - 1);
        std::memcpy(message->text, event.text.text, length);
        return true;
    }
    case SDL_MOUSEMOTION:
        message->kind = MessageKind::MouseMove;
        message->x = event.motion.x + dialog->left;
        message->y = event.motion.y + dialog->top;
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT) return false;
        message->kind = event.type == SDL_MOUSEBUTTONUP ? MessageKind::LeftButtonUp
                        : event.button.clicks >= 2      ? MessageKind::LeftButtonDoubleClick
                                                        : MessageKind::LeftButtonDown;
        message->x = event.button.x + dialog->left;
        message->y = event.button.y + dialog->top;
        return true;
    case SDL_MOUSEWHEEL:
        if (event.wheel.y == 0) return false;
        message->kind = MessageKind::MouseWheel;
        message->wheel = event.wheel.y > 0 ? 1 : -1;
        return true;
    case SDL_WINDOWEVENT:
        if (event.window.event != SDL_WINDOWEVENT_CLOSE) return false;
        message->kind = MessageKind::SystemCommand;
        message->command = kSystemCommandClose;
        return true;
    default: return false;
    }
}

bool IsInputMessage(MessageKind kind)
{
    switch (kind) {
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Char:
    case MessageKind::SystemKeyDown:
    case MessageKind::SystemKeyUp:
    case MessageKind::SystemChar:
    case MessageKind::MouseMove:
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonUp:
    case MessageKind::LeftButtonDoubleClick:
    case MessageKind::RightButtonDown:
    case MessageKind::RightButtonUp:
    case MessageKind::RightButtonDoubleClick:
    case MessageKind::MiddleButtonDown:
    case MessageKind::MiddleButtonUp:
    case MessageKind::MiddleButtonDoubleClick:
    case MessageKind::MouseWheel: return true;
    default: return false;
    }
}

// What one frame has already taken, to spread presses and releases over frames.
struct FrameInput {
    bool inputArrived = false;  // the frame took input: it is presented even if it looks the same
    bool buttonChanged = false;
    std::vector<int> keysPressed;
    bool quit = false;
};

// Whether the message must wait for the next frame.
bool MustWait(const FrameInput& frame, const Message& message)
{
    switch (message.kind) {
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonUp:
    case MessageKind::LeftButtonDoubleClick: return frame.buttonChanged;
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
        return std::find(frame.keysPressed.begin(), frame.keysPressed.end(), message.key) != frame.keysPressed.end();
    default: return false;
    }
}

bool FocusedIsTextField(const Dialog* dialog)
{
    if (dialog->focus < 0) return false;
    const DialogControl& control = dialog->controls[static_cast<std::size_t>(dialog->focus)];
    if (!control.enabled) return false;
    return control.source.kind == ControlKind::Edit ||
           (control.source.kind == ControlKind::ComboBox && (control.source.style & kControlDropDownList) == 0);
}

// One input message for the top dialog: its keyboard rules first, ImGui for the rest.
void FeedInput(Dialog* dialog, const Message& message, FrameInput* frame)
{
    frame->inputArrived = true;
    NoteDialogInput(message);  // a release that comes after the dialog closed is still the dialog's
    bool drawn = !dialog->testOnly;
    ImGuiIO* io = drawn && ImGui::GetCurrentContext() != nullptr ? &ImGui::GetIO() : nullptr;
    int originX = dialog->window != nullptr ? dialog->left : 0;
    int originY = dialog->window != nullptr ? dialog->top : 0;
    switch (message.kind) {
    case MessageKind::MouseMove:
        if (io != nullptr)
            io->MousePos = ImVec2(static_cast<float>(message.x - originX), static_cast<float>(message.y - originY));
        break;
    case MessageKind::LeftButtonDown:
    case MessageKind::LeftButtonDoubleClick:
    case MessageKind::LeftButtonUp:
        frame->buttonChanged = true;
        if (io != nullptr) {
            io->MousePos = ImVec2(static_cast<float>(message.x - originX), static_cast<float>(message.y - originY));
            io->MouseDown[0] = message.kind != MessageKind::LeftButtonUp;
        }
        break;
    case MessageKind::MouseWheel:
        if (io != nullptr) io->MouseWheel += static_cast<float>(message.wheel);
        break;
    case MessageKind::KeyDown: {
        frame->keysPressed.push_back(message.key);
        if (message.key == kKeyShift) g_shiftDown = true;
        if (message.key == kKeyControl) g_ctrlDown = true;
        if (message.key == kKeyShift || message.key == kKeyControl || message.key == kKeyAlt) break;
        bool shift = message.shift || g_shiftDown;
        if (!g_ctrlDown && HandleDialogKey(dialog, message.key, shift, false)) break;
        if (dialog->testOnly && message.key == kKeyBackspace && FocusedIsTextField(dialog)) {
            TypeTextForTest(dialog, dialog->controls[static_cast<std::size_t>(dialog->focus)].source.id, "\b");
        }
        if (io != nullptr && message.key > 0 && message.key < 512 && FocusedIsTextField(dialog)) {
            io->KeysDown[message.key] = true;
        }
        break;
    }
    case MessageKind::KeyUp:
        frame->keysPressed.push_back(message.key);
        if (message.key == kKeyShift) g_shiftDown = false;
        if (message.key == kKeyControl) g_ctrlDown = false;
        if (io != nullptr && message.key > 0 && message.key < 512) io->KeysDown[message.key] = false;
        break;
    case MessageKind::Char:
        if (!g_ctrlDown && HandleTypedCharacter(dialog, message.text)) break;
        if (dialog->testOnly && FocusedIsTextField(dialog) && !g_ctrlDown) {
            // No drawing, so no ImGui field: typed the way the test API types.
            TypeTextForTest(dialog, dialog->controls[static_cast<std::size_t>(dialog->focus)].source.id, message.text);
        } else if (io != nullptr && FocusedIsTextField(dialog) && !g_ctrlDown) {
            unsigned char first = static_cast<unsigned char>(message.text[0]);
            if (first >= 0x20 && first != 0x7F) io->AddInputCharactersUTF8(message.text);
        }
        break;
    case MessageKind::SystemChar: HandleMnemonic(dialog, message.character); break;
    default: break;
    }
    if (io != nullptr) {
        io->KeyCtrl = g_ctrlDown;
        io->KeyShift = g_shiftDown;
        io->KeyAlt = false;
    }
}

void ReadMessages(Dialog* top, FrameInput* frame)
{
    if (top->window != nullptr) {
        SDL_PumpEvents();  // our own window's events arrive through the event watch
        std::vector<SDL_Event> events;
        events.swap(g_ownEvents);
        std::size_t used = 0;
        for (; used < events.size(); ++used) {
            const SDL_Event& event = events[used];
            Dialog* target = nullptr;
            for (Dialog* dialog : DialogStack()) {
                std::uint32_t id = 0;
                if (event.type == SDL_WINDOWEVENT) id = event.window.windowID;
                if (dialog->window != nullptr && (id == 0 || dialog->window->windowId == id)) target = dialog;
            }
            if (target != top) continue;  // only the innermost dialog takes input
            Message message;
            if (!TranslateOwnEvent(top, event, &message)) continue;
            if (MustWait(*frame, message)) break;
            if (message.kind == MessageKind::SystemCommand)
                HandleCloseRequest(top);
            else
                FeedInput(top, message, frame);
            if (top->ended) {
                ++used;
                break;
            }
        }
        if (used < events.size())
            g_ownEvents.insert(g_ownEvents.begin(), events.begin() + static_cast<std::ptrdiff_t>(used), events.end());
    }
    // The window queue: scripted input, and the main window's own messages.
    for (int count = 0; count < 256 && !top->ended; ++count) {
        Message message;
        if (!PeekMessage(&message, PeekFilter::Any, false)) break;
        if (IsInputMessage(message.kind) && MustWait(*frame, message)) break;
        PeekMessage(&message, PeekFilter::Any, true);
        if (message.kind == MessageKind::Quit) {
            frame->quit = true;
            EndDialog(top, 0);
            PostQuitMessage(message.command);
            break;
        }
        if (IsInputMessage(message.kind)) {
            FeedInput(top, message, frame);
        } else if (message.kind == MessageKind::SystemCommand && message.command == kSystemCommandClose &&
                   (top->window != nullptr || !MainWindowExists())) {
            HandleCloseRequest(top);  // a close for a dialog with no main window behind it
        } else if (message.kind == MessageKind::SystemCommand && message.command == kSystemCommandKeyMenu) {
            // Alt alone or an unclaimed Alt+letter: no menu while a dialog is open.
        } else {
            DispatchMessage(message);
        }
    }
}

// --- Drawing ----------------------------------------------------------------------------------------------

void DrawOwnWindow(Dialog* dialog, bool interactive, bool capture, bool inputArrived)
{
    DialogWindow* own = dialog->window;
    Rect rect = GetDialogRect(dialog);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (own->title != dialog->title) {
        own->title = dialog->title;
        SDL_SetWindowTitle(own->window, own->title.c_str());
    }
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(own->context);
    glue::NewFrame(width, height);
    DrawDialog(dialog, 0, 0, interactive);
    ImGui::Render();
    std::uint64_t fingerprint = glue::DrawDataFingerprint(ImGui::GetDrawData());
    if (!capture && !inputArrived && !own->presentNeeded && fingerprint == own->presentedFingerprint) {
        ImGui::SetCurrentContext(previous);
        return;
    }
    own->presentedFingerprint = fingerprint;
    own->presentNeeded = false;
    SDL_SetRenderTarget(own->renderer, nullptr);
    SDL_SetRenderDrawColor(own->renderer, 22, 48, 88, 255);
    SDL_RenderClear(own->renderer);
    glue::RenderDrawData(ImGui::GetDrawData(), own->renderer);
    if (capture) {
        int outWidth = width;
        int outHeight = height;
        SDL_GetRendererOutputSize(own->renderer, &outWidth, &outHeight);
        own->lastPicture.assign(static_cast<std::size_t>(outWidth) * static_cast<std::size_t>(outHeight) * 3, 0);
        if (SDL_RenderReadPixels(own->renderer, nullptr, SDL_PIXELFORMAT_RGB24, own->lastPicture.data(),
                                 outWidth * 3) == 0) {
            own->pictureWidth = outWidth;
            own->pictureHeight = outHeight;
        } else {
            own->lastPicture.clear();
        }
    }
    SDL_RenderPresent(own->renderer);
    ImGui::SetCurrentContext(previous);
}

void DrawFrame(Dialog* top, bool inputArrived)
{
    bool capture = g_hook != nullptr;
    // Dialogs with windows of their own.
    for (Dialog* dialog : DialogStack()) {
        if (dialog->window != nullptr && !dialog->testOnly) {
            DrawOwnWindow(dialog, dialog == top, capture, inputArrived && dialog == top);
        }
    }
    // Dialogs over the main window, oldest first, only the innermost taking input.
    if (AnyDialogOverMainWindow() && MainWindowExists()) {
        ImGuiContext* previous = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(MainContext());
        glue::NewFrame(ScreenWidth(), ScreenHeight());
        for (Dialog* dialog : DialogStack()) {
            if (dialog->window == nullptr && !dialog->testOnly)
                DrawDialog(dialog, dialog->left, dialog->top, dialog == top);
        }
        ImGui::Render();
        std::uint64_t fingerprint = glue::DrawDataFingerprint(ImGui::GetDrawData());
        SetOverlayDrawer(DrawMainOverlay);
        PresentOverlayFrame(inputArrived || fingerprint != g_mainPresentedFingerprint);
        g_mainPresentedFingerprint = fingerprint;
        ImGui::SetCurrentContext(previous);
    }
}

// One frame of the loop of `top`: hook, messages, timers, drawing, notifications.
void RunFrame(Dialog* top, int frameNumber, FrameInput* frame)
{
    if (g_hook != nullptr) g_hook(top, frameNumber, g_hookUser);
    if (top->ended) return;
    ImGuiContext* context = top->window != nullptr ? top->window->context : MainContext();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(context);
    ReadMessages(top, frame);
    ImGui::SetCurrentContext(previous);
    if (top->ended) return;
    std::vector<Dialog*> open = DialogStack();
    for (Dialog* dialog : open) {
        if (top->ended) return;
        if (std::find(DialogStack().begin(), DialogStack().end(), dialog) != DialogStack().end()) DeliverTimers(dialog);
    }
    if (top->ended) return;
    DrawFrame(top, frame->inputArrived);
    DeliverUiEvents(top);
    ImGui::SetCurrentContext(context);
    ImGui::GetIO().MouseWheel = 0;
    ImGui::SetCurrentContext(previous);
}

void Activate(Dialog* dialog, bool active)
{
    if (dialog == nullptr || dialog->active == active || dialog->ended) return;
    dialog->active = active;
    DialogMessage message;
    message.kind = DialogMessageKind::Activate;
    message.active = active;
    SendDialogMessage(dialog, message);
}

// The game draws its own pointer and hides the system's (for the whole process: SDL's pointer is not
// per window). While dialogs are open the game's loops are suspended, so the system pointer is shown for
// them, over the game or in their own windows, and its state put back when the last one closes.
int g_cursorBefore = -1;  // SDL_ShowCursor state before the first dialog, or -1

bool AnyDrawnDialog()
{
    for (Dialog* dialog : DialogStack()) {
        if (!dialog->testOnly) return true;
    }
    return false;
}

void PushOnStack(Dialog* dialog)
{
    DialogStack().push_back(dialog);
    if (!dialog->testOnly && g_cursorBefore < 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        g_cursorBefore = SDL_ShowCursor(SDL_QUERY);
        SDL_ShowCursor(SDL_ENABLE);
    }
}

void RemoveFromStack(Dialog* dialog)
{
    auto& stack = DialogStack();
    stack.erase(std::remove(stack.begin(), stack.end(), dialog), stack.end());
    if (!AnyDialogOverMainWindow()) SetOverlayDrawer(nullptr);
    if (!AnyDrawnDialog()) {
        if (g_cursorBefore >= 0 && SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(g_cursorBefore);
        g_cursorBefore = -1;
    }
}

// Puts the dialog where it is drawn: over the main window, or in a window of its own. False when it
// cannot be shown at all.
bool PlaceDialog(Dialog* dialog, DialogOwner owner)
{
    bool overMain = owner == DialogOwner::MainWindow && MainWindowExists();
    if (overMain) return true;
    // In a window of its own the window manager's bar carries the title: the dialog draws none.
    const std::uint32_t style = dialog->source.style;
    dialog->source.style |= kDialogNoTitle;
    if (OpenDialogWindow(dialog)) return true;
    dialog->source.style = style;
    if (g_hook != nullptr) {
        dialog->testOnly = true;  // scripted with no display at all: logic only
        return true;
    }
    return false;
}

void FinishDialog(Dialog* dialog)
{
    Notify(dialog, DialogMessageKind::Destroy, 0, 0);
    dialog->destroyed = true;
    RemoveFromStack(dialog);
    CloseDialogWindow(dialog);
}

}  // namespace

namespace {

DialogSeam g_seam = nullptr;
int g_inSeam = 0;  // dialogs passing through the seam now: what they open is theirs

int RunModalDialogShown(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user, DialogOwner owner)
{
    Dialog* dialog = BuildDialog(dialogTemplate, procedure, user);
    if (!PlaceDialog(dialog, owner)) {
        ReleaseDialog(dialog);
        return -1;
    }
    Dialog* below = TopDialog();
    Activate(below, false);
    PushOnStack(dialog);
    OpenDialog(dialog);
    int frameNumber = 0;
    while (!dialog->ended) {
        // A close asked for by a signal ends every dialog, even one shown before the game's own check is set.
        if (CloseWasSignalled() || (g_endCheck != nullptr && g_endCheck())) {
            EndDialog(dialog, 0);
            break;
        }
        std::uint32_t start = Milliseconds();
        FrameInput frame;
        RunFrame(dialog, frameNumber++, &frame);
        if (dialog->ended) break;
        WaitUntil(start + kFrameMilliseconds);
    }
    int result = dialog->result;
    FinishDialog(dialog);
    ReleaseDialog(dialog);
    if (below != nullptr && std::find(DialogStack().begin(), DialogStack().end(), below) != DialogStack().end()) {
        Activate(below, true);
    }
    return result;
}

}  // namespace

void SetDialogSeam(DialogSeam seam) { g_seam = seam; }

int ThroughDialogSeam(int dialogNumber, const std::function<int()>& show)
{
    if (g_seam == nullptr || g_inSeam > 0 || !DialogStack().empty()) return show();
    ++g_inSeam;
    int result = g_seam(dialogNumber, show);
    --g_inSeam;
    return result;
}

int RunModalDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user, DialogOwner owner)
{
    return ThroughDialogSeam(dialogTemplate.number,
                             [&] { return RunModalDialogShown(dialogTemplate, procedure, user, owner); });
}

Dialog* CreateModelessDialog(const DialogTemplate& dialogTemplate, DialogProcedure procedure, void* user,
                             DialogOwner owner)
{
    Dialog* dialog = BuildDialog(dialogTemplate, procedure, user);
    dialog->modeless = true;
    if (!PlaceDialog(dialog, owner)) {
        ReleaseDialog(dialog);
        return nullptr;
    }
    PushOnStack(dialog);
    OpenDialog(dialog);
    if (!dialog->ended) PumpModelessDialog(dialog);
    return dialog;
}

bool PumpModelessDialog(Dialog* dialog)
{
    if (dialog == nullptr) return false;
    if (dialog->ended) return false;
    if (TopDialog() == dialog) {
        FrameInput frame;
        RunFrame(dialog, dialog->frameCounter++, &frame);
    } else {
        DeliverTimers(dialog);
        if (!dialog->ended) DrawFrame(TopDialog(), false);
    }
    return !dialog->ended;
}

void DestroyModelessDialog(Dialog* dialog)
{
    if (dialog == nullptr) return;
    FinishDialog(dialog);
    ReleaseDialog(dialog);
}

}  // namespace platform
