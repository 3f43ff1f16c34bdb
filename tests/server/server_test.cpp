// The ranking server against the real libtoptally.so on loopback (every call that talks to a server), a
// client of its own for the replies the library keeps to its dialogs (a user's details, the country
// list), hostile clients, the sign-in limit, and the ranking pages. Over SQLite, or over the PostgreSQL
// named by TDR_TEST_POSTGRES (tests/server/with_postgres.sh starts a throwaway cluster for it).
#include "ranking/include/toptally.h"
#include "ranking/messages.h"
#include "server/countries.h"
#include "server/database.h"
#include "server/listener.h"
#include "server/log.h"
#include "server/pages.h"
#include "server/service.h"
#include "server/standings.h"
#include "tests/support/test_support.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// A raw client: connects to the server, sends bytes, reads until the server closes (at most `waitMs`).
struct Exchange {
    // Gathers the bytes of every recv in order until the server closes or the wait ends. It stays
    // empty when the connection could not be made, and closed is then false too, so a refused
    // connect and a silent server look the same here.
    std::vector<std::uint8_t> reply;
    bool closed = false;  // the server closed the connection within the wait
};

// A connection to 127.0.0.1:`port` from the loopback address `source` (127.0.0.2 ... stand for other
// clients' addresses).
int Connect(std::uint16_t port, const char* source = nullptr)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (source != nullptr) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
            close(fd);
            return -1;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connect call returns once the kernel has finished the handshake, which can be before the
    // server's own code has seen the connection. A valid descriptor therefore doesn't mean that
    // the server kept the client; ClosedWithin tells that.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// True when the server has closed `fd` (or reset it) within `waitMs`; whatever it sent is skipped.
bool ClosedWithin(int fd, int waitMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    char buffer[4096];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        // The time left is clamped at 0 because a negative timeout would make poll wait without
        // end. With `waitMs` 0 the loop still polls once, so a test can ask whether a socket is
        // closed already without waiting for it.
        int wait = static_cast<int>(std::max<long long>(0, left.count()));
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait) > 0) {
            // A return of 0 is an orderly close and -1 a reset, and both count as closed. Waiting
            // data is thrown away and the loop polls again, since a close can stand behind unread
            // bytes.
            if (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) return true;
            continue;
        }
        // Gives up only after a poll that had no time left. A poll that came back empty with time
        // remaining goes round again and works out the rest from the clock.
        if (wait == 0) return false;
    }
}

// The lines logged while it lives.
class LogCapture {
public:
    LogCapture()
    {
        // The sink holds a pointer to this object, and the destructor takes it out again, so the
        // capture has to live as long as the lines it should see. The lock is needed because
        // server threads log while the test thread reads.
        server::SetLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() { server::SetLogSink(nullptr); }
    int Count(const std::string& part)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        // Adds 1 for a line that contains `part`, however often it occurs there, so the result is
        // a number of lines and not of matches. The tests use it to prove that a repeated event
        // was logged once.
        for (const std::string& line : lines_) n += line.find(part) != std::string::npos;
        return n;
    }
    std::string All()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string all;
        for (const std::string& line : lines_) all += line + "\n";
        return all;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Does one whole exchange on a connection of its own. It reads until the server closes, not until
// a reply looks complete, so the time a caller measures around it includes the server's close. If
// the connection stays open, the call lasts the full `waitMs`.
Exchange Send(std::uint16_t port, const std::vector<std::uint8_t>& bytes, int waitMs = 3000,
              const char* source = nullptr)
{
    Exchange result;
    int fd = Connect(port, source);
    if (fd < 0) return result;
    // A server that has already refused the connection may have closed it by now. MSG_NOSIGNAL
    // turns the SIGPIPE that would end the test process into an ordinary error, which is ignored
    // because the read loop below finds the close.
    if (!bytes.empty()) (void)send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    std::uint8_t buffer[16384];
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 50 ms, so the deadline in the loop's condition is looked at again
        // soon even when nothing arrives.
        if (poll(&p, 1, 50) <= 0) continue;
        ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            result.closed = true;
            break;
        }
        result.reply.insert(result.reply.end(), buffer, buffer + got);
    }
    close(fd);
    return result;
}

// Turns a filled-in message into the bytes to send. Sealing comes last and works on the copy, so
// set every field before calling this: a byte changed afterwards no longer agrees with the seal,
// which the hostile-client test uses to make a damaged request.
template <typename Message>
std::vector<std::uint8_t> Sealed(Message message)
{
    std::vector<std::uint8_t> bytes(sizeof(Message));
    std::memcpy(bytes.data(), &message, sizeof(Message));
    ranking::SealMessage(bytes.data(), bytes.size());
    return bytes;
}

// Reads the type from the header at the front of any reply, whatever its length beyond that. A
// reply too short to hold a header gives 0, so a missing answer fails the comparison with the
// expected type.
std::uint32_t ReplyType(const std::vector<std::uint8_t>& reply)
{
    if (reply.size() < sizeof(ranking::Header)) return 0;
    ranking::Header header;
    std::memcpy(&header, reply.data(), sizeof header);
    return ranking::Get(header.type);
}

// Copies the reply only when its size is exactly that of a ResultReply. Anything else, an empty
// reply included, comes back as a zeroed struct whose status reads 0, so a test that must tell a
// missing answer from a real one checks the size first, as the slow-answer test does.
ranking::ResultReply AsResult(const std::vector<std::uint8_t>& reply)
{
    ranking::ResultReply result{};
    if (reply.size() == sizeof result) std::memcpy(&result, reply.data(), sizeof result);
    return result;
}

// A request that makes user `id` with the given password, as the library's new-user dialog sends it.
ranking::UserInfoMessage NewUserMessage(const std::string& id, const char* password)
{
    ranking::UserInfoMessage create{};
    ranking::InitHeader(&create.header, ranking::kUserInfo);
    ranking::Set(&create.requestKind, ranking::kStore);
    ranking::Set(&create.action, ranking::kActionCreate);
    // The struct starts zeroed and snprintf cuts an overlong text while keeping its terminator, so
    // the fields stay valid strings. The message is returned unsealed, which lets NewUserRaw add
    // an address before it goes through Sealed.
    std::snprintf(create.userId, sizeof create.userId, "%s", id.c_str());
    std::snprintf(create.password, sizeof create.password, "%s", password);
    std::strcpy(create.firstName, "New");
    std::strcpy(create.lastName, "User");
    std::strcpy(create.country, "Canada");
    return create;
}

