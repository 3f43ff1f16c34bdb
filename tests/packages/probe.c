/* Links libtoptally through the installed libtoptally-dev (its header and pkg-config file) and, with the
 * installed runtime library, signs a user up and posts a score to the server on 127.0.0.1:PORT. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <toptally.h>

int main(int argc, char** argv)
{
    if (argc != 2) return 2;
    TT_ActivateToptallyAPI();
    TT_EnableMessages(0);
    if (TT_SetInternetInformation("127.0.0.1", (uint32_t)atoi(argv[1])) != TT_STATUS_SUCCESS) return 3;

    UserRecord user;
    memset(&user, 0, sizeof user);
    user.size = sizeof user;
    strcpy(user.userId, "packaged");
    strcpy(user.password, "from-the-root");
    strcpy(user.firstName, "Nib");
    strcpy(user.lastName, "Bet");
    strcpy(user.city, "Tundra");
    strcpy(user.country, "Canada");
    strcpy(user.ageGroup, "1521");
    strcpy(user.email, "nib@example.org");
    int32_t status = TT_SubmitNewUserInformation(&user, 0);
    printf("new user: %d\n", (int)status);

    ScorePosting posting;
    memset(&posting, 0, sizeof posting);
    posting.size = sizeof posting;
    strcpy(posting.firstText, "Tundrop");
    strcpy(posting.secondText, "Nib");
    strcpy(posting.userId, user.userId);
    strcpy(posting.password, user.password);
    posting.results[0] = 4321;
    strcpy(posting.gameData, "level=1");
    strcpy(posting.firstId, "6B29FC40-CA47-1067-B31D-00DD010662DA");
    strcpy(posting.secondId, "00112233-4455-6677-8899-aabbccddeeff");
    int32_t posted = TT_PostScore(&posting, 0);
    printf("posting: %d\n", (int)posted);
    TT_DeactivateToptallyAPI();
    return status == TT_STATUS_SUCCESS && posted == TT_STATUS_SUCCESS ? 0 : 1;
}
