/*
 * Runs a callback on a new POSIX thread whose stack has the requested size, waits for it to
 * return, and aborts the program when the thread cannot be created.
 */
#include "tests/support/small_stack.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace qv::test {

void RunOnStackOfSize(size_t bytes, const std::function<void()>& body) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, bytes);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attributes,
      [](void* call) -> void* {
        (*static_cast<const std::function<void()>*>(call))();
        return nullptr;
      },
      const_cast<std::function<void()>*>(&body));
  pthread_attr_destroy(&attributes);
  if (created != 0) {
    std::fprintf(stderr, "RunOnStackOfSize: no thread with a stack of %zu bytes\n", bytes);
    std::abort();
  }
  // The thread holds only a pointer to `body`, so it must end before this returns.
  pthread_join(thread, nullptr);
}

}  // namespace qv::test
