/*
 * Builds the texts that the preparing and saving dialogs show from the recovery's counts and
 * outcomes. Every label comes from the current language's string table. formatText fills a fixed
 * buffer, and the copied length is clamped to one less than the buffer's size, so the string never
 * reads past it. Unknown enum values fall back to a generic failure text instead of leaving the
 * text empty.
 */
#include "app/recovery_windows/recovery_texts.h"

#include <algorithm>
#include <array>

#include "app/language/format_text.h"
#include "app/language/ui_string_table.h"

namespace orvicel {

// The order here is the order of the dialog's rows: folder counts first, then file counts.
std::array<StatisticsRow, statisticsRowCount> statisticsRows(const RecoveryStatistics& statistics) {
  const RecoveryStatistics::Counts& folders = statistics.folders;
  const RecoveryStatistics::Counts& files = statistics.files;
  return {{
      {uiStrings.szFoldersTotal.data(), folders.total},
      {uiStrings.szDeletedFolders.data(), folders.deleted},
      {uiStrings.szDetectedFolders.data(), folders.detected},
      {uiStrings.szOverwrittenFolders.data(), folders.overwritten},
      {uiStrings.szFilesTotal.data(), files.total},
      {uiStrings.szDeletedFiles.data(), files.deleted},
      {uiStrings.szDetectedFiles.data(), files.detected},
      {uiStrings.szOverwrittenFiles.data(), files.overwritten},
  }};
}

std::u16string elapsedTimeText(std::u16string_view label, std::uint64_t seconds) {
  std::array<char16_t, 160> text{};
  // The hours are not reduced modulo anything, so they print with at least two digits and can
  // grow. For example, 3723 seconds give "01:02:03" and 360000 seconds give "100:00:00".
  const std::size_t length = formatText(text, u"%s %.2I64u:%.2u:%.2u",
                                        {label, seconds / 3600, static_cast<std::uint32_t>(seconds / 60 % 60),
                                         static_cast<std::uint32_t>(seconds % 60)});
  return {text.data(), std::min(length, text.size() - 1)};
}

std::u16string_view writeFailureQuestion(bool diskFull) {
  return diskFull ? uiStrings.szDiskIsFull.data() : uiStrings.szOutputWriteFailed.data();
}

namespace {

std::u16string_view encryptedProblemText(EncryptedSaveProblem problem) {
  switch (problem) {
    case EncryptedSaveProblem::outputNotNtfs: return uiStrings.szNeedNTFSTempSave.data();
    case EncryptedSaveProblem::joinFile: return uiStrings.szEfsNotJoined.data();
    case EncryptedSaveProblem::noImport: return uiStrings.szEfsNoImport.data();
    case EncryptedSaveProblem::unreadable: return uiStrings.szEfsUnreadable.data();
    case EncryptedSaveProblem::importFailed: return uiStrings.szEfsImportFailed.data();
  }
  // Reached only by a problem value outside the listed ones, which is then reported as a failed
  // import.
  return uiStrings.szEfsImportFailed.data();
}

}  // namespace

std::u16string encryptedNotSavedText(std::u16string_view path, EncryptedSaveProblem problem) {
  std::u16string text(encryptedProblemText(problem));
  // The path sits on its own line between the reason and a blank line, followed by the question of
  // whether to go on.
  text.append(u"\n").append(path).append(u"\n\n").append(uiStrings.szEfsNotSavedGoOn.data());
  return text;
}

std::u16string reassemblySummaryText(const RecoveryTotals& totals) {
  const std::array<std::pair<std::u16string_view, std::uint32_t>, 3> lines = {{
      {uiStrings.szReassembledFiles.data(), totals.reassembled},
      {uiStrings.szReassemblyHeldFiles.data(), totals.asFound},
      {uiStrings.szNotReassembledFiles.data(), totals.notReassembled},
  }};
  std::u16string text;
  for (const auto& [label, count] : lines) {
    std::array<char16_t, 192> line{};
    // Each line is the label followed by its count, for example a label and then 12.
    const std::size_t length = formatText(line, u"%s %u", {label, count});
    // The separator goes only between lines, so the text has no trailing line break.
    if (!text.empty()) text += u"\r\n";
    text.append(line.data(), std::min(length, line.size() - 1));
  }
  return text;
}

}  // namespace orvicel
