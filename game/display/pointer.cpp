/*
 * Turns a pointer mode into a run of pictures through a table checked at compile time, and places
 * the pointer sprite at the input position. MovePointer keeps no frame number of its own: it reads
 * the current picture back from the sprite record, and PointerTick slows the stepping. The sprite
 * is only recorded here; ComposeFrame draws it.
 */
#include "game/display/pointer.h"

#include "game/display/picture_numbers.h"
#include "game/display/sprites.h"
#include "game/frame/run_state.h"

namespace display {

int PointerTick = 0;

namespace {

struct PointerMode {
    int mode;
    int firstImage;
    int count;  // 3 animated, 1 still
};

// The hop pointers "MC11".."MC43" are four groups of three frames; the tool pointers "CSM1-1".."CSM11-3" are
// groups of three, except "CSM6", "CSM7" and "CSM8", which are still.
constexpr int HopPointer(int group) { return kHopPointerPictures.first + 3 * (group - 1); }
// Groups 6, 7 and 8 take one number instead of three, so each later group starts two lower per
// still group before it: group 9 is 346 + 24 - 6 = 364.
constexpr int ToolPointer(int group)
{
    return kToolPointerPictures.first + 3 * (group - 1) - (group > 6 ? 2 : 0) - (group > 7 ? 2 : 0) -
           (group > 8 ? 2 : 0);
}

constexpr PointerMode kPointerModes[] = {
    {0, kPointerPicture.first, 1}, {1, HopPointer(1), 3},    {2, HopPointer(4), 3},   {3, HopPointer(2), 3},
    {4, HopPointer(3), 3},         {6, ToolPointer(1), 3},   {7, ToolPointer(6), 1},  {8, ToolPointer(9), 3},
    {9, ToolPointer(11), 3},       {10, ToolPointer(2), 3},  {11, ToolPointer(4), 3}, {12, ToolPointer(3), 3},
    {14, ToolPointer(5), 3},       {15, ToolPointer(10), 3}, {16, ToolPointer(7), 1}, {17, ToolPointer(8), 1},
};
constexpr bool PointersInRange()
{
    for (const PointerMode& m : kPointerModes) {
        const PictureRange& range = m.mode == 0   ? kPointerPicture
                                    : m.mode <= 4 ? kHopPointerPictures
                                                  : kToolPointerPictures;
        if (!range.Holds(m.firstImage) || !range.Holds(m.firstImage + m.count - 1)) return false;
    }
    return true;
}
static_assert(PointersInRange(), "a pointer's frames outside its range of picture_numbers.h");
static_assert(ToolPointer(11) + 2 == kToolPointerPictures.last);

void ShowPointer(int image)
{
    ShowSprite(kPointerSprite, frame::Input.pointerX, frame::Input.pointerY, image);
    // ShowSprite leaves Centred as it was, so it is cleared here.
    Sprites[kPointerSprite].Centred = 0;  // anchored at its top-left corner
}

}  // namespace

bool PointerImages(int pointerMode, int* firstImage, int* count)
{
    for (const PointerMode& entry : kPointerModes) {
        if (entry.mode != pointerMode) continue;
        if (firstImage != nullptr) *firstImage = entry.firstImage;
        if (count != nullptr) *count = entry.count;
        return true;
    }
    return false;
}

void MovePointer(int pointerMode)
{
    if (!frame::Input.pointerShown) {
        Sprites[kPointerSprite] = SpriteRecord{};
        return;
    }
    PointerTick += 1;
    if (PointerTick > 3) PointerTick = 0;
    int first = 0;
    int count = 0;
    // An unlisted mode, such as 5, keeps the old picture and position, though the tick has already
    // advanced.
    if (!PointerImages(pointerMode, &first, &count)) return;
    if (count == 1) {
        ShowPointer(first);
        return;
    }
    const SpriteRecord& pointer = Sprites[kPointerSprite];
    int image = pointer.Shown ? pointer.ImageNo : 0;
    if (PointerTick == 0) image += 1;
    // Covers both the wrap and a change of mode: in mode 1, 332 steps to 333 and returns to 330; a
    // hidden pointer's 0 also starts at first.
    if (image < first || image >= first + count) image = first;
    ShowPointer(image);
}

}  // namespace display
