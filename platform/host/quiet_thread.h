#pragma once
// A thread of pt's that takes no signal: signals are the host's, handled on its own thread.
#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

template <typename Body>
std::thread quietThread(Body&& body) {
  sigset_t all, before;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &before);
  std::thread t(std::forward<Body>(body));
  ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return t;
}
