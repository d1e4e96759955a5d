#pragma once

#include "platform/core/Component.h"

namespace tf {

/// Fades and locks a whole subtree: alpha multiplies every graphic below; when not
/// interactable, or not blocking, or faded out completely, its elements ignore touches.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

/// Clips the graphics of its children to this element's rectangle (scroll views).
class RectMask : public Component {};

}  // namespace tf
