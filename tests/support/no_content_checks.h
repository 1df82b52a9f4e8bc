// The entry checks of a listing that judges nothing by content: no extension
// has a checker, so a deleted file is "likely overwritten", and a deleted
// FAT32 entry keeps the first cluster its slot names. For tests that are
// about something else than the content checks.
#pragma once

#include "filesystems/listing/entry_checks.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::test {

class NoContentChecks final : public EntryChecks {
 public:
  TypeChecker selectTypeChecker(std::u16string_view) const override { return nullptr; }
  bool runTypeChecker(MountedVolume&, std::uint32_t, ScanEntry&, std::span<std::byte>, TypeChecker) override {
    return false;
  }
  void reconstructFat32FileStart(MountedVolume&, ScanEntry& entry, std::span<std::byte>, std::u16string_view) override {
    entry.kind = entryKindLikelyOverwritten;
  }
  void reconstructFat32DirStart(MountedVolume&, ScanEntry&, std::span<std::byte>) override {}
};

// One shared instance: it has no state.
inline NoContentChecks& noContentChecks() {
  static NoContentChecks checks;
  return checks;
}

}  // namespace orvicel::test
