// Pointer dispatch: hit testing over the canvases and the press / click / drag / hover rules.
#include "engine/ui/event_system.h"

#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_tree.h"

#include <algorithm>

namespace engine {
namespace {

// The interface behind each event type: whether a component takes it, and the call.
bool Takes(Component& c, PointerEventType type) {
  // The casts go sideways from Component to an unrelated interface, so a component takes an event
  // simply by also inheriting that interface; there is nothing to register. A new event type needs
  // a case here, in Call and in EventName.
  switch (type) {
    case PointerEventType::PointerEnter: return dynamic_cast<IPointerEnterHandler*>(&c) != nullptr;
    case PointerEventType::PointerExit: return dynamic_cast<IPointerExitHandler*>(&c) != nullptr;
    case PointerEventType::PointerDown: return dynamic_cast<IPointerDownHandler*>(&c) != nullptr;
    case PointerEventType::PointerUp: return dynamic_cast<IPointerUpHandler*>(&c) != nullptr;
    case PointerEventType::PointerClick: return dynamic_cast<IPointerClickHandler*>(&c) != nullptr;
    case PointerEventType::InitializePotentialDrag: return dynamic_cast<IInitializePotentialDragHandler*>(&c) != nullptr;
    case PointerEventType::BeginDrag: return dynamic_cast<IBeginDragHandler*>(&c) != nullptr;
    case PointerEventType::Drag: return dynamic_cast<IDragHandler*>(&c) != nullptr;
    case PointerEventType::EndDrag: return dynamic_cast<IEndDragHandler*>(&c) != nullptr;
  }
  return false;
}

// Call only after Takes has said yes for the same component and type: a reference dynamic_cast
// throws std::bad_cast when the interface is missing.
void Call(Component& c, PointerEventType type, PointerEventData& data) {
  switch (type) {
    case PointerEventType::PointerEnter: dynamic_cast<IPointerEnterHandler&>(c).OnPointerEnter(data); break;
    case PointerEventType::PointerExit: dynamic_cast<IPointerExitHandler&>(c).OnPointerExit(data); break;
    case PointerEventType::PointerDown: dynamic_cast<IPointerDownHandler&>(c).OnPointerDown(data); break;
    case PointerEventType::PointerUp: dynamic_cast<IPointerUpHandler&>(c).OnPointerUp(data); break;
    case PointerEventType::PointerClick: dynamic_cast<IPointerClickHandler&>(c).OnPointerClick(data); break;
    case PointerEventType::InitializePotentialDrag:
      dynamic_cast<IInitializePotentialDragHandler&>(c).OnInitializePotentialDrag(data);
      break;
    case PointerEventType::BeginDrag: dynamic_cast<IBeginDragHandler&>(c).OnBeginDrag(data); break;
    case PointerEventType::Drag: dynamic_cast<IDragHandler&>(c).OnDrag(data); break;
    case PointerEventType::EndDrag: dynamic_cast<IEndDragHandler&>(c).OnEndDrag(data); break;
  }
}

const char* EventName(PointerEventType type) {
  switch (type) {
    case PointerEventType::PointerEnter: return "OnPointerEnter";
    case PointerEventType::PointerExit: return "OnPointerExit";
    case PointerEventType::PointerDown: return "OnPointerDown";
    case PointerEventType::PointerUp: return "OnPointerUp";
    case PointerEventType::PointerClick: return "OnPointerClick";
    case PointerEventType::InitializePotentialDrag: return "OnInitializePotentialDrag";
    case PointerEventType::BeginDrag: return "OnBeginDrag";
    case PointerEventType::Drag: return "OnDrag";
    case PointerEventType::EndDrag: return "OnEndDrag";
  }
  return "?";
}

// Ids below 100 are mouse buttons, with the id doubling as the button number, and ids from 100 up
// are touches. The hover key kMouseHover (-1) therefore can't collide with a touch's key.
bool IsMouse(int pointerId) { return pointerId < 100; }

}  // namespace

EventSystem::EventSystem(World& world) : _world(world) {
  // Pointer events come from Input; make sure it runs (before us, by its order).
  Input::Of(world);
}

// ---------------------------------------------------------------------------------------------
// Frame hooks

void EventSystem::OnInput() {
  // Layout comes first so that the frame's events are tested against current rects.
  UpdateLayout();
  if (!sendPointerEvents) return;
  // Copy: a handler may queue more input, which belongs to the next frame.
  std::vector<PointerEvent> events = Input::Of(_world).PointerEvents();
  for (const PointerEvent& event : events) ProcessPointer(event);
}

void EventSystem::OnAfterLateUpdate() { UpdateLayout(); }

void EventSystem::OnShutdown() {
  _presses.clear();
  _hovers.clear();
  _canvases.clear();
}

void EventSystem::UpdateLayout() {
  // CanvasesInDrawOrder returns its own list, so a canvas registered or removed meanwhile doesn't
  // disturb this loop's iterators.
  for (Canvas* canvas : CanvasesInDrawOrder()) canvas->UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// Canvases

void EventSystem::RegisterCanvas(Canvas& canvas) {
  // A repeated registration keeps the canvas's place. Disabling and enabling again gives it a new,
  // higher number, which puts it on top of canvases with the same sortingOrder.
  if (std::find(_canvases.begin(), _canvases.end(), &canvas) != _canvases.end()) return;
  canvas._enableOrder = ++_enableCounter;
  _canvases.push_back(&canvas);
}

void EventSystem::UnregisterCanvas(Canvas& canvas) { std::erase(_canvases, &canvas); }

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> result;
  result.reserve(_canvases.size());
  for (Canvas* canvas : _canvases)
    if (canvas->IsAlive() && canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) result.push_back(canvas);
  // Enable numbers are unique, so the order is fully determined. Canvases with (sortingOrder,
  // enable number) of (5, 1), (0, 3) and (0, 2) come out as (0, 2), (0, 3), (5, 1), the last one
  // on top.
  std::stable_sort(result.begin(), result.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->_enableOrder < b->_enableOrder;
  });
  return result;
}

