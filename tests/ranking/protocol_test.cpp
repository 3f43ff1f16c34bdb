// The messages, the check value, GUID texts and the reply checks, piece by piece, without a network; and
// Transact against the fake server for the transport failures.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/system/net.h"
#include "ranking/client.h"
#include "ranking/messages.h"
#include "tests/ranking/ranking_fixture.h"

namespace ranking_test {
namespace {

using ranking::AddReplyPiece;
using ranking::PieceCheck;

// Pins the algorithm to known values: start at zero, low bit first, no final inversion. For the
// single byte 0x01, each of the eight steps shifts out a one, so the value runs A001, F001, D801,
// CC01, C601, C301, C181, C0C1.
TEST(CheckValue, IsTheReflectedCrcOfPolynomialA001FromZero)
{
    const char* text = "123456789";
    EXPECT_EQ(ranking::CheckValue(reinterpret_cast<const std::uint8_t*>(text), 9), 0xBB3D);
    EXPECT_EQ(ranking::CheckValue(nullptr, 0), 0x0000);
    const std::uint8_t one[] = {0x01};
    EXPECT_EQ(ranking::CheckValue(one, 1), 0xC0C1);  // the classic table's entry 1
}

// Eight bytes at a time must give what one bit at a time gives, at every length and alignment (the tail
// after the last eight, the running value meeting the first two of each eight).
TEST(CheckValue, EightBytesAtATimeAgreeWithTheBitwiseDefinition)
{
    // The reference: each byte goes into the low end, and each one bit shifted out folds in the
    // polynomial. It is kept this plain so that it can be checked by eye against the faster code.
    auto bitwise = [](const std::uint8_t* data, std::size_t size) {
        std::uint16_t crc = 0;
        for (std::size_t i = 0; i < size; ++i) {
            crc = static_cast<std::uint16_t>(crc ^ data[i]);
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
        return crc;
    };
    std::vector<std::uint8_t> bytes(9100);
    std::uint32_t seed = 12345;
    // A fixed seed gives the same bytes on every run. Bits 23 to 30 are taken because the low bits
    // of such a generator repeat after short periods; the unsigned multiplication wraps by
    // definition.
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 23);
    // The furthest read ends at 7 + 9000 = 9007, within the 9100 bytes. The small sizes lie on
    // both sides of 8 and 16, where the code changes between whole groups and the tail.
    for (std::size_t offset = 0; offset < 8; ++offset)
        for (std::size_t size : {0u, 1u, 2u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 4576u, 4372u, 9000u})
            EXPECT_EQ(ranking::CheckValue(bytes.data() + offset, size), bitwise(bytes.data() + offset, size))
                << "offset " << offset << ", size " << size;
}

// The check covers the whole message including its own field, so both sides must compute it with
// that field at zero. Sealing over leftover garbage shows that SealMessage does the clearing
// itself.
TEST(CheckValue, SealClearsTheFieldFirstAndKeepsTheHighHalfZero)
{
    ranking::CountryListRequest request;
    ranking::InitHeader(&request.header, ranking::kCountryListRequest);
    ranking::Set(&request.header.reserved, 0xDEADBEEF);  // covered by the check
    ranking::Set(&request.wanted, ranking::kCountryListReply);
    ranking::Set(&request.header.check, 0xFFFFFFFF);  // garbage left from before
    auto* bytes = reinterpret_cast<std::uint8_t*>(&request);
    ranking::SealMessage(bytes, sizeof(request));
    std::uint32_t stored = ranking::Get(request.header.check);
    // The check value has 16 bits but its field has 32, so the upper half must not keep any of the
    // old 0xFFFFFFFF.
    EXPECT_EQ(stored >> 16, 0u);
    // Cleared by hand to recreate the state in which the value was computed; otherwise the stored
    // check would be part of its own input.
    ranking::Set(&request.header.check, 0);
    EXPECT_EQ(ranking::CheckValue(bytes, sizeof(request)), stored);
}

// The first three groups are stored as little-endian numbers and the remaining eight bytes in text
// order: 6B29FC40 becomes 40 FC 29 6B and CA47 becomes 47 CA, but B31D stays B3 1D.
TEST(GuidText, ConvertsToTheSixteenByteLayout)
{
    std::uint8_t out[16] = {};
    char text[37] = "6B29FC40-CA47-1067-B31D-00DD010662DA";
    ASSERT_TRUE(ranking::ParseGuidText(text, sizeof(text), out));
    const std::uint8_t expected[16] = {0x40, 0xFC, 0x29, 0x6B, 0x47, 0xCA, 0x67, 0x10,
                                       0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA};
    EXPECT_EQ(std::memcmp(out, expected, 16), 0);

    char braced[39] = "{00112233-4455-6677-8899-aabbccddeeff}";
    ASSERT_TRUE(ranking::ParseGuidText(braced, sizeof(braced), out));
    // The first group, 00112233, is stored lowest byte first, so byte 0 is 0x33; the last byte
    // keeps its place.
    EXPECT_EQ(out[0], 0x33);
    EXPECT_EQ(out[15], 0xFF);

    // Among these are a text one character short, one of the right length with a hyphen missing,
    // one with a digit that is not hexadecimal and one a character too long.
    const char* bad[] = {"",
                         "not a guid",
                         "6B29FC40-CA47-1067-B31D-00DD010662D",
                         "6B29FC40CA47-1067-B31D-00DD010662DAA",
                         "6B29FC40-CA47-1067-B31D-00DD010662DG",
                         "6B29FC40-CA47-1067-B31D-00DD010662DA0"};
    for (const char* text : bad) {
        std::uint8_t untouched[16];
        // A known pattern shows whether a refused text has written to the output; callers can then
        // keep their earlier value.
        std::memset(untouched, 0x5A, 16);
        EXPECT_FALSE(ranking::ParseGuidText(text, std::strlen(text) + 1, untouched)) << text;
        EXPECT_EQ(untouched[0], 0x5A) << text;
    }
    // A field of 36 characters with no terminator is still read within the field.
    char unterminated[36];
    std::memcpy(unterminated, "6B29FC40-CA47-1067-B31D-00DD010662DA", 36);
    EXPECT_TRUE(ranking::ParseGuidText(unterminated, sizeof(unterminated), out));
}

// The last argument is the size of the source, counting its terminator if it has one. A copy is
// cut at the smaller of the two sizes, so a field may end up full with no terminator, and
// FieldText must stop at the field's end.
TEST(Fields, CopiesStayWithinTheFieldAndEmptySourcesLeaveItAlone)
{
    char field[5];
    std::memcpy(field, "keep", 5);
    ranking::CopyIntoField(field, sizeof(field), "", 1);
    EXPECT_STREQ(field, "keep");
    ranking::CopyIntoField(field, sizeof(field), "abcdefgh", 9);
    EXPECT_EQ(std::memcmp(field, "abcde", 5), 0);  // filled, no terminator
    EXPECT_EQ(ranking::FieldText(field, sizeof(field)), "abcde");
    ranking::CopyIntoField(field, sizeof(field), "xy", 3);
    EXPECT_EQ(ranking::FieldText(field, sizeof(field)), "xy");
    char source[3] = {'p', 'q', 'r'};  // a source without a terminator is read within its own size
    ranking::CopyIntoField(field, sizeof(field), source, sizeof(source));
    EXPECT_EQ(ranking::FieldText(field, sizeof(field)), "pqr");
}

// --- Reply assembly --------------------------------------------------------------------------------------

struct PieceCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> pieces;  // the rest in one piece
    PieceCheck expected;
};

// Takes the bytes by value, so the caller's message stays intact for the next case. The offset
// must leave room for four bytes. Writing 0x9FFF stores FF 9F 00 00.
std::vector<std::uint8_t> WithLe32(std::vector<std::uint8_t> bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return bytes;
}

// Feeds the bytes to AddReplyPiece as a receive loop would, and returns the first answer that is
// not Incomplete, or the last one once the bytes run out.
PieceCheck Assemble(const PieceCase& test, ranking::ReplyBuffer* reply)
{
    ranking::ClearReply(reply);
    std::size_t at = 0;
    PieceCheck check = PieceCheck::Incomplete;
    std::vector<std::size_t> pieces = test.pieces;
    // The full size serves as a last piece, and the min below cuts it to what is left. For 4373
    // bytes and pieces {4000}, the calls get 4000 and then 373.
    pieces.push_back(test.bytes.size());
    for (std::size_t size : pieces) {
        size = std::min(size, test.bytes.size() - at);
        check = AddReplyPiece(reply, test.bytes.data() + at, size);
        at += size;
        if (check != PieceCheck::Incomplete || at == test.bytes.size()) break;
    }
    return check;
}

TEST(ReplyAssembly, ChecksTheHeaderAfterEveryPieceAndTheSizeOfTheType)
{
    std::vector<std::uint8_t> result = ResultReplyBytes(0, "ok", "https://rank.example/1");
    std::vector<std::uint8_t> longer = result;
    longer.push_back(0);
    std::vector<std::uint8_t> countries = CountryListReplyBytes({"Canada"});
    // The header fields altered here are the magic at offset 8, the type at 12 and the version at
    // 16. A first piece of 7 or 10 bytes ends before the magic is complete, so the check has to
    // work on the gathered bytes and not on a single piece. A reply one byte short stays
    // Incomplete, since more could follow, but one byte too many is final.
    const std::vector<PieceCase> cases = {
        {"whole", result, {}, PieceCheck::Complete},
        {"in three pieces", result, {100, 2000}, PieceCheck::Complete},
        {"first piece shorter than the header", result, {7, 5, 100}, PieceCheck::Complete},
        {"country list in pieces", countries, {20, 4000, 4000}, PieceCheck::Complete},
        {"short", std::vector<std::uint8_t>(result.begin(), result.end() - 1), {}, PieceCheck::Incomplete},
        {"one byte too long", longer, {}, PieceCheck::Invalid},
        {"too long after a piece", longer, {4000}, PieceCheck::Invalid},
        {"wrong magic", WithLe32(result, 8, 0x4546), {}, PieceCheck::Invalid},
        {"wrong magic in the second piece", WithLe32(result, 8, 0x4546), {10}, PieceCheck::Invalid},
        {"version 0", WithLe32(result, 16, 0), {}, PieceCheck::Invalid},
        {"version 7 is accepted", WithLe32(result, 16, 7), {}, PieceCheck::Complete},
        {"type below the range", WithLe32(result, 12, 0x9FFF), {}, PieceCheck::Invalid},
        {"request type 0xA004 is no reply", WithLe32(result, 12, 0xA004), {}, PieceCheck::Invalid},
        {"more than the buffer", std::vector<std::uint8_t>(20000, 0x45), {}, PieceCheck::Invalid},
    };
    auto reply = std::make_unique<ranking::ReplyBuffer>();
    // All cases share one buffer, so each also depends on ClearReply dropping what the case before
    // it left behind.
    for (const PieceCase& test : cases) EXPECT_EQ(Assemble(test, reply.get()), test.expected) << test.name;
}

TEST(ApplyReply, HostileFieldsAreCopiedWithinTheirFieldsAndCountsCapped)
{
    // This is the library's global client, which other tests use too, so it is initialised before
    // use.
    ranking::RankingClient& client = ranking::rankingClient;
    ranking::InitClient(&client);
    auto reply = std::make_unique<ranking::ReplyBuffer>();

    // A result reply whose text and address fill their fields with no terminator.
    std::vector<std::uint8_t> result = ResultReplyBytes(12);
    // The text starts after the 20-byte header, and 20 + 4096 = 4116 is where the address starts.
    // The status is left as built, so ApplyReply must still return 12.
    std::memset(result.data() + 20, 'T', 4096);
    std::memset(result.data() + 4116, 'A', 252);  // runs into the padding byte too
    ranking::ClearReply(reply.get());
    ASSERT_EQ(AddReplyPiece(reply.get(), result.data(), result.size()), PieceCheck::Complete);
    EXPECT_EQ(ranking::ApplyReply(&client, ranking::kPostRequest, *reply), 12);
    EXPECT_EQ(client.replyText.size(), 4096u);
    // The address field has 251 bytes; the 252nd 'A' lies in the padding and must not show up in
    // the text.
    EXPECT_EQ(client.replyAddress.size(), 251u);

    // A country list claiming 100000 names, every name 51 characters without a terminator.
    std::vector<std::string> names(250, std::string(51, 'c'));
    std::vector<std::uint8_t> countries = CountryListReplyBytes(names, 100000);
    ranking::ClearReply(reply.get());
    ASSERT_EQ(AddReplyPiece(reply.get(), countries.data(), countries.size()), PieceCheck::Complete);
    EXPECT_EQ(ranking::ApplyReply(&client, ranking::kCountryListRequest, *reply), 0);
    // The claimed 100000 is cut to the 250 names the message has room for, so index 249 is the
    // last one that can be read.
    EXPECT_EQ(ranking::CountryCount(client), 250);
    EXPECT_EQ(ranking::CountryName(client, 249), std::string(51, 'c'));

    // A reply of a type that does not answer the request.
    EXPECT_EQ(ranking::ApplyReply(&client, ranking::kPostRequest, *reply), ranking::kResultWrongReply);
    // A message of a request's type can pass the assembly checks, as Complete shows below, so
    // ApplyReply has to compare the reply's type with the request itself.
    std::vector<std::uint8_t> echo(sizeof(ranking::PostRequest), 0);
    ranking::InitHeader(reinterpret_cast<ranking::Header*>(echo.data()), ranking::kPostRequest);
    ranking::ClearReply(reply.get());
    ASSERT_EQ(AddReplyPiece(reply.get(), echo.data(), echo.size()), PieceCheck::Complete);
    EXPECT_EQ(ranking::ApplyReply(&client, ranking::kPostRequest, *reply), ranking::kResultWrongReply);
}

// Merges a reply into user data already held: the reply leaves userId and city empty, so the old
// values must survive, while the filled fields replace theirs.
TEST(ApplyReply, UserInfoReplyFillsOnlyItsNonEmptyFields)
{
    ranking::RankingClient& client = ranking::rankingClient;
    ranking::InitClient(&client);
    std::strcpy(client.userInfo.userId, "asked");
    std::strcpy(client.userInfo.city, "Old City");
    ranking::UserInfoMessage fields{};
    std::strcpy(fields.firstName, "Nib");
    // All 36 bytes are used, so reading the name back must stop at the field's size and give 36
    // letters.
    std::memset(fields.lastName, 'L', sizeof(fields.lastName));  // no terminator
    std::strcpy(fields.ageGroup, "1521");
    std::vector<std::uint8_t> bytes = UserInfoReplyBytes(fields);
    auto reply = std::make_unique<ranking::ReplyBuffer>();
    ranking::ClearReply(reply.get());
    ASSERT_EQ(AddReplyPiece(reply.get(), bytes.data(), bytes.size()), PieceCheck::Complete);
    EXPECT_EQ(ranking::ApplyReply(&client, ranking::kUserInfo, *reply), 0);
    EXPECT_EQ(ranking::FieldText(client.userInfo.userId, 36), "asked");
    EXPECT_EQ(ranking::FieldText(client.userInfo.city, 36), "Old City");
    EXPECT_EQ(ranking::FieldText(client.userInfo.firstName, 36), "Nib");
    EXPECT_EQ(ranking::FieldText(client.userInfo.lastName, 36), std::string(36, 'L'));
    EXPECT_EQ(ranking::FieldText(client.userInfo.ageGroup, 5), "1521");
}

// --- Transport, against the fake server ------------------------------------------------------------------

class TransactTest : public RankingTest {};

TEST_F(TransactTest, SendsTheCountryListRequestSealed)
{
    server.Script(Reply(CountryListReplyBytes({"Canada", "Finland"})));
    EXPECT_EQ(ranking::CountryListTransaction(&ranking::rankingClient), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    std::vector<std::uint8_t> request = server.Requests()[0];
    // The 20-byte header plus the four bytes of the wanted reply type.
    ASSERT_EQ(request.size(), 24u);
    EXPECT_EQ(Le32At(request, 8), 0x4545u);
    EXPECT_EQ(MessageType(request), 0xA004u);
    EXPECT_EQ(Le32At(request, 16), 1u);
    EXPECT_EQ(Le32At(request, 20), 0xA003u);
    std::uint32_t check = Le32At(request, 4);
    // The check was computed with its own field at zero, so the field is cleared before computing
    // it again.
    std::memset(request.data() + 4, 0, 4);
    EXPECT_EQ(check, ranking::CheckValue(request.data(), request.size()));
    EXPECT_EQ(ranking::CountryName(ranking::rankingClient, 1), "Finland");
}

// Each case fails in a different way but must give the same result, 1. The delays are set against
// the fixture's limits of 1000 ms for a receive and 3000 ms for a transaction.
TEST_F(TransactTest, EveryTransportFailureIsResultOne)
{
    auto silent = Reply({});
    // Outlasts the 1000 ms receive limit, so the client has to give up by itself and is not helped
    // by the connection closing.
    silent.holdOpenMs = 2500;
    auto trickle = Reply(ResultReplyBytes(0));
    // One byte per piece: 4372 pieces at 5 ms come to about 21.9 s. No single receive runs out of
    // time, so only the limit on the whole transaction can end it.
    trickle.pieces = std::vector<std::size_t>(4372, 1);
    trickle.delayBetweenMs = 5;  // each piece in time, the whole far too slow
    auto late = Reply(ResultReplyBytes(0));
    late.delayBeforeMs = 1500;  // longer than one receive may wait
    auto closed = Reply({});
    closed.closeWithoutReply = true;
    auto cut = Reply(ResultReplyBytes(0));
    // Stops at 3000 of 4372 bytes and then closes, so the header is valid but the body never
    // completes.
    cut.bytes.resize(3000);
    auto wrongVersion = Reply(ResultReplyBytes(0));
    wrongVersion.bytes[16] = 0;
    auto tooLong = Reply(ResultReplyBytes(0));
    tooLong.bytes.resize(5000, 0);
    struct Case {
        const char* name;
        ScriptedReply reply;
    } cases[] = {{"silent", silent},       {"trickle", trickle}, {"late", late},
                 {"closed early", closed}, {"cut short", cut},   {"wrong version", wrongVersion},
                 {"too long", tooLong}};
    for (const Case& test : cases) {
        // A new server for each case, because a server handles one connection at a time and a slow
        // reply would hold up the next case. Its destructor cuts short any reply still running.
        FakeServer own;
        own.Script(test.reply);
        own.UseForLibrary();
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ranking::CountryListTransaction(&ranking::rankingClient), 1) << test.name;
        // Held to the transaction's limit (3 s here): the trickle alone would take over 20 s, and the
        // margin is for a loaded machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15)) << test.name;
    }
    // Nobody listening.
    TT_SetInternetInformation("127.0.0.1", 1);
    EXPECT_EQ(ranking::CountryListTransaction(&ranking::rankingClient), 1);
    // Type 0xA000 gives 8, so this error can be told apart from the 1 of a failed connection.
    EXPECT_EQ(ranking::Transact(&ranking::rankingClient, 0xA000), 8);
}

// The server may be named: a host name, an IPv6 address (bare or in brackets) or an IPv4 one. A name that
// does not resolve fails at once, as a connection failure.
TEST_F(TransactTest, ServerNamesAndIpv6AddressesAreLookedUp)
{
    FakeServer v6("::1");
    // Port 0 means the IPv6 listener could not be opened, and the cases below need it.
    ASSERT_NE(v6.Port(), 0) << "no IPv6 loopback";
    struct Case {
        FakeServer* server;
        const char* host;
        int expected;
    } cases[] = {{&server, "localhost", 0},       {&v6, "::1", 0},
                 {&v6, "[::1]", 0},               {&server, "127.0.0.1", 0},
                 {&server, "no-such-host.invalid", 1}};
    for (const Case& test : cases) {
        test.server->Script(Reply(CountryListReplyBytes({"Canada"})));
        test.server->UseForLibrary(test.host);
        // Both servers are used more than once and their counts keep growing, so the difference is
        // what matters. It must be exactly 1 on success: a name with several addresses may not
        // lead to a second connection.
        int before = test.server->Connections();
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(ranking::CountryListTransaction(&ranking::rankingClient), test.expected) << test.host;
        EXPECT_EQ(test.server->Connections() - before, test.expected == 0 ? 1 : 0) << test.host;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3)) << test.host;
    }
}

