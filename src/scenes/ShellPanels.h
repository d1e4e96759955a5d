#pragma once

namespace tf {

class GameObject;
class loading;

/// The splash of the menu scene over `canvasRoot`: title, loading tips, the network test and
/// try-again panels and the consent question. `menuRoot` stays hidden until the splash ends.
loading& BuildSplash(GameObject& canvasRoot, GameObject& menuRoot);

}  // namespace tf

namespace tf {

class NativeBanner;

/// The promotion button of the maker's other games, its centre at (x, y) from the top-left
/// corner of `parent`.
NativeBanner& BuildCrossPromotion(GameObject& parent, float x, float y);

}  // namespace tf
