// The texts that show the deep scan's progress: the explorer's title while
// the scan runs or is paused, and the counts on the results tree's "Lost
// files" and "RAW files" items. Numbers are grouped by threes with spaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scan/deep/deep_scan.h"

namespace orvicel {

// What the title says while a large volume's bitmap is mapped, before the
// scan's first run; a fixed English text, not one of the language file.
inline constexpr std::u16string_view freeSpaceMappingText = u"Free Disk Space Mapping";

// "<base> - <scanning> [ 42% ]": the title as a scan starts or resumes
// before its first run is done, and (with freeSpaceMappingText) while the
// free space is mapped.
std::u16string deepScanStartTitle(std::u16string_view base, std::u16string_view scanning, std::uint32_t percent);

// "<base> - <scanning> [ 42%, 1 234 MB ]": the megabytes are those of the
// clusters passed, carved stretches skipped unread included.
std::u16string deepScanProgressTitle(std::u16string_view base, std::u16string_view scanning,
                                     const DeepScanProgress& progress);

// "<base> <paused>", with paused the "(SCAN PAUSED)" text.
std::u16string deepScanPausedTitle(std::u16string_view base, std::u16string_view paused);

// "<label> (1 234)": a results tree item with its count.
std::u16string resultsItemText(std::u16string_view label, std::uint64_t count);

}  // namespace orvicel
