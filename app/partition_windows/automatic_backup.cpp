/*
 * Picks and prepares the automatic backup file. automaticBackupFolder chooses the folder,
 * prepareAutomaticBackup creates it and picks an unused file name in it, and
 * automaticBackupProblem turns a place without a path into the text the user sees.
 * ExplainedBackupStore passes saves on to a FileBackupStore at the prepared path; when a save
 * fails, it keeps a reason based on the free space there.
 */
#include "app/partition_windows/automatic_backup.h"

#include "app/language/ui_string_table.h"
#include "app/partition_windows/partition_fix_texts.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

// A separator of either kind already at the end is kept as it is, so the result never ends in two.
// An empty folder stays empty.
std::u16string withSeparator(std::u16string_view folder) {
  std::u16string made(folder);
  if (!made.empty() && made.back() != u'\\' && made.back() != u'/') made += platform::pathSeparator;
  return made;
}

}  // namespace

std::u16string automaticBackupFolder(std::u16string_view settingsFolder, std::u16string_view localAppData) {
  if (!settingsFolder.empty()) return withSeparator(settingsFolder);
  if (localAppData.empty()) return {};
  std::u16string folder = withSeparator(localAppData) + u"Orvicel";
  folder += platform::pathSeparator;
  folder += u"Backups";
  folder += platform::pathSeparator;
  return folder;
}

AutomaticBackupPlace prepareAutomaticBackup(std::u16string_view folder, std::u16string_view diskName,
                                            std::u16string_view what) {
  AutomaticBackupPlace place;
  place.folder = folder;
  // No folder is known, so the place keeps no path: ready() is false and automaticBackupProblem
  // reports that there is no folder.
  if (folder.empty()) return place;
  const platform::SystemStatus made = platform::createFolderTree(folder);
  if (!made.ok()) {
    place.folderError = made.systemError;
    return place;
  }
  place.path = unusedBackupPath(automaticBackupBase(folder, diskName, what));
  return place;
}

std::u16string automaticBackupProblem(const AutomaticBackupPlace& place, std::u16string_view errorText) {
  if (place.ready()) return {};
  if (place.folder.empty()) return uiStrings.szNoBackupFolder.data();
  std::u16string problem = std::u16string(uiStrings.szBackupFolderNotMade.data()) + u"\r\n" + place.folder;
  if (!errorText.empty()) problem += u"\r\n" + std::u16string(errorText);
  return problem;
}

bool ExplainedBackupStore::save(std::span<const std::uint8_t> file) {
  why_.clear();
  if (file_.save(file)) return true;
  const platform::SystemResult<std::uint64_t> free = platform::freeBytesForFile(place_.path);
  // Only a successful free-space query that comes back smaller than the file means no room. A
  // failed query gives the not-writable text instead.
  const bool noRoom = free.ok() && free.value() < file.size();
  why_ = std::u16string(noRoom ? uiStrings.szBackupNoRoom.data() : uiStrings.szBackupNotWritable.data()) + u"\r\n" +
         place_.path;
  return false;
}

}  // namespace orvicel
