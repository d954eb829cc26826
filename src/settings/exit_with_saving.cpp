/*
 * Writes the settings file and then has the TA store its settings, in that order, and closes the
 * port on every path except a failed save. The link's Leaving guard is held for the whole exit.
 * The settings file is written only while m_bModified is 1, and the TA is told to store only while
 * m_bTaChanged is 1.
 */
#include "settings/exit_with_saving.h"

#include "serial/link_owner.h"
#include "settings/config_write.h"
#include "settings/settings_messages.h"

namespace m2 {

ExitSavingResult ExitWithSaving(CKB45mRXObj& record, LinkOwner& link) {
  LinkOwner::Leaving leaving(link);
  if (record.m_bModified == 1) {
    const CKB45mRXObj::SaveResult r = record.SaveFile();
    if (!r) {
      link.dialogs().showMessage(kSaveFailedText, SaveFailedDetail(record.FilePath(), r.error));
      return kExitSaveFailed;
    }
    if (!r.keptBadFile.empty()) link.dialogs().showMessage(KeptBadFileText(r.keptBadFile.string()));
  }
  ExitSavingResult result = kExitSaved;
  if (record.m_bTaChanged == 1) {
    // Read before RestoreResultModes runs. When the TA's own mode had result codes off and the
    // restore reports 1, StoreInTa is told to take silence as success.
    const bool quietAgain = link.taResultModes().resultCodesWereOn == 0;
    const int restored = link.RestoreResultModes();
    if (StoreInTa(link, quietAgain && restored == 1) != 1) result = kExitStoreFailed;
  }
  link.DisconnectTa();
  return result;
}

}  // namespace m2
