#include "game/scenes/main_scene_builder.h"

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_trigger.h"
#include "game/progression/home.h"
#include "game/progression/home_backdrop.h"
#include "game/progression/home_ui.h"
#include "game/progression/main_scene.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/game.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_provider.h"
#include "game/scenes/lot_camera.h"
#include "game/scenes/result_screens_builder.h"
#include "game/scenes/reward_ui_builder.h"
#include "game/scenes/sound_director.h"
#include "game/scenes/ui_builder.h"
#include "game/ui/confetti_effect.h"
#include "game/ui/fps_display.h"
#include "game/ui/game_ui.h"
#include "game/ui/header_ui.h"
#include "game/ui/input_ui.h"
#include "game/ui/particle_effects.h"
#include "game/ui/particle_provider.h"
#include "game/ui/power_ups_data.h"
#include "game/ui/safe_area_fitter.h"
#include "game/ui/tap_nudge.h"
#include "game/ui/storage_notice_ui.h"

namespace Velmora::Scenes {
namespace {

// The in-game screen is shown by the level loop; it starts hidden, but only after its first
// frame's wake-up, so its wiring and its buttons' subscriptions exist before the first level.
class HiddenAfterStart : public engine::Component {
 protected:
  void Start() override { GetSceneObject().SetActive(false); }
};

// The notice of a save that could not be written, under the header; hidden until one fails.
void BuildStorageNotice(engine::World& world, engine::SceneObject& screen) {
  auto& holder = Stretched(world, "Storage Notice", screen).GetSceneObject();
  auto& panel = Panel(world, "Notice", holder, {0.5f, 1}, {1000, 110}, {0, -270}, Colors::kRed);
  auto& notice = holder.AddComponent<Main::StorageNoticeUI>();
  notice._panel = engine::Ref<engine::SceneObject>(panel.GetSceneObject());
  notice._label = engine::Ref<engine::Text>(Label(world, panel.GetSceneObject(), "", 44));
}

Main::HeaderUI& BuildHeader(engine::World& world, engine::SceneObject& parent) {
  // Opaque, and the camera keeps the lot below it (kLotScreenInsets).
  auto& bar = Panel(world, "Header", parent, {0.5f, 1}, {1000, 170}, {0, -120}, Colors::kHeader);
  auto& header = bar.GetSceneObject().AddComponent<Main::HeaderUI>();
  header._levelLabel = engine::Ref<engine::Text>(Label(world, bar.GetSceneObject(), "Level 1", 80));
  return header;
}

Main::GameUI& BuildGameScreen(engine::World& world, engine::SceneObject& parent, Main::Game& game,
                              const std::shared_ptr<PowerUpsData>& powerUps) {
  auto& screen = Stretched(world, "Game Screen", parent).GetSceneObject();
  // A transparent area under everything else of the screen that catches taps on the lot.
  auto& area = Stretched(world, "Input", screen).GetSceneObject();
  area.AddComponent<engine::Image>().color = Colors::kClear;
  area.AddComponent<engine::PointerTrigger>();
  auto& input = area.AddComponent<Main::InputUI>();
  area.AddComponent<Main::TapNudge>();

  auto& gameUI = screen.AddComponent<Main::GameUI>();
  gameUI._game = engine::Ref<Main::Game>(game);
  gameUI._inputUI = engine::Ref<Main::InputUI>(input);
  gameUI._header = engine::Ref<Main::HeaderUI>(BuildHeader(world, screen));
  // Pause sits at the header's left end: two bars, the sign every player knows.
  engine::Button& pause = MakeButton(world, gameUI._header->GetSceneObject(), "Pause Button", "", {0, 0.5f}, {95, 0},
                                     {130, 130}, Colors::kSlate);
  Panel(world, "Bar Left", pause.GetSceneObject(), {0.5f, 0.5f}, {22, 66}, {-18, 0}, Colors::kWhite);
  Panel(world, "Bar Right", pause.GetSceneObject(), {0.5f, 0.5f}, {22, 66}, {18, 0}, Colors::kWhite);
  gameUI._pauseButton = engine::Ref<engine::Button>(pause);
  // The coins in play, at the header's right end; rewards fly into it.
  Main::CoinUI& coins = BuildCoinCounter(world, gameUI._header->GetSceneObject());
  auto* coinRect = engine::LayoutRect::Of(coins.GetSceneObject());
  coinRect->SetAnchors({1, 0.5f}, {1, 0.5f});
  coinRect->SetAnchoredPosition({-170, 0});
  gameUI._coinUI = engine::Ref<Main::CoinUI>(coins);
  gameUI._retryButton = engine::Ref<engine::Button>(
      MakeButton(world, screen, "Retry Button", "Retry", {0, 0}, {200, 170}, {300, 140}, Colors::kSlate));
  // The buttons sit in their own layer: the one that unlocks at this level moves to the end of
  // its siblings, and the bubble after the layer must still draw above it.
  auto& buttons = Stretched(world, "Power-ups", screen).GetSceneObject();
  const engine::Vec2 corner{1, 0};
  gameUI._searchUI =
      engine::Ref<Main::PowerUpsUI>(BuildPowerUpButton(world, buttons, (*powerUps)[0], corner, {-370, 190}));
  gameUI._undoUI =
      engine::Ref<Main::PowerUpsUI>(BuildPowerUpButton(world, buttons, (*powerUps)[1], corner, {-150, 190}));
  gameUI._powerUpsTutorialUI =
      engine::Ref<Main::PowerUpsTutorialUI>(BuildPowerUpsTutorial(world, screen, powerUps->All(), corner));
  BuildTutorialMessage(world, screen, game);
  BuildStorageNotice(world, screen);
  BuildPowerUpChoice(world, screen, game, *gameUI._searchUI.Get(), *gameUI._undoUI.Get());
  BuildStuckPrompt(world, screen, game, *gameUI._searchUI.Get(), *gameUI._undoUI.Get());
  screen.AddComponent<HiddenAfterStart>();
  return gameUI;
}

void BuildFrameRateLabel(engine::World& world, engine::SceneObject& parent) {
  auto& rect = UiElement(world, "FPS", parent, {0, 1}, {240, 60}, {140, -40});
  auto& fps = rect.GetSceneObject().AddComponent<Wirra::Game::FPSDisplay>();
  fps._text = engine::Ref<engine::Text>(Label(world, rect.GetSceneObject(), "", 32));
}

}  // namespace

void BuildMainScene(engine::World& world) {
  Main::RegisterGameLayers();
  engine::Camera& camera = CreateLotCamera(world);
  world.CreateObject("Particle Provider").AddComponent<Wirra::Game::ParticleProvider>(ParticleEffects::EmotionParticleInfos());

  auto powerUps = PowerUpsData::Load();
  // Read here, before anything plays, so an incomplete file stops the start with its name rather
  // than the first stage's build behind the curtain.
  CarMaterials::Load();
  std::shared_ptr<const LevelMaster> levels;
  try {
    levels = std::make_shared<LevelMaster>(LevelMaster::Load());
  } catch (const std::exception& error) {
    engine::Logger::Error(std::string("cannot load the levels: ") + error.what());
    throw;
  }

  auto& gameObject = world.CreateObject("Game");
  auto& game = gameObject.AddComponent<Main::Game>();
  game._levelMaster = levels;
  game._stageProvider = engine::Ref<Main::StageProvider>(gameObject.AddComponent<Main::StageProvider>());
  game._powerUpsData = powerUps;
  game._confettiParticle = engine::Ref<engine::ParticleSystem>(CreateConfetti(world, {0, 2, 0}));

  // Every screen sits on one panel fitted to the safe area; the curtain covers the whole screen.
  auto& canvas = world.CreateObject("Screens");
  camera.GetSceneObject().GetComponent<LotFraming>()->canvas = engine::Ref<engine::Canvas>(canvas.AddComponent<engine::Canvas>());
  auto& safeArea = Stretched(world, "Safe Area", canvas);
  safeArea.GetSceneObject().AddComponent<Wirra::Game::SafeAreaFitter>().safeAreaContent =
      engine::Ref<engine::LayoutRect>(safeArea);
  auto& root = safeArea.GetSceneObject();

  game._gameUI = engine::Ref<Main::GameUI>(BuildGameScreen(world, root, game, powerUps));
  auto& homeUI = BuildHomeScreen(world, root);
  homeUI.GetSceneObject().AddComponent<Main::HomeBackdrop>()._levelMaster = levels;
  BuildCoinCounter(world, homeUI.GetSceneObject());
  BuildStorageNotice(world, homeUI.GetSceneObject());
  BuildCompleteCanvas(world, root);
  BuildFailCanvas(world, root);
  BuildPresentCanvas(world, root);
  BuildPauseCanvas(world, root);
  BuildSettingsCanvas(world, root);
  BuildSlotFullCanvas(world, root);
  BuildBuyPowerUpCanvas(world, root);
  BuildTimeUpCanvas(world, root);
  BuildFrameRateLabel(world, root);
  // Above every screen: the reward's coins fly from the complete card to the header.
  auto& coinFlight = Stretched(world, "Coin Attractor", root).GetSceneObject();
  auto& coinAttractor = coinFlight.AddComponent<Main::AttractorController>();
  coinAttractor._attractorUI = CoinEffect();
  game._gameUI->_coinAttractor = engine::Ref<Main::AttractorController>(coinAttractor);

  auto& curtainCanvas = world.CreateObject("Transition");
  curtainCanvas.AddComponent<engine::Canvas>().sortingOrder = 100;
  BuildTransitionCanvas(world, curtainCanvas);

  auto& home = homeUI.GetSceneObject().AddComponent<Main::Home>();
  home._homeUI = engine::Ref<Main::HomeUI>(homeUI);
  auto& mainScene = world.CreateObject("Main Scene").AddComponent<Main::MainScene>();
  mainScene._game = engine::Ref<Main::Game>(game);
  mainScene._home = engine::Ref<Main::Home>(home);
  world.CreateObject("Sound").AddComponent<Main::SoundDirector>()._game = engine::Ref<Main::Game>(game);
}

}  // namespace Velmora::Scenes
