/*
 * Judges folders typed for settings and temporary work. A folder must be a full path, meaning a
 * drive letter with a backslash or a UNC share, and one on the drive being recovered is singled
 * out. Drive comparisons use the first character, upper-cased for ASCII letters.
 */
#include "app/config/config_folders.h"

#include <array>

#include "app/config/path_join.h"
#include "core/path_names.h"

namespace orvicel {
namespace {

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// "X:\..." or "\\server\share\...": a folder that does not depend on the
// current folder of the moment.
bool isFullPath(std::u16string_view path) {
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == u':' && path[2] == u'\\') return true;
  std::array<char16_t, 512> root{};
  // A UNC path counts only when rootOfPath finds a root longer than the two leading backslashes.
  return path.starts_with(u"\\\\") && rootOfPath(path, root) > 2;
}

bool onDrive(std::u16string_view path, std::optional<char16_t> drive) {
  return drive && !path.empty() && upper(path.front()) == upper(*drive);
}

}  // namespace

FolderChoice judgeFolderChoice(std::u16string_view typed, std::optional<char16_t> openedDrive) {
  if (typed.empty()) return FolderChoice::cleared;
  if (!isFullPath(typed)) return FolderChoice::notFullPath;
  return onDrive(typed, openedDrive) ? FolderChoice::onOpenedDrive : FolderChoice::acceptable;
}

std::u16string_view proposedTemporaryFolder(std::u16string_view configured, std::u16string_view systemTemporary,
                                            std::optional<char16_t> openedDrive) {
  if (!configured.empty()) return configured;
  // A system temporary folder on the opened drive is not proposed; an empty view is returned
  // instead.
  return onDrive(systemTemporary, openedDrive) ? std::u16string_view{} : systemTemporary;
}

bool temporaryWorkFolder(std::u16string_view base, std::span<char16_t> out) {
  if (base.empty()) {
    if (!out.empty()) out[0] = u'\0';
    return false;
  }
  // "C:\Temp" and "C:\Temp\" both give a single separator before the folder name.
  const std::u16string_view separator = base.ends_with(u'\\') ? u"" : u"\\";
  return joinPath(out, {base, separator, temporaryWorkFolderName});
}

}  // namespace orvicel
