// charges, clear-charges, causes, line: the status queries, each in its own connection
// that gives the TA its result-code modes back on leaving.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "serial/status_queries.h"

namespace m2::cli {
namespace {

// Labels for the three slots of ChargeCounts and CauseTexts, in the order the loops print them,
// index 0 first.
constexpr std::array<const char*, 3> kSlotNames{"TEL1", "TEL2", "DTE"};

// Connects with identification, runs the queries, disconnects restoring the modes.
template <typename Body>
int WithTa(CliContext& ctx, Body body) {
  TaConsole ta(ctx);
  ta.UseSettingsFilePort();
  LinkOwner& owner = ta.owner();
  // A failed connection returns before the body runs and without calling DisconnectTa.
  if (owner.ConnectTa() != 1) return kExitFailure;
  // DisconnectTa follows whatever the body returned, so a query that fails halfway still leaves
  // through the normal disconnect.
  int status = body(owner) ? kExitOk : kExitFailure;
  owner.DisconnectTa();
  return status;
}

void PrintAmounts(const char* label, const ChargeCounts& counts) {
  // A negative amount marks a slot with no value and prints nothing; with yen {120, -1, 0} only
  // the TEL1 and DTE lines appear.
  for (std::size_t s = 0; s < 3; ++s)
    if (counts.yen[s] >= 0)
      std::printf("%-4s %s: %lld円\n", kSlotNames[s], label,
                  static_cast<long long>(counts.yen[s]));
}

int ParseItem(const std::string& port) {
  // These are the TA's item numbers: tel1 is 1, tel2 is 2 and dte is 0; the empty string, the
  // option's default when no PORT is given, falls through to -1.
  if (port == "tel1") return 1;
  if (port == "tel2") return 2;
  if (port == "dte") return 0;
  return -1;  // all ports
}

}  // namespace

void RegisterStatusCommands(CLI::App& app, CliContext& ctx) {
  app.add_subcommand("charges", "last call and accumulated charges of every port")
      ->callback([&ctx] {
        ctx.exitCode = WithTa(ctx, [](LinkOwner& owner) {
          ChargeCounts last, total;
          // The arguments (1, 0) ask for every port, as clear-charges does when no port is named;
          // if the total query fails, the last-call lines have already been printed.
          if (!QueryLastCharges(owner, 1, 0, last)) return false;
          PrintAmounts("last", last);
          if (!QueryTotalCharges(owner, 1, 0, total)) return false;
          PrintAmounts("total", total);
          return true;
        });
      });

  auto port = std::make_shared<std::string>();
  auto* clear = app.add_subcommand("clear-charges", "clear the accumulated charge of one port or all");
  clear->add_option("PORT", *port, "tel1, tel2 or dte (default: all ports)")
      ->check(CLI::IsMember({"tel1", "tel2", "dte"}, CLI::ignore_case));
  clear->callback([&ctx, port] {
    // The option check accepts any case, so the text is lowered first: TEL2 becomes tel2 and item
    // 2.
    const int item = ParseItem(CLI::detail::to_lower(*port));
    // With no port, all is 1 and item is 0; a named port gives all 0 with its own item, so dte
    // gives (0, 0).
    const int all = item < 0 ? 1 : 0;
    ctx.exitCode = WithTa(ctx, [&](LinkOwner& owner) {
      ChargeCounts total;
      if (!ClearTotalCharges(owner, all, item < 0 ? 0 : item)) return false;
      // The same selection is queried again after clearing, so the printed totals show what the TA
      // now holds.
      if (!QueryTotalCharges(owner, all, item < 0 ? 0 : item, total)) return false;
      PrintAmounts("total", total);
      return true;
    });
  });

  app.add_subcommand("causes", "cause of the last disconnection of every port")->callback([&ctx] {
    ctx.exitCode = WithTa(ctx, [](LinkOwner& owner) {
      AtSession session;
      CauseTexts causes;
      if (!QueryCallStatus(owner, session, 1, 0, causes)) return false;
      for (std::size_t s = 0; s < 3; ++s)
        std::printf("%-4s 切断理由: %.*s\n", kSlotNames[s], static_cast<int>(causes.text[s].size()),
                    causes.text[s].data());
      return true;
    });
  });

  app.add_subcommand("line", "ISDN line state and the data port's signal lines")->callback([&ctx] {
    ctx.exitCode = WithTa(ctx, [](LinkOwner& owner) {
      LineState line;
      if (!QueryLineStatus(owner, line)) return false;
      std::printf("ﾚｲﾔ1同期: %s\nﾚｲﾔ2ﾘﾝｸ: %s\n", line.layer1Sync ? "UP" : "DOWN",
                  line.layer2Link ? "UP" : "DOWN");
      SignalState sig;
      if (!QuerySignalStatus(owner, sig)) return false;
      const std::array<std::pair<const char*, bool>, 6> rows{
          {{"ER", sig.er}, {"RS", sig.rs}, {"DR", sig.dr}, {"CS", sig.cs}, {"CD", sig.cd}, {"CI", sig.ci}}};
      for (const auto& [name, on] : rows) std::printf("%s: %s\n", name, on ? "ON" : "OFF");
      return true;
    });
  });
}

}  // namespace m2::cli
