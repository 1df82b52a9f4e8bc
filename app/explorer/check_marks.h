// The check marks of a listing and the decisions the recover commands take
// from them. The rows that stand for folders themselves (the folder's own
// row and the virtual folders) are never checked by the selection
// commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/explorer/listing.h"

namespace orvicel {

// Whether a row takes a check mark from Select all and the others.
bool rowTakesCheck(const ScanEntry& record);
// Whether a row is a file that the commands on one file (Recover
// (DEFRAGMENTATION) and the like) are offered for: it takes a check mark
// and is no folder.
bool rowIsFile(const ScanEntry& record);

// Space on a row: flips its mark; false (and nothing) for a row that takes
// none or a row past the listing.
bool toggleCheck(const Listing& listing, std::int64_t row);

void selectAll(const Listing& listing);
void unselectAll(const Listing& listing);
void invertSelection(const Listing& listing);

// What Recover does with the marks.
enum class RecoverDecision : std::uint8_t {
  recover,             // the checked rows
  recoverFocused,      // nothing checked: the focused row is checked on the user's behalf first
  nothingToRecover,    // "Sorry, there is nothing to recovery!": the listing holds one row
  pleaseSelectFiles,   // "Please select the files to recovery (check them on list).": no check, no row to check
};

struct RecoverPlan {
  RecoverDecision decision;
  std::size_t checkedRows = 0;
  std::size_t checkedFolders = 0;
  // The row the output folder's dialog names: the focused row when it is
  // recovered, else the first checked one.
  std::size_t namedRow = 0;
};

// `focused` is the focused row, -1 for none.
RecoverPlan planRecovery(const Listing& listing, std::int64_t focused);

// The join of the checked rows (Recover (JOIN)): counted in list order up
// to the first checked folder; it needs at least two files.
struct JoinRange {
  std::size_t files = 0;
  bool stoppedAtFolder = false;
  std::u16string first;  // display name of the first checked file
  std::u16string last;   // and of the last one counted
  std::u16string name;   // "first - last", at most 511 units
  // The command joins the files counted before a checked folder.
  bool possible() const { return files >= 2; }
  // The menu offers the join only when no checked folder cuts it short.
  bool offered() const { return possible() && !stoppedAtFolder; }
};

JoinRange joinRange(const Listing& listing);

inline constexpr std::size_t joinNameCapacity = 511;

// "first - last", cut to joinNameCapacity units.
std::u16string joinName(std::u16string_view first, std::u16string_view last);

}  // namespace orvicel
