// A handle to something that can be released once: a subscription, a registration. Copies share
// the same underlying release, so disposing any copy disposes it for all.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Disposable {
 public:
  Disposable() = default;
  explicit Disposable(std::function<void()> release)
      : _state(std::make_shared<State>(State{std::move(release), false})) {}

  void Dispose() const {
    if (!_state || _state->disposed) return;
    _state->disposed = true;
    auto release = std::move(_state->release);
    _state->release = nullptr;
    if (release) release();
  }
  bool IsDisposed() const { return !_state || _state->disposed; }

 private:
  struct State {
    std::function<void()> release;
    bool disposed;
  };
  std::shared_ptr<State> _state;
};

// Owns disposables and disposes them together; anything added after disposal is disposed at once.
class DisposableBag {
 public:
  DisposableBag() = default;
  DisposableBag(const DisposableBag&) = delete;
  DisposableBag& operator=(const DisposableBag&) = delete;
  ~DisposableBag() { Dispose(); }

  void Add(Disposable disposable) {
    if (_disposed) {
      disposable.Dispose();
      return;
    }
    _items.push_back(std::move(disposable));
  }
  // Disposes what it holds and stays usable.
  void Clear() {
    auto items = std::move(_items);
    _items.clear();
    for (auto& item : items) item.Dispose();
  }
  // Disposes what it holds; later additions are disposed at once.
  void Dispose() {
    _disposed = true;
    Clear();
  }
  bool IsDisposed() const { return _disposed; }
  size_t Count() const { return _items.size(); }

 private:
  std::vector<Disposable> _items;
  bool _disposed = false;
};

}  // namespace engine
