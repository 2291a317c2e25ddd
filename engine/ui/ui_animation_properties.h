// The UI properties an animator can drive, by name, for wiring into the animation module's
// property registry. Every value travels as a Vec4: a 2D property uses x and y, a colour all
// four, a single number x. Setters and getters find the component on the object they are given
// and do nothing (or read zero) when it has none.
//
//   LayoutRect.anchoredPosition  LayoutRect.sizeDelta  LayoutRect.anchorMin  LayoutRect.anchorMax
//   LayoutRect.pivot             Image.color           Image.color.a         Image.fillAmount
//   Text.color                   Text.color.a          PanelGroup.alpha      Graphic.enabled (x > 0.5)
#pragma once

#include "engine/core/math.h"

#include <functional>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

using UiPropertySetter = void (*)(SceneObject& object, const Vec4& value);
using UiPropertyGetter = Vec4 (*)(const SceneObject& object);

struct UiAnimationProperty {
  std::string_view name;
  UiPropertySetter set;
  UiPropertyGetter get;
};

const std::vector<UiAnimationProperty>& UiAnimationProperties();
void ForEachUiAnimationProperty(const std::function<void(std::string_view name, UiPropertySetter setter)>& callback);
// The property of that name, or null.
const UiAnimationProperty* FindUiAnimationProperty(std::string_view name);

}  // namespace engine
