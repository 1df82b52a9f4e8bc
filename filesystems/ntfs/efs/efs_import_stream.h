// The raw backup stream through which Windows re-creates an EFS-encrypted
// file (OpenEncryptedFileRaw with CREATE_FOR_IMPORT, WriteEncryptedFileRaw):
// a stream header, the file's $EFS metadata (its key records, from the
// $LOGGED_UTILITY_STREAM attribute), a header for the unnamed data stream,
// then the ciphertext in blocks of at most 64 KiB, each behind a 512-byte
// block header. The ciphertext is the file's clusters as they lie on the
// disk, up to the size rounded up to whole sectors: EFS encrypts whole
// 512-byte units, so the tail past the size is needed to decrypt the last.
//
// The stream is produced piece by piece as the import asks for it; at most
// one block is held at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvicel {

// $EFS metadata longer than this is not one Windows wrote.
inline constexpr std::uint32_t maxEfsMetadataBytes = 8192;
inline constexpr std::uint32_t efsBlockDataBytes = 65536;
inline constexpr std::uint32_t efsBlockHeaderBytes = 512;

// The stream's length for ciphertext of paddedSize bytes and $EFS metadata
// of efsLength bytes.
std::uint64_t efsRawStreamSize(std::uint64_t paddedSize, std::uint32_t efsLength);

// The $EFS metadata within the attribute's value: as long as the length at
// its start says, which must lie within the value, leave room for the
// length itself and not exceed maxEfsMetadataBytes. None otherwise.
std::optional<std::span<const std::uint8_t>> efsMetadataIn(std::span<const std::uint8_t> attributeValue);

// The encrypted file's bytes as they lie on the disk (holes as zeros).
class EfsCiphertextSource {
 public:
  virtual ~EfsCiphertextSource() = default;
  // Fills out with the bytes from offset on; false when they cannot be
  // read (the device was lost, the data ends early).
  virtual bool read(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class EfsImportStream {
 public:
  // metadata: as efsMetadataIn hands it out. sectorBytes: the volume's
  // sector size, to which the ciphertext is padded (a power of two).
  EfsImportStream(std::span<const std::uint8_t> metadata, std::uint64_t fileSize, std::uint32_t sectorBytes,
                  EfsCiphertextSource& source);

  std::uint64_t size() const { return total_; }

  // The next bytes of the stream, at most out.size(); 0 at its end, and
  // from a failed read on (failed() then tells).
  std::size_t read(std::span<std::uint8_t> out);
  bool failed() const { return failed_; }

 private:
  void stageNextBlock();

  std::uint64_t fileBytesLeft_;
  std::uint64_t paddedBytesLeft_;
  std::uint64_t nextBlockOffset_ = 0;
  std::uint64_t total_;
  EfsCiphertextSource& source_;
  std::vector<std::uint8_t> staged_;
  std::size_t stagedAt_ = 0;
  bool failed_ = false;
};

}  // namespace orvicel
