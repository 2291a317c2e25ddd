// Wall-clock time of every frame a world steps, from its first system's input to its last
// system's end of frame (everything the frame thread does for the frame; a write a flow awaits
// with blocking waits is waited for by the headless runner before the frame), kept as a
// histogram; and a busy disk to measure it under. Shared by the soak and the game-loop benchmark.
#pragma once

#include "engine/core/world.h"
#include "engine/core/world_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace Velmora::Tools {

class FrameClock {
 public:
  // Upper bounds of the histogram's buckets, in milliseconds; a last bucket takes the rest.
  static constexpr std::array<double, 9> kBoundsMs{0.1, 0.25, 0.5, 1, 2, 5, 10, 20, 50};

  // Starts timing the frames of `world`.
  void Attach(engine::World& world) {
    world.GetSystem<FrameStart>().clock = this;
    world.GetSystem<FrameEnd>().clock = this;
  }

  void Begin() { _start = Clock::now(); }
  void End() {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - _start).count();
    _frames.push_back(ms);
    _totalMs += ms;
  }

  size_t Frames() const { return _frames.size(); }
  double TotalSeconds() const { return _totalMs / 1000; }
  double MaxMs() const { return _frames.empty() ? 0 : *std::max_element(_frames.begin(), _frames.end()); }
  // The `share` (0..1) quantile of the frame times.
  double QuantileMs(double share) const {
    if (_frames.empty()) return 0;
    std::vector<double> sorted = _frames;
    const size_t at = std::min(sorted.size() - 1, static_cast<size_t>(share * static_cast<double>(sorted.size())));
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
    return sorted[at];
  }
  size_t CountOver(double ms) const {
    return static_cast<size_t>(std::count_if(_frames.begin(), _frames.end(), [ms](double f) { return f > ms; }));
  }

  void Print(std::FILE* out) const {
    std::array<size_t, kBoundsMs.size() + 1> counts{};
    for (double ms : _frames)
      ++counts[static_cast<size_t>(std::upper_bound(kBoundsMs.begin(), kBoundsMs.end(), ms) - kBoundsMs.begin())];
    std::fprintf(
        out, "frame times of %zu frames (%.2f s stepping): median %.3f ms, p99 %.3f ms, p99.9 %.3f ms, max %.3f ms\n",
        Frames(), TotalSeconds(), QuantileMs(0.5), QuantileMs(0.99), QuantileMs(0.999), MaxMs());
    double lower = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
      if (i < kBoundsMs.size())
        std::fprintf(out, "  %6.2f - %6.2f ms  %9zu\n", lower, kBoundsMs[i], counts[i]);
      else
        std::fprintf(out, "  %6.2f ms and more  %9zu\n", lower, counts[i]);
      if (i < kBoundsMs.size()) lower = kBoundsMs[i];
    }
  }

 private:
  using Clock = std::chrono::steady_clock;

  struct FrameStart : engine::WorldSystem {
    static constexpr int kOrder = -1000000;
    explicit FrameStart(engine::World&) {}
    void OnInput() override {
      if (clock) clock->Begin();
    }
    FrameClock* clock = nullptr;
  };
  struct FrameEnd : engine::WorldSystem {
    static constexpr int kOrder = 1000000;
    explicit FrameEnd(engine::World&) {}
    void OnEndOfFrame() override {
      if (clock) clock->End();
    }
    FrameClock* clock = nullptr;
  };

  Clock::time_point _start;
  std::vector<double> _frames;
  double _totalMs = 0;
};

// A busy disk, as another program writing with a flush after every block would make it
// (`dd oflag=sync`): 64 KiB synchronous writes to a file in `folder`, rewound every 64 MiB, until
// destroyed.
class DiskLoad {
 public:
  explicit DiskLoad(const std::filesystem::path& folder) : _file(folder / "disk-load.bin") {
    _thread = std::thread([this] { Run(); });
  }
  DiskLoad(const DiskLoad&) = delete;
  DiskLoad& operator=(const DiskLoad&) = delete;
  ~DiskLoad() {
    _stop = true;
    _thread.join();
    std::filesystem::remove(_file);
  }
  long BlocksWritten() const { return _blocks; }

 private:
  void Run() {
    const int fd = ::open(_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_SYNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(64 * 1024, 'x');
    constexpr long kBlocksPerRound = 1024;
    for (long written = 0; !_stop; ++written) {
      if (written % kBlocksPerRound == 0) ::lseek(fd, 0, SEEK_SET);
      if (::write(fd, block.data(), block.size()) < 0) break;
      ++_blocks;
    }
    ::close(fd);
  }

  std::filesystem::path _file;
  std::atomic<bool> _stop{false};
  std::atomic<long> _blocks{0};
  std::thread _thread;
};

}  // namespace Velmora::Tools
