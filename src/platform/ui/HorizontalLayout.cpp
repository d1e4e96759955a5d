#include "platform/ui/HorizontalLayout.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace tf {

void HorizontalLayout::apply() {
  float x = paddingLeft;
  bool any = false;
  for (Transform* t : transform().children()) {
    GameObject& child = t->gameObject();
    auto* rt = child.GetComponent<RectTransform>();
    if (!rt || !child.activeSelf()) continue;
    Vec2 size = rt->sizeDelta;
    rt->anchorMin = rt->anchorMax = {0.0f, 0.5f};
    rt->pivot = {0.0f, 0.5f};
    rt->anchoredPosition = {x, 0.0f};
    rt->sizeDelta = size;
    x += size.x + spacing;
    any = true;
  }
  if (any) x -= spacing;
  if (!fitWidth) return;
  auto* own = gameObject().GetComponent<RectTransform>();
  if (!own) return;
  float width = x + paddingRight;
  // Grow or shrink on the right only: the left edge stays where it is.
  float span = own->rect().width - own->sizeDelta.x;  // width the anchors give
  own->setOffsetMax({own->offsetMin().x + width - span, own->offsetMax().y});
}

}  // namespace tf
