// Sections: 1. shared pieces  2. the chooser  3. graphic effects  4. game options  5. exit confirmation
// 6. score table.
#include "game/ui/settings_dialogs.h"

#include <cstdio>
#include <string>
#include <vector>

#include "game/settings/settings.h"
#include "game/ui/game_dialog.h"
#include "game/ui/message_dialogs.h"
#include "game/ui/setting_controls.h"

namespace ui {

using platform::ControlKind;
using platform::Dialog;
using platform::DialogMessage;
using platform::DialogMessageKind;
using platform::DialogTemplate;

namespace {

// --- 1. Shared pieces ---------------------------------------------------------------------------------------

bool IsCommand(const DialogMessage& message) { return message.kind == DialogMessageKind::Command; }

// Every dialog here starts the same way: the flip of every message, then CentreDialog on creation.
// Returns true for the creation message.
bool Begin(Dialog* dialog, const DialogMessage& message)
{
    ui::FlipToGdi();
    // False sends the procedure on to its command handling; on true it fills its controls and
    // returns.
    if (message.kind != DialogMessageKind::Init) return false;
    ui::CentreDialog(dialog);
    return true;
}

// --- 2. The chooser --------------------------------------------------------------------------------------------

DialogTemplate MakeChooser()
{
    DialogTemplate dialog;
    dialog.number = kChooserDialog;
    dialog.title = "Graphics && Sound";
    dialog.width = 260;
    dialog.height = 150;
    // The button ids double as the dialog's result. They have meaning only within this dialog:
    // 1008 is the sound setup here but kHelp in the option windows, so a result must be compared
    // with the constants of the dialog that gave it. Texts and frames that no code addresses share
    // the id -1.
    dialog.controls = {
        {-1, ControlKind::Static, "What would you like to set up?", 16, 12, 228, 18, platform::kControlCentre},
        {kGraphicEffectsSetup, ControlKind::PushButton, "&Graphic Effects Setup", 30, 38, 200, 28,
         platform::kControlDefault},
        {kSoundEffectsSetup, ControlKind::PushButton, "&Sound Effects Setup", 30, 74, 200, 28, 0},
        {platform::kDialogIdCancel, ControlKind::PushButton, "Cancel", 80, 114, 100, 26, 0},
    };
    return dialog;
}

// --- 3. Graphic effects ---------------------------------------------------------------------------------------

DialogTemplate MakeGraphicEffects()
{
    DialogTemplate dialog;
    dialog.number = kGraphicEffectsDialog;
    dialog.title = "Graphic Effects";
    dialog.width = 460;
    dialog.height = 370;
    // The three background buttons must stay in the order of settings::kBackgroundTypes with ids
    // running on from kRegularRadio, since ShowSettings and TakeSettings reach them as first id
    // plus index. A check box added here also needs its row in the settings table, or it will be
    // neither set nor read. The layout is two columns, 12 to 226 and 238 to 448, with rows 28
    // apart.
    dialog.controls = {
        {-1, ControlKind::GroupBox, "Allow:", 12, 8, 214, 142, 0},
        {kColourCyclingCheck, ControlKind::CheckBox, "Background Color &Cycling", 24, 30, 196, 22, 0},
        {kSnowCheck, ControlKind::CheckBox, "S&now Effects", 24, 58, 196, 22, 0},
        {kScrollingCheck, ControlKind::CheckBox, "Game Sc&rolling", 24, 86, 196, 22, 0},
        {kFullFrameRateCheck, ControlKind::CheckBox, "&Full Frame Rate", 24, 114, 196, 22, 0},
        {-1, ControlKind::GroupBox, "Background Type:", 238, 8, 210, 114, 0},
        {kRegularRadio, ControlKind::RadioButton, "Re&gular", 250, 30, 190, 22, platform::kControlGroup},
        {kBlackScreenRadio, ControlKind::RadioButton, "&Black Screen", 250, 58, 190, 22, 0},
        {kMountainsRadio, ControlKind::RadioButton, "&Mountains", 250, 86, 190, 22, 0},
        {-1, ControlKind::Static,
         "Full Frame Rate shows every frame; off, every second frame is shown, which helps a "
         "slow display keep up.",
         14, 156, 432, 36, 0},
        {-1, ControlKind::GroupBox, "Acceleration:", 12, 198, 436, 124, 0},
        {kAccelerationCheck, ControlKind::CheckBox, "&Hardware Acceleration", 24, 220, 412, 22, 0},
        {-1, ControlKind::Static, "Changing this option will require you to exit and restart the program.", 24, 246,
         412, 36, platform::kControlBold},
        {-1, ControlKind::Static,
         "On: the picture is drawn by the graphics card. Off: it is drawn by the processor "
         "(try this when the picture flickers or stays black).",
         24, 280, 412, 36, 0},
        {platform::kDialogIdOk, ControlKind::PushButton, "Finished", 122, 332, 100, 28, platform::kControlDefault},
        {platform::kDialogIdCancel, ControlKind::PushButton, "Cancel", 238, 332, 100, 28, 0},
    };
    return dialog;
}

// --- 4. Game options ------------------------------------------------------------------------------------------

DialogTemplate MakeGameOptions()
{
    DialogTemplate dialog;
    dialog.number = kGameOptionsDialog;
    dialog.title = "Select Game Options:";
    dialog.width = 400;
    dialog.height = 348;
    // This template has no Cancel button, so Escape is the way to leave without taking the
    // options; GameOptionsProcedure handles it under the cancel identity.
    dialog.style = platform::kDialogEscapeCancels;
    // The lives buttons stand for the values in settings::kLivesChoices by position, not by their
    // captions: the button "4" is kLivesRadioFirst + 2 because 4 is the third choice. Adding or
    // reordering a choice means changing this list to match. In "1&0" the key is 0, as 1 already
    // belongs to the first button.
    dialog.controls = {
        {-1, ControlKind::GroupBox, "Allow:", 12, 8, 236, 196, 0},
        {kUnlimitedLivesCheck, ControlKind::CheckBox, "&Unlimited Lives", 24, 30, 216, 22, 0},
        {kJumpTwiceCheck, ControlKind::CheckBox, "&Jump On Tessels Twice", 24, 58, 216, 22, 0},
        {kChangeBackCheck, ControlKind::CheckBox, "&Change Tessels Back", 24, 86, 216, 22, 0},
        {kRightIcyCheck, ControlKind::CheckBox, "Icy from the &Right", 24, 114, 216, 22, 0},
        {kLeftIcyCheck, ControlKind::CheckBox, "Icy from the &Left", 24, 142, 216, 22, 0},
        {kSealCheck, ControlKind::CheckBox, "&Zevoz ade Dide", 24, 170, 216, 22, 0},
        {-1, ControlKind::GroupBox, "Lives:", 260, 8, 128, 196, 0},
        {kLivesRadioFirst, ControlKind::RadioButton, "&1", 276, 30, 100, 22, platform::kControlGroup},
        {kLivesRadioFirst + 1, ControlKind::RadioButton, "&2", 276, 58, 100, 22, 0},
        {kLivesRadioFirst + 2, ControlKind::RadioButton, "&4", 276, 86, 100, 22, 0},
        {kLivesRadioFirst + 3, ControlKind::RadioButton, "&5", 276, 114, 100, 22, 0},
        {kLivesRadioFirst + 4, ControlKind::RadioButton, "1&0", 276, 142, 100, 22, 0},
        {kLivesRadioFirst + 5, ControlKind::RadioButton, "20", 276, 170, 100, 22, 0},
        {kRecordGamesCheck, ControlKind::CheckBox, "&Keep a Recording of Every Game", 24, 212, 364, 22, 0},
        {-1, ControlKind::Static,
         "Each game is kept as a file in tundrop/replays of your data folder ($XDG_DATA_HOME or "
         "~/.local/share).",
         24, 238, 364, 36, 0},
        {kPostScoresCheck, ControlKind::CheckBox, "&Post Best Scores to Toptally", 24, 274, 364, 22, 0},
        {platform::kDialogIdOk, ControlKind::PushButton, "Finished", 150, 310, 100, 28, platform::kControlDefault},
    };
    return dialog;
}

// --- 5. Exit confirmation -------------------------------------------------------------------------------------

DialogTemplate MakeExit()
{
    DialogTemplate dialog;
    dialog.number = kExitDialog;
    dialog.title = "Exit the Game";
    dialog.width = 330;
    dialog.height = 118;
    dialog.fontName = "Arial";
    dialog.fontSize = 10;
    // The picture starts empty and is filled by ShowProgramIcon once the dialog exists. "&No"
    // carries the default style, so that Enter does not quit by accident.
    dialog.controls = {
        {kExitIcon, ControlKind::Picture, "", 16, 12, 34, 52, 0},
        {-1, ControlKind::Static, "Are you sure you want to quit the Game?", 66, 24, 250, 40, 0},
        {platform::kDialogIdOk, ControlKind::PushButton, "&Yes", 66, 78, 100, 28, 0},
        {platform::kDialogIdCancel, ControlKind::PushButton, "&No", 182, 78, 100, 28, platform::kControlDefault},
    };
    return dialog;
}

// The program's icon the caller read (null: none), black clear.
void ShowProgramIcon(Dialog* dialog, const platform::Bitmap* icon)
{
    // Without a usable icon the picture control simply stays empty and the question is asked all
    // the same.
    if (icon == nullptr || icon->width <= 0 || icon->height <= 0) return;
    const platform::Bitmap& bitmap = *icon;
    platform::DialogImage image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    // Four bytes a pixel, so a 32 by 32 icon takes 4096. The factors are widened before
    // multiplying so that the product is not computed in int.
    image.rgba.resize(static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) * 4);
    // Counts pixels, not bytes; the source is read in the same order as the image is written, with
    // no flip of the rows.
    for (std::size_t i = 0; i < image.rgba.size() / 4; ++i) {
        // A pixel beyond the end of the source data keeps this black and so comes out clear.
        std::uint8_t red = 0;
        std::uint8_t green = 0;
        std::uint8_t blue = 0;
        if (bitmap.indexed && i < bitmap.indices.size()) {
            const platform::PaletteEntry& entry = bitmap.colours[bitmap.indices[i]];
            red = entry.red;
            green = entry.green;
            blue = entry.blue;
        } else if (!bitmap.indexed && i < bitmap.rgb.size()) {
            // The colour is packed as 0xRRGGBB and the casts keep the low byte: 0x102030 gives red
            // 0x10, green 0x20 and blue 0x30.
            red = static_cast<std::uint8_t>(bitmap.rgb[i] >> 16);
            green = static_cast<std::uint8_t>(bitmap.rgb[i] >> 8);
            blue = static_cast<std::uint8_t>(bitmap.rgb[i]);
        }
        // Only exact black is clear; a pixel of 1, 0, 0 is drawn opaque. Black parts inside the
        // icon become clear as well, not just its surroundings.
        bool clear = red == 0 && green == 0 && blue == 0;
        image.rgba[i * 4] = red;
        image.rgba[i * 4 + 1] = green;
        image.rgba[i * 4 + 2] = blue;
        image.rgba[i * 4 + 3] = clear ? 0 : 255;
    }
    platform::SetPictureImage(dialog, kExitIcon, image);
}

// --- 6. Score table -------------------------------------------------------------------------------------------

DialogTemplate MakeScoreTable()
{
    DialogTemplate dialog;
    dialog.number = kScoreTableDialog;
    dialog.title = "High Scores";
    dialog.width = 340;
    dialog.height = 250;
    dialog.controls = {
        {-1, ControlKind::Static, "The Best Players of Tundrop", 16, 10, 308, 24,
         platform::kControlHeading | platform::kControlCentre},
        {-1, ControlKind::GroupBox, "", 16, 40, 308, 156, 0},
    };
    // One row an entry: place, name and score. The last of five rows has top 54 + 4 * 27 = 162 and
    // ends at 182, within the frame that ends at 196; a sixth would end at 209 and cross it. The
    // name ids start ten below the score ids, so more than ten entries would also make the two
    // ranges overlap. Names and scores are left blank here and filled when the dialog opens.
    for (int i = 0; i < settings::kScoreEntries; ++i) {
        int top = 54 + i * 27;
        dialog.controls.push_back(
            {-1, ControlKind::Static, std::to_string(i + 1) + ".", 28, top, 24, 20, platform::kControlBold});
        dialog.controls.push_back({kScoreNameFirst + i, ControlKind::Static, "", 56, top, 170, 20, 0});
        dialog.controls.push_back({kScoreValueFirst + i, ControlKind::Static, "", 226, top, 86, 20,
                                   platform::kControlRight | platform::kControlBold});
    }
    dialog.controls.push_back({platform::kDialogIdOk, ControlKind::PushButton, "Return to Game", 100, 210, 140, 28,
                               platform::kControlDefault});
    return dialog;
}

}  // namespace

