#pragma once

namespace tf {

/// Puts the window system's clipboard behind Clipboard, and its browser behind Browser (needs the
/// SDL video subsystem, so only once the window is open). Remove takes it away again before the
/// window closes.
void InstallSdlClipboard();
void RemoveSdlClipboard();

}  // namespace tf
