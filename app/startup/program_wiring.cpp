#include "app/startup/program_wiring.h"

#include "filesystems/exfat/exfat_file_data.h"
#include "filesystems/filedata/chain_access.h"
#include "filesystems/filedata/other_file_data.h"
#include "filesystems/ntfs/data/ntfs_file_data.h"
#include "filesystems/readers/file_system_readers.h"

namespace orvicel {
namespace {

// Stands in for the text detection until it is built: the carving walk's
// text pass then finds no text files, and the signature pass is unchanged.
class TextDetectionNotBuilt final : public RawTextDetector {
 public:
  RawTextHit detectTextBlock(RawAnalysis&) override { return {}; }
  RawTextHit detectUtf16TextBlock(RawAnalysis&) override { return {}; }
};

}  // namespace

ProgramWiring::ProgramWiring()
    : previousOpeners_(setFileSystemOpeners(fileSystemReaders())),
      textDetector_(std::make_unique<TextDetectionNotBuilt>()) {
  installExfatFileData();
  installNtfsFileData();
}

ProgramWiring::~ProgramWiring() {
  setNtfsFileData(nullptr);
  setExfatChainAccess(nullptr);
  setFileSystemOpeners(previousOpeners_);
}

}  // namespace orvicel
