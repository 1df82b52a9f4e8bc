#include "app/hex_view/entry_bytes.h"

namespace orvicel {

namespace {

class EntryBytes final : public HexByteSource {
 public:
  EntryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved, const ScanEntry& entry)
      : fileSystem_(fileSystem), volume_(volume), carved_(carved), entry_(entry) {}

  std::uint64_t size() const override { return fileSystem_.dataSize(entry_); }
  std::size_t read(std::uint64_t offset, std::span<std::byte> destination) override {
    return fileSystem_.readRange(volume_, carved_, entry_, offset, destination);
  }

 private:
  const FileSystem& fileSystem_;
  MountedVolume& volume_;
  CarvedFileData& carved_;
  const ScanEntry entry_;
};

}  // namespace

std::unique_ptr<HexByteSource> entryBytes(const FileSystem& fileSystem, MountedVolume& volume, CarvedFileData& carved,
                                          const ScanEntry& entry) {
  return std::make_unique<EntryBytes>(fileSystem, volume, carved, entry);
}

}  // namespace orvicel
