// at: raw transactions; identify: connection start with identification.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "serial/at_session.h"

namespace m2::cli {
namespace {

// Connects without identification, sends each command as its own transaction, prints the raw reply
// on stdout and the result code on stderr, and stops at the first failed transaction.
int RunAt(CliContext& ctx, const std::vector<std::string>& commands, bool lenient) {
  TaConsole ta(ctx);
  ta.UseSettingsFilePort();
  LinkOwner& owner = ta.owner();
  if (owner.ConnectTa({.identify = false}) != 1) return kExitFailure;
  int status = kExitOk;
  for (const std::string& command : commands) {
    AtSession session;
    // With --lenient, mode 1 also accepts numeric result codes and silence after text.
    AtResult r = owner.AtTransact(command + "\r", lenient ? 1 : 0, nullptr, &session);
    std::string_view reply = session.responseText();
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    // A newline after each reply keeps the raw replies of consecutive commands apart.
    std::printf("\n");
    std::fflush(stdout);
    std::fprintf(stderr, "result: %d\n", static_cast<int>(r));
    if (r == kAtFailed) {
      status = kExitFailure;
      break;
    }
  }
  // The modes are not restored, so a command such as ATE0 stays in effect in the TA after the run.
  owner.DisconnectTa(RestoreModes::No);
  return status;
}

int RunIdentify(CliContext& ctx) {
  TaConsole ta(ctx);
  ta.UseSettingsFilePort();
  LinkOwner& owner = ta.owner();
  // Unlike at, the default connection here identifies the TA, which supplies the maker and version
  // texts printed below.
  if (owner.ConnectTa() != 1) return kExitFailure;
  std::printf("maker: %s\nversion: %s\n", owner.taMakerText().c_str(),
              owner.taVersionText().c_str());
  owner.DisconnectTa();
  return kExitOk;
}

}  // namespace

void RegisterAtCommands(CLI::App& app, CliContext& ctx) {
  auto* at = app.add_subcommand("at", "send each command (CR appended) as one transaction; print the raw reply");
  struct AtArgs {
    std::vector<std::string> commands;
    bool lenient = false;
  };
  // Shared so the callback, run after parsing when this function has returned, still owns the
  // values.
  auto args = std::make_shared<AtArgs>();
  // A longer command would not fit the command field with its CR: the TA would keep the
  // cut-off part in its line buffer and run it with the next command.
  const CLI::Validator fits(
      [](std::string& command) {
        // A command passes when it and its CR fit below kCommandSize, that is at most kCommandSize
        // - 2 bytes, the limit the message states.
        return command.size() + 1 < AtSession::kCommandSize
                   ? std::string{}
                   : "longer than " + std::to_string(AtSession::kCommandSize - 2) + " bytes";
      },
      "");
  at->add_option("CMD", args->commands, "AT command, e.g. ATI0 (at most 126 bytes)")
      ->required()
      ->check(fits);
  at->add_flag("--lenient", args->lenient, "accept numeric result codes, and silence after text (24)");
  // ctx is captured by reference, so it must outlive the parse that runs this callback.
  at->callback([&ctx, args] { ctx.exitCode = RunAt(ctx, args->commands, args->lenient); });

  auto* identify = app.add_subcommand("identify", "identify the TA and print its maker and version lines");
  identify->callback([&ctx] { ctx.exitCode = RunIdentify(ctx); });
}

}  // namespace m2::cli
