/*
 * Runs a dialog with the retry cost and the free flag, then turns its yes or no into KeepPlaying
 * or Close.
 */
#include "game/ui/time_up_canvas.h"

namespace Wirra::Game {

engine::Task<TimeUpCanvas::Result> TimeUpCanvas::ShowAsync(int retryCost, bool isFree, engine::CancellationToken ct) {
  engine::Task<bool> dialog = RunAsync("TimeUpCanvas", retryCost, isFree, std::move(ct));
  bool keepPlaying = co_await dialog;
  co_return keepPlaying ? Result::KeepPlaying : Result::Close;
}

}  // namespace Wirra::Game
