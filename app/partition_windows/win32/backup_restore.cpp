/*
 * Restores a partition backup file to its disk, stopping with an error box at the first step that
 * fails: reading the file, checking its header, finding the named disk, opening it for writing, or
 * preparing the undo file's place. Only then does restorePartitionBackup run. It gets callbacks
 * that ask the user to accept an unchecked file and to confirm the disk, plus a store that saves
 * the undo backup. Its outcome selects a success message with the undo path, silence when
 * declined, or the failure text.
 */
#include "app/partition_windows/win32/backup_restore.h"

#include <array>
#include <variant>

#include "app/common/win32/system_error_text.h"
#include "app/common/win32/wide_chars.h"
#include "app/language/ui_string_table.h"
#include "app/partition_windows/automatic_backup.h"
#include "app/partition_windows/backup_restore_disk.h"
#include "app/partition_windows/partition_fix_texts.h"
#include "app/partition_windows/repaired_disk.h"
#include "disk/drives/output_target.h"
#include "platform/folders.h"

namespace orvicel::win32 {
namespace {

void showBackupMessage(HWND owner, const std::u16string& text, UINT icon) {
  MessageBoxW(owner, asWide(text.c_str()), L"Orvicel", MB_OK | icon);
}

// Puts the general backup-failure text, a blank line, then the reason.
std::u16string failed(std::u16string_view why) {
  return std::u16string(uiStrings.szBackupFail.data()) + u"\r\n\r\n" + std::u16string(why);
}

}  // namespace

void restoreBackupFile(HWND owner, std::u16string_view backupPath, const DriveTables& tables,
                       std::u16string_view undoFolder) {
  const std::optional<std::vector<std::uint8_t>> file = readBackupFile(backupPath);
  if (!file) {
    showBackupMessage(owner, uiStrings.szBadBackupFile.data(), MB_ICONERROR);
    return;
  }
  const auto target = readBackupTarget(*file);
  if (const auto* refusal = std::get_if<BackupCheckFailure>(&target)) {
    showBackupMessage(owner, std::u16string(uiStrings.szBadBackupFile.data()) + u"\r\n\r\n" + backupRefusalText(*refusal),
         MB_ICONERROR);
    return;
  }
  const BackupTarget& named = std::get<BackupTarget>(target);
  // Tells backupRestoreDisk whether the header's name exists as a path.
  const std::optional<VolumeRecord> disk = backupRestoreDisk(named, tables, platform::pathExists(named.name));
  if (!disk) {
    showBackupMessage(owner, std::u16string(uiStrings.szDiskMissing.data()) + u" " + named.name, MB_ICONERROR);
    return;
  }
  // The name passed on is the image path for an image, otherwise the disk's display label.
  RepairedDisk repaired(*disk, disk->imagePath.get().empty() ? disk->displayLabel.get() : disk->imagePath.get(),
                        RepairedDisk::Access::writing);
  if (!repaired.opened()) {
    showBackupMessage(owner, failed(uiStrings.szDiskNotWritable.data()), MB_ICONERROR);
    return;
  }
  // Without a place for the undo file nothing is asked, and nothing written.
  const AutomaticBackupPlace place = prepareAutomaticBackup(undoFolder, named.name, u"undo");
  if (!place.ready()) {
    std::array<char16_t, 512> reason{};
    // System error text is fetched only when the folder step left a nonzero code; otherwise reason
    // stays empty.
    if (place.folderError != 0) systemErrorText(place.folderError, reason, false);
    showBackupMessage(owner, failed(automaticBackupProblem(place, reason.data())), MB_ICONERROR);
    return;
  }
  const std::u16string& undoPath = place.path;
  SystemStorageQueries queries;
  ExplainedBackupStore undo(place, repaired.place(), queries);
  // Both prompts make No the default button, and each returns true only for Yes.
  const auto confirm = [owner, &undoPath](const BackupDiskIdentity& identity) {
    const std::u16string question = restoreQuestion(identity, undoPath);
    return MessageBoxW(owner, asWide(question.c_str()), L"Orvicel", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) ==
           IDYES;
  };
  const auto acceptUnchecked = [owner] {
    return MessageBoxW(owner, asWide(uiStrings.szBackupWithoutChecksum.data()), L"Orvicel",
                       MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
  };
  const DiskWriteOutcome outcome = restorePartitionBackup(repaired.disk(), *file, acceptUnchecked, confirm, undo);
  switch (outcome.result) {
    case DiskWriteResult::notConfirmed:
      return;
    case DiskWriteResult::done:
      showBackupMessage(owner,
           std::u16string(uiStrings.szBackupSucces.data()) + u"\r\n\r\n" + uiStrings.szUndoBackupIn.data() + u"\r\n" +
               undoPath,
           MB_ICONINFORMATION);
      return;
    default: {
      std::u16string why = diskWriteFailureText(outcome);
      // When the undo backup was not saved, the store's own explanation follows on the next line
      // if it has one.
      if (outcome.result == DiskWriteResult::backupNotSaved && !undo.why().empty()) why += u"\r\n" + undo.why();
      showBackupMessage(owner, failed(why), MB_ICONERROR);
      return;
    }
  }
}

}  // namespace orvicel::win32
