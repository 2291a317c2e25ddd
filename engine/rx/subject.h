// Subject: a multicast stream that the owner pushes values into. CompletionSignal: a stream that
// fires once, completes, and replays its value to late subscribers; a second fire is ignored.
#pragma once

#include "engine/rx/observable.h"

#include <optional>

namespace engine {

namespace detail {

template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
 public:
  struct Entry {
    Observer<T> observer;
    bool alive = true;
  };

  Disposable Add(Observer<T> observer) {
    auto entry = std::make_shared<Entry>(Entry{std::move(observer)});
    _entries.push_back(entry);
    std::weak_ptr<SubjectCore> weak = this->shared_from_this();
    return Disposable([weak, entry] {
      entry->alive = false;
      if (auto core = weak.lock()) std::erase(core->_entries, entry);
    });
  }

  // Delivers to the subscribers present when the push began; ones disposed meanwhile are skipped.
  template <class F>
  void ForEach(F&& deliver) {
    auto snapshot = _entries;
    for (auto& entry : snapshot)
      if (entry->alive) deliver(entry->observer);
  }
  void Clear() {
    for (auto& entry : _entries) entry->alive = false;
    _entries.clear();
  }
  size_t Count() const { return _entries.size(); }

 private:
  std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace detail

template <class T>
class Subject {
 public:
  Subject() = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  Subject(Subject&&) = default;
  Subject& operator=(Subject&&) = default;

  void OnNext(const T& value) {
    if (*_completed) return;
    auto core = _core;  // a subscriber may destroy the subject's owner
    core->ForEach([&](const Observer<T>& o) { o.Next(value); });
  }
  void OnNext()
    requires std::is_same_v<T, Unit>
  {
    OnNext(Unit{});
  }
  void OnCompleted() {
    if (*_completed) return;
    *_completed = true;
    auto core = _core;
    core->ForEach([](const Observer<T>& o) { o.Completed(); });
    core->Clear();
  }
  bool IsCompleted() const { return *_completed; }
  bool HasObservers() const { return _core->Count() > 0; }

  Disposable Subscribe(Observer<T> observer) const { return AsObservable().Subscribe(std::move(observer)); }
  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
    return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
  }

  // A subscriber that comes after completion (or after the subject is gone) completes at once.
  Observable<T> AsObservable() const {
    std::weak_ptr<detail::SubjectCore<T>> weak = _core;
    auto completed = _completed;
    return Observable<T>([weak, completed](Observer<T> observer) {
      auto core = weak.lock();
      if (!core || *completed) {
        observer.Completed();
        return Disposable();
      }
      return core->Add(std::move(observer));
    });
  }

 private:
  std::shared_ptr<detail::SubjectCore<T>> _core = std::make_shared<detail::SubjectCore<T>>();
  std::shared_ptr<bool> _completed = std::make_shared<bool>(false);
};

template <class T = Unit>
class CompletionSignal {
 public:
  CompletionSignal() : _state(std::make_shared<State>()) {}
  CompletionSignal(const CompletionSignal&) = delete;
  CompletionSignal& operator=(const CompletionSignal&) = delete;

  // Fires the value and completes; a second fire is ignored.
  void Fire(const T& value) {
    auto state = _state;
    if (state->value) return;
    state->value = value;
    state->core->ForEach([&](const Observer<T>& o) {
      o.Next(value);
      o.Completed();
    });
    state->core->Clear();
  }
  void Fire()
    requires std::is_same_v<T, Unit>
  {
    Fire(Unit{});
  }
  bool IsFired() const { return _state->value.has_value(); }

  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) {
    return AsObservable().Subscribe(std::move(onNext), std::move(onCompleted));
  }

  Observable<T> AsObservable() const {
    auto state = _state;
    return Observable<T>([state](Observer<T> observer) {
      if (state->value) {
        observer.Next(*state->value);
        observer.Completed();
        return Disposable();
      }
      return state->core->Add(std::move(observer));
    });
  }

 private:
  struct State {
    std::optional<T> value;
    std::shared_ptr<detail::SubjectCore<T>> core = std::make_shared<detail::SubjectCore<T>>();
  };
  std::shared_ptr<State> _state;
};

}  // namespace engine