// --- The dialogs' procedures and openers -------------------------------------------------------------------------

const DialogTemplate& ChooserTemplate()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later openings reuse it. The other template functions below work the same
    // way, which is why changing contents such as scores are set by the procedures and not by the
    // templates.
    static const DialogTemplate dialog = MakeChooser();
    return dialog;
}

// Changes no setting itself: the pressed button becomes the result, and the caller opens the
// dialog that goes with it.
int ChooserProcedure(Dialog* dialog, const DialogMessage& message, void*)
{
    if (Begin(dialog, message)) return 1;
    if (!IsCommand(message)) return 0;
    ui::PlayClick();
    // A command from another control still clicks and counts as handled, but leaves the dialog
    // open.
    if (message.control == kGraphicEffectsSetup || message.control == kSoundEffectsSetup ||
        message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, message.control);
    }
    return 1;
}

int ChooseGraphicsOrSound() { return ui::RunGameDialog(ChooserTemplate(), ChooserProcedure, nullptr); }

const DialogTemplate& GraphicEffectsTemplate()
{
    static const DialogTemplate dialog = MakeGraphicEffects();
    return dialog;
}

// The controls hold the player's changes until "Finished". Ticking a box alters nothing in
// settings::Settings, so Cancel has nothing to undo.
int GraphicEffectsProcedure(Dialog* dialog, const DialogMessage& message, void*)
{
    if (Begin(dialog, message)) {
        ShowSettings(dialog, kGraphicEffectsDialog);
        return 1;
    }
    if (!IsCommand(message)) return 0;
    ui::PlayClick();
    if (message.control == platform::kDialogIdOk) {
        // The answer of TakeSettings is dropped here, unlike in GameOptionsProcedure. It must run
        // before EndDialog, while the controls can still be read.
        TakeSettings(dialog, kGraphicEffectsDialog);  // the caller saves
        platform::EndDialog(dialog, platform::kDialogIdOk);
    } else if (message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, platform::kDialogIdCancel);
    }
    return 1;
}

