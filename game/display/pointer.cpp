#include "game/display/pointer.h"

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

constexpr PointerMode kPointerModes[] = {
    {0, 300, 1}, {1, 330, 3},  {2, 339, 3},  {3, 333, 3},  {4, 336, 3},  {6, 346, 3},  {7, 361, 1},  {8, 364, 3},
    {9, 370, 3}, {10, 349, 3}, {11, 355, 3}, {12, 352, 3}, {14, 358, 3}, {15, 367, 3}, {16, 362, 1}, {17, 363, 1},
};

void ShowPointer(int image)
{
    ShowSprite(kPointerSprite, frame::Input.pointerX, frame::Input.pointerY, image);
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
    if (!PointerImages(pointerMode, &first, &count)) return;
    if (count == 1) {
        ShowPointer(first);
        return;
    }
    const SpriteRecord& pointer = Sprites[kPointerSprite];
    int image = pointer.Shown ? pointer.ImageNo : 0;
    if (PointerTick == 0) image += 1;
    if (image < first || image >= first + count) image = first;
    ShowPointer(image);
}

}  // namespace display
