// toptally-demo: loads the ranking library by name (platform::LoadCodeLibrary, that is dlopen, looking
// beside the program first), activates it, and offers every function from a menu on the terminal.
//
//   toptally-demo [LIBRARY]     (default libtoptally.so)
//
// Typed text, passwords included, is shown on the terminal: use a test account.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/storage/libraries.h"
#include "ranking/include/toptally.h"

namespace {

// The library's entry points, one pointer per function. Bind fills them from the loaded module,
// and main goes on only when every one was found, so the menu code calls them without testing for
// null. They point into the module and are valid only until FreeModule. The two submit fields
// share one function type, so the compiler would not notice if they were swapped.
struct Library {
    TT_ActivateToptallyAPI_Function activate;
    TT_DeactivateToptallyAPI_Function deactivate;
    TT_PostScore_Function postScore;
    TT_PromptForUserInformation_Function promptForUser;
    TT_SubmitUserInformation_Function submitNew;
    TT_SubmitUserInformation_Function submitModified;
    TT_ChangeUserPassword_Function changePassword;
    TT_SetInternetInformation_Function setInternet;
    TT_GetInternetInformation_Function getInternet;
    TT_PromptForInternetInformation_Function promptForInternet;
    TT_EnableMessages_Function enableMessages;
    TT_DisplayingMessages_Function displayingMessages;
    TT_DeleteUser_Function deleteUser;
};

// The pointer type is deduced from the field passed in, and the cast to it is unchecked: the
// exported name and the field's declared type must agree, or the call goes wrong only at run time.
template <typename Function>
bool Find(platform::ModuleHandle module, const char* name, Function* function)
{
    *function = reinterpret_cast<Function>(platform::FindEntryPoint(module, name));
    if (*function == nullptr) std::fprintf(stderr, "toptally-demo: the library has no %s\n", name);
    return *function != nullptr;
}

// True only when every name was found. After a failure some fields are null, so the struct must
// not be used.
bool Bind(platform::ModuleHandle module, Library* library)
{
    bool ok = Find(module, "TT_ActivateToptallyAPI", &library->activate);
    // Find stands before `&& ok` so that it runs even after an earlier failure: with two names
    // missing, both are reported in one run. Written as `ok && Find(...)`, the first miss would
    // skip all later lookups.
    ok = Find(module, "TT_DeactivateToptallyAPI", &library->deactivate) && ok;
    ok = Find(module, "TT_PostScore", &library->postScore) && ok;
    ok = Find(module, "TT_PromptForUserInformation", &library->promptForUser) && ok;
    ok = Find(module, "TT_SubmitNewUserInformation", &library->submitNew) && ok;
    ok = Find(module, "TT_SubmitModifiedUserInformation", &library->submitModified) && ok;
    ok = Find(module, "TT_ChangeUserPassword", &library->changePassword) && ok;
    ok = Find(module, "TT_SetInternetInformation", &library->setInternet) && ok;
    ok = Find(module, "TT_GetInternetInformation", &library->getInternet) && ok;
    ok = Find(module, "TT_PromptForInternetInformation", &library->promptForInternet) && ok;
    ok = Find(module, "TT_EnableMessages", &library->enableMessages) && ok;
    ok = Find(module, "TT_DisplayingMessages", &library->displayingMessages) && ok;
    ok = Find(module, "TT_DeleteUser", &library->deleteUser) && ok;
    return ok;
}

// Reads one line; false at the end of input.
bool Ask(const char* prompt, std::string* answer)
{
    // The prompt ends without a newline, so it is flushed to be visible before the read blocks.
    std::cout << prompt << ": " << std::flush;
    if (!std::getline(std::cin, *answer)) return false;
    return true;
}

// N is deduced from the array itself, so the limit follows the field's declared size and a plain
// pointer does not compile.
template <std::size_t N>
void AskInto(const char* prompt, char (&field)[N])
{
    std::string answer;
    Ask(prompt, &answer);
    // At most N - 1 characters are kept: a field of 3 turns "CAL" into "CA" plus the terminator. A
    // shorter answer is padded with zeros. strncpy writes no terminator when the text fills the
    // limit, hence the next line.
    std::strncpy(field, answer.c_str(), N - 1);
    field[N - 1] = '\0';
}

// Codes without a case here, 4 for example, come out as "unknown status"; Report still prints the
// number beside it.
const char* Meaning(int status)
{
    switch (status) {
    case 0: return "success";
    case 1: return "server not reachable, refused, or answered unexpectedly";
    case 2: return "no login, or the user ID was rejected";
    case 3: return "the password was rejected";
    case 5: return "not posted: it would have lowered the overall ranking";
    case 6: return "cancelled";
    case 7: return "a prompt was asked for while messages are off";
    case 11: return "not active, or a required field is missing";
    case 12: return "the record cannot be read";
    case 13: return "the record's size is wrong";
    case 14: return "an empty text or an unusable buffer";
    default: return "unknown status";
    }
}

void Report(int status) { std::cout << "  -> " << status << " (" << Meaning(status) << ")\n"; }

// Builds the record from nothing each time. For a change of details too, nothing is filled in from
// earlier entries, so a question answered with a bare Enter is sent as an empty text.
void FillUser(UserRecord* user)
{
    std::memset(user, 0, sizeof(*user));
    // Set after the memset, which would otherwise wipe it.
    user->size = sizeof(UserRecord);
    AskInto("User ID", user->userId);
    AskInto("Password", user->password);
    AskInto("First name", user->firstName);
    AskInto("Last name", user->lastName);
    AskInto("Address line 1", user->address1);
    AskInto("Address line 2", user->address2);
    AskInto("City", user->city);
    AskInto("State or province (2 letters)", user->state);
    AskInto("Zip or postal code", user->zip);
    AskInto("Country", user->country);
    AskInto("Age group code (e.g. 1521, 0000 for none)", user->ageGroup);
    AskInto("E-mail address", user->email);
}

void PostScore(const Library& library)
{
    ScorePosting posting;
    // Fields that are not asked for below, such as the results after the first, go out as zero.
    std::memset(&posting, 0, sizeof(posting));
    posting.size = sizeof(ScorePosting);
    AskInto("First required text (e.g. the game's name)", posting.firstText);
    AskInto("Second required text", posting.secondText);
    AskInto("User ID (empty: the login dialog asks)", posting.userId);
    AskInto("Password", posting.password);
    std::string score;
    Ask("Score (the first result value)", &score);
    // atoi reads leading digits only: "120x" posts 120, and text without a number posts 0.
    posting.results[0] = std::atoi(score.c_str());
    AskInto("Game data text", posting.gameData);
    AskInto("First identifier (GUID text)", posting.firstId);
    AskInto("Second identifier (GUID text)", posting.secondId);
    Report(library.postScore(&posting, 0));
}

}  // namespace