// Gives each test its own database, ranking pages, service, listener and freshly configured
// library, all in this process and on ports the system picks. Tests reach the server in three
// ways: through the library, with raw messages sent over a socket, or by calling the service
// directly.
class ServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(sodium_init(), 0);
        const char* postgres = std::getenv("TDR_TEST_POSTGRES");
        std::string location =
            postgres != nullptr ? postgres : (testing_support::MakeTempDir("server") / "toptally.db").string();
        std::string error;
        db_ = server::OpenDatabase(location, &error);
        ASSERT_TRUE(db_) << error;
        EXPECT_STREQ(db_->Kind(), postgres != nullptr ? "postgresql" : "sqlite");
        // A PostgreSQL database outlives the single test, so the tables an earlier one left are
        // dropped before migrating. Without this, user IDs such as "ann" would already exist in
        // the next test. A new table has to be added to this list.
        if (postgres != nullptr) {
            for (const char* table : {"rank_counts", "results", "users", "schema_migrations"})
                ASSERT_TRUE(db_->Exec(std::string("DROP TABLE IF EXISTS ") + table, {}, nullptr, &error)) << error;
        }
        ASSERT_TRUE(server::Migrate(*db_, &error)) << error;
        ASSERT_TRUE(server::Migrate(*db_, &error)) << "a second start finds the schema ready: " << error;
        std::vector<std::string> countries = server::LoadCountries(server::kIsoCountriesFile, &error);
        ASSERT_FALSE(countries.empty()) << error;

        server::PagesOptions pageOptions;
        pageOptions.port = 0;
        pageOptions.requestTimeoutMs = 600;
        pageOptions.maxPerAddress = 24;
        // Called when the metrics page is asked for, not now. The pages start before the listener
        // does, hence the check for null.
        pageOptions.metrics = [this] {
            server::Metrics::Gauges gauges;
            gauges.protocolConnections = listener_ != nullptr ? server::OpenConnections(listener_) : 0;
            gauges.databaseWorks = db_->Works();
            return service_->Counters().Text(gauges);
        };
        // The pages come first because the service puts their address into its replies, and with
        // port 0 that address is known only once they are listening. The listener comes last, as
        // it needs the finished service.
        pages_ = server::StartPages(*db_, pageOptions, &error);
        ASSERT_NE(pages_, nullptr) << error;
        server::ServiceOptions options;
        options.siteUrl = "http://127.0.0.1:" + std::to_string(server::PagesPort(pages_));
        options.hashOps = crypto_pwhash_OPSLIMIT_MIN;  // the strength is a setting; tests need speed
        options.hashMemory = crypto_pwhash_MEMLIMIT_MIN;
        // Tests depend on this number: six wrong passwords are answered as wrong and the next
        // sign-in is held off, and a burst of thirty splits into 6 checked and 24 refused. Change
        // it together with those counts.
        options.failuresPerMinute = 6;
        service_ = std::make_unique<server::Service>(*db_, countries, options);
        server::ListenerOptions listen;
        listen.port = 0;
        listen.threads = 4;
        listen.requestTimeoutMs = 400;
        listen.maxConnections = 4000;
        listen.maxPerAddress = 300;
        listener_ = server::StartListener(*service_, listen, &error);
        ASSERT_NE(listener_, nullptr) << error;
        port_ = server::ListenerPort(listener_);

        // RTLD_LOCAL keeps the library's symbols out of the global scope, so that they don't serve
        // to resolve those of libraries loaded later. RTLD_NOW makes an unresolved symbol fail
        // here, with the text of dlerror, and not in the middle of a test.
        library_ = dlopen(TDR_GAMEDIR "/libtoptally.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        Call<TT_ActivateToptallyAPI_Function>("TT_ActivateToptallyAPI")();
        Call<TT_EnableMessages_Function>("TT_EnableMessages")(0);
        // The library has to be told where the server is before any call that talks to it. The
        // port differs from test to test, so this can't be a constant.
        ASSERT_EQ(Call<TT_SetInternetInformation_Function>("TT_SetInternetInformation")("127.0.0.1", port_), 0);
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a failed assertion in SetUp, so the library may
        // never have been loaded.
        if (library_ != nullptr) {
            Call<TT_DeactivateToptallyAPI_Function>("TT_DeactivateToptallyAPI")();
            dlclose(library_);
        }
        // The listener and the pages hold references to the service and the database, so both are
        // stopped here, before the fixture's members are destroyed.
        server::StopListener(listener_);
        server::StopPages(pages_);
    }

    // Looks an exported function up by name and casts it to the type the caller gives. Nothing
    // checks that the two belong together, so take the type from toptally.h; a misspelt name gives
    // a null pointer, which crashes when called.
    template <typename Function>
    Function Call(const char* name)
    {
        return reinterpret_cast<Function>(dlsym(library_, name));
    }

    static UserRecord User(const char* id, const char* password, const char* country = "Canada")
    {
        UserRecord user;
        std::memset(&user, 0, sizeof user);
        user.size = sizeof user;
        std::strcpy(user.userId, id);
        std::strcpy(user.password, password);
        std::strcpy(user.firstName, "Nib");
        std::strcpy(user.lastName, "Bet");
        std::strcpy(user.city, "Tundra");
        std::strcpy(user.country, country);
        std::strcpy(user.ageGroup, "1521");
        std::strcpy(user.email, "nib@example.org");
        return user;
    }
    // Uses the same game ID as PostRaw, so results posted through the library and on the wire rank
    // against each other. The ID is written in capitals here while the page tests ask for it in
    // small letters, so those tests also cover the change of case.
    static ScorePosting Posting(const char* id, const char* password, int score, const char* nickname = "Nib")
    {
        ScorePosting posting;
        std::memset(&posting, 0, sizeof posting);
        posting.size = sizeof posting;
        std::strcpy(posting.firstText, "Tundrop");
        std::strcpy(posting.secondText, nickname);
        std::strcpy(posting.userId, id);
        std::strcpy(posting.password, password);
        posting.results[0] = score;
        std::strcpy(posting.gameData, "level=3");
        std::strcpy(posting.firstId, "6B29FC40-CA47-1067-B31D-00DD010662DA");
        std::strcpy(posting.secondId, "00112233-4455-6677-8899-aabbccddeeff");
        return posting;
    }
    int NewUser(const char* id, const char* password, const char* country = "Canada")
    {
        UserRecord user = User(id, password, country);
        return Call<TT_SubmitUserInformation_Function>("TT_SubmitNewUserInformation")(&user, 0);
    }
    int Post(const char* id, const char* password, int score, const char* nickname = "Nib")
    {
        ScorePosting posting = Posting(id, password, score, nickname);
        return Call<TT_PostScore_Function>("TT_PostScore")(&posting, 0);
    }
    // A retrieve request as the library's user dialog sends it.
    std::vector<std::uint8_t> Retrieve(const char* id, const char* password)
    {
        ranking::UserInfoMessage info{};
        ranking::InitHeader(&info.header, ranking::kUserInfo);
        ranking::Set(&info.requestKind, ranking::kRetrieve);
        std::strcpy(info.userId, id);
        std::strcpy(info.password, password);
        return Send(port_, Sealed(info)).reply;
    }
    // A new user made on the wire; the reply's status.
    std::uint32_t NewUserRaw(const char* id, const char* password)
    {
        ranking::UserInfoMessage create = NewUserMessage(id, password);
        // Fills the address up to the last byte, which stays 0 from the zeroed message and ends
        // the string. The larger record helps the failing-database test use up the free room in
        // few requests.
        std::memset(create.address1, 'a', sizeof create.address1 - 1);
        return ranking::Get(AsResult(Send(port_, Sealed(create)).reply).status);
    }
    // Posts on the wire without the library, so a rejected password comes back as a status and
    // opens no dialog. The user ID doubles as the nickname, and the reply text and address can be
    // checked as well.
    ranking::ResultReply PostRaw(const char* id, const char* password, int score)
    {
        ranking::PostRequest post{};
        ranking::InitHeader(&post.header, ranking::kPostRequest);
        std::strcpy(post.userId, id);
        std::strcpy(post.password, password);
        std::strcpy(post.firstText, "Tundrop");
        std::strcpy(post.secondText, id);
        ranking::Set(&post.results[0], static_cast<std::uint32_t>(score));
        // The length 37 is the 36 characters of the GUID text and its terminator. The wire carries
        // the parsed bytes, while the library's posting takes the text.
        ranking::ParseGuidText("6B29FC40-CA47-1067-B31D-00DD010662DA", 37, post.firstId);
        return AsResult(Send(port_, Sealed(post)).reply);
    }

    // Members are destroyed in reverse order, so the service, which refers to the database, goes
    // before it. Keep db_ declared ahead of service_.
    std::unique_ptr<server::Database> db_;
    std::unique_ptr<server::Service> service_;
    server::Listener* listener_ = nullptr;
    server::Pages* pages_ = nullptr;
    std::uint16_t port_ = 0;
    void* library_ = nullptr;
};

