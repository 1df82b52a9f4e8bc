// An image's volume mounted and explored for the FFmpeg commands of the
// driver (thumbnail, recover --miniatures): the wiring, the source, the
// exploration with its entry checks and the reader of its folders (NTFS
// with its MFT read).
#pragma once

#include <memory>
#include <string>

#include "app/startup/program_wiring.h"
#include "disk/drive_settings.h"
#include "disk/source_with_volume.h"
#include "scan/exploration.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/driver/mount_messages.h"

namespace orvicel::test {

class ExploredImage {
 public:
  ExploredImage() = default;
  ~ExploredImage();
  ExploredImage(const ExploredImage&) = delete;
  ExploredImage& operator=(const ExploredImage&) = delete;

  // Mounts the image and reads what listing it needs; false (with a line on
  // stderr) when it does not mount.
  bool open(const std::string& image);

  const ProgramWiring wiring;
  SourceWithVolume disk;
  Exploration exploration;
  std::unique_ptr<EntryChecks> checks;
  std::unique_ptr<ListingFolderReader> reader;

 private:
  StderrMountMessages messages_;
  DriveSettings settings_;
};

}  // namespace orvicel::test
