// A readers' table of the given readers only, installed for the life of the
// object (each reader stands for a file system of its own, and a plain
// cluster space for the volumes none opens); the table before it is put
// back at its end. For tests of the mount's own steps, whose volumes are
// never listed.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "disk/file_system_opener.h"

namespace orvicel::test {

class ReaderTable {
 public:
  // `unplacedKind`: the kind a volume none places is mounted as (the
  // program's table says NTFS); a reader of it must be among `readers`.
  explicit ReaderTable(std::span<FileSystemOpener* const> readers, FsKind unplacedKind = FsKind::none) {
    for (FileSystemOpener* reader : readers) owned_.push_back(std::make_unique<ReaderOnly>(reader));
    for (const auto& fileSystem : owned_) table_.push_back(fileSystem.get());
    previous_ = setFileSystemTable({.fileSystems = table_, .plainClusterSpace = &plain_, .unplacedKind = unplacedKind});
  }
  ~ReaderTable() { setFileSystemTable(previous_); }
  ReaderTable(const ReaderTable&) = delete;
  ReaderTable& operator=(const ReaderTable&) = delete;

 private:
  class ReaderOnly final : public VolumeFileSystem {
   public:
    explicit ReaderOnly(FileSystemOpener* reader) : reader_(reader) {}
    FileSystemOpener* opener() override { return reader_; }

   private:
    FileSystemOpener* reader_;
  };

  std::vector<std::unique_ptr<ReaderOnly>> owned_;
  std::vector<VolumeFileSystem*> table_;
  ReaderOnly plain_{nullptr};
  FileSystemTable previous_;
};

}  // namespace orvicel::test
