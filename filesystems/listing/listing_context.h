// Whether the explorer's folder listing runs, which the FAT listing asks
// before it computes a deleted entry's status. Set by the explorer (and by
// tests) while no listing runs.
#pragma once

namespace orvicel {

// On while the explorer's folder listing runs; off while a search builds its
// results. Deleted FAT entries get a computed status only while it is on.
void setExplorerListing(bool on);
bool explorerListing();

}  // namespace orvicel
