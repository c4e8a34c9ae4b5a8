#pragma once
// sway's own IPC: the i3 protocol on the local socket that SWAYSOCK names. sway takes none of the X
// window-manager hints and lets no X window place itself; asked here, it does both.

#include <QString>

namespace platform::system {

// The socket of the sway session the program runs in; empty outside sway.
QString swaySocket();

// Runs sway commands (several joined by "," or ";") over the socket and waits for sway's answer, at
// most timeoutMs in all. Empty when every command succeeded; else why not, in a few words: sway's own
// error, or that sway could not be reached or gave no answer.
QString runSwayCommand(const QString& socketPath, const QString& command, int timeoutMs = 5000);

} // namespace platform::system
