/*
 * Builds the About box from a fixed template and runs it as a modal game dialog. ShowAboutBox
 * hands the template and the procedure to RunGameDialog; the procedure centres the box when it
 * opens and ends it when the OK button is pressed.
 */
#include "game/ui/about_box.h"

#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"

namespace ui {

namespace {

platform::DialogTemplate MakeTemplate()
{
    using platform::ControlKind;
    platform::DialogTemplate dialog;
    dialog.number = kAboutBox;
    dialog.title = "About Tundrop";
    dialog.width = 360;
    dialog.height = 250;
    // Controls with id -1 are never looked up by the procedure. The button is centred by hand:
    // (360 - 260) / 2 gives its left edge of 50, so a new width needs new positions.
    dialog.controls = {
        {-1, ControlKind::Static, "Tundrop", 20, 12, 320, 24, platform::kControlHeading | platform::kControlCentre},
        {-1, ControlKind::Static, "Version 1.4 for Linux", 20, 40, 320, 18, platform::kControlCentre},
        {-1, ControlKind::GroupBox, "Credits", 20, 64, 320, 122, 0},
        {-1, ControlKind::Static,
         "Made by the Tundrop team: game design, programming, pictures, sounds, songs and the rounds of the "
         "default set of levels.\nNibbet, Zevoz ade Dide and the Icys send their regards.",
         32, 86, 296, 94, platform::kControlCentre},
        {-1, ControlKind::Static, "Press F1 in the game for help.", 20, 194, 320, 16, platform::kControlCentre},
        {platform::kDialogIdOk, ControlKind::PushButton, "Return to Tundrop for Windows 95", 50, 216, 260, 26,
         platform::kControlDefault},
    };
    return dialog;
}

}  // namespace

const platform::DialogTemplate& AboutBoxTemplate()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const platform::DialogTemplate dialog = MakeTemplate();
    return dialog;
}

int AboutBoxProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    ui::FlipToGdi();
    switch (message.kind) {
    case platform::DialogMessageKind::Init: ui::CentreDialog(dialog); return 1;
    case platform::DialogMessageKind::Command:
        ui::PlayClick();
        // Any other command clicks and counts as handled, but leaves the box open.
        if (message.control == platform::kDialogIdOk) platform::EndDialog(dialog, platform::kDialogIdOk);
        return 1;
    default: return 0;
    }
}

void ShowAboutBox() { ui::RunGameDialog(AboutBoxTemplate(), AboutBoxProcedure, nullptr); }

}  // namespace ui
