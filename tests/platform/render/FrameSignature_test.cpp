/*
 * Checks that Renderer::frameSignature stays the same while a scene rests and changes with each
 * visible edit. Every case builds a new engine and Still, draws a frame, takes a baseline
 * signature and shows that an idle frame keeps it, then applies one change and draws again before
 * comparing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "support/StandardEngine.h"

namespace tf {
namespace {

// A camera on a box and a line of interface text: the frame a resting screen keeps showing.
struct Still {
  // Non-owning: the objects belong to the engine that was alive when MakeStill ran, so a Still
  // must not be used after that engine is gone.
  GameObject* camera = nullptr;
  GameObject* box = nullptr;
  Text* text = nullptr;
};

Still MakeStill() {
  Still s;
  s.camera = &GameObject::Create("camera");
  s.camera->AddComponent<Camera>();
  s.camera->transform().setPosition(Vec3(0, 1, -6));
  s.box = &GameObject::Create("box");
  s.box->AddComponent<MeshFilter>(meshes::Box());
  s.box->AddComponent<MeshRenderer>(std::make_shared<Material>(Color::white()));
  GameObject& canvas = ui::MakeCanvas("canvas");
  s.text = &ui::MakeText("clock", canvas, {0.5f, 0.5f}, {0, 0}, {400, 80}, "23:59:59");
  return s;
}

// Everything a frame shows moves its signature, and nothing else does: a change forgotten
// here would leave a stale picture on a resting screen.
TEST(FrameSignature, ChangesExactlyWhenTheFrameWould) {
  struct Case {
    const char* name;
    std::function<void(Still&)> change;
  };
  // Edits as small as 0.01 units, or one digit in a text of unchanged length, must still alter the
  // signature.
  const Case cases[] = {
      {"box moved", [](Still& s) { s.box->transform().setPosition(Vec3(0.01f, 0, 0)); }},
      {"camera turned",
       [](Still& s) { s.camera->transform().setLocalRotation(quat::Euler(0, 1, 0)); }},
      {"shared colour",
       [](Still& s) {
         // Edits the material in place through the shared pointer, so the renderer keeps the same
         // Material object and just its colour differs.
         s.box->GetComponent<MeshRenderer>()->sharedMaterial()->color = Color::red();
       }},
      {"mesh edited",
       [](Still& s) {
         Mesh* m = s.box->GetComponent<MeshRenderer>()->mesh();
         m->vertices[0].position.y += 0.1f;
         // The vertex was edited in place, so the mesh has to be told that its contents changed.
         m->markChanged();
       }},
      {"box hidden", [](Still& s) { s.box->SetActive(false); }},
      {"text", [](Still& s) { s.text->text = "23:59:58"; }},
      {"text hidden", [](Still& s) { s.text->gameObject().SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandardEngine engine;
    Still s = MakeStill();
    engine.frame(16667);
    Renderer& r = engine.system<Renderer>();
    const std::uint64_t before = r.frameSignature(640, 360);
    engine.frame(16667);
    EXPECT_EQ(r.frameSignature(640, 360), before) << "nothing changed";
    EXPECT_NE(r.frameSignature(800, 360), before) << "another size";
    c.change(s);
    engine.frame(16667);
    const std::uint64_t after = r.frameSignature(640, 360);
    EXPECT_NE(after, before);
    // kAlwaysDraw would also differ from the baseline, so without this check that value would pass
    // as a detected change.
    EXPECT_NE(after, Renderer::kAlwaysDraw);
  }
}

}  // namespace
}  // namespace tf
