// diff, set, import: the settings file as a configuration kept under review. Every rule is
// the core's (settings/setting_keys.h, settings_edit.h, settings_diff.h); this file only
// reads the arguments, loads and saves, and prints.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "serial/error_table.h"
#include "settings/config_read.h"
#include "settings/file_io.h"
#include "settings/settings_codec.h"
#include "settings/settings_diff.h"
#include "settings/settings_edit.h"
#include "settings/settings_messages.h"

namespace m2::cli {
namespace {

// 16 << 20 is 16,777,216 bytes, the most ReadWholeFile takes from a named file.
constexpr std::size_t kMaxInputBytes = 16u << 20;

// The settings file for set and import: made from the defaults when there is none. One that
// is there but does not load is refused, unless forced: then the defaults, and the save
// keeps the old file as .bad.
bool LoadForEdit(TaConsole& ta, CKB45mRXObj& record, const CliContext& ctx, bool force) {
  // Report level 0 keeps a failed load quiet; the checks below decide whether that failure
  // matters.
  if (ta.LoadSettings(record, 0) == 1) return true;
  std::error_code ec;
  const std::filesystem::path path = ctx.settingsPath;
  // is_symlink also catches a link whose target is gone, so a dangling link counts as present and
  // is refused without --force; errors in either check count as false.
  const bool there = std::filesystem::exists(path, ec) || std::filesystem::is_symlink(path, ec);
  // With no file, or with --force, editing goes on from the record as the failed load left it.
  if (!there || force) return true;
  ta.owner().ReportError(
      err::kNoSettingsFile, kDisplayMessageBox,
      ctx.settingsPath + ": not a settings file; --force replaces it (kept as .bad)");
  return false;
}

bool Save(TaConsole& ta, CKB45mRXObj& record) {
  // A failed save shows its error text; a non-empty keptBadFile means the old file was set aside
  // and the user is told where.
  const CKB45mRXObj::SaveResult r = record.SaveFile();
  if (!r) {
    ta.dialogs().showMessage(kSaveFailedText, r.error.message());
    return false;
  }
  if (!r.keptBadFile.empty()) ta.dialogs().showMessage(KeptBadFileText(r.keptBadFile.string()));
  return true;
}

// Every problem on stderr; true when there was none.
bool Report(const std::vector<EditProblem>& problems) {
  // All problems are printed, not just the first, so one run shows every refused value.
  for (const EditProblem& p : problems) std::fprintf(stderr, "%s\n", p.text().c_str());
  return problems.empty();
}

std::optional<std::string> ReadSource(const std::string& source) {
  // "-" reads standard input to its end.
  if (source == "-") return std::string(std::istreambuf_iterator<char>(std::cin), {});
  auto bytes = ReadWholeFile(source, kMaxInputBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<nlohmann::ordered_json> ParseJson(const std::string& text,
                                                const std::string& source) {
  try {
    // ordered_json keeps the keys in file order for Import.
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    std::fprintf(stderr, "%s: not JSON: %s\n", source.c_str(), e.what());
    return std::nullopt;
  }
}

int RunSet(CliContext& ctx, const std::vector<std::string>& assignments, bool force) {
  TaConsole ta(ctx);
  CKB45mRXObj record;
  if (!LoadForEdit(ta, record, ctx, force)) return kExitFailure;
  SettingsEdit edit(record.m_data);
  for (const std::string& a : assignments) {
    // Split at the first '=', so "KEY=12=3" assigns "12=3" and "KEY=" assigns an empty text.
    const auto eq = a.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "%s: KEY=VALUE expected\n", a.c_str());
      // A missing '=' ends the run at once; nothing assigned so far is saved.
      return kExitUsage;
    }
    // Assign collects problems rather than stopping, so Finish and Report see every assignment.
    edit.Assign(std::string_view(a).substr(0, eq), std::string_view(a).substr(eq + 1));
  }
  const SettingsData& result = edit.Finish();
  // Any problem saves nothing; a usage problem exits with kExitUsage, others with kExitFailure.
  if (!Report(edit.problems())) return edit.HasUsageProblem() ? kExitUsage : kExitFailure;
  // The record changes only after every value has passed, so a refusal leaves the file as it was.
  record.m_data = result;
  return Save(ta, record) ? kExitOk : kExitFailure;
}

int RunImport(CliContext& ctx, const std::string& source, bool force) {
  // The JSON is read and parsed before any settings file is loaded, so bad input ends the run
  // before anything else.
  const std::optional<std::string> text = ReadSource(source);
  if (!text) {
    std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
    return kExitFailure;
  }
  const auto json = ParseJson(*text, source);
  if (!json) return kExitFailure;
  TaConsole ta(ctx);
  CKB45mRXObj record;
  if (!LoadForEdit(ta, record, ctx, force)) return kExitFailure;
  SettingsEdit edit(record.m_data);
  edit.Import(*json);
  const SettingsData& result = edit.Finish();
  if (!Report(edit.problems())) return kExitFailure;
  record.m_data = result;
  return Save(ta, record) ? kExitOk : kExitFailure;
}

// FILE for diff: a settings file, or a JSON laid over the settings file as import would.
std::optional<SettingsData> LoadOther(TaConsole& ta, const std::string& file,
                                      const SettingsData& base) {
  const std::optional<std::string> text = ReadSource(file);
  // A first non-blank '{' marks JSON; any other text, and an unreadable file, goes to the settings
  // file decoder.
  const auto start = text ? text->find_first_not_of(" \t\r\n") : std::string::npos;
  if (start != std::string::npos && (*text)[start] == '{') {
    const auto json = ParseJson(*text, file);
    if (!json) return std::nullopt;
    SettingsEdit edit(base);
    edit.Import(*json);
    SettingsData result = edit.Finish();
    if (!Report(edit.problems())) return std::nullopt;
    return result;
  }
  std::optional<SettingsData> decoded;
  // With no text, decoded stays empty and the error below names the file.
  if (text)
    decoded =
        DecodeSettingsFile({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()});
  if (!decoded) ta.owner().ReportError(err::kNoSettingsFile, kDisplayMessageBox, file);
  return decoded;
}

int RunDiff(CliContext& ctx, const std::string& file) {
  TaConsole ta(ctx);
  CKB45mRXObj record;
  // Report level 1 shows why the file did not load; diff then exits with 2, its code for trouble.
  if (ta.LoadSettings(record, 1) != 1) return kExitUsage;
  std::optional<SettingsData> other;
  DiffScope scope;
  if (!file.empty()) {
    other = LoadOther(ta, file, record.m_data);
  } else {
    LinkOwner& owner = ta.owner();
    if (owner.ConnectTa() != 1) return kExitUsage;
    // Without FILE the TA's configuration is read over the file's data, the TA released before
    // comparing, and the diff limited to what the TA holds.
    other = ReadConfigurationCopy(record.m_data, owner);
    owner.DisconnectTa();
    scope.taOnly = true;
  }
  // An unreadable FILE or TA also exits with 2.
  if (!other) return kExitUsage;
  const std::vector<std::string> lines = DiffSettings(record.m_data, *other, scope);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  // Exit 0 when no line differs, 1 when any does.
  return lines.empty() ? kExitOk : kExitFailure;
}

}  // namespace

void RegisterConfigCommands(CLI::App& app, CliContext& ctx) {
  // Shared so the callback still owns the value once this function has returned.
  auto file = std::make_shared<std::string>();
  auto* diff = app.add_subcommand(
      "diff",
      "compare the settings file with the TA, or with FILE; one \"KEY: FILE -> TA\" line per "
      "difference; exit 0 same, 1 different, 2 trouble");
  diff->add_option("FILE", *file,
                   "a settings file or a JSON as show --json prints it (no port opened)");
  diff->callback([&ctx, file] { ctx.exitCode = RunDiff(ctx, *file); });

  struct EditArgs {
    std::vector<std::string> items;
    std::string source;
    bool force = false;
  };
  // One EditArgs per command, so set and import never share their values.
  auto set = std::make_shared<EditArgs>();
  auto* setCmd = app.add_subcommand(
      "set",
      "change settings in the settings file, each checked with its field's rule; one refused "
      "value writes nothing");
  setCmd->add_option("KEY=VALUE", set->items, "a key as show --json prints it (table in man m2ctl); KEY= empties a text")
      ->required();
  setCmd->add_flag("--force", set->force,
                   "replace a settings file that does not load (kept as .bad)");
  setCmd->callback([&ctx, set] { ctx.exitCode = RunSet(ctx, set->items, set->force); });

  auto import = std::make_shared<EditArgs>();
  auto* importCmd = app.add_subcommand(
      "import",
      "make the settings file from a JSON as show --json prints it; absent keys keep their "
      "values; any problem writes nothing");
  importCmd->add_option("JSON", import->source, "the JSON file, or - for standard input")
      ->required();
  importCmd->add_flag("--force", import->force,
                      "replace a settings file that does not load (kept as .bad)");
  importCmd->callback(
      [&ctx, import] { ctx.exitCode = RunImport(ctx, import->source, import->force); });
}

}  // namespace m2::cli
