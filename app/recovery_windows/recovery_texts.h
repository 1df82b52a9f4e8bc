// What the preparing and saving dialogs show in words: the statistics rows,
// the elapsed time, and the questions asked when the output cannot be
// written or an encrypted file was not re-created.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "filesystems/filedata/recovery_hooks.h"
#include "recovery/recovery.h"
#include "recovery/recovery_statistics.h"

namespace orvicel {

struct StatisticsRow {
  std::u16string_view title;
  std::uint32_t value;
};

inline constexpr std::size_t statisticsRowCount = 8;

// Folders total, deleted, detected, overwritten, then the same for files.
std::array<StatisticsRow, statisticsRowCount> statisticsRows(const RecoveryStatistics& statistics);

// "Time elapsed: 01:02:03"; the hours grow past two digits when they must.
std::u16string elapsedTimeText(std::u16string_view label, std::uint64_t seconds);

// The question asked when the output cannot be written. It has OK (skip
// the current file and go on) and Cancel (end the recovery), and its text
// says so.
std::u16string_view writeFailureQuestion(bool diskFull);

// What the user is told of an encrypted file that was not re-created at
// `path`: why, which file, and that OK goes on with the recovery while
// Cancel ends it.
std::u16string encryptedNotSavedText(std::u16string_view path, EncryptedSaveProblem problem);

// What Recover (DEFRAGMENTATION) tells at its end: how many files it put
// back together, how many held as found, and how many it could not put
// back together (saved as Recover saves them), one line each.
std::u16string reassemblySummaryText(const RecoveryTotals& totals);

}  // namespace orvicel
