// The per-type counters of an exploration whose RAW list was read from a
// session file rather than found: every item counts once more in the type
// its extension names, so the next item found is numbered after the loaded
// ones. (The explorer's tree counts the types of the list it shows itself.)
#pragma once

#include <string_view>

#include "carving/exploration/raw_exploration_state.h"
#include "filesystems/store/dyn_list.h"
#include "filesystems/store/name_store.h"

namespace orvicel {

// Counts every item of the RAW list `rawList` (whose found names are in
// `names`). Items of a type outside the catalogue count nowhere.
void recountLoadedRawTypes(RawExplorationState& exploration, const DynList& rawList, const NameStore& names);

// One more item in every counted type whose extension (without its dot)
// is `extension`, ignoring case.
void countRawTypeByExtensionA(RawExplorationState& exploration, std::string_view extension);

// One more item in every counted type whose extension ends `name`; the
// text kinds ".A.txt" and ".U.txt" are told from a plain ".txt" by the two
// characters before the last dot.
void countRawTypeByExtensionW(RawExplorationState& exploration, std::u16string_view name);

}  // namespace orvicel
