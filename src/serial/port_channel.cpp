/*
 * Manages one port record and its watcher thread. PreparePort builds the record after releasing
 * any earlier one. OpenPort resolves the device path, opens it, starts the watcher and raises DTR.
 * ClosePort stops the watcher before closing the device, and ReleasePort also drops the record.
 * m_deviceMutex guards opening, closing and releasing against DropExclusivity called from another
 * thread.
 */
#include "serial/port_channel.h"

#include <new>

#include "serial/com_naming.h"

namespace m2 {

PortChannel::PortChannel(std::uint8_t flowFlags, TimeoutMode timeoutMode, int burstLimit)
    : m_flowFlags(flowFlags), m_timeoutMode(timeoutMode), m_burstLimit(burstLimit) {}

PortChannel::~PortChannel() { ReleasePort(); }

int PortChannel::PreparePort(int portNumber, std::uint32_t baudRate, std::uint8_t byteSize,
                             std::uint8_t parity, std::uint8_t stopBits) {
  ReleasePort();
  // Allocation failure returns -1 instead of throwing.
  auto port = std::unique_ptr<ComPortInfo>(new (std::nothrow) ComPortInfo);
  if (!port) return -1;
  port->portNumber = static_cast<std::uint8_t>(portNumber);
  port->baudRate = baudRate;
  port->byteSize = byteSize;
  port->flowFlags = m_flowFlags;
  port->parity = parity;
  port->stopBits = stopBits;
  port->traceFlag = 1;
  port->timeoutMode = m_timeoutMode;
  std::lock_guard lock(m_deviceMutex);
  m_port = std::move(port);
  return 1;
}

int PortChannel::OpenPort() {
  // Cleared first, so failures that are not device errors leave the cause as None.
  m_lastFailure = {};
  // A missing record or an already open port fails without changing the device.
  if (!m_port || m_port->openFlag == 1) return 0;
  std::string path;
  // An override leaves the display name empty, so the device name below falls back to the path.
  if (m_deviceOverride) {
    path = *m_deviceOverride;
  } else {
    const ComTarget target = ResolveCom(m_port->portNumber);
    path = target.openPath;
    m_lastFailure.name = ComDisplayName(m_port->portNumber, target);
  }
  if (path.empty()) {
    m_lastFailure.cause = OpenError::NoDevice;
    return 0;
  }
  {
    std::lock_guard lock(m_deviceMutex);
    if (OpenComDevice(*m_port, path, &m_lastFailure) != OpenError::None) return 0;
  }
  m_deviceName = m_lastFailure.name.empty() ? path : m_lastFailure.name;
  // The open flag is set before the hook and the watcher start, and a failed start clears it again
  // before closing the device.
  m_port->openFlag = 1;
  beforeWatcherStarts();
  auto thread = std::make_unique<CComThread>(*m_port, static_cast<BurstSink&>(*this), m_burstLimit);
  if (!thread->start()) {
    m_port->openFlag = 0;
    std::lock_guard lock(m_deviceMutex);
    CloseComDevice(*m_port);
    return 0;
  }
  m_thread = std::move(thread);
  SetDtr(*m_port, true);
  return 1;
}

void PortChannel::ClosePort() {
  if (!m_thread) return;
  // Cleared first, so isOpen is false and writes stop while the watcher shuts down.
  m_port->openFlag = 0;
  beforeWatcherStops();  // ends a watcher's wait for a consumer, so the join below returns
  m_thread->stop();
  m_thread.reset();
  std::lock_guard lock(m_deviceMutex);
  CloseComDevice(*m_port);
}

void PortChannel::ReleasePort() {
  // Also closes when only a watcher remains without the open flag.
  if (isOpen() || m_thread) ClosePort();
  std::lock_guard lock(m_deviceMutex);
  m_port.reset();
}

void PortChannel::DropExclusivity() {
  std::lock_guard lock(m_deviceMutex);
  if (m_port) m2::DropExclusivity(*m_port);
}

int PortChannel::Write(const void* data, std::size_t count) {
  if (!isOpen()) return 0;
  // Bytes the write reports for tracing go through Trace to the burst sink.
  return WriteComPort(*m_port, data, count, [this](std::string_view text) { Trace(text); });
}

void PortChannel::Trace(std::string_view text) {
  // Each character is posted to the sink as a separate byte.
  for (char c : text) postByte(static_cast<std::uint8_t>(c));
}

}  // namespace m2