TEST_F(ServerTest, AccountsAreMadeChangedAndDeletedThroughTheLibrary)
{
    EXPECT_EQ(NewUser("nibbet", "first-pass"), 0);
    EXPECT_NE(NewUser("nibbet", "other-pass"), 0) << "the user ID exists";
    EXPECT_NE(NewUser("frosty", "pass", "Atlantis"), 0) << "a country not in the list";

    // A change sends the whole record again, with the current password as proof of identity. Only
    // the city differs from what NewUser sent, so the checks below show both a changed field and a
    // kept one.
    UserRecord changed = User("nibbet", "first-pass");
    std::strcpy(changed.city, "Snowdrift");
    EXPECT_EQ(Call<TT_SubmitUserInformation_Function>("TT_SubmitModifiedUserInformation")(&changed, 0), 0);
    std::vector<std::uint8_t> reply = Retrieve("nibbet", "first-pass");
    ASSERT_EQ(ReplyType(reply), ranking::kUserInfo);
    ranking::UserInfoMessage details;
    std::memcpy(&details, reply.data(), sizeof details);
    EXPECT_STREQ(details.city, "Snowdrift");
    EXPECT_STREQ(details.country, "Canada");
    EXPECT_STREQ(details.password, "") << "a password is never sent back";

    auto change = Call<TT_ChangeUserPassword_Function>("TT_ChangeUserPassword");
    EXPECT_EQ(change("nibbet", "first-pass", "second-pass", 0), 0);
    EXPECT_NE(change("nibbet", "first-pass", "third-pass", 0), 0) << "the old password no longer works";
    EXPECT_EQ(AsResult(Retrieve("nibbet", "first-pass")).status.bytes[0], server::kStatusBadPassword);

    std::vector<server::Row> rows;
    std::string error;
    ASSERT_TRUE(db_->Exec("SELECT password_hash FROM users WHERE user_id = $1", {"nibbet"}, &rows, &error)) << error;
    ASSERT_EQ(rows.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It is the one libsodium gives its encoded Argon2id hashes, and the next check makes sure
    // that the password itself is not stored along with it.
    EXPECT_EQ(rows[0][0].rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(rows[0][0].find("second-pass"), std::string::npos);

    EXPECT_EQ(Call<TT_DeleteUser_Function>("TT_DeleteUser")("nibbet", "second-pass", 0), 0);
    // The password was right until the deletion, so this status shows that the account itself is
    // gone; a bad-password answer would mean that the row was still there.
    EXPECT_EQ(ranking::Get(AsResult(Retrieve("nibbet", "second-pass")).status), server::kStatusUnknownUser);
}

TEST_F(ServerTest, ResultsRankPerGameAndALowerOneIsNotPosted)
{
    ASSERT_EQ(NewUser("ann", "pa55-ann"), 0);
    ASSERT_EQ(NewUser("bob", "pa55-bob"), 0);
    ASSERT_EQ(NewUser("cid", "pa55-cid"), 0);
    EXPECT_EQ(Post("ann", "pa55-ann", 5000), 0);
    EXPECT_EQ(Post("bob", "pa55-bob", 9000), 0);
    EXPECT_EQ(Post("ann", "pa55-ann", 4000), TT_STATUS_NOT_POSTED) << "it would lower ann's ranking";
    // (A rejected user ID or password makes the library ask the player to edit it even with messages off;
    // the server's answers to those are checked on the wire.)
    EXPECT_EQ(ranking::Get(PostRaw("ann", "wrong", 4000).status), server::kStatusBadPassword);
    EXPECT_EQ(ranking::Get(PostRaw("nobody", "x", 4000).status), server::kStatusUnknownUser);

    // With bob at 9000 and ann still at 5000, a score of 7000 has one result above it, so cid is 1
    // + 1 = 2nd, and the 3 players include cid. Had ann's rejected 4000 been stored, the order
    // would be the same, so the rows are read below.
    ranking::ResultReply reply = PostRaw("cid", "pa55-cid", 7000);
    EXPECT_EQ(ranking::Get(reply.status), server::kStatusDone);
    EXPECT_STREQ(reply.text, "You are 2nd of 3 players of Tundrop.");
    EXPECT_EQ(std::string(reply.address).rfind("http://127.0.0.1:", 0), 0u);
    EXPECT_NE(std::string(reply.address).find("/players/cid"), std::string::npos);

    std::vector<server::Row> rows;
    std::string error;
    ASSERT_TRUE(db_->Exec("SELECT user_id, score FROM results ORDER BY score DESC", {}, &rows, &error)) << error;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (server::Row{"bob", "9000"}));
    EXPECT_EQ(rows[2], (server::Row{"ann", "5000"})) << "the lower posting changed nothing";
}

TEST_F(ServerTest, TheCountryListComesFromTheIsoCodes)
{
    ranking::CountryListRequest request{};
    ranking::InitHeader(&request.header, ranking::kCountryListRequest);
    ranking::Set(&request.wanted, ranking::kCountryListReply);
    std::vector<std::uint8_t> reply = Send(port_, Sealed(request)).reply;
    // The reply is one struct of fixed size however many countries it carries, so its length can
    // be checked exactly. Only the first `count` names are looked at.
    ASSERT_EQ(reply.size(), sizeof(ranking::CountryListReply));
    auto list = std::make_unique<ranking::CountryListReply>();
    std::memcpy(list.get(), reply.data(), sizeof *list);
    std::uint32_t count = ranking::Get(list->count);
    EXPECT_GE(count, 240u);
    EXPECT_LE(count, 250u);
    bool canada = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_LE(std::strlen(list->names[i]), 50u);
        canada = canada || std::strcmp(list->names[i], "Canada") == 0;
    }
    EXPECT_TRUE(canada);
}

