// A tween: something driven from a start to an end over time by the TweenSystem (a value, a
// transform, a path, or a whole sequence of them). The system keeps a live tween going; the game
// keeps a shared handle to steer it. A dead tween's handle stays valid and ignores further calls,
// so code never has to check whether a handle is still "there" before killing it.
#pragma once

#include "engine/core/ref.h"
#include "engine/tween/ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

namespace engine {

class SceneObject;
class Sequence;
class TweenSystem;
class World;

class Tween;
using TweenHandle = std::shared_ptr<Tween>;

// How a tween with several loops plays the loops after the first:
//   Restart      from the start again
//   Yoyo         backwards, then forwards again, alternately
//   Incremental  on from where the previous loop ended, by the same change each time
enum class LoopType { Restart, Yoyo, Incremental };

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // --- set-up; each returns the handle so calls can be chained ---
  TweenHandle SetEase(Ease ease);
  TweenHandle SetEase(std::string_view name);  // throws std::invalid_argument for unknown names
  // count -1 loops forever; 0 counts as 1.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart);
  // Waits this long before starting (once, not before every loop).
  TweenHandle SetDelay(double seconds);
  // true: advanced by unscaled time, so it keeps playing while the game is paused (time scale 0).
  TweenHandle SetUpdate(bool ignoreTimeScale);
  // The end value is an offset from the start value read when the tween starts.
  TweenHandle SetRelative(bool relative = true);
  // The duration argument is a speed in units per second; the duration is then distance / speed,
  // worked out when the tween starts. Not allowed inside sequences (their layout needs durations).
  TweenHandle SetSpeedBased(bool speedBased = true);
  // Killed (without completing) once the object is destroyed, so it never touches a dead object.
  TweenHandle SetLink(SceneObject& object);

  // Callbacks. OnStart runs once, when the tween first plays (after its delay); OnUpdate after
  // every step; OnComplete when it reaches its end; OnKill when it dies, whether completed or not.
  TweenHandle OnStart(std::function<void()> callback);
  TweenHandle OnUpdate(std::function<void()> callback);
  TweenHandle OnComplete(std::function<void()> callback);
  TweenHandle OnKill(std::function<void()> callback);

  // --- control ---
  // Stops the tween where it stands; with complete, jumps to the end and runs OnComplete first.
  // Safe from inside the tween's own callbacks.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  // Paused tweens keep their place. Tweens inside a sequence follow the sequence instead.
  TweenHandle Pause();
  TweenHandle Play();

  // --- state ---
  bool IsActive() const { return _active; }
  bool IsPlaying() const { return _active && !_paused; }
  // Reached its end (stays true after it has died).
  bool IsComplete() const { return _complete; }
  // Seconds played since the delay ended, every loop included.
  double Elapsed() const { return _position; }
  // Seconds of one loop. For a speed-based tween this is only known once it has started.
  virtual double Duration() const;
  int Loops() const { return _loops; }
  LoopType GetLoopType() const { return _loopType; }
  Ease GetEase() const { return _ease; }
  double Delay() const { return _delay; }
  bool IsInSequence() const { return _parent != nullptr; }
  World& GetWorld() const { return *_world; }

 protected:
  // Frame times are sums of float-ish steps: 30 frames of 1/30 s must finish a 1 s tween on the
  // 30th frame, not the 31st. Times this close to a boundary count as having reached it.
  static constexpr double kTimeEpsilon = 1e-7;

  explicit Tween(World& world, double duration);

  // Reads start values; runs once, when the tween first plays.
  virtual void OnStartup() {}
  // Shows the tween at `localTime` seconds into loop `loop` (0-based), already mirrored for the
  // backward half of a yoyo.
  virtual void Apply(double localTime, int64_t loop) = 0;
  // Speed-based tweens: the distance one loop covers, in the units of the speed.
  virtual double Distance() const { return 0; }
  // Sequences play through every loop they cross (their callbacks must fire); a value only needs
  // to show where it ends up.
  virtual bool PlaysEveryLoop() const { return false; }
  // A loop boundary has been crossed, forwards or (inside a yoyo sequence) backwards.
  virtual void OnLoopBoundary(bool /*forward*/) {}
  virtual void OnDied() {}
  // Forgets the start values so the next play reads them again (incremental sequences).
  virtual void ResetForReplay();
  // Drops every callback, breaking handle cycles a lambda may have made. Only called when no
  // callback can be running.
  virtual void ReleaseCallbacks();

  double FullDuration() const;
  // The tween's own progress in [0, 1] at a local time (1 for zero-length tweens).
  double Progress(double localTime) const { return _duration > 0 ? localTime / _duration : 1.0; }
  // Counts repositionings, so code that ran a callback can tell that the callback moved it.
  uint64_t Generation() const { return _generation; }

  World* _world;
  double _duration;
  Ease _ease = Ease::OutQuad;
  LoopType _loopType = LoopType::Restart;
  int _loops = 1;
  bool _relative = false;
  bool _speedBased = false;

 private:
  friend class Sequence;
  friend class TweenSystem;

  // Advances a top-level tween by a frame's time: the delay first, then the timeline.
  void Tick(double seconds);
  // Reads the start values and runs OnStart, the first time only; false when a callback killed
  // or moved the tween meanwhile.
  bool Begin(uint64_t generation);
  // Places the tween at `time` seconds into its timeline (delay excluded, loops included).
  void Goto(double time);
  // Which loop a timeline time falls in, and how far into it.
  std::pair<int64_t, double> Split(double time) const;
  void Render(int64_t loop, double within);
  void JumpToEnd();
  void Die();
  bool LinkLost() const { return _hasLink && !_link; }
  bool Stale(uint64_t generation) const { return !_active || _generation != generation; }

  Sequence* _parent = nullptr;
  bool _registered = false;  // handed to a TweenSystem (once only: twice would play it double speed)
  double _delay = 0;
  double _delayElapsed = 0;
  bool _delayDone = false;
  double _position = 0;
  int64_t _loop = 0;
  uint64_t _generation = 0;
  bool _active = true;
  bool _paused = false;
  bool _ignoreTimeScale = false;
  bool _initialized = false;
  bool _startFired = false;
  bool _complete = false;
  bool _finishing = false;  // Kill(true) is jumping to the end
  bool _hasLink = false;
  Ref<SceneObject> _link;
  std::function<void()> _onStart, _onUpdate, _onComplete, _onKill;
};

}  // namespace engine
