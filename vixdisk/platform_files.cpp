/*
 * Adapts the platform layer's files to the ExtentFile and FileOpener interfaces the extent code
 * reads and writes through. open() wraps a successfully opened platform::File in a PlatformFile,
 * which passes each read, write and size query straight through and copies out the byte count and
 * system error code. A failed open becomes a status and no file, so callers never receive a
 * half-open object.
 */
#include "vixdisk/platform_files.h"

#include "platform/file.h"

namespace orvicel::vixdisk {
namespace {

class PlatformFile final : public ExtentFile {
 public:
  explicit PlatformFile(platform::File file) : file_(std::move(file)) {}

  FileTransfer readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    const platform::IoStatus status = file_.readAt(offset, buffer);
    return {status.transferred, status.systemError};
  }

  FileTransfer writeAt(std::uint64_t offset, std::span<const std::byte> data) override {
    const platform::IoStatus status = file_.writeAt(offset, data);
    return {status.transferred, status.systemError};
  }

  // On failure the size is 0 and systemError holds the code; callers must check systemError,
  // because 0 is also a legitimate size.
  std::uint64_t size(std::uint32_t& systemError) override {
    const platform::SystemResult<std::uint64_t> size = file_.size();
    systemError = size.ok() ? 0 : size.systemError();
    return size.ok() ? size.value() : 0;
  }

 private:
  platform::File file_;
};

}  // namespace

OpenedFile PlatformFiles::open(std::u16string_view path, bool writable) {
  auto opened = platform::File::open(path, writable ? platform::FileOpenMode::readWriteExisting
                                                    : platform::FileOpenMode::readExisting);
  if (!opened.ok()) {
    // Only a not-found error maps to vixDiskErrorFileNotFound; every other failure, such as access
    // denied, becomes vixDiskErrorFileOpen. Both keep the system code.
    const bool missing = platform::kindOfSystemError(opened.systemError()) == platform::SystemErrorKind::notFound;
    return {nullptr,
            failure(missing ? vixDiskErrorFileNotFound : vixDiskErrorFileOpen,
                    (missing ? "not found: " : "cannot open ") + describeName(path) + (writable ? " for writing" : ""),
                    opened.systemError())};
  }
  return {std::make_unique<PlatformFile>(std::move(opened).value()), success()};
}

}  // namespace orvicel::vixdisk
