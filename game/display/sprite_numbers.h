// Who draws with which sprite numbers. The compositor draws the table by number, in layers (kBackLayer,
// the snow, kBehindBoardLayer, kBoardLayer in a round and in the editor, kFrontLayer, kTopLayer), so a
// sprite's number is also its depth. Each owner below names its own numbers inside its range, in its own
// header; the ranges of a round and of the editor are shown together, and the static_assert keeps them
// apart. The front-end screens (intro, title, scenes, menus) own every number below 300 while they are
// shown, as none of these owners is then, and pick theirs in their own files.
#pragma once

#include "game/display/number_range.h"

namespace display {

constexpr int kSpriteCount = 600;

using SpriteRange = NumberRange;

// The compositor's layers, back to front.
constexpr SpriteRange kBackLayer{0, 1};
constexpr SpriteRange kBehindBoardLayer{2, 8};  // drawn over the snow, behind the tessels
constexpr SpriteRange kBoardLayer{300, 499};    // drawn only in a round and in the editor
constexpr SpriteRange kFrontLayer{9, 299};
constexpr SpriteRange kTopLayer{500, kSpriteCount - 1};

// The owners of a round and of the editor.
// play: creature slot s falling behind the board; board: 6 is also Nibbet falling behind it.
constexpr SpriteRange kCreatureBehindSprites{1, 6};
constexpr SpriteRange kCreatureSprites{90, 95};      // play: the creature slots on the board; editor: the Icy starts
constexpr SpriteRange kExclamationSprites{99, 99};   // board: the "!" of a hit or a fall
constexpr SpriteRange kBallStartSprites{101, 109};   // editor: the snow-ball starts
constexpr SpriteRange kBirdSprites{160, 169};        // board: the carrier birds
constexpr SpriteRange kLandingSprites{170, 179};     // editor: the birds' landing marks
constexpr SpriteRange kEditorToolSprites{180, 182};  // editor: the tool strip and its frames
constexpr SpriteRange kNibbetSprites{200, 201};      // board: Nibbet and Nibbet leaving; editor: his start
constexpr SpriteRange kStatusSprites{255, 286};      // board: the status corner, the lives and the score
constexpr SpriteRange kEditorHighlightSprites{290, 290};  // editor: the pointer cell, drawn over the tessels
constexpr SpriteRange kPauseSprites{292, 292};            // play: the pause notice
constexpr SpriteRange kBoardSprites = kBoardLayer;        // board: tessel n is 299 + n; editor: the board's cells
constexpr SpriteRange kPointerSprites{501, 502};          // display: the pointer and the restore notice

namespace detail {
constexpr SpriteRange kRoundAndEditorRanges[] = {
    kCreatureBehindSprites, kCreatureSprites,   kExclamationSprites, kBallStartSprites, kBirdSprites,
    kLandingSprites,        kEditorToolSprites, kNibbetSprites,      kStatusSprites,    kEditorHighlightSprites,
    kPauseSprites,          kBoardSprites,      kPointerSprites,
};
static_assert(RangesAreApart(kRoundAndEditorRanges, kSpriteCount),
              "two owners of a round or of the editor share sprite numbers");
}  // namespace detail

}  // namespace display
