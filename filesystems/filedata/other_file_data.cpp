/*
 * Holds the wiring of the carved-file and NTFS readers: the carved one in a seamSlot, the NTFS one
 * in an atomic pointer. ntfsFileData ends the program with a stderr message when nothing is wired.
 * The built-in saveRawFile only finishes any output file and reports the entry not saved.
 */
#include "filesystems/filedata/other_file_data.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/seam_slot.h"

namespace orvicel {
namespace {

std::atomic<NtfsFileData*> wiredNtfsFileData{nullptr};

SaveOutcome reportNotSaved(const ScanEntry& entry) {
  savingEvents().notSaved(entry);
  return {.end = SaveEnd::notSaved};
}

}  // namespace

SaveOutcome CarvedFileData::saveRawFile(const ChunkDestination& to, ScanEntry& entry, std::vector<std::byte>*) {
  if (to.file != nullptr) (void)to.file->finish();
  return reportNotSaved(entry);
}


CarvedFileData* setCarvedFileData(CarvedFileData* data) { return seamSlot<CarvedFileData>().install(data); }
CarvedFileData& carvedFileData() { return seamSlot<CarvedFileData>().get(); }
// The exchange hands back the reader it replaced, so a caller can restore it.
NtfsFileData* setNtfsFileData(NtfsFileData* data) { return wiredNtfsFileData.exchange(data); }

NtfsFileData& ntfsFileData() {
  NtfsFileData* const data = wiredNtfsFileData.load();
  if (data == nullptr) {
    std::fputs("orvicel: NTFS data read with no NTFS file data wired (app/startup/program_wiring)\n", stderr);
    std::abort();
  }
  return *data;
}

}  // namespace orvicel