// Every address of a host is tried in turn: one that refuses leaves the next its chance.
TEST(NetConnect, TriesEachAddressInTurn)
{
    FakeServer listening;
    platform::TcpListener closed;
    // Listening and closing again yields a port number that was free a moment ago, which is a
    // surer way to get a refusal than a fixed number.
    ASSERT_EQ(platform::TcpListen("127.0.0.1", 0, &closed), platform::NetResult::Ok);
    std::uint16_t closedPort = closed.port;
    platform::TcpCloseListener(&closed);  // nobody listens there now: connecting is refused

    std::vector<platform::NetAddress> refused, open, both;
    ASSERT_EQ(platform::ResolveHost("127.0.0.1", closedPort, 1000, &refused), platform::ResolveResult::Ok);
    ASSERT_EQ(platform::ResolveHost("localhost", listening.Port(), 1000, &open), platform::ResolveResult::Ok);
    both = refused;
    // The refusing address comes first, so success can only mean that the connect went on to a
    // later one. The call with only that address shows that it does fail.
    both.insert(both.end(), open.begin(), open.end());
    platform::TcpConnection connection;
    EXPECT_EQ(platform::TcpConnectToAny(refused, 1000, &connection), platform::NetResult::Failed);
    ASSERT_EQ(platform::TcpConnectToAny(both, 1000, &connection), platform::NetResult::Ok);
    platform::TcpClose(&connection);

    std::vector<platform::NetAddress> none;
    // The .invalid ending is reserved and has no real hosts. A failed lookup must also leave the
    // list empty, so that nobody connects to leftovers.
    EXPECT_EQ(platform::ResolveHost("no-such-host.invalid", 80, 1000, &none), platform::ResolveResult::NotFound);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(platform::ResolveHost("", 80, 1000, &none), platform::ResolveResult::NotFound);
}

}  // namespace
}  // namespace ranking_test
