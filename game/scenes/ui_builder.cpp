/*
 * Builds screen elements in layers: UiElement creates the object and its rectangle, Stretched and
 * Panel build on it, and Label and MakeButton build on those. Components are added to the same
 * object, so a button, its image and its rectangle share one scene object. The animation half
 * makes state tables that drive the panel group ScreenRoot adds, so a table from FadeScreenStates
 * or PopupScreenStates belongs on an object made by ScreenRoot.
 */
#include "game/scenes/ui_builder.h"

#include "game/services/haptic_button.h"

#include "engine/ui/panel_group.h"

namespace Velmora::Scenes {

engine::LayoutRect& UiElement(engine::World& world, const std::string& name, engine::SceneObject& parent, Vec2 anchor,
                              Vec2 size, Vec2 position) {
  auto& object = world.CreateObject(name, &parent);
  auto& rect = object.AddComponent<engine::LayoutRect>();
  // Giving both anchors the same point pins the element there, so the size delta is its full size
  // and not a margin against the parent.
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

engine::LayoutRect& Stretched(engine::World& world, const std::string& name, engine::SceneObject& parent) {
  // The centre anchor and zero size are only starting values; Stretch makes the element fill its
  // parent.
  auto& rect = UiElement(world, name, parent, {0.5f, 0.5f}, {0, 0}, {0, 0});
  rect.Stretch();
  return rect;
}

engine::Image& Panel(engine::World& world, const std::string& name, engine::SceneObject& parent, Vec2 anchor, Vec2 size,
                     Vec2 position, Vec4 color) {
  auto& image = UiElement(world, name, parent, anchor, size, position).GetSceneObject().AddComponent<engine::Image>();
  image.color = color;
  return image;
}

engine::Text& Label(engine::World& world, engine::SceneObject& parent, const std::string& text, float fontSize,
                    Vec4 color, const std::string& name) {
  auto& label = Stretched(world, name, parent).GetSceneObject().AddComponent<engine::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.color = color;
  return label;
}

engine::Button& MakeButton(engine::World& world, engine::SceneObject& parent, const std::string& name,
                           const std::string& caption, Vec2 anchor, Vec2 position, Vec2 size, Vec4 color) {
  auto& image = Panel(world, name, parent, anchor, size, position, color);
  // The caption scales with the button's height: 100 units high gives a font size of 42.
  Label(world, image.GetSceneObject(), caption, size.y * 0.42f);
  auto& button = image.GetSceneObject().AddComponent<engine::Button>();
  // Every button a player presses answers with a light tap of the phone.
  image.GetSceneObject().AddComponent<Tandri::Haptics::HapticButton>()._type = Tandri::Haptics::HapticType::LightImpact;
  return button;
}

namespace {

// Alpha runs smoothly between two keys, while the pointer flags have a single step key at time 0.
// A screen therefore takes taps from the start of its fade-in and stops taking them as soon as its
// fade-out begins.
engine::AnimationClip Fade(float seconds, float from, float to, bool takesPointer) {
  engine::AnimationClip clip(seconds);
  clip.Track("", "PanelGroup.alpha", {{0, from}, {seconds, to}}, engine::KeyInterpolation::Smooth)
      .Track("", "PanelGroup.blocksRaycasts", {{0, takesPointer ? 1.0f : 0.0f}}, engine::KeyInterpolation::Step)
      .Track("", "PanelGroup.interactable", {{0, takesPointer ? 1.0f : 0.0f}}, engine::KeyInterpolation::Step);
  return clip;
}

// Returns a table that can still be changed, so PopupScreenStates can add its tracks before
// handing it out as const. Each call makes a new table.
std::shared_ptr<engine::AnimatorController> FadeTable(float seconds) {
  auto table = std::make_shared<engine::AnimatorController>();
  table->State("Show", Fade(seconds, 0, 1, true))
      .State("Hide", Fade(seconds, 1, 0, false))
      .State("Hidden", Fade(0, 0, 0, false));
  table->defaultState = "Hidden";
  return table;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> FadeScreenStates(float seconds) { return FadeTable(seconds); }

std::shared_ptr<const engine::AnimatorController> PopupScreenStates(const std::string& card, float seconds) {
  auto table = FadeTable(seconds);
  auto& states = table->states;
  // The scale uses the same duration as the fade, so the card reaches full size just as it becomes
  // opaque. The state names must match those given in FadeTable.
  states["Show"].Track(card, "localScale", {{0, engine::Vec3(0.85f)}, {seconds, engine::Vec3(1)}},
                       engine::KeyInterpolation::Smooth);
  states["Hide"].Track(card, "localScale", {{0, engine::Vec3(1)}, {seconds, engine::Vec3(0.85f)}},
                       engine::KeyInterpolation::Smooth);
  return table;
}

engine::SceneObject& ScreenRoot(engine::World& world, const std::string& name, engine::SceneObject& parent,
                                std::shared_ptr<const engine::AnimatorController> states) {
  auto& object = Stretched(world, name, parent).GetSceneObject();
  auto& group = object.AddComponent<engine::PanelGroup>();
  // The same values as the "Hidden" state, so the screen is already invisible and lets the pointer
  // through before the animator first applies a pose.
  group.alpha = 0;
  group.blocksRaycasts = false;
  group.interactable = false;
  object.AddComponent<engine::Animator>().controller = std::move(states);
  return object;
}

}  // namespace Velmora::Scenes
