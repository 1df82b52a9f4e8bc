// The activity dump as a file, written on the explorer's hidden command.
#pragma once

#include <string_view>

#include "core/activity_table.h"

namespace orvicel::win32 {

// Writes the dump (activity_dump.h) as UTF-16LE text without byte-order
// mark into the settings folder, named from the prefix, today's UTC date and
// the tick count; an existing file of that name is replaced. Never the
// current folder, which may lie on the drive being recovered: an empty
// folder (settings switched off for this source) or a relative one writes
// nothing. False when nothing was written.
bool writeSerIndexDump(std::u16string_view settingsFolder, std::u16string_view prefix, const ActivityTable& table);

}  // namespace orvicel::win32
