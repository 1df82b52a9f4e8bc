// The folders the user went through, newest first, at most 16 entries:
// each with the path shown in the path combo, the folder reference and the
// folder chain. Finished listings add entries; Back, Next and a pick in
// the path combo move the position and list the entry without adding one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "app/explorer/explorer_path.h"
#include "app/explorer/folder_chain.h"

namespace orvicel {

inline constexpr std::size_t navigationHistoryCapacity = 16;

struct HistoryEntry {
  ExplorerPath path;
  std::uint32_t reference = 0;
  FolderChain chain;
};

class NavigationHistory {
 public:
  // A new newest entry (the oldest goes when all 16 are taken); the
  // position returns to it.
  void push(HistoryEntry entry);

  std::size_t size() const { return entries_.size(); }
  const HistoryEntry& entry(std::size_t index) const { return entries_[index]; }
  std::size_t position() const { return position_; }

  // The buttons a finished listing enables.
  bool canGoBack() const { return position_ + 1 < entries_.size(); }
  bool canGoNext() const { return position_ > 0; }

  // Moves one entry older (Back) or newer (Next) when there is one, and
  // returns the entry to list; at either end the entry shown is listed
  // again. None while the history is empty.
  std::optional<HistoryEntry> back();
  std::optional<HistoryEntry> next();
  // A pick in the path combo; none for an index past the entries.
  std::optional<HistoryEntry> select(std::size_t index);

  void clear();

 private:
  std::deque<HistoryEntry> entries_;
  std::size_t position_ = 0;
};

}  // namespace orvicel
