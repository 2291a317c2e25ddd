// Following the mouse with the hand picture.
#include "game/ui/hand_cursor.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"

namespace Wirra::HandCursor {

void HandCursor::Start() {
  if (engine::Canvas* canvas = _canvas.Get()) _canvasRectTransform = engine::Ref<engine::LayoutRect>(&canvas->RectTransform());
}

void HandCursor::Update() {
  engine::Image* hand = _hand.Get();
  engine::LayoutRect* canvasRect = _canvasRectTransform.Get();
  if (!hand || !canvasRect) return;
  const engine::Input& input = engine::Input::Of(GetWorld());
  bool shift = input.GetKey(engine::KeyCode::LeftShift) || input.GetKey(engine::KeyCode::RightShift);
  hand->SetEnabled(shift);
  if (!shift) return;

  // Mouse pixels (origin bottom-left) to the canvas's centred units. The canvas scales both
  // axes by one factor, so the width's ratio serves the height too.
  engine::Vec2 m = input.MousePosition();
  engine::Vec2 s = canvasRect->SizeDelta();
  int width = engine::Screen::Width();
  float k = width > 0 ? s.x / static_cast<float>(width) : 1.0f;
  engine::Transform& transform = hand->GetTransform();
  transform.SetLocalPosition({m.x * k - s.x * 0.5f, m.y * k - s.y * 0.5f, transform.LocalPosition().z});

  if (input.GetMouseButton(0)) hand->sprite = _swipe;
  else if (input.GetMouseButton(1)) hand->sprite = _tap;
  else hand->sprite = _off;
}

}  // namespace Wirra::HandCursor
