/*
 * Turns what the user typed or browsed into an output folder that ends in a backslash. It also
 * names the recovery subfolder after the explorer's current folder, keeps a case-insensitive
 * history of folders, maps a target verdict to its refusal text, and builds the dialog's title.
 * proposeBrowsedFolder combines withTrailingBackslash with recoverySubfolderName.
 * outputDialogTitle takes the text that recoveredEntriesText produces.
 */
#include "app/recovery_windows/output_folder_choice.h"

#include <algorithm>
#include <array>

#include "app/language/ui_string_table.h"
#include "core/blank_text.h"
#include "core/case_tables.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel {
namespace {

constexpr std::u16string_view recoverySuffix = u" (RECOVERY)\\";
constexpr std::size_t maxTitleLength = 127;

// Empty input stays empty, so text made only of blanks gives an empty folder rather than a lone
// "\".
std::u16string withTrailingBackslash(std::u16string_view folder) {
  std::u16string out(folder);
  if (!out.empty() && out.back() != u'\\') out += u'\\';
  return out;
}

// The last non-empty component of a path; the whole text when it has none.
std::u16string_view lastComponent(std::u16string_view path) {
  while (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
  // The trailing backslashes are already gone here, so "D:\Photos\" gives "Photos" and "C:\" gives
  // "C:", whose ":" the caller drops.
  const std::size_t slash = path.rfind(u'\\');
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::u16string outputFolderFromTyped(std::u16string_view typed) {
  typed = trimmed(typed, isSpaceOrTab);
  // The cut to 512 comes before the backslash is added, so the result can reach 513 characters.
  return withTrailingBackslash(typed.substr(0, maxOutputFolderLength));
}

std::u16string recoverySubfolderName(std::u16string_view currentFolder) {
  std::u16string name;
  for (const char16_t c : lastComponent(currentFolder)) {
    if (c != u':' && c != u'\\') name += c;
  }
  if (!name.empty() && name.front() == u'?') name.front() = u'_';
  return name + std::u16string(recoverySuffix);
}

bool proposesRecoverySubfolder(std::size_t recoveredRows, bool folderRecovery) {
  return recoveredRows > 1 || folderRecovery;
}

ProposedFolder proposeBrowsedFolder(std::u16string_view chosen, std::u16string_view currentFolder,
                                    bool withRecoverySubfolder) {
  // appendedFrom is taken before the subfolder is added, so it equals folder.size() when nothing
  // is appended. Example: chosen "E:\out" with current folder "D:\Photos\" gives "E:\out\Photos
  // (RECOVERY)\" with appendedFrom 7.
  ProposedFolder proposed{withTrailingBackslash(chosen), 0};
  proposed.appendedFrom = proposed.folder.size();
  if (withRecoverySubfolder) proposed.folder += recoverySubfolderName(currentFolder);
  return proposed;
}

void OutputFolderHistory::remember(std::u16string_view folder) {
  if (folder.empty()) return;
  // A folder already known keeps its first spelling and its place; it is not moved to the newest
  // end.
  const bool known = std::any_of(oldestFirst_.begin(), oldestFirst_.end(),
                                 [&](const std::u16string& kept) { return sameNameIgnoringCase(kept, folder); });
  if (known) return;
  oldestFirst_.emplace_back(folder);
  // Each call adds at most one folder, so dropping the single oldest keeps the history within
  // capacity.
  if (oldestFirst_.size() > capacity_) oldestFirst_.erase(oldestFirst_.begin());
}

std::vector<std::u16string> OutputFolderHistory::newestFirst() const {
  return {oldestFirst_.rbegin(), oldestFirst_.rend()};
}

std::optional<FolderRefusal> refusalOf(TargetVerdict verdict) {
  const std::u16string_view caption = uiStrings.szOverwriteProtection.data();
  switch (verdict) {
    case TargetVerdict::allowed:
      return std::nullopt;
    case TargetVerdict::sameVolume:
      return FolderRefusal{uiStrings.szPleaseSelectAnotherDrive.data(), caption};
    case TargetVerdict::sameDisk:
      return FolderRefusal{uiStrings.szOutputOnSourceDisk.data(), caption};
    case TargetVerdict::undetermined:
      return FolderRefusal{uiStrings.szOutputPlaceUnknown.data(), caption};
  }
  // Reached only by a value outside the listed verdicts, which is then treated like an
  // undetermined one.
  return FolderRefusal{uiStrings.szOutputPlaceUnknown.data(), caption};
}

std::u16string recoveredEntriesText(std::u16string_view entryName, std::size_t count, std::u16string_view filesWord) {
  std::u16string text;
  // A count of 0 is also shown as the quoted name.
  if (count <= 1) {
    text.reserve(entryName.size() + 2);
    text.push_back(u'"');
    text.append(entryName);
    text.push_back(u'"');
    return text;
  }
  // Twenty-four units hold any signed 64-bit decimal, which has at most 19 digits plus a sign.
  std::array<char16_t, 24> digits{};
  TextWriter out(digits);
  appendDecimal(out, static_cast<std::int64_t>(count));
  text.append(digits.data(), out.length());
  text.push_back(u' ');
  text.append(filesWord);
  return text;
}

std::u16string outputDialogTitle(std::u16string_view recoverWord, std::u16string_view recovered,
                                 std::u16string_view caption) {
  std::u16string lowered(caption);
  // Only the first UTF-16 unit is lowered, by looking up its value in the case table.
  if (!lowered.empty()) lowered.front() = caseTables().lowerUnit[lowered.front()];
  std::u16string title = std::u16string(recoverWord) + u" " + std::u16string(recovered) + u" - " + lowered;
  if (title.size() > maxTitleLength) {
    title.resize(maxTitleLength);
    // Half a surrogate pair would show as a box.
    if (title.back() >= 0xD800 && title.back() <= 0xDBFF) title.pop_back();
  }
  return title;
}

}  // namespace orvicel
