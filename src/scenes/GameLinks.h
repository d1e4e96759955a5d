#pragma once

namespace tf {

/// Installs the level's side of the interfaces the lower folders own (the ride's, the track's),
/// so each folder reaches the ones above it only through them. Every scene builder calls it.
void InstallGameLinks();

}  // namespace tf
