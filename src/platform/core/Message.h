/*
 * Defines the value a message carries and the readers that convert it. A reader accepts the types
 * it knows and otherwise returns its fallback, or an empty string for text, so a mismatched
 * argument raises no error.
 */
#pragma once

#include <string>
#include <variant>

#include "platform/core/Object.h"

namespace tf {

class GameObject;

/// The fixed argument of a message or scene-event call.
using MessageArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

inline int ArgInt(const MessageArg& a, int fallback = 0) {
  if (auto* v = std::get_if<int>(&a)) return *v;
  // Truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  return fallback;
}
inline float ArgFloat(const MessageArg& a, float fallback = 0.0f) {
  if (auto* v = std::get_if<float>(&a)) return *v;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  // A bool is not converted here, unlike in ArgInt.
  return fallback;
}
inline bool ArgBool(const MessageArg& a, bool fallback = false) {
  if (auto* v = std::get_if<bool>(&a)) return *v;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  return fallback;
}
inline std::string ArgString(const MessageArg& a) {
  if (auto* v = std::get_if<std::string>(&a)) return *v;
  return {};
}

}  // namespace tf
