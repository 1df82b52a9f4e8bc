/*
 * Serves byte vectors held in memory as files. MemoryFolder maps each path to a shared vector, and
 * open hands out a MemoryFile that shares that vector and holds references to the folder's failure
 * offset, size limit and read counter. A setting changed on the folder therefore reaches files
 * already open, and the folder must outlive them. Writes go into the shared vector, so find shows
 * them, and a removed file's bytes stay alive while an opened file holds them.
 */
#include "tests/support/memory_files.h"

#include <algorithm>
#include <cstring>

namespace orvicel::vixdisk {
namespace {

// Error codes that mean the same on both systems' lists as far as a log
// reader cares: "not found", "bad handle", "I/O error", "disk full".
constexpr std::uint32_t notFoundError = 2;
constexpr std::uint32_t badHandleError = 9;
constexpr std::uint32_t ioError = 5;
constexpr std::uint32_t diskFullError = 28;

class MemoryFile final : public ExtentFile {
 public:
  MemoryFile(std::shared_ptr<MemoryFolder::Bytes> bytes, bool writable, const std::uint64_t& failReadsFrom,
             const std::uint64_t& sizeLimit, std::uint64_t& reads)
      : bytes_(std::move(bytes)),
        writable_(writable),
        failReadsFrom_(failReadsFrom),
        sizeLimit_(sizeLimit),
        reads_(reads) {}

  FileTransfer readAt(std::uint64_t offset, std::span<std::byte> buffer) override {
    ++reads_;
    const std::uint64_t size = bytes_->size();
    // A read that starts at or past the end gives zero bytes and no error, even when it is past
    // the failure offset.
    if (offset >= size) return {0, 0};
    const std::uint64_t available = std::min<std::uint64_t>(buffer.size(), size - offset);
    // The read fails when its last byte would reach the failure offset: with failReadsFrom at 100,
    // 10 bytes at offset 90 end at 100 and succeed, while 11 bytes fail.
    if (offset + available > failReadsFrom_) return {0, ioError};
    std::memcpy(buffer.data(), bytes_->data() + offset, static_cast<std::size_t>(available));
    return {static_cast<std::uint32_t>(available), 0};
  }

  FileTransfer writeAt(std::uint64_t offset, std::span<const std::byte> data) override {
    if (!writable_) return {0, badHandleError};
    // Two comparisons rather than offset + size, so that a huge offset cannot wrap the sum and
    // pass the limit.
    if (offset > sizeLimit_ || data.size() > sizeLimit_ - offset) return {0, diskFullError};
    const std::size_t end = static_cast<std::size_t>(offset) + data.size();
    // Resizing zero-fills any gap between the old end and offset.
    if (end > bytes_->size()) bytes_->resize(end);
    std::memcpy(bytes_->data() + offset, data.data(), data.size());
    return {static_cast<std::uint32_t>(data.size()), 0};
  }

  std::uint64_t size(std::uint32_t& systemError) override {
    systemError = 0;
    return bytes_->size();
  }

 private:
  std::shared_ptr<MemoryFolder::Bytes> bytes_;
  bool writable_;
  const std::uint64_t& failReadsFrom_;
  const std::uint64_t& sizeLimit_;
  std::uint64_t& reads_;
};

}  // namespace

void MemoryFolder::put(std::u16string_view path, Bytes content) {
  files_[std::u16string(path)] = std::make_shared<Bytes>(std::move(content));
}

void MemoryFolder::remove(std::u16string_view path) {
  // The transparent comparator lets find take the view without building a std::u16string.
  if (const auto found = files_.find(path); found != files_.end()) files_.erase(found);
}

MemoryFolder::Bytes* MemoryFolder::find(std::u16string_view path) {
  const auto found = files_.find(path);
  return found == files_.end() ? nullptr : found->second.get();
}

OpenedFile MemoryFolder::open(std::u16string_view path, bool writable) {
  const auto found = files_.find(path);
  if (found == files_.end()) {
    return {nullptr, failure(vixDiskErrorFileNotFound, "no such file: " + describeName(path), notFoundError)};
  }
  // Counted only when the file exists and the open succeeds.
  if (writable) ++writableOpens_;
  return {std::make_unique<MemoryFile>(found->second, writable, failReadsFrom_, sizeLimit_, reads_), success()};
}

}  // namespace orvicel::vixdisk
