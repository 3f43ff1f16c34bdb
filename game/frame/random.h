// The game's one random draw. Deterministic from start-up: the state is 1 when the program starts and is
// never reseeded, so every run draws the same sequence (replays depend on it).
#pragma once

#include <cstdint>

namespace frame {

// The generator's state: the classic linear congruential one, state = state x 214013 + 2531011 (mod 2^32).
// 1 at program start. Only Rnd advances it; tests put it back to 1 to replay from the start.
extern std::uint32_t RndState;

// The next raw value of the generator, 0..32767 (bits 16-30 of the new state).
int RndNext();

// A draw 0..n-1: the integer part of r x f x n in floating point, r the next raw value and f = 1/32767
// rounded to single precision. n <= 0 gives 0 (and still advances the generator).
int Rnd(int n);

}  // namespace frame