int GraphicEffectsDialog() { return ui::RunGameDialog(GraphicEffectsTemplate(), GraphicEffectsProcedure, nullptr); }

const DialogTemplate& GameOptionsTemplate()
{
    static const DialogTemplate dialog = MakeGameOptions();
    return dialog;
}

// Works like GraphicEffectsProcedure, except that it saves by itself. A caller has nothing left to
// store after "Finished".
int GameOptionsProcedure(Dialog* dialog, const DialogMessage& message, void*)
{
    if (Begin(dialog, message)) {
        ShowSettings(dialog, kGameOptionsDialog);
        return 1;
    }
    if (!IsCommand(message)) return 0;
    ui::PlayClick();
    // Changing the lives alone makes TakeSettings return false, so the new number applies without
    // the settings being written. Changing the recording of games makes it return true and leads
    // to the save.
    if (message.control == platform::kDialogIdOk) {
        // The options of the run change in place; the two kept with the settings are saved when changed.
        if (TakeSettings(dialog, kGameOptionsDialog)) {
            // The new values are already in settings::Settings at this point, so the save includes
            // them. The notice comes after the save and before this dialog is ended.
            settings::SaveSettings();
            TellSettingsNotice();
        }
        platform::EndDialog(dialog, platform::kDialogIdOk);
    } else if (message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, platform::kDialogIdCancel);
    }
    return 1;
}

