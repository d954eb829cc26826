// read, reset-read, write, show: the TA's configuration between the TA and the settings
// file. read, reset-read and write end with M2Setup's exit with saving: when a sheet was
// written (or the TA reset) the result-code modes are given back, then AT&W0 makes the TA
// keep its settings. write --verify reads the TA back first and, when it does not hold
// what was written, leaves without AT&W0.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "settings/config_read.h"
#include "settings/config_write.h"
#include "settings/exit_with_saving.h"
#include "settings/settings_diff.h"
#include "settings/settings_record.h"
#include "settings/settings_view.h"
#include "settings/sheets.h"

namespace m2::cli {
namespace {

int RunRead(CliContext& ctx, bool reset) {
  TaConsole ta(ctx);
  CKB45mRXObj record;
  const int loaded = ta.LoadSettings(record, 0);
  LinkOwner& owner = ta.owner();
  if (owner.ConnectTa() != 1) return kExitFailure;
  AtSession session;
  const int ok = reset ? ResetAndRead(record, owner, session, loaded)
                       : ReadConfiguration(record, owner, session, kReadPlain);
  if (ok != 1) {
    owner.DisconnectTa();
    return kExitFailure;
  }
  // The user asked for the settings: they always go to the file.
  record.m_bModified = 1;
  switch (ExitWithSaving(record, owner)) {
    case kExitSaved: break;
    case kExitSaveFailed:
      // Nothing stored in the TA either: the TA and the file keep what they had.
      owner.DisconnectTa();
      return kExitFailure;
    case kExitStoreFailed: return kExitFailure;
  }
  std::printf("settings read from the TA and saved to %s\n", record.FilePath().c_str());
  return kExitOk;
}

std::vector<Sheet> ChosenSheets(const std::vector<std::string>& names) {
  std::vector<Sheet> chosen;
  for (Sheet s : kWritableSheets)
    if (names.empty() || std::find(names.begin(), names.end(), SheetName(s)) != names.end())
      chosen.push_back(s);
  return chosen;
}

// The TA read back and compared with what was written; false when they differ or the read
// failed (the user has been told).
bool Verify(LinkOwner& owner, const SettingsData& written, std::vector<Sheet> sheets) {
  const std::optional<SettingsData> back = ReadConfigurationCopy(written, owner);
  if (!back) return false;
  const std::vector<std::string> lines = DiffSettings(written, *back, {true, std::move(sheets)});
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  if (lines.empty()) {
    std::printf("verified\n");
    return true;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "the TA does not hold what was written: AT&W0 not sent\n");
  return false;
}

int RunWrite(CliContext& ctx, const std::vector<std::string>& names, bool verify) {
  TaConsole ta(ctx);
  CKB45mRXObj record;
  if (ta.LoadSettings(record, 1) != 1) return kExitFailure;
  LinkOwner& owner = ta.owner();
  if (owner.ConnectTa() != 1) return kExitFailure;
  int status = 1;
  std::vector<Sheet> written;
  for (Sheet sheet : ChosenSheets(names)) {
    status = WriteSheet(sheet, owner, record);
    if (status != 1) break;
    written.push_back(sheet);
    std::printf("%s: written\n", SheetName(sheet).data());
  }
  if (verify && !written.empty() && !Verify(owner, record.m_data, written)) {
    owner.DisconnectTa();
    return kExitFailure;
  }
  // Sheets written before a failure still make the TA keep its settings.
  const ExitSavingResult left = ExitWithSaving(record, owner);
  if (left == kExitSaveFailed) owner.DisconnectTa();
  return status == 1 && left == kExitSaved ? kExitOk : kExitFailure;
}

int RunShow(CliContext& ctx, bool json) {
  TaConsole ta(ctx);
  CKB45mRXObj record;
  if (ta.LoadSettings(record, 1) != 1) return kExitFailure;
  const SettingsData& d = record.m_data;
  if (json)
    std::printf("%s\n", SettingsToJson(d).dump(2).c_str());
  else
    std::fputs(SettingsToText(d).c_str(), stdout);
  return kExitOk;
}

}  // namespace

void RegisterSettingsCommands(CLI::App& app, CliContext& ctx) {
  app.add_subcommand("read", "read the TA's configuration into the settings file")
      ->callback([&ctx] { ctx.exitCode = RunRead(ctx, false); });
  app.add_subcommand("reset-read",
                     "reset the TA to its factory settings (AT&F), read them into the settings "
                     "file and make the TA keep them (AT&W0)")
      ->callback([&ctx] { ctx.exitCode = RunRead(ctx, true); });

  struct WriteArgs {
    std::vector<std::string> names;
    bool verify = false;
  };
  auto args = std::make_shared<WriteArgs>();
  auto* write = app.add_subcommand(
      "write", "write sheets of the settings file to the TA (default all), then AT&W0");
  std::vector<std::string> allowed;
  for (Sheet s : kWritableSheets) allowed.emplace_back(SheetName(s));
  write->add_option("SHEET", args->names, "analog, flex1, flex2, data, numbers")
      ->check(CLI::IsMember(allowed));
  write->add_flag("--verify", args->verify,
                  "read the TA back before AT&W0; print any difference, exit 1 without AT&W0");
  write->callback([&ctx, args] { ctx.exitCode = RunWrite(ctx, args->names, args->verify); });

  auto json = std::make_shared<bool>(false);
  auto* show = app.add_subcommand("show", "print the settings file");
  show->add_flag("--json", *json, "as JSON keyed by the record's member names");
  show->callback([&ctx, json] { ctx.exitCode = RunShow(ctx, *json); });

  RegisterConfigCommands(app, ctx);
}

}  // namespace m2::cli
