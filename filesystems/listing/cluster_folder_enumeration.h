// The folder enumeration of the file systems that keep folders in
// clusters (FAT, exFAT): the handle walks a folder's bytes or a result
// list; a record parsed from disk carries its name in the handle.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>

#include "filesystems/listing/dir_handle.h"
#include "filesystems/listing/folder_enumeration.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

template <typename Handle, auto findNext, auto closeDir, auto mode>
class ClusterFolderEnumeration final : public FolderEnumeration {
 public:
  ClusterFolderEnumeration(std::unique_ptr<Handle> handle, std::uint32_t folderId, const ScanEntry& first,
                           std::uint32_t index, std::uint32_t size, std::int32_t arrayBytes)
      : handle_(std::move(handle)), folderId_(folderId), index_(index), size_(size),
        arrayRows_(static_cast<std::size_t>(std::max(arrayBytes, 0)) / scanEntrySize) {
    record_ = first;
  }
  ~ClusterFolderEnumeration() override { closeDir(std::move(handle_)); }

  std::u16string_view readerName() const override { return handle_->currentLongName(); }
  std::uint32_t folderId() const override { return folderId_; }
  bool advance() override { return findNext(*handle_, record_, mode, index_) == FindNext::found; }
  std::uint32_t percentDone() const override { return percentOf(index_, size_); }
  std::size_t announcedRows() const override { return arrayRows_; }

 private:
  std::unique_ptr<Handle> handle_;
  std::uint32_t folderId_;
  std::uint32_t index_;
  std::uint32_t size_;
  std::size_t arrayRows_;
};

}  // namespace orvicel
