#include "game/progression/complete_canvas.h"

#include "engine/async/awaitables.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/kit/authored_field.h"

#include <algorithm>
#include <string>

namespace Wirra::Game {

namespace {
// The screen settles before the first star, and the last star settles before continue wakes.
constexpr int kBeforeStarsMs = 700;
constexpr int kBetweenStarsMs = 50;
constexpr int kBeforeContinueMs = 200;
}  // namespace

engine::Task<> CompleteCanvas::ShowAsync(int reward, int starRate, engine::CancellationToken ct) {
  return RunAsync(reward, starRate, std::nullopt, std::move(ct));
}

engine::Task<> CompleteCanvas::ShowAsync(int reward, int starRate, PresentProgress presentProgress,
                                         PresentCanvas::PresentData presentData, engine::CancellationToken ct) {
  return RunAsync(reward, starRate, Present{presentProgress, std::move(presentData)}, std::move(ct));
}

engine::Task<> CompleteCanvas::RunAsync(int reward, int starRate, std::optional<Present> present,
                                        engine::CancellationToken callerToken) {
  // The plain delays below do not know about the screen; should it be torn down mid-reveal, the
  // flow must end instead of waking on a dead screen.
  auto lifetime = engine::CancellationSource::CreateLinked({callerToken, GetCancellationTokenOnDestroy()});
  engine::CancellationToken ct = lifetime.Token();
  engine::Animator& animator = RequireAuthored(_animator, "CompleteCanvas", "_animator");
  engine::Button& continueButton = RequireAuthored(_continueButton, "CompleteCanvas", "_continueButton");
  PresentProgressBarUI& bar = RequireAuthored(presentProgressBarUI, "CompleteCanvas", "presentProgressBarUI");
  // Built without operator+ on a temporary: GCC 12 misreports that inside a coroutine (-Wrestrict).
  std::string rewardText = "+";
  rewardText += std::to_string(reward);
  RequireAuthored(_rewardText, "CompleteCanvas", "_rewardText").SetText(rewardText);
  continueButton.interactable = false;
  for (auto& star : _stars) RequireAuthored(star, "CompleteCanvas", "_stars").Initialize();
  if (present) {
    // An earlier showing without the bar switched it off.
    bar.GetSceneObject().SetActive(true);
    bar.Initialize(present->progress.OldRate());
  } else {
    bar.GetSceneObject().SetActive(false);
  }
  if (_card) {
    engine::LayoutRect& card = *_card;
    card.SetSizeDelta({card.SizeDelta().x, present ? _cardHeightWithBar : _cardHeightWithoutBar});
  }
  animator.Play("Show");

  co_await engine::Delay::Milliseconds(kBeforeStarsMs, ct);
  int stars = std::clamp(starRate, 0, static_cast<int>(_stars.size()));
  if (stars != starRate)
    engine::Logger::Warning("CompleteCanvas: a star rate of " + std::to_string(starRate) + " shows " +
                            std::to_string(stars) + " stars");
  for (int i = 0; i < stars; ++i) {
    engine::Task<> revealed = RequireAuthored(_stars[static_cast<size_t>(i)], "CompleteCanvas", "_stars").ShowAsync(ct);
    co_await revealed;
    co_await engine::Delay::Milliseconds(kBetweenStarsMs, ct);
  }
  co_await engine::Delay::Milliseconds(kBeforeContinueMs, ct);

  if (present) {
    engine::Task<> filled = bar.ShowAsync(present->progress.Rate(), ct);
    co_await filled;
  }
  continueButton.interactable = true;
  if (present && present->progress.Rate() == 1.0f) {
    if (PresentCanvas* presentCanvas = PresentCanvas::Instance()) {
      engine::Task<> claimed = presentCanvas->ShowAsync(present->data, ct);
      co_await claimed;
    }
  }
  engine::Task<> pressed = continueButton.OnClickAsync(ct);
  co_await pressed;
  if (_animator) _animator->Play("Hide");
}

}  // namespace Wirra::Game