template <class F>
void EventSystem::ForEachCanvasTopFirst(F&& visit) {
  // The list lives in a member to be shared between calls, so visit must not lead back into this
  // method: a nested call would replace the list under the iterators in use. A visitor returns
  // false to stop at its canvas.
  _canvasScratch = CanvasesInDrawOrder();
  for (auto it = _canvasScratch.rbegin(); it != _canvasScratch.rend(); ++it)
    if (!visit(**it)) return;
}

// ---------------------------------------------------------------------------------------------
// Hit testing

std::optional<UiRaycastHit> EventSystem::Raycast(Vec2 position) {
  std::optional<UiRaycastHit> found;
  ForEachCanvasTopFirst([&](Canvas& canvas) {
    // Draw order within the canvas: the last hit is the topmost.
    UiTree::Walk(canvas, [&](const UiNode& node) {
      Graphic* graphic = node.rect.GetGraphic();
      if (!graphic || !graphic->raycastTarget || !node.groups.blocksRaycasts || !graphic->Enabled()) return;
      auto local = node.toScreen.ScreenToLocal(position);
      if (!local || !graphic->HitsLocalPoint(*local, node.localRect)) return;
      found = UiRaycastHit{graphic, &node.rect.GetSceneObject(), &canvas, *local};
    });
    // The whole canvas is walked even after a hit, because a later element may cover it; lower
    // canvases are skipped once something is found.
    return !found;
  });
  return found;
}

std::vector<UiRaycastHit> EventSystem::RaycastAll(Vec2 position) {
  std::vector<UiRaycastHit> hits;
  ForEachCanvasTopFirst([&](Canvas& canvas) {
    size_t first = hits.size();
    UiTree::Walk(canvas, [&](const UiNode& node) {
      Graphic* graphic = node.rect.GetGraphic();
      if (!graphic || !graphic->raycastTarget || !node.groups.blocksRaycasts || !graphic->Enabled()) return;
      auto local = node.toScreen.ScreenToLocal(position);
      if (!local || !graphic->HitsLocalPoint(*local, node.localRect)) return;
      hits.push_back(UiRaycastHit{graphic, &node.rect.GetSceneObject(), &canvas, *local});
    });
    // Only this canvas's hits are reversed, as the canvases already come top first. If the top
    // canvas adds A, B and the next one C, D, the result is B, A, D, C.
    std::reverse(hits.begin() + static_cast<std::ptrdiff_t>(first), hits.end());
    return true;
  });
  return hits;
}

