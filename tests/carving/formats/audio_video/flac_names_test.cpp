// FLAC files named by their Vorbis comments, through the finisher as the
// engine calls it on a committed entry.
#include <gtest/gtest.h>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/audio_video/flac_tags.h"
#include "carving/reader/carve_reader.h"
#include "filesystems/store/scan_entry.h"
#include "tests/carving/formats/audio_video/media_volume.h"

namespace orvicel::test {
namespace {

std::u16string finishedName(std::span<const std::uint8_t> file, RawTypeIndex refinedType = noRawType) {
  MediaVolume volume;
  volume.addNoise(3);
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(2);
  MemoryCarveSource source(volume.bytes(), volume.unitBytes());
  CarveReader reader(source);
  ScanEntry entry;
  entry.sector.set(at / volume.unitBytes());
  entry.size.set(104'857'600);  // a pending hit's size: far past the file
  RawExplorationState exploration;
  RawFinishing finishing{entry, reader, exploration, refinedType, {}};
  finishFlac(finishing);
  return std::u16string(finishing.foundName.text());
}

// "fLaC", a stream information block and a comment block with `comments`.
std::vector<std::uint8_t> flacWith(std::initializer_list<std::string_view> comments, bool commentsLast = true) {
  ByteBuilder block;
  block.littleEndian(6, 4).text("vendor").littleEndian(comments.size(), 4);
  for (const std::string_view comment : comments) block.littleEndian(comment.size(), 4).text(comment);
  ByteBuilder file;
  file.text("fLaC").bigEndian(0, 1).bigEndian(34, 3).filler(34, 0x10);
  file.bigEndian(commentsLast ? 0x84 : 0x04, 1).bigEndian(block.bytes.size(), 3).append(block.bytes);
  return file.filler(2000, 0xF8).bytes;
}

TEST(FlacNames, FromVorbisComments) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::u16string name;
  };
  const Case cases[] = {
      {"artist and title", flacWith({"TITLE=Largo", "artist=Dvo\xC5\x99\xC3\xA1k"}), u"Dvořák - Largo.flac"},
      {"a title only", flacWith({"Title=Largo", "GENRE=Classical"}), u"Largo.flac"},
      {"no names", flacWith({"GENRE=Classical"}), u""},
      {"no comments at all", flacWith({}), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(finishedName(c.file), c.name);
  }
  EXPECT_EQ(finishedName(mediaSample("tone.flac")), u"Dvorak - Largo.flac");
}

TEST(FlacNames, AnEntryAlreadyRefinedKeepsItsName) {
  EXPECT_EQ(finishedName(flacWith({"TITLE=Largo"}), 14), u"");
}

TEST(FlacNames, LengthsThatPassTheirBlockStopTheReading) {
  auto file = flacWith({"TITLE=Largo", "ARTIST=Band"});
  // The first comment's length (behind the vendor string and the count) now
  // passes the block.
  const std::size_t firstLength = 4 + 4 + 34 + 4 + 4 + 6 + 4;
  file[firstLength] = 0xFF;
  EXPECT_EQ(finishedName(file), u"");
  EXPECT_TRUE(flacVorbisNames(std::span(file).first(50)).title.empty());
}

}  // namespace
}  // namespace orvicel::test
