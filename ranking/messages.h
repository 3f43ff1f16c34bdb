// The ranking server's messages: fixed-size packed little-endian records with a common 20-byte header, a
// 16-bit check value and a magic number. Every field is a byte array (32-bit integers are Le32), so the
// records have no alignment padding and the same layout on every host; the sizes and offsets are checked
// below. Also the check value, GUID text conversion and bounded text copies shared by the client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ranking {

// A 32-bit little-endian integer as it lies in a message.
struct Le32 {
    std::uint8_t bytes[4];
};
std::uint32_t Get(const Le32& value);
void Set(Le32* value, std::uint32_t number);

constexpr std::uint32_t kMagic = 0x4545;
constexpr std::uint32_t kVersion = 1;

// Message types.
constexpr std::uint32_t kResultReply = 0xA000;
constexpr std::uint32_t kPostRequest = 0xA001;
constexpr std::uint32_t kUserInfo = 0xA002;  // request and reply
constexpr std::uint32_t kCountryListReply = 0xA003;
constexpr std::uint32_t kCountryListRequest = 0xA004;

constexpr int kMaxCountries = 250;
constexpr int kCountryNameSize = 51;

struct Header {
    Le32 reserved;  // any value; covered by the check value
    Le32 check;     // the check value in the low half
    Le32 magic;
    Le32 type;
    Le32 version;
};

struct PostRequest {
    Header header;
    Le32 results[12];
    char gameData[4096];
    char userId[36];
    char password[36];
    char firstText[51];
    char secondText[256];
    std::uint8_t padding;
    std::uint8_t firstId[16];
    std::uint8_t secondId[16];
};

struct UserInfoMessage {
    Header header;
    Le32 requestKind;  // kRetrieve or kStore
    char userId[36];
    char password[36];
    char newPassword[36];
    char firstName[36];
    char lastName[36];
    char address1[36];
    char address2[36];
    char city[36];
    char country[51];
    char state[3];
    char zip[11];
    char ageGroup[5];
    std::uint8_t padding[2];
    Le32 action;  // kActionModify, kActionCreate, kActionChangePassword, kActionDelete
    char email[51];
    std::uint8_t padding2;
};

constexpr std::uint32_t kRetrieve = 0;
constexpr std::uint32_t kStore = 1;
constexpr std::uint32_t kActionModify = 0;
constexpr std::uint32_t kActionCreate = 1;
constexpr std::uint32_t kActionChangePassword = 2;
constexpr std::uint32_t kActionDelete = 3;

struct CountryListRequest {
    Header header;
    Le32 wanted;  // the type of the list wanted: kCountryListReply
};

struct ResultReply {
    Header header;
    char text[4096];
    char address[251];
    std::uint8_t padding;
    Le32 status;
};

struct CountryListReply {
    Header header;
    Le32 count;
    Le32 unused;
    char names[kMaxCountries][kCountryNameSize];
    std::uint8_t padding[2];
};

static_assert(sizeof(Le32) == 4 && alignof(Le32) == 1);
static_assert(sizeof(Header) == 20);
static_assert(offsetof(Header, check) == 4 && offsetof(Header, magic) == 8);
static_assert(offsetof(Header, type) == 12 && offsetof(Header, version) == 16);

static_assert(sizeof(PostRequest) == 4576);
static_assert(offsetof(PostRequest, results) == 20);
static_assert(offsetof(PostRequest, gameData) == 68);
static_assert(offsetof(PostRequest, userId) == 4164);
static_assert(offsetof(PostRequest, password) == 4200);
static_assert(offsetof(PostRequest, firstText) == 4236);
static_assert(offsetof(PostRequest, secondText) == 4287);
static_assert(offsetof(PostRequest, padding) == 4543);
static_assert(offsetof(PostRequest, firstId) == 4544);
static_assert(offsetof(PostRequest, secondId) == 4560);

static_assert(sizeof(UserInfoMessage) == 440);
static_assert(offsetof(UserInfoMessage, requestKind) == 20);
static_assert(offsetof(UserInfoMessage, userId) == 24);
static_assert(offsetof(UserInfoMessage, password) == 60);
static_assert(offsetof(UserInfoMessage, newPassword) == 96);
static_assert(offsetof(UserInfoMessage, firstName) == 132);
static_assert(offsetof(UserInfoMessage, lastName) == 168);
static_assert(offsetof(UserInfoMessage, address1) == 204);
static_assert(offsetof(UserInfoMessage, address2) == 240);
static_assert(offsetof(UserInfoMessage, city) == 276);
static_assert(offsetof(UserInfoMessage, country) == 312);
static_assert(offsetof(UserInfoMessage, state) == 363);
static_assert(offsetof(UserInfoMessage, zip) == 366);
static_assert(offsetof(UserInfoMessage, ageGroup) == 377);
static_assert(offsetof(UserInfoMessage, padding) == 382);
static_assert(offsetof(UserInfoMessage, action) == 384);
static_assert(offsetof(UserInfoMessage, email) == 388);
static_assert(offsetof(UserInfoMessage, padding2) == 439);

static_assert(sizeof(CountryListRequest) == 24);
static_assert(offsetof(CountryListRequest, wanted) == 20);

static_assert(sizeof(ResultReply) == 4372);
static_assert(offsetof(ResultReply, text) == 20);
static_assert(offsetof(ResultReply, address) == 4116);
static_assert(offsetof(ResultReply, padding) == 4367);
static_assert(offsetof(ResultReply, status) == 4368);

static_assert(sizeof(CountryListReply) == 12780);
static_assert(offsetof(CountryListReply, count) == 20);
static_assert(offsetof(CountryListReply, unused) == 24);
static_assert(offsetof(CountryListReply, names) == 28);
static_assert(offsetof(CountryListReply, padding) == 12778);

// The size of a received message of the given type, or 0 for a type no reply may have.
std::size_t ReplySize(std::uint32_t type);

// Fills a header: reserved 0, check 0, magic, type, version 1.
void InitHeader(Header* header, std::uint32_t type);

// The 16-bit check value: a reflected CRC (polynomial 0xA001, start 0x0000) taken a nibble at a time
// through two 16-entry tables derived from the polynomial.
std::uint16_t CheckValue(const std::uint8_t* data, std::size_t size);
// Clears the check field of the message starting at `message`, computes the check over all `size` bytes and
// stores it in the low half of the field.
void SealMessage(std::uint8_t* message, std::size_t size);

// Converts a GUID text "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (optionally in braces) to its 16-byte form:
// the first three fields little-endian, the last eight bytes in text order. False, leaving `out`
// untouched, when the text is not a GUID.
bool ParseGuidText(const char* text, std::size_t fieldSize, std::uint8_t out[16]);

// Copies a text into a message field: at most `fieldSize` bytes, stopping at the source's terminator; a
// source that fills the field leaves no terminator. An empty source leaves the field as it was.
void CopyIntoField(char* field, std::size_t fieldSize, const char* source, std::size_t sourceSize);
// The text held in a field, which may lack a terminator: never reads past the field.
std::string FieldText(const char* field, std::size_t fieldSize);
bool FieldEmpty(const char* field);

}  // namespace ranking
