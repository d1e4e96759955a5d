#pragma once

namespace tf {

/// Creates the process-wide shell objects that are not there yet (the daily reminder); every
/// scene builder calls it, so a run that starts in a level has them too.
void EnsureShellServices();

}  // namespace tf
