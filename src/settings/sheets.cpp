/*
 * Sends one sheet's write transaction with the record's groups that SheetOf maps to that sheet,
 * the four number lists in flag order; the PC port sheet, like Count, returns 0, so a caller
 * cannot tell it from a failed write.
 */
#include "settings/sheets.h"

#include "settings/config_write.h"

namespace m2 {

int WriteSheet(Sheet sheet, LinkOwner& link, CKB45mRXObj& record) {
  const SettingsData& d = record.m_data;
  switch (sheet) {
    case Sheet::Analog:
      return WriteAnalogSheet(link, record, d.m_tel1, d.m_tel2, d.m_common);
    case Sheet::Flex1:
      return WriteFlexSheet(link, record, 1, d.m_tel1Flex);
    case Sheet::Flex2:
      return WriteFlexSheet(link, record, 2, d.m_tel2Flex);
    case Sheet::Data:
      return WriteDataSheet(link, record, d.m_dataGen, d.m_dataFlow, d.m_dataAt);
    case Sheet::Numbers:
      return WriteNumberSheet(link, record,
                              {d.m_discTel1, d.m_discTel2, d.m_shortDialData, d.m_discData});
    case Sheet::PcPort:
    case Sheet::Count:
      break;
  }
  return 0;
}

}  // namespace m2
