// Event streams: an Observable is something you can subscribe to; a subscription is a Disposable
// that ends it when disposed (dropping the handle leaves the subscription running). Operators (Where, Select, First, Take, Skip, Merge) build new streams.
// Everything runs on the main thread; values are delivered synchronously when they are pushed.
#pragma once

#include "engine/core/component.h"
#include "engine/core/disposable.h"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

// The value of a stream that only signals an occurrence.
struct Unit {
  bool operator==(const Unit&) const = default;
};

template <class T>
struct Observer {
  std::function<void(const T&)> onNext;
  std::function<void()> onCompleted;
  std::function<void(std::exception_ptr)> onError;

  void Next(const T& value) const {
    if (onNext) onNext(value);
  }
  void Completed() const {
    if (onCompleted) onCompleted();
  }
  void Error(std::exception_ptr error) const {
    if (onError) onError(error);
    else std::rethrow_exception(error);
  }
};

template <class T>
class Observable {
 public:
  using SubscribeFn = std::function<Disposable(Observer<T>)>;

  Observable() = default;
  explicit Observable(SubscribeFn subscribe) : _subscribe(std::move(subscribe)) {}

  Disposable Subscribe(Observer<T> observer) const { return _subscribe ? _subscribe(std::move(observer)) : Disposable(); }
  Disposable Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) const {
    return Subscribe(Observer<T>{std::move(onNext), std::move(onCompleted), {}});
  }

  Observable<T> Where(std::function<bool(const T&)> predicate) const {
    auto source = *this;
    return Observable<T>([source, predicate](Observer<T> down) {
      return source.Subscribe(Observer<T>{[down, predicate](const T& v) {
                                            if (predicate(v)) down.Next(v);
                                          },
                                          down.onCompleted, down.onError});
    });
  }

  template <class F, class R = std::invoke_result_t<F, const T&>>
  Observable<R> Select(F map) const {
    auto source = *this;
    return Observable<R>([source, map](Observer<R> down) {
      return source.Subscribe(Observer<T>{[down, map](const T& v) { down.Next(map(v)); }, down.onCompleted, down.onError});
    });
  }

  Observable<Unit> AsUnit() const {
    return Select([](const T&) { return Unit{}; });
  }

  // Delivers the first `count` values, then completes and ends the upstream subscription.
  Observable<T> Take(int count) const {
    auto source = *this;
    return Observable<T>([source, count](Observer<T> down) {
      struct State {
        int left;
        bool done = false;
        Disposable upstream;
      };
      auto state = std::make_shared<State>(State{count});
      if (count <= 0) {
        down.Completed();
        return Disposable();
      }
      auto up = source.Subscribe(Observer<T>{[state, down](const T& v) {
                                               if (state->done) return;
                                               if (--state->left <= 0) state->done = true;
                                               down.Next(v);
                                               if (state->done) {
                                                 down.Completed();
                                                 state->upstream.Dispose();
                                               }
                                             },
                                             [state, down] {
                                               if (state->done) return;
                                               state->done = true;
                                               down.Completed();
                                             },
                                             down.onError});
      // A source that replays may have finished us while subscribing.
      state->upstream = up;
      if (state->done) up.Dispose();
      return Disposable([state] {
        state->done = true;
        state->upstream.Dispose();
      });
    });
  }

  Observable<T> First() const { return Take(1); }

  Observable<T> Skip(int count) const {
    auto source = *this;
    return Observable<T>([source, count](Observer<T> down) {
      auto left = std::make_shared<int>(count);
      return source.Subscribe(Observer<T>{[down, left](const T& v) {
                                            if (*left > 0) --*left;
                                            else down.Next(v);
                                          },
                                          down.onCompleted, down.onError});
    });
  }

  // Values of every source as they come; completes when all sources have completed.
  static Observable<T> Merge(std::vector<Observable<T>> sources) {
    return Observable<T>([sources](Observer<T> down) {
      auto remaining = std::make_shared<size_t>(sources.size());
      // A plain list, not a bag: dropping the returned handle must not end the subscription.
      auto upstream = std::make_shared<std::vector<Disposable>>();
      for (auto& source : sources)
        upstream->push_back(source.Subscribe(Observer<T>{down.onNext,
                                                         [down, remaining] {
                                                           if (--*remaining == 0) down.Completed();
                                                         },
                                                         down.onError}));
      return Disposable([upstream] {
        for (auto& d : *upstream) d.Dispose();
      });
    });
  }
  Observable<T> Merge(const Observable<T>& other) const { return Merge({*this, other}); }

 private:
  SubscribeFn _subscribe;
};

// Ties a subscription to a component (disposed when it is destroyed) or to a bag.
inline Disposable AddTo(Disposable subscription, Component& owner) {
  owner.Own(subscription);
  return subscription;
}
inline Disposable AddTo(Disposable subscription, DisposableBag& bag) {
  bag.Add(subscription);
  return subscription;
}

using SubscriptionBag = DisposableBag;

}  // namespace engine
