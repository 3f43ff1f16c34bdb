// Undo and redo of the edits of one round: whole snapshots of the round in memory (a layout is about
// 600 bytes, so a long session of edits costs little), back down to the round as it was loaded.
// Loading or switching a round starts a fresh history. It also knows at which point the round matched
// its file, so undoing back to a save counts as saved again.
#pragma once

#include <deque>
#include <vector>

#include "game/levels/levelset.h"

namespace editor {

constexpr int kHistoryLimit = 500;  // the oldest edits are forgotten beyond this many

struct History {
    std::deque<levels::RoundLayout> undo;   // the layouts before each edit, oldest first
    std::vector<levels::RoundLayout> redo;  // the layouts undone, most recent last
    int savedDepth = 0;                     // undo.size() at which the round matched its file; -1 never
};
extern History Edits;  // the history of the round being edited; written by the Construction Set only

bool SameLayout(const levels::RoundLayout& a, const levels::RoundLayout& b);

// A fresh history: the round in memory is as loaded (or saved).
void ResetHistory();
// Records an edit that turned `before` into the round now in memory; nothing when they are the same.
// Returns true when it was an edit.
bool RecordEdit(const levels::RoundLayout& before);
// The round in memory was written to its file.
void MarkHistorySaved();
// Undo / redo the last edit into `layout`; false when there is none. After either the round counts as
// saved exactly when it is back at the state of its file.
bool Undo(levels::RoundLayout& layout, int* roundSaved);
bool Redo(levels::RoundLayout& layout, int* roundSaved);

}  // namespace editor
