// Liveness and weak handles. Every scene object and component carries a shared life block;
// a Ref reads as "none" once its target has been destroyed, even though the memory may linger
// for a frame (see World's graveyard). Every presence test in the game goes through Ref.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

struct LifeBlock {
  bool alive = true;
};

// Base of everything that can be destroyed and referred to weakly.
class Object {
 public:
  Object() : _life(std::make_shared<LifeBlock>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  bool IsAlive() const { return _life->alive; }
  const std::shared_ptr<LifeBlock>& Life() const { return _life; }

 protected:
  void MarkDead() { _life->alive = false; }

 private:
  std::shared_ptr<LifeBlock> _life;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : _ptr(target), _life(target ? target->Life() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : _ptr(other.Get()), _life(_ptr ? other.LifeOf() : nullptr) {}

  T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsNone() const { return Get() == nullptr; }
  void Reset() {
    _ptr = nullptr;
    _life.reset();
  }

  // Two handles are equal when they name the same live target, or are both none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

  const std::shared_ptr<LifeBlock>& LifeOf() const { return _life; }

 private:
  T* _ptr = nullptr;
  std::shared_ptr<LifeBlock> _life;
};

// Downcast of a handle; none when the target is of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& from) {
  return Ref<To>(dynamic_cast<To*>(from.Get()));
}

// Presence test for raw pointers that may point at a destroyed-but-not-yet-freed object.
inline bool IsAlive(const Object* object) { return object && object->IsAlive(); }

}  // namespace engine
