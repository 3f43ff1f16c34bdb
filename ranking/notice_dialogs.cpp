// The small dialogs: Success (134), No Posting (138), Welcome (143), "That User ID already exists" (151),
// Problem Connecting (144) and IP Settings (137).
#include <string>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/msgbox.h"
#include "platform/system/net.h"
#include "ranking/client.h"
#include "ranking/dialog_kit.h"
#include "ranking/dialog_procs.h"
#include "ranking/dialogs.h"
#include "ranking/storage.h"

namespace ranking {

namespace {
// Pairs template functions, which build each dialog's controls in code, with message procedures
// that run them; a Show function hands one of each to RunRankingDialog. Two of the procedures
// serve two templates apiece and tell them apart by the template number, so a number changed in a
// template must change in its procedure too. Page address and notice text travel in a NoticeState
// passed as the user pointer, while the server settings go through the storage functions. Problem
// Connecting can open IP Settings on top of itself and stays up afterwards. Procedures return 1
// for a message they acted on and 0 otherwise.
constexpr const char* kNoPostingText =
    "Your results were not posted to the Toptally server since they would have lowered your overall ranking.";
// Both limits are inclusive, and kDefaultPort (4545) lies between them, so a defaulted port passes
// the check. The warning in IpSettingsProcedure spells the two numbers out in its text and has to
// change with them.
constexpr int kPortMinimum = 3000;
constexpr int kPortMaximum = 4999;
constexpr int kServerLookupMs = 5000;  // looking the server's name up when it is set
}  // namespace

platform::DialogTemplate SuccessTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(134, "Toptally - Success", 380, 124);
    // Positions are worked out by hand: OK spans 176 to 268, a gap of 10 follows, and View Ranking
    // spans 278 to 370, leaving a margin of 10 in the width of 380. The labels end at the same
    // edge, 96 + 274 = 370.
    dialog.controls = {
        PictureField(10, 10),
        Label("Your results were successfully posted to the Toptally server.", 96, 12, 274, 34),
        Label("Please select View Ranking to see how you rate against your challengers.", 96, 50, 274, 34),
        Button(platform::kDialogIdOk, "OK", 176, 92, 92, 24, platform::kControlDefault),
        Button(control::kViewRanking, "&View Ranking", 278, 92, 92, 24),
    };
    return dialog;
}

platform::DialogTemplate NoPostingTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(138, "Toptally - No Posting", 380, 150);
    // The first label carries control::kServerText so that NoticeProcedure can replace its
    // wording; kNoPostingText is what shows when the caller supplied no text.
    dialog.controls = {
        PictureField(10, 10),
        Label(kNoPostingText, 96, 12, 274, 64, control::kServerText),
        Label("Please select View Ranking for more details about your current standing.", 96, 80, 274, 34),
        Button(platform::kDialogIdOk, "OK", 176, 118, 92, 24, platform::kControlDefault),
        Button(control::kViewRanking, "&View Ranking", 278, 118, 92, 24),
    };
    return dialog;
}

// Serves templates 134 and 138. The user pointer must be a NoticeState that lives as long as the
// dialog, since it is read both at Init and when View Ranking is pressed.
int NoticeProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user)
{
    auto* state = static_cast<NoticeState*>(user);
    switch (message.kind) {
    case platform::DialogMessageKind::Init:
        CentreRankingDialog(dialog);
        // Of the two templates, 134 gets picture 149 and 138 gets picture 150.
        PutPicture(dialog, platform::DialogTemplateOf(dialog).number == 134 ? 149 : 150);
        // Template 134 has no kServerText control, hence the number test; an empty text leaves the
        // template's own wording in place.
        if (platform::DialogTemplateOf(dialog).number == 138 && !state->text.empty())
            platform::SetControlText(dialog, control::kServerText, state->text.c_str());
        return 1;
    case platform::DialogMessageKind::Command:
        if (message.control == control::kViewRanking) {
            // The page is opened before the dialog ends, and the result is kDialogOk, so a caller
            // could not tell this choice from a plain OK by the result.
            OpenPageOrWebSite(state->address);
            platform::EndDialog(dialog, kDialogOk);
            return 1;
        }
        if (message.control == platform::kDialogIdOk || message.control == platform::kDialogIdCancel) {
            platform::EndDialog(dialog, message.control);
            return 1;
        }
        return 0;
    default: return 0;
    }
}

platform::DialogTemplate WelcomeTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(143, "Toptally - Welcome", 380, 110);
    dialog.controls = {
        PictureField(10, 10),
        Label("You're now ready to challenge the globe and begin working your way to the top of the Tallyverse.", 96,
              12, 274, 48),
        Label("Good luck and play often!", 96, 62, 274, 18, -1, platform::kControlBold),
        Button(platform::kDialogIdOk, "OK", 278, 80, 92, 24, platform::kControlDefault),
    };
    return dialog;
}