// ---------------------------------------------------------------------------------------------
// Sending events

bool EventSystem::Execute(SceneObject& object, PointerEventType type, PointerEventData& data) {
  if (!object.IsAlive() || !object.ActiveInHierarchy()) return false;
  // Copy: a handler may add or remove components.
  std::vector<Component*> components;
  components.reserve(object.Components().size());
  for (const auto& c : object.Components()) components.push_back(c.get());
  bool handled = false;
  for (Component* c : components) {
    // Checked right before each call, so a component that an earlier handler disabled is passed
    // over.
    if (!c->IsAlive() || !c->IsActiveAndEnabled() || !Takes(*c, type)) continue;
    // Set before the call: a handler that throws still counts as having taken the event, so
    // ExecuteHierarchy still returns its object.
    handled = true;
    try {
      Call(*c, type, data);
    } catch (const std::exception& error) {
      // A std::exception is logged and the loop goes on to the next component, so one failing
      // handler doesn't cost the others the event. Anything thrown of another type passes through
      // to the caller.
      Logger::Error(fmt::format("{} in {}.{} on '{}': {}", DemangledName(typeid(error)), DemangledName(typeid(*c)),
                                EventName(type), object.Name(), error.what()));
    }
  }
  return handled;
}

SceneObject* EventSystem::FindHandler(SceneObject* start, PointerEventType type) {
  // A null start gives null, which lets callers pass the result of an empty raycast straight in.
  for (SceneObject* o = start; o && o->IsAlive(); o = o->Parent())
    for (const auto& c : o->Components())
      if (c->IsAlive() && c->IsActiveAndEnabled() && Takes(*c, type)) return o;
  return nullptr;
}

