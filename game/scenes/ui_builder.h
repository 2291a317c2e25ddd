// Building blocks for the scene builders' screens: laid-out elements, panels, labels, buttons
// and the fade-in/fade-out states most screens use. Everything here only creates objects and
// sets their authored fields; behaviour lives in the game's components.
#pragma once

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

#include <memory>
#include <string>

namespace Velmora::Scenes {

using engine::Vec2;
using engine::Vec4;

namespace Colors {
inline constexpr Vec4 kClear{0, 0, 0, 0};
inline constexpr Vec4 kWhite{1, 1, 1, 1};
inline constexpr Vec4 kDim{0.02f, 0.03f, 0.06f, 0.72f};
inline constexpr Vec4 kCard{0.13f, 0.16f, 0.24f, 1};  // opaque: nothing of the lot shows through a card
inline constexpr Vec4 kBar{0.1f, 0.12f, 0.16f, 0.85f};
inline constexpr Vec4 kHeader{0.11f, 0.14f, 0.2f, 1};
inline constexpr Vec4 kInk{0.09f, 0.11f, 0.15f, 1};  // dark text on bright buttons
inline constexpr Vec4 kAccent{0.98f, 0.62f, 0.12f, 1};
inline constexpr Vec4 kGreen{0.12f, 0.5f, 0.24f, 1};
inline constexpr Vec4 kSlate{0.35f, 0.4f, 0.5f, 1};
inline constexpr Vec4 kGold{1.0f, 0.82f, 0.2f, 1};
inline constexpr Vec4 kRed{0.78f, 0.2f, 0.2f, 1};
}  // namespace Colors

// A child element anchored at one point of its parent, `size` canvas units, offset by `position`.
engine::LayoutRect& UiElement(engine::World& world, const std::string& name, engine::SceneObject& parent, Vec2 anchor,
                              Vec2 size, Vec2 position);
// A child element that fills its parent.
engine::LayoutRect& Stretched(engine::World& world, const std::string& name, engine::SceneObject& parent);
// A coloured rectangle element.
engine::Image& Panel(engine::World& world, const std::string& name, engine::SceneObject& parent, Vec2 anchor, Vec2 size,
                     Vec2 position, Vec4 color);
// A text element that fills its parent.
engine::Text& Label(engine::World& world, engine::SceneObject& parent, const std::string& text, float fontSize,
                    Vec4 color = Colors::kWhite, const std::string& name = "Label");
// A coloured button with a centred caption (the caption's object is "Label"), white or dark
// ink, whichever reads better on the colour.
engine::Button& MakeButton(engine::World& world, engine::SceneObject& parent, const std::string& name,
                           const std::string& caption, Vec2 anchor, Vec2 position, Vec2 size, Vec4 color);

// "Show" fades the object's panel group in over `seconds` and lets it take the pointer; "Hide"
// fades it out and lets the pointer through. The screen rests in "Hidden" (the hidden pose, no
// length) until something is played, so nothing flashes when the scene starts.
std::shared_ptr<const engine::AnimatorController> FadeScreenStates(float seconds = 0.25f);
// Like FadeScreenStates, with the child `card` also scaling up from 0.85 as it shows and back down
// as it hides.
std::shared_ptr<const engine::AnimatorController> PopupScreenStates(const std::string& card, float seconds = 0.25f);

// A full-screen child with a panel group (transparent and letting the pointer through until shown)
// and an animator with `states`.
engine::SceneObject& ScreenRoot(engine::World& world, const std::string& name, engine::SceneObject& parent,
                                std::shared_ptr<const engine::AnimatorController> states);

}  // namespace Velmora::Scenes
