/*
 * Checks which kind of picture pictureKindOf gives an entry. A named file goes by the extension
 * after its last dot, in any letter case. A folder is never a picture, whatever its name. A carved
 * entry goes by its type index and ignores its name, and an index outside the catalogue gives no
 * kind.
 */
#include "app/thumbnails/picture_kind.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "carving/types/catalogue.h"
#include "carving/types/type_indexes.h"
#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

struct NamedCase {
  std::u16string name;
  std::optional<PictureKind> kind;
};

// "a.jpg.bak" and "jpg.txt" show that only the last extension counts. "a.jp" and "a.jpgx" show the
// match is on the whole extension. "jpg", "a." and the empty name have no extension at all.
TEST(PictureKind, NamedEntriesGoByTheExtensionAfterTheLastDotInAnyCase) {
  const std::vector<NamedCase> cases{
      {u"a.bmp", PictureKind::plain},
      {u"a.ICO", PictureKind::plain},
      {u"photo.JPG", PictureKind::jpeg},
      {u"photo.jpeg", PictureKind::jpeg},
      {u"clip.thm", PictureKind::jpeg},
      {u"img.tif", PictureKind::tiff},
      {u"img.TIFF", PictureKind::tiff},
      {u"x.cr2", PictureKind::tiffRaw},
      {u"x.sr2", PictureKind::tiffRaw},
      {u"x.srw", PictureKind::secondJpeg},
      {u"x.crw", PictureKind::wholeSearch},
      {u"x.nef", PictureKind::retriedRaw},
      {u"x.dng", PictureKind::largePreview},
      {u"x.rw2", PictureKind::largePreview},
      {u"x.raf", PictureKind::thumbnailSkipped},
      {u"x.X3F", PictureKind::thumbnailSkipped},
      {u"jpg.txt", std::nullopt},
      {u"a.jpg.bak", std::nullopt},
      {u"jpg", std::nullopt},
      {u"a.", std::nullopt},
      {u"a.jp", std::nullopt},
      {u"a.jpgx", std::nullopt},
      {u"movie.mp4", std::nullopt},
      {u"", std::nullopt},
  };
  // A default ScanEntry stands for a live named file that is not a folder and not carved.
  ScanEntry file;
  for (const NamedCase& c : cases)
    EXPECT_EQ(pictureKindOf(file, c.name), c.kind) << std::string(c.name.begin(), c.name.end());
}

TEST(PictureKind, FoldersAreNeverPictures) {
  ScanEntry folder;
  // Only the folder attribute is set, and it alone makes a .jpg name give no kind.
  folder.attribute = attributeFolder;
  EXPECT_EQ(pictureKindOf(folder, u"holiday.jpg"), std::nullopt);
}

TEST(PictureKind, CarvedEntriesGoByTheirTypeNotTheirName) {
  struct CarvedCase {
    RawTypeIndex type;
    std::optional<PictureKind> kind;
  };
  const std::vector<CarvedCase> cases{
      {raw_type::jpg, PictureKind::jpeg},
      {raw_type::png, PictureKind::plain},
      {raw_type::cr2, PictureKind::tiffRaw},
      {raw_type::nef, PictureKind::retriedRaw},
      {raw_type::dng, PictureKind::largePreview},
      {raw_type::srw, PictureKind::secondJpeg},
      // A carved rw2 begins with its embedded JPEG's head: the whole-file
      // search, not the named rw2's large-preview reading.
      {raw_type::rw2, PictureKind::wholeSearch},
      {raw_type::mp4, std::nullopt},
      {rawClosingSentinel, std::nullopt},
  };
  for (const CarvedCase& c : cases) {
    ScanEntry carved;
    carved.kind = entryKindCarved;
    carved.typeIndex.set(c.type);
    // Going by its name, "000004711.bmp" would be plain, so each expected kind that differs shows
    // that the type index decided.
    EXPECT_EQ(pictureKindOf(carved, u"000004711.bmp"), c.kind) << c.type;
  }
  ScanEntry damaged;
  damaged.kind = entryKindCarved;
  // An index far outside the catalogue gives no kind even with a .jpg name, because a carved entry
  // never falls back to its name.
  damaged.typeIndex.set(60000);
  EXPECT_EQ(pictureKindOf(damaged, u"x.jpg"), std::nullopt);
}

}  // namespace
}  // namespace orvicel
