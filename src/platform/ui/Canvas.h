#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tf {

/// The root of a UI tree. Its rectangle is the screen in canvas units: the reference
/// resolution scaled so the screen's height (or width, or a blend) matches it.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920.0f, 1080.0f};
  /// 0 matches the width, 1 the height (the default: landscape phones of every aspect keep
  /// the same height in canvas units), in between blends logarithmically.
  float matchWidthOrHeight = 1.0f;
  /// Overrides the match: the scale at which the whole reference rectangle just fits, so the
  /// canvas is at least the reference size both ways (a narrow screen gains room above and
  /// below, a wide one at the sides) and a layout made for the reference is never cut off.
  bool expand = false;
  /// The player's scale on top of the match or expand: above 1 everything is drawn larger,
  /// but only as far as the canvas keeps at least minimumSize (canvas units, 0: no limit),
  /// and never smaller than at 1 on that account.
  float userScale = 1.0f;
  Vec2 minimumSize{0.0f, 0.0f};
  /// Canvases draw lowest first; equal orders draw in the order they were enabled.
  int sortingOrder = 0;
  /// A ride's controls, whose arrows and Space ride the bike: while it shows, the keys move a
  /// focus (on any canvas) only under a screen that covers the ride, and Space presses nothing.
  bool focusNeedsBlockingPanel = false;

  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// The canvas rectangle's size in canvas units.
  Vec2 size() const;
  /// A screen point in pixels (origin top-left, y down, as touches arrive) in canvas units.
  Vec2 screenToCanvas(Vec2 screenPixels) const;
  /// A canvas point to screen pixels (origin top-left).
  Vec2 canvasToScreen(Vec2 canvasPoint) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tf
