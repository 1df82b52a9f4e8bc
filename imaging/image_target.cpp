/*
 * Decides whether a path may take an image, then opens it. judgeImageTarget refuses the source's
 * own image file, then turns the place verdict for the target's folder into a refusal.
 * openImageTarget sizes the image, asks about an existing file, and compares free space with what
 * is still to be written. Only after every check passes does it create, truncate or reopen the
 * file, cutting a continued file back to whole sectors.
 */
#include "imaging/image_target.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/file.h"
#include "platform/folders.h"

namespace orvicel {

namespace {

// The folder part of a path in either separator, for the place judgement.
std::u16string folderOf(std::u16string_view path) {
  // For example, u"D:\\img\\a.img" gives u"D:\\img\\" with its separator kept, and a bare name
  // gives an empty folder.
  const std::size_t separator = path.find_last_of(u"\\/");
  return std::u16string(separator == std::u16string_view::npos ? std::u16string_view{} : path.substr(0, separator + 1));
}

std::uint64_t imageBytes(std::uint64_t sectors, std::uint32_t sectorBytes) {
  constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  // The size saturates rather than wraps, so an overflowing product is never taken for a small
  // size.
  return sectors > most / sectorBytes ? most : sectors * sectorBytes;
}

OpenedImageTarget refused(ImageTargetRefusal refusal, std::uint32_t systemError = 0) {
  OpenedImageTarget opened;
  opened.refusal = refusal;
  opened.systemError = systemError;
  return opened;
}

}  // namespace

ImageTargetRefusal judgeImageTarget(const ImagedSource& source, std::u16string_view targetPath,
                                    StorageQueries& queries) {
  // Only a source read from an image file has a path to compare with.
  if (!source.imagePath.empty() && platform::sameExistingFile(source.imagePath, targetPath)) {
    return ImageTargetRefusal::isTheSource;
  }
  switch (judgeOutputTarget(source.place, folderOf(targetPath), queries)) {
    case TargetVerdict::allowed:
      return ImageTargetRefusal::none;
    case TargetVerdict::sameVolume:
      return ImageTargetRefusal::onSourceVolume;
    case TargetVerdict::sameDisk:
      return ImageTargetRefusal::onSourceDisk;
    case TargetVerdict::undetermined:
      break;
  }
  // An undetermined place, and any value outside the listed verdicts, ends here.
  return ImageTargetRefusal::placeUnknown;
}

OpenedImageTarget openImageTarget(const ImageTargetRequest& request) {
  // A sector size of 0 is taken as 1, which keeps the divisions below defined.
  const std::uint32_t sectorBytes = std::max<std::uint32_t>(request.sectorBytes, 1);
  const std::uint64_t totalBytes = imageBytes(request.totalSectors, sectorBytes);

  ExistingImageChoice choice = ExistingImageChoice::replace;
  std::uint64_t existingBytes = 0;
  const bool exists = platform::pathExists(request.path);
  if (exists) {
    auto existing = platform::File::open(request.path, platform::FileOpenMode::readExisting);
    if (!existing.ok()) return refused(ImageTargetRefusal::cannotOpen, existing.systemError());
    const auto size = existing.value().size();
    if (!size.ok()) return refused(ImageTargetRefusal::cannotOpen, size.systemError());
    existingBytes = size.value();
    // Without a callback, an existing file is left alone, so nothing is overwritten unasked.
    choice = request.askExisting ? request.askExisting() : ExistingImageChoice::leave;
    if (choice == ExistingImageChoice::leave) return refused(ImageTargetRefusal::declined);
    // For example, 1,049,088 bytes at 512 per sector hold 2049 whole sectors, so the file cannot
    // be an image of a 2048-sector source.
    if (choice == ExistingImageChoice::continueImage && existingBytes / sectorBytes > request.totalSectors) {
      return refused(ImageTargetRefusal::largerThanSource);
    }
  }

  // What the medium must still take: the whole image, less what the file
  // already holds (kept when continued, given back when replaced).
  OpenedImageTarget opened;
  // For example, a 1,000,000-byte image over a 400,000-byte file needs 600,000 bytes more, and a
  // file larger than the image needs 0.
  opened.neededBytes = totalBytes - std::min(existingBytes, totalBytes);
  const auto free = request.freeBytes ? request.freeBytes(request.path) : platform::freeBytesForFile(request.path);
  // A free-space query that fails is not a refusal; the opening goes ahead.
  if (free.ok() && free.value() < opened.neededBytes) {
    opened.refusal = ImageTargetRefusal::notEnoughSpace;
    opened.freeBytes = free.value();
    return opened;
  }

  // A new file is created only when none existed; replace truncates the existing file, and
  // continue reopens it unchanged until it is cut below.
  platform::SystemResult<platform::File> file =
      !exists ? platform::File::createNew(request.path, platform::NewFileOptions{})
      : choice == ExistingImageChoice::replace
          ? platform::File::open(request.path, platform::FileOpenMode::createOrTruncate)
          : platform::File::open(request.path, platform::FileOpenMode::readWriteExisting);
  if (!file.ok()) return refused(ImageTargetRefusal::cannotOpen, file.systemError());
  if (exists && choice == ExistingImageChoice::continueImage) {
    // A sector cut short by the last run is read again.
    opened.firstSector = existingBytes / sectorBytes;
    const platform::SystemStatus cut = file.value().setSize(opened.firstSector * sectorBytes);
    if (!cut.ok()) return refused(ImageTargetRefusal::cannotOpen, cut.systemError);
    opened.continued = true;
  }
  // The sink takes the opened file over, and refusal stays none.
  opened.sink = std::make_unique<FileImageSink>(std::move(file).value());
  return opened;
}

}  // namespace orvicel
