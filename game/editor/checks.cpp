/*
 * Runs the set checker on a round held in memory and turns its findings into text for the editor.
 * RoundProblems gives every finding; NewRuleBreaks and RuleBreaks call it, drop the texts that
 * NoRuleBreak excuses and join the rest with newlines. Nothing is kept between calls, so each one
 * checks its layout afresh.
 */
#include "game/editor/checks.h"

#include <algorithm>
#include <cstring>

#include "game/levels/round_io.h"
#include "game/levels/validate.h"

namespace editor {

namespace {

// What the checker would have read from a file holding this layout.
levels::RoundReadNotes NotesOf(const levels::RoundLayout& layout)
{
    levels::RoundReadNotes notes;
    // A layout in memory has no text lines to measure, so each row is noted as full width.
    for (int& length : notes.lineLength) length = levels::kColumns;
    notes.tesselShape = layout.tesselShape;
    notes.background = layout.background;
    notes.backgroundColor = layout.backgroundColor;
    notes.ballStarts = layout.ballStarts;
    notes.birdCount = layout.birdCount;
    notes.startNibbet = {layout.startNibbet.x, layout.startNibbet.y};
    notes.leftIcyStart = {layout.leftIcyStart.x, layout.leftIcyStart.y};
    notes.rightIcyStart = {layout.rightIcyStart.x, layout.rightIcyStart.y};
    for (int n = 0; n < levels::kMaxBallStarts; ++n)
        notes.ballStart[n] = {layout.ballStart[n].x, layout.ballStart[n].y};
    for (int n = 0; n < levels::kMaxBirds; ++n) {
        notes.birdPerch[n] = {layout.birds[n].perch.x, layout.birds[n].perch.y};
        notes.birdLanding[n] = {layout.birds[n].landing.x, layout.birds[n].landing.y};
    }
    return notes;
}

// Not a rule break: what a round being built has, and a landing left on a deleted tessel.
bool NoRuleBreak(const std::string& text)
{
    // Matching is by wording, so a checker message that is reworded stops being excused here. A
    // landing needs both fragments: "is not a tessel" alone still counts as a break.
    return text.find("cannot be reached") != std::string::npos || text.find("beside no tessel") != std::string::npos ||
           (text.find("'s landing") != std::string::npos && text.find("is not a tessel") != std::string::npos);
}

}  // namespace

std::vector<std::string> RoundProblems(const levels::RoundLayout& layout)
{
    std::vector<levels::SetProblem> problems;
    levels::CheckRound(layout, NotesOf(layout), 0, 0, &problems);
    std::vector<std::string> texts;
    for (const levels::SetProblem& problem : problems) texts.push_back(problem.text);
    return texts;
}

std::string NewRuleBreaks(const levels::RoundLayout& before, const levels::RoundLayout& after)
{
    std::vector<std::string> old = RoundProblems(before);
    std::string message;
    for (const std::string& text : RoundProblems(after)) {
        // Whole texts are compared, not counted: with A before and A, A, B after, only B is
        // reported, and a problem whose wording changes counts as new.
        if (NoRuleBreak(text) || std::find(old.begin(), old.end(), text) != old.end()) continue;
        if (!message.empty()) message += "\n";
        message += text;
    }
    return message;
}

std::string RuleBreaks(const levels::RoundLayout& layout)
{
    std::string message;
    for (const std::string& text : RoundProblems(layout)) {
        if (NoRuleBreak(text)) continue;
        if (!message.empty()) message += "\n";
        message += text;
    }
    return message;
}

}  // namespace editor
