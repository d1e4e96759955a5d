#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/ui/RectTransform.h"

namespace tf {

/// A horizontal scroll view: this element is the viewport (it clips its children), `content`
/// is the wider strip moved inside it. The normalized position is 0 with the content's left
/// edge at the viewport's left and 1 with its right edge at the viewport's right. Dragging
/// moves the content and lets it glide to rest.
class ScrollRect : public Behaviour {
 public:
  Ref<RectTransform> content;
  bool horizontal = true;
  bool inertia = true;
  /// Fraction of the glide speed kept per second.
  float decelerationRate = 0.135f;
  std::function<void(float)> onValueChanged;

  float horizontalNormalizedPosition() const;
  void setHorizontalNormalizedPosition(float p);
  bool dragging() const { return dragging_; }
  float velocity() const { return velocity_; }

  void Awake() override;
  void Update() override;

  /// Scrolls the least distance that shows an element of the content whole, `margin` canvas
  /// units clear of the view's edges (centred when it is wider than the view).
  void reveal(const RectTransform& item, float margin = 0.0f);

  // Called by the UI system.
  void beginDrag();
  void drag(Vec2 canvasDelta);
  void endDrag();

 private:
  /// Content's left edge and the travel available, in the viewport's own units.
  bool measure(float& contentLeft, float& viewportLeft, float& travel) const;
  void moveBy(float dx);

  bool dragging_ = false;
  float velocity_ = 0.0f;      // canvas units per second
  float dragDistance_ = 0.0f;  // this frame
};

}  // namespace tf
