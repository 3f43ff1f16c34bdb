/*
 * Keeps a round's edits as two stacks of whole layouts, with the current layout between them: Undo
 * and Redo push the current one on one stack and take its replacement from the other. A caller
 * copies the round, edits levels::Layout, then hands the copy to RecordEdit, which compares the
 * two. The size of the undo stack is the position that savedDepth is matched against.
 */
#include "game/editor/history.h"

#include <cstring>

namespace editor {

History Edits;

namespace {

bool SameCell(levels::Cell a, levels::Cell b) { return a.x == b.x && a.y == b.y; }

int Depth() { return static_cast<int>(Edits.undo.size()); }

}  // namespace

bool SameLayout(const levels::RoundLayout& a, const levels::RoundLayout& b)
{
    if (std::memcmp(a.lines, b.lines, sizeof a.lines) != 0) return false;
    if (a.tesselShape != b.tesselShape || a.background != b.background || a.backgroundColor != b.backgroundColor)
        return false;
    if (!SameCell(a.startNibbet, b.startNibbet) || !SameCell(a.leftIcyStart, b.leftIcyStart) ||
        !SameCell(a.rightIcyStart, b.rightIcyStart))
        return false;
    // Equal counts come first, so the loops compare only slots in use on both sides and leftovers
    // beyond them make no difference.
    if (a.ballStarts != b.ballStarts || a.birdCount != b.birdCount) return false;
    for (int n = 0; n < a.ballStarts; ++n)
        if (!SameCell(a.ballStart[n], b.ballStart[n])) return false;
    for (int n = 0; n < a.birdCount; ++n) {
        const levels::BirdPlacement& p = a.birds[n];
        const levels::BirdPlacement& q = b.birds[n];
        if (!SameCell(p.perch, q.perch) || !SameCell(p.landing, q.landing) || p.kind != q.kind) return false;
    }
    return true;
}

void ResetHistory()
{
    Edits.undo.clear();
    Edits.redo.clear();
    Edits.savedDepth = 0;
}

bool RecordEdit(const levels::RoundLayout& before)
{
    if (SameLayout(before, levels::Layout)) return false;
    // The undone states are gone for good; if the saved state was among them it can no longer be reached.
    if (Edits.savedDepth > Depth()) Edits.savedDepth = -1;
    Edits.redo.clear();
    Edits.undo.push_back(before);
    if (Depth() > kHistoryLimit) {
        Edits.undo.pop_front();
        // Dropping the oldest layout moves each position down by one: a save at depth 200 is now
        // at 199, and one at 0 was the dropped layout itself, so it becomes -1.
        if (Edits.savedDepth >= 0) --Edits.savedDepth;
    }
    return true;
}

void MarkHistorySaved() { Edits.savedDepth = Depth(); }

bool Undo(levels::RoundLayout& layout, int* roundSaved)
{
    if (Edits.undo.empty()) return false;
    Edits.redo.push_back(layout);
    layout = Edits.undo.back();
    Edits.undo.pop_back();
    if (roundSaved) *roundSaved = Depth() == Edits.savedDepth ? 1 : 0;
    return true;
}

bool Redo(levels::RoundLayout& layout, int* roundSaved)
{
    if (Edits.redo.empty()) return false;
    // Needs no trimming: redo entries came from the undo stack, so going forward again cannot pass
    // kHistoryLimit.
    Edits.undo.push_back(layout);
    layout = Edits.redo.back();
    Edits.redo.pop_back();
    if (roundSaved) *roundSaved = Depth() == Edits.savedDepth ? 1 : 0;
    return true;
}

}  // namespace editor
