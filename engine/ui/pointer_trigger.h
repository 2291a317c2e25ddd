// PointerTrigger: a component that turns pointer events on its element into calls of listener
// lists, one entry per event type, for code that wants the raw events without writing a
// component (the game's full-screen tap area). It takes every pointer event type, so an element
// with a trigger catches all of them, whether or not it has an entry for that type; several
// entries of the same type all run, in entry order.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/ui_event.h"

#include <vector>

namespace engine {

class PointerTrigger : public Component,
                       public IPointerEnterHandler,
                       public IPointerExitHandler,
                       public IPointerDownHandler,
                       public IPointerUpHandler,
                       public IPointerClickHandler,
                       public IInitializePotentialDragHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
 public:
  struct Entry {
    PointerEventType eventId = PointerEventType::PointerClick;
    UiEvent<const PointerEventData&> callback;
  };

  // Editor-set field.
  std::vector<Entry> triggers;

  // Appends a new entry for the event type and returns it.
  Entry& AddEntry(PointerEventType type);

  void OnPointerEnter(PointerEventData& data) override { Dispatch(PointerEventType::PointerEnter, data); }
  void OnPointerExit(PointerEventData& data) override { Dispatch(PointerEventType::PointerExit, data); }
  void OnPointerDown(PointerEventData& data) override { Dispatch(PointerEventType::PointerDown, data); }
  void OnPointerUp(PointerEventData& data) override { Dispatch(PointerEventType::PointerUp, data); }
  void OnPointerClick(PointerEventData& data) override { Dispatch(PointerEventType::PointerClick, data); }
  void OnInitializePotentialDrag(PointerEventData& data) override {
    Dispatch(PointerEventType::InitializePotentialDrag, data);
  }
  void OnBeginDrag(PointerEventData& data) override { Dispatch(PointerEventType::BeginDrag, data); }
  void OnDrag(PointerEventData& data) override { Dispatch(PointerEventType::Drag, data); }
  void OnEndDrag(PointerEventData& data) override { Dispatch(PointerEventType::EndDrag, data); }

 private:
  void Dispatch(PointerEventType type, const PointerEventData& data);
};

}  // namespace engine