TEST_F(ServerTest, HostileClientsAreRefusedOrCutOffAndOthersStillServed)
{
    ranking::CountryListRequest request{};
    ranking::InitHeader(&request.header, ranking::kCountryListRequest);
    ranking::Set(&request.wanted, ranking::kCountryListReply);
    std::vector<std::uint8_t> good = Sealed(request);

    std::vector<std::uint8_t> wrongCheck = good;
    // Changes a byte after sealing, so the check fails while the request is otherwise well formed.
    // Such a client gets a reply that says so, whereas the wrong magic below gets a close and not
    // one byte.
    wrongCheck[4] ^= 0x5A;
    Exchange damaged = Send(port_, wrongCheck);
    EXPECT_EQ(ranking::Get(AsResult(damaged.reply).status), server::kStatusDamaged);

    std::vector<std::uint8_t> wrongMagic = good;
    wrongMagic[8] = 0x46;
    Exchange magic = Send(port_, wrongMagic);
    EXPECT_TRUE(magic.closed);
    EXPECT_TRUE(magic.reply.empty());

    std::vector<std::uint8_t> garbage(300);
    randombytes_buf(garbage.data(), garbage.size());
    EXPECT_TRUE(Send(port_, garbage).reply.empty());

    std::vector<std::uint8_t> longer = good;
    longer.resize(good.size() + 5000, 0x41);
    EXPECT_EQ(ReplyType(Send(port_, longer).reply), ranking::kCountryListReply) << "the extra bytes are not read";

    // A request that stops halfway, and a silent client: both cut off at the request's time limit.
    auto start = std::chrono::steady_clock::now();
    std::vector<std::uint8_t> half(good.begin(), good.begin() + 10);
    // Ten bytes are too few for the request, so the server waits for the rest until the fixture's
    // limit of 400 ms. The bound of 2000 ms leaves room for a slow machine and stays under the
    // 3000 ms at which Send itself would give up.
    Exchange cut = Send(port_, half, 3000);
    EXPECT_TRUE(cut.closed);
    EXPECT_TRUE(cut.reply.empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));

    // A thousand connections held open by one address get its share of the slots (300), the others are
    // closed at once, logged once; other addresses are served meanwhile, and so is the flooding address
    // once its connections are gone. (A listener of its own, whose time limit outlasts the test however
    // slow the machine: the held connections must still be open when they are counted.)
    server::ListenerOptions listen;
    listen.port = 0;
    listen.threads = 2;
    listen.requestTimeoutMs = 120000;
    listen.maxConnections = 4000;
    listen.maxPerAddress = 300;
    std::string error;
    server::Listener* listener = server::StartListener(*service_, listen, &error);
    ASSERT_NE(listener, nullptr) << error;
    std::uint16_t port = server::ListenerPort(listener);
    LogCapture log;
    std::vector<int> idle;
    for (int i = 0; i < 1000; ++i) {
        int fd = Connect(port, "127.0.0.2");
        if (fd >= 0) idle.push_back(fd);
    }
    // All thousand connects succeed, those the server turns away included, because the refusal is
    // a close after the handshake. The refused ones are counted further down, by looking for
    // closed sockets.
    EXPECT_EQ(idle.size(), 1000u);
    auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
    // The listener accepts and refuses on threads of its own, so the counts are waited for. With
    // 300 of 1000 connections kept, 700 must be refused; the exact comparisons after the loop
    // would catch one refusal too many.
    while (server::RefusedConnections(listener) < 700 && std::chrono::steady_clock::now() < settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server::RefusedConnections(listener), 700);
    EXPECT_EQ(server::OpenConnections(listener), 300);
    std::size_t refused = 0;
    // The client's side has to agree with the server's counters. The wait is 0 because the
    // refusals are already done, and any wait would be spent again on each of the 300 sockets that
    // stay open.
    for (int fd : idle) refused += ClosedWithin(fd, 0);
    EXPECT_EQ(refused, 700u);
    EXPECT_EQ(ReplyType(Send(port, good, 10000, "127.0.0.3").reply), ranking::kCountryListReply);
    EXPECT_EQ(ReplyType(Send(port, good, 10000).reply), ranking::kCountryListReply);
    EXPECT_EQ(log.Count("refusing protocol connections from 127.0.0.2"), 1) << log.All();
    for (int fd : idle) close(fd);
    auto drained = std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
    while (server::OpenConnections(listener) > 0 && std::chrono::steady_clock::now() < drained)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReplyType(Send(port, good, 10000, "127.0.0.2").reply), ranking::kCountryListReply);
    // Stopped before `log` is destroyed and before the fixture takes the service down, as the
    // listener uses the service until then.
    server::StopListener(listener);
}

