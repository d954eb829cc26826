#include "settings/settings_record.h"

#include <cstdint>

#include "serial/error_table.h"
#include "serial/link_owner.h"
#include "settings/file_io.h"
#include "settings/settings_codec.h"
#include "settings/string_resources.h"

namespace m2 {
namespace {

// Far beyond any record the pages can produce; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 1 << 20;

}  // namespace

CKB45mRXObj::CKB45mRXObj() : m_strVersion(LoadStringResource(str::kSettingsFileVersion)) {}

std::filesystem::path CKB45mRXObj::FilePath() const {
  if (!m_filePath.empty()) return m_filePath;
  return "M2Setup" + m_strVersion + ".dat";
}

int CKB45mRXObj::LoadFile(int report, LinkOwner& link) {
  std::optional<SettingsData> loaded;
  if (auto bytes = ReadWholeFile(FilePath(), kMaxFileBytes)) loaded = DecodeSettingsFile(*bytes);
  if (loaded) {
    m_data = std::move(*loaded);
    return 1;
  }
  if (report == 1)
    link.ReportError(err::kNoSettingsFile, kDisplayMessageBox);
  else
    LoadDefaults();
  return 0;
}

CKB45mRXObj::SaveResult CKB45mRXObj::SaveFile() {
  const std::vector<std::uint8_t> bytes = EncodeSettingsFile(m_data);
  const ReplaceResult r = ReplaceFile(FilePath(), bytes, [](const auto& old) {
    return old && DecodeSettingsFile(*old).has_value();
  });
  return {r.error, r.keptAs};
}

// The defaults are part of the program, so unlike a resource they cannot be missing.
void CKB45mRXObj::LoadDefaults() { m_data = DefaultSettingsData(); }

}  // namespace m2