platform::DialogTemplate UserExistsTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(151, "Toptally - Error!", 380, 100);
    dialog.controls = {
        PictureField(10, 10),
        Label("That User ID already exists.", 96, 14, 274, 18, -1, platform::kControlBold),
        Label("Please select another User ID and try again.", 96, 38, 274, 18),
        Button(platform::kDialogIdOk, "OK", 278, 70, 92, 24, platform::kControlDefault),
    };
    return dialog;
}

// Serves the dialogs that need nothing but a picture and a way to close: template 143 gets picture
// 162, template 151 gets picture 150. Neither has a Cancel button, but the Cancel identifier is
// accepted as well as OK.
int PlainProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    if (message.kind == platform::DialogMessageKind::Init) {
        CentreRankingDialog(dialog);
        PutPicture(dialog, platform::DialogTemplateOf(dialog).number == 143 ? 162 : 150);
        return 1;
    }
    if (message.kind == platform::DialogMessageKind::Command &&
        (message.control == platform::kDialogIdOk || message.control == platform::kDialogIdCancel)) {
        platform::EndDialog(dialog, message.control);
        return 1;
    }
    return 0;
}

platform::DialogTemplate IpSettingsTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(137, "Toptally - IP Settings", 300, 104);
    // The port field is created with kControlNumber, yet its content is still checked when OK is
    // pressed, because an empty field or a number out of range can remain.
    dialog.controls = {
        Label("&Server:", 12, 16, 60, 18),
        EditField(control::kServer, 76, 12, 212),
        Label("&Port:", 12, 46, 60, 18),
        EditField(control::kPort, 76, 42, 80, platform::kControlNumber),
        Button(platform::kDialogIdOk, "OK", 100, 74, 90, 24, platform::kControlDefault),
        Button(platform::kDialogIdCancel, "Cancel", 198, 74, 90, 24),
    };
    return dialog;
}

// Nothing the player typed is stored until the port, the server field and the name lookup have
// been dealt with in that order. Each refusal returns 1 without ending the dialog, so the entries
// stay and the focus moves to the field concerned.
int IpSettingsProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    if (message.kind == platform::DialogMessageKind::Init) {
        CentreRankingDialog(dialog);
        // Opening the dialog can itself write: when the server or the port is missing from
        // storage, both are stored at this point, and Cancel does not take that back.
        ServerSettings settings = ReadServerSettingsStoringDefaults();
        // Matches WriteServerSettings, which cuts the server to 254 bytes, leaving one for the
        // terminator.
        platform::SetEditLimit(dialog, control::kServer, 254);
        // Ten digits hold the largest 32-bit port value that storage can return, 4294967295. Such
        // a value is shown as stored and refused only when OK is pressed.
        platform::SetEditLimit(dialog, control::kPort, 10);
        platform::SetControlText(dialog, control::kServer, settings.server.substr(0, 254).c_str());
        platform::SetControlNumber(dialog, control::kPort, settings.port);
        return 1;
    }
    if (message.kind != platform::DialogMessageKind::Command) return 0;
    if (message.control == platform::kDialogIdCancel) {
        platform::EndDialog(dialog, kDialogCancel);
        return 1;
    }
    if (message.control != platform::kDialogIdOk) return 0;
    bool number = false;
    long long port = platform::GetControlNumber(dialog, control::kPort, &number);
    // The number flag is tested first, so port counts only if the field held a number. 2999 and
    // 5000 are refused, 3000 and 4999 pass. Later casts to 16 and 32 bits rely on this check to
    // lose nothing.
    if (!number || port < kPortMinimum || port > kPortMaximum) {
        platform::ShowMessageBox("Toptally - IP Settings", "Please enter an integer between 3000 and 4999.",
                                 platform::MessageBoxIcon::Warning, platform::MessageBoxButtons::Ok, false);
        FocusSelected(dialog, control::kPort);
        return 1;
    }
    std::string server = platform::GetControlText(dialog, control::kServer);
    if (server.empty()) {
        FieldCheckBox("A required field is missing.");
        FocusSelected(dialog, control::kServer);
        return 1;
    }
    // A name is looked up by every transaction; one that does not resolve now would fail each of them with
    // nothing but "Problem Connecting", so the player hears of it here, and may keep it all the same
    // (a laptop set up off line).
    std::vector<platform::NetAddress> addresses;
    // Only the result matters here; the addresses found are dropped, and what gets stored is the
    // name as typed. The wait is limited by kServerLookupMs, five seconds.
    platform::ResolveResult resolved = platform::ResolveHost(server.c_str(), static_cast<std::uint16_t>(port),
                                                             kServerLookupMs, &addresses);
    // Any result but Ok leads to the question. A timeout has its own wording because it does not
    // show that the name is wrong.
    if (resolved != platform::ResolveResult::Ok) {
        std::string question = "The server \"" + server + "\" " +
                               (resolved == platform::ResolveResult::TimedOut
                                    ? "could not be looked up in time."
                                    : "could not be found: the name does not resolve to an address.") +
                               "\nPlease check the name and the network connection.\n\nKeep this server anyway?";
        // Declining returns to the server field with nothing written; agreeing falls through to
        // the same write as a name that resolved.
        if (!AskBox("Toptally - IP Settings", question.c_str(), BoxIcon::Warning)) {
            FocusSelected(dialog, control::kServer);
            return 1;
        }
    }
    WriteServerSettings(server, static_cast<std::uint32_t>(port));
    platform::EndDialog(dialog, kDialogOk);
    return 1;
}

