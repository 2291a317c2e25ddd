// The authored look of the reward pieces: flat colours, round shapes from stacked soft dots, and
// text sized to read on a 540 x 960 window (half the canvas's reference size). Labels keep the
// regular style: the renderer draws every style with the regular glyphs, and bold metrics would
// pull centred text off centre.
#include "game/scenes/reward_ui_builder.h"

#include "engine/fx/particle_system.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/slider.h"
#include "game/puzzle/game.h"
#include "game/scenes/ui_builder.h"
#include "game/services/haptic_button.h"
#include "game/ui/animation_counter_ui.h"
#include "game/ui/attractor_ui.h"

#include <string>

namespace Velmora::Scenes {
namespace {

using engine::KeyInterpolation;
using engine::Vec3;

constexpr Vec4 kCoinDark{0.85f, 0.6f, 0.08f, 1};
constexpr Vec4 kLocked{0.28f, 0.31f, 0.38f, 1};
constexpr Vec4 kTeleport{0.2f, 0.42f, 0.85f, 1};
constexpr Vec4 kFly{0.5f, 0.3f, 0.8f, 1};

// The renderer's "circle" sprite is a soft dot; three of them stacked read as a solid disc with
// a soft rim.
engine::Image& Disc(engine::World& world, const std::string& name, engine::SceneObject& parent, Vec2 anchor, Vec2 size,
                    Vec2 position, Vec4 color) {
  engine::Image& base = Panel(world, name, parent, anchor, size, position, color);
  base.sprite = "circle";
  for (const char* layer : {"Fill", "Core"}) {
    auto& fill = Stretched(world, layer, base.GetSceneObject()).GetSceneObject().AddComponent<engine::Image>();
    fill.sprite = "circle";
    fill.color = color;
    fill.raycastTarget = false;
  }
  return base;
}

// Decoration that must not catch taps meant for what lies under it.
void PointerThrough(engine::SceneObject& object) {
  object.Walk(true, [](engine::SceneObject& o) {
    if (auto* graphic = o.GetComponent<engine::Graphic>()) graphic->raycastTarget = false;
    return true;
  });
}

// A label at a point of its parent whose width the counter fits to its digits.
engine::Text& CounterLabel(engine::World& world, engine::SceneObject& parent, Vec2 anchor, Vec2 pivot, Vec2 position,
                           float height, float fontSize, engine::TextAnchor alignment) {
  auto& rect = UiElement(world, "Count", parent, anchor, {0, height}, position);
  rect.SetPivot(pivot);
  rect.SetAnchoredPosition(position);
  auto& label = rect.GetSceneObject().AddComponent<engine::Text>();
  label.SetFontSize(fontSize);
  label.alignment = alignment;
  label.raycastTarget = false;
  return label;
}

// A burst of a few sparks played by code (never by itself).
engine::ParticleSystem& Sparkle(engine::World& world, engine::SceneObject& parent, Vec4 color, int count) {
  auto& system = UiElement(world, "Sparkle", parent, {0.5f, 0.5f}, {0, 0}, {0, 0})
                     .GetSceneObject()
                     .AddComponent<engine::ParticleSystem>();
  engine::ParticleSettings& s = system.settings;
  s.duration = 0.3f;
  s.looping = false;
  s.playOnAwake = false;
  s.startLifetime = {0.3f, 0.5f};
  s.startSpeed = {150, 260};
  s.startSize = {14, 24};
  s.startColor = color;
  s.rateOverTime = 0;
  s.bursts = {{0.0f, count}};
  s.maxParticles = count * 2;
  s.shape = {engine::ParticleShapeKind::Point, 0, 0};
  s.simulationSpace = engine::ParticleSimulationSpace::World;
  s.colorOverLifetime = {{{0.0f, Vec4(1)}, {1.0f, Vec4(1, 1, 1, 0)}}};
  s.stopAction = engine::ParticleStopAction::None;
  return system;
}

// A round flying effect: a disc of `rim` with a smaller disc of `core` inside.
engine::ObjectTemplate RoundEffect(const std::string& name, float size, float inset, Vec4 rim, Vec4 core) {
  engine::ObjectTemplate recipe;
  recipe.name = name;
  recipe.build = [name, size, inset, rim, core](engine::World& world) -> engine::SceneObject& {
    engine::SceneObject& root = world.CreateObject(name);
    root.AddComponent<engine::LayoutRect>().SetSizeDelta({size, size});
    auto& glow = root.AddComponent<engine::Image>();
    glow.sprite = "circle";
    glow.color = rim;
    auto& inner = Stretched(world, "Core", root);
    inner.SetSizeDelta({-inset, -inset});
    auto& innerImage = inner.GetSceneObject().AddComponent<engine::Image>();
    innerImage.sprite = "circle";
    innerImage.color = core;
    PointerThrough(root);
    root.AddComponent<Main::AttractorUI>();
    return root;
  };
  return recipe;
}

engine::ObjectTemplate StarEffect() { return RoundEffect("Star Effect", 72, 30, Colors::kGold, Colors::kWhite); }

// --- the tutorial bubble's states: it fades, pops from its tail and never takes the pointer ---
std::shared_ptr<const engine::AnimatorController> BubbleStates() {
  const float show = 0.25f, hide = 0.2f;
  engine::AnimationClip showClip(show);
  showClip.Track("", "PanelGroup.alpha", {{0, 0.0f}, {show, 1.0f}}, KeyInterpolation::Smooth)
      .Track("Target", "localScale", {{0, Vec3(0.6f)}, {show, Vec3(1)}}, KeyInterpolation::Smooth);
  engine::AnimationClip hideClip(hide);
  hideClip.Track("", "PanelGroup.alpha", {{0, 1.0f}, {hide, 0.0f}}, KeyInterpolation::Smooth);
  engine::AnimationClip hidden(0);
  hidden.Track("", "PanelGroup.alpha", {{0, 0.0f}}, KeyInterpolation::Step);
  auto table = std::make_shared<engine::AnimatorController>();
  table->State("Show", showClip).State("Hide", hideClip).State("Hidden", hidden);
  table->defaultState = "Hidden";
  return table;
}

// A screen-wide holder of one bubble: hidden, never in the pointer's way, shown and hidden by the
// bubble's states.
engine::SceneObject& BubbleRoot(engine::World& world, const char* name, engine::SceneObject& parent) {
  engine::SceneObject& root = Stretched(world, name, parent).GetSceneObject();
  auto& group = root.AddComponent<engine::PanelGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  root.AddComponent<engine::Animator>().controller = BubbleStates();
  return root;
}

// --- the mission panel's reward states: a glow behind the presented badge and the claim button ---
engine::AnimationClip RewardClip(float seconds, float from, float to) {
  engine::AnimationClip clip(seconds);
  bool shown = to > 0.5f;
  clip.Track("Claim", "PanelGroup.alpha", {{0, from}, {seconds, to}}, KeyInterpolation::Smooth)
      .Track("Claim", "PanelGroup.interactable", {{0, shown ? 1.0f : 0.0f}}, KeyInterpolation::Step)
      .Track("Claim", "PanelGroup.blocksRaycasts", {{0, shown ? 1.0f : 0.0f}}, KeyInterpolation::Step)
      .Track("Reward Glow", "Image.color.a", {{0, from * 0.5f}, {seconds, to * 0.5f}}, KeyInterpolation::Smooth);
  return clip;
}

std::shared_ptr<const engine::AnimatorController> RewardStates() {
  auto table = std::make_shared<engine::AnimatorController>();
  table->State("ShowReward", RewardClip(0.3f, 0, 1))
      .State("HideReward", RewardClip(0.2f, 1, 0))
      .State("RewardHidden", RewardClip(0, 0, 0));
  table->defaultState = "RewardHidden";
  return table;
}

Main::MissionTargetUI& BuildMissionTarget(engine::World& world, engine::SceneObject& gauge) {
  auto& rect = UiElement(world, "Target", gauge, {0.4f, 0.56f}, {120, 120}, {320, 0});
  Main::MissionTargetUI& target = rect.GetSceneObject().AddComponent<Main::MissionTargetUI>();
  target._icon = Disc(world, "Icon", rect.GetSceneObject(), {0.5f, 0.5f}, {120, 120}, {0, 0}, Colors::kGold);
  Disc(world, "Shine", rect.GetSceneObject(), {0.5f, 0.5f}, {50, 50}, {-12, 12}, Colors::kWhite);
  target._getParticle = Sparkle(world, rect.GetSceneObject(), Colors::kGold, 10);
  PointerThrough(rect.GetSceneObject());
  return target;
}

Main::MissionRewardUI& BuildMissionReward(engine::World& world, engine::SceneObject& gauge,
                                          engine::LayoutRect& centerPoint) {
  auto& rect = UiElement(world, "Reward", gauge, {0.9f, 0.56f}, {130, 130}, {0, 0});
  engine::SceneObject& badge = rect.GetSceneObject();
  Main::MissionRewardUI& reward = badge.AddComponent<Main::MissionRewardUI>();
  // The ribbon hangs from the badge's lower edge and slides further down when presented.
  auto& ribbon = Panel(world, "Ribbon", badge, {0.5f, 0.0f}, {150, 44}, {0, 0}, Colors::kRed);
  auto& ribbonRect = *engine::LayoutRect::Of(ribbon.GetSceneObject());
  ribbonRect.SetPivot({0.5f, 1.0f});
  ribbonRect.SetAnchoredPosition({0, 0});
  Label(world, ribbon.GetSceneObject(), "REWARD", 24);
  Disc(world, "Badge", badge, {0.5f, 0.5f}, {130, 130}, {0, 0}, Colors::kAccent);
  reward._text = Label(world, badge, "\u00d70", 46, Colors::kWhite, "Amount");
  reward._getParticle = Sparkle(world, badge, Colors::kAccent, 14);
  reward._rewardCenterPoint = centerPoint;
  reward._ribbon = ribbonRect;
  PointerThrough(badge);
  return reward;
}

Main::MissionUI& BuildMissionPanel(engine::World& world, engine::SceneObject& home) {
  engine::Image& card = Panel(world, "Mission", home, {0.5f, 0.52f}, {920, 380}, {0, 0}, Colors::kCard);
  engine::SceneObject& panel = card.GetSceneObject();
  auto& caption = UiElement(world, "Caption", panel, {0.5f, 1.0f}, {860, 70}, {0, -50});
  Label(world, caption.GetSceneObject(), "Collect stars", 44, Colors::kGold);

  // Behind everything else of the panel, lit while the reward is presented.
  auto& glow = Panel(world, "Reward Glow", panel, {0.5f, 0.5f}, {420, 420}, {0, 0},
                     Vec4(Colors::kGold.r, Colors::kGold.g, Colors::kGold.b, 0));
  glow.sprite = "circle";
  glow.raycastTarget = false;
  glow.GetSceneObject().GetTransform().SetSiblingIndex(0);

  auto& gaugeRect = Stretched(world, "Gauge", panel);
  engine::SceneObject& gaugeObject = gaugeRect.GetSceneObject();
  Main::MissionGaugeUI& gauge = gaugeObject.AddComponent<Main::MissionGaugeUI>();

  engine::Image& bar = Panel(world, "Bar", gaugeObject, {0.4f, 0.56f}, {520, 50}, {0, 0}, Colors::kBar);
  auto& fill = Stretched(world, "Fill", bar.GetSceneObject());
  fill.GetSceneObject().AddComponent<engine::Image>().color = Colors::kGold;
  auto& slider = bar.GetSceneObject().AddComponent<engine::Slider>();
  slider.fillRect = fill;
  slider.interactable = false;  // the gauge shows progress; the player does not drag it
  slider.transition = engine::SelectionTransition::None;
  slider.SetValueWithoutNotify(0);
  gauge._slider = slider;

  auto& count = UiElement(world, "Progress", gaugeObject, {0.4f, 0.56f}, {520, 60}, {0, -70});
  gauge._text = Label(world, count.GetSceneObject(), "0/0", 40);
  gauge._missionTargetUI = BuildMissionTarget(world, gaugeObject);

  auto& center = UiElement(world, "Reward Center", panel, {0.5f, 0.5f}, {10, 10}, {0, 10});
  gauge._missionRewardUI = BuildMissionReward(world, gaugeObject, center);

  // The claim button shows only while the reward is presented.
  auto& claimGroup = Stretched(world, "Claim", panel);
  auto& group = claimGroup.GetSceneObject().AddComponent<engine::PanelGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  engine::Button& claim = MakeButton(world, claimGroup.GetSceneObject(), "Claim Button", "Claim", {0.5f, 0.0f},
                                     {0, -30}, {320, 100}, Colors::kGreen);

  Main::MissionUI& mission = panel.AddComponent<Main::MissionUI>();
  auto& animator = panel.AddComponent<engine::Animator>();
  animator.controller = RewardStates();
  mission._missionGaugeUI = gauge;
  mission._claimButton = claim;
  mission._riwardAnimator = animator;
  return mission;
}

}  // namespace

Main::CoinUI& BuildCoinCounter(engine::World& world, engine::SceneObject& parent) {
  engine::Image& pill = Panel(world, "Coin Counter", parent, {1.0f, 1.0f}, {300, 96}, {-180, -90}, Colors::kBar);
  engine::SceneObject& root = pill.GetSceneObject();
  Disc(world, "Coin", root, {0.0f, 0.5f}, {76, 76}, {52, 0}, Colors::kGold);
  Disc(world, "Coin Face", root, {0.0f, 0.5f}, {40, 40}, {52, 0}, kCoinDark);
  engine::Text& label =
      CounterLabel(world, root, {0.0f, 0.5f}, {0.0f, 0.5f}, {104, 0}, 80, 52, engine::TextAnchor::MiddleLeft);
  auto& counter = label.GetSceneObject().AddComponent<Tandri::AnimationCounterUI>();
  counter._counterLabel = label;
  PointerThrough(root);
  Main::CoinUI& coins = root.AddComponent<Main::CoinUI>();
  coins._animCounter = counter;
  return coins;
}

Main::PowerUpsUI& BuildPowerUpButton(engine::World& world, engine::SceneObject& parent,
                                     std::shared_ptr<PowerUpData> definition, Vec2 anchor, Vec2 position) {
  bool teleport = definition->PowerUpsType() == Main::PowerUpsType::Teleport;
  const std::string name = teleport ? "Teleport" : "Fly";
  auto& rect = UiElement(world, "Power-up " + name, parent, anchor, {200, 200}, position);
  engine::SceneObject& root = rect.GetSceneObject();

  // A gold ring behind the face, lit while this power-up's choice of a car and a space runs.
  engine::Image& glow = Disc(world, "Glow", root, {0.5f, 0.5f}, {250, 250}, {0, 0}, Colors::kGold);
  PointerThrough(glow.GetSceneObject());
  glow.GetSceneObject().SetActive(false);
  engine::Image& face = Disc(world, "Button", root, {0.5f, 0.5f}, {200, 200}, {0, 0}, teleport ? kTeleport : kFly);
  engine::SceneObject& buttonObject = face.GetSceneObject();
  auto& button = buttonObject.AddComponent<engine::Button>();
  buttonObject.AddComponent<Tandri::Haptics::HapticButton>()._type = Tandri::Haptics::HapticType::LightImpact;
  auto& glyph = UiElement(world, "Glyph", buttonObject, {0.5f, 0.5f}, {180, 80}, {0, 0});
  Label(world, glyph.GetSceneObject(), teleport ? "TELE" : "FLY", 52);

  engine::Image& badge = Disc(world, "Badge", buttonObject, {0.85f, 0.85f}, {86, 86}, {0, 0}, Colors::kRed);
  engine::Text& count = CounterLabel(world, badge.GetSceneObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, 60, 44,
                                     engine::TextAnchor::MiddleCenter);
  auto& counter = count.GetSceneObject().AddComponent<Tandri::AnimationCounterUI>();
  counter._counterLabel = count;
  PointerThrough(badge.GetSceneObject());

  // The padlock: a shackle arch of three bars over a body, with the unlock level below.
  engine::Image& lockFace = Disc(world, "Lock", root, {0.5f, 0.5f}, {200, 200}, {0, 0}, kLocked);
  engine::SceneObject& lock = lockFace.GetSceneObject();
  Panel(world, "Shackle Left", lock, {0.5f, 0.5f}, {12, 44}, {-22, 38}, Colors::kSlate);
  Panel(world, "Shackle Right", lock, {0.5f, 0.5f}, {12, 44}, {22, 38}, Colors::kSlate);
  Panel(world, "Shackle Top", lock, {0.5f, 0.5f}, {56, 12}, {0, 60}, Colors::kSlate);
  Panel(world, "Body", lock, {0.5f, 0.5f}, {80, 60}, {0, 6}, Colors::kGold);
  Panel(world, "Keyhole", lock, {0.5f, 0.5f}, {12, 24}, {0, 6}, kLocked);
  auto& levelRect = UiElement(world, "Level", lock, {0.5f, 0.5f}, {180, 50}, {0, -56});
  engine::Text& level = Label(world, levelRect.GetSceneObject(), "LVL 1", 38);

  Main::PowerUpsUI& powerUp = root.AddComponent<Main::PowerUpsUI>();
  powerUp._button = button;
  powerUp._qtyText = count;
  powerUp._lockSkin = lock;
  powerUp._animCounter = counter;
  powerUp._levelText = level;
  powerUp._powerUpData = std::move(definition);
  powerUp._glow = glow.GetSceneObject();
  // The price tag over the badge's place: a coin and the price, for a power-up run out.
  engine::Image& tag = Panel(world, "Price Tag", root, {0.5f, 0.0f}, {180, 64}, {0, 10}, Colors::kBar);
  Disc(world, "Coin", tag.GetSceneObject(), {0.0f, 0.5f}, {44, 44}, {30, 0}, Colors::kGold);
  auto& priceRect = UiElement(world, "Price", tag.GetSceneObject(), {0.5f, 0.5f}, {110, 60}, {22, 0});
  powerUp._priceText = engine::Ref<engine::Text>(Label(world, priceRect.GetSceneObject(), "", 40, Colors::kGold));
  PointerThrough(tag.GetSceneObject());
  tag.GetSceneObject().SetActive(false);
  powerUp._priceTag = tag.GetSceneObject();
  return powerUp;
}

Main::PowerUpsTutorialUI& BuildPowerUpsTutorial(engine::World& world, engine::SceneObject& parent,
                                                std::vector<std::shared_ptr<PowerUpData>> definitions, Vec2 anchor) {
  engine::SceneObject& root = BubbleRoot(world, "Power-up Tutorial", parent);
  auto& animator = *root.GetComponent<engine::Animator>();

  // The target sits on the taught button; the bubble floats above it, its tail pointing down.
  auto& target = UiElement(world, "Target", root, anchor, {10, 10}, {0, 0});
  auto& tail = Panel(world, "Tail", target.GetSceneObject(), {0.5f, 0.5f}, {40, 40}, {0, 118}, Colors::kWhite);
  tail.GetSceneObject().GetTransform().SetLocalEulerAngles({0, 0, 45});
  engine::Image& bubble =
      Panel(world, "Bubble", target.GetSceneObject(), {0.5f, 0.5f}, {460, 170}, {0, 210}, Colors::kWhite);
  auto& textRect = Stretched(world, "Text", bubble.GetSceneObject());
  textRect.SetSizeDelta({-40, -24});
  auto& text = textRect.GetSceneObject().AddComponent<engine::Text>();
  text.SetFontSize(34);
  text.SetHorizontalOverflow(engine::TextOverflow::Wrap);
  text.color = Colors::kCard;

  Main::PowerUpsTutorialUI& tutorial = root.AddComponent<Main::PowerUpsTutorialUI>();
  tutorial._target = target;
  tutorial._bubble = bubble.RectTransform();
  tutorial._text = text;
  tutorial._animator = animator;
  tutorial._powerUpsData = std::move(definitions);
  return tutorial;
}

Main::TutorialMessageUI& BuildTutorialMessage(engine::World& world, engine::SceneObject& parent, Main::Game& game) {
  engine::SceneObject& root = BubbleRoot(world, "Tutorial Message", parent);
  auto& animator = *root.GetComponent<engine::Animator>();

  // Dark on white in the power-up bubble's style, wide enough for one line of plain words.
  auto& target = UiElement(world, "Target", root, {0.5f, 1}, {860, 150}, {0, -330});
  engine::Image& bubble =
      Panel(world, "Bubble", target.GetSceneObject(), {0.5f, 0.5f}, {860, 150}, {0, 0}, Colors::kWhite);
  bubble.RectTransform().Stretch();  // the message reshapes the target, the bubble follows
  auto& textRect = Stretched(world, "Text", bubble.GetSceneObject());
  textRect.SetSizeDelta({-60, -30});
  auto& text = textRect.GetSceneObject().AddComponent<engine::Text>();
  text.SetFontSize(44);
  text.SetHorizontalOverflow(engine::TextOverflow::Wrap);
  text.color = Colors::kCard;

  Main::TutorialMessageUI& message = root.AddComponent<Main::TutorialMessageUI>();
  message._game = engine::Ref<Main::Game>(game);
  message._bubble = target;
  message._narrowSize = {420, 260};  // three short lines beside a landscape lot
  message._text = text;
  message._animator = animator;
  return message;
}

Main::PowerUpChoiceUI& BuildPowerUpChoice(engine::World& world, engine::SceneObject& parent, Main::Game& game,
                                          Main::PowerUpsUI& teleport, Main::PowerUpsUI& fly) {
  engine::SceneObject& root = BubbleRoot(world, "Power-up Choice", parent);
  auto& animator = *root.GetComponent<engine::Animator>();
  // Below the header, where the lot's far edge leaves room; the tutorial message never shares a
  // level with the power-ups.
  auto& target = UiElement(world, "Target", root, {0.5f, 1}, {640, 110}, {0, -300});
  engine::Image& bubble =
      Panel(world, "Bubble", target.GetSceneObject(), {0.5f, 0.5f}, {640, 110}, {0, 0}, Colors::kWhite);
  engine::Text& text = Label(world, bubble.GetSceneObject(), "", 48, Colors::kCard, "Text");

  Main::PowerUpChoiceUI& choice = root.AddComponent<Main::PowerUpChoiceUI>();
  choice._game = engine::Ref<Main::Game>(game);
  choice._teleportUI = engine::Ref<Main::PowerUpsUI>(teleport);
  choice._flyUI = engine::Ref<Main::PowerUpsUI>(fly);
  choice._text = text;
  choice._animator = animator;
  return choice;
}

// One coin of a reward flying in: the star effect's shape in the coin's colours.
engine::ObjectTemplate CoinEffect() { return RoundEffect("Coin Effect", 64, 26, Colors::kGold, kCoinDark); }

Main::AttractorController& BuildAttractor(engine::World& world, engine::SceneObject& parent) {
  auto& layer = Stretched(world, "Star Attractor", parent);
  auto& controller = layer.GetSceneObject().AddComponent<Main::AttractorController>();
  controller._attractorUI = StarEffect();
  return controller;
}

Main::HomeUI& BuildHomeScreen(engine::World& world, engine::SceneObject& parent) {
  auto& rootRect = Stretched(world, "Home Screen", parent);
  engine::SceneObject& root = rootRect.GetSceneObject();
  // A light veil over the lot behind (the home backdrop), so the title and the button stand out.
  root.AddComponent<engine::Image>().color = Vec4(0.05f, 0.07f, 0.12f, 0.22f);

  auto& title = Panel(world, "Title", root, {0.5f, 0.8f}, {940, 200}, {0, 0}, Colors::kHeader);
  Label(world, title.GetSceneObject(), "Velmora Parking", 104, Colors::kGold);

  Main::MissionUI& mission = BuildMissionPanel(world, root);

  auto& spawner = UiElement(world, "Star Spawner", root, {0.5f, 0.32f}, {10, 10}, {0, 0});
  engine::ParticleSystem& spawnBurst = Sparkle(world, spawner.GetSceneObject(), Colors::kGold, 18);

  engine::Button& play =
      MakeButton(world, root, "Play Button", "Level 1", {0.5f, 0.2f}, {0, 0}, {600, 180}, Colors::kAccent);
  auto* playLabel = play.GetSceneObject().FindChild("Label")->GetComponent<engine::Text>();
  Main::PlayButtonUI& playButton = play.GetSceneObject().AddComponent<Main::PlayButtonUI>();
  playButton._button = play;
  playButton._levelLabel = playLabel;

  Main::AttractorController& attractor = BuildAttractor(world, root);

  Main::HomeUI& home = root.AddComponent<Main::HomeUI>();
  home._playButtonUI = playButton;
  home._attractorController = attractor;
  home._missionUI = mission;
  home._starSpawner = spawner;
  home._starSpawnParticle = spawnBurst;
  return home;
}

}  // namespace Velmora::Scenes