int GameOptionsDialog() { return ui::RunGameDialog(GameOptionsTemplate(), GameOptionsProcedure, nullptr); }

const DialogTemplate& ExitTemplate()
{
    static const DialogTemplate dialog = MakeExit();
    return dialog;
}

// Here `user` is the icon that AskToExit passed on, possibly null. It is used on creation only.
int ExitProcedure(Dialog* dialog, const DialogMessage& message, void* user)
{
    if (Begin(dialog, message)) {
        ShowProgramIcon(dialog, static_cast<const platform::Bitmap*>(user));
        platform::SetFocusControl(dialog, platform::kDialogIdCancel);  // "&No" is the safe answer
        // Zero, where the other procedures return 1, follows the Win32 convention for creation:
        // the procedure has placed the focus itself and the dialog should not move it to the first
        // control. Returning 1 could take the focus away from "&No".
        return 0;
    }
    if (!IsCommand(message)) return 0;
    ui::PlayClick();
    if (message.control == platform::kDialogIdOk || message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, message.control);
    }
    return 1;
}

int AskToExit(const platform::Bitmap* icon)
{
    int answer = ui::RunGameDialog(ExitTemplate(), ExitProcedure,
                                   const_cast<platform::Bitmap*>(icon));  // the procedure only reads it
    // Folds the other endings into No. A dialog that was not shown or was closed by the game
    // quitting gives neither button's identity, and must not be taken for a Yes.
    return answer == platform::kDialogIdOk ? platform::kDialogIdOk : platform::kDialogIdCancel;
}

