// The fixture of the ranking library's tests: a fresh, active library with messages off, talking to its
// own fake server with short time limits; a clean registry; message boxes and web pages recorded (boxes
// answered from a queue, Yes/No boxes "No" when it is empty).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/dialogs/msgbox.h"
#include "ranking/include/toptally.h"
#include "tests/ranking/fake_server.h"

namespace ranking_test {

struct Recorded {
    std::vector<platform::RecordedMessageBox> boxes;  // every message box, in order
    std::deque<int> answers;                          // answers for the next boxes
    std::vector<std::string> pages;                   // every web page opened
};
extern Recorded recorded;

class RankingTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A posting that passes every check: both required texts, a user and a password, results, GUIDs.
    static ScorePosting ValidPosting();
    static UserRecord ValidUser();

    FakeServer server;
};

// Removes the library's keys from both hives.
void ClearToptallyRegistry();

}  // namespace ranking_test
