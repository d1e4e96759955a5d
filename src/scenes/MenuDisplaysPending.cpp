// Stand-in for the menu's 3D side until its builder lands: the camera and the two empty
// display containers the screens show and hide.
#include "menu/MainMenuController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "scenes/MenuDisplays.h"

namespace tf {

void BuildMenuDisplays(Scene&, MainMenuController& c) {
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  Camera& camera = cam.AddComponent<Camera>();
  camera.clearFlags = Camera::ClearFlags::SolidColor;
  camera.backgroundColor = Color::hex(0x2b5fa8);
  c.itemsContainer = &GameObject::Create("itemsContainer");
  c.itemsContainer->SetActive(false);
  c.CharacterSelectionContainer = &GameObject::Create("CharacterSelectionContainer");
}

}  // namespace tf
