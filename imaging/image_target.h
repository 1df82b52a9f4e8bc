// The checks an image file passes before anything is written to it, and
// its opening: it must not be the source itself, nor lie on the volume or
// the disk being imaged (writing there would overwrite what is being
// rescued); an existing file is only continued or replaced when the user
// says so, and never touched otherwise; the medium must hold what is still
// to be written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "disk/drives/output_target.h"
#include "platform/system_result.h"
#include "imaging/image_sink.h"

namespace orvicel {

enum class ImageTargetRefusal : std::uint8_t {
  none,
  isTheSource,       // the image file is the image being imaged
  onSourceVolume,    // it lies on the volume being imaged
  onSourceDisk,      // on another volume of the disk being imaged
  placeUnknown,      // the system could not say where it lies
  declined,          // it exists and the user chose to leave it as it is
  largerThanSource,  // it exists and holds more than the source: not an image of it
  notEnoughSpace,    // the medium cannot hold what is still to be written
  cannotOpen,        // the system refused to open or create it (systemError)
};

// What is imaged: the place it is read from and, for an image file, its path.
struct ImagedSource {
  ProtectedSource place;
  std::u16string imagePath;
};

ImageTargetRefusal judgeImageTarget(const ImagedSource& source, std::u16string_view targetPath,
                                    StorageQueries& queries);

// What to do with an image file that exists already.
enum class ExistingImageChoice : std::uint8_t {
  continueImage,  // keep its whole sectors and go on behind them
  replace,        // the user agreed to throw it away and start again
  leave,          // touch nothing
};

struct ImageTargetRequest {
  std::u16string path;
  std::uint64_t totalSectors = 0;
  std::uint32_t sectorBytes = 512;
  // Asked only when the file exists.
  std::function<ExistingImageChoice()> askExisting;
  // The free bytes where the file lies; platform::freeBytesForFile when empty.
  std::function<platform::SystemResult<std::uint64_t>(std::u16string_view)> freeBytes;
};

struct OpenedImageTarget {
  ImageTargetRefusal refusal = ImageTargetRefusal::none;
  std::uint32_t systemError = 0;
  std::uint64_t neededBytes = 0;  // notEnoughSpace: what was needed and what was free
  std::uint64_t freeBytes = 0;
  std::unique_ptr<FileImageSink> sink;  // set when refusal is none
  std::uint64_t firstSector = 0;        // where the job starts
  bool continued = false;
};

// Opens (creates, continues or replaces) the image file after the checks
// that need no judging of places (judgeImageTarget comes first). Nothing
// is created, cut or emptied unless every check passed.
OpenedImageTarget openImageTarget(const ImageTargetRequest& request);

}  // namespace orvicel
