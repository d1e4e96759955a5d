#pragma once

#include <string>

namespace tf {

class GameObject;
class UIController;

/// The split shown beside the race clock for two seconds at each checkpoint: the difference
/// to the best run there, green when ahead ("-0.42"), red when behind ("+1.10").
void BuildSplitHint(UIController& ui, GameObject& hud);
void ShowSplitHint(double delta);
/// The text shown for a difference in seconds (a true minus sign when ahead).
std::string SplitHintText(double delta);

}  // namespace tf
