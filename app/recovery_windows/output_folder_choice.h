// The output-folder dialog's decisions: the folder taken from what the user
// typed, the folder Browse proposes, the folders remembered, and what the
// user is told when a folder is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/drives/output_target.h"

namespace orvicel {

// The longest output folder the dialog takes, in characters.
inline constexpr std::size_t maxOutputFolderLength = 512;

// The folder the user typed, ending in "\" (added when missing); empty when
// nothing but blanks was typed.
std::u16string outputFolderFromTyped(std::u16string_view typed);

// The subfolder a recovery of several entries or of a folder is proposed
// into, named after the explorer's current folder: its last component ("C"
// for "C:\"), a leading "?" (a deleted FAT name) made "_", with no ":" or
// "\" left, and " (RECOVERY)\" appended.
std::u16string recoverySubfolderName(std::u16string_view currentFolder);

// Whether Browse proposes that subfolder: when more than one row is
// recovered or a folder is, so that their files do not scatter over the
// chosen folder.
bool proposesRecoverySubfolder(std::size_t recoveredRows, bool folderRecovery);

struct ProposedFolder {
  std::u16string folder;
  // Where the appended subfolder name begins (the dialog selects it, so
  // that typing replaces it); folder.size() when none was appended.
  std::size_t appendedFrom = 0;
};

// What Browse puts into the folder field once the user chose `chosen`.
ProposedFolder proposeBrowsedFolder(std::u16string_view chosen, std::u16string_view currentFolder,
                                    bool withRecoverySubfolder);

// The output folders typed or chosen before, the newest first in the
// dialog's list. A folder is remembered once, whatever its case; the
// oldest are forgotten beyond `capacity`.
class OutputFolderHistory {
 public:
  explicit OutputFolderHistory(std::size_t capacity = 32) : capacity_(capacity) {}
  void remember(std::u16string_view folder);
  std::vector<std::u16string> newestFirst() const;

 private:
  std::size_t capacity_;
  std::vector<std::u16string> oldestFirst_;
};

// What the user is told when an output folder is refused (warning icon).
struct FolderRefusal {
  std::u16string_view text;
  std::u16string_view caption;
};

// Nothing for an allowed folder.
std::optional<FolderRefusal> refusalOf(TargetVerdict verdict);

// What the output-folder dialog's title says is recovered: one entry by
// its name in quotes ("photo.jpg"), several by their number ("220 files",
// `filesWord` being the language's word for files).
std::u16string recoveredEntriesText(std::u16string_view entryName, std::size_t count, std::u16string_view filesWord);

// The output-folder dialog's title: "Recover "name" - select output path"
// from the Recover word, what is recovered (recoveredEntriesText) and the
// dialog's own caption with its first letter lower-cased, cut to 127
// characters.
std::u16string outputDialogTitle(std::u16string_view recoverWord, std::u16string_view recovered,
                                 std::u16string_view caption);

}  // namespace orvicel
