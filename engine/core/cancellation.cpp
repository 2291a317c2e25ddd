// Cancellation state shared by a source and its tokens.
#include "engine/core/cancellation.h"

#include <algorithm>

namespace engine {
namespace detail {

// Cancellation is held in one shared state: sources and tokens own it, while registrations refer
// to it weakly and carry the id of their callback. Register adds to the state's list, Dispose
// removes from it, and Cancel empties it and runs what it held. A linked source is a callback on
// each parent that cancels the child.
struct CancelState {
  bool cancelled = false;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> callbacks;
  // A linked source keeps its registrations on its parents for as long as it lives.
  std::vector<CancellationRegistration> parentLinks;

  void Cancel() {
    if (cancelled) return;
    cancelled = true;
    // The flag is already set and the list moved out, so a callback may call Cancel, Register or
    // Dispose without disturbing this loop: Cancel returns at once, and Register runs its callback
    // instead of storing it.
    auto pending = std::move(callbacks);
    callbacks.clear();
    std::exception_ptr first;
    for (auto& [id, callback] : pending) {
      try {
        callback();
      } catch (...) {
        if (!first) first = std::current_exception();
      }
    }
    if (first) std::rethrow_exception(first);
  }
};

}  // namespace detail

bool CancellationToken::IsCancellationRequested() const { return _state && _state->cancelled; }

void CancellationToken::ThrowIfCancellationRequested() const {
  if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
  if (!_state) return {};
  if (_state->cancelled) {
    callback();
    return {};
  }
  int id = _state->nextId++;
  _state->callbacks.emplace_back(id, std::move(callback));
  return CancellationRegistration(_state, id);
}

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(other._id) {
  other._id = 0;
}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
  if (this != &other) {
    // The old callback must be unregistered first; once the id is overwritten, nothing could
    // remove it.
    Dispose();
    _state = std::move(other._state);
    _id = other._id;
    other._id = 0;
  }
  return *this;
}

CancellationRegistration::~CancellationRegistration() { Dispose(); }

void CancellationRegistration::Dispose() {
  // Ids start at 1, so 0 marks an empty registration. The lock fails once the state is gone, and
  // its callbacks with it.
  if (auto state = _state.lock(); state && _id != 0) {
    std::erase_if(state->callbacks, [this](auto& entry) { return entry.first == _id; });
  }
  _state.reset();
  _id = 0;
}

CancellationSource::CancellationSource() : _state(std::make_shared<detail::CancelState>()) {}

CancellationSource CancellationSource::CreateLinked(std::initializer_list<CancellationToken> parents) {
  CancellationSource source;
  // Weak, so that a long-lived parent does not keep the child's state alive through its callback.
  std::weak_ptr<detail::CancelState> weak = source._state;
  for (const auto& parent : parents) {
    auto link = parent.Register([weak] {
      if (auto state = weak.lock()) state->Cancel();
    });
    source._state->parentLinks.push_back(std::move(link));
  }
  return source;
}

bool CancellationSource::IsCancellationRequested() const { return _state->cancelled; }

void CancellationSource::Cancel() { _state->Cancel(); }

bool IsCancellation(const std::exception_ptr& error) {
  if (!error) return false;
  try {
    std::rethrow_exception(error);
  } catch (const OperationCanceledException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace engine
