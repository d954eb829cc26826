#pragma once
// TrackedRecursiveMutex: a recursive mutex that can tell whether the calling thread holds
// it, so that a rule like "never do X while holding this lock" can be asserted where X is
// done. Usable with std::lock_guard and std::unique_lock.
#include <atomic>
#include <mutex>
#include <thread>

namespace m2 {

class TrackedRecursiveMutex {
 public:
  void lock() {
    m_mutex.lock();
    if (m_depth++ == 0) m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void unlock() {
    if (--m_depth == 0) m_holder.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
  }
  // Exact for the calling thread: only it writes its own id, and it clears the id before
  // its last unlock, so it never reads its id unless it holds the lock.
  bool heldByThisThread() const {
    return m_holder.load(std::memory_order_relaxed) == std::this_thread::get_id();
  }

 private:
  std::recursive_mutex m_mutex;
  int m_depth = 0;  // guarded by m_mutex
  std::atomic<std::thread::id> m_holder{};
};

}  // namespace m2
