// Which of the file popup's commands a row takes: the hex view and the
// file size work on a file, Properties on any row; a folder, the folder's
// own row and the virtual folders take neither of the first two, and
// nothing is taken without a row. The popup greys what the row does not
// take, and a key of such a command beeps.
#pragma once

#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class RowCommand { hexView, editFileSize, properties };

// `record`: the row the command would work on; null for none.
bool rowTakesCommand(const ScanEntry* record, RowCommand command);

}  // namespace orvicel
