// A row given a new record (the size a user set for its recovery): the
// listing shown before keeps its rows for readers that still hold it, and
// the new one keeps every name and check mark.
#include <gtest/gtest.h>

#include "tests/app/explorer/listing_rows.h"

namespace orvicel::test {
namespace {

TEST(ListingEdit, ARowTakesANewRecordInANewListing) {
  const std::shared_ptr<const Listing> shown =
      makeListing({{.name = u"..", .folder = true}, {.name = u"a.txt", .size = 10}, {.name = u"b.txt", .size = 20}}, 1);
  shown->setChecked(2, true);
  ScanEntry edited = shown->record(1);
  edited.size.set(4096);

  const std::shared_ptr<const Listing> changed = shown->withRecord(1, edited);

  EXPECT_EQ(shown->record(1).size.get(), 10u);
  ASSERT_EQ(changed->size(), 3u);
  EXPECT_EQ(changed->record(1).size.get(), 4096u);
  EXPECT_EQ(changed->record(2).size.get(), 20u);
  EXPECT_EQ(changed->fixedCount(), 1u);
  for (std::size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(changed->name(row), shown->name(row));
    EXPECT_EQ(changed->checked(row), shown->checked(row));
  }
  EXPECT_EQ(&changed->fileSystem(), &shown->fileSystem());
}

}  // namespace
}  // namespace orvicel::test
