// A small board for the creature and bird tests: every cell of the playfield empty, the margins as the
// round's set-up leaves them, the picture sizes of the art (no surfaces: nothing is drawn), the random
// generator from its start, a simulated clock, and Nibbet standing far from everything.
#pragma once

#include <gtest/gtest.h>

#include "game/board/board.h"
#include "game/board/geometry.h"
#include "game/board/status.h"
#include "game/display/catalogue.h"
#include "game/display/sprites.h"
#include "game/frame/random.h"
#include "game/frame/run_state.h"
#include "game/play/creatures.h"
#include "game/play/game.h"
#include "game/play/player.h"
#include "game/play/round.h"
#include "game/settings/settings.h"
#include "platform/system/clock.h"

namespace creature_fixture {

struct PictureSize {
    int first, last, width, height;
};
// The sizes of docs/ART.md for the pictures the creatures and birds use.
constexpr PictureSize kPictureSizes[] = {
    {0, 7, 34, 52},   {8, 11, 40, 48},  {18, 25, 36, 66}, {26, 27, 40, 36}, {32, 33, 40, 36},
    {40, 40, 40, 48}, {41, 44, 24, 24}, {46, 53, 62, 56}, {89, 92, 60, 54}, {246, 253, 62, 56},
};

class CreatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::UseSimulatedClock(true);
        frame::ResetRunState();
        settings::Settings = settings::GameSettings{};
        settings::Settings.soundAllowed = 0;
        display::ClearAllSprites();
        display::BallFrame = 41;
        for (int n = 0; n < display::kImageCount && !saved_; ++n) {
            savedSizes_[n][0] = display::Images[n].Width;
            savedSizes_[n][1] = display::Images[n].Height;
        }
        saved_ = true;  // cases that start afresh call SetUp again
        for (const PictureSize& p : kPictureSizes) {
            for (int n = p.first; n <= p.last; ++n) {
                display::Images[n].Width = p.width;
                display::Images[n].Height = p.height;
            }
        }
        board::TheBoard = board::Board{};
        for (int y = 1; y <= 11; ++y)
            for (int x = 0; x < board::kPlayColumns; ++x) board::SetCellCode(x, y, board::kEmpty);
        play::TheGame = play::Game{};
        play::TheGame.round = 1;
        play::TheGame.level = 1;
        play::TheGame.ballSlots = 3;
        play::TheRound = play::Round{};
        play::TheNibbet = play::Nibbet{};
        play::ResetCreatureSlots();
        frame::RndState = 1;
        PlaceNibbet(38, 10);
    }

    void TearDown() override
    {
        // The catalogue may hold the real pictures of another suite of this process: only the sizes changed.
        for (int n = 0; n < display::kImageCount; ++n) {
            display::Images[n].Width = savedSizes_[n][0];
            display::Images[n].Height = savedSizes_[n][1];
        }
        platform::UseSimulatedClock(false);
    }

    // Nibbet stands on (x, y): his cell and his sprite 200.
    static void PlaceNibbet(int x, int y)
    {
        play::TheNibbet.nibbetX = x;
        play::TheNibbet.nibbetY = y;
        board::Point at = board::StandingPoint(x, y);
        display::ShowSprite(board::kNibbetSprite, at.x, at.y, 2);
        display::Sprites[board::kNibbetSprite].Centred = 1;
        display::Sprites[board::kNibbetSprite].OnBoard = 1;
    }

    // Tessel n with `code` on (x, y), as the set-up makes it.
    static void PutTessel(int x, int y, char code = board::kUnchanged)
    {
        int n = ++board::TheBoard.tesselCount;
        board::SetCellCode(x, y, code);
        board::TheBoard.tesselRefs[y][x] = static_cast<unsigned char>(n + board::kTesselRefOffset);
        board::Point at = board::TesselPoint(x, y);
        display::ShowSprite(299 + n, at.x, at.y, board::TheBoard.imageBase + (code == '.' ? 0 : code == '/' ? 1 : 2));
        if (code != board::kFinished) board::TheBoard.tesselsToChange += 1;
    }

    static void AddBallStart(int x, int y)
    {
        board::TheBoard.ballStart[board::TheBoard.ballStarts++] = levels::Cell{x, y};
    }

    int savedSizes_[display::kImageCount][2] = {};
    bool saved_ = false;

    static play::CreatureSlot& Slot(int s) { return play::Creatures.slot[s]; }
    static const display::SpriteRecord& Sprite(int n) { return display::Sprites[n]; }
};

}  // namespace creature_fixture
