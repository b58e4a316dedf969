#pragma once
// How much of the calling thread's stack is left: the parser, the translator
// and the interpreter walk statements recursively and stop with a clear error
// before a deeply nested statement could exhaust it (sanitizer builds have
// much larger frames, so a fixed depth alone is no bound).
#include <pthread.h>

#include <cstddef>
#include <cstdint>

namespace oracle::sql {

inline size_t StackLeft() {
  thread_local uintptr_t low = 0;
  if (low == 0) {
    pthread_attr_t attr;
    void* addr = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      pthread_attr_getstack(&attr, &addr, &size);
      pthread_attr_destroy(&attr);
    }
    low = addr ? reinterpret_cast<uintptr_t>(addr) : 1;
  }
  char here;
  uintptr_t at = reinterpret_cast<uintptr_t>(&here);
  return low > 1 && at > low ? at - low : SIZE_MAX;
}

// Past this, a walk refuses to go deeper.
constexpr size_t kStackReserve = 256 * 1024;

}  // namespace oracle::sql