int main(int argc, char** argv)
{
    const char* name = argc > 1 ? argv[1] : "libtoptally.so";
    platform::ModuleHandle module = platform::LoadCodeLibrary(name);
    if (module == nullptr) {
        std::fprintf(stderr, "toptally-demo: cannot load %s\n", name);
        return 1;
    }
    Library library{};
    if (!Bind(module, &library)) {
        // Nothing has been activated yet, so the module is simply unloaded.
        platform::FreeModule(module);
        return 1;
    }
    library.activate();
    // Follows the toggling in choice 11, for the menu's wording and so that the exit path
    // deactivates only a library that is still active.
    bool active = true;
    std::cout << "Toptally demo: " << name << " loaded and activated.\n";
    for (;;) {
        std::cout << "\n 1 Post a score               2 User maintenance dialog\n"
                     " 3 Submit a new user           4 Submit changed user details\n"
                     " 5 Change a password           6 Delete a user\n"
                     " 7 Set the server              8 Show the server\n"
                     " 9 IP settings dialog         10 Messages on/off (now "
                  << (library.displayingMessages() ? "on" : "off") << ")\n"
                  << "11 " << (active ? "Deactivate" : "Activate") << " the library     0 Quit\n";
        std::string choice;
        // End of input leaves the loop just as 0 does, so the shutdown below still runs.
        if (!Ask("Choice", &choice)) break;
        int option = std::atoi(choice.c_str());
        // Quitting is decided on the text, not the number: atoi also gives 0 for "x" or an empty
        // line, and those must reach the default case instead of ending the program.
        if (choice == "0") break;
        std::string a, b, c;
        UserRecord user;
        switch (option) {
        case 1: PostScore(library); break;
        case 2: Report(library.promptForUser(0)); break;
        case 3:
            FillUser(&user);
            Report(library.submitNew(&user, 0));
            break;
        case 4:
            FillUser(&user);
            Report(library.submitModified(&user, 0));
            break;
        case 5:
            Ask("User ID", &a);
            Ask("Password", &b);
            Ask("New password", &c);
            Report(library.changePassword(a.c_str(), b.c_str(), c.c_str(), 0));
            break;
        case 6:
            Ask("User ID", &a);
            Ask("Password", &b);
            Report(library.deleteUser(a.c_str(), b.c_str(), 0));
            break;
        case 7:
            Ask("Server address (dotted-decimal)", &a);
            Ask("Port", &b);
            // Text that is not a number becomes port 0.
            Report(library.setInternet(a.c_str(), static_cast<std::uint32_t>(std::strtoul(b.c_str(), nullptr, 10))));
            break;
        case 8: {
            char server[256];
            std::uint32_t port = 0;
            int status = library.getInternet(server, sizeof(server), &port);
            // The buffer starts uninitialised, so it is printed only when the call reports
            // success.
            if (status == 0) std::cout << "  server " << server << ", port " << port << "\n";
            Report(status);
            break;
        }
        case 9: Report(library.promptForInternet(0)); break;
        // The current state is asked from the library rather than remembered here, so the toggle
        // and the menu's on/off both follow the library.
        case 10: library.enableMessages(library.displayingMessages() ? 0 : 1); break;
        case 11:
            if (active)
                library.deactivate();
            else
                library.activate();
            active = !active;
            break;
        default: std::cout << "  no such choice\n"; break;
        }
    }
    // Deactivation has to come before the unload, because the pointer it goes through leads into
    // the module.
    if (active) library.deactivate();
    platform::FreeModule(module);
    return 0;
}
