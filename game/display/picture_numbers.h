// Who shows which picture numbers: the 400 slots of the image catalogue (display::Images) that sprites
// name by number. The graphics library's pictures and the slots they are loaded into are fixed by the
// stored content, so every number here is the art's own; an owner names its pictures inside its range,
// here or in its own header.
//
// When which slots are filled:
// - Start-up loads the pointer (kPointerPicture) before anything is shown; the notice box
//   (kNoticeBoxPicture) is loaded by LoadCatalogue and by the restore after a loss.
// - The intro and the choice screen run before LoadCatalogue and load their pictures into any slot
//   (kIntroPictures, kChoicePictures, kChoiceQuestionPicture, apart from the pointer): nothing else is
//   loaded then.
// - LoadCatalogue (once, after the choice screen) releases the intro's and the choice screen's slots, then
//   loads kCatalogueEntries; those pictures stay for the rest of the run. Each catalogue range below is
//   exactly a run of kCatalogueEntries' slots, and every entry lies in one range (checked where the table
//   is, game/display/catalogue.cpp).
// - From then on the front-end screens (title, credits, menu) load their own pictures only into slots no
//   catalogue picture uses (kFrontEndPictures, kTitleSignPicture, kTitleQuestionPicture): kInUseRanges are
//   every range of that time, and the static_assert keeps them apart.
// The seal's entry picture (kSealEntryPicture) is a number of the creature table that no catalogue entry
// fills: the seal shows nothing for its first update, as every recorded game has it.
// tests/screens/front_end_test (TheScreensOwnPicturesNeverTakeACatalogueSlot) runs the screens in this order
// and checks which slots each leaves filled.
#pragma once

#include "game/display/number_range.h"

