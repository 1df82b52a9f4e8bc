// Freeing the names of a holder's records. The names live in the holder's
// NameStore; freeing releases that store as a whole and clears the name
// slots of the records, so that neither a record nor a session written from
// it keeps a handle to a freed name. Copies elsewhere that borrowed a handle
// resolve it to nothing from then on (name_store.h).
#pragma once

#include <span>

#include "filesystems/store/dyn_list.h"
#include "filesystems/store/name_store.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// For the EntryList and the MftFreeSpaceList, whose names are both in the
// lost-entry names: releases the names and sets every name slot to noName.
void freeScanEntryNames(DynList& list, NameStore& names);

// For the RawList: the same, but generated-name markers stay in place.
void freeRawEntryNames(DynList& list, NameStore& names);

// For a plain array of records (a folder listing, the search results) and the
// store of the names it owns: releases them and sets every name slot,
// borrowed or not, to noName.
void freeScanEntryArrayNames(std::span<ScanEntry> entries, NameStore& ownedNames);

}  // namespace orvicel
