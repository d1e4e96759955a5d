#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tf {

/// One scripted moment of a run, at t unscaled seconds since the level start it belongs to
/// (start 0: since the first frame of a run that begins in the menu).
struct ScriptedEvent {
  enum class Pointer { None, Click, Tap };

  double t = 0.0;
  int start = 1;  // which level start of the run: 1 the first, 2 the next... 0 the menu before it
  std::vector<std::string> hold;     // virtual buttons pressed and held
  std::vector<std::string> release;  // virtual buttons let go
  std::string call;                  // the level interface's button bound to this operation
  std::string key;                   // a key pressed for one frame
  Pointer pointer = Pointer::None;   // a mouse click or a touch...
  bool atPoint = false;              // ...at (x, y) window pixels, origin top-left,
  float x = 0.0f, y = 0.0f;
  std::string control;       // ...or at the centre of the control of this name
  std::string press;         // a key held for holdSeconds
  double holdSeconds = 0.0;  // how long a tap or a press is held (0: one frame)
  int index = 0;             // place in the file, for messages
};

struct ScriptedInput {
  std::vector<ScriptedEvent> events;  // sorted by start, then t; stable

  /// Parses `{"events":[...]}`. On failure returns nothing and sets error to a message naming
  /// the file, the event and the field. `firstStart` is the lowest "start" a run has and the
  /// one an event without it belongs to: 1 for a level run, 0 for a run begun in the menu.
  static std::optional<ScriptedInput> Parse(const std::string& text, const std::string& fileName,
                                            std::string& error, int firstStart = 1);
  static std::optional<ScriptedInput> Load(const std::string& path, std::string& error,
                                           int firstStart = 1);
};

/// The virtual buttons a script may hold.
bool IsVirtualButtonName(const std::string& name);
/// The interface operations a script may call.
bool IsCallableOperation(const std::string& name);

}  // namespace tf
