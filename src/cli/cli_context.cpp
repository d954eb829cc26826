/*
 * Turns the global options into port settings and builds TaConsole around them. portSettings
 * starts from given defaults, either plain ones or the settings file's PC port record, and lays
 * --port, --speed and --format on top. TaConsole owns the dialogs, the LinkOwner and the current
 * PortSettings, which the owner reads through a callback whenever it needs them.
 */
#include "cli/cli_context.h"

#include <string>
#include <vector>

#include "serial/port_tables.h"
#include "settings/pc_port_settings.h"

namespace m2::cli {
namespace {

// What --speed and --format take: the port tables' speeds and format names.
std::vector<int> Bauds() {
  std::vector<int> bauds;
  for (const SpeedEntry& s : SpeedTable) bauds.push_back(static_cast<int>(s.baud));
  return bauds;
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const FormatEntry& f : FormatTable) names.emplace_back(f.name);
  return names;
}

}  // namespace

PortSettings CliContext::portSettings(PortSettings defaults) const {
  PortSettings ps = defaults;
  // --port is 1-based and 0 means not given; the index is 0-based, so --port 2 gives index 1.
  if (port) ps.portIndex = port - 1;
  // A speed or format the tables do not know keeps the index from the defaults.
  if (speed) ps.speedIndex = SpeedIndexOf(speed).value_or(ps.speedIndex);
  if (!format.empty()) ps.formatIndex = FormatIndexOf(format).value_or(ps.formatIndex);
  return ps;
}

void AddGlobalOptions(CLI::App& app, CliContext& ctx) {
  auto* device = app.add_option("--device", ctx.device, "serial device to open instead of COMn");
  // Range-checked against the port count and refused together with --device.
  app.add_option("--port", ctx.port,
                 "COM port number (COMn: ./COMn if present, else /dev/ttyS<n-1>; see m2ctl ports)")
      ->check(CLI::Range(1, kPortCount))
      ->excludes(device);
  app.add_option("--speed", ctx.speed, "baud rate")->check(CLI::IsMember(Bauds()));
  app.add_option("--format", ctx.format, "data format")
      ->check(CLI::IsMember(FormatNames(), CLI::ignore_case));
  app.add_option("--settings", ctx.settingsPath, "settings file")->capture_default_str();
  // The empty group hides this option from the help.
  app.add_option("--silence-ms", ctx.silenceMs, "silence that ends a transaction")
      ->check(CLI::Range(50, 60000))
      ->group("");
}

TaConsole::TaConsole(const CliContext& ctx)
    : m_ctx(ctx),
      m_dialogs(stderr, 1),
      m_settings(ctx.portSettings(PortSettings{})),
      m_owner(m_dialogs, m_waiter, std::chrono::milliseconds(ctx.silenceMs)) {
  // The callback reads m_settings when the owner asks, so a later LoadSettings still changes the
  // port used.
  m_owner.setPortSettingsSource([this] { return m_settings; });
  if (!ctx.device.empty()) m_owner.link().setDeviceOverride(ctx.device);
}

int TaConsole::LoadSettings(CKB45mRXObj& record, int report) {
  record.SetFilePath(m_ctx.settingsPath);
  const int loaded = record.LoadFile(report, m_owner);
  // Only a loaded file (1) replaces the settings; command-line options are laid over its PC port
  // once more.
  if (loaded == 1) m_settings = m_ctx.portSettings(PortSettingsOf(record.m_data.m_pcPort));
  return loaded;
}

void TaConsole::UseSettingsFilePort() {
  // The result is dropped: without a loadable file the command-line and default settings stay.
  CKB45mRXObj record;
  LoadSettings(record, 0);
}

}  // namespace m2::cli
