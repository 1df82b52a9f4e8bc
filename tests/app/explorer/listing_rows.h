// Listings made from a table of rows, for the tests of what the explorer
// decides from a listing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/explorer/listing.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/support/listing_file_systems.h"

namespace orvicel::test {

// One row of a test table. recordOf copies every field except the name into a record, and
// makeListing gives the name to the builder beside that record.
struct RowSpec {
  std::u16string name;
  std::uint64_t size = 0;
  std::uint8_t kind = entryKindNormal;
  bool folder = false;
  std::uint8_t status = 0;
};

inline ScanEntry recordOf(const RowSpec& spec) {
  ScanEntry record;
  record.size.set(spec.size);
  record.kind = spec.kind;
  record.attribute = spec.folder ? attributeFolder : 0;
  record.status = spec.status;
  return record;
}

// Rows keep the table's order. fixedCount goes to the builder unchanged; the tests use it for
// leading rows such as "..". The file system defaults to FAT's.
inline std::shared_ptr<const Listing> makeListing(const std::vector<RowSpec>& rows, std::uint32_t fixedCount = 0,
                                                  const FileSystem& fileSystem = fatFileSystem()) {
  ListingBuilder builder(fileSystem);
  for (const RowSpec& row : rows) builder.append(recordOf(row), row.name);
  builder.setFixedCount(fixedCount);
  return builder.finish();
}

// Collects the names in row order as owned strings, so the result outlives the listing.
inline std::vector<std::u16string> namesOf(const Listing& listing) {
  std::vector<std::u16string> names;
  for (std::size_t row = 0; row < listing.size(); ++row) names.emplace_back(listing.name(row));
  return names;
}

}  // namespace orvicel::test