const DialogTemplate& ScoreTableTemplate()
{
    static const DialogTemplate dialog = MakeScoreTable();
    return dialog;
}

// Copies the scores into the controls once, on creation, so a score entered later appears at the
// next opening. The order shown is that of settings::Scores.entries; nothing is sorted here.
int ScoreTableProcedure(Dialog* dialog, const DialogMessage& message, void*)
{
    if (Begin(dialog, message)) {
        for (int i = 0; i < settings::kScoreEntries; ++i) {
            // Entry i goes to ids 201 + i and 211 + i, so the third entry fills 203 and 213, the
            // statics MakeScoreTable created for that row.
            const settings::ScoreEntry& entry = settings::Scores.entries[i];
            platform::SetControlText(dialog, kScoreNameFirst + i, ui::Literal(entry.name).c_str());
            // Room for the largest 64-bit number, which has 20 digits, and the closing zero. The
            // cast makes the argument match %llu whatever integer type the score has.
            char score[32];
            std::snprintf(score, sizeof score, "%llu", static_cast<unsigned long long>(entry.score));
            platform::SetControlText(dialog, kScoreValueFirst + i, score);
        }
        return 1;
    }
    if (!IsCommand(message)) return 0;
    // Just this button closes the table; other commands get the click sound and are reported as
    // handled.
    if (message.control == platform::kDialogIdOk) {
        ui::PlayClick();
        platform::EndDialog(dialog, platform::kDialogIdOk);
        return 1;
    }
    ui::PlayClick();
    return 1;
}

int ScoreTableDialog() { return ui::RunGameDialog(ScoreTableTemplate(), ScoreTableProcedure, nullptr); }

}  // namespace ui
