// The property registry and the transform properties every animator understands.
#include "engine/anim/animation_properties.h"

#include "engine/ui/ui_animation_properties.h"

#include "engine/core/scene_object.h"

#include <map>

namespace engine {
namespace {

using Registry = std::map<std::string, AnimationBinder, std::less<>>;

// Registers a Vec3 transform property and its three parts from a getter and a setter.
template <class Get, class Set>
void AddVec3(Registry& registry, const std::string& name, Get get, Set set) {
  registry[name] = [set](SceneObject& o, const Vec4& v) { set(o.GetTransform(), Vec3(v)); };
  const char* parts[] = {".x", ".y", ".z"};
  for (int i = 0; i < 3; ++i)
    registry[name + parts[i]] = [get, set, i](SceneObject& o, const Vec4& v) {
      Vec3 current = get(o.GetTransform());
      current[i] = v.x;
      set(o.GetTransform(), current);
    };
}

Registry& Properties() {
  // Built on first use, so modules may register from their own static initialisers.
  static Registry registry = [] {
    Registry r;
    AddVec3(r, "localPosition", [](Transform& t) { return t.LocalPosition(); },
            [](Transform& t, const Vec3& v) { t.SetLocalPosition(v); });
    AddVec3(r, "localScale", [](Transform& t) { return t.LocalScale(); },
            [](Transform& t, const Vec3& v) { t.SetLocalScale(v); });
    AddVec3(r, "localEulerAngles", [](Transform& t) { return t.LocalEulerAngles(); },
            [](Transform& t, const Vec3& v) { t.SetLocalEulerAngles(v); });
    r["active"] = [](SceneObject& o, const Vec4& v) {
      bool active = v.x >= 0.5f;
      if (o.ActiveSelf() != active) o.SetActive(active);
    };
    // The UI toolkit's properties (layout rects, image and text colours, panel-group opacity),
    // so screens' "Show" and "Hide" states can drive them.
    for (const UiAnimationProperty& property : UiAnimationProperties()) r[std::string(property.name)] = property.set;
    return r;
  }();
  return registry;
}

}  // namespace

void AnimationProperties::Register(std::string name, AnimationBinder binder) { Properties()[std::move(name)] = std::move(binder); }

const AnimationBinder* AnimationProperties::Find(std::string_view name) {
  Registry& registry = Properties();
  auto it = registry.find(name);
  return it == registry.end() ? nullptr : &it->second;
}

}  // namespace engine
