// The user maintenance dialog (139): two tabs, "Create New User" and "Edit Existing User", each with its
// own copy of every field, choice and the agreement; the enabling rules of "&Submit"; the field checks;
// retrieving, changing the password of and deleting a user; refreshing the country list, which is also
// fetched when the dialog is first shown with no countries known and a server set (a first user's case).
//
// Caller's thread only.
#pragma once

#include <string>

#include "platform/dialogs/dialog.h"

namespace ranking {

namespace control {
constexpr int kTabs = 1042;
constexpr int kUserIdField = 1009;
constexpr int kPasswordField = 1014;
constexpr int kConfirmField = 1015;
constexpr int kFirstName = 1016;
constexpr int kLastName = 1017;
constexpr int kAddress1 = 1018;
constexpr int kAddress2 = 1019;
constexpr int kCity = 1020;
constexpr int kState = 1021;
constexpr int kZip = 1022;
constexpr int kEmail = 1026;
constexpr int kCountry = 1029;
constexpr int kAgeGroup = 1034;
constexpr int kRefreshCountries = 1030;
constexpr int kRetrieve = 1031;
constexpr int kChangePassword = 1032;
constexpr int kDeleteUser = 1033;
constexpr int kAgree = 1043;
constexpr int kUserHelp = 1054;
constexpr int kPasswordLabel = 1060;  // labels and asterisks hidden on "Edit Existing User"
constexpr int kConfirmLabel = 1061;
constexpr int kPasswordStar = 1062;
constexpr int kConfirmStar = 1063;
}  // namespace control

constexpr int kCreateTab = 0;
constexpr int kEditTab = 1;

// The values of one tab.
struct UserTabValues {
    std::string userId, password, confirm, firstName, lastName, address1, address2, city, state, zip, email;
    std::string country;  // the chosen country's text; empty for none
    int ageGroup = -1;    // index of the age group choice; -1 for none
    bool agreed = false;
};

struct UserDialogState {
    UserTabValues tabs[2];
    int tab = kCreateTab;
    bool retrieved = false;  // a user was retrieved on "Edit Existing User": its fields are enabled
    bool shown = false;      // the dialog has been shown (its first activation is behind it)
};

platform::DialogTemplate UserMaintenanceTemplate();
int UserMaintenanceProcedure(platform::Dialog* dialog, const platform::DialogMessage& message, void* user);

// The age group code of a choice ("0000" for none) and the choice of a code (-1 for "0000" or unknown).
const char* AgeGroupCode(int choice);
int AgeGroupChoice(const std::string& code);

}  // namespace ranking
