#include "app/session_windows/loaded_session.h"

#include <string>

#include "scan/session/session_restore.h"

namespace orvicel {

std::optional<VolumeRecord> sessionSourceRecord(const SessionTrailer& trailer) {
  // The saved record is the place the load checks the mounted volume
  // against: it is selected as it is.
  if (trailer.hasVolumeRecord.get() == 1) return trailer.volume;
  const char letter = trailer.driveLetter;
  const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  if (!isLetter) return std::nullopt;
  VolumeRecord record;
  record.diskIndex.set(0xFFFFFFFF);  // no physical disk: the letter is opened
  record.driveLetter = letter;
  record.bytesPerSector.set(512);
  record.mountedKind = trailer.volume.mountedKind;
  const std::u16string label{u'(', static_cast<char16_t>(letter), u':', u')'};
  record.displayLabel.set(label);
  return record;
}

SessionScanResume sessionScanResume(const SessionTrailer& trailer) {
  return {.position = sessionScanPosition(trailer),
          .paused = trailer.paused.get() == 1,
          .finished = trailer.scanFinished.get() == 1,
          .trailer = nullptr};
}

}  // namespace orvicel
