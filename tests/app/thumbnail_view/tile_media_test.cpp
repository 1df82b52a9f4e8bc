/*
 * Checks, for names with and without the folder attribute, which media a tile shows and which
 * extension is taken: case is folded, JPEG is read as jpg, and folders, names without a dot,
 * overlong extensions and non-ASCII ones show only an icon with an empty extension.
 */
#include "app/thumbnail_view/tile_media.h"

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel::test {
namespace {

// Only the attribute is set, so the folder flag and the name are the only inputs the cases vary.
ScanEntry fileEntry(bool folder = false) {
  ScanEntry entry;
  entry.attribute = folder ? attributeFolder : 0;
  return entry;
}

TEST(TileMedia, NamesDecideWhatATileShows) {
  struct Case {
    std::u16string name;
    bool folder;
    TileMedia media;
    std::string extension;
  };
  const Case cases[] = {
      {u"IMG_0001.JPEG", false, TileMedia::picture, "jpg"},
      {u"scan.tif", false, TileMedia::picture, "tif"},
      {u"holiday.Mp4", false, TileMedia::video, "mp4"},
      {u"clip.mkv", false, TileMedia::video, "mkv"},
      {u"notes.txt", false, TileMedia::iconOnly, "txt"},
      {u"photos.jpg", true, TileMedia::iconOnly, ""},  // a folder is never a picture
      {u"README", false, TileMedia::iconOnly, ""},
      {u"odd.verylongext", false, TileMedia::iconOnly, ""},
      {u"bild.j\u00e9g", false, TileMedia::iconOnly, ""},
  };
  for (const Case& c : cases) {
    // The UTF-16 name is narrowed unit by unit for the failure message only.
    EXPECT_EQ(tileMediaOf(fileEntry(c.folder), c.name), c.media) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(tileExtensionOf(fileEntry(c.folder), c.name), c.extension);
  }
}

}  // namespace
}  // namespace orvicel::test
