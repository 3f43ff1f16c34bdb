#include "game/frame/random.h"

namespace frame {

std::uint32_t RndState = 1;

int RndNext()
{
    RndState = RndState * 214013u + 2531011u;
    return static_cast<int>((RndState >> 16) & 0x7FFFu);
}

int Rnd(int n)
{
    // f is 1/32767 in single precision (3.0518509e-5). In double precision r = 32767 gives a product just
    // under n; in single precision it would round to n itself, hence the double and the guard.
    constexpr float kScale = 1.0f / 32767.0f;
    int r = RndNext();
    if (n <= 0) return 0;
    int value = static_cast<int>(static_cast<double>(r) * static_cast<double>(kScale) * n);
    return value >= n ? n - 1 : value;
}

}  // namespace frame
