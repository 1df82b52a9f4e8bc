/*
 * Applies and reads the check marks of a Listing and turns them into the recover commands'
 * decisions. The selection commands and toggleCheck change only rows that rowTakesCheck accepts.
 * planRecovery and joinRange read the marks of every row and tell folders by the folder attribute
 * bit. When nothing is checked, planRecovery falls back to the focused row. joinRange walks the
 * checked rows in list order and stops at the first checked folder.
 */
#include "app/explorer/check_marks.h"

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

// A folder is told by its attribute bit, not by its kind, so a plain folder entry counts as a
// folder here.
bool isFolder(const ScanEntry& record) { return (record.attribute & attributeFolder) != 0; }

template <typename Mark>
void markEveryRow(const Listing& listing, Mark mark) {
  for (std::size_t row = 0; row < listing.size(); ++row) {
    // A row that takes no check keeps whatever mark it already had.
    if (rowTakesCheck(listing.record(row))) listing.setChecked(row, mark(listing.checked(row)));
  }
}

}  // namespace

// The rows that show a check box: entries, not the rows that stand for a
// folder itself, a virtual folder or a link to one.
bool rowTakesCheck(const ScanEntry& record) { return record.kind < entryKindDotRecord; }

bool rowIsFile(const ScanEntry& record) { return rowTakesCheck(record) && (record.attribute & attributeFolder) == 0; }

bool toggleCheck(const Listing& listing, std::int64_t row) {
  // The range check runs before the cast, so -1 and any row at or past size() are refused.
  if (row < 0 || static_cast<std::uint64_t>(row) >= listing.size()) return false;
  const auto at = static_cast<std::size_t>(row);
  if (!rowTakesCheck(listing.record(at))) return false;
  listing.setChecked(at, !listing.checked(at));
  return true;
}

void selectAll(const Listing& listing) {
  markEveryRow(listing, [](bool) { return true; });
}

void unselectAll(const Listing& listing) {
  markEveryRow(listing, [](bool) { return false; });
}

void invertSelection(const Listing& listing) {
  markEveryRow(listing, [](bool checked) { return !checked; });
}

RecoverPlan planRecovery(const Listing& listing, std::int64_t focused) {
  RecoverPlan plan{RecoverDecision::recover};
  // False for -1 (no focus) and for a focus past the end of the listing.
  const bool onRow = focused >= 0 && static_cast<std::uint64_t>(focused) < listing.size();
  std::optional<std::size_t> firstChecked;
  for (std::size_t row = 0; row < listing.size(); ++row) {
    if (!listing.checked(row)) continue;
    // Set only once, so it holds the lowest checked row.
    if (!firstChecked) firstChecked = row;
    ++plan.checkedRows;
    if (isFolder(listing.record(row))) ++plan.checkedFolders;
  }
  if (plan.checkedRows > 0) {
    // The title names something that is recovered: the focused row only
    // when it is among the checked ones.
    const bool focusedChecked = onRow && listing.checked(static_cast<std::size_t>(focused));
    // Example: with rows 2 and 5 checked and focus on 3, namedRow is 2; with focus on 5, namedRow
    // is 5.
    plan.namedRow = focusedChecked ? static_cast<std::size_t>(focused) : *firstChecked;
    return plan;
  }
  // With nothing checked, the focused row counts as the only checked one, but only if it could
  // take a check.
  if (onRow && rowTakesCheck(listing.record(static_cast<std::size_t>(focused)))) {
    plan.decision = RecoverDecision::recoverFocused;
    plan.checkedRows = 1;
    plan.namedRow = static_cast<std::size_t>(focused);
    plan.checkedFolders = isFolder(listing.record(plan.namedRow)) ? 1 : 0;
    return plan;
  }
  // Example: with one row and no usable focus the decision is nothingToRecover; with several rows
  // it is pleaseSelectFiles.
  plan.decision = listing.size() == 1 ? RecoverDecision::nothingToRecover : RecoverDecision::pleaseSelectFiles;
  return plan;
}

JoinRange joinRange(const Listing& listing) {
  JoinRange range;
  for (std::size_t row = 0; row < listing.size(); ++row) {
    if (!listing.checked(row)) continue;
    // Files after the first checked folder are not counted. With a, b, a folder and c checked,
    // files is 2, last is b and stoppedAtFolder is true, so the join is possible but not offered.
    if (isFolder(listing.record(row))) {
      range.stoppedAtFolder = true;
      break;
    }
    if (range.files == 0) range.first = listing.name(row);
    range.last = listing.name(row);
    ++range.files;
  }
  // The name is left empty unless at least two files were counted.
  if (range.possible()) range.name = joinName(range.first, range.last);
  return range;
}

std::u16string joinName(std::u16string_view first, std::u16string_view last) {
  std::u16string name(first);
  name.append(u" - ");
  name.append(last);
  // The cut drops units from the end, so a long last name loses its tail first.
  if (name.size() > joinNameCapacity) name.resize(joinNameCapacity);
  return name;
}

}  // namespace orvicel
