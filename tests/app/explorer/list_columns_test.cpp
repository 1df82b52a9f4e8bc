/*
 * Checks listColumnWidth, which scales a column's base width by the font measure against the
 * reference of 6 and widens the column when the measured widest text would not fit. A measure of 0
 * keeps the base width.
 */
#include "app/explorer/list_columns.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace orvicel {
namespace {

// Looks a column up in listColumns and throws when it is absent, so a missing column fails the
// test.
const ListColumnSpec& specOf(ListColumn column) {
  for (const ListColumnSpec& spec : listColumns) {
    if (spec.column == column) return spec;
  }
  throw std::logic_error("no such column");
}

TEST(ListColumns, WidthsFollowTheFontAndNeverCutTheWidestText) {
  struct Case {
    const char* what;
    ListColumn column;
    ColumnMeasures measures;
    int width;
  };
  // Worked from the cases: name at measure 9 gives 146*9/6 = 219. Size text 45 wide at measure 6
  // gives 57, which is 45 plus 12, above the base of 50. Rating at measure 4 stays 90 rather than
  // shrinking, and at 12 it doubles to 180.
  const Case cases[] = {
      {"the reference font keeps the widths", ListColumn::name, {6, std::nullopt}, 146},
      {"reference font, widest size text fits", ListColumn::size, {6, 36}, 50},
      {"150% DPI", ListColumn::name, {9, std::nullopt}, 219},
      {"150% DPI, size text still fits", ListColumn::size, {9, 54}, 75},
      {"a wide font: the size text decides", ListColumn::size, {6, 45}, 57},
      {"a wide font: the date text decides", ListColumn::date, {6, 100}, 112},
      {"an unmeasured font keeps the widths", ListColumn::type, {0, std::nullopt}, 52},
      {"a small font never hides the stars", ListColumn::rating, {4, std::nullopt}, 90},
      {"a large font widens the rating too", ListColumn::rating, {12, std::nullopt}, 180},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(listColumnWidth(specOf(c.column), c.measures), c.width) << c.what;
  }
}

}  // namespace
}  // namespace orvicel
