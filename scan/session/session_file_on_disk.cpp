/*
 * Binds the session writer and reader to real files. A save creates a ".part" file beside the
 * target, streams the blocks into it through FileSink and closes it. Only when both the write and
 * the close succeed does replaceWith swap the part file into the target's name. The part file is
 * deleted on any failure. Opening for a load wraps the file, with the size taken at open, in
 * FileBytes, so the trailer and block readers see a fixed length.
 */
#include "scan/session/session_file_on_disk.h"

#include <limits>
#include <string>

#include "platform/file.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

class FileSink final : public ByteSink {
 public:
  explicit FileSink(platform::File& file) : file_(file) {}
  // Writes in slices because one platform write moves at most 4 GiB - 1 bytes: a 5 GiB span goes
  // out as 4 GiB - 1, then 1 GiB + 1. A short transfer counts as failure, since a partly written
  // block leaves the file unreadable.
  bool write(std::span<const std::uint8_t> bytes) override {
    // One call moves at most 4 GiB - 1 bytes; blocks are far smaller, but
    // the sink does not rely on it.
    constexpr std::size_t largestCall = std::numeric_limits<std::uint32_t>::max();
    while (!bytes.empty()) {
      const std::span<const std::uint8_t> part = bytes.first(std::min(bytes.size(), largestCall));
      const platform::IoStatus status = file_.write(std::as_bytes(part));
      if (!status.ok() || status.transferred != part.size()) return false;
      bytes = bytes.subspan(part.size());
    }
    return true;
  }

 private:
  platform::File& file_;
};

class FileBytes final : public SessionFileBytes {
 public:
  FileBytes(platform::File file, std::uint64_t size) : file_(std::move(file)), size_(size) {}
  std::uint64_t size() const override { return size_; }
  // A read that returns fewer bytes than asked, such as one running past the end, reports false,
  // so the reader never parses a partly filled buffer.
  bool readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
    const platform::IoStatus status = file_.readAt(offset, std::as_writable_bytes(out));
    return status.ok() && status.transferred == out.size();
  }

 private:
  platform::File file_;
  std::uint64_t size_;
};

// Called only for results other than written; anything but tooLarge becomes writeFailed.
SessionSaveResult saveResultOf(SessionWriteResult result) {
  return result == SessionWriteResult::tooLarge ? SessionSaveResult::tooLarge : SessionSaveResult::writeFailed;
}

// Puts the whole new file in place of the old one: the old one is moved
// aside first and comes back when the new one cannot take its name.
bool replaceWith(const std::u16string& written, const std::u16string& target) {
  // The ".old" name is the same for every save of this target, so one left over from an
  // interrupted replace is removed before reuse.
  const std::u16string aside = target + u".old";
  const bool hadTarget = platform::pathExists(target);
  if (hadTarget) {
    (void)platform::removeFile(aside);
    if (!platform::renamePath(target, aside).ok()) return false;
  }
  // If the new file cannot take the name, the old session is moved back. A failure of that move is
  // ignored, which leaves the old session under ".old".
  if (!platform::renamePath(written, target).ok()) {
    if (hadTarget) (void)platform::renamePath(aside, target);
    return false;
  }
  if (hadTarget) (void)platform::removeFile(aside);
  return true;
}

}  // namespace

SessionSaveResult saveSessionFile(std::u16string_view path, const ResultLists& lists, const AllocationMap* map,
                                  SessionTrailer& trailer, SessionProgress& progress) {
  const std::u16string target(path);
  const std::u16string partial = target + u".part";
  // A part file is ours, left by a save that did not finish.
  (void)platform::removeFile(partial);
  auto created = platform::File::createNew(partial, {.exclusive = true});
  if (!created.ok()) return SessionSaveResult::cannotCreate;
  platform::File file = std::move(created).value();
  FileSink sink(file);
  const SessionWriteResult written = writeSessionBlocks(sink, lists, map, trailer, progress);
  // The close is checked as well as the writes; a save whose close fails still ends as
  // writeFailed.
  const bool closed = file.close().ok();
  if (written != SessionWriteResult::written || !closed) {
    (void)platform::removeFile(partial);
    // The writer's own result takes precedence over a failed close.
    return written != SessionWriteResult::written ? saveResultOf(written) : SessionSaveResult::writeFailed;
  }
  if (!replaceWith(partial, target)) {
    (void)platform::removeFile(partial);
    return SessionSaveResult::cannotReplace;
  }
  return SessionSaveResult::saved;
}

std::unique_ptr<SessionFileBytes> openSessionFile(std::u16string_view path) {
  auto opened = platform::File::open(path, platform::FileOpenMode::readExisting);
  if (!opened.ok()) return nullptr;
  platform::File file = std::move(opened).value();
  // The size is read once here and FileBytes reports it from then on.
  const auto size = file.size();
  if (!size.ok()) return nullptr;
  return std::make_unique<FileBytes>(std::move(file), size.value());
}

}  // namespace orvicel
