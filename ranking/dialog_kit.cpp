/*
 * Builds the records that describe a dialog and its controls, and gives dialog procedures their
 * common steps. A caller fills a template from these helpers and runs it with RunRankingDialog;
 * the procedure then centres the window, sets the picture and moves the focus on the open dialog.
 */
#include "ranking/dialog_kit.h"

#include "ranking/dialogs.h"
#include "ranking/pictures.h"

namespace ranking {

platform::DialogTemplate NewTemplate(int number, const char* title, int width, int height)
{
    platform::DialogTemplate dialog;
    dialog.number = number;
    dialog.title = title;
    dialog.width = width;
    dialog.height = height;
    dialog.fontName = "MS Sans Serif";
    dialog.fontSize = 8;
    return dialog;
}

platform::ControlTemplate Label(const char* text, int x, int y, int width, int height, int id, std::uint32_t style)
{
    // The values are matched by position, here and in the helpers below, so their order must
    // follow the fields of ControlTemplate.
    return {id, platform::ControlKind::Static, text, x, y, width, height, style};
}

platform::ControlTemplate Button(int id, const char* text, int x, int y, int width, int height, std::uint32_t style)
{
    return {id, platform::ControlKind::PushButton, text, x, y, width, height, style};
}

platform::ControlTemplate EditField(int id, int x, int y, int width, std::uint32_t style)
{
    return {id, platform::ControlKind::Edit, "", x, y, width, 22, style};
}

platform::ControlTemplate ComboField(int id, int x, int y, int width, std::uint32_t style)
{
    return {id, platform::ControlKind::ComboBox, "", x, y, width, 22, style};
}

platform::ControlTemplate CheckField(int id, const char* text, int x, int y, int width, std::uint32_t style)
{
    return {id, platform::ControlKind::CheckBox, text, x, y, width, 20, style};
}

platform::ControlTemplate GroupFrame(const char* text, int x, int y, int width, int height)
{
    // The identity -1 is also Label's default, so it does not single out one control.
    return {-1, platform::ControlKind::GroupBox, text, x, y, width, height, 0};
}

platform::ControlTemplate PictureField(int x, int y, int size)
{
    // The identity is fixed, so a dialog should hold one such field: PutPicture addresses it by
    // this number.
    return {kPictureControl, platform::ControlKind::Picture, "", x, y, size, size, platform::kControlNoTabStop};
}

int RunRankingDialog(const platform::DialogTemplate& dialogTemplate, platform::DialogProcedure procedure, void* user)
{
    int result = platform::RunModalDialog(dialogTemplate, procedure, user, platform::DialogOwner::OwnWindow);
    // Results of 0 and -1 both become kDialogCancel, while 4 (kDialogRetry) passes unchanged. A
    // procedure therefore cannot use 0 as a result of its own.
    return result <= 0 ? kDialogCancel : result;
}

void CentreRankingDialog(platform::Dialog* dialog)
{
    platform::Rect rect = platform::GetDialogRect(dialog);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    // Positions are worked out for a 640 by 480 screen: a window of 300 by 104 goes to 170, 188.
    platform::MoveDialog(dialog, (640 - width) / 2, (480 - height) / 2);
}

void PutPicture(platform::Dialog* dialog, int number)
{
    platform::DialogImage image = RankingPicture(number);
    // An image without width leaves the control as it is.
    if (image.width > 0) platform::SetPictureImage(dialog, kPictureControl, image);
}

void FocusSelected(platform::Dialog* dialog, int id)
{
    platform::SetFocusControl(dialog, id);
    // The range 0 to -1 takes in the whole text, whatever its length.
    platform::SetEditSelection(dialog, id, 0, -1);
}

void FieldCheckBox(const char* text) { ShowErrorBox("Toptally - Error!", text); }

}  // namespace ranking
