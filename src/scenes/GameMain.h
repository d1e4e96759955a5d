#pragma once

namespace tf {

/// The game's entry point: parses the command line, sets up the engine and its services,
/// registers the scenes and runs the main loop (or a headless run). Returns the exit code.
int RunGame(int argc, char** argv);

}  // namespace tf
