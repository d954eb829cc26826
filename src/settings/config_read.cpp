/*
 * Reads the TA's whole configuration by walking a fixed table of seven listing steps in order.
 * Each step builds its command, runs it through the link and hands the reply to the parser for its
 * listing. The settings listing also reads the TA's result modes and stores them back in the link.
 * ReadConfigurationCopy runs the same walk on a copy, and ResetAndRead sends AndF first and then
 * marks the record.
 */
#include "settings/config_read.h"

#include "serial/at_commands.h"
#include "serial/error_table.h"
#include "serial/link_owner.h"

namespace m2 {
namespace {

enum class Listing {
  OwnAddresses,
  TransferAddresses,
  Settings,
  DiscTel1,
  DiscTel2,
  ShortDial,
  DiscData,
  Count
};

struct ListingStep {
  Listing listing;
  AtCmd command;  // every listing is sent in its bare or "0" form
  // Names the member a number-list reply is parsed into; it is null for listings with their own
  // parser.
  NumberList SettingsData::*list;
};

// Sized by Count, one row per listing; the rows run in this order and Parse dispatches on each
// row's listing.
constexpr std::array<ListingStep, static_cast<std::size_t>(Listing::Count)> kSteps{{
    {Listing::OwnAddresses, AtCmd::DollarZList, nullptr},
    {Listing::TransferAddresses, AtCmd::AtAList, nullptr},
    {Listing::Settings, AtCmd::AndV, nullptr},
    {Listing::DiscTel1, AtCmd::DollarXList, &SettingsData::m_discTel1},
    {Listing::DiscTel2, AtCmd::DollarYList, &SettingsData::m_discTel2},
    {Listing::ShortDial, AtCmd::AndZList, &SettingsData::m_shortDialData},
    {Listing::DiscData, AtCmd::DollarWList, &SettingsData::m_discData},
}};

void BuildListing(AtSession& session, const ListingStep& step) {
  // The settings listing takes the numeric argument 0; each other listing uses the list form with
  // allPorts 1 and item 0.
  if (step.listing == Listing::Settings)
    BuildNumeric(session, step.command, 0);
  else
    BuildList(session, step.command, 1, 0);
}

bool Parse(const ListingStep& step, std::string_view reply, SettingsData& data, int mode,
           LinkOwner& link) {
  switch (step.listing) {
    case Listing::OwnAddresses:
      return ParseOwnAddresses(reply, data);
    case Listing::TransferAddresses:
      return ParseTransferAddresses(reply, data);
    case Listing::Settings: {
      ResultModes modes = link.taResultModes();
      // The modes are seeded from the link and written back whatever the parse returns.
      const bool ok = ParseSettingsListing(reply, data, mode, modes);
      link.NoteTaResultModes(modes);
      return ok;
    }
    case Listing::DiscTel1:
    case Listing::DiscTel2:
    case Listing::ShortDial:
    case Listing::DiscData:
      return ParseNumberList(reply, data.*step.list, mode);
    // Count names no listing, so it reaches the false below.
    case Listing::Count:
      break;
  }
  return false;
}

}  // namespace

int ReadConfiguration(CKB45mRXObj& record, LinkOwner& link, AtSession& session, int mode) {
  for (const ListingStep& step : kSteps) {
    BuildListing(session, step);
    if (link.AtTransact(session, 0, nullptr) == kAtFailed) return 0;
    // A reply that does not parse ends the read with kUnrecognised; values stored by earlier steps
    // stay in the record.
    if (!Parse(step, session.responseText(), record.m_data, mode, link)) {
      link.ReportError(err::kUnrecognised, kDisplayMessageBox);
      return 0;
    }
  }
  return 1;
}

std::optional<SettingsData> ReadConfigurationCopy(const SettingsData& base, LinkOwner& link) {
  CKB45mRXObj copy;
  copy.m_data = base;
  AtSession session;
  if (ReadConfiguration(copy, link, session, kReadPlain) != 1) return std::nullopt;
  return std::move(copy.m_data);
}

int ResetAndRead(CKB45mRXObj& record, LinkOwner& link, AtSession& session, int settingsFileLoaded) {
  // A failed reset stops before any read, leaving the record and its flags as they were.
  BuildNumeric(session, AtCmd::AndF);
  if (link.AtTransact(session, 1, nullptr) == kAtFailed) return 0;
  if (ReadConfiguration(record, link, session, kReadAfterReset) != 1) return 0;
  record.m_bTaChanged = 1;
  // The record is marked for saving only when a settings file had been loaded.
  record.m_bModified = settingsFileLoaded;
  return 1;
}

}  // namespace m2
