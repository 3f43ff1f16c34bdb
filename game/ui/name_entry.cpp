/*
 * Asks for the player's name in a modal dialog and hands it back as a string. EnterHighScoreName
 * owns that string and passes its address through RunGameDialog to NameEntryProcedure as the user
 * pointer. The procedure writes to it only when OK is clicked, so any other ending leaves the
 * preset name in place.
 */
#include "game/ui/name_entry.h"

#include "game/settings/settings.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "platform/system/utf8.h"

namespace ui {

namespace {

// Serves twice: as the text the field opens with and as the result when the dialog ends without
// OK.
constexpr const char* kDefaultName = "Nibbet";

platform::DialogTemplate MakeTemplate()
{
    platform::DialogTemplate dialog;
    dialog.name = "NEWTOPTALLY";
    dialog.title = "Tundrop";
    dialog.width = 300;
    dialog.height = 124;
    dialog.controls = {
        {-1, platform::ControlKind::Static, "Congratulations!  A new High Score.  Enter your name:", 16, 12, 268, 36,
         platform::kControlBold},
        {kNameField, platform::ControlKind::Edit, "", 16, 52, 268, 24, 0},
        {platform::kDialogIdOk, platform::ControlKind::PushButton, "OK", 106, 88, 88, 26, platform::kControlDefault},
    };
    return dialog;
}

// Cuts to `limit` bytes at a whole character.
std::string Cut(const std::string& text, std::size_t limit)
{
    // With a limit of 20, 19 ASCII letters followed by a two-byte character make 21 bytes, and the
    // cut keeps 19.
    return text.substr(0, platform::Utf8CutLength(text.data(), text.size(), limit));
}

}  // namespace

const platform::DialogTemplate& NameEntryTemplate()
{
    static const platform::DialogTemplate dialog = MakeTemplate();
    return dialog;
}

int NameEntryProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    ui::FlipToGdi();
    auto* name = static_cast<std::string*>(user);
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        CentreDialog(dialog);
        platform::SetControlText(dialog, kNameField, kDefaultName);
        platform::SetEditLimit(dialog, kNameField, settings::kEnteredNameLength);
        platform::SetFocusControl(dialog, kNameField);
        platform::SetEditSelection(dialog, kNameField, 0, -1);
        return 0;  // the focus is set
    case platform::DialogMessageKind::Activate:
        // Coming back to the window puts the focus in the field again, so typing can go on at
        // once.
        if (message.active) platform::SetFocusControl(dialog, kNameField);
        return 1;
    case platform::DialogMessageKind::Command:
        if (message.control == kNameField && message.notification == platform::kNotifyEditMaxText) {
            if (SoundHooks.nameLimit != nullptr) SoundHooks.nameLimit();
            return 1;
        }
        if (message.control == platform::kDialogIdOk && message.notification == platform::kNotifyClicked) {
            PlayClick();
            // A null user pointer is allowed: OK still closes the dialog, but the text goes
            // nowhere. The cut here holds the byte limit whatever the edit field let through.
            if (name != nullptr)
                *name = Cut(platform::GetControlText(dialog, kNameField), settings::kEnteredNameLength);
            platform::EndDialog(dialog, platform::kDialogIdOk);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

std::string EnterHighScoreName()
{
    std::string name = kDefaultName;
    RunGameDialog(NameEntryTemplate(), NameEntryProcedure, &name);
    return name;
}

}  // namespace ui
