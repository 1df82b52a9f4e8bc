// The finishers of pending Insert GT archives, AZW3 e-books and Creo parts,
// called as the engine calls them on a committed entry that runs far past
// the file: the entry is named from the file's head and cut after the last
// end mark, searched backwards across several reads.
#include <gtest/gtest.h>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/documents/trimming_finishers.h"
#include "carving/reader/carve_reader.h"
#include "filesystems/store/scan_entry.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

using namespace std::literals;

// What a finisher left on the entry: the name it found, empty if none, and the entry's size after
// the call.
struct Finished {
  std::u16string name;
  std::uint64_t size = 0;
};

// The file at a unit boundary, then `noiseUnits` of noise; the entry runs
// `entryBytes` from the file's start.
Finished finishEntry(RawFinisher finisher, std::span<const std::uint8_t> file, std::uint32_t unitBytes,
                     std::uint64_t noiseUnits, std::uint64_t entryBytes) {
  MediaVolume volume(unitBytes, 41);
  // Two noise units go first so the file does not start the volume; the file still lands on a unit
  // boundary, which lets `at / unitBytes` below give its exact first sector.
  volume.addNoise(2);
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(noiseUnits);
  MemoryCarveSource source(volume.bytes(), unitBytes);
  CarveReader reader(source);
  ScanEntry entry;
  entry.sector.set(at / unitBytes);
  // The entry starts out at `entryBytes`. An unchanged size on return means the finisher left the
  // entry alone.
  entry.size.set(entryBytes);
  RawExplorationState exploration;
  RawFinishing finishing{entry, reader, exploration, noRawType, {}};
  finisher(finishing);
  return {std::u16string(finishing.foundName.text()), entry.size.get()};
}

// 512 MiB, far past every volume these tests build (about 3 MiB), so any cut must come from the
// finisher's own search.
constexpr std::uint64_t pendingBytes = 536'870'912;

// Pads the head with 'a' bytes up to `markAt`, then appends the mark, so the file is `markAt +
// mark.size()` bytes long. For example, 700'001 + 4 gives 700'005 bytes. `markAt` must not be
// below the head's size.
std::vector<std::uint8_t> withMarkAt(ByteBuilder head, std::size_t markAt, std::string_view mark) {
  head.filler(markAt - head.bytes.size(), 0x61).text(mark);
  return head.bytes;
}

// A file of exactly `pieces * 512` bytes: a head, four ID bytes and the path, then 0x37 filler.
// For 700 pieces that is 358'400 bytes.
std::vector<std::uint8_t> insertGtArchive(std::string_view path, std::size_t pieces) {
  ByteBuilder builder;
  builder.text("EL\x01\x02\x03"sv).text("\xDE\xAD\xBE\xEF"sv).text(path);
  builder.filler(pieces * 512 - builder.bytes.size(), 0x37);
  for (std::size_t piece = 0; piece < pieces; ++piece) {
    const std::size_t at = piece * 512 + 508;
    builder.bytes[at] = builder.bytes[at + 1] = 0x37;  // only the last piece closes
  }
  // The last piece ends in 00 00 12 and then one leftover 0x37 byte, so the mark sits four bytes
  // before the end, yet the expected size is the whole file.
  const std::size_t last = pieces * 512 - 4;
  builder.bytes[last] = builder.bytes[last + 1] = 0;
  builder.bytes[last + 2] = 0x12;
  return builder.bytes;
}

TEST(TrimmingFinishers, NameAndCutAfterTheLastMark) {
  struct Case {
    const char* what;
    RawFinisher finisher;
    std::vector<std::uint8_t> file;
    std::u16string name;
  };
  // A title with a control byte gives no name. Creo takes the name after CMNM and writes ".PRT" as
  // a single ".prt". An Insert GT path ending in ".bak" gives an ".iar" name; any other path gives
  // ".i01".
  const Case cases[] = {
      {"e-book", &finishAzw3, withMarkAt(std::move(ByteBuilder().text("My_Book"sv).filler(1)), 700'001, "\xE9\x8E\r\n"), u"My_Book.azw3"},
      {"e-book with a binary title", &finishAzw3, withMarkAt(std::move(ByteBuilder().text("Bo\x01ok"sv).filler(1)), 9'000, "\xE9\x8E\r\n"), u""},
      {"Creo part", &finishCreo, withMarkAt(std::move(ByteBuilder().text("#UGC:2 PART 1\n- CMNM 00 bracket  x\n")), 300'123, "#END_OF_UGC\n"), u"bracket.prt"},
      {"Creo part named with .prt", &finishCreo, withMarkAt(std::move(ByteBuilder().text("#UGC:2 PART 1\n- CMNM 00 shaft.PRT  x\n")), 4'000, "#END_OF_UGC\n"), u"shaft.prt"},
      {"Insert GT archive of a backup", &finishInsertGt, insertGtArchive("C:\\data\\project.bak", 700), u"DEADBEEF - project.iar"},
      {"Insert GT archive part", &finishInsertGt, insertGtArchive("no backup here", 9), u"DEADBEEF.i01"},
  };
  for (const auto& [what, finisher, file, name] : cases) {
    for (const std::uint32_t unitBytes : {512u, 2048u, 4096u}) {
      // Always 3 MiB of noise behind the file: 6144, 1536 or 768 units.
      const Finished finished = finishEntry(finisher, file, unitBytes, 3 * 1024 * 1024 / unitBytes, pendingBytes);
      EXPECT_EQ(finished.size, file.size()) << what << " on " << unitBytes;
      EXPECT_EQ(finished.name, name) << what << " on " << unitBytes;
    }
  }
}

TEST(TrimmingFinishers, WithoutAMarkOrBelowTwoKilobytesTheEntryStays) {
  // Five letters plus 5000 spaces and no mark, so the 40'000-byte entry keeps its size.
  const auto noMark = ByteBuilder().text("Title"sv).filler(5000, 0x20).bytes;
  EXPECT_EQ(finishEntry(&finishAzw3, noMark, 512, 64, 40'000).size, 40'000u);
  const auto small = withMarkAt(std::move(ByteBuilder().text("Tiny"sv).filler(1)), 100, "\xE9\x8E\r\n");
  // A 104-byte file with its mark, but the entry is one byte short of 2 KiB. Its size stays and no
  // name is set.
  const Finished finished = finishEntry(&finishAzw3, small, 512, 8, 2'047);
  EXPECT_EQ(finished.size, 2'047u);
  EXPECT_EQ(finished.name, u"");
}

}  // namespace
}  // namespace orvicel::test
