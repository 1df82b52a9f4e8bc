/*
 * Decides whether the bin holds freshly deleted items. judgeRecycleBin looks only at information
 * files deleted within the last day, and for each one asks describesItem whether any listed item's
 * folder and name equal its original path, either whole or without its extension.
 */
#include "app/recycle_bin/recycle_bin_match.h"

#include <algorithm>

#include "core/case_tables.h"

namespace orvicel {

namespace {

// The path without the extension of its last name; the path itself when
// that name has none.
std::u16string_view withoutExtension(std::u16string_view path) {
  const std::size_t dot = path.rfind(u'.');
  const std::size_t separator = path.rfind(u'\\');
  // A dot before the last backslash belongs to a folder, so "C:\a.b\file" comes back whole.
  if (dot == std::u16string_view::npos || (separator != std::u16string_view::npos && dot < separator)) return path;
  return path.substr(0, dot);
}

bool isFresh(const RecycleBinInfo& info, std::uint64_t now) {
  // The order test comes first so that the subtraction cannot wrap. Deleted an hour ago:
  // 36,000,000,000 units is below 864,000,000,000.
  return info.deletedAt <= now && now - info.deletedAt < freshDeletionSeconds * fileTimeUnitsPerSecond;
}

}  // namespace

bool describesItem(const RecycleBinInfo& info, const RecycleBinItem& item) {
  if (item.displayName.empty()) return false;
  std::u16string listed = item.originalFolder;
  // A backslash is added only when missing, so "C:\Docs" and "C:\Docs\" both give "C:\Docs\name".
  if (!listed.empty() && listed.back() != u'\\') listed.push_back(u'\\');
  listed += item.displayName;
  const std::u16string_view original = info.originalPath;
  return sameNameIgnoringCase(listed, original) || sameNameIgnoringCase(listed, withoutExtension(original));
}

RecycleBinState judgeRecycleBin(std::span<const RecycleBinItem> items, std::span<const RecycleBinInfo> infos,
                                std::uint64_t now) {
  if (items.empty()) return RecycleBinState::empty;
  const bool fresh = std::ranges::any_of(infos, [&](const RecycleBinInfo& info) {
    return isFresh(info, now) &&
           std::ranges::any_of(items, [&](const RecycleBinItem& item) { return describesItem(info, item); });
  });
  return fresh ? RecycleBinState::holdsFreshFiles : RecycleBinState::holdsFiles;
}

}  // namespace orvicel
