/*
 * Sets up a scene for the menu's 3D stands with a keyboard browser over them. The builder puts a
 * controller on an inactive object, passes it to BuildMenuDisplays, and lays two tinted panels
 * over part of the canvas. A behaviour on a separate, active object then works on the controller's
 * lists and containers, so the controller serves as shared storage. The stands are built before
 * that behaviour exists, because its Start takes the first indices from the models it finds
 * active.
 */
#include "scenes/MenuDisplaysPreview.h"

#include <vector>

#include "data/EconomyManager.h"
#include "menu/MainMenuController.h"
#include "menu/MenuRiderPose.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GameLinks.h"
#include "scenes/MenuDisplays.h"

namespace tf {
namespace {

/// Browses the stands with the keys, as the menu's arrows and screens would.
class DisplaysPreviewKeys : public Behaviour {
 public:
  Ref<MainMenuController> menu;
  bool onRiders = true;
  int vehicle = 0;
  int character = 0;

  void Start() override {
    Time::setTimeScale(1.0f);
    if (const MainMenuController* m = menu.get()) {
      // Picks up whichever model is already active in each list. With several active the last one
      // wins; with none the index stays 0.
      for (std::size_t i = 0; i < m->itemsObjects.size(); ++i)
        if (m->itemsObjects[i] && m->itemsObjects[i]->activeSelf()) vehicle = static_cast<int>(i);
      for (std::size_t i = 0; i < m->characterobjects.size(); ++i)
        if (m->characterobjects[i] && m->characterobjects[i]->activeSelf())
          character = static_cast<int>(i);
    }
    showStands();
  }

  void Update() override {
    MainMenuController* m = menu.get();
    if (!m) return;
    if (Input::GetKeyDown(KeyCode::Tab)) {
      onRiders = !onRiders;
      showStands();
    }
    // Both are references, so the code below serves either stand, and writing to shown moves that
    // stand's own index. The other stand keeps its place across a Tab.
    std::vector<Ref<GameObject>>& models = onRiders ? m->characterobjects : m->itemsObjects;
    int& shown = onRiders ? character : vehicle;
    const int count = static_cast<int>(models.size());
    int step = 0;
    if (Input::GetKeyDown(KeyCode::RightArrow)) step = 1;
    // Tested second, so Left wins when both arrows go down in the same frame.
    if (Input::GetKeyDown(KeyCode::LeftArrow)) step = -1;
    if (step != 0 && count > 0) {
      if (models[static_cast<std::size_t>(shown)])
        models[static_cast<std::size_t>(shown)]->SetActive(false);
      // Adding count keeps a step to the left from going negative: with 5 models, 0 - 1 + 5 gives
      // 4, and 4 + 1 + 5 = 10 wraps to 0.
      shown = (shown + step + count) % count;
      if (models[static_cast<std::size_t>(shown)])
        models[static_cast<std::size_t>(shown)]->SetActive(true);
    }
    // The range test also covers an empty list, where shown and count are both 0.
    if (onRiders && Input::GetKeyDown(KeyCode::Space) && shown < count)
      PlaySelectedAnimation(models[static_cast<std::size_t>(shown)].get());
  }

  void showStands() {
    MainMenuController* m = menu.get();
    if (!m) return;
    if (m->CharacterSelectionContainer) m->CharacterSelectionContainer->SetActive(onRiders);
    if (m->itemsContainer) m->itemsContainer->SetActive(!onRiders);
  }
};

void standIn(const char* name, Transform& parent, Vec2 lo, Vec2 hi) {
  GameObject& g = GameObject::Create(name, &parent);
  g.AddComponent<RectTransform>().stretch(lo, hi);
  g.AddComponent<Image>().color = Color::hex(0x16213a, 0.85f);
}

}  // namespace

void BuildMenuDisplaysPreviewScene(Scene& scene) {
  InstallGameLinks();
  if (!EconomyManager::instance)
    GameObject::Create("EconomyManager").AddComponent<EconomyManager>();
  // The controller only holds the displays here: its object stays asleep.
  GameObject& holder = GameObject::Create("MainMenuController");
  holder.SetActive(false);
  MainMenuController& menu = holder.AddComponent<MainMenuController>();
  BuildMenuDisplays(scene, menu);

  GameObject& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<RectTransform>();
  canvas.AddComponent<Canvas>().expand = true;
  // Corners are fractions of the canvas: the right 40 percent, up to the height of 0.9 where the
  // status bar begins.
  standIn("Panel", canvas.transform(), {0.6f, 0.0f}, {1.0f, 0.9f});
  standIn("StatusBar", canvas.transform(), {0.0f, 0.9f}, {1.0f, 1.0f});

  GameObject& keys = GameObject::Create("DisplaysPreviewKeys");
  keys.AddComponent<DisplaysPreviewKeys>().menu = &menu;
}

}  // namespace tf
