/*
 * Builds the raw import stream lazily. The constructor stages the stream header, the metadata and
 * the data-stream header in staged_, and read hands those out first. Each time staged_ runs dry,
 * stageNextBlock replaces it with one block header and up to 64 KiB of ciphertext pulled from the
 * source. paddedBytesLeft_ decides how many blocks follow, and fileBytesLeft_ only feeds the
 * file-byte fields of each header. The first failed source read sticks.
 */
#include "filesystems/ntfs/efs/efs_import_stream.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/ceil_div.h"
#include "core/little_endian.h"

namespace orvicel {

namespace {

// The byte counts appendStreamHeader and appendDataStreamHeader write: 4+8+8+4+8+12+4+6+8+4 = 66,
// and 4+8+12+4+14 = 42.
constexpr std::size_t streamHeaderBytes = 66;
constexpr std::size_t dataStreamHeaderBytes = 42;

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Tags are ASCII written as UTF-16LE.
void appendTag(std::vector<std::uint8_t>& out, std::string_view tag) {
  for (const char c : tag) {
    out.push_back(static_cast<std::uint8_t>(c));
    out.push_back(0);
  }
}

void appendZeros(std::vector<std::uint8_t>& out, std::size_t count) { out.insert(out.end(), count, 0); }

void appendStreamHeader(std::vector<std::uint8_t>& out) {
  appendU32(out, 0x100);
  appendTag(out, "ROBS");
  appendZeros(out, 8);
  appendU32(out, 0x1E);
  appendTag(out, "NTFS");
  appendZeros(out, 12);
  appendU32(out, 2);
  for (const std::uint8_t b : {0x10, 0x19, 0x20, 0x02, 0x00, 0x00}) out.push_back(b);
  appendTag(out, "GURE");
  appendZeros(out, 4);
}

void appendDataStreamHeader(std::vector<std::uint8_t>& out) {
  appendU32(out, 0x2A);
  appendTag(out, "NTFS");
  appendZeros(out, 12);
  appendU32(out, 0x0E);
  appendTag(out, "::$DATA");
}

void appendBlockHeader(std::vector<std::uint8_t>& out, std::uint64_t fileOffset, std::uint32_t fileBytes,
                       std::uint32_t dataBytes) {
  // The fields take 48 bytes; the rest of the 512-byte header, 464 bytes, is zeros. The first
  // field is the whole block's length, header included.
  const std::size_t start = out.size();
  appendU32(out, dataBytes + efsBlockHeaderBytes);
  appendTag(out, "GURE");
  appendU32(out, 0);
  appendU32(out, static_cast<std::uint32_t>(fileOffset));
  appendU32(out, static_cast<std::uint32_t>(fileOffset >> 32));
  appendU32(out, 0x1F0);
  appendU32(out, fileBytes);
  appendU32(out, fileBytes);
  for (const std::uint8_t b : {0x00, 0x00, 0x10, 0x10}) out.push_back(b);
  appendU32(out, 0x0001010B);
  appendU32(out, dataBytes);
  appendZeros(out, efsBlockHeaderBytes - (out.size() - start));
}

}  // namespace

std::uint64_t efsRawStreamSize(std::uint64_t paddedSize, std::uint32_t efsLength) {
  // One 512-byte header per started block. For paddedSize 70000 and efsLength 1000: 70000 + 2×512
  // + 1000 + 66 + 42 = 72132.
  return paddedSize + efsBlockHeaderBytes * ceilDiv(paddedSize, efsBlockDataBytes) + efsLength +
         streamHeaderBytes + dataStreamHeaderBytes;
}

std::optional<std::span<const std::uint8_t>> efsMetadataIn(std::span<const std::uint8_t> attributeValue) {
  if (attributeValue.size() < 4) return std::nullopt;
  const std::uint32_t length = loadLittleEndian<std::uint32_t>(attributeValue.data());
  // The length counts its own 4-byte field, so anything below 4 cannot be valid.
  if (length < 4 || length > attributeValue.size() || length > maxEfsMetadataBytes) return std::nullopt;
  return attributeValue.first(length);
}

EfsImportStream::EfsImportStream(std::span<const std::uint8_t> metadata, std::uint64_t fileSize,
                                 std::uint32_t sectorBytes, EfsCiphertextSource& source)
    : fileBytesLeft_(fileSize),
      // Sizes come from a FILE record: one within a sector of the 64-bit
      // limit cannot be a real file and is not rounded past it, and a
      // volume without a sector size gives nothing to round to.
      paddedBytesLeft_(sectorBytes == 0 || fileSize > UINT64_MAX - sectorBytes
                           ? fileSize
                           : ceilDiv(fileSize, sectorBytes) * sectorBytes),
      total_(efsRawStreamSize(paddedBytesLeft_, static_cast<std::uint32_t>(metadata.size()))),
      source_(source) {
  // total_ can use paddedBytesLeft_ because it is declared after it and so is initialized later. A
  // file of 1000 bytes on 512-byte sectors pads to 1024.
  staged_.reserve(streamHeaderBytes + metadata.size() + dataStreamHeaderBytes);
  appendStreamHeader(staged_);
  staged_.insert(staged_.end(), metadata.begin(), metadata.end());
  appendDataStreamHeader(staged_);
}

void EfsImportStream::stageNextBlock() {
  // The data size follows the padded size and the header's file size follows the real one. For a
  // 1000-byte file: one block with dataBytes 1024 and fileBytes 1000.
  const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(efsBlockDataBytes, paddedBytesLeft_));
  const auto fileBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(efsBlockDataBytes, fileBytesLeft_));
  staged_.clear();
  stagedAt_ = 0;
  appendBlockHeader(staged_, nextBlockOffset_, fileBytes, dataBytes);
  const std::size_t dataStart = staged_.size();
  staged_.resize(dataStart + dataBytes);
  // Ciphertext offsets advance by padded bytes, without the headers. On failure nothing of the
  // half-built block is handed out.
  if (!source_.read(nextBlockOffset_, std::span(staged_).subspan(dataStart))) {
    failed_ = true;
    staged_.clear();
    return;
  }
  // The counters move only after a successful read.
  paddedBytesLeft_ -= dataBytes;
  fileBytesLeft_ -= fileBytes;
  nextBlockOffset_ += dataBytes;
}

std::size_t EfsImportStream::read(std::span<std::uint8_t> out) {
  std::size_t given = 0;
  while (given < out.size() && !failed_) {
    if (stagedAt_ == staged_.size()) {
      // With nothing left to pad, the stream ends. A file of size 0 ends right after the three
      // headers.
      if (paddedBytesLeft_ == 0) break;
      stageNextBlock();
      continue;
    }
    const std::size_t count = std::min(out.size() - given, staged_.size() - stagedAt_);
    std::copy_n(staged_.begin() + static_cast<std::ptrdiff_t>(stagedAt_), count, out.begin() + static_cast<std::ptrdiff_t>(given));
    stagedAt_ += count;
    given += count;
  }
  // A failure discards even the bytes copied during this call.
  return failed_ ? 0 : given;
}

}  // namespace orvicel
