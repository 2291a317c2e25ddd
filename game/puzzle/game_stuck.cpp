// Stuck detection: each time a drive ends or is refused, once every car sent has arrived and the
// roads rest, the lot is asked whether any move is left. The answer holds until the next send.
#include "engine/async/awaitables.h"
#include "engine/rx/observable.h"
#include "game/puzzle/game.h"
#include "game/puzzle/legal_moves.h"

#include <algorithm>

namespace Velmora::Main {

void Game::WatchForStuck() {
  Stage* stage = _stage.Get();
  if (!stage) return;
  engine::Ref<Game> self(this);
  auto settled = [self](const engine::Unit&) {
    if (self && !self->_stuckCheckPending && self->_cancellationTokenSource)
      self->CheckStuckAsync(self->_cancellationTokenSource->Token()).Forget();
  };
  auto moving = [self](const engine::Unit&) {
    if (self) self->_isStuck = false;
  };
  for (const auto& car : stage->Cars()) {
    if (!car) continue;
    _disposable.Add(car->OnEndMove().Subscribe(settled));
    _disposable.Add(car->OnMissTake().Subscribe(settled));
    _disposable.Add(car->OnBeginMove().Subscribe(moving));
    _disposable.Add(car->OnBeginPowerUpMove().Subscribe(moving));
  }
}

engine::Task<> Game::CheckStuckAsync(engine::CancellationToken ct) {
  _stuckCheckPending = true;
  engine::Ref<Game> self(this);
  engine::Ref<Stage> stage(_stage.Get());
  auto atRest = [stage] {
    if (!stage) return true;
    if (stage->Moves().Count() > 0 || !stage->Moves().RoadsAtRest()) return false;
    return std::none_of(stage->Cars().begin(), stage->Cars().end(),
                        [](const engine::Ref<CarCore>& car) { return car && car->IsMoving(); });
  };
  try {
    engine::WaitUntil rest(atRest, ct);
    co_await rest;
  } catch (const engine::OperationCanceledException&) {
    if (self) _stuckCheckPending = false;
    throw;
  }
  if (!self) co_return;
  _stuckCheckPending = false;
  if (stage && !stage->IsCompleted() && !_powerUpChoice && _landings == 0) _isStuck = !LegalMoves::Any(*stage);
}

}  // namespace Velmora::Main
