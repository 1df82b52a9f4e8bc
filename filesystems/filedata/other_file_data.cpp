#include "filesystems/filedata/other_file_data.h"

#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/seam_slot.h"

namespace orvicel {
namespace {

SaveOutcome reportNotSaved(const ScanEntry& entry) {
  savingEvents().notSaved(entry);
  return {.end = SaveEnd::notSaved};
}

}  // namespace

SaveOutcome CarvedFileData::saveRawFile(OutputFile& output, ScanEntry& entry, std::vector<std::byte>*, bool) {
  (void)output.finish();
  return reportNotSaved(entry);
}

SaveOutcome NtfsFileData::saveNtfsFile(MountedVolume&, std::optional<RecoveryOutput>, ScanEntry& entry, std::vector<std::byte>*,
                                       bool) {
  return reportNotSaved(entry);
}

CarvedFileData* setCarvedFileData(CarvedFileData* data) { return seamSlot<CarvedFileData>().install(data); }
CarvedFileData& carvedFileData() { return seamSlot<CarvedFileData>().get(); }
NtfsFileData* setNtfsFileData(NtfsFileData* data) { return seamSlot<NtfsFileData>().install(data); }
NtfsFileData& ntfsFileData() { return seamSlot<NtfsFileData>().get(); }

}  // namespace orvicel
