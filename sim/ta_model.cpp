/*
 * Plays the TA's command side: handleLine logs each line, echoes it when echo is on, and passes
 * what follows "AT" to dispatch. dispatch first answers OK to any ignored command, then tries the
 * command rows longest prefix first, matching case-insensitively. The handler's Reply text is
 * followed by finalCode, which frames OK, ERROR or NO CARRIER for the current quiet and verbose
 * modes. The constructor adds the built-in rows and addCommand keeps the table sorted, so rows
 * registered later with longer prefixes win over these.
 */
#include "ta_model.h"

#include <algorithm>
#include <cctype>

namespace m2::sim {
namespace {

// A single optional digit argument ("", "0", "1").
int FlagArg(std::string_view args, int fallback) {
  // An empty argument means 0, so "ATE" turns echo off as ATE0 does; anything but one digit 0 or 1
  // yields the fallback, -1 here, which the handlers turn into ERROR.
  if (args.empty()) return 0;
  if (args.size() == 1 && (args[0] == '0' || args[0] == '1')) return args[0] - '0';
  return fallback;
}

}  // namespace

TaModel::TaModel() {
  // The empty prefix matches every body and sorts last, so it answers bare "AT" with OK and any
  // command no other row takes with ERROR.
  addCommand("", [](TaModel&, std::string_view args) {
    return args.empty() ? Reply{} : Reply{"", Final::Error};
  });
  addCommand("E", [](TaModel& ta, std::string_view args) {
    int v = FlagArg(args, -1);
    if (v < 0) return Reply{"", Final::Error};
    ta.echo = v == 1;
    return Reply{};
  });
  addCommand("V", [](TaModel& ta, std::string_view args) {
    int v = FlagArg(args, -1);
    if (v < 0) return Reply{"", Final::Error};
    ta.verbose = v == 1;
    return Reply{};
  });
  // ATQ1 is itself answered with silence: the mode changes before the result is due.
  addCommand("Q", [](TaModel& ta, std::string_view args) {
    int v = FlagArg(args, -1);
    if (v < 0) return Reply{"", Final::Error};
    ta.quiet = v == 1;
    return Reply{};
  });
  addCommand("I", [](TaModel& ta, std::string_view args) {
    if (args.empty() || args == "0") return Reply{ta.infoLine(ta.identity.model)};
    if (args == "3") return Reply{ta.infoLine(ta.identity.version)};
    if (args == "4") return Reply{ta.infoLine(ta.identity.maker)};
    if (args == "9") {
      // Every 64th byte becomes a newline: with the default 1100 bytes, positions 63, 127 up to
      // 1087, 17 of them.
      std::string text(ta.longReplySize, 'x');
      for (std::size_t i = 63; i < text.size(); i += 64) text[i] = '\n';
      return Reply{text};
    }
    return Reply{"", Final::Error};
  });
}

void TaModel::addCommand(std::string prefix, CommandHandler handler) {
  for (char& c : prefix) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  m_rows.push_back({std::move(prefix), std::move(handler)});
  // The sort is stable, so of two prefixes of equal length the one registered first is tried
  // first.
  std::stable_sort(m_rows.begin(), m_rows.end(), [](const CommandRow& a, const CommandRow& b) {
    return a.prefix.size() > b.prefix.size();
  });
}

std::string TaModel::infoLine(std::string_view text) const {
  std::string out;
  if (verbose) out += "\r\n";
  out += text;
  out += "\r\n";
  return out;
}

std::string TaModel::finalCode(Final f) const {
  // Quiet mode and Final::None both send no result code at all.
  if (quiet || f == Final::None) return {};
  switch (f) {
    case Final::Ok: return verbose ? "\r\nOK\r\n" : "0\r";
    case Final::Error: return verbose ? "\r\nERROR\r\n" : "4\r";
    case Final::NoCarrier: return verbose ? "\r\nNO CARRIER\r\n" : "3\r";
    case Final::None: return {};
  }
  return {};
}

Reply TaModel::dispatch(std::string_view body) {
  std::string upper(body);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Copied per call so each entry can be upper-cased; an empty entry is skipped, as it would match
  // every command.
  for (std::string ignored : ignoredCommands) {
    for (char& c : ignored) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!ignored.empty() && upper.starts_with(ignored)) return {};
  }
  for (const CommandRow& row : m_rows) {
    if (upper.compare(0, row.prefix.size(), row.prefix) == 0)
      return row.handler(*this, body.substr(row.prefix.size()));
  }
  return {"", Final::Error};
}

std::string TaModel::handleLine(std::string_view line) {
  // Logged and reported before the "AT" check, so lines that are not commands appear in the log
  // too.
  commandLog.emplace_back(line);
  if (onCommand) onCommand(line);
  std::string out;
  if (echo) {
    out.append(line);
    out += '\r';
  }
  if (line.size() < 2 || std::toupper(static_cast<unsigned char>(line[0])) != 'A' ||
      std::toupper(static_cast<unsigned char>(line[1])) != 'T')
    return out;  // not a command: echoed, otherwise ignored
  Reply reply = dispatch(line.substr(2));
  out += reply.text;
  out += finalCode(reply.final);
  return out;
}

}  // namespace m2::sim
