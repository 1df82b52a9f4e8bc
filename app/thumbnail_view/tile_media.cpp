/*
 * Sorts an entry into picture, video or icon-only. Folders are checked first, then the picture
 * kind test, then the lower-cased extension against the video list, so a name that passes the
 * picture test is never treated as a video.
 */
#include "app/thumbnail_view/tile_media.h"

#include "app/video_thumbnails/video_extensions.h"
#include "carving/types/catalogue.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {

namespace {

constexpr std::size_t longestExtension = 8;

}  // namespace

std::string tileExtensionOf(const ScanEntry& entry, std::u16string_view displayName) {
  if ((entry.attribute & attributeFolder) != 0) return {};
  const std::u16string_view extension =
      entry.kind == entryKindCarved ? rawEntryExtensionW(entry) : extensionOf(displayName);
  if (extension.empty() || extension.size() > longestExtension) return {};
  std::string lower;
  for (const char16_t c : extension) {
    // A single character of 0x80 or above drops the whole extension, not only that character.
    if (c >= 0x80) return {};
    const char ascii = static_cast<char>(c);
    lower.push_back(ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii - 'A' + 'a') : ascii);
  }
  return lower == "jpeg" ? "jpg" : lower;
}

TileMedia tileMediaOf(const ScanEntry& entry, std::u16string_view displayName) {
  if ((entry.attribute & attributeFolder) != 0) return TileMedia::iconOnly;
  if (pictureKindOf(entry, displayName)) return TileMedia::picture;
  if (isVideoExtension(tileExtensionOf(entry, displayName))) return TileMedia::video;
  return TileMedia::iconOnly;
}

}  // namespace orvicel
