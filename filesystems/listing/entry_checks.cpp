#include "filesystems/listing/entry_checks.h"

#include <atomic>

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

TypeChecker EntryChecks::selectTypeChecker(const ScanEntry&, std::u16string_view) { return nullptr; }

// Without checkers nothing can confirm a candidate start, so the file keeps
// the cluster it names and is marked as one no checker vouches for.
void EntryChecks::reconstructFat32FileStart(ScanEntry& entry, std::span<std::byte>, std::u16string_view) {
  entry.kind = entryKindLikelyOverwritten;
}

void EntryChecks::reconstructFat32DirStart(ScanEntry&, std::span<std::byte>) {}

int runTypeChecker(std::uint32_t cluster, ScanEntry& entry, std::span<std::byte> buffer, TypeChecker checker) {
  if (checker == nullptr || buffer.size() < minTypeCheckerBufferBytes) return 0;
  return checker(cluster, entry, buffer);
}

namespace {
EntryChecks defaultChecks;
std::atomic<EntryChecks*> installedChecks{nullptr};
}  // namespace

EntryChecks* setEntryChecks(EntryChecks* checks) { return installedChecks.exchange(checks); }

EntryChecks& entryChecks() {
  EntryChecks* checks = installedChecks.load();
  return checks != nullptr ? *checks : defaultChecks;
}

}  // namespace orvicel
