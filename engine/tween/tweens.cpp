// The tween factories: transform shortcuts over value tweens, paths and sequences.
#include "engine/tween/tweens.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {
namespace {

// Builds each transform tween in two steps: a helper or PathTween makes it, then RegisterLinked
// ties it to the transform's owner and hands it to that world's system. The value tweens share no
// state here; their lambdas carry a raw Transform pointer and reach the transform again on each
// step. Start values are read when a tween first plays, not when the factory is called, so set-up
// chained onto the returned handle still counts.
World& WorldOf(Transform& transform) { return transform.Owner().GetWorld(); }

// T has to be named by the caller, because a lambda cannot be deduced as a std::function. The
// result is neither linked nor registered yet.
template <class T>
TweenHandle MakeValue(Transform& transform, std::function<T()> getter, std::function<void(T)> setter, T end,
                      double duration) {
  return std::make_shared<ValueTween<T>>(WorldOf(transform), std::move(getter), std::move(setter), end, duration);
}

TweenHandle MakeMoveAxis(Transform& transform, int axis, float end, double duration) {
  // The lambdas outlive this call, so they copy a pointer instead of capturing the reference
  // parameter. It stays usable because the link kills a top-level tween before its next step once
  // the owner is destroyed.
  Transform* t = &transform;
  // The other axes are read afresh on every step, so other tweens may drive them meanwhile.
  return MakeValue<float>(
      transform, [t, axis] { return t->Position()[axis]; },
      [t, axis](float value) {
        Vec3 p = t->Position();
        p[axis] = value;
        t->SetPosition(p);
      },
      end, duration);
}

TweenHandle MakeRotate(Transform& transform, const Vec3& eulerDegrees, double duration, RotateMode mode, bool local) {
  Transform* t = &transform;
  // From 10 to 720 degrees on one axis, an eased progress of 0.5 sets 365.
  if (mode == RotateMode::FastBeyond360) {
    // Interpolating the angles themselves, not orientations, is what lets a turn exceed 360.
    return MakeValue<Vec3>(
        transform, [t, local] { return local ? t->LocalEulerAngles() : t->EulerAngles(); },
        [t, local](Vec3 degrees) {
          if (local) t->SetLocalEulerAngles(degrees);
          else t->SetEulerAngles(degrees);
        },
        eulerDegrees, duration);
  }
  // The end becomes an orientation here, so whole turns vanish: 720 degrees ends where 0 does, and
  // 270 is reached by turning 90 the other way.
  return MakeValue<Quat>(
      transform, [t, local] { return local ? t->LocalRotation() : t->Rotation(); },
      [t, local](Quat rotation) {
        if (local) t->SetLocalRotation(rotation);
        else t->SetRotation(rotation);
      },
      EulerToQuat(eulerDegrees), duration);
}

}  // namespace

// The link is set before registering, so the system never holds one of these tweens unlinked.
TweenHandle Tweens::RegisterLinked(Transform& transform, TweenHandle tween) {
  tween->SetLink(transform.Owner());
  return Register(std::move(tween));
}

TweenHandle Tweens::DoMove(Transform& transform, const Vec3& end, double duration) {
  Transform* t = &transform;
  return RegisterLinked(transform, MakeValue<Vec3>(
                                       transform, [t] { return t->Position(); },
                                       [t](Vec3 p) { t->SetPosition(p); }, end, duration));
}

TweenHandle Tweens::DoLocalMove(Transform& transform, const Vec3& end, double duration) {
  Transform* t = &transform;
  return RegisterLinked(transform, MakeValue<Vec3>(
                                       transform, [t] { return t->LocalPosition(); },
                                       [t](Vec3 p) { t->SetLocalPosition(p); }, end, duration));
}

TweenHandle Tweens::DoMoveX(Transform& transform, float end, double duration) {
  return RegisterLinked(transform, MakeMoveAxis(transform, 0, end, duration));
}

TweenHandle Tweens::DoMoveY(Transform& transform, float end, double duration) {
  return RegisterLinked(transform, MakeMoveAxis(transform, 1, end, duration));
}

TweenHandle Tweens::DoMoveZ(Transform& transform, float end, double duration) {
  return RegisterLinked(transform, MakeMoveAxis(transform, 2, end, duration));
}

TweenHandle Tweens::DoScale(Transform& transform, const Vec3& end, double duration) {
  Transform* t = &transform;
  return RegisterLinked(transform, MakeValue<Vec3>(
                                       transform, [t] { return t->LocalScale(); },
                                       [t](Vec3 s) { t->SetLocalScale(s); }, end, duration));
}

TweenHandle Tweens::DoScale(Transform& transform, float end, double duration) {
  // Vec3(end) puts the same factor on all three axes.
  return DoScale(transform, Vec3(end), duration);
}

TweenHandle Tweens::DoRotate(Transform& transform, const Vec3& eulerDegrees, double duration, RotateMode mode) {
  return RegisterLinked(transform, MakeRotate(transform, eulerDegrees, duration, mode, false));
}

TweenHandle Tweens::DoLocalRotate(Transform& transform, const Vec3& eulerDegrees, double duration, RotateMode mode) {
  return RegisterLinked(transform, MakeRotate(transform, eulerDegrees, duration, mode, true));
}

TweenHandle Tweens::DoPath(Transform& transform, std::vector<Vec3> waypoints, double duration, PathOptions options) {
  // PathTween is constructed before RegisterLinked runs, so an empty path throws with nothing
  // registered.
  return RegisterLinked(transform, std::make_shared<PathTween>(transform, std::move(waypoints), duration, options));
}

// With no transform to take a world or owner from, the sequence uses the current world and gets no
// link.
SequenceHandle Tweens::NewSequence() { return Register(std::make_shared<Sequence>(World::Current())); }

}  // namespace engine
