/*
 * Writes the names of a raw list's records as a stream of blocks, each a 4-byte little-endian size
 * followed by that many bytes of zero-terminated UTF-16 names, with a zero size at the end. The
 * stream is then read back into another set of lists. Reading first copies the saved records,
 * whose name slots still hold the saving side's handles, and readStringBlocks then gives each
 * record a handle in the loading store. Generated records (slot 1) and unnamed ones (slot 0) add
 * nothing to the stream.
 */
#include "scan/session/name_block_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/little_endian.h"
#include "filesystems/store/scan_entry_list.h"
#include "tests/core/memory_byte_stream.h"
#include "tests/scan/session/session_test_support.h"

namespace orvicel {
namespace {

using Lists = test::SessionLists;

// Slot 0 reads as none and slot 1 as generated; any other slot that the store does not know reads
// as <lost>.
std::u16string nameOf(const ResultLists& lists, const NameStore& names, std::uint64_t index) {
  const std::uint32_t slot = readScanEntry(lists.rawList, index).name.get();
  if (slot <= 1) return slot == 1 ? u"<generated>" : u"<none>";
  return std::u16string(names.find(slot).value_or(u"<lost>"));
}

std::vector<std::uint32_t> blockSizes(const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint32_t> sizes;
  // Follows the size prefixes until a zero size is read or fewer than four bytes remain.
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::uint32_t size = loadLittleEndian<std::uint32_t>(&stream[at]);
    sizes.push_back(size);
    if (size == 0) break;
    at += 4 + size;
  }
  return sizes;
}

// The saved list's records, copied into `loaded` (with the saving side's
// handles in their name slots) and given their names from `stream`.
bool loadNames(Lists& loaded, const Lists& saved, const std::vector<std::uint8_t>& stream) {
  dynListAppendBytes(loaded.lists.rawList, saved.lists.rawList.data, saved.lists.rawList.length);
  test::MemorySource source(stream);
  return readStringBlocks(source, loaded.lists.rawList, loaded.lists.rawNames).intact;
}

// A saved list of `count` records all named `name`, and its name stream.
std::vector<std::uint8_t> sameNames(Lists& saved, std::uint32_t count, const std::u16string& name) {
  // Handles start at 2 because 0 and 1 mean unnamed and generated.
  for (std::uint32_t i = 0; i < count; ++i) test::appendEntry(saved.lists.rawList, saved.lists.rawNames, i + 2, name);
  test::MemorySink sink;
  EXPECT_TRUE(writeStringBlocks(sink, saved.lists.rawList, saved.lists.rawNames));
  return sink.written;
}

TEST(NameBlockStream, NamesMeetTheirRecordsAcrossGeneratedAndUnnamedOnes) {
  Lists saved;
  const std::u16string names[] = {u"photo.jpg", u"", u"", u"Zprávy 😀.txt", u"report.docx"};
  const bool generated[] = {false, true, false, false, false};
  for (std::size_t i = 0; i < std::size(names); ++i)
    test::appendEntry(saved.lists.rawList, saved.lists.rawNames, static_cast<std::uint32_t>(i + 2), names[i], generated[i]);
  test::MemorySink sink;
  const auto written = writeStringBlocks(sink, saved.lists.rawList, saved.lists.rawNames);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->bytesWritten, sink.written.size());
  // Only the three named records add bytes: 9, 13 and 11 units, each with a zero unit after it, at
  // two bytes a unit.
  EXPECT_EQ(written->nameBytes, 2 * (9 + 1 + 13 + 1 + 11 + 1)) << "the emoji is two units";

  Lists loaded;
  ASSERT_TRUE(loadNames(loaded, saved, sink.written));
  const std::u16string expected[] = {u"photo.jpg", u"<generated>", u"<none>", u"Zprávy 😀.txt", u"report.docx"};
  for (std::size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(nameOf(loaded.lists, loaded.lists.rawNames, i), expected[i]) << i;
}

TEST(NameBlockStream, ABlockClosesOnlyOnceItsNamesPassOneMebibyte) {
  // Names of 1,024 bytes with their zero unit: 1,024 of them fill a block to
  // exactly 0x100000 bytes, which keeps it open; the next one closes it.
  const std::u16string name(511, u'n');
  Lists saved;
  const std::vector<std::uint8_t> stream = sameNames(saved, 1'026, name);
  const std::vector<std::uint32_t> sizes = blockSizes(stream);
  ASSERT_EQ(sizes.size(), 3u) << "two blocks and the end marker";
  EXPECT_EQ(sizes.back(), 0u);

  Lists loaded;
  ASSERT_TRUE(loadNames(loaded, saved, stream));
  // Records 1,024 and 1,025 are the last two, read after the 1,024 names that exactly fill
  // 0x100000 bytes.
  EXPECT_EQ(nameOf(loaded.lists, loaded.lists.rawNames, 1'024), name);
  EXPECT_EQ(nameOf(loaded.lists, loaded.lists.rawNames, 1'025), name);
}

TEST(NameBlockStream, AnEmptyListWritesNothing) {
  Lists saved;
  test::MemorySink sink;
  const auto written = writeStringBlocks(sink, saved.lists.rawList, saved.lists.rawNames);
  ASSERT_TRUE(written);
  // Not even the zero end marker is written for an empty list.
  EXPECT_TRUE(sink.written.empty());
}

TEST(NameBlockStream, RecordsTheDamagedStreamDoesNotReachGetNoName) {
  const std::u16string name(600, u'x');
  Lists saved;
  const std::vector<std::uint8_t> stream = sameNames(saved, 2'000, name);
  // Each name takes 1,202 bytes; the cut keeps the first block with its size prefix plus 10 bytes
  // more, so the second block is incomplete.
  const std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + blockSizes(stream)[0] + 4 + 10);

  Lists loaded;
  EXPECT_FALSE(loadNames(loaded, saved, cut));
  EXPECT_EQ(nameOf(loaded.lists, loaded.lists.rawNames, 0), name) << "the first block was whole";
  // A record the stream never reached is left at slot 0, rather than keeping a handle that means
  // nothing in this store.
  EXPECT_EQ(nameOf(loaded.lists, loaded.lists.rawNames, 1'999), u"<none>") << "no handle of the saving process";
}

}  // namespace
}  // namespace orvicel
