// The diagnostic dump of the activity table: which of the program's marked
// functions are running (or were left by a fault) at the moment a user asks
// for it, usually because the program seems to hang. Users send us these
// files, so their name and content never change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/activity_table.h"
#include "platform/clock.h"

namespace orvicel {

// "<prefix>_<year>-<month>-<day>_<tick count>.TXT": the UTC date with
// two-digit month and day, and the tick count as eight upper-case
// hexadecimal digits, e.g. "_2024-03-07_0001E240.TXT".
std::u16string serIndexDumpFileName(std::u16string_view prefix, const platform::DateTime& utcDate,
                                    std::uint32_t tickCount);

// CR LF, "SER_INDEX:", CR LF, CR LF, then the index of every word that holds
// 1 (running), in increasing order, each followed by CR LF.
std::u16string serIndexDumpText(const ActivityTable& table);

}  // namespace orvicel