SceneObject* EventSystem::ExecuteHierarchy(SceneObject* start, PointerEventType type, PointerEventData& data) {
  SceneObject* target = FindHandler(start, type);
  if (target && Execute(*target, type, data)) return target;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Pointer rules

bool EventSystem::IsPointerPressed(int pointerId) const {
  auto it = _presses.find(pointerId);
  // Finding an entry isn't enough: a mouse button's entry stays after its release with pressed set
  // to false.
  return it != _presses.end() && it->second.pressed;
}

const PointerEventData* EventSystem::PointerData(int pointerId) const {
  auto it = _presses.find(pointerId);
  // The result points into _presses, and a touch's entry is erased when the finger lifts, so copy
  // whatever must outlast that.
  return it == _presses.end() ? nullptr : &it->second.data;
}

void EventSystem::ProcessPointer(const PointerEvent& event) {
  auto hit = Raycast(event.position);
  // One raycast serves the whole event. The hit is kept as a Ref and read again with Get() before
  // each step, because handlers run in between and may destroy the object.
  Ref<SceneObject> hitObject(hit ? hit->object : nullptr);
  bool mouse = IsMouse(event.pointerId);
  // All mouse buttons share one hover entry, while each touch has its own.
  int hoverKey = mouse ? kMouseHover : event.pointerId;

  switch (event.phase) {
    case PointerPhase::Down: {
      PressState& state = _presses[event.pointerId];
      state.data.pointerId = event.pointerId;
      state.data.button = mouse ? event.pointerId : 0;
      // This runs before MoveTo, so the late pointer-up and any end-drag still carry the old
      // press's last position, and Press then starts from cleared state.
      if (state.pressed) Release(state, hitObject.Get());  // its release never came
      MoveTo(state, event.position);
      state.data.hovered = hitObject;
      // Hover goes before the press, so an element gets its pointer-enter ahead of the
      // pointer-down.
      UpdateHover(hoverKey, state.data, hitObject.Get());
      Press(state, hitObject.Get());
      break;
    }
    case PointerPhase::Move: {
      if (mouse) {
        // A fresh data object, so enter and exit from a mouse move carry no button's press state.
        PointerEventData hover;
        hover.pointerId = event.pointerId;
        hover.position = event.position;
        UpdateHover(hoverKey, hover, hitObject.Get());
        // The mouse moves as one: every held button drags.
        for (auto& [id, state] : _presses) {
          if (!IsMouse(id) || !state.pressed) continue;
          MoveTo(state, event.position);
          state.data.hovered = hitObject;
          Drag(state);
        }
      } else {
        auto it = _presses.find(event.pointerId);
        // A touch move without a press is dropped whole, so it doesn't hover either.
        if (it == _presses.end() || !it->second.pressed) break;
        PressState& state = it->second;
        MoveTo(state, event.position);
        state.data.hovered = hitObject;
        UpdateHover(hoverKey, state.data, hitObject.Get());
        Drag(state);
      }
      break;
    }
    case PointerPhase::Up: {
      auto it = _presses.find(event.pointerId);
      if (it == _presses.end() || !it->second.pressed) {
        if (mouse) {
          PointerEventData hover;
          hover.pointerId = event.pointerId;
          hover.position = event.position;
          UpdateHover(hoverKey, hover, hitObject.Get());
        }
        break;
      }
      PressState& state = it->second;
      // The final position is taken over, but Drag isn't called: a jump that arrives only with the
      // release can't begin a drag. Down at (0, 0) and up at (50, 0) with no move between can
      // still click.
      MoveTo(state, event.position);
      state.data.hovered = hitObject;
      UpdateHover(hoverKey, state.data, hitObject.Get());
      Release(state, hitObject.Get());
      if (!mouse) {
        // A lifted finger leaves whatever it was over.
        UpdateHover(hoverKey, state.data, nullptr);
        _hovers.erase(hoverKey);
        // `state` refers into _presses, so this erase has to stay its last use. Mouse entries are
        // kept, which also keeps their last position for the next delta.
        _presses.erase(event.pointerId);
      }
      break;
    }
  }
}

void EventSystem::MoveTo(PressState& state, Vec2 position) {
  // The first event of a pointer has no earlier position, so its delta is zero instead of a jump
  // from the origin.
  state.data.delta = state.seen ? position - state.data.position : Vec2(0.0f);
  state.data.position = position;
  state.seen = true;
}

void EventSystem::Press(PressState& state, SceneObject* hit) {
  Ref<SceneObject> hitRef(hit);
  PointerEventData& data = state.data;
  data.pressPosition = data.position;
  data.delta = Vec2(0.0f);
  data.dragging = false;
  data.eligibleForClick = true;
  // Reset on every press before any handler runs; a handler of the press events below may clear
  // it, and Drag reads it later.
  data.useDragThreshold = true;
  data.pressRaycast = hitRef;
  // Set before the first handler, so IsPointerPressed already answers true inside OnPointerDown.
  state.pressed = true;

  SceneObject* pressed = ExecuteHierarchy(hitRef.Get(), PointerEventType::PointerDown, data);
  // Something that only takes clicks still owns the press, so it hears the pointer-up.
  if (!pressed) pressed = FindHandler(hitRef.Get(), PointerEventType::PointerClick);
  data.pressed = pressed;
  // The click handler is looked up apart from the pressed object, as they may differ: with a label
  // that takes pointer-down inside a button that takes clicks, data.pressed is the label and
  // clickHandler the button.
  state.clickHandler = FindHandler(hitRef.Get(), PointerEventType::PointerClick);
  state.dragHandler = FindHandler(hitRef.Get(), PointerEventType::Drag);
  if (SceneObject* drag = state.dragHandler.Get()) Execute(*drag, PointerEventType::InitializePotentialDrag, data);
}

void EventSystem::Drag(PressState& state) {
  PointerEventData& data = state.data;
  SceneObject* drag = state.dragHandler.Get();
  if (!drag) return;
  // A move with zero delta can't begin a drag, even when the threshold is switched off.
  if (!data.dragging && data.delta != Vec2(0.0f)) {
    // Straight distance from the press point, not the length of the path: 6 pixels across and 8
    // down give 10, which just reaches the default threshold, while jitter around one spot doesn't
    // add up.
    float moved = glm::length(data.position - data.pressPosition);
    if (!data.useDragThreshold || moved >= dragThreshold) {
      Execute(*drag, PointerEventType::BeginDrag, data);
      // Set after the call, so OnBeginDrag still sees dragging as false. The same move then goes
      // on to send the first Drag below.
      data.dragging = true;
    }
  }
  if (!data.dragging) return;
  // Happens once per drag, since data.pressed is cleared here. When the pressed object is also the
  // drag handler its press survives, and the release can still send it pointer-up and a click.
  if (SceneObject* pressed = data.pressed.Get(); pressed && pressed != state.dragHandler.Get()) {
    Execute(*pressed, PointerEventType::PointerUp, data);
    data.eligibleForClick = false;
    data.pressed = nullptr;
    state.clickHandler = nullptr;
  }
  if (SceneObject* target = state.dragHandler.Get()) Execute(*target, PointerEventType::Drag, data);
}

void EventSystem::Release(PressState& state, SceneObject* hit) {
  Ref<SceneObject> hitRef(hit);
  PointerEventData& data = state.data;
  if (SceneObject* pressed = data.pressed.Get()) Execute(*pressed, PointerEventType::PointerUp, data);
  // Looked up after the pointer-up has run, so a handler that disabled the button there also
  // prevents its click.
  SceneObject* clickTarget = FindHandler(hitRef.Get(), PointerEventType::PointerClick);
  // The null test on clickTarget matters: without it, a press and a release that both lack a click
  // handler would compare equal.
  if (data.eligibleForClick && clickTarget && clickTarget == state.clickHandler.Get())
    Execute(*clickTarget, PointerEventType::PointerClick, data);
  // End-drag comes last and only if the drag began, so each one pairs with an earlier begin-drag.
  if (SceneObject* drag = state.dragHandler.Get(); drag && data.dragging) Execute(*drag, PointerEventType::EndDrag, data);
  // The state is cleared only after the events, so the handlers still see how the press ended,
  // such as data.dragging being true in a click or end-drag. Position and `seen` are left for the
  // next MoveTo.
  state.pressed = false;
  data.dragging = false;
  data.eligibleForClick = false;
  data.pressed = nullptr;
  state.clickHandler = nullptr;
  state.dragHandler = nullptr;
}

void EventSystem::UpdateHover(int key, const PointerEventData& source, SceneObject* hit) {
  HoverState& hover = _hovers[key];
  SceneObject* old = hover.entered.Get();
  // Staying on the same element sends nothing and leaves the stored hover data as it was at the
  // last change.
  if (old == hit) return;
  hover.data = source;
  hover.data.hovered = hit;

  // The nearest object that is both an ancestor of (or equal to) the old and the new element.
  SceneObject* common = nullptr;
  // Moving from a label in button A to button B, both in one panel, makes the panel the common
  // object: the label and A get exit, B gets enter, the panel nothing. If either side is null
  // there is no common object, and the other side's whole chain up to its root is notified.
  for (SceneObject* a = old; a && !common; a = a->Parent())
    for (SceneObject* b = hit; b; b = b->Parent())
      if (a == b) {
        common = a;
        break;
      }
  // Both chains are collected before any event goes out, because a handler may re-parent or
  // destroy objects on them. Each runs from the innermost object outwards, and the events follow
  // that order.
  std::vector<Ref<SceneObject>> leaving, entering;
  for (SceneObject* o = old; o && o != common; o = o->Parent()) leaving.emplace_back(o);
  for (SceneObject* o = hit; o && o != common; o = o->Parent()) entering.emplace_back(o);

  // Recorded before the handlers run, so the stored state already names the new element while they
  // do.
  hover.entered = hit;
  // One copy goes to all the handlers: a change made by one is seen by the next but doesn't reach
  // the stored hover data.
  PointerEventData data = hover.data;
  for (auto& o : leaving)
    if (SceneObject* target = o.Get()) Execute(*target, PointerEventType::PointerExit, data);
  for (auto& o : entering)
    if (SceneObject* target = o.Get()) Execute(*target, PointerEventType::PointerEnter, data);
}

}  // namespace engine
