// DownloadSender: the frames it sends. A data frame goes to the port in one write.
#include "update/download_sender.h"

#include "update/update_messages.h"

namespace m2 {
namespace {

// Only SOH and STX frames read a file block; send() uses this test to route a kind to dataFrame.
bool IsData(std::uint8_t kind) { return kind == xmodem::SOH || kind == xmodem::STX; }
bool IsControl(std::uint8_t kind) {
  using namespace xmodem;
  return kind == EOT || kind == ACK || kind == NAK || kind == CAN || kind == C;
}

}  // namespace

// While blocks remain, enters next and sends the next data frame. After the last block
// (blockCounter == blockCount) it enters EotSent and sends EOT, also with a reply timer.
int DownloadSender::sendNext(State next, Notifications& out) {
  Machine& m = m_machine;
  if (m.blockCounter < m.blockCount) {
    // The state is set before sending because dataFrame picks FirstBlock or NextBlock from
    // m.state.
    setStateLocked(next);
    const std::uint8_t kind = m.blockType == BlockType::Stx1024 ? xmodem::STX : xmodem::SOH;
    const int result = send(kind, false, true, out);
    // A block that cannot be read ends the transfer: TransferFailed, then CAN with a reply timer.
    // The read code is still returned, so endStepLocked records it as the error.
    if (result == kCodeFileRead) {
      setStateLocked(State::TransferFailed);
      send(xmodem::CAN, true, true, out);
    }
    return result;
  }
  setStateLocked(State::EotSent);
  return send(xmodem::EOT, false, true, out);
}

// flag means "repeat" for a data frame and "triple" for a control frame. The reply timer starts
// only after a write that succeeded. A requested timer whose write failed sets
// m_waitsWithoutTimer, so the step fails the transfer at once.
int DownloadSender::send(std::uint8_t kind, bool flag, bool withTimer, Notifications& out) {
  killAnswerTimer();
  int result = 0;
  if (IsData(kind))
    result = dataFrame(flag, out);
  else if (IsControl(kind))
    result = controlFrame(kind, flag);
  if (withTimer && result == 0) startAnswerTimer(Timer::Reply, kReplyTime);
  if (withTimer && result == kCodeWriteFailed) m_waitsWithoutTimer = true;
  return result;
}

// A repeat reseals the block already in m_frame under the same counter. A new block advances the
// counter before reading, so a read failure returns with the counter moved and nothing written or
// notified.
int DownloadSender::dataFrame(bool repeat, Notifications& out) {
  Machine& m = m_machine;
  if (!repeat) {
    ++m.blockCounter;
    m_frame.setHeader(m.blockType, static_cast<unsigned>(m.blockCounter));
    if (m_file.ReadNextBlock(m.blockCounter, m_frame.data()) != 0) return kCodeFileRead;
  }
  const std::size_t length = m_frame.seal(m.blockType, m.checkMode);
  const int result = m_link.Write(m_frame.bytes(), length) == 1 ? 0 : kCodeWriteFailed;
  // sendNext has just entered FirstBlockSent or BlockSent for this block.
  if (!repeat)
    notify(m.state == State::FirstBlockSent ? SenderEvent::FirstBlock : SenderEvent::NextBlock, 0,
           out);
  return result;
}

// Any Write result other than 1 counts as a failed write.
int DownloadSender::controlFrame(std::uint8_t byte, bool triple) {
  const std::size_t length = m_frame.control(byte, triple);
  return m_link.Write(m_frame.controlBytes(), length) == 1 ? 0 : kCodeWriteFailed;
}

}  // namespace m2