platform::DialogTemplate ProblemConnectingTemplate()
{
    platform::DialogTemplate dialog = NewTemplate(144, "Toptally - Problem Connecting", 420, 150);
    // Four buttons share the row with gaps of 10: the last starts at 316 and is 94 wide, so it
    // ends at 410, 10 short of the dialog's 420.
    dialog.controls = {
        PictureField(10, 10),
        Label("A problem occurred while attempting to contact the Toptally server.  This may be due to an invalid "
              "network connection, incorrect IP settings, or extremely heavy server traffic.  Please select Web "
              "Site Info for additional assistance if retrying fails.",
              96, 10, 314, 96),
        Button(platform::kDialogIdRetry, "&Retry", 10, 116, 92, 24, platform::kControlDefault),
        Button(platform::kDialogIdCancel, "&Cancel", 112, 116, 92, 24),
        Button(control::kIpSettings, "IP &Settings", 214, 116, 92, 24),
        Button(control::kWebSiteInfo, "&Web Site Info", 316, 116, 94, 24),
    };
    return dialog;
}

// Only Retry and Cancel end this dialog. The other two buttons open something and leave it
// standing, so the player can correct the settings or read the help and then retry.
int ProblemConnectingProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void*)
{
    if (message.kind == platform::DialogMessageKind::Init) {
        CentreRankingDialog(dialog);
        PutPicture(dialog, 148);
        return 1;
    }
    if (message.kind != platform::DialogMessageKind::Command) return 0;
    switch (message.control) {
    case platform::kDialogIdRetry: platform::EndDialog(dialog, kDialogRetry); return 1;
    case platform::kDialogIdCancel: platform::EndDialog(dialog, kDialogCancel); return 1;
    // The result is ignored: whether the settings were changed or cancelled, the player still
    // decides here between Retry and Cancel.
    case control::kIpSettings: ShowIpSettingsDialog(); return 1;
    case control::kWebSiteInfo: OpenPageOrWebSite(std::string()); return 1;
    default: return 0;
    }
}

void ShowSuccessDialog(const std::string& address)
{
    // The state is a local whose address goes to the procedure; this works because
    // RunRankingDialog returns only with the dialog's result. The text is left empty since
    // template 134 has no control for it.
    NoticeState state{std::string(), address};
    RunRankingDialog(SuccessTemplate(), NoticeProcedure, &state);
}

void ShowNoPostingDialog(const std::string& text, const std::string& address)
{
    NoticeState state{text, address};
    RunRankingDialog(NoPostingTemplate(), NoticeProcedure, &state);
}

// Gives kDialogOk after the settings were written and kDialogCancel when the player backed out.
int ShowIpSettingsDialog() { return RunRankingDialog(IpSettingsTemplate(), IpSettingsProcedure, nullptr); }

int ShowProblemConnectingDialog()
{
    int result = RunRankingDialog(ProblemConnectingTemplate(), ProblemConnectingProcedure, nullptr);
    // Whatever is not an explicit Retry counts as Cancel, so a caller that loops on kDialogRetry
    // stops on any unexpected result.
    return result == kDialogRetry ? kDialogRetry : kDialogCancel;
}

}  // namespace ranking

namespace ranking {

void ShowWelcomeDialog() { RunRankingDialog(WelcomeTemplate(), PlainProcedure, nullptr); }
void ShowUserExistsDialog() { RunRankingDialog(UserExistsTemplate(), PlainProcedure, nullptr); }

}  // namespace ranking