TEST_F(ServerTest, AnAnswerSlowerThanTheRequestTimeLimitIsStillSent)
{
    // The time limit is the client's to keep while it sends; an answer that takes long goes out all the same.
    server::ServiceOptions delayed = service_->Options();
    // The answer is held back for 600 ms against a limit of 200 ms, so a deadline that also
    // covered the answer would have cut this client off long before the reply.
    delayed.answerDelayMs = 600;
    server::Service slow(*db_, service_->Countries(), delayed);
    server::ListenerOptions listen;
    listen.port = 0;
    listen.threads = 2;
    listen.requestTimeoutMs = 200;
    std::string error;
    server::Listener* listener = server::StartListener(slow, listen, &error);
    ASSERT_NE(listener, nullptr) << error;

    ranking::UserInfoMessage create = NewUserMessage("slowpoke", "a-long-hash");
    auto start = std::chrono::steady_clock::now();
    Exchange answer = Send(server::ListenerPort(listener), Sealed(create), 30000);
    auto took = std::chrono::steady_clock::now() - start;
    server::StopListener(listener);
    // Proves that the delay really took place; without it the test would pass on a quick answer
    // and show nothing about the limit. The size is checked next because AsResult would turn a
    // missing reply into zeros.
    EXPECT_GE(took, std::chrono::milliseconds(delayed.answerDelayMs));
    ASSERT_EQ(answer.reply.size(), sizeof(ranking::ResultReply));
    EXPECT_EQ(ranking::Get(AsResult(answer.reply).status), server::kStatusDone);
}

TEST_F(ServerTest, RepeatedFailedSignInsFromOneAddressAreHeldOff)
{
    ASSERT_EQ(NewUser("dee", "right-pass"), 0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ranking::Get(PostRaw("dee", "wrong-pass", 10).status), server::kStatusBadPassword);
    // The password is right this time, and it is still refused: after six failures the address is
    // held off before the password matters. An answer of done here would let a guesser learn which
    // try was correct.
    ranking::ResultReply held = PostRaw("dee", "right-pass", 10);
    EXPECT_EQ(ranking::Get(held.status), server::kStatusTooManyFailures);
    EXPECT_NE(std::string(held.text).find("wait"), std::string::npos);
}

TEST_F(ServerTest, TheRankingPageListsPlayersInOrderWithNamesEscaped)
{
    ASSERT_EQ(NewUser("ann", "pa55-ann"), 0);
    ASSERT_EQ(NewUser("bob", "pa55-bob"), 0);
    // The nickname is text a player chooses, so it carries markup here. The page must show it as
    // characters: `<` becomes &lt; and `'` becomes &#39;.
    ASSERT_EQ(Post("ann", "pa55-ann", 300, "<script>alert('x')</script>"), 0);
    ASSERT_EQ(Post("bob", "pa55-bob", 900, "Bob & Co"), 0);

    httplib::Client http("127.0.0.1", server::PagesPort(pages_));
    auto table = http.Get("/games/6b29fc40-ca47-1067-b31d-00dd010662da");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->status, 200);
    const std::string& html = table->body;
    // Looks through the whole page, so a script tag of the page's own, written just like this,
    // would fail the test as well.
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    std::size_t bob = html.find("Bob &amp; Co");
    std::size_t ann = html.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
    ASSERT_NE(bob, std::string::npos);
    ASSERT_NE(ann, std::string::npos);
    EXPECT_LT(bob, ann) << "the better player first";

    auto player = http.Get("/games/6b29fc40-ca47-1067-b31d-00dd010662da/players/ann");
    ASSERT_TRUE(player);
    EXPECT_NE(player->body.find("is number 2 of 2 with 300 points"), std::string::npos);
    EXPECT_EQ(http.Get("/games/no-such-game")->status, 404);
}

