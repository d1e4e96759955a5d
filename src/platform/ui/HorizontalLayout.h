#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tf {

/// Lines up the active children left to right (level lists in a scroll view): each child is
/// anchored at the left middle, `spacing` apart, after `paddingLeft`. With fitWidth the
/// element's own width grows to hold them (its left edge stays put).
class HorizontalLayout : public Component {
 public:
  float spacing = 20.0f;
  float paddingLeft = 0.0f;
  float paddingRight = 0.0f;
  bool fitWidth = true;

  /// Places the children now; the UI does this before every layout pass.
  void apply();
};

}  // namespace tf
