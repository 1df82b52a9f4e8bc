// The column and direction listings are sorted by. The NTFS Lost files and
// RAW files folders can hold every record of the volume: they list
// unsorted, and the order chosen before comes back with the next ordinary
// folder.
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
  // A column click's result becomes the choice.
  void choose(SortChoice choice) { choice_ = choice; }
  SortChoice current() const { return choice_; }

 private:
  SortChoice choice_;
  std::optional<SortChoice> saved_;
};

}  // namespace orvicel
