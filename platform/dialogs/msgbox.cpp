// System message boxes, drawn by the dialog engine: an icon, the text, and OK or Yes and No. Over the
// game's picture when owned by the main window, else in a window of their own. A test hook answers them
// headless.
#include "platform/dialogs/msgbox.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/video/window.h"

namespace platform {

namespace {

// Turns a message box request into a dialog template, runs it modally and returns the button
// chosen, or hands the request to a hook. ShowMessageBox enters ShowOrAnswerBox, which tries the
// hook first; with none set, MessageBoxTemplate measures the text and places the controls, and
// BoxProcedure centres the dialog, paints its icon and ends it on an accepted click. BoxState
// carries the icon and button choice from the caller to that procedure. The hook is the one piece
// of state that outlives a call, so it must be set before the box is requested.
MessageBoxHook g_hook = nullptr;  // tests: records and answers every box

constexpr int kIconSize = 32;
constexpr int kTextId = 100;
constexpr int kIconId = 101;

// 5 x 7 glyphs of the icons' symbols, one string per row, '#' set.
const char* const kGlyphInformation[7] = {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."};
const char* const kGlyphWarning[7] = {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#.."};
const char* const kGlyphQuestion[7] = {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."};
const char* const kGlyphStop[7] = {"#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#", "....."};

// Sets one opaque pixel. The negative tests must come before the casts to size_t, where a negative
// coordinate would wrap to a huge index.
void Put(DialogImage* image, int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    std::uint8_t* p = &image->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                                    static_cast<std::size_t>(x)) *
                                   4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = 255;
}

// Paints the icon in two passes, background shape first and symbol on top, so the order matters.
// Pixels outside the shape keep the zero fill, alpha included.
DialogImage IconImage(MessageBoxIcon icon)
{
    DialogImage image;
    image.width = kIconSize;
    image.height = kIconSize;
    image.rgba.assign(static_cast<std::size_t>(kIconSize * kIconSize * 4), 0);
    // Blue with a white mark serves Information and Question; the other cases override what
    // differs, so Stop changes the fill and keeps the white mark.
    struct {
        std::uint8_t r, g, b;
    } fill{40, 100, 190}, mark{255, 255, 255};
    const char* const* glyph = kGlyphInformation;
    switch (icon) {
    case MessageBoxIcon::Warning:
        fill = {240, 196, 40};
        mark = {30, 30, 30};
        glyph = kGlyphWarning;
        break;
    case MessageBoxIcon::Stop:
        fill = {200, 40, 40};
        glyph = kGlyphStop;
        break;
    case MessageBoxIcon::Question: glyph = kGlyphQuestion; break;
    default: break;
    }
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            bool inside;
            if (icon == MessageBoxIcon::Warning) {
                // A triangle standing on its base.
                int half = (y * 16) / kIconSize;
                // The half-width grows by one pixel every two rows: row 1 is the single pixel x =
                // 16, row 31 spans x = 1 to 31.
                inside = y >= 1 && std::abs(x - 16) <= half;
            } else {
                // Doubled coordinates put the circle's centre between pixels 15 and 16 without
                // fractions. At x = 1, dx is -29, so dy may reach 9 either way and rows 11 to 20
                // are filled.
                int dx = 2 * x + 1 - kIconSize;
                int dy = 2 * y + 1 - kIconSize;
                inside = dx * dx + dy * dy <= (kIconSize - 1) * (kIconSize - 1);
            }
            if (inside) Put(&image, x, y, fill.r, fill.g, fill.b);
        }
    }
    // The triangle is narrow at the top, so its symbol starts two rows lower, where row 8 is
    // already nine pixels wide.
    int top = icon == MessageBoxIcon::Warning ? 8 : 6;
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (glyph[row][col] != '#') continue;
            for (int dy = 0; dy < 3; ++dy) {
                // Each glyph cell becomes a 3 x 3 block, so the symbol covers x = 9 to 23 and 21
                // rows.
                for (int dx = 0; dx < 3; ++dx)
                    Put(&image, 9 + col * 3 + dx, top + row * 3 + dy, mark.r, mark.g, mark.b);
            }
        }
    }
    return image;
}

// Lives on ShowOrAnswerBox's stack and reaches BoxProcedure through the untyped user pointer, so
// it must outlast the modal run.
struct BoxState {
    MessageBoxIcon icon = MessageBoxIcon::None;
    MessageBoxButtons buttons = MessageBoxButtons::Ok;
};

