// The scene builders. Until the puzzle and its screens arrive, "Main" is a small lot assembled
// from the engine's parts: asphalt, bay markings, a few cars with roof numbers, obstacles, and a
// panel with a label and a button that highlights the cars one after another.
#include "game/scenes/register_scenes.h"

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/scenes/scene_names.h"

#include <memory>
#include <vector>

namespace Velmora {
namespace {

using engine::Vec3;
using engine::Vec4;

engine::MeshRenderer& Block(engine::World& world, const char* name, engine::MeshKind kind, Vec3 position, Vec3 size,
                            Vec4 color, engine::SceneObject* parent = nullptr) {
  auto& object = world.CreateObject(name, parent);
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalScale(size);
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.mesh = kind;
  renderer.material.color = color;
  return renderer;
}

engine::MeshRenderer& Car(engine::World& world, const char* number, Vec3 position, float heading, Vec4 color) {
  auto& car = world.CreateObject(std::string("Car ") + number);
  car.GetTransform().SetPosition(position);
  car.GetTransform().SetEulerAngles({0, heading, 0});
  auto& body = Block(world, "Body", engine::MeshKind::RoundedBox, {0, 0.3f, 0}, {0.9f, 0.4f, 1.8f}, color, &car);
  body.cornerRadius = 0.2f;
  Block(world, "Cabin", engine::MeshKind::RoundedBox, {0, 0.65f, -0.1f}, {0.75f, 0.3f, 0.95f}, color * 0.85f + Vec4(0, 0, 0, 0.15f), &car)
      .cornerRadius = 0.25f;
  auto& label = world.CreateObject("Number", &car);
  label.GetTransform().SetLocalPosition({0, 0.81f, -0.1f});
  label.GetTransform().SetLocalEulerAngles({90, 0, 0});
  auto& text = label.AddComponent<engine::WorldText>();
  text.text = number;
  text.size = 0.45f;
  text.facing = engine::WorldTextFacing::Object;
  text.color = {1, 1, 1, 1};
  return body;
}

engine::LayoutRect& UiElement(engine::World& world, const char* name, engine::SceneObject& parent, engine::Vec2 anchor,
                              engine::Vec2 size, engine::Vec2 position) {
  auto& object = world.CreateObject(name, &parent);
  auto& rect = object.AddComponent<engine::LayoutRect>();
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

void BuildDemoLot(engine::World& world) {
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.16f, 0.2f, 0.24f, 1};
  camera.fieldOfView = 50;
  // High above the 7 x 8 stage frame, tilted a little so the cars read as 3D.
  cameraObject.GetTransform().SetPosition({0, 15.5f, -4.2f});
  cameraObject.GetTransform().SetEulerAngles({75, 0, 0});

  Block(world, "Asphalt", engine::MeshKind::Plane, {0, 0, 0}, {8, 1, 9}, {0.3f, 0.31f, 0.34f, 1});
  for (int i = 0; i < 6; ++i)
    Block(world, "Bay line", engine::MeshKind::Box, {-3.0f + 1.2f * static_cast<float>(i), 0.01f, 2.6f}, {0.06f, 0.02f, 2.0f},
          {0.92f, 0.92f, 0.85f, 1});
  Block(world, "Kerb", engine::MeshKind::Box, {0, 0.08f, 3.7f}, {7.2f, 0.16f, 0.2f}, {0.75f, 0.75f, 0.72f, 1});
  Block(world, "Planter", engine::MeshKind::RoundedBox, {-2.4f, 0.25f, -0.6f}, {1.2f, 0.5f, 1.2f}, {0.27f, 0.55f, 0.3f, 1});
  Block(world, "Cone", engine::MeshKind::Cylinder, {2.3f, 0.3f, -0.4f}, {0.35f, 0.6f, 0.35f}, {0.95f, 0.5f, 0.15f, 1});

  std::vector<engine::Ref<engine::MeshRenderer>> cars{
      Car(world, "A1", {-2.4f, 0, 2.6f}, 0, {0.9f, 0.25f, 0.25f, 1}),
      Car(world, "A2", {-0.0f, 0, 2.6f}, 0, {0.25f, 0.5f, 0.95f, 1}),
      Car(world, "B1", {0.2f, 0, -2.2f}, 90, {0.95f, 0.8f, 0.2f, 1}),
      Car(world, "B2", {2.4f, 0, 1.4f}, 180, {0.35f, 0.8f, 0.45f, 1}),
  };

  auto& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& panel = UiElement(world, "Header", canvasObject, {0.5f, 1}, {1000, 200}, {0, -140});
  panel.GetSceneObject().AddComponent<engine::Image>().color = {0.1f, 0.12f, 0.16f, 0.85f};
  auto& title = UiElement(world, "Title", panel.GetSceneObject(), {0.5f, 0.5f}, {960, 160}, {0, 0});
  auto& titleText = title.GetSceneObject().AddComponent<engine::Text>();
  titleText.SetText("Velmora Parking");
  titleText.SetFontSize(90);

  auto& buttonRect = UiElement(world, "Button", canvasObject, {0.5f, 0}, {560, 170}, {0, 230});
  buttonRect.GetSceneObject().AddComponent<engine::Image>().color = {0.98f, 0.62f, 0.12f, 1};
  auto& button = buttonRect.GetSceneObject().AddComponent<engine::Button>();
  auto& buttonLabel = UiElement(world, "Label", buttonRect.GetSceneObject(), {0.5f, 0.5f}, {540, 150}, {0, 0});
  auto& buttonText = buttonLabel.GetSceneObject().AddComponent<engine::Text>();
  buttonText.SetText("Highlight");
  buttonText.SetFontSize(72);

  // Each click moves the outline to the next car.
  auto selected = std::make_shared<int>(-1);
  engine::Ref<engine::Text> titleRef(titleText);
  button.onClick.AddListener([cars, selected, titleRef] {
    if (*selected >= 0 && cars[static_cast<size_t>(*selected)]) cars[static_cast<size_t>(*selected)]->outline = false;
    *selected = (*selected + 1) % static_cast<int>(cars.size());
    if (auto* car = cars[static_cast<size_t>(*selected)].Get()) {
      car->outline = true;
      car->outlineColor = {1, 1, 1, 1};
      car->outlineWidth = 0.08f;
      if (titleRef) titleRef->SetText(car->GetSceneObject().Parent()->Name());
    }
  });
}

}  // namespace

void RegisterScenes() { engine::World::RegisterScene(kMainSceneName, BuildDemoLot); }

}  // namespace Velmora
