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

void Fill(char* buffer, std::size_t size, const char* text)
{
    std::snprintf(buffer, size, "%s", text != nullptr ? text : "");
}

// Lines the message text takes in the dialog's 308 pixels (about 44 characters a line).
int TextLines(const char* text)
{
    int lines = 0;
    int column = 0;
    for (const char* p = text;; ++p) {
        if (*p == '\n' || *p == '\0') {
            lines += 1 + (column > 0 ? (column - 1) / 44 : 0);
            column = 0;
            if (*p == '\0') break;
        } else if (!platform::IsUtf8Continuation(*p)) {
            ++column;
        }
    }
    return std::clamp(lines, 3, 16);
}

// The layout grows with the text in the buffers, so that no text the game shows is cut.
platform::DialogTemplate MakeTemplate(int number, bool yesNo)
{
    int textHeight = TextLines(Messages.text) * 17 + 4;
    int buttonTop = 38 + textHeight + 10;
    platform::DialogTemplate dialog;
    dialog.number = number;
    dialog.title = "Tundrop";
    dialog.width = 340;
    dialog.height = buttonTop + 38;
    dialog.controls = {
        {kMessageTitleStatic, platform::ControlKind::Static, "", 16, 10, 308, 22, platform::kControlHeading},
        {kMessageTextStatic, platform::ControlKind::Static, "", 16, 38, 308, textHeight, 0},
    };
    if (yesNo) {
        dialog.controls.push_back(
            {kYes, platform::ControlKind::PushButton, "Yes", 74, buttonTop, 88, 26, platform::kControlDefault});
        dialog.controls.push_back({kNo, platform::ControlKind::PushButton, "No", 178, buttonTop, 88, 26, 0});
    } else {
        dialog.controls.push_back({platform::kDialogIdOk, platform::ControlKind::PushButton, "OK", 126, buttonTop, 88,
                                   26, platform::kControlDefault});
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
        if (!yesNo && message.control == platform::kDialogIdOk) platform::EndDialog(dialog, platform::kDialogIdOk);
        if (yesNo && (message.control == kYes || message.control == kNo)) platform::EndDialog(dialog, message.control);
        return 1;
    default: return 0;
    }
}

}  // namespace

const platform::DialogTemplate& MessageDialogTemplate()
{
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