namespace display {

constexpr int kImageCount = 400;

using PictureRange = NumberRange;

// --- The catalogue's pictures (kCatalogueEntries), by what they are -----------------------------------------

// Nibbet: for hop direction d (1..4), 2d - 2 landed and 2d - 1 in the air (board::kHopPicture); 2 stands
// him on a cell, the menu's control marker; 0 is also a spare life.
constexpr PictureRange kNibbetPictures{0, 7};
constexpr PictureRange kSealPictures{8, 11};  // 8 right in the air, 9 right, 10 left (and dropping), 11 left in the air
constexpr PictureRange kStatusArrowPictures{12, 13};    // the status corner's left and right arrow
constexpr PictureRange kChaserPictures{18, 25};         // 18 + 2 (d - 1) landed, + 1 in the air
constexpr PictureRange kLeftIcyPictures{26, 27};        // moving, resting
constexpr PictureRange kRightIcyPictures{32, 33};       // moving, resting
constexpr PictureRange kSnowBallPictures{41, 44};       // the rolling frames (display::BallFrame); 41 as it enters
constexpr PictureRange kTargetLabelPicture{45, 45};     // over the status corner's target picture
constexpr PictureRange kSingleUseBirdPictures{46, 53};  // two wing groups of four pictures, the wings beating
constexpr int kBirdWingGroup = 4;
constexpr PictureRange kHitPicture{54, 54};         // the "!" of a hit
constexpr PictureRange kPanelPicture{55, 55};       // the level and round panel
constexpr PictureRange kLevelSignPictures{56, 65};  // "DIAMOND", "GREENBALL", then level n's number at 57 + n
constexpr PictureRange kFallPicture{67, 67};        // the "!" of a fall
constexpr PictureRange kGameOverPicture{74, 74};
constexpr PictureRange kPausePicture{75, 75};
constexpr PictureRange kScoreLabelPicture{76, 76};  // "SCORE"
constexpr PictureRange kDigitPictures{77, 86};  // "SC0".."SC9": the score, level and round, spare lives, ball starts
// Tessel shape s (1..11) is the four pictures from 85 + 4s: unchanged, half, finished, the target.
constexpr PictureRange kTesselPictures{89, 132};
constexpr int kTesselPicturesPerShape = 4;
constexpr int TesselPictureBase(int shape) { return kTesselPictures.first + kTesselPicturesPerShape * (shape - 1); }
constexpr PictureRange kEditorMarkPictures{135, 136};     // the Construction Set's place marker, its pointer cell
constexpr PictureRange kMenuHighlightPictures{161, 163};  // "LV", "LD", "ST": the menu's buttons lit
constexpr PictureRange kSmallFlakePictures{166, 189};     // six kinds of four frames
constexpr PictureRange kLargeFlakePicture{197, 197};      // "LSNOW"
constexpr PictureRange kReturningBirdPictures{246, 253};  // as the single-use birds', from 246
constexpr PictureRange kDissolvePictures{320, 328};       // "D1".."D9"
constexpr PictureRange kHopPointerPictures{330, 341};     // "MC11".."MC43", three frames each
constexpr PictureRange kToolStripPictures{342, 344};      // "CSBAR1".."CSBAR3"
constexpr PictureRange kToolFramePicture{345, 345};       // "BOXIN"
constexpr PictureRange kToolPointerPictures{346, 372};    // "CSM1-1".."CSM11-3"

// --- Loaded outside kCatalogueEntries, kept as long -----------------------------------------------------------

constexpr PictureRange kNoticeBoxPicture{194, 194};  // "GRBOX", shown while pictures load or are restored
constexpr PictureRange kPointerPicture{300, 300};    // "SMOUSE", loaded at start-up

// --- No catalogue picture --------------------------------------------------------------------------------------

constexpr PictureRange kSealEntryPicture{40, 40};  // the creature table's first picture of the seal

// --- The front-end screens' own slots ---------------------------------------------------------------------------

// Before LoadCatalogue: the intro's logo, stars and splash; the choice screen's buttons (loaded once the
// intro has freed 1, 2 and 7; it shows the intro's composed logo, 9) and its question.
constexpr PictureRange kIntroPictures{0, 48};
constexpr PictureRange kChoicePictures{1, 7};
constexpr PictureRange kChoiceQuestionPicture{301, 301};  // "QT1"
// After it: the title's sign, its name, actors and corner picture, the credits' lines (freed when they
// end), the menu's buttons (loaded anew over the title's actors); the title's question.
constexpr PictureRange kTitleSignPicture{71, 71};  // "SUPER"
constexpr PictureRange kFrontEndPictures{200, 231};
constexpr PictureRange kTitleQuestionPicture{301, 301};  // "QT2", in the choice screen's slot

namespace detail {
constexpr PictureRange kInUseRanges[] = {
    kNibbetPictures,     kSealPictures,      kStatusArrowPictures,   kChaserPictures,        kLeftIcyPictures,
    kRightIcyPictures,   kSnowBallPictures,  kTargetLabelPicture,    kSingleUseBirdPictures, kHitPicture,
    kPanelPicture,       kLevelSignPictures, kFallPicture,           kGameOverPicture,       kPausePicture,
    kScoreLabelPicture,  kDigitPictures,     kTesselPictures,        kEditorMarkPictures,    kMenuHighlightPictures,
    kSmallFlakePictures, kLargeFlakePicture, kReturningBirdPictures, kDissolvePictures,      kHopPointerPictures,
    kToolStripPictures,  kToolFramePicture,  kToolPointerPictures,   kNoticeBoxPicture,      kPointerPicture,
    kSealEntryPicture,   kTitleSignPicture,  kFrontEndPictures,      kTitleQuestionPicture,
};
static_assert(RangesAreApart(kInUseRanges, kImageCount),
              "two owners share picture numbers while the catalogue is loaded");
static_assert(!kIntroPictures.Holds(kPointerPicture.first) && !kChoicePictures.Holds(kPointerPicture.first) &&
                  kChoiceQuestionPicture.first != kPointerPicture.first,
              "the intro or the choice screen would load over the pointer");
static_assert(kIntroPictures.Within(kImageCount) && kChoicePictures.Within(kImageCount) &&
              kChoiceQuestionPicture.Within(kImageCount));
static_assert(TesselPictureBase(11) + kTesselPicturesPerShape - 1 == kTesselPictures.last);
}  // namespace detail

}  // namespace display
