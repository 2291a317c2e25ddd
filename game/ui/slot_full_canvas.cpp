/*
 * Runs the shared keep-playing dialog under its own name and turns the yes-or-no answer into a
 * Result, true being KeepPlaying and false Close.
 */
#include "game/ui/slot_full_canvas.h"

namespace Wirra::Game {

engine::Task<SlotFullCanvas::Result> SlotFullCanvas::ShowAsync(int retryCost, bool isFree,
                                                               engine::CancellationToken ct) {
  engine::Task<bool> dialog = RunAsync("SlotFullCanvas", retryCost, isFree, std::move(ct));
  bool keepPlaying = co_await dialog;
  co_return keepPlaying ? Result::KeepPlaying : Result::Close;
}

}  // namespace Wirra::Game
