// The pointer sprite (501): placed at the pointer by the frame pump on every pass, its picture chosen by
// the pass's pointer mode and animated. Game thread only.
#pragma once

namespace display {

extern int PointerTick;  // 0-3: the animated pointers advance when it is 0

// One pass's placing of the pointer sprite. `pointerMode`: 0 the arrow, 1-4 the hop arrows, 6-17 the
// Construction Set's tools; other values leave the sprite as it is. Hidden while frame::Input.pointerShown is 0.
void MovePointer(int pointerMode);

// The pointer images of a mode: first and count (3 animated, 1 still); false for modes that leave the
// pointer unchanged.
bool PointerImages(int pointerMode, int* firstImage, int* count);

}  // namespace display
