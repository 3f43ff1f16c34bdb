// Rule breaks told to the author without stopping them: the problems of the round that the set checker
// (tdrtool validate) finds, listed in the Construction Set's option window until they are mended.
// Problems that an unfinished round always has while it is being built (tessels not yet joined to
// Nibbet's start, a perch whose tessels are still to come) wait for the checker itself, and a bird's
// landing on a deleted tessel is allowed (the bird then lands on an empty cell): neither is a rule break.
#pragma once

#include <string>
#include <vector>

#include "game/levels/levelset.h"

namespace editor {

// The checker's problems of a round in memory, as texts.
std::vector<std::string> RoundProblems(const levels::RoundLayout& layout);
// The problems of `after` that `before` did not have, joined into one message ("" when none).
std::string NewRuleBreaks(const levels::RoundLayout& before, const levels::RoundLayout& after);
// Every rule break of the round, one a line ("" when none).
std::string RuleBreaks(const levels::RoundLayout& layout);

}  // namespace editor
