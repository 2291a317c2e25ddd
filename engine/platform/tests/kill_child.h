// For tests that kill a saving process at a random moment: fork a child that sets itself up,
// says it is ready and then saves until it dies; kill it after a delay and reap it.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace engine::platform_test {

// What the child runs. Call `ready()` once set up, so the parent's delay is spent saving rather
// than starting up; return only if saving ended by itself (the child then exits with status 3).
// An exception ends the child with status 2.
using ChildBody = std::function<void(const std::function<void()>& ready)>;

struct KilledChild {
  bool started = false;  // the child said it was ready
  int status = 0;        // as waitpid reported it
  bool KilledBySignal() const { return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
};

inline KilledChild RunAndKill(const ChildBody& body, std::chrono::microseconds delay) {
  KilledChild result;
  int ready[2];
  if (::pipe(ready) != 0) return result;
  const pid_t child = ::fork();
  if (child < 0) return result;
  if (child == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that died mid-test
    ::close(ready[0]);
    try {
      body([fd = ready[1]] {
        const char byte = 1;
        if (::write(fd, &byte, 1) != 1) ::_exit(4);
      });
      ::_exit(3);
    } catch (...) {
      ::_exit(2);
    }
  }
  ::close(ready[1]);
  char byte = 0;
  result.started = ::read(ready[0], &byte, 1) == 1;
  ::close(ready[0]);
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  ::waitpid(child, &result.status, 0);
  return result;
}

}  // namespace engine::platform_test
