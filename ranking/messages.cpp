/*
 * Packs and unpacks the byte-level parts of a message: little-endian integers, the header, the
 * check value, GUIDs and bounded text fields. A message is built by InitHeader, then the field
 * setters, then SealMessage, which has to come last because the check covers every byte before and
 * after it. The CRC tables are computed at compile time and read-only afterwards, so the functions
 * share no mutable state.
 */
#include "ranking/messages.h"

#include <array>
#include <cstring>

namespace ranking {

std::uint32_t Get(const Le32& value)
{
    // Each byte is widened before its shift: left as a promoted int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<std::uint32_t>(value.bytes[0]) | (static_cast<std::uint32_t>(value.bytes[1]) << 8) |
           (static_cast<std::uint32_t>(value.bytes[2]) << 16) | (static_cast<std::uint32_t>(value.bytes[3]) << 24);
}

void Set(Le32* value, std::uint32_t number)
{
    // Lowest byte first on every host: 0xA001 is stored as 01 A0 00 00.
    for (int i = 0; i < 4; ++i) value->bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
}

std::size_t ReplySize(std::uint32_t type)
{
    switch (type) {
    case kResultReply: return sizeof(ResultReply);
    case kPostRequest: return sizeof(PostRequest);
    case kUserInfo: return sizeof(UserInfoMessage);
    case kCountryListReply: return sizeof(CountryListReply);
    // Zero is no record's size, so it can stand for a type not listed here, such as
    // kCountryListRequest.
    default: return 0;
    }
}

void InitHeader(Header* header, std::uint32_t type)
{
    std::memset(header, 0, sizeof(*header));
    Set(&header->magic, kMagic);
    Set(&header->type, type);
    Set(&header->version, kVersion);
}

namespace {

constexpr std::uint16_t kPolynomial = 0xA001;  // x^16 + x^15 + x^2 + 1, reflected
constexpr std::uint16_t kStartValue = 0x0000;

// The CRC of one byte value, reflected: the entry of the classic 256-entry table.
constexpr std::uint16_t ByteRemainder(std::uint16_t value)
{
    // One bit per round, lowest first: 1 becomes 0xA001, then 0xF001, and after eight rounds
    // 0xC0C1.
    for (int bit = 0; bit < 8; ++bit)
        value = (value & 1) ? static_cast<std::uint16_t>((value >> 1) ^ kPolynomial)
                            : static_cast<std::uint16_t>(value >> 1);
    return value;
}

// Slicing by eight: table k holds the CRC of a byte followed by k zero bytes, so eight bytes are folded in
// with eight lookups and no dependency between them but the final XOR (the running value, 16 bits, meets
// only the first two). Table 0 is the classic 256-entry table.
struct SliceTables {
    std::array<std::array<std::uint16_t, 256>, 8> table{};
};

constexpr SliceTables MakeTables()
{
    SliceTables tables;
    for (std::uint16_t b = 0; b < 256; ++b) tables.table[0][b] = ByteRemainder(b);
    // Row k advances row k - 1 by one zero byte, so the rows must be filled in ascending order,
    // after row 0.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t b = 0; b < 256; ++b) {
            std::uint16_t previous = tables.table[k - 1][b];
            tables.table[k][b] = static_cast<std::uint16_t>((previous >> 8) ^ tables.table[0][previous & 0xFF]);
        }
    return tables;
}

constexpr SliceTables kTables = MakeTables();

constexpr std::uint16_t Step(std::uint16_t running, std::uint8_t byte)
{
    return static_cast<std::uint16_t>((running >> 8) ^ kTables.table[0][(byte ^ running) & 0xFF]);
}

constexpr std::uint16_t CheckOf(const char* text, std::size_t size)
{
    std::uint16_t running = kStartValue;
    for (std::size_t i = 0; i < size; ++i) running = Step(running, static_cast<std::uint8_t>(text[i]));
    return running;
}
static_assert(CheckOf("123456789", 9) == 0xBB3D, "the check value of \"123456789\" is 0xBB3D");

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::uint16_t CheckValue(const std::uint8_t* data, std::size_t size)
{
    const auto& t = kTables.table;
    std::uint16_t running = kStartValue;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        const std::uint8_t* p = data + i;
        // The table number is the count of bytes still to follow in the group: seven after p[0],
        // none after p[7].
        running = static_cast<std::uint16_t>(t[7][(p[0] ^ running) & 0xFF] ^ t[6][(p[1] ^ (running >> 8)) & 0xFF] ^
                                             t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^
                                             t[0][p[7]]);
    }
    // Takes the remaining 0 to 7 bytes singly; a 4372-byte ResultReply needs 546 groups of eight
    // and four steps here.
    for (; i < size; ++i) running = Step(running, data[i]);
    return running;
}

void SealMessage(std::uint8_t* message, std::size_t size)
{
    Header* header = reinterpret_cast<Header*>(message);
    // The field lies inside the checked range, so it must hold zero during the computation; a
    // leftover value would change the result.
    Set(&header->check, 0);
    Set(&header->check, CheckValue(message, size));
}

bool ParseGuidText(const char* text, std::size_t fieldSize, std::uint8_t out[16])
{
    std::string guid = FieldText(text, fieldSize);
    if (guid.size() == 38 && guid.front() == '{' && guid.back() == '}') guid = guid.substr(1, 36);
    if (guid.size() != 36) return false;
    std::uint8_t digits[32];
    int count = 0;
    for (std::size_t i = 0; i < guid.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (guid[i] != '-') return false;
            continue;
        }
        int digit = HexDigit(guid[i]);
        if (digit < 0) return false;
        // At most 32 digits arrive here, as 36 characters less four hyphens, so the array is
        // exactly filled.
        digits[count++] = static_cast<std::uint8_t>(digit);
    }
    std::uint8_t bytes[16];  // in text order
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<std::uint8_t>((digits[2 * i] << 4) | digits[2 * i + 1]);
    // The first field (4 bytes) and the next two (2 bytes each) are integers stored little-endian.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Written only after the whole text has passed: "00112233-4455-6677-8899-AABBCCDDEEFF" gives
    // 33 22 11 00 55 44 77 66, then 88 to FF in order.
    for (int i = 0; i < 16; ++i) out[i] = bytes[order[i]];
    return true;
}

void CopyIntoField(char* field, std::size_t fieldSize, const char* source, std::size_t sourceSize)
{
    if (source == nullptr || sourceSize == 0 || source[0] == '\0') return;
    // Bounded by the smaller size, so neither the read nor the copy can leave its buffer.
    std::size_t length = strnlen(source, sourceSize < fieldSize ? sourceSize : fieldSize);
    std::memcpy(field, source, length);
    // Clears the tail, so no bytes of a longer earlier text remain in the message.
    if (length < fieldSize) std::memset(field + length, 0, fieldSize - length);
}

std::string FieldText(const char* field, std::size_t fieldSize)
{
    return std::string(field, strnlen(field, fieldSize));
}

bool FieldEmpty(const char* field) { return field[0] == '\0'; }

}  // namespace ranking
