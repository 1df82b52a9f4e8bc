// Files held in memory, for the fuzz targets and for tests that damage a
// disk's bytes on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vixdisk/extent_file.h"

namespace orvicel::vixdisk {

// Files opened here refer back to the folder: keep it in place (not moved)
// while they are open.
class MemoryFolder final : public FileOpener {
 public:
  using Bytes = std::vector<std::byte>;

  // Adds or replaces a file.
  void put(std::u16string_view path, Bytes content);
  // Files already opened keep their bytes.
  void remove(std::u16string_view path);
  // Null when there is no such file. Writes through an opened file show here.
  Bytes* find(std::u16string_view path);

  // Every read at or past this byte offset of any file fails with an I/O
  // error, as a failing medium would.
  void failReadsFrom(std::uint64_t offset) { failReadsFrom_ = offset; }
  // A write that would make a file larger than this fails, as on a full
  // disk; hostile offsets must not make a test allocate gigabytes.
  void limitFileSize(std::uint64_t bytes) { sizeLimit_ = bytes; }

  OpenedFile open(std::u16string_view path, bool writable) override;

  // The number of open() calls that asked for writing.
  int writableOpens() const { return writableOpens_; }
  // The number of reads done through every file opened here.
  std::uint64_t reads() const { return reads_; }

 private:
  std::map<std::u16string, std::shared_ptr<Bytes>, std::less<>> files_;
  std::uint64_t failReadsFrom_ = UINT64_MAX;
  std::uint64_t sizeLimit_ = 256u << 20;
  int writableOpens_ = 0;
  std::uint64_t reads_ = 0;
};

}  // namespace orvicel::vixdisk
