#pragma once

#include <functional>
#include <memory>
#include <string>

namespace tf {

class Scene;

/// Progress of a scene loaded in the background.
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
  /// While false the load holds at 0.9 and does not switch.
  bool allowSceneActivation = true;
};

/// Scenes by build index. A load switches scenes at the end of the frame: the old scene's
/// objects are destroyed, the builder makes the new ones, persistent objects stay.
class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  static void Register(int buildIndex, std::string name, Builder builder);
  static int sceneCountInBuildSettings();
  static Scene& GetActiveScene();
  /// Switches at the end of the current frame.
  static void LoadScene(int buildIndex);
  /// Switches at the end of the next frame, reporting progress meanwhile.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
};

}  // namespace tf
