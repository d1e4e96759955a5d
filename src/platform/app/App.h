#pragma once

namespace tf {

/// Parses the command line, sets up the engine and services, and runs the main loop.
/// Returns the process exit code.
int RunApp(int argc, char** argv);

}  // namespace tf
