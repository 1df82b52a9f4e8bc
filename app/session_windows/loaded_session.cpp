/*
 * Turns a session file's trailer into what reopening the session needs: the record of the source
 * to select, the disk it remembers for matching, the name to show when the source is gone, and how
 * the scan goes on. sessionSourceRecord gives the saved record, or builds one from the drive
 * letter. chooseSessionSource then checks that record against the present drive tables: an image
 * is kept as saved, a letter must exist, and anything else is looked up by the disk data that
 * savedDiskOf collects.
 */
#include "app/session_windows/loaded_session.h"

#include <string>

#include "scan/session/session_restore.h"

namespace orvicel {

namespace {

bool isLetter(char letter) { return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z'); }

// The trailer's own letter wins, and the volume record's letter is the fallback; 0 means neither
// holds a letter.
char sessionLetter(const SessionTrailer& trailer) {
  if (isLetter(trailer.driveLetter)) return trailer.driveLetter;
  return isLetter(trailer.volume.driveLetter) ? trailer.volume.driveLetter : 0;
}

bool letterPresent(const DriveTables& tables, char letter) {
  // Only lower-case letters are shifted, and both forms are asked for, so 'c' is found whether the
  // tables hold it as 'C' or as 'c'.
  const auto upper = static_cast<char>(letter >= 'a' ? letter - 'a' + 'A' : letter);
  return tables.windowsVolume(upper) != nullptr || tables.windowsVolume(letter) != nullptr;
}

}  // namespace

std::optional<VolumeRecord> sessionSourceRecord(const SessionTrailer& trailer) {
  // The saved record is the place the load checks the mounted volume
  // against: it is selected as it is.
  if (trailer.hasVolumeRecord.get() == 1) return trailer.volume;
  const char letter = trailer.driveLetter;
  if (!isLetter(letter)) return std::nullopt;
  VolumeRecord record;
  record.diskIndex.set(0xFFFFFFFF);  // no physical disk: the letter is opened
  record.driveLetter = letter;
  record.bytesPerSector.set(512);
  record.mountedKind = trailer.volume.mountedKind;
  // Gives a label such as "(D:)" for the letter 'D'.
  const std::u16string label{u'(', static_cast<char16_t>(letter), u':', u')'};
  record.displayLabel.set(label);
  return record;
}


SavedDisk savedDiskOf(const SessionTrailer& trailer) {
  SavedDisk saved;
  saved.name = trailer.disk.name.get();
  saved.sizeBytes = trailer.disk.sizeBytes.get();
  saved.savedNumber = trailer.volume.diskIndex.get();
  saved.letter = sessionLetter(trailer);
  saved.volumeStart = trailer.volume.startSector.get();
  saved.volumeSectors = trailer.volume.sectorCount.get();
  return saved;
}

SessionSourceChoice chooseSessionSource(const VolumeRecord& saved, const SessionTrailer& trailer,
                                        const DriveTables& tables, const IdenticalDiskChooser& choose) {
  // Starts as found with the record unchanged, so an image, or a letter that is present, returns
  // it as saved.
  SessionSourceChoice choice{SavedDiskOutcome::found, saved};
  if (!saved.imagePath.get().empty()) return choice;
  if (saved.diskIndex.get() == letterDiskIndex) {
    if (!letterPresent(tables, saved.driveLetter)) choice.outcome = SavedDiskOutcome::missing;
    return choice;
  }
  const SavedDiskLookup lookup = findSavedDisk(savedDiskOf(trailer), tables, choose);
  choice.outcome = lookup.outcome;
  // The disk number is replaced only when the disk was found; any other outcome keeps the saved
  // number in the record.
  if (lookup.outcome == SavedDiskOutcome::found) choice.record.diskIndex.set(lookup.disk);
  return choice;
}

std::u16string sessionSourceName(const SessionTrailer& trailer) {
  std::u16string name = trailer.volume.imagePath.get();
  if (name.empty()) name = trailer.volumeImagePath.get();
  if (name.empty()) name = trailer.disk.name.get();
  // This is the last resort, giving a name such as "D:" from the letter.
  if (name.empty() && sessionLetter(trailer) != 0) name = {static_cast<char16_t>(sessionLetter(trailer)), u':'};
  return name;
}

SessionScanResume sessionScanResume(const SessionTrailer& trailer) {
  // The trailer is left null here, and the caller that owns the load's copy fills it in.
  return {.position = sessionScanPosition(trailer),
          .paused = trailer.paused.get() == 1,
          .finished = trailer.scanFinished.get() == 1,
          .trailer = nullptr};
}

}  // namespace orvicel
