// The column and direction listings are sorted by. The NTFS Lost files and
// RAW files folders can hold every record of the volume: they list
// unsorted, and the order chosen before comes back with the next ordinary
// folder. A search's hits come in the order found and are shown so, until
// a column is clicked; the folder's order comes back after them as well.
#pragma once

#include <optional>

#include "app/explorer/sort_entries.h"

namespace orvicel {

struct SortChoice {
  SortColumn column = SortColumn::name;
  SortState state = SortState::ascending;
  friend bool operator==(const SortChoice&, const SortChoice&) = default;
};

class SortSettings {
 public:
  // The order a listing of a folder uses: unsorted for the big list
  // folders (the choice before is kept, once), else the choice kept.
  SortChoice forFolder(bool bigListFolder);
  // The order a new search's hits are shown in: unsorted, the choice
  // before kept (once) for the next ordinary folder.
  SortChoice forSearchResults();
  // A column click's result becomes the choice.
  void choose(SortChoice choice) { choice_ = choice; }
  SortChoice current() const { return choice_; }

 private:
  SortChoice unsortedKeepingTheChoice();

  SortChoice choice_;
  std::optional<SortChoice> saved_;
};

}  // namespace orvicel
