#include "app/startup/program_wiring.h"

#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel {
namespace {

// This build has no reader of carved files' data: their saving is reported
// to the recovery as not done, and their bytes are taken from the sector
// the entry records.
class CarvedEntriesNotSaved final : public CarvedFileData {
 public:
  SaveOutcome saveRawFile(const SavingContext&, const ChunkDestination& to, ScanEntry& entry, std::vector<std::byte>*) override {
    if (to.run != nullptr) to.run->events.notSaved(entry);
    return {.end = SaveEnd::notSaved};
  }
  std::uint64_t rawEntryStartSector(const ScanEntry& entry) override { return entry.sector.get(); }
};

}  // namespace

ProgramWiring::ProgramWiring()
    : previousOpeners_(setFileSystemOpeners(fileSystemReaders())), carved_(std::make_unique<CarvedEntriesNotSaved>()) {
  installExfatFileData();
  installNtfsFileData();
}

ProgramWiring::~ProgramWiring() {
  setNtfsFileData(nullptr);
  setExfatChainAccess(nullptr);
  setFileSystemOpeners(previousOpeners_);
}

}  // namespace orvicel