TEST_F(ServerTest, ABurstOfWrongPasswordsIsHeldToTheLimitAndHashesRunOffTheNetworkThreads)
{
    ASSERT_EQ(NewUser("eve", "right-pass"), 0);
    // Hashes that last, so that the burst's sign-ins are all in flight together and the hashing of new
    // accounts outlasts the country list's answer many times over, however fast the machine is.
    server::ServiceOptions options = service_->Options();
    // Sixteen hashes of 500 ms on two threads need 16 / 2 x 500 ms = 4 s, which gives the test
    // time to act while they run. These options go to a second service over the same database, so
    // the fixture's own service keeps its speed.
    options.hashDelayMs = 500;
    options.hashThreads = 2;
    server::Service slow(*db_, service_->Countries(), options);
    server::ListenerOptions listen;
    listen.port = 0;
    listen.threads = 2;
    listen.requestTimeoutMs = 5000;
    std::string error;
    server::Listener* listener = server::StartListener(slow, listen, &error);
    ASSERT_NE(listener, nullptr) << error;
    std::uint16_t port = server::ListenerPort(listener);

    auto post = [&](const char* password) {
        ranking::PostRequest request{};
        ranking::InitHeader(&request.header, ranking::kPostRequest);
        std::strcpy(request.userId, "eve");
        std::strcpy(request.password, password);
        std::strcpy(request.firstText, "Tundrop");
        std::strcpy(request.secondText, "Eve");
        ranking::Set(&request.results[0], 5u);
        return Sealed(request);
    };
    // Sixteen new accounts at once: at most two hashes run at a time (each would hold its memory), and a
    // country list asked for meanwhile is answered while they wait, from the same address.
    std::vector<std::thread> creating;
    std::atomic<int> created{0};
    for (int i = 0; i < 16; ++i)
        creating.emplace_back([&, i] {
            ranking::UserInfoMessage create = NewUserMessage("burst-" + std::to_string(i), "burst-pass");
            if (ranking::Get(AsResult(Send(port, Sealed(create), 30000).reply).status) == server::kStatusDone)
                ++created;
        });
    auto hashing = std::chrono::steady_clock::now() + std::chrono::milliseconds(3000);
    // The country list must be asked for while a hash is running, or it would prove nothing. The
    // wait has an end, so a service that never starts hashing fails the checks below and doesn't
    // hang the test.
    while (slow.HashesRunning() == 0 && std::chrono::steady_clock::now() < hashing)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ranking::CountryListRequest countries{};
    ranking::InitHeader(&countries.header, ranking::kCountryListRequest);
    ranking::Set(&countries.wanted, ranking::kCountryListReply);
    auto asked = std::chrono::steady_clock::now();
    Exchange list = Send(port, Sealed(countries), 10000);
    auto waited = std::chrono::steady_clock::now() - asked;
    // Sampled right after the list arrives and before the joins, since no creation is under way
    // once they return.
    bool stillHashing = slow.HashesRunning() > 0;
    for (std::thread& t : creating) t.join();
    EXPECT_EQ(ReplyType(list.reply), ranking::kCountryListReply);
    // Sixteen hashes of 500 ms on two threads take four seconds; on the network's two threads they would
    // have kept the list waiting behind most of them.
    EXPECT_TRUE(stillHashing) << "the list was answered while accounts were still being hashed";
    EXPECT_LT(waited, std::chrono::milliseconds(2000));
    EXPECT_EQ(created.load(), 16);
    // Their first postings at once to another server process (which has verified none of their
    // passwords yet), from one address: more than the limit are in flight together, none is refused.
    server::Service other(*db_, service_->Countries(), options);
    server::Listener* otherListener = server::StartListener(other, listen, &error);
    ASSERT_NE(otherListener, nullptr) << error;
    std::uint16_t otherPort = server::ListenerPort(otherListener);
    std::vector<std::thread> signing;
    std::atomic<int> postedAll{0};
    for (int i = 0; i < 16; ++i)
        signing.emplace_back([&, i] {
            ranking::PostRequest request{};
            ranking::InitHeader(&request.header, ranking::kPostRequest);
            std::snprintf(request.userId, sizeof request.userId, "burst-%d", i);
            std::strcpy(request.password, "burst-pass");
            std::strcpy(request.firstText, "Tundrop");
            std::strcpy(request.secondText, "Burst");
            ranking::Set(&request.results[0], 5u);
            if (ranking::Get(AsResult(Send(otherPort, Sealed(request), 30000).reply).status) == server::kStatusDone)
                ++postedAll;
        });
    for (std::thread& t : signing) t.join();
    server::StopListener(otherListener);
    EXPECT_EQ(postedAll.load(), 16);
    EXPECT_GT(other.PeakHashesRunning(), 0) << "the postings verified their passwords";

    // Thirty wrong passwords at once from one address: the limit (6) counts those still being checked.
    std::vector<std::uint32_t> statuses(30);
    std::vector<std::thread> burst;
    for (std::size_t i = 0; i < statuses.size(); ++i)
        burst.emplace_back(
            [&, i] { statuses[i] = ranking::Get(AsResult(Send(port, post("wrong-pass"), 20000).reply).status); });
    for (std::thread& t : burst) t.join();
    int checked = 0, refused = 0;
    for (std::uint32_t status : statuses) {
        checked += status == server::kStatusBadPassword;
        refused += status == server::kStatusTooManyFailures;
    }
    // The burst goes to `slow`, which has seen no failed sign-in yet, so the whole limit is free:
    // 6 passwords are checked and 30 - 6 = 24 are turned away. If only finished checks counted,
    // many more would get through before the first failure was known.
    EXPECT_EQ(checked, 6);
    EXPECT_EQ(refused, 24);

    server::StopListener(listener);
    EXPECT_LE(slow.PeakHashesRunning(), 2);
}

TEST_F(ServerTest, AFailingDatabaseIsLoggedOnceAndItsRecoveryToo)
{
    if (std::string(db_->Kind()) != "sqlite") GTEST_SKIP() << "a full disk is made with SQLite's page limit";
    ASSERT_EQ(NewUser("fay", "pa55-fay"), 0);
    ASSERT_EQ(ranking::Get(PostRaw("fay", "pa55-fay", 10).status), server::kStatusDone);
    LogCapture log;
    std::vector<server::Row> rows;
    std::string error;
    ASSERT_TRUE(db_->Exec("SELECT page_count FROM pragma_page_count()", {}, &rows, &error)) << error;
    // A database that cannot grow is what a full disk makes of it: every write fails with SQLITE_FULL.
    ASSERT_TRUE(db_->Exec("PRAGMA max_page_count = " + rows[0][0], {}, nullptr, &error)) << error;
    int failedAt = -1;  // the free room left in the last pages takes a few new users first
    for (int i = 0; i < 300 && failedAt < 0; ++i)
        if (NewUserRaw(("gus" + std::to_string(i)).c_str(), "pa55-gus") == server::kStatusUnavailable) failedAt = i;
    ASSERT_GE(failedAt, 0) << "the page limit never failed a write";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(NewUserRaw(("hal" + std::to_string(i)).c_str(), "pa55-hal"), server::kStatusUnavailable);
    // At least four writes have failed by now, the one that ended the loop and three more, and
    // they share one log line. The log marks the change from working to failing, so a long outage
    // doesn't fill it.
    EXPECT_EQ(log.Count("database failed"), 1) << log.All();
    EXPECT_EQ(log.Count("full"), 1) << log.All();
    EXPECT_FALSE(db_->Works());
    ASSERT_TRUE(db_->Exec("PRAGMA max_page_count = 1000000", {}, nullptr, &error)) << error;
    EXPECT_EQ(NewUserRaw("ida", "pa55-ida"), server::kStatusDone);
    EXPECT_EQ(log.Count("database works again"), 1) << log.All();
    EXPECT_TRUE(db_->Works());
    // The passwords sent in this test all contain "pa55", so one search covers them. Keep that
    // mark in new ones, or this check no longer sees them.
    EXPECT_EQ(log.All().find("pa55"), std::string::npos) << "no password in the log";
}

