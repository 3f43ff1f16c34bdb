// The program's run from start to end: start-up in its fixed order, the mode loop, the exit sequence and
// ShutDown. Game thread.
#pragma once

namespace shell {

// The whole program: start-up, mode loop, exit. Returns 0 in every case.
int RunProgram();

// Releases everything start-up acquired, in order: display (primary surface, catalogue, palette, display
// object), help file, sounds, music stream, libraries and the instance marker. Safe to call twice.
void ShutDown();

// A display step failed: ShutDown, then "DirectDraw Init FAILED" (caption " ") over the main window, then
// the window is destroyed. Returns 0.
int AbortStartup();

// After the mode loop: farewell voice, a black frame, the force-feedback stick closed, ShutDown, the
// force-feedback library released, the quit message posted.
void RunExitSequence();

// The mode loop: the game front end while GameMode is set, the Construction Set while EditorMode is set,
// switching as they clear one flag and set the other, until QuitRequested or neither flag is set.
void RunModeLoop();

// The Construction Set's entry (its start dialog, then the editor). Null while it is not linked in:
// choosing it then offers the Game / Construction Set choice again.
extern void (*ConstructionSet)();

}  // namespace shell
