// The RankingClient: the one client object of the process, holding the outgoing requests, the last replies,
// the messages flag and the type of the request to send next; and the transactions with the server.
//
// A transaction opens a new TCP connection, sends one sealed request, receives one fixed-size reply in
// pieces (checking the header after every piece), closes, and applies the reply to the client. Every wait
// is bounded: the connect, each receive, and the transaction as a whole (so a server that trickles a byte
// at a time cannot hold the caller for ever). Timeouts and every malformed reply are result 1.
//
// Caller's thread only. The network exchange itself may run on a worker thread (see communicating.h);
// it then touches nothing but its own copies of the request and the reply buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ranking/messages.h"

namespace ranking {

// Limits of every wait of a transaction, in milliseconds. Tests shorten them.
struct NetLimits {
    int connectMs = 10000;      // connecting to the server
    int receiveMs = 30000;      // waiting for each piece of the reply
    int transactionMs = 60000;  // the whole exchange, from connecting to the last byte
};

struct RankingClient {
    PostRequest post;                   // the post-result request, kept between postings
    UserInfoMessage userInfo;           // the user-information request, and the last user-information reply
    CountryListRequest countryRequest;  // the country list request
    char countries[kMaxCountries][kCountryNameSize + 1];  // the last country list, terminated texts
    int countryCount;                                     // entries of `countries` in use (0..250)
    std::string replyText;                                // the last result reply's server message text
    std::string replyAddress;                             // the last result reply's ranking page address
    int replyStatus;                                      // the last result reply's status code
    int messages;                                         // the messages flag: 1 show dialogs and message boxes
    std::uint32_t requestType;                            // the type of the request to send next
    NetLimits limits;                                     // bounds of every wait
};

extern RankingClient rankingClient;  // the one client of the process, created when the library loads

// Puts the client into its load-time state: requests with their headers and all other fields zero,
// messages flag 1, no replies, default limits.
void InitClient(RankingClient* client);

// Transaction results besides the server's status codes.
constexpr int kResultOk = 0;
constexpr int kResultFailed = 1;       // connection, sending or receiving failed, or the reply was invalid
constexpr int kResultIncomplete = 8;   // the request lacks a field, or its type is unknown
constexpr int kResultWrongReply = 10;  // a valid reply of a type that does not answer the request

// Server status codes the library treats specially.
constexpr int kStatusBadUserId = 3;
constexpr int kStatusBadPassword = 6;
constexpr int kStatusUserExists = 9;
constexpr int kStatusWouldLowerRanking = 12;
constexpr int kStatusCountryUnsupported = 14;

// The receive buffer: fixed, larger than the largest reply.
constexpr std::size_t kReplyBufferSize = 14000;
struct ReplyBuffer {
    std::uint8_t bytes[kReplyBufferSize];
    std::size_t received;
};
void ClearReply(ReplyBuffer* reply);

enum class PieceCheck { Incomplete, Complete, Invalid };
// Appends one received piece and checks what has arrived: once the 20-byte header is in, the magic must be
// 0x4545, the version 1 or more and the type one of 0xA000..0xA003, after every piece; more bytes than the
// type's size are invalid. A piece that would overflow the buffer is invalid.
PieceCheck AddReplyPiece(ReplyBuffer* reply, const std::uint8_t* piece, std::size_t size);

// Applies a complete reply to the client for a request of the given type and returns the transaction's
// result: a result reply's status (its text, address and status kept); 0 after a user-information reply
// to a user-information request (its non-empty fields copied) or a country list reply to a country list
// request (the list replaced by the first `count` names, at most 250); 10 for any other type; 1 when the
// reply is not complete.
int ApplyReply(RankingClient* client, std::uint32_t requestType, const ReplyBuffer& reply);

// The network half of a transaction: connect, send, receive into `reply` until complete. True when a
// complete, valid reply arrived. Thread-safe: uses only its arguments.
bool ExchangeWithServer(const std::string& host, std::uint16_t port, const NetLimits& limits,
                        const std::uint8_t* request, std::size_t size, ReplyBuffer* reply);

// One complete exchange for a request type (0xA001, 0xA002, 0xA004): 8 for another type; otherwise
// the server settings are read, the request sealed and exchanged, and the reply applied (see above).
int Transact(RankingClient* client, std::uint32_t requestType);

// Transact under the retry rule: a result 1 with the messages flag set shows the "Problem Connecting"
// dialog, whose Retry runs the transaction again; any other choice ends with 1.
int TransactWithRetry(RankingClient* client, std::uint32_t requestType);

// The post transaction: 8 when the user ID, password or a required text of the request is empty.
int PostTransaction(RankingClient* client);
// The user-information transaction: 3 for an empty user ID, 6 for an empty password, 8 when a store of
// a new or modified user lacks the first name, last name or country.
int UserInfoTransaction(RankingClient* client);
// The country-list transaction.
int CountryListTransaction(RankingClient* client);

// The country list as texts.
int CountryCount(const RankingClient& client);
std::string CountryName(const RankingClient& client, int index);

}  // namespace ranking
