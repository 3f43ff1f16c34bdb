// The built libtoptally.so, loaded by path as a game loads it, with its own copy of everything inside:
// found by name, activated, posting to the fake server, deactivated.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/storage/libraries.h"
#include "ranking/include/toptally.h"
#include "tests/ranking/fake_server.h"

namespace ranking_test {
namespace {

TEST(SharedLibrary, LoadsAndPostsLikeAGame)
{
    platform::ModuleHandle module = platform::LoadCodeLibrary(TDR_TOPTALLY_LIBRARY);
    ASSERT_NE(module, nullptr);
    auto activate =
        reinterpret_cast<TT_ActivateToptallyAPI_Function>(platform::FindEntryPoint(module, "TT_ActivateToptallyAPI"));
    auto deactivate = reinterpret_cast<TT_DeactivateToptallyAPI_Function>(
        platform::FindEntryPoint(module, "TT_DeactivateToptallyAPI"));
    auto enable = reinterpret_cast<TT_EnableMessages_Function>(platform::FindEntryPoint(module, "TT_EnableMessages"));
    auto setInternet = reinterpret_cast<TT_SetInternetInformation_Function>(
        platform::FindEntryPoint(module, "TT_SetInternetInformation"));
    auto post = reinterpret_cast<TT_PostScore_Function>(platform::FindEntryPoint(module, "TT_PostScore"));
    // Stops the test before a missing entry point could be called through a null pointer.
    ASSERT_TRUE(activate && deactivate && enable && setInternet && post);
    EXPECT_EQ(platform::FindEntryPoint(module, "_ZN7ranking9PostScoreEPK12ScorePosting"), nullptr);  // internals hidden

    FakeServer server;
    server.Script(Reply(ResultReplyBytes(0)));
    ScorePosting posting;
    // Zeroing leaves every field not set below empty; size is filled in afterwards because this
    // would erase it.
    std::memset(&posting, 0, sizeof(posting));
    posting.size = sizeof(posting);
    std::strcpy(posting.firstText, "Tundrop");
    std::strcpy(posting.secondText, "default.tdr");
    std::strcpy(posting.userId, "nibbet");
    std::strcpy(posting.password, "pw");
    EXPECT_EQ(post(&posting, 0), 11);  // not yet active
    activate();
    EXPECT_EQ(enable(0), 0);
    // Goes through the loaded module's own entry point, because UseForLibrary() calls the function
    // linked into the test program and would not configure this copy.
    EXPECT_EQ(setInternet("127.0.0.1", server.Port()), 0);
    EXPECT_EQ(post(&posting, 0), 0);
    // Exactly one request shows that the post refused before activation never reached the server.
    // The count can be read at once, since the server records a request before replying.
    EXPECT_EQ(server.Requests().size(), 1u);
    deactivate();
    EXPECT_EQ(post(&posting, 0), 11);
    // Unloaded last, because the function pointers above lead into the module.
    platform::FreeModule(module);
}

}  // namespace
}  // namespace ranking_test
