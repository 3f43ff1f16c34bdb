// A round on a small board, headless: the main window with the game's window procedure, the display,
// the generated pictures, the simulated clock, and a level set file written from a layout built here.
#pragma once

#include "game/levels/levelset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace round_fixture {

// The message dialogs shown so far (title, then text).
struct Shown {
    std::string title;
    std::string text;
};
extern std::vector<Shown> Messages;

// Rows 1.. of a layout from text ('A' or ' ' empty), the rest of the layout as given.
void SetRows(levels::RoundLayout& layout, const std::vector<std::string>& rows);
// A layout with every lattice cell of columns 0..10, rows 1..10 a tessel ".", Nibbet on (5, 4), one ball
// start, both Icy starts: a round that can be played.
levels::RoundLayout SmallLayout();
// Writes `layout` as level 1, round 1 of a fresh set file and makes it the current set.
void WriteSet(const levels::RoundLayout& layout);

class RoundTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A game at level 1, round 1 with the given layout and rules; StartRound's result.
    bool Start(const levels::RoundLayout& layout, int jumpTwice = 0, int changeBack = 0);
    // n ticks (stops early when the round ends).
    void Ticks(int n);
    // A message through the queue, dispatched by the next pump pass.
    static void PostKey(int key, bool up);
    static void PostSystemChar(char letter);

public:
    // PostKey for helpers outside the fixture (a pass observer that plays).
    static void PostKeyForTest(int key, bool up) { PostKey(key, up); }
};

}  // namespace round_fixture
