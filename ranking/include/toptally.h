/* Toptally: the ranking library's public interface (libtoptally.so, API version 1.15).
 *
 * A game loads the library by name, calls TT_ActivateToptallyAPI, optionally TT_EnableMessages(0) to post
 * silently, then any other function as often as it likes, and TT_DeactivateToptallyAPI before unloading.
 * Every call runs on the caller's thread and blocks until its dialogs and its one server transaction are
 * done; the library must not be entered from two threads at once.
 *
 * The caller owns every record and text passed by address. A null record pointer is answered with
 * TT_STATUS_RECORD_UNREADABLE and a null or empty output buffer with TT_STATUS_BAD_ARGUMENT; any other
 * pointer must point at memory of the documented size, since a library cannot safely probe memory.
 *
 * Usable from C and C++. */
#ifndef TOPTALLY_H
#define TOPTALLY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TOPTALLY_API_VERSION "1.15"

/* Window handles are 32-bit values; the library's dialogs do not use them. */
typedef uint32_t TT_WindowHandle;

/* Status values returned by the functions. */
enum {
    TT_STATUS_SUCCESS = 0,
    TT_STATUS_FAILED = 1,                  /* server unreachable, refused, or answered unexpectedly */
    TT_STATUS_LOGIN_CANCELLED = 2,         /* TT_PostScore: no login, or the user ID rejected and no retry */
    TT_STATUS_PASSWORD_REJECTED = 3,       /* TT_PostScore: the password rejected and no retry */
    TT_STATUS_NOT_POSTED = 5,              /* TT_PostScore: the result would have lowered the overall ranking */
    TT_STATUS_CANCELLED = 6,               /* the player cancelled a dialog or the deletion question */
    TT_STATUS_MESSAGES_OFF = 7,            /* a prompt was asked for while messages are off */
    TT_STATUS_INACTIVE_OR_INCOMPLETE = 11, /* not activated, or a required field is missing */
    TT_STATUS_RECORD_UNREADABLE = 12,      /* the record pointer is null */
    TT_STATUS_WRONG_SIZE = 13,             /* the record's size field is wrong */
    TT_STATUS_BAD_ARGUMENT = 14            /* an empty required text, or an unwritable output buffer */
};

/* The result a game posts. All texts zero-terminated within their fields. */
typedef struct ScorePosting {
    int32_t size;         /* must be sizeof(ScorePosting), 4576 */
    char firstText[51];   /* first required text, forwarded unchanged; must not be empty */
    char secondText[256]; /* second required text, forwarded unchanged; must not be empty */
    char userId[21];      /* may be empty: the login dialog asks */
    char password[24];    /* may be empty */
    int32_t results[12];  /* twelve result values, forwarded unchanged */
    char gameData[4096];  /* free game data text */
    char firstId[37];     /* first identifier: a GUID in its 36-character text form */
    char secondId[37];    /* second identifier: a GUID in its 36-character text form */
    char padding[2];
} ScorePosting;

/* A user's account details. All texts zero-terminated within their fields. */
typedef struct UserRecord {
    int32_t size; /* must be sizeof(UserRecord), 348 */
    char userId[21];
    char password[21];
    char firstName[36];
    char lastName[36];
    char address1[36];
    char address2[36];
    char city[36];
    char state[3]; /* state or province */
    char zip[11];  /* zip or postal code */
    char country[51];
    char ageGroup[5]; /* four digits, lower and upper age ("1521"), "0000" for none */
    char email[51];
    char padding[1];
} UserRecord;

#ifdef __cplusplus
#define TOPTALLY_STATIC_ASSERT(condition, text) static_assert(condition, text)
#else
#define TOPTALLY_STATIC_ASSERT(condition, text) _Static_assert(condition, text)
#endif

TOPTALLY_STATIC_ASSERT(sizeof(ScorePosting) == 4576, "ScorePosting is 4576 bytes");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, firstText) == 4, "ScorePosting.firstText");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, secondText) == 55, "ScorePosting.secondText");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, userId) == 311, "ScorePosting.userId");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, password) == 332, "ScorePosting.password");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, results) == 356, "ScorePosting.results");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, gameData) == 404, "ScorePosting.gameData");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, firstId) == 4500, "ScorePosting.firstId");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, secondId) == 4537, "ScorePosting.secondId");
TOPTALLY_STATIC_ASSERT(offsetof(ScorePosting, padding) == 4574, "ScorePosting.padding");

TOPTALLY_STATIC_ASSERT(sizeof(UserRecord) == 348, "UserRecord is 348 bytes");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, userId) == 4, "UserRecord.userId");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, password) == 25, "UserRecord.password");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, firstName) == 46, "UserRecord.firstName");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, lastName) == 82, "UserRecord.lastName");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, address1) == 118, "UserRecord.address1");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, address2) == 154, "UserRecord.address2");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, city) == 190, "UserRecord.city");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, state) == 226, "UserRecord.state");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, zip) == 229, "UserRecord.zip");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, country) == 240, "UserRecord.country");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, ageGroup) == 291, "UserRecord.ageGroup");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, email) == 296, "UserRecord.email");
TOPTALLY_STATIC_ASSERT(offsetof(UserRecord, padding) == 347, "UserRecord.padding");

/* The thirteen functions. */
void TT_ActivateToptallyAPI(void);
void TT_DeactivateToptallyAPI(void);
int32_t TT_PostScore(const ScorePosting* posting, TT_WindowHandle parent);
int32_t TT_PromptForUserInformation(TT_WindowHandle parent);
int32_t TT_SubmitNewUserInformation(const UserRecord* user, TT_WindowHandle parent);
int32_t TT_SubmitModifiedUserInformation(const UserRecord* user, TT_WindowHandle parent);
int32_t TT_ChangeUserPassword(const char* userId, const char* password, const char* newPassword,
                              TT_WindowHandle parent);
int32_t TT_SetInternetInformation(const char* server, uint32_t port);
int32_t TT_GetInternetInformation(char* buffer, int32_t bufferSize, uint32_t* port);
int32_t TT_PromptForInternetInformation(TT_WindowHandle parent);
int32_t TT_EnableMessages(int32_t enable);
int32_t TT_DisplayingMessages(void);
int32_t TT_DeleteUser(const char* userId, const char* password, TT_WindowHandle parent);

/* The same functions as pointer types, for games that look them up by name. */
typedef void (*TT_ActivateToptallyAPI_Function)(void);
typedef void (*TT_DeactivateToptallyAPI_Function)(void);
typedef int32_t (*TT_PostScore_Function)(const ScorePosting*, TT_WindowHandle);
typedef int32_t (*TT_PromptForUserInformation_Function)(TT_WindowHandle);
typedef int32_t (*TT_SubmitUserInformation_Function)(const UserRecord*, TT_WindowHandle);
typedef int32_t (*TT_ChangeUserPassword_Function)(const char*, const char*, const char*, TT_WindowHandle);
typedef int32_t (*TT_SetInternetInformation_Function)(const char*, uint32_t);
typedef int32_t (*TT_GetInternetInformation_Function)(char*, int32_t, uint32_t*);
typedef int32_t (*TT_PromptForInternetInformation_Function)(TT_WindowHandle);
typedef int32_t (*TT_EnableMessages_Function)(int32_t);
typedef int32_t (*TT_DisplayingMessages_Function)(void);
typedef int32_t (*TT_DeleteUser_Function)(const char*, const char*, TT_WindowHandle);

#ifdef __cplusplus
}
#endif

#endif
