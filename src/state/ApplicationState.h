#pragma once
// Application-wide state in one place: what the game starts with, and the one call that brings
// it back.

namespace rl {

/// Puts every application-wide value back to its start-up default: the shared game state
/// (GameStateManager's statics, Globals), the shared sound volumes, the save layer (an empty,
/// memory-only store with its units and scrambler settings), the log sink (stderr) and the device
/// queries' system locale source (none: the environment's), the label table, the services' ids
/// and links, the games service (a fresh one, nobody listening to its sign-in events), the open
/// dialogs' Escape callbacks and the race's shown score, and what later layers added with addApplicationStateReset.
/// Per-engine state (objects, the mixer, an audio device or recording) belongs to each Engine and goes with it. The
/// test main calls this before every test; a subsystem that adds static state adds its reset here.
void resetApplicationState();

/// Adds the reset of static state that a layer above the game keeps (content's choices, say);
/// resetApplicationState calls it after the game's own. Adding the same function again does nothing.
void addApplicationStateReset(void (*reset)());

}  // namespace rl