// Clients that trickle a byte at a time: each is cut off at the whole request's deadline (2 s here)
// however often it sends, occupies no thread meanwhile, and an address gets its share of the connections.
TEST_F(ServerTest, SlowPageClientsAreCutOffAndOthersStillServed)
{
    ASSERT_EQ(NewUser("jo", "pa55-jo"), 0);
    ASSERT_EQ(Post("jo", "pa55-jo", 40), 0);
    server::PagesOptions options;
    options.port = 0;
    options.threads = 2;
    options.requestTimeoutMs = 2000;
    options.maxPerAddress = 24;
    std::string error;
    server::Pages* pages = server::StartPages(*db_, options, &error);
    ASSERT_NE(pages, nullptr) << error;
    std::uint16_t port = server::PagesPort(pages);
    LogCapture log;
    std::vector<int> trickling;
    for (int i = 0; i < 20; ++i) {
        int fd = Connect(port, "127.0.0.2");
        ASSERT_GE(fd, 0);
        trickling.push_back(fd);
    }
    // A request of 150 bytes at a byte every 100 ms: 15 s, if nothing cut it off.
    std::string request =
        "GET /games/6b29fc40-ca47-1067-b31d-00dd010662da HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(70, 'z') +
        "\r\n\r\n";
    std::atomic<bool> stop{false};
    auto start = std::chrono::steady_clock::now();
    std::thread trickle([&] {
        for (std::size_t at = 0; !stop && at < request.size(); ++at) {
            // Sends one byte to each of the twenty clients per round. A per-read timeout would
            // start afresh every 100 ms and never fire. Once the server has cut a client off its
            // send fails, and the loop carries on with the others.
            for (int fd : trickling) (void)send(fd, request.data() + at, 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    httplib::Client http("127.0.0.1", port);
    http.set_read_timeout(10, 0);
    auto page = http.Get("/games/6b29fc40-ca47-1067-b31d-00dd010662da");
    int cutBefore = 0;
    // Counted straight after the page arrives and before anything else takes time. Finding none
    // cut off shows that the twenty clients were still connected while the page was served, so two
    // threads were enough for them all.
    for (int fd : trickling) cutBefore += ClosedWithin(fd, 0);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(cutBefore, 0) << "the page was served while twenty clients trickled";
    int cutOff = 0;
    for (int fd : trickling) cutOff += ClosedWithin(fd, 10000);
    auto took = std::chrono::steady_clock::now() - start;
    // The bytes keep flowing until every client has been checked, so the server did the cutting
    // and not a pause in sending. The thread is joined before the descriptors are closed, because
    // a closed number may be given out again and would then receive its bytes.
    stop = true;
    trickle.join();
    for (int fd : trickling) close(fd);
    EXPECT_EQ(cutOff, 20);
    EXPECT_LT(took, std::chrono::milliseconds(10000)) << "the deadline is for the whole request, not each read";

    // One address holds at most its share (24 here): the rest are closed at once and logged once.
    std::vector<int> flood;
    // A failed connect would be stored as -1, which the closing loop below skips. With 24 of the
    // 60 kept, 60 - 24 = 36 must be refused.
    for (int i = 0; i < 60; ++i) flood.push_back(Connect(port, "127.0.0.4"));
    auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
    while (server::PagesRefused(pages) < 36 && std::chrono::steady_clock::now() < settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server::PagesRefused(pages), 36);
    EXPECT_EQ(log.Count("refusing page connections from 127.0.0.4"), 1) << log.All();
    auto healthy = http.Get("/healthz");
    ASSERT_TRUE(healthy);
    EXPECT_EQ(healthy->status, 200);
    for (int fd : flood)
        if (fd >= 0) close(fd);
    server::StopPages(pages);
}

TEST_F(ServerTest, HealthAndMetricsAreServed)
{
    ASSERT_EQ(NewUser("kit", "pa55-kit"), 0);
    ASSERT_EQ(Post("kit", "pa55-kit", 70), 0);
    EXPECT_EQ(ranking::Get(PostRaw("kit", "pa55-kit", 60).status), server::kStatusNotPosted);
    EXPECT_EQ(ranking::Get(PostRaw("kit", "bad-pass", 80).status), server::kStatusBadPassword);
    // The server notes the last client's close on its own thread, after the reply has gone out.
    auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(20000);
    while (server::OpenConnections(listener_) != 0 && std::chrono::steady_clock::now() < settle)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    httplib::Client http("127.0.0.1", server::PagesPort(pages_));
    auto health = http.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");
    auto metrics = http.Get("/metrics");
    ASSERT_TRUE(metrics);
    ASSERT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
    const std::string& text = metrics->body;
    // The counts follow from the four requests above: one new user and three postings, of which
    // one was done, one not posted and one refused for its password. That makes two replies with
    // status 0 and four timed answers. The newline ending a value matters, as "3" alone would also
    // match 30.
    for (const char* line :
         {"toptally_postings_total 3\n", "toptally_replies_total{status=\"0\"} 2\n",
          "toptally_replies_total{status=\"6\"} 1\n", "toptally_replies_total{status=\"12\"} 1\n",
          "toptally_sign_in_refusals_total 0\n", "toptally_answer_seconds_count 4\n",
          "toptally_answer_seconds_bucket{le=\"+Inf\"} 4\n", "# TYPE toptally_answer_seconds histogram\n",
          "toptally_database_up 1\n", "toptally_open_connections{listener=\"protocol\"} 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    EXPECT_EQ(text.find("pa55"), std::string::npos);
    auto post = http.Post("/metrics", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 405);
}

// The standings the replies and the pages give, against the counting query, over random postings: scores
// spread over the whole 32-bit range and scores crowded into a few values (ties, one bucket), players
// raising, lowering (not posted) and deleted; then a database of the first schema version migrated.
TEST_F(ServerTest, StandingsAgreeWithCountingOnRandomPostings)
{
    constexpr int kPlayers = 60;
    // The fixed seed makes the run repeatable, so a failure comes back in the same round with the
    // same player and score.
    std::mt19937 random(20270103);
    auto message = [](auto record) {
        std::vector<std::uint8_t> bytes = Sealed(record);
        return bytes;
    };
    for (int p = 0; p < kPlayers; ++p) {
        ASSERT_EQ(ranking::Get(
                      AsResult(service_->HandleNow(message(NewUserMessage("p" + std::to_string(p), "pw")), "10.0.0.1"))
                          .status),
                  server::kStatusDone);
    }
    const char* games[] = {"11111111-2222-3333-4444-555555555555", "66666666-7777-8888-9999-000000000000"};
    auto count = [&](const std::string& sql, const server::Params& params) {
        std::vector<server::Row> rows;
        std::string error;
        EXPECT_TRUE(db_->Exec(sql, params, &rows, &error)) << error;
        // An empty result gives -1, which no real count can be, so a failed query shows up as a
        // mismatch too.
        return rows.empty() ? -1LL : std::stoll(rows[0][0]);
    };
    auto check = [&](const std::string& when) {
        for (const char* game : games) {
            long long players = count("SELECT COUNT(*) FROM results WHERE game_id = $1", {game});
            for (int probe = 0; probe < 40; ++probe) {
                // Odd probes take scores from the full 32-bit range and even ones from 0 to 39,
                // which is under the crowded postings at 1000 to 1007 and so tests the lower end.
                // The probed score need not belong to a player.
                long long score = probe % 2 ? static_cast<long long>(random()) : static_cast<long long>(random() % 40);
                server::Standing standing;
                std::string error;
                ASSERT_TRUE(server::FindStanding(*db_, game, score, &standing, &error)) << error;
                EXPECT_EQ(standing.players, players) << when;
                // The rank is one more than the number of strictly higher scores, so equal scores
                // share it: with 1007, 1005, 1005 and 1002, both players at 1005 are 2nd and the
                // one at 1002 is 4th.
                EXPECT_EQ(standing.rank, count("SELECT COUNT(*) FROM results WHERE game_id = $1 AND score > $2",
                                               {game, std::to_string(score)}) +
                                             1)
                    << when << ": score " << score;
            }
        }
    };
    for (int round = 0; round < 400; ++round) {
        int p = static_cast<int>(random() % kPlayers);
        const char* game = games[random() % 2];
        // Every third round draws from all 32 bits, so about half of those scores are above the
        // largest signed int. They have to be stored and ranked as unsigned, or the counts would
        // disagree. The other rounds choose among eight values to force ties.
        std::uint32_t score = round % 3 == 0 ? static_cast<std::uint32_t>(random()) : 1000 + random() % 8;
        ranking::PostRequest post{};
        ranking::InitHeader(&post.header, ranking::kPostRequest);
        std::snprintf(post.userId, sizeof post.userId, "p%d", p);
        std::strcpy(post.password, "pw");
        std::strcpy(post.firstText, "Game");
        std::strcpy(post.secondText, post.userId);
        ranking::Set(&post.results[0], score);
        ranking::ParseGuidText(game, 37, post.firstId);
        // Calls the service directly, without a socket, so 400 rounds stay quick and run strictly
        // one after another. The counting query below then sees exactly the state the reply was
        // made from.
        ranking::ResultReply reply = AsResult(service_->HandleNow(message(post), "10.0.0.1"));
        std::uint32_t status = ranking::Get(reply.status);
        ASSERT_TRUE(status == server::kStatusDone || status == server::kStatusNotPosted) << status;
        if (status == server::kStatusDone) {
            long long rank =
                count("SELECT COUNT(*) FROM results WHERE game_id = $1 AND score > $2", {game, std::to_string(score)}) +
                1;
            long long players = count("SELECT COUNT(*) FROM results WHERE game_id = $1", {game});
            std::string expected = "You are " + server::Ordinal(rank) + " of " + server::Thousands(players) +
                                   (players == 1 ? " player" : " players") + " of Game.";
            ASSERT_EQ(std::string(reply.text), expected) << "round " << round;
        }
        // True in rounds 96, 193, 290 and 387. The player deleted has just posted or was kept at a
        // higher score, so there is a result to take out of the standings. The account is made
        // again afterwards, since later rounds may sign in as the same player.
        if (round % 97 == 96) {
            ranking::UserInfoMessage remove{};
            ranking::InitHeader(&remove.header, ranking::kUserInfo);
            ranking::Set(&remove.requestKind, ranking::kStore);
            ranking::Set(&remove.action, ranking::kActionDelete);
            std::snprintf(remove.userId, sizeof remove.userId, "p%d", p);
            std::strcpy(remove.password, "pw");
            ASSERT_EQ(ranking::Get(AsResult(service_->HandleNow(message(remove), "10.0.0.1")).status),
                      server::kStatusDone);
            check("after deleting p" + std::to_string(p));
            ASSERT_EQ(ranking::Get(AsResult(service_->HandleNow(message(NewUserMessage("p" + std::to_string(p), "pw")),
                                                                "10.0.0.1"))
                                       .status),
                      server::kStatusDone);
        }
    }
    check("after the postings");

    // A database of the first schema: its results, no standings. Migrating counts them.
    std::string error;
    ASSERT_TRUE(db_->Exec("DROP TABLE rank_counts", {}, nullptr, &error)) << error;
    // Forgetting the later versions makes Migrate run those steps again, while the users and
    // results stay. The standings must then be rebuilt from the results alone, which the last
    // check compares with counting.
    ASSERT_TRUE(db_->Exec("DELETE FROM schema_migrations WHERE version > 1", {}, nullptr, &error)) << error;
    ASSERT_TRUE(server::Migrate(*db_, &error)) << error;
    EXPECT_EQ(count("SELECT MAX(version) FROM schema_migrations", {}), server::kSchemaVersion);
    check("after migrating");
}

TEST(ServerText, OrdinalsAndThousands)
{
    // The numbers ending in 11, 12 and 13 take "th" although they end in 1, 2 and 3, also behind a
    // hundred as in 112 and 2,311, while 21 goes back to "st".
    const struct {
        long long n;
        const char* ordinal;
    } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},      {12, "12th"},
                 {13, "13th"}, {17, "17th"}, {21, "21st"}, {112, "112th"}, {2311, "2,311th"}, {1000000, "1,000,000th"}};
    for (const auto& c : cases) EXPECT_EQ(server::Ordinal(c.n), c.ordinal) << c.n;
    // The input holds all five escaped characters. The ampersands of the new entities must not be
    // escaped again: `<` has to give &lt; and not &amp;lt;.
    EXPECT_EQ(server::EscapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
