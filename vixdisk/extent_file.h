// The files a disk is made of, seen through a narrow seam: positioned reads
// and writes and a size. The product opens real files through the platform
// layer; the fuzz targets and the damage tests hand in files held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vixdisk/status.h"

namespace orvicel::vixdisk {

struct FileTransfer {
  // Bytes moved. Fewer than asked without an error only at the end of the file.
  std::uint32_t transferred = 0;
  std::uint32_t systemError = 0;  // 0 on success
};

class ExtentFile {
 public:
  virtual ~ExtentFile() = default;
  // At most 4 GiB - 1 bytes per call.
  virtual FileTransfer readAt(std::uint64_t offset, std::span<std::byte> buffer) = 0;
  virtual FileTransfer writeAt(std::uint64_t offset, std::span<const std::byte> data) = 0;
  // The size now; 0 with a non-zero systemError when the query failed.
  virtual std::uint64_t size(std::uint32_t& systemError) = 0;
};

struct OpenedFile {
  std::unique_ptr<ExtentFile> file;
  Status status;
};

class FileOpener {
 public:
  virtual ~FileOpener() = default;
  // The file must exist; it is never created. Without writable the file is
  // opened for reading only, so that reading a source can never change it.
  virtual OpenedFile open(std::u16string_view path, bool writable) = 0;
};

// Reads exactly buffer.size() bytes or fails: a short read means the file is
// shorter than its metadata claims, which is damage, not zeros.
Status readExactly(ExtentFile& file, std::uint64_t offset, std::span<std::byte> buffer, std::u16string_view name);
Status writeExactly(ExtentFile& file, std::uint64_t offset, std::span<const std::byte> data, std::u16string_view name);

// For messages: a UTF-16 name as UTF-8, any broken unit as '?'.
std::string describeName(std::u16string_view name);

}  // namespace orvicel::vixdisk
