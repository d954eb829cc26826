#pragma once
// CXMdmThread: the worker that steps a DownloadSender with no byte. It sleeps while the
// sender has nothing to do (see download_sender.h). Its one stop signal is the jthread's
// stop token: Stop requests it under the sender's lock, wakes the worker and joins it.
#include <atomic>
#include <stop_token>
#include <thread>

namespace m2 {

class DownloadSender;

class CXMdmThread {
 public:
  explicit CXMdmThread(DownloadSender* sender) : m_sender(sender) {}
  CXMdmThread(const CXMdmThread&) = delete;
  CXMdmThread& operator=(const CXMdmThread&) = delete;

  bool Start();  // false if the thread cannot be created
  void RequestStop() { m_thread.request_stop(); }
  void Join() {
    if (m_thread.joinable()) m_thread.join();
  }
  int exitCode() const { return m_exitCode; }  // after Join: 0, or -1 without a sender

 private:
  void Run(std::stop_token stop);

  DownloadSender* m_sender;
  std::atomic<int> m_exitCode{0};
  std::jthread m_thread;  // last: its destructor requests the stop and joins first
};

}  // namespace m2
