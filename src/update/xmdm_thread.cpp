/*
 * Runs the sender's WorkerLoop on a std::jthread with its stop token, then records 0, or -1 when
 * there is no sender.
 */
#include "update/xmdm_thread.h"

#include <system_error>
#include <utility>

#include "update/download_sender.h"

namespace m2 {

bool CXMdmThread::Start() {
  try {
    m_thread = std::jthread([this](std::stop_token stop) { Run(std::move(stop)); });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void CXMdmThread::Run(std::stop_token stop) {
  if (!m_sender) {
    m_exitCode = -1;
    return;
  }
  m_sender->WorkerLoop(std::move(stop));
  m_exitCode = 0;
}

}  // namespace m2
