/*
 * Builds the overlay screens in code: the result and present screens, the dialogs and the curtain.
 * A popup starts from PopupScreen, which makes an animated root. DialogCard then adds the dimmed
 * backdrop and the titled card, and the builder places texts and buttons on that card and hands
 * them to the screen's component along with the root's animator. The curtain skips the card and
 * brings its own animation states. The animation clips, and a few lookups here, find elements by
 * name or path, so an element's name is part of how the screen works and has to change together
 * with whatever refers to it.
 */
#include "game/scenes/result_screens_builder.h"

#include "game/kit/color_contrast.h"
#include "game/services/haptic_button.h"
#include "game/services/haptic_manager.h"
#include "game/services/sound_manager.h"

#include "engine/ui/panel_group.h"
#include "game/scenes/ui_builder.h"
#include "game/ui/card_fitter.h"

#include <memory>
#include <string>

namespace Velmora::Scenes {

using engine::Vec3;
using Wirra::Game::CompleteCanvas;
using Wirra::Game::FailCanvas;
using Wirra::Game::PauseCanvas;
using Wirra::Game::PresentCanvas;
using Wirra::Game::PresentProgressBarUI;
using Wirra::Game::SettingsCanvas;
using Wirra::Game::SlotFullCanvas;
using Wirra::Game::StarUI;
using Wirra::Game::TimeUpCanvas;
using Wirra::Game::TransitionCanvas;

namespace {

// Used as the anchor of nearly everything below: positions are then offsets from the parent's
// centre, with y growing upwards, so {0, -320} lies 320 units below the middle of a card.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec4 kCurtain{0.05f, 0.16f, 0.24f, 1};
constexpr Vec4 kCoinRim{0.85f, 0.55f, 0.08f, 1};
constexpr Vec4 kStarSlot{0.22f, 0.26f, 0.36f, 1};
constexpr Vec4 kMuted{0.72f, 0.77f, 0.86f, 1};
// A dead button keeps its colour but loses most of its strength and half its opacity.
constexpr Vec4 kDisabledTint{0.55f, 0.55f, 0.55f, 0.5f};
constexpr float kPopSeconds = 0.25f;
// Length of the curtain's movement in each direction; closing and opening share it.
constexpr float kCurtainSeconds = 0.35f;

// A text element of its own size (as opposed to Label, which fills its parent).
engine::Text& TextBox(engine::World& world, engine::SceneObject& parent, const std::string& name, Vec2 size,
                      Vec2 position, const std::string& text, float fontSize, Vec4 color = Colors::kWhite) {
  auto& label = UiElement(world, name, parent, kCentre, size, position).GetSceneObject().AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.color = color;
  // Text sits on top of buttons and panels, so it is kept from being a pointer target itself and a
  // press on a caption is left to what lies behind it.
  label.raycastTarget = false;
  return label;
}

// A panel that is only there to be seen: it is taken out of pointer handling, so icons and bars
// can be laid over a button without getting in the way of a press. Use Panel directly for anything
// that should catch the pointer.
engine::Image& Decoration(engine::World& world, const std::string& name, engine::SceneObject& parent, Vec2 size,
                          Vec2 position, Vec4 color, const std::string& sprite = "") {
  auto& image = Panel(world, name, parent, kCentre, size, position, color);
  image.sprite = sprite;
  image.raycastTarget = false;
  return image;
}

// The card's holder, which shrinks it to fit squat and landscape windows; the pop-in scales the
// card inside it.
constexpr const char* kCardPath = "Fit/Card";

// A screen root (fading panel group and animator with popup states) with a dimmed backdrop and
// a centred card carrying a coloured title band; returns the card.
engine::SceneObject& DialogCard(engine::World& world, engine::SceneObject& screen, Vec2 size, const std::string& title,
                                Vec4 titleColor) {
  // The backdrop is made before the holder, so that the card is drawn over it.
  Stretched(world, "Dim", screen).GetSceneObject().AddComponent<engine::Image>().color = Colors::kDim;
  auto& fit = Stretched(world, "Fit", screen).GetSceneObject();
  // "Fit" and "Card" must spell out kCardPath, because the popup clips reach the card by that
  // path. Rename either one, or put another level between them, and the pop-in no longer finds
  // what it has to scale.
  auto& card = Panel(world, "Card", fit, kCentre, size, {0, 0}, Colors::kCard).GetSceneObject();
  fit.AddComponent<Wirra::Game::CardFitter>().card = engine::Ref<engine::LayoutRect>(*engine::LayoutRect::Of(card));
  // The band hangs from the card's top edge: it is 170 tall, so placing its centre 85 below the
  // edge makes the two tops flush. Being anchored to the top, it also stays there when the card's
  // height changes, as it does on the complete screen.
  auto& band = Panel(world, "Title Band", card, {0.5f, 1}, {size.x, 170}, {0, -85}, titleColor);
  band.raycastTarget = false;
  Label(world, band.GetSceneObject(), title, 76, ColorContrast::ReadableOn(titleColor, Colors::kInk), "Title");
  return card;
}

// The states refer to the card by path although it does not exist yet; each caller goes on to call
// DialogCard on the returned screen, which creates it.
engine::SceneObject& PopupScreen(engine::World& world, const std::string& name, engine::SceneObject& parent) {
  return ScreenRoot(world, name, parent, PopupScreenStates(kCardPath, kPopSeconds));
}

// Two squares a quarter turn apart: an eight-pointed star without a picture.
engine::SceneObject& StarShape(engine::World& world, const std::string& name, engine::SceneObject& parent, float size,
                               Vec4 color) {
  auto& star = UiElement(world, name, parent, kCentre, {size, size}, {0, 0}).GetSceneObject();
  // The side is chosen so that the turned square stays inside the element: its diagonal is 0.68 ×
  // 1.414, about 0.96 of the size. For a star of 240 the side is 163.2 and the points lie about
  // 231 apart.
  float side = size * 0.68f;
  Decoration(world, "Square", star, {side, side}, {0, 0}, color);
  Decoration(world, "Turned Square", star, {side, side}, {0, 0}, color).GetTransform().SetLocalEulerAngles({0, 0, 45});
  return star;
}

// A gold disc over a darker one. The face takes 76% of the diameter, so a coin of 120 has a face
// of 91.2 and a rim 14.4 wide all round. The face is a child of the rim, so moving or scaling the
// returned object takes the whole coin along.
engine::SceneObject& CoinIcon(engine::World& world, engine::SceneObject& parent, float size, Vec2 position) {
  auto& rim = Decoration(world, "Coin", parent, {size, size}, position, kCoinRim, "circle");
  Decoration(world, "Face", rim.GetSceneObject(), {size * 0.76f, size * 0.76f}, {0, 0}, Colors::kGold, "circle");
  return rim.GetSceneObject();
}

// A square box crossed by an upright and a level strip, each 18% of its size wide. Both strips are
// children of the box, and the returned object is the box, whose Image callers can get at.
engine::SceneObject& GiftIcon(engine::World& world, engine::SceneObject& parent, float size, Vec2 position) {
  auto& box = Decoration(world, "Gift", parent, {size, size}, position, Colors::kGold);
  Decoration(world, "Ribbon", box.GetSceneObject(), {size * 0.18f, size}, {0, 0}, Colors::kRed);
  Decoration(world, "Band", box.GetSceneObject(), {size, size * 0.18f}, {0, 0}, Colors::kRed);
  return box.GetSceneObject();
}

// "Show" pops the gold star in past full size and back, turning it upright; "Hide" puts it away
// at once, leaving only the empty slot.
std::shared_ptr<const engine::AnimatorController> StarStates() {
  // The clips address a child named "Shine", relative to the object that carries the animator;
  // BuildStar creates it under that name.
  auto states = std::make_shared<engine::AnimatorController>();
  engine::AnimationClip show(0.3f);
  // The scale overshoots: 0 at the start, 1.2 at 0.18 s, then back to 1 at 0.3 s, while the turn
  // from -40 degrees to upright takes the full 0.3 s.
  show.Track("Shine", "localScale", {{0, Vec3(0)}, {0.18f, Vec3(1.2f)}, {0.3f, Vec3(1)}},
             engine::KeyInterpolation::Smooth)
      .Track("Shine", "localEulerAngles.z", {{0, -40.0f}, {0.3f, 0.0f}}, engine::KeyInterpolation::Smooth);
  // A single Step key at time 0 sets the scale to 0 straight away, so the clip's length plays no
  // part in how fast the star vanishes. The angle can be left as it is, since "Show" begins with
  // its own key for it.
  engine::AnimationClip hide(0.05f);
  hide.Track("Shine", "localScale", {{0, Vec3(0)}}, engine::KeyInterpolation::Step);
  states->State("Show", std::move(show)).State("Hide", std::move(hide));
  states->defaultState = "Hide";
  return states;
}

// The controller is const and can be shared: every star gets its own animator, so each plays
// independently of the others. The pointer is taken by value, so moving it into the animator
// leaves the caller's copy good for the next star.
StarUI& BuildStar(engine::World& world, engine::SceneObject& parent, const std::string& name, float size, Vec2 position,
                  std::shared_ptr<const engine::AnimatorController> states) {
  auto& object = UiElement(world, name, parent, kCentre, {size, size}, position).GetSceneObject();
  StarShape(world, "Slot", object, size, kStarSlot);
  // Made after the slot so that the gold covers it, and scaled to 0 from the start, which matches
  // the default "Hide" state even before the animator has applied anything.
  StarShape(world, "Shine", object, size, Colors::kGold).GetTransform().SetLocalScale(Vec3(0));
  auto& animator = object.AddComponent<engine::Animator>();
  animator.controller = std::move(states);
  auto& star = object.AddComponent<StarUI>();
  star._animator = animator;
  return star;
}

// The track is shifted 40 to the left to leave room for the gift at its end: 640 wide, it runs
// from -360 to 280, and the 96 wide gift starts at 292, which leaves a gap of 12.
PresentProgressBarUI& BuildPresentBar(engine::World& world, engine::SceneObject& card, Vec2 position) {
  auto& object = UiElement(world, "Present Progress", card, kCentre, {760, 150}, position).GetSceneObject();
  TextBox(world, object, "Caption", {600, 50}, {-40, 50}, "Next present", 40, kMuted);
  auto& track = Decoration(world, "Track", object, {640, 56}, {-40, -20}, Colors::kBar);
  auto& mask = Stretched(world, "Mask", track.GetSceneObject()).GetSceneObject().AddComponent<engine::Image>();
  mask.color = Colors::kGreen;
  // The green stretches over the whole track, and as a Filled image it shows just a fraction of
  // its width. Progress is therefore a matter of the fill, not of resizing the element.
  mask.type = engine::ImageType::Filled;
  mask.fillMethod = engine::FillMethod::Horizontal;
  mask.fillOrigin = 0;
  mask.raycastTarget = false;
  // Added after the green fill, so that the figure stays readable on top of it.
  auto& percent = Label(world, track.GetSceneObject(), "0%", 38, Colors::kWhite, "Percent");
  percent.raycastTarget = false;
  GiftIcon(world, object, 96, {340, -20});
  auto& bar = object.AddComponent<PresentProgressBarUI>();
  bar._progressText = percent;
  bar._maskImage = mask;
  return bar;
}

// "Show" draws the curtain closed and takes the pointer at once; "Hide" draws it open and
// gives the pointer back only once it is fully open. It rests open.
std::shared_ptr<const engine::AnimatorController> CurtainStates() {
  // An empty path in these clips means the screen root, which holds the panel group; "Title" is
  // the child that BuildTransitionCanvas makes under that name.
  auto states = std::make_shared<engine::AnimatorController>();
  constexpr float t = kCurtainSeconds;
  engine::AnimationClip show(t);
  // The flag for taking the pointer is keyed as a number, 1 for on. Its one Step key stands at
  // time 0, while the curtain is still nearly transparent, so that no press reaches the screen
  // underneath during the fade.
  show.Track("", "PanelGroup.alpha", {{0, 0.0f}, {t, 1.0f}}, engine::KeyInterpolation::Smooth)
      .Track("", "PanelGroup.blocksRaycasts", {{0, 1.0f}}, engine::KeyInterpolation::Step)
      .Track("Title", "LayoutRect.anchoredPosition", {{0, Vec2(0, -60)}, {t, Vec2(0, 0)}},
             engine::KeyInterpolation::Smooth);
  engine::AnimationClip hide(t);
  // With Step interpolation the 1 holds until the key at the very end, so the pointer stays taken
  // for the full 0.35 s instead of fading out with the alpha. The title carries on in the
  // direction it came from: up from -60 to 0 in "Show", and from 0 to 60 here.
  hide.Track("", "PanelGroup.alpha", {{0, 1.0f}, {t, 0.0f}}, engine::KeyInterpolation::Smooth)
      .Track("", "PanelGroup.blocksRaycasts", {{0, 1.0f}, {t, 0.0f}}, engine::KeyInterpolation::Step)
      .Track("Title", "LayoutRect.anchoredPosition", {{0, Vec2(0, 0)}, {t, Vec2(0, 60)}},
             engine::KeyInterpolation::Smooth);
  // A resting state of no length for the start. If "Hide" were the default instead, the scene
  // would begin with a closed curtain fading away, because that clip starts at alpha 1.
  engine::AnimationClip open(0);
  open.Track("", "PanelGroup.alpha", {{0, 0.0f}}, engine::KeyInterpolation::Step)
      .Track("", "PanelGroup.blocksRaycasts", {{0, 0.0f}}, engine::KeyInterpolation::Step);
  states->State("Show", std::move(show)).State("Hide", std::move(hide)).State("Hidden", std::move(open));
  states->defaultState = "Hidden";
  return states;
}

// The keep-playing button of the slots-full and time-up dialogs, with its paid and free panels.
template <class Dialog>
void BuildKeepPlayingChoice(engine::World& world, engine::SceneObject& card, Dialog& dialog) {
  // A template because it fills fields by name: any dialog passed in needs _paid, _free,
  // _keepPlayingButton, _keepPlayingCost and _closeButton. The buy dialog uses it as well as the
  // slots-full and time-up ones, so a change to the layout here shows in all three.
  auto& keepImage = Panel(world, "Keep Playing", card, kCentre, {640, 250}, {0, -40}, Colors::kGreen);
  auto& keep = keepImage.GetSceneObject().AddComponent<engine::Button>();
  keepImage.GetSceneObject().AddComponent<Tandri::Haptics::HapticButton>();
  keep.colors.disabledColor = kDisabledTint;
  // BuildBuyPowerUpCanvas looks this element up by the name "Caption" to change its wording.
  TextBox(world, keepImage.GetSceneObject(), "Caption", {600, 90}, {0, 55}, "Keep Playing", 64);

  // The paid and the free panel have the same size and place on the button, so just one of them
  // may be active at a time.
  auto& paid = Panel(world, "Paid", keepImage.GetSceneObject(), kCentre, {300, 96}, {0, -60}, Colors::kBar);
  paid.raycastTarget = false;
  CoinIcon(world, paid.GetSceneObject(), 70, {-90, 0});
  auto& cost = TextBox(world, paid.GetSceneObject(), "Cost", {180, 80}, {40, 0}, "0", 56, Colors::kGold);

  auto& free = UiElement(world, "Free", keepImage.GetSceneObject(), kCentre, {300, 96}, {0, -60});
  TextBox(world, free.GetSceneObject(), "Label", {300, 96}, {0, 0}, "Free", 60, Colors::kWhite);
  // Starts inactive, so the price is what shows until the dialog is switched to the free form.
  free.GetSceneObject().SetActive(false);

  dialog._paid = paid.RectTransform();
  dialog._free = free;
  dialog._keepPlayingButton = keep;
  dialog._keepPlayingCost = cost;
  dialog._closeButton = MakeButton(world, card, "Close", "Close", kCentre, {0, -320}, {360, 130}, Colors::kSlate);
}

// Besides the fields that BuildKeepPlayingChoice fills, the dialog type needs an _animator. The
// component goes on the screen root, beside the animator it is given, not on the card.
template <class Dialog>
Dialog& BuildKeepPlayingDialog(engine::World& world, engine::SceneObject& parent, const std::string& name,
                               const std::string& title, Vec4 titleColor, const std::string& message) {
  auto& screen = PopupScreen(world, name, parent);
  auto& card = DialogCard(world, screen, {860, 960}, title, titleColor);
  TextBox(world, card, "Message", {780, 90}, {0, 230}, message, 48, kMuted);
  auto& dialog = screen.AddComponent<Dialog>();
  BuildKeepPlayingChoice(world, card, dialog);
  // Dereferenced without a check: it relies on the screen root having been made with an animator,
  // as PopupScreen does.
  dialog._animator = *screen.GetComponent<engine::Animator>();
  return dialog;
}

// Re-anchors a centred element of a card `cardHeight` tall to the card's top (edge 1) or bottom
// (edge 0), where it stays when the card's height changes.
void PinToEdge(engine::LayoutRect& rect, float edge, float cardHeight) {
  // The position is read first because it is measured from the anchors, which are about to move.
  // The distance from the centre to the edge is then taken off: in a card 1240 tall, a star at 290
  // gets 290 - 620 = -330 from the top, and a button at -450 gets -450 + 620 = 170 from the
  // bottom. Nothing moves on screen until the card's height changes.
  Vec2 position = rect.AnchoredPosition();
  rect.SetAnchors({0.5f, edge}, {0.5f, edge});
  rect.SetAnchoredPosition({position.x, position.y - (edge - 0.5f) * cardHeight});
}

}  // namespace

CompleteCanvas& BuildCompleteCanvas(engine::World& world, engine::SceneObject& parent) {
  // Laid out on the tall card the present form needs; the plain form, the one levels show,
  // drops the bar's room from the card's height.
  constexpr float kHeight = 1240, kBarRoom = 270;
  auto& screen = PopupScreen(world, "Complete Canvas", parent);
  auto& card = DialogCard(world, screen, {920, kHeight}, "Level Complete!", Colors::kAccent);
  auto& canvas = screen.AddComponent<CompleteCanvas>();

  // One set of states serves all three stars.
  auto starStates = StarStates();
  // The array order is left to right; the middle star is larger and sits 40 higher than its
  // neighbours.
  canvas._stars[0] = BuildStar(world, card, "Star 1", 190, {-250, 290}, starStates);
  canvas._stars[1] = BuildStar(world, card, "Star 2", 240, {0, 330}, starStates);
  canvas._stars[2] = BuildStar(world, card, "Star 3", 190, {250, 290}, starStates);

  auto& reward = UiElement(world, "Reward", card, kCentre, {520, 150}, {0, 70}).GetSceneObject();
  CoinIcon(world, reward, 120, {-130, 0});
  canvas._rewardText = TextBox(world, reward, "Amount", {300, 130}, {60, 0}, "+0", 100, Colors::kGold);

  canvas.presentProgressBarUI = BuildPresentBar(world, card, {0, -170});

  auto& continueButton =
      MakeButton(world, card, "Continue", "Continue", kCentre, {0, -450}, {560, 170}, Colors::kGreen);
  continueButton.colors.disabledColor = kDisabledTint;
  canvas._continueButton = continueButton;

  // These positions were laid out from the centre of the tall card, so each element is tied to an
  // edge before the card shrinks. Left centred, the 170 tall button at -450 would reach down to
  // -535, past the short card's bottom at -485. The title band already hangs from the top.
  // Anything new placed on this card needs pinning too.
  for (auto* element : {&canvas._stars[0]->GetSceneObject(), &canvas._stars[1]->GetSceneObject(),
                        &canvas._stars[2]->GetSceneObject(), &reward, &canvas.presentProgressBarUI->GetSceneObject()})
    PinToEdge(*engine::LayoutRect::Of(*element), 1, kHeight);
  PinToEdge(*engine::LayoutRect::Of(continueButton.GetSceneObject()), 0, kHeight);
  // The canvas gets the card and both heights so that it can change between the forms. In the
  // short form, 970 tall, the reward ends 625 below the top and the button starts at 715. The bar
  // would span 715 to 865 there, right across the button, so it fits the tall form alone.
  canvas._card = *engine::LayoutRect::Of(card);
  canvas._cardHeightWithBar = kHeight;
  canvas._cardHeightWithoutBar = kHeight - kBarRoom;
  // The card starts in the short form. Its anchors are a single point, so the size delta is its
  // actual size, and the width has to repeat the 920 given to DialogCard.
  canvas._card->SetSizeDelta({920, canvas._cardHeightWithoutBar});
  canvas._animator = *screen.GetComponent<engine::Animator>();
  return canvas;
}

FailCanvas& BuildFailCanvas(engine::World& world, engine::SceneObject& parent) {
  auto& screen = PopupScreen(world, "Fail Canvas", parent);
  auto& card = DialogCard(world, screen, {860, 800}, "Level Failed", Colors::kRed);
  TextBox(world, card, "Message", {780, 90}, {0, 110}, "So close! Give it another go.", 50, kMuted);
  auto& canvas = screen.AddComponent<FailCanvas>();
  canvas._continueButton =
      MakeButton(world, card, "Continue", "Continue", kCentre, {0, -180}, {560, 170}, Colors::kAccent);
  canvas._animator = *screen.GetComponent<engine::Animator>();
  return canvas;
}

PresentCanvas& BuildPresentCanvas(engine::World& world, engine::SceneObject& parent) {
  auto& screen = PopupScreen(world, "Present Canvas", parent);
  auto& card = DialogCard(world, screen, {820, 1000}, "A Present!", Colors::kGreen);
  auto& canvas = screen.AddComponent<PresentCanvas>();
  // With no picture set the icon shows as a gift box; a present's picture replaces it.
  auto& icon = GiftIcon(world, card, 300, {0, 100});
  canvas._icon = *icon.GetComponent<engine::Image>();
  // Starts empty and is filled through the canvas, as the amount depends on the present.
  canvas._amount = TextBox(world, card, "Amount", {400, 110}, {0, -130}, "", 80, Colors::kGold);
  canvas._claimButton = MakeButton(world, card, "Claim", "Claim", kCentre, {0, -340}, {520, 160}, Colors::kAccent);
  canvas._animator = *screen.GetComponent<engine::Animator>();
  return canvas;
}

PauseCanvas& BuildPauseCanvas(engine::World& world, engine::SceneObject& parent) {
  auto& screen = PopupScreen(world, "Pause Canvas", parent);
  auto& card = DialogCard(world, screen, {820, 900}, "Paused", Colors::kSlate);
  auto& canvas = screen.AddComponent<PauseCanvas>();
  canvas._resuumeButton = MakeButton(world, card, "Resume", "Resume", kCentre, {0, 190}, {560, 150}, Colors::kGreen);
  canvas._settingsButton =
      MakeButton(world, card, "Settings", "Settings", kCentre, {0, 20}, {560, 150}, Colors::kSlate);
  canvas._quitButton = MakeButton(world, card, "Quit", "Quit", kCentre, {0, -150}, {560, 150}, Colors::kRed);
  canvas._closeButton = MakeButton(world, card, "Close", "Close", kCentre, {0, -330}, {360, 120}, Colors::kSlate);
  canvas._animator = *screen.GetComponent<engine::Animator>();
  // It opens over a paused game (time scale 0), so it plays in real time.
  canvas._animator->useUnscaledTime = true;
  return canvas;
}

SettingsCanvas& BuildSettingsCanvas(engine::World& world, engine::SceneObject& parent) {
  auto& screen = PopupScreen(world, "Settings Canvas", parent);
  auto& card = DialogCard(world, screen, {820, 1040}, "Settings", Colors::kSlate);
  auto& canvas = screen.AddComponent<SettingsCanvas>();
  canvas._hapticButton = MakeButton(world, card, "Haptics", "Haptics", kCentre, {0, 200}, {560, 140}, Colors::kSlate);
  canvas._soundButton = MakeButton(world, card, "Sound", "Sound", kCentre, {0, 30}, {560, 140}, Colors::kSlate);
  canvas._homeButton = MakeButton(world, card, "Home", "Home", kCentre, {0, -160}, {560, 150}, Colors::kAccent);
  canvas._closeButton = MakeButton(world, card, "Close", "Close", kCentre, {0, -360}, {360, 130}, Colors::kSlate);
  canvas._animator = *screen.GetComponent<engine::Animator>();
  canvas._animator->useUnscaledTime = true;  // shown over a paused game
  // The labels are kept so that their wording can change along with the setting. The lookup relies
  // on MakeButton naming its text child "Label" and is not checked for null, so a new name there
  // has to be followed here.
  canvas._hapticLabel = canvas._hapticButton->GetSceneObject().FindChild("Label")->GetComponent<engine::Text>();
  canvas._soundLabel = canvas._soundButton->GetSceneObject().FindChild("Label")->GetComponent<engine::Text>();
  // Each switch is a getter and a setter. The lambdas capture nothing, so they stay valid after
  // this builder returns, and the getter asks the manager at every call instead of keeping a copy
  // of the setting.
  canvas.hapticSwitch = {[] { return Tandri::Haptics::HapticManager::IsEnabled(); },
                         [](bool on) { Tandri::Haptics::HapticManager::SetIsEnabled(on); }};
  canvas.soundSwitch = {[] { return SoundManager::IsEnabled(); }, [](bool on) { SoundManager::SetIsEnabled(on); }};
  return canvas;
}

// The game and both power-up elements are passed by reference, so they have to exist before this
// prompt is built. The prompt keeps references to them and creates none of its own.
Main::StuckPromptUI& BuildStuckPrompt(engine::World& world, engine::SceneObject& parent, Main::Game& game,
                                      Main::PowerUpsUI& teleport, Main::PowerUpsUI& fly) {
  auto& screen = PopupScreen(world, "Stuck Prompt", parent);
  auto& card = DialogCard(world, screen, {820, 640}, Main::StuckPromptUI::Title, Colors::kAccent);
  TextBox(world, card, "Message", {720, 80}, {0, 130}, "Every car is stuck. Try again, or lift one out.", 40, kMuted);
  auto& prompt = screen.AddComponent<Main::StuckPromptUI>();
  prompt._retryButton = MakeButton(world, card, "Retry", "Retry", kCentre, {0, -20}, {560, 140}, Colors::kGreen);
  // The two lifting buttons share a row: 270 wide and centred at -150 and 150, they leave a gap of
  // 30 and together are about as wide as the retry button above.
  prompt._teleportButton =
      MakeButton(world, card, "Teleport", "Teleport", kCentre, {-150, -190}, {270, 120}, Colors::kSlate);
  prompt._flyButton = MakeButton(world, card, "Fly", "Fly", kCentre, {150, -190}, {270, 120}, Colors::kSlate);
  prompt._game = engine::Ref<Main::Game>(game);
  prompt._teleportUI = engine::Ref<Main::PowerUpsUI>(teleport);
  prompt._flyUI = engine::Ref<Main::PowerUpsUI>(fly);
  prompt._animator = *screen.GetComponent<engine::Animator>();
  return prompt;
}

Wirra::Game::BuyPowerUpCanvas& BuildBuyPowerUpCanvas(engine::World& world, engine::SceneObject& parent) {
  auto& screen = PopupScreen(world, "Buy Power-up Canvas", parent);
  auto& card = DialogCard(world, screen, {860, 960}, "One More?", Colors::kAccent);
  auto& dialog = screen.AddComponent<Wirra::Game::BuyPowerUpCanvas>();
  // Empty at first, since the wording depends on the power-up on offer; the canvas holds the text
  // element to fill it in.
  dialog._message = TextBox(world, card, "Message", {780, 90}, {0, 230}, "", 44, kMuted);
  BuildKeepPlayingChoice(world, card, dialog);
  dialog._animator = *screen.GetComponent<engine::Animator>();
  // Shown over a paused game.
  dialog._animator->useUnscaledTime = true;
  // Turns the shared choice into a purchase by rewording its button. If the caption is not found
  // or carries no text, this is skipped silently and the button goes on saying "Keep Playing".
  if (auto* caption = dialog._keepPlayingButton->GetSceneObject().FindChild("Caption"))
    if (auto* text = caption->GetComponent<engine::Text>()) text->SetText("Buy");

  return dialog;
}

// Differs from the time-up dialog in its component type, its texts and its title colour; the
// layout is common to both.
SlotFullCanvas& BuildSlotFullCanvas(engine::World& world, engine::SceneObject& parent) {
  return BuildKeepPlayingDialog<SlotFullCanvas>(world, parent, "Slot Full Canvas", "Slots Full!", Colors::kRed,
                                                "Every parking space is taken.");
}

TimeUpCanvas& BuildTimeUpCanvas(engine::World& world, engine::SceneObject& parent) {
  return BuildKeepPlayingDialog<TimeUpCanvas>(world, parent, "Time Up Canvas", "Time's Up!", Colors::kAccent,
                                              "Want a little more time?");
}

TransitionCanvas& BuildTransitionCanvas(engine::World& world, engine::SceneObject& parent) {
  auto& screen = ScreenRoot(world, "Transition Canvas", parent, CurtainStates());
  Stretched(world, "Curtain", screen).GetSceneObject().AddComponent<engine::Image>().color = kCurtain;
  // The clips slide this holder by its anchored position, so the name and the underline move as
  // one. Its resting place must stay {0, 0}, the point where "Show" ends and "Hide" begins; with
  // another offset it would jump when a clip starts.
  auto& title = UiElement(world, "Title", screen, kCentre, {900, 300}, {0, 0}).GetSceneObject();
  TextBox(world, title, "Name", {900, 140}, {0, 40}, "Velmora Parking", 96);
  Decoration(world, "Underline", title, {360, 12}, {0, -60}, Colors::kAccent);
  auto& canvas = screen.AddComponent<TransitionCanvas>();
  canvas._animator = *screen.GetComponent<engine::Animator>();
  return canvas;
}

}  // namespace Velmora::Scenes
