// A fake of the system's import of encrypted files, and $EFS metadata and
// encrypted files for the tests that hand it streams.
#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/efs/encrypted_file_import.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/ntfs/data/fake_ntfs_volume.h"
#include "tests/filesystems/ntfs/record_builder.h"

namespace orvicel::test {

using Bytes = std::vector<std::uint8_t>;

// Takes the stream as the system would: creates the file first, then reads
// the stream piece by piece into it. It can refuse after some bytes, and
// play the user's Skip after the first piece.
class FakeImport final : public EncryptedFileImport {
 public:
  bool onNtfsVolume(std::u16string_view path) override {
    asked.emplace_back(path);
    return ntfs;
  }

  bool importFile(std::u16string_view path, EfsImportStream& stream) override {
    ++imports;
    importedTo = std::u16string(path);
    std::ofstream out(std::filesystem::path(importedTo), std::ios::binary);
    Bytes piece(4096);
    while (const std::size_t got = stream.read(piece)) {
      received.insert(received.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
      out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(got));
      if (skipAfterFirstPiece != nullptr) skipAfterFirstPiece->skipCurrentFile.store(true);
      if (refuseAfter && received.size() >= *refuseAfter) return false;
    }
    return !stream.failed();
  }

  bool ntfs = true;
  std::optional<std::size_t> refuseAfter;
  RecoveryRun* skipAfterFirstPiece = nullptr;
  std::vector<std::u16string> asked;
  int imports = 0;
  std::u16string importedTo;
  Bytes received;
};

inline Bytes metadataOf(std::uint32_t length, std::uint8_t fill) {
  Bytes metadata(length, fill);
  storeLittleEndian<std::uint32_t>(metadata.data(), length);
  return metadata;
}

// An encrypted file "secret.jpg" of `size` bytes in FILE record `number`:
// its key records `metadata`, its data in `runs`.
inline ScanEntry putEncryptedFile(FakeNtfsVolume& volume, std::uint64_t number, std::span<const RunSpec> runs,
                                  std::uint64_t size, const Bytes& metadata) {
  RecordBuilder builder(1024, static_cast<std::uint32_t>(number));
  builder.standardInformation().fileName(u"secret.jpg");
  builder.resident(attributeLoggedUtilityStream, metadata, u"$EFS");
  builder.nonResident(attributeData, makeRunList(runs), size);
  return ntfsEntry(number, volume.putRecord(number, builder.build()), size, ntfsAttributeEncrypted);
}

}  // namespace orvicel::test
