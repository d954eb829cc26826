// m2sim: a stand-in for the TA on a pseudo-terminal. It links PATH to the pty's slave side
// and serves the TA's side until it is terminated, then removes the link.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "at_protocol.h"
#include "pty_endpoint.h"
#include "ta_model.h"
#include "ta_settings.h"
#include "ta_status.h"
#include "xmodem_options.h"

namespace {

using namespace m2::sim;

// What the command line asks for.
struct SimOptions {
  // Command-line values land here directly; an empty logPath or statePath means no log and no
  // state file.
  std::string link, logPath, statePath;
  // Each flag only moves a mode one way, so an absent flag leaves whatever the state file set.
  bool startQuiet = false, startNumeric = false, noEcho = false;
  // The options for model, maker, version, long reply and ignored commands write straight into
  // this TaModel, which is later bound to the status and settings commands and served by
  // AtProtocol.
  TaModel ta;
  TaStatus status;
  AtFaults faults;
  // Kept as plain milliseconds until ApplyStartOptions turns them into the durations in faults; 0
  // leaves them at zero.
  long dripMs = 0, splitMs = 0;
  // Raw "P=V" texts, parsed only after the state file has loaded so they override it.
  std::vector<std::string> lastCharges, totalCharges, causes;
  bool xmodem = false;
  XmodemOptions xmodemOptions;
};

// Each option is bound to a field of o, so CLI11_PARSE fills o in place and o must outlive the
// parse.
void AddOptions(CLI::App& app, SimOptions& o) {
  app.add_option("--link", o.link, "symlink to create for the pty's slave side (e.g. COM1)")
      ->required();
  app.add_option("--log", o.logPath,
                 "append every received command line to FILE (with --xmodem: \"block N\" for each "
                 "stored block, \"EOT\" and \"CAN\" as received)");
  app.add_option("--state", o.statePath, "settings state (JSON) loaded at start, stored by AT&W0");
  app.add_flag("--quiet", o.startQuiet, "start with result codes off (ATQ1)");
  app.add_flag("--numeric", o.startNumeric, "start with numeric result codes (ATV0)");
  app.add_flag("--no-echo", o.noEcho, "start with echo off (ATE0)");
  app.add_option("--model", o.ta.identity.model, "ATI0 text");
  app.add_option("--maker", o.ta.identity.maker, "ATI4 text");
  app.add_option("--version", o.ta.identity.version, "ATI3 text");
  app.add_option("--long-reply", o.ta.longReplySize, "bytes of text ATI9 answers with");
  app.add_option("--drip-ms", o.dripMs, "write reply bytes one by one with this gap");
  app.add_option("--split-gap-ms", o.splitMs, "write each reply as two bursts with this gap");
  app.add_option("--silent-after", o.faults.silentAfter, "stop answering after K commands");
  app.add_option("--last-charge", o.lastCharges,
                 "last call charge P=YEN (P: 0 DTE, 1 TEL1, 2 TEL2)");
  app.add_option("--total-charge", o.totalCharges, "accumulated charge P=YEN");
  app.add_option("--cause", o.causes, "last disconnection cause P=HH (two hex digits)");
  app.add_option("--s112", o.status.s112, "ISDN line state register value");
  app.add_option("--s115", o.status.s115, "signal line state register value");
  app.add_option("--omit-item", o.status.omitItem, "leave this port item out of the port listings");
  app.add_option("--ignore-command", o.ta.ignoredCommands,
                 "answer OK to commands starting with AT<CMD> but change nothing (e.g. @C1=)");
  AddXmodemOptions(app, o.xmodem, o.xmodemOptions);
}

// "P=V" with P a port item 0-2.
bool ParsePortValue(const std::string& text, int& port, std::string& value) {
  // Needs a port digit 0-2, '=' and a non-empty value: "1=120" gives port 1 and "120", while "3=5"
  // and "1=" are refused.
  if (text.size() < 3 || text[1] != '=' || text[0] < '0' || text[0] > '2') return false;
  port = text[0] - '0';
  value = text.substr(2);
  return true;
}

// Each "P=V" of an option stored for its port; false, once said, at the first bad one.
template <class Store>
bool StorePortValues(const std::vector<std::string>& items, const char* option, Store store) {
  int port = 0;
  std::string value;
  for (const auto& s : items) {
    // Stops at the first bad item; items stored before it stay stored.
    if (!ParsePortValue(s, port, value))
      return std::fprintf(stderr, "m2sim: bad %s %s\n", option, s.c_str()), false;
    // ParsePortValue has already held port to 0-2.
    store(static_cast<std::size_t>(port), value);
  }
  return true;
}

// The start flags and the status options, over a stored state; false after a bad option.
bool ApplyStartOptions(SimOptions& o) {
  if (o.startQuiet) o.ta.quiet = true;
  if (o.startNumeric) o.ta.verbose = false;
  if (o.noEcho) o.ta.echo = false;
  // Zero keeps replies unslowed and unsplit.
  o.faults.dripDelay = std::chrono::milliseconds(o.dripMs);
  o.faults.splitGap = std::chrono::milliseconds(o.splitMs);
  TaStatus& status = o.status;
  // The && chain stops at the first bad option, so later lists are not parsed once one fails.
  return StorePortValues(o.lastCharges, "--last-charge",
                         [&](std::size_t port, const std::string& v) {
                           status.lastCharge[port] = std::stol(v);
                         }) &&
         StorePortValues(o.totalCharges, "--total-charge",
                         [&](std::size_t port, const std::string& v) {
                           status.totalCharge[port] = std::stol(v);
                         }) &&
         StorePortValues(o.causes, "--cause",
                         [&](std::size_t port, const std::string& v) { status.cause[port] = v; });
}

// Serves the TA's side on a new pty until terminated.
int Serve(SimOptions& o) {
  // Declared outside the try, the log outlives the protocol objects that hold its raw pointer and
  // is closed when Serve returns.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> log(nullptr, &std::fclose);
  if (!o.logPath.empty()) {
    log.reset(std::fopen(o.logPath.c_str(), "a"));
    // A log that cannot be opened for appending ends the run before any pty is made.
    if (!log) return std::fprintf(stderr, "m2sim: cannot open %s\n", o.logPath.c_str()), 1;
  }
  try {
    // Failures while making the pty or the link, and any exception while serving, end up in the
    // catch below with status 1.
    PtyEndpoint line(o.link);
    std::printf("m2sim: %s -> %s\n", o.link.c_str(), line.slaveName().c_str());
    // Flushed so a script reading stdout sees the mapping before serving starts.
    std::fflush(stdout);
    // With --xmodem the AT protocol is not built and the TA model, faults and status options go
    // unused.
    if (o.xmodem) {
      XmodemProtocol download(o.xmodemOptions, log.get());
      return RunSimulator(line, download);
    }
    AtProtocol protocol(o.ta, o.faults, log.get());
    return RunSimulator(line, protocol);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "m2sim: %s\n", e.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"m2sim: TA simulator on a pseudo-terminal"};
  SimOptions o;
  AddOptions(app, o);
  CLI11_PARSE(app, argc, argv);

  // Factory values are the base; a state file, if given, is loaded over them and over o.ta.
  TaSettings settings = TaSettings::Factory();
  try {
    if (!o.statePath.empty()) LoadStateFile(o.statePath, o.ta, settings);
  } catch (const std::exception& e) {
    // A state file that fails to load exits with 2, the same status as a bad option.
    return std::fprintf(stderr, "m2sim: %s\n", e.what()), 2;
  }
  // The start flags override a stored state.
  if (!ApplyStartOptions(o)) return 2;
  // Registered only after the start options are applied, as the handlers work on o.ta and o.status
  // as they now stand.
  RegisterStatusCommands(o.ta, o.status);
  RegisterSettingsCommands(o.ta, settings, o.statePath);
  return Serve(o);
}
