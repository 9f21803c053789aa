#pragma once

#include <mutex>

// Clang's thread-safety analysis (-Wthread-safety): state marked
// VIMO_GUARDED_BY(mutex) may only be touched with that mutex held, and the
// compiler checks it. The standard library's mutex carries no such
// annotations, so the worker's state is guarded by this thin wrapper.
#if defined(__clang__)
#define VIMO_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define VIMO_THREAD_ANNOTATION(x)
#endif
#define VIMO_CAPABILITY(name) VIMO_THREAD_ANNOTATION(capability(name))
#define VIMO_SCOPED_CAPABILITY VIMO_THREAD_ANNOTATION(scoped_lockable)
#define VIMO_GUARDED_BY(x) VIMO_THREAD_ANNOTATION(guarded_by(x))
#define VIMO_ACQUIRE(...) VIMO_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define VIMO_RELEASE(...) VIMO_THREAD_ANNOTATION(release_capability(__VA_ARGS__))

namespace vimo::async {

class VIMO_CAPABILITY("mutex") GuardedMutex {
 public:
  void lock() VIMO_ACQUIRE() { _mutex.lock(); }
  void unlock() VIMO_RELEASE() { _mutex.unlock(); }

 private:
  std::mutex _mutex;
};

// Holds the mutex for its scope; a condition variable (std::condition_variable_any)
// may release and take it again while waiting.
class VIMO_SCOPED_CAPABILITY GuardedLock {
 public:
  explicit GuardedLock(GuardedMutex& mutex) VIMO_ACQUIRE(mutex) : _mutex(mutex) { _mutex.lock(); }
  ~GuardedLock() VIMO_RELEASE() { _mutex.unlock(); }
  GuardedLock(const GuardedLock&) = delete;
  GuardedLock& operator=(const GuardedLock&) = delete;

  void lock() VIMO_ACQUIRE() { _mutex.lock(); }
  void unlock() VIMO_RELEASE() { _mutex.unlock(); }

 private:
  GuardedMutex& _mutex;
};

}  // namespace vimo::async
