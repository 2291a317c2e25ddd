// Races of asynchronous choices: a dialog waits for whichever of its buttons is clicked first,
// the play flow for completion or failure. Every factory is started with one token linked to
// the caller's; the first task to finish wins and the others are cancelled.
//
// Result shapes, by the factories given (the cancellation token always comes last):
//   2 or 3 factories of Task<>                      -> int: index of the winner
//   Task<T> and Task<>                              -> tuple<bool, T>: true and T when the left won
//   2-15 factories of one Task<T>                   -> tuple<int, T>: index and the winner's result
//   2-15 factories of Task<T1>, Task<T2>, ...       -> tuple<int, T1, ..., Tn>: the winner's field
//                                                      holds its result, the others their default
// A race cancelled by the caller completes normally with index 0 (or false) and default results;
// callers that care check their own token afterwards. A task cancelled by some other token ends
// the race as cancelled; any other error fails it (and the other tasks keep running).
#pragma once

#include "engine/async/async.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace Wirra::Game {

namespace detail {

template <class F>
using FactoryResult = decltype(std::declval<F&>()(std::declval<engine::CancellationToken>()));

template <class TaskType>
struct TaskValue;
template <class T>
struct TaskValue<engine::Task<T>> {
  using type = T;
};

template <class F>
using FactoryValue = typename TaskValue<FactoryResult<F>>::type;

template <class... Fs>
inline constexpr bool kAllVoid = (std::is_void_v<FactoryValue<Fs>> && ...);
template <class... Fs>
inline constexpr bool kNoneVoid = (!std::is_void_v<FactoryValue<Fs>> && ...);
template <class F, class... Fs>
inline constexpr bool kAllSame = (std::is_same_v<FactoryValue<F>, FactoryValue<Fs>> && ...);

// Waits for the winner, cancels the rest, and turns a cancellation by the caller into the
// initial result.
template <class R>
engine::Task<R> RunRace(std::vector<engine::TaskRef> tasks, std::function<R(int)> resultOf,
                        engine::CancellationSource linked) {
  R result{};
  bool canceledByCaller = false;
  try {
    int winner = co_await engine::WhenAny(tasks);
    result = resultOf(winner);
    linked.Cancel();
  } catch (const engine::OperationCanceledException&) {
    if (!linked.IsCancellationRequested()) throw;
    canceledByCaller = true;
  }
  if (canceledByCaller) result = R{};
  co_return result;
}

// Starts the factories in order with the linked token. A factory that throws ends the race at
// once by the same rules as a task that fails.
template <class R, class Starter>
engine::Task<R> StartRace(const engine::CancellationToken& token, Starter&& start,
                          std::function<R(int)> resultOf) {
  auto linked = engine::CancellationSource::CreateLinked(token);
  std::vector<engine::TaskRef> tasks;
  try {
    start(linked.Token(), tasks);
  } catch (const engine::OperationCanceledException&) {
    if (linked.IsCancellationRequested()) return engine::Task<R>::FromResult(R{});
    return engine::Task<R>::FromException(std::current_exception());
  } catch (...) {
    return engine::Task<R>::FromException(std::current_exception());
  }
  return RunRace<R>(std::move(tasks), std::move(resultOf), std::move(linked));
}

template <class Tuple, size_t... I>
auto DropLast(Tuple&& all, std::index_sequence<I...>) {
  return std::make_tuple(std::get<I>(std::forward<Tuple>(all))...);
}

}  // namespace detail

class TaskHelper {
 public:
  // WhenAnyWithCancellation(task1Func, task2Func, ..., cancellationToken)
  template <class... Args>
  static auto WhenAnyWithCancellation(Args&&... args) {
    static_assert(sizeof...(Args) >= 3, "a race needs at least two factories and the cancellation token");
    auto all = std::forward_as_tuple(std::forward<Args>(args)...);
    constexpr size_t count = sizeof...(Args) - 1;
    const engine::CancellationToken& token = std::get<count>(all);
    auto factories = detail::DropLast(std::move(all), std::make_index_sequence<count>{});
    return std::apply([&](auto&... f) { return Race(token, f...); }, factories);
  }

