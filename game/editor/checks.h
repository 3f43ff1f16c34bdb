// Rule breaks told to the author as they are made: after an edit, the problems of the round that the
// set checker (tdrtool validate) finds now and did not find before. Problems that an unfinished round
// always has while it is being built (tessels not yet joined to Nibbet's start, a perch whose tessels
// are still to come) wait for the checker itself.
#pragma once

#include <string>
#include <vector>

#include "game/levels/levelset.h"

namespace editor {

// The checker's problems of a round in memory, as texts.
std::vector<std::string> RoundProblems(const levels::RoundLayout& layout);
// The problems of `after` that `before` did not have, joined into one message ("" when none).
std::string NewRuleBreaks(const levels::RoundLayout& before, const levels::RoundLayout& after);

}  // namespace editor
