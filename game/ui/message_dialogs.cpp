#include "game/ui/message_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/settings/settings.h"
#include "game/ui/game_dialog.h"
#include "platform/system/utf8.h"
#include "platform/video/window.h"

namespace ui {

MessageBuffers Messages;

namespace {

MessageDialogHook g_hook = nullptr;

// A null text becomes an empty one. snprintf writes at most size - 1 bytes and then the
// terminator, so the buffer is a valid string whatever the length of the input.
void Fill(char* buffer, std::size_t size, const char* text)
{
    std::snprintf(buffer, size, "%s", text != nullptr ? text : "");
}

// Lines the message text takes in the dialog (about 44 characters a line at the widest) and its longest
// line in characters.
struct TextSize {
    int lines = 0;
    int columns = 0;
};

constexpr int kLineHeight = 16;  // a line of the dialog's 14-pixel text, with a pixel to spare

TextSize MeasureText(const char* text)
{
    TextSize size;
    int column = 0;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            // A text that ends with a line break has no empty last line to show.
            if (*p == '\0' && column == 0 && p != text && p[-1] == '\n') break;
            size.lines += 1 + (column > 0 ? (column - 1) / 44 : 0);
            size.columns = std::max(size.columns, std::min(column, 44));
            column = 0;
            if (*p == '\0') break;
        } else if (!platform::IsUtf8Continuation(*p)) {
            ++column;
        }
    }
    size.lines = std::clamp(size.lines, 1, 16);
    return size;
}

// The layout is fitted to the text in the buffers, so that no text the game shows is cut and a short one
// stands in a small box. The title is the one heading, in the dialog's bar; static 1014 holds it too
// (callers and recorded games know the dialog by its controls) but is not drawn a second time.
platform::DialogTemplate MakeTemplate(int number, bool yesNo)
{
    TextSize size = MeasureText(Messages.text);
    int textHeight = size.lines * kLineHeight + 4;
    int textWidth = std::clamp(size.columns * 8 + 8, yesNo ? 200 : 160, 308);
    int width = textWidth + 32;
    int buttonTop = 14 + textHeight + 12;
    platform::DialogTemplate dialog;
    dialog.number = number;
    dialog.title = Messages.title[0] != '\0' ? Literal(Messages.title) : std::string("Tundrop");
    dialog.width = width;
    dialog.height = buttonTop + 38;
    dialog.controls = {
        {kMessageTitleStatic, platform::ControlKind::Static, "", 16, 0, textWidth, 0, platform::kControlHidden},
        {kMessageTextStatic, platform::ControlKind::Static, "", 16, 14, textWidth, textHeight, 0},
    };
    if (yesNo) {
        dialog.controls.push_back({kYes, platform::ControlKind::PushButton, "Yes", width / 2 - 96, buttonTop, 88, 26,
                                   platform::kControlDefault});
        dialog.controls.push_back({kNo, platform::ControlKind::PushButton, "No", width / 2 + 8, buttonTop, 88, 26, 0});
    } else {
        dialog.controls.push_back({platform::kDialogIdOk, platform::ControlKind::PushButton, "OK", (width - 88) / 2,
                                   buttonTop, 88, 26, platform::kControlDefault});
    }
    return dialog;
}

int MessageProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, bool yesNo)
{
    ui::FlipToGdi();
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        CentreDialog(dialog);
        platform::SetControlText(dialog, kMessageTitleStatic, Literal(Messages.title).c_str());
        platform::SetControlText(dialog, kMessageTextStatic, Literal(Messages.text).c_str());
        return 1;  // the focus was not set here
    case platform::DialogMessageKind::Command:
        PlayClick();
        // Only the buttons of the dialog's own kind end it; any other command plays the click and
        // leaves it open.
        if (!yesNo && message.control == platform::kDialogIdOk) platform::EndDialog(dialog, platform::kDialogIdOk);
        if (yesNo && (message.control == kYes || message.control == kNo)) platform::EndDialog(dialog, message.control);
        return 1;
    default: return 0;
    }
}

}  // namespace

const platform::DialogTemplate& MessageDialogTemplate()
{
    // One object is refilled on each call, so a reference kept from an earlier call shows the
    // newest layout.
    static platform::DialogTemplate dialog;
    dialog = MakeTemplate(kMessageDialog, false);
    return dialog;
}

const platform::DialogTemplate& YesNoDialogTemplate()
{
    static platform::DialogTemplate dialog;
    dialog = MakeTemplate(kYesNoDialog, true);
    return dialog;
}

int MessageDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    return MessageProcedure(dialog, message, false);
}

int YesNoDialogProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    return MessageProcedure(dialog, message, true);
}

void ShowMessage(const char* text, const char* title)
{
    Fill(Messages.text, sizeof Messages.text, text);
    Fill(Messages.title, sizeof Messages.title, title);
    // A hook's answer passes the dialogs' seam as the dialog would (a recorded game notes it either way).
    platform::ThroughDialogSeam(kMessageDialog, [] {
        if (g_hook != nullptr) return g_hook(Messages.text, Messages.title, false);
        return RunGameDialog(MessageDialogTemplate(), MessageDialogProcedure, nullptr);
    });
}

int AskYesNo(const char* text, const char* title)
{
    Fill(Messages.text, sizeof Messages.text, text);
    Fill(Messages.title, sizeof Messages.title, title);
    int answer = platform::ThroughDialogSeam(kYesNoDialog, [] {
        // Whatever is not kYes counts as kNo, including the -1 of a dialog that could not be shown
        // and the 0 of a game that is quitting.
        if (g_hook != nullptr) return g_hook(Messages.text, Messages.title, true) == kYes ? kYes : kNo;
        return RunGameDialog(YesNoDialogTemplate(), YesNoDialogProcedure, nullptr) == kYes ? kYes : kNo;
    });
    platform::HideSystemCursor();
    return answer;
}

void SetMessageDialogHook(MessageDialogHook hook) { g_hook = hook; }

void TellSettingsNotice()
{
    std::string notice = settings::TakeSettingsNotice();
    if (!notice.empty()) ShowMessage(notice.c_str(), "Settings");
}

}  // namespace ui
