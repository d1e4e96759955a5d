#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tf {

/// One scripted moment of a headless run, at t real seconds since the level scene started.
struct ScriptedEvent {
  double t = 0.0;
  std::vector<std::string> hold;     // virtual buttons pressed and held
  std::vector<std::string> release;  // virtual buttons let go
  std::string call;                  // the level interface's button bound to this operation
  std::string key;                   // a key pressed for one frame
};

struct ScriptedInput {
  std::vector<ScriptedEvent> events;  // sorted by t, stable

  /// Parses `{"events":[...]}`. On failure returns nothing and sets error to a message naming
  /// the file, the event and the field.
  static std::optional<ScriptedInput> Parse(const std::string& text, const std::string& fileName,
                                            std::string& error);
  static std::optional<ScriptedInput> Load(const std::string& path, std::string& error);
};

/// The virtual buttons a script may hold.
bool IsVirtualButtonName(const std::string& name);
/// The interface operations a script may call.
bool IsCallableOperation(const std::string& name);

}  // namespace tf
