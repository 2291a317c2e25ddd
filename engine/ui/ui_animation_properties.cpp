// The table of animatable UI properties.
#include "engine/ui/ui_animation_properties.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/panel_group.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// Maps property names to pairs of captureless lambdas, one writing and one reading a value on
// whatever object they are given. A caller can look a row up by name, or walk the table and
// register each name with its setter. The lambdas hold no state and look for the component on each
// call, so one row serves many objects. Rows are filled during static initialisation and never
// change, so pointers to them last until the program exits.
Vec4 Xy(Vec2 v) { return {v.x, v.y, 0, 0}; }

// Text derives from Graphic like Image does; "Image.*" must not grab a Text's colour, so each
// looks for its own type.
template <class G>
G* Find(const SceneObject& object) {
  // Takes a const object yet gives a mutable component, so setters and getters can share it;
  // callers check for null.
  return object.GetComponent<G>();
}

// Each row is name, setter, getter, in the field order of UiAnimationProperty. Names are views, so
// they must point at storage as long-lived as these literals.
const std::vector<UiAnimationProperty> kProperties = {
    {"LayoutRect.anchoredPosition",
     [](SceneObject& o, const Vec4& v) {
       // With v = (10, -4, 7, 7) the position becomes (10, -4): z and w are ignored, and the
       // getter fills them with 0.
       if (auto* r = LayoutRect::Of(o)) r->SetAnchoredPosition({v.x, v.y});
     },
     [](const SceneObject& o) { auto* r = LayoutRect::Of(o); return r ? Xy(r->AnchoredPosition()) : Vec4(0); }},
    {"LayoutRect.sizeDelta",
     [](SceneObject& o, const Vec4& v) {
       if (auto* r = LayoutRect::Of(o)) r->SetSizeDelta({v.x, v.y});
     },
     [](const SceneObject& o) { auto* r = LayoutRect::Of(o); return r ? Xy(r->SizeDelta()) : Vec4(0); }},
    {"LayoutRect.anchorMin",
     [](SceneObject& o, const Vec4& v) {
       if (auto* r = LayoutRect::Of(o)) r->SetAnchorMin({v.x, v.y});
     },
     [](const SceneObject& o) { auto* r = LayoutRect::Of(o); return r ? Xy(r->AnchorMin()) : Vec4(0); }},
    {"LayoutRect.anchorMax",
     [](SceneObject& o, const Vec4& v) {
       if (auto* r = LayoutRect::Of(o)) r->SetAnchorMax({v.x, v.y});
     },
     [](const SceneObject& o) { auto* r = LayoutRect::Of(o); return r ? Xy(r->AnchorMax()) : Vec4(0); }},
    {"LayoutRect.pivot",
     [](SceneObject& o, const Vec4& v) {
       if (auto* r = LayoutRect::Of(o)) r->SetPivot({v.x, v.y});
     },
     [](const SceneObject& o) { auto* r = LayoutRect::Of(o); return r ? Xy(r->Pivot()) : Vec4(0); }},
    {"Image.color",
     [](SceneObject& o, const Vec4& v) {
       if (auto* g = Find<Image>(o)) g->color = v;
     },
     [](const SceneObject& o) { auto* g = Find<Image>(o); return g ? g->color : Vec4(0); }},
    {"Image.color.a",
     [](SceneObject& o, const Vec4& v) {
       // The alpha arrives in x, not w: (0.25, 0, 0, 0) sets alpha to 0.25 and keeps red, green
       // and blue. "Image.color" writes the same field, so whichever is applied last decides the
       // alpha.
       if (auto* g = Find<Image>(o)) g->color.a = v.x;
     },
     [](const SceneObject& o) { auto* g = Find<Image>(o); return Vec4(g ? g->color.a : 0, 0, 0, 0); }},
    {"Image.fillAmount",
     [](SceneObject& o, const Vec4& v) {
       if (auto* g = Find<Image>(o)) g->SetFillAmount(v.x);
     },
     [](const SceneObject& o) { auto* g = Find<Image>(o); return Vec4(g ? g->FillAmount() : 0, 0, 0, 0); }},
    {"Text.color",
     [](SceneObject& o, const Vec4& v) {
       if (auto* g = Find<Text>(o)) g->color = v;
     },
     [](const SceneObject& o) { auto* g = Find<Text>(o); return g ? g->color : Vec4(0); }},
    {"Text.color.a",
     [](SceneObject& o, const Vec4& v) {
       if (auto* g = Find<Text>(o)) g->color.a = v.x;
     },
     [](const SceneObject& o) { auto* g = Find<Text>(o); return Vec4(g ? g->color.a : 0, 0, 0, 0); }},
    {"PanelGroup.alpha",
     [](SceneObject& o, const Vec4& v) {
       if (auto* g = Find<PanelGroup>(o)) g->alpha = v.x;
     },
     [](const SceneObject& o) { auto* g = Find<PanelGroup>(o); return Vec4(g ? g->alpha : 0, 0, 0, 0); }},
    // Flags are keyed as numbers: 0.5 and above is true (Step keys suit them).
    {"PanelGroup.blocksRaycasts",
     [](SceneObject& o, const Vec4& v) {
       // Reading back gives exactly 1 or 0, not the number written: after 0.7 the getter answers
       // 1, after 0.49 it answers 0.
       if (auto* g = Find<PanelGroup>(o)) g->blocksRaycasts = v.x >= 0.5f;
     },
     [](const SceneObject& o) { auto* g = Find<PanelGroup>(o); return Vec4(g && g->blocksRaycasts ? 1 : 0, 0, 0, 0); }},
    {"PanelGroup.interactable",
     [](SceneObject& o, const Vec4& v) {
       if (auto* g = Find<PanelGroup>(o)) g->interactable = v.x >= 0.5f;
     },
     [](const SceneObject& o) { auto* g = Find<PanelGroup>(o); return Vec4(g && g->interactable ? 1 : 0, 0, 0, 0); }},
    {"Graphic.enabled",
     [](SceneObject& o, const Vec4& v) {
       // Strictly above, unlike the PanelGroup flags: exactly 0.5 disables the graphic. Asking for
       // the base type lets one row serve both Image and Text.
       if (auto* g = Find<Graphic>(o)) g->SetEnabled(v.x > 0.5f);
     },
     [](const SceneObject& o) { auto* g = Find<Graphic>(o); return Vec4(g && g->Enabled() ? 1 : 0, 0, 0, 0); }},
};

}  // namespace

const std::vector<UiAnimationProperty>& UiAnimationProperties() { return kProperties; }

void ForEachUiAnimationProperty(const std::function<void(std::string_view, UiPropertySetter)>& callback) {
  // Runs in table order. Name and setter both outlive the call, so the callback may keep them.
  for (const auto& property : kProperties) callback(property.name, property.set);
}

const UiAnimationProperty* FindUiAnimationProperty(std::string_view name) {
  // Exact, case-sensitive match from the top; if two rows shared a name, the first would win.
  for (const auto& property : kProperties)
    if (property.name == name) return &property;
  return nullptr;
}

}  // namespace engine
