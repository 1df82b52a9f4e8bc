/*
 * Turns the display filter's nine check boxes into filter flags, and keeps their state in one
 * process-wide DisplayFilterChecks. checksForNewSource gives the starting state. checksForVolume
 * adjusts a copy for the volume being shown. displayFilterFlagsOf folds the checked boxes into the
 * flag word through filterBoxFlag.
 */
#include "app/display_filter/display_filter_checks.h"

#include "filesystems/listing/display_filter_flags.h"

namespace orvicel {

std::int32_t filterBoxFlag(FilterBox box) {
  switch (box) {
    case FilterBox::files: return displayFilter::files;
    case FilterBox::folders: return displayFilter::folders;
    case FilterBox::deleted: return displayFilter::deleted;
    case FilterBox::existing: return displayFilter::existing;
    case FilterBox::overwritten: return displayFilter::overwritten;
    case FilterBox::likelyOverwritten: return displayFilter::likelyOverwritten;
    case FilterBox::encrypted: return displayFilter::encrypted;
    case FilterBox::compressed: return displayFilter::compressed;
    case FilterBox::ntfsMetafiles: return displayFilter::ntfsMetafiles;
  }
  // Reached only for a value outside the enum, which then adds no flag.
  return 0;
}

std::int32_t displayFilterFlagsOf(const DisplayFilterChecks& checks) {
  // Box i is cast to FilterBox, so the array must follow the enum's order. Example: with only
  // Files and Deleted checked the result is nameMask | files | deleted.
  std::int32_t flags = displayFilter::nameMask;
  for (std::size_t i = 0; i < filterBoxCount; ++i) {
    if (checks.checked[i]) flags |= filterBoxFlag(static_cast<FilterBox>(i));
  }
  return flags;
}

DisplayFilterChecks checksForNewSource(bool showExisting) {
  DisplayFilterChecks checks;
  // filterRead keeps its default false here, so a new source starts with the mask edit disabled.
  checks.checked.fill(true);
  checks[FilterBox::ntfsMetafiles] = false;
  checks[FilterBox::existing] = showExisting;
  return checks;
}

bool isNtfsOnlyBox(FilterBox box) {
  return box == FilterBox::encrypted || box == FilterBox::compressed || box == FilterBox::ntfsMetafiles;
}

DisplayFilterChecks checksForVolume(DisplayFilterChecks checks, bool ntfsVolume) {
  // The checks arrive by value, so the stored state is not changed here; it only loses the
  // NTFS-only boxes once the dialog's cleared boxes are read back.
  if (ntfsVolume) return checks;
  for (std::size_t i = 0; i < filterBoxCount; ++i) {
    if (isNtfsOnlyBox(static_cast<FilterBox>(i))) checks.checked[i] = false;
  }
  return checks;
}

DisplayFilterChecks& storedDisplayFilterChecks() {
  // Built on the first call, with Existing shown.
  static DisplayFilterChecks checks = checksForNewSource(true);
  return checks;
}

}  // namespace orvicel