int BoxProcedure(Dialog* dialog, const DialogMessage& message, void* user)
{
    auto* state = static_cast<BoxState*>(user);
    switch (message.kind) {
    case DialogMessageKind::Init: {
        Rect rect = GetDialogRect(dialog);
        Rect owner;
        // Without a main window the whole screen is the area to centre in. A 200-wide box in an
        // owner spanning 0 to 640 lands at left = 220.
        if (!GetMainWindowRect(&owner)) owner = Rect{0, 0, ScreenWidth(), ScreenHeight()};
        MoveDialog(dialog, owner.left + ((owner.right - owner.left) - (rect.right - rect.left)) / 2,
                   owner.top + ((owner.bottom - owner.top) - (rect.bottom - rect.top)) / 2);
        if (state->icon != MessageBoxIcon::None) SetPictureImage(dialog, kIconId, IconImage(state->icon));
        return 1;
    }
    case DialogMessageKind::Command:
        if (message.notification != kNotifyClicked) return 0;
        if (state->buttons == MessageBoxButtons::Ok &&
            (message.control == kDialogIdOk || message.control == kDialogIdCancel)) {
            EndDialog(dialog, kMessageBoxOk);  // Escape answers a box that only has OK
            return 1;
        }
        if (state->buttons == MessageBoxButtons::YesNo &&
            (message.control == kMessageBoxYes || message.control == kMessageBoxNo)) {
            // The Yes and No controls use the result values as their ids, so the clicked id is
            // returned directly.
            EndDialog(dialog, message.control);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

// Lines of the text as the box lays them out: "\n" breaks, long lines wrap at about 56 characters.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        while (paragraph.size() > 56) {
            // The search includes index 56, so a space just after 56 characters still allows a
            // full line. With no usable space the line is cut hard: 60 unbroken characters give 56
            // and 4.
            std::size_t cut = paragraph.rfind(' ', 56);
            if (cut == std::string::npos || cut == 0) cut = 56;
            lines.push_back(paragraph.substr(0, cut));
            // The space at the cut is dropped, while a hard cut loses nothing.
            paragraph = paragraph.substr(cut + (paragraph[cut] == ' ' ? 1 : 0));
        }
        // Runs for empty paragraphs too, so empty text yields one line and a trailing newline adds
        // an empty one.
        lines.push_back(paragraph);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The wrapped lines serve only to size the box; the text control receives the unwrapped body.
DialogTemplate MessageBoxTemplate(const char* caption, const char* text, MessageBoxIcon icon, MessageBoxButtons buttons)
{
    std::string body = text != nullptr ? text : "";
    std::vector<std::string> lines = Lines(body);
    std::size_t longest = 0;
    for (const auto& line : lines) longest = std::max(longest, line.size());
    int iconSpace = icon == MessageBoxIcon::None ? 0 : kIconSize + 16;
    // Allows 7 units per character plus 8: 20 characters give 148. A full 56-character line gives
    // 400, within the upper limit.
    int textWidth = std::clamp(static_cast<int>(longest) * 7 + 8, 120, 420);
    int textHeight = std::max(static_cast<int>(lines.size()) * 15, icon == MessageBoxIcon::None ? 15 : kIconSize);
    // With an icon and 148 of text the width is 48 + 148 + 32 = 228. The Yes/No pair spans 176, so
    // its minimum of 200 leaves 12 each side.
    int width = std::max(iconSpace + textWidth + 32, buttons == MessageBoxButtons::YesNo ? 200 : 140);
    // The 68 covers 18 above the text, a gap of 14, the 24-high button and 12 below it.
    int height = textHeight + 68;

    DialogTemplate box;
    box.title = caption != nullptr ? caption : "";
    box.width = width;
    box.height = height;
    // Escape answers OK where OK is the only answer; a Yes/No box ignores it.
    box.style = buttons == MessageBoxButtons::Ok ? kDialogEscapeCancels : 0;
    if (icon != MessageBoxIcon::None) {
        box.controls.push_back({kIconId, ControlKind::Picture, "", 16, 16, kIconSize, kIconSize, 0});
    }
    // "&" in a message is text, not a mnemonic.
    std::string shown;
    // Doubling happens after measuring, so "A & B" is sized as five characters though the control
    // is given "A && B".
    for (char c : body) {
        shown += c;
        if (c == '&') shown += '&';
    }
    box.controls.push_back({kTextId, ControlKind::Static, shown, 16 + iconSpace, 18, textWidth, textHeight, 0});
    int buttonTop = height - 36;
    if (buttons == MessageBoxButtons::Ok) {
        box.controls.push_back(
            {kDialogIdOk, ControlKind::PushButton, "OK", (width - 80) / 2, buttonTop, 80, 24, kControlDefault});
    } else {
        box.controls.push_back(
            {kMessageBoxYes, ControlKind::PushButton, "&Yes", width / 2 - 88, buttonTop, 80, 24, kControlDefault});
        box.controls.push_back({kMessageBoxNo, ControlKind::PushButton, "&No", width / 2 + 8, buttonTop, 80, 24, 0});
    }
    return box;
}

int ShowOrAnswerBox(const char* caption, const char* text, MessageBoxIcon icon, MessageBoxButtons buttons,
                    bool ownedByMainWindow)
{
    // Null strings become empty here because std::string cannot be built from null. The hook's
    // answer is returned unchecked.
    if (g_hook != nullptr) {
        RecordedMessageBox box{caption != nullptr ? caption : "", text != nullptr ? text : "", icon, buttons,
                               ownedByMainWindow};
        return g_hook(box);
    }
    BoxState state;
    state.icon = icon;
    state.buttons = buttons;
    int result = RunModalDialog(MessageBoxTemplate(caption, text, icon, buttons), BoxProcedure, &state,
                                ownedByMainWindow ? DialogOwner::MainWindow : DialogOwner::OwnWindow);
    // Any other result falls through to the default answer, and only a negative one also prints
    // the message.
    if (result == kMessageBoxOk || result == kMessageBoxYes || result == kMessageBoxNo) return result;
    // No display at all: the player is told on the terminal, and the first answer is taken.
    if (result < 0) std::fprintf(stderr, "%s\n%s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
    return buttons == MessageBoxButtons::YesNo ? kMessageBoxYes : kMessageBoxOk;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { g_hook = hook; }

int ShowMessageBox(const char* caption, const char* text, MessageBoxIcon icon, MessageBoxButtons buttons,
                   bool ownedByMainWindow)
{
    // The hook check runs inside this lambda, so hooked and drawn boxes take the same path through
    // the seam.
    return ThroughDialogSeam(0, [&] { return ShowOrAnswerBox(caption, text, icon, buttons, ownedByMainWindow); });
}

}  // namespace platform
