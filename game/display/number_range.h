// A run of numbers one owner holds (sprite numbers, picture numbers), and the check that keeps the runs of
// owners used at the same time apart.
#pragma once

namespace display {

struct NumberRange {
    int first;
    int last;
    constexpr int Count() const { return last - first + 1; }
    constexpr bool Holds(int number) const { return number >= first && number <= last; }
    // Within 0 .. count - 1, and not empty.
    constexpr bool Within(int count) const { return first >= 0 && first <= last && last < count; }
};

// Every range within 0 .. count - 1, and no two sharing a number.
template <int N>
constexpr bool RangesAreApart(const NumberRange (&ranges)[N], int count)
{
    for (const NumberRange& a : ranges) {
        if (!a.Within(count)) return false;
        for (const NumberRange& b : ranges)
            if (&a != &b && a.first <= b.last && b.first <= a.last) return false;
    }
    return true;
}

}  // namespace display
