// The scene builders. Until the game's level loop and screens are in place, "Main" plays the
// authored levels directly: the lot from the level catalogue, taps that select and send cars, a
// header with the level number, and buttons to retry or go on once the level is solved.
#include "game/scenes/register_scenes.h"

#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_trigger.h"
#include "engine/ui/text.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_provider.h"
#include "game/scenes/lot_camera.h"
#include "game/scenes/lot_tap_controller.h"
#include "game/scenes/scene_names.h"
#include "game/ui/input_ui.h"
#include "game/ui/particle_effects.h"
#include "game/ui/particle_provider.h"

#include <memory>

namespace Velmora {
namespace {

using engine::Vec2;

engine::LayoutRect& UiElement(engine::World& world, const char* name, engine::SceneObject& parent, Vec2 anchor, Vec2 size,
                              Vec2 position) {
  auto& object = world.CreateObject(name, &parent);
  auto& rect = object.AddComponent<engine::LayoutRect>();
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::Text& Label(engine::World& world, engine::SceneObject& parent, const char* text, float size) {
  auto& rect = UiElement(world, "Label", parent, {0.5f, 0.5f}, {900, 200}, {0, 0});
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  auto& label = rect.GetSceneObject().AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(size);
  return label;
}

engine::Button& MakeButton(engine::World& world, engine::SceneObject& parent, const char* name, Vec2 anchor, Vec2 position,
                           engine::Vec4 color) {
  auto& rect = UiElement(world, name, parent, anchor, {360, 150}, position);
  rect.GetSceneObject().AddComponent<engine::Image>().color = color;
  Label(world, rect.GetSceneObject(), name, 64);
  return rect.GetSceneObject().AddComponent<engine::Button>();
}

// Keeps the level being played and builds it.
struct Playground {
  std::shared_ptr<LevelMaster> levels;
  engine::Ref<Main::StageProvider> provider;
  engine::Ref<engine::Text> header;
  engine::Ref<engine::Button> next;
  int level = 1;

  void Build() {
    if (!provider || !levels) return;
    Main::Stage& stage = provider->CreateStage(levels->Get(level));
    stage.Initialize();
    if (header) header->SetText("Level " + std::to_string(level));
  }
};

void BuildMain(engine::World& world) {
  Main::RegisterGameLayers();
  CreateLotCamera(world);

  world.CreateObject("Particle Provider").AddComponent<Wirra::Game::ParticleProvider>(ParticleEffects::EmotionParticleInfos());

  auto playground = std::make_shared<Playground>();
  auto& providerObject = world.CreateObject("Stage Provider");
  playground->provider = engine::Ref<Main::StageProvider>(&providerObject.AddComponent<Main::StageProvider>());
  auto& taps = providerObject.AddComponent<LotTapController>();
  taps.SetStageProvider(playground->provider.Get());

  auto& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  // A transparent full-screen area that catches taps on the lot, under the buttons.
  auto& area = UiElement(world, "Input", canvasObject, {0, 0}, {0, 0}, {0, 0});
  area.SetAnchors({0, 0}, {1, 1});
  area.GetSceneObject().AddComponent<engine::Image>().color = {0, 0, 0, 0};
  area.GetSceneObject().AddComponent<engine::PointerTrigger>();
  auto& input = area.GetSceneObject().AddComponent<Main::InputUI>();
  engine::Ref<LotTapController> tapRef(taps);
  input.OnPointerDown = [tapRef](const engine::PointerEventData& e) {
    if (tapRef) tapRef->OnPointerDown(e);
  };

  auto& headerRect = UiElement(world, "Header", canvasObject, {0.5f, 1}, {1000, 190}, {0, -130});
  headerRect.GetSceneObject().AddComponent<engine::Image>().color = {0.1f, 0.12f, 0.16f, 0.85f};
  playground->header = engine::Ref<engine::Text>(&Label(world, headerRect.GetSceneObject(), "Level 1", 84));

  auto& retry = MakeButton(world, canvasObject, "Retry", {0, 0}, {230, 170}, {0.35f, 0.4f, 0.5f, 1});
  auto& next = MakeButton(world, canvasObject, "Next", {1, 0}, {-230, 170}, {0.98f, 0.62f, 0.12f, 1});
  playground->next = engine::Ref<engine::Button>(next);
  retry.onClick.AddListener([playground] { playground->Build(); });
  next.onClick.AddListener([playground] {
    ++playground->level;
    playground->Build();
  });

  try {
    playground->levels = std::make_shared<LevelMaster>(LevelMaster::Load());
    playground->Build();
  } catch (const std::exception& error) {
    engine::Logger::Error(std::string("cannot load the levels: ") + error.what());
    if (playground->header) playground->header->SetText("No levels");
  }
}

}  // namespace

void RegisterScenes() { engine::World::RegisterScene(kMainSceneName, BuildMain); }

}  // namespace Velmora