 private:
  template <class... Fs>
  static auto Race(const engine::CancellationToken& token, Fs&... factories) {
    constexpr size_t count = sizeof...(Fs);
    static_assert(count >= 2 && count <= 15, "a race takes 2 to 15 factories");
    if constexpr (detail::kAllVoid<Fs...>) {
      static_assert(count <= 3, "races of tasks without results take two or three factories");
      return detail::StartRace<int>(
          token, [&](const engine::CancellationToken& linked, std::vector<engine::TaskRef>& tasks) {
            (tasks.push_back(engine::TaskRef(factories(linked))), ...);
          },
          std::function<int(int)>([](int winner) { return winner; }));
    } else if constexpr (count == 2 && !detail::kNoneVoid<Fs...>) {
      return LeftRight(token, factories...);
    } else if constexpr (detail::kAllSame<Fs...>) {
      return SameType(token, factories...);
    } else {
      static_assert(detail::kNoneVoid<Fs...>, "mixed races need a result from every factory");
      return EachType(token, factories...);
    }
  }

  template <class FL, class FR>
  static auto LeftRight(const engine::CancellationToken& token, FL& left, FR& right) {
    using T = detail::FactoryValue<FL>;
    static_assert(!std::is_void_v<T> && std::is_void_v<detail::FactoryValue<FR>>,
                  "the two-sided race takes a task with a result on the left and one without on the right");
    using R = std::tuple<bool, T>;
    auto leftTask = std::make_shared<engine::Task<T>>();
    return detail::StartRace<R>(
        token, [&](const engine::CancellationToken& linked, std::vector<engine::TaskRef>& tasks) {
          *leftTask = left(linked);
          tasks.push_back(*leftTask);
          tasks.push_back(engine::TaskRef(right(linked)));
        },
        std::function<R(int)>([leftTask](int winner) { return winner == 0 ? R{true, leftTask->Result()} : R{}; }));
  }

  template <class... Fs>
  static auto SameType(const engine::CancellationToken& token, Fs&... factories) {
    using T = detail::FactoryValue<std::tuple_element_t<0, std::tuple<Fs...>>>;
    using R = std::tuple<int, T>;
    auto typed = std::make_shared<std::vector<engine::Task<T>>>();
    return detail::StartRace<R>(
        token, [&](const engine::CancellationToken& linked, std::vector<engine::TaskRef>& tasks) {
          ((typed->push_back(factories(linked)), tasks.push_back(typed->back())), ...);
        },
        std::function<R(int)>(
            [typed](int winner) { return R{winner, (*typed)[static_cast<size_t>(winner)].Result()}; }));
  }

  template <class... Fs>
  static auto EachType(const engine::CancellationToken& token, Fs&... factories) {
    using R = std::tuple<int, detail::FactoryValue<Fs>...>;
    using Tasks = std::tuple<detail::FactoryResult<Fs>...>;
    auto typed = std::make_shared<Tasks>();
    return detail::StartRace<R>(
        token, [&](const engine::CancellationToken& linked, std::vector<engine::TaskRef>& tasks) {
          FillEach(*typed, tasks, linked, std::index_sequence_for<Fs...>{}, factories...);
        },
        std::function<R(int)>([typed](int winner) {
          R result{};
          std::get<0>(result) = winner;
          TakeWinner(*typed, result, winner, std::index_sequence_for<Fs...>{});
          return result;
        }));
  }

  template <class Tasks, size_t... I, class... Fs>
  static void FillEach(Tasks& typed, std::vector<engine::TaskRef>& tasks, const engine::CancellationToken& linked,
                       std::index_sequence<I...>, Fs&... factories) {
    ((std::get<I>(typed) = factories(linked), tasks.push_back(std::get<I>(typed))), ...);
  }

  template <class Tasks, class R, size_t... I>
  static void TakeWinner(Tasks& typed, R& result, int winner, std::index_sequence<I...>) {
    ((static_cast<int>(I) == winner ? (void)(std::get<I + 1>(result) = std::get<I>(typed).Result()) : (void)0), ...);
  }
};

}  // namespace Wirra::Game
