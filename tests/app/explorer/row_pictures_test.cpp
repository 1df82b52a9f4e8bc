/*
 * Checks which picture a row gets in the file list and in the folder tree. listRowPicture uses the
 * record's kind and folder flag, the row's name and whether the row has focus. treeItemPicture
 * uses a TreeItemPlace and the shown name. Recycle-bin names and virtual rows get the recycle-bin
 * picture, and a dot record gets the plain folder picture.
 */
#include "app/explorer/row_pictures.h"

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry_codes.h"
#include "tests/app/explorer/listing_rows.h"

namespace orvicel {
namespace {

using test::recordOf;
using test::RowSpec;

// Focus switches a named row to namedOpen. The recycle-bin rows and the ".." row keep the same
// picture whether or not they are focused.
TEST(RowPictures, ListRowsByKindNameAndFocus) {
  struct Case {
    RowSpec row;
    bool focused;
    RowPicture picture;
  };
  // The "Recycled" case has the folder flag off, so its name alone does not earn the recycle-bin
  // picture.
  const Case cases[] = {
      {{u"report.doc"}, false, RowPicture::named},
      {{u"report.doc"}, true, RowPicture::namedOpen},
      {{u"Photos", 0, entryKindNormal, true}, false, RowPicture::named},
      {{u"Photos", 0, entryKindNormal, true}, true, RowPicture::namedOpen},
      {{u"Lost files", 0, entryKindVirtualRow, true}, false, RowPicture::recycleBin},
      {{u"RAW files", 0, entryKindVirtualRow, true}, true, RowPicture::recycleBin},
      {{u"$RECYCLE.BIN", 0, entryKindNormal, true}, false, RowPicture::recycleBin},
      {{u"Recycled", 0, entryKindNormal, false}, false, RowPicture::named},  // a file of that name
      {{u"..", 0, entryKindDotRecord, true}, true, RowPicture::folder},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listRowPicture(recordOf(c.row), c.row.name, c.focused), c.picture)
        << std::string(c.row.name.begin(), c.row.name.end()) << (c.focused ? " focused" : "");
  }
}

// A root on a drive shows the drive picture, and a root that is not on a drive, such as disk.img,
// shows none. Recycle-bin names count only directly under the root.
TEST(RowPictures, TreeItemsByPlace) {
  struct Case {
    TreeItemPlace place;
    std::u16string_view name;
    RowPicture picture;
  };
  const Case cases[] = {
      {{.root = true, .onDrive = true}, u"Local Disk (C:)", RowPicture::drive},
      {{.root = true, .onDrive = false}, u"disk.img", RowPicture::none},
      {{.underRoot = true, .virtualItem = true}, u"Lost files (3)", RowPicture::recycleBin},
      {{.underRoot = true}, u"Recycler", RowPicture::recycleBin},
      {{.underRoot = false}, u"$Recycle.Bin", RowPicture::named},  // deeper it is a folder like any
      {{.underRoot = true}, u"Documents", RowPicture::named},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(treeItemPicture(c.place, c.name), c.picture) << std::string(c.name.begin(), c.name.end());
  }
}

}  // namespace
}  // namespace orvicel
