/*
 * Checks which row commands rowTakesCommand allows for a ScanEntry built from a kind code and an
 * attribute byte. Normal and carved rows without the folder attribute take hex view, file-size
 * editing and properties. Folder rows, the folder's own dot-record row and virtual rows take
 * properties only, and a null row takes no command.
 */
#include "app/explorer/row_commands.h"

#include <gtest/gtest.h>

#include "filesystems/store/scan_entry_codes.h"

namespace orvicel {
namespace {

// Only kind and attribute are set because those are the two fields the cases vary. Every other
// field keeps the value a default-constructed ScanEntry gives it.
ScanEntry rowOf(std::uint8_t kind, std::uint8_t attribute) {
  ScanEntry record;
  record.kind = kind;
  record.attribute = attribute;
  return record;
}

TEST(RowCommands, FilesTakeEveryCommandFoldersAndVirtualRowsOnlyTheirProperties) {
  struct Case {
    const char* label;
    ScanEntry record;
    bool hexView;
    bool editFileSize;
    bool properties;
  };
  const Case cases[] = {
      {"file", rowOf(entryKindNormal, 0), true, true, true},
      {"carved file", rowOf(entryKindCarved, 0), true, true, true},
      {"folder", rowOf(entryKindNormal, attributeFolder), false, false, true},
      {"the folder's own row", rowOf(entryKindDotRecord, attributeFolder), false, false, true},
      {"virtual folder", rowOf(entryKindVirtualRow, attributeFolder), false, false, true},
  };
  // SCOPED_TRACE adds the case label to every failure, so the failing entry of the table can be
  // found.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(rowTakesCommand(&c.record, RowCommand::hexView), c.hexView);
    EXPECT_EQ(rowTakesCommand(&c.record, RowCommand::editFileSize), c.editFileSize);
    EXPECT_EQ(rowTakesCommand(&c.record, RowCommand::properties), c.properties);
  }
  // All three commands are checked with a null row, so the test also covers a caller that passes
  // no row at all.
  for (const RowCommand command : {RowCommand::hexView, RowCommand::editFileSize, RowCommand::properties}) {
    EXPECT_FALSE(rowTakesCommand(nullptr, command)) << "no row, no command";
  }
}

}  // namespace
}  // namespace orvicel
