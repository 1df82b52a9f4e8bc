// Where the automatic backup of a repair or a restore goes, made ready
// before the user is asked: the settings folder, or on a first run without
// one the program's folder among the user's local application data, which
// is made when the window opens. What the user is told names the file, and
// when it cannot be written, why.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "partition_repair/repair_access.h"

namespace orvicel {

// The folder (with its separator): the settings folder when one is set,
// else "Orvicel\Backups\" in the user's local application data; empty when
// neither is known.
std::u16string automaticBackupFolder(std::u16string_view settingsFolder, std::u16string_view localAppData);

struct AutomaticBackupPlace {
  std::u16string folder;
  // The next free file name in it; empty while the folder is not there.
  std::u16string path;
  // The system's error when the folder could not be made.
  std::uint32_t folderError = 0;

  bool ready() const { return !path.empty(); }
};

// Makes the folder when missing and picks the file `what` ("repair",
// "undo") of the disk named `diskName` will be saved as.
AutomaticBackupPlace prepareAutomaticBackup(std::u16string_view folder, std::u16string_view diskName,
                                            std::u16string_view what);

// Why the backup cannot go there (empty when it can): no folder, or one
// that could not be made (`errorText` says the system's reason).
std::u16string automaticBackupProblem(const AutomaticBackupPlace& place, std::u16string_view errorText);

// A backup store that says why a save failed: the folder lacks the room
// for it, or takes no new file.
class ExplainedBackupStore final : public BackupStore {
 public:
  ExplainedBackupStore(const AutomaticBackupPlace& place, RepairedDiskPlace disk, StorageQueries& queries)
      : place_(place), file_(place.path, std::move(disk), queries) {}

  bool onChangedDisk() override { return file_.onChangedDisk(); }
  bool save(std::span<const std::uint8_t> file) override;

  // After a failed save: what to add to the failure's text.
  const std::u16string& why() const { return why_; }

 private:
  const AutomaticBackupPlace& place_;
  FileBackupStore file_;
  std::u16string why_;
};

}  // namespace orvicel
