#pragma once
// LinkOwner: the AT engine of M2Setup. It owns the serial link to the TA and what it knows
// about it (connected or not, the TA's own result-code modes and identification, the last
// error), and runs everything that goes over the link: one AT transaction (AtTransact),
// the simple terminal's typed bytes, error reporting, field extraction, and the connection
// start with identification and result-code modes. Other layers read its state through the
// getters below and change it only through its operations.
//
// A transaction writes the command and collects the reply burst by burst until it holds a
// final result code, or until the line has been silent for the silence time (3000 ms by
// default, every burst restarting it). Everything runs on the caller's thread; the waiter
// decides how that thread waits (a GUI keeps painting and drops user input).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "serial/at_session.h"
#include "serial/extract_field.h"
#include "serial/result_modes.h"
#include "serial/scoped_flag.h"
#include "serial/serial_link.h"
#include "serial/ui_ports.h"

namespace m2 {

// Port index 0-3 (COM1-COM4), speed index 0-6, format index 0-3.
struct PortSettings {
  int portIndex = 0;
  int speedIndex = 2;
  int formatIndex = 0;
};

enum class RestoreModes : bool { No, Yes };

enum DisplayMode : int { kDisplayMessageBox = 0, kDisplayStartup = 1 };

// How ConnectTa connects. The defaults are the usual connection: failures shown in a
// message box, the port settings from the source, the TA identified and its result codes
// switched on for our use.
struct ConnectOptions {
  int displayMode = kDisplayMessageBox;
  int* resultSlot = nullptr;               // kDisplayStartup: gets the quit question's answer
  const PortSettings* settings = nullptr;  // nullptr: from the port settings source
  bool identify = true;                    // false: the port only, for raw AT commands
};

class LinkOwner {
 public:
  using Milliseconds = std::chrono::milliseconds;
  static constexpr Milliseconds kDefaultSilence{3000};

  LinkOwner(UserDialogs& dialogs, BurstWaiter& waiter, Milliseconds silence = kDefaultSilence);
  ~LinkOwner();
  LinkOwner(const LinkOwner&) = delete;
  LinkOwner& operator=(const LinkOwner&) = delete;

  // Where a connection takes its port settings when the caller passes none.
  void setPortSettingsSource(std::function<PortSettings()> source) { m_portSource = std::move(source); }

  // --- transactions
  AtResult AtTransact(AtSession& session, int lenient, int* resultSlot);
  // Builds nothing: sends text (which must end in CR) through a session of its own.
  AtResult AtTransact(std::string_view command, int lenient, int* resultSlot,
                      AtSession* session = nullptr);
  // A byte the user typed in the simple terminal, sent outside any transaction: connects
  // first when the link is not connected (false when that fails; the failure has been
  // shown), and leaves what the TA answers to the terminal.
  bool SendFromTerminal(std::uint8_t byte);

  int ReportError(int code, int displayMode, std::string_view detail = {});
  int MessageBox(int code, const char* detail = nullptr);  // leaves lastErrorCode alone
  // Reports error 9 when the field is missing or malformed.
  int ExtractField(std::string_view text, std::string_view key, Delimiters delimiters,
                   FieldCheck check, std::string& destination);

  // --- connection
  int ConnectTa(const ConnectOptions& options = {});
  // Closes the link; first gives the TA its own result-code modes back unless told not to.
  void DisconnectTa(RestoreModes restore = RestoreModes::Yes);
  int RestoreResultModes();
  // The TA's own result-code modes are now these: read from its listing after a factory
  // reset, or just written to it. Leaving the TA gives these back.
  void NoteTaResultModes(const ResultModes& modes) { m_taModes = modes; }

  // --- what the engine found (read only)
  int connected() const { return m_connected; }
  int lastErrorCode() const { return m_lastErrorCode; }  // of the last reported error
  const ResultModes& taResultModes() const { return m_taModes; }
  const std::string& taMakerText() const { return m_taMakerText; }
  const std::string& taVersionText() const { return m_taVersionText; }

  // Any thread (a signal watcher): ends the transaction in progress and fails every later
  // one, without a message, except those of leaving the TA. The operation then stops at its
  // failed transaction and leaves as after any failure, giving the TA its modes back.
  void Interrupt();
  bool interrupted() const { return m_interrupted.load(); }
  // Marks the transactions of leaving the TA, which an earlier interrupt leaves alone (they
  // are bounded by the silence time; a second interrupt is the program's own business).
  class Leaving : ScopedFlag {
   public:
    explicit Leaving(LinkOwner& owner) : ScopedFlag(owner.m_leaving) {}
  };

  // A TA given back its quiet mode (ATQ1) answers nothing: while one of these lives (with
  // quiet true), silence ends a transaction as its expected answer (kAtSilence), without a
  // message. An error reply still fails.
  class QuietTa : ScopedFlag {
   public:
    QuietTa(LinkOwner& owner, bool quiet) : ScopedFlag(owner.m_quietTa, quiet) {}
  };

  // Held by RestoreResultModes while it runs: silence ends a transaction as its expected
  // answer (the TA may be quiet again after any step), and a vanished device is not closed
  // underneath it (its transactions fail by themselves).
  class RestoringModes : ScopedFlag {
   public:
    explicit RestoringModes(LinkOwner& owner) : ScopedFlag(owner.m_restoringModes) {}
  };

  SerialLink& link() { return m_link; }
  UserDialogs& dialogs() { return m_dialogs; }
  Milliseconds silence() const { return m_silence; }

 private:
  AtResult CollectReply(AtSession& session, int lenient, int* resultSlot);
  bool SilenceAccepted(bool dataSeen, int lenient) const;
  bool stopRequested() const { return m_interrupted.load() && !m_leaving; }
  // Reports the error; the start-up question's answer goes to resultSlot when there is one.
  AtResult FailWith(int code, int displayMode, int* resultSlot, std::string_view detail = {});
  int Identify(int displayMode, int* resultSlot);
  void RecordResultModes(int result);
  // A device that went away (unplugged, the other end closed) leaves the link marked as
  // connected; this closes it, so the next exchange connects again and reports what it finds
  // instead of waiting out the silence time on a dead port.
  void ForgetVanishedDevice();

  UserDialogs& m_dialogs;
  BurstWaiter& m_waiter;
  Milliseconds m_silence;
  std::function<PortSettings()> m_portSource;
  std::atomic<bool> m_interrupted{false};
  bool m_leaving = false;
  bool m_quietTa = false;
  bool m_connecting = false;
  bool m_restoringModes = false;
  int m_connected = 0;
  int m_lastErrorCode = 0;
  ResultModes m_taModes{0, 0};  // set by identification
  std::string m_taMakerText;
  std::string m_taVersionText;
  SerialLink m_link;
};

}  // namespace m2
