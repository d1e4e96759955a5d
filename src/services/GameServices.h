#pragma once

#include <string>

namespace tf {

/// Puts the desktop's outside services in place once per process: every analytics report is
/// appended to analytics.jsonl in the persistent data folder, and share requests go to a
/// share folder there (text copied to the clipboard when a clipboard hook is given).
/// Calling it again does nothing. Returns the analytics file's path.
std::string InstallGameServices();

/// For tests: forget that the services were installed (the sinks stay until cleared).
void ResetGameServicesForTests();

}  // namespace tf
