// Recovers a whole volume through the program's recovery: the work list is
// the root's entries and the explorer's virtual folders beside it (Lost
// files, Rebuild), all checked, so the recovery walks the volume as the
// driver's listing does and makes a folder that mirrors its tree. Each
// entry's line gets how it ended. Without an output folder the files are
// read through the savers all the same and their bytes counted, but
// nothing is written (the damage check reads thousands of volumes).
#pragma once

#include <cstdio>
#include <string>

#include "disk/mounted_volume.h"
#include "filesystems/filedata/recovery_hooks.h"
#include "filesystems/filedata/saving_context.h"
#include "recovery/recovery.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {

// Prints every entry's line, the entry's own fields and, as the recovery
// reports it, "recovered", "cutShort", "skipped" (its name was taken and
// `options` block duplicates), "output" (with an output folder), "bytes"
// and "unreadable" (files), to `out`. With `reassemble` the files whose
// chain is gone are put back together as Recover (DEFRAGMENTATION) does:
// their lines say "reassembly" ("asFound", "reassembled",
// "notReassembled"), and a last line "reassembly" gives the totals. Else,
// with `saver`, each file is written by it in place of its data.
void recoverVolume(MountedVolume& volume, const SavingContext& saving, FolderReader& reader,
                   const std::u16string& outputFolder, const RecoveryOptions& options, std::FILE* out,
                   bool reassemble = false, FileSaver* saver = nullptr);

}  // namespace orvicel::test
