#include "tests/driver/tree_recovery.h"

#include <optional>
#include <vector>

#include "core/path_names.h"
#include "disk/fs_kind.h"
#include "filesystems/filedata/chain_saver.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "platform/folders.h"

namespace orvicel::test {
namespace {

std::u16string sanitizedComponent(std::u16string_view component) {
  std::vector<char16_t> buffer(component.begin(), component.end());
  buffer.push_back(u'\0');
  const std::size_t length = sanitizeFileName(buffer);
  return std::u16string(buffer.data(), length);
}

}  // namespace

// Each component of the volume's path is made safe on its own, so no name
// from the disk can climb out of the output folder.
std::u16string TreeRecovery::outputPathOf(std::u16string_view volumePath) const {
  std::u16string path = outputFolder_;
  std::size_t at = 0;
  while (at < volumePath.size()) {
    const std::size_t slash = volumePath.find(u'/', at + 1);
    const std::size_t end = slash == std::u16string_view::npos ? volumePath.size() : slash;
    path += u'/';
    path += sanitizedComponent(volumePath.substr(at + 1, end - at - 1));
    at = end;
  }
  return path;
}

void TreeRecovery::recover(const WalkedEntry& walked, JsonLine& line) {
  const bool writing = !outputFolder_.empty();
  const std::u16string output = writing ? outputPathOf(walked.path) : std::u16string();
  if (walked.folder) {
    line.flag("recovered", !writing || platform::createFolderTree(output).ok());
    return;
  }
  // Without an output folder the savers read and count, and write nothing.
  std::optional<RecoveryOutput> to;
  if (writing) {
    (void)platform::createFolderTree(output.substr(0, output.rfind(u'/')));
    to.emplace(RecoveryOutput{run_, output});
  }
  ScanEntry record = walked.record;
  run_.madeName.clear();
  const SaveOutcome outcome = volume_.fsKind == FsKind::ntfs ? ntfsFileData().saveNtfsFile(volume_, saving_, to, record, nullptr)
                                                             : saveFatChainFile(volume_, saving_, to, record, nullptr);
  const std::u16string& made = run_.madeName;
  // A file whose every byte was unreadable is zeros, not a recovery; one
  // whose data ended before its size is reported as cut short.
  const bool whollyUnreadable = outcome.bytesPassed != 0 && outcome.unreadableBytes == outcome.bytesPassed;
  line.flag("recovered", outcome.end == SaveEnd::complete && !whollyUnreadable)
      .flag("cutShort", outcome.end == SaveEnd::dataEnded);
  if (writing) line.text("output", made.empty() ? output : made);
  line.number("bytes", outcome.bytesPassed)
      .number("unreadable", outcome.unreadableBytes);
}

}  // namespace orvicel::test
