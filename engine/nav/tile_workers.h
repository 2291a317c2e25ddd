// A few threads that build navigation tiles beside the thread that asked: the tiles a scan
// rebuilds depend each on its own cells only, so they can be built at the same time and then
// added to the mesh one by one in their usual order. The calling thread builds too, so a
// helper that is slow to wake (a busy machine) costs nothing but its share.
#pragma once

#include <functional>

namespace engine {

class TileWorkers {
 public:
  TileWorkers() = delete;
  static constexpr int kMaxHelpers = 3;

  // Runs work(index, slot) once for every index in [0, count) and returns when all have run.
  // `slot` tells the threads apart: 0 for the calling thread, 1 to Helpers() for the helpers,
  // never two at once on one slot. While another thread's run has the helpers, everything runs
  // on the calling thread, as slot 0.
  static void Run(int count, const std::function<void(int index, int slot)>& work);
  // How many helpers a run may use: by default up to three, fewer on a machine of few cores;
  // 0 builds every tile on the calling thread (kept to measure against).
  static int Helpers();
  static void SetHelpers(int helpers);
};

}  // namespace engine
