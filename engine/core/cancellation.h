// Cancellation: a source that requests cancellation, tokens that observe it, linked sources
// that follow a parent, and RAII callback registrations (which run at once when registered on
// a token that is already cancelled).
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct CancelState;
}

class CancellationRegistration;

class CancellationToken {
 public:
  CancellationToken() = default;  // the "none" token: never cancelled
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const;
  bool CanBeCanceled() const { return _state != nullptr; }
  void ThrowIfCancellationRequested() const;

  // The callback runs when cancellation is requested (at once if it already is). Dropping the
  // registration unregisters it.
  [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

  bool operator==(const CancellationToken& other) const { return _state == other._state; }

 private:
  friend class CancellationSource;
  explicit CancellationToken(std::shared_ptr<detail::CancelState> state) : _state(std::move(state)) {}
  std::shared_ptr<detail::CancelState> _state;
};

class CancellationRegistration {
 public:
  CancellationRegistration() = default;
  CancellationRegistration(CancellationRegistration&&) noexcept;
  CancellationRegistration& operator=(CancellationRegistration&&) noexcept;
  CancellationRegistration(const CancellationRegistration&) = delete;
  CancellationRegistration& operator=(const CancellationRegistration&) = delete;
  ~CancellationRegistration();

  void Dispose();

 private:
  friend class CancellationToken;
  CancellationRegistration(std::weak_ptr<detail::CancelState> state, int id) : _state(std::move(state)), _id(id) {}
  std::weak_ptr<detail::CancelState> _state;
  int _id = 0;
};

class CancellationSource {
 public:
  CancellationSource();
  // A source cancelled whenever any parent is; starts cancelled if a parent already is.
  static CancellationSource CreateLinked(std::initializer_list<CancellationToken> parents);
  static CancellationSource CreateLinked(const CancellationToken& parent) { return CreateLinked({parent}); }

  CancellationToken Token() const { return CancellationToken(_state); }
  bool IsCancellationRequested() const;
  // Runs every registered callback in registration order; the first error a callback throws is
  // rethrown after all of them have run. A second call does nothing.
  void Cancel();

 private:
  std::shared_ptr<detail::CancelState> _state;
};

class OperationCanceledException : public std::exception {
 public:
  explicit OperationCanceledException(CancellationToken token = {}) : _token(std::move(token)) {}
  const char* what() const noexcept override { return "The operation was canceled."; }
  const CancellationToken& Token() const { return _token; }

 private:
  CancellationToken _token;
};

// True when the exception pointer holds an OperationCanceledException.
bool IsCancellation(const std::exception_ptr& error);

}  // namespace engine
