#include "game/progression/present_progress_bar_ui.h"

#include "engine/tween/tween_completion.h"
#include "engine/tween/tweens.h"
#include "game/kit/authored_field.h"

#include <algorithm>
#include <string>

namespace Wirra::Game {

namespace {
constexpr double kFillSeconds = 0.5;
}

// A rate from a level of another block lies outside 0..1; the bar cannot draw that, so the
// label does not claim it either.
void PresentProgressBarUI::Display(float rate) {
  float shown = std::clamp(rate, 0.0f, 1.0f);
  RequireAuthored(_progressText, "PresentProgressBarUI", "_progressText")
      .SetText(std::to_string(static_cast<int>(shown * 100.0f)) + "%");
  RequireAuthored(_maskImage, "PresentProgressBarUI", "_maskImage").SetFillAmount(shown);
}

void PresentProgressBarUI::Initialize(float rate) { Display(rate); }

engine::Task<> PresentProgressBarUI::ShowAsync(float newRate, engine::CancellationToken ct) {
  engine::Image& mask = RequireAuthored(_maskImage, "PresentProgressBarUI", "_maskImage");
  float current = mask.FillAmount();
  engine::TweenHandle fill = engine::Tweens::To<float>([current] { return current; },
                                                       [this](float rate) { Display(rate); }, newRate, kFillSeconds);
  // The bar dies with its screen; the tween must not outlive it.
  fill->SetLink(GetSceneObject());
  engine::Task<> filled = engine::AwaitCompletion(fill, ct);
  co_await filled;
}

}  // namespace Wirra::Game
