// ISO base media: where the box walk stops, the hits that are no file, and
// the Insta360 trailer.
#include <gtest/gtest.h>

#include "carving/formats/audio_video/iso_media.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"

using namespace std::string_view_literals;

namespace orvicel::test {
namespace {

// Appends a box whose size counts its eight-byte header, with a body of 0x33 bytes: box(file,
// "mdat", 2000) adds 2,008 bytes.
ByteBuilder& box(ByteBuilder& file, std::string_view type, std::uint32_t bodyBytes) {
  return file.bigEndian(8 + bodyBytes, 4).text(type).filler(bodyBytes, 0x33);
}

// Appends a 24-byte file-type box: the size, "ftyp", the major brand, minor version 0x200, and the
// compatible brands `compatible` and "isom".
ByteBuilder& fileType(ByteBuilder& file, std::string_view major, std::string_view compatible) {
  return file.bigEndian(24, 4).text("ftyp").text(major).bigEndian(0x200, 4).text(compatible).text("isom");
}

AnalysedHit analyseIn(MediaVolume& volume, std::uint64_t at) { return analyseHit(&analyseIsoMedia, volume, at); }

TEST(IsoMedia, TwoFilesBackToBackAreTwoFiles) {
  const auto movie = mediaSample("tiny.mp4");
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(movie);
  // The second copy starts directly behind the first, not on a unit boundary, and the walk must
  // still stop at the first copy's end.
  volume.addFileDirectlyBehind(movie);
  volume.addNoise(2);
  EXPECT_EQ(analyseIn(volume, at).size, movie.size());
}

TEST(IsoMedia, WalkEnds) {
  ByteBuilder largeSize;
  fileType(largeSize, "isom", "mp41");
  // A size of 1 means a 64-bit size follows the type, which makes a 16-byte header: 24 + 16 for
  // the free box + 16 + 3,000.
  box(largeSize, "free", 8).bigEndian(1, 4).text("mdat").bigEndian(16 + 3000, 8).filler(3000, 0x44);
  ByteBuilder notABoxBehind;
  fileType(notABoxBehind, "isom", "mp41");
  // The bytes after mdat give a size, but their type is no name, so the walk ends where mdat ends.
  box(notABoxBehind, "mdat", 2000).bigEndian(100, 4).text("\x01\x02\x03\x04"sv).filler(92);
  ByteBuilder sizeZero;
  fileType(sizeZero, "isom", "mp41");
  box(sizeZero, "mdat", 2000).bigEndian(0, 4).text("free").filler(100);
  ByteBuilder movieFirst;
  box(movieFirst, "moov", 500);
  box(movieFirst, "mdat", 1500);
  ByteBuilder secondMovie;
  box(secondMovie, "moov", 500);
  box(secondMovie, "mdat", 1500);
  box(secondMovie, "moov", 500);
  ByteBuilder textForSize;
  // The first four bytes are text standing where a size belongs, in front of "moov". The hit is
  // refused.
  textForSize.text("See moov").filler(3000, 'x');
  ByteBuilder hugeFileType;
  hugeFileType.bigEndian(70'000, 4).text("ftypisom").filler(70'000);
  ByteBuilder tiny;
  fileType(tiny, "isom", "mp41");
  // 24 + 908 = 932 bytes, which is not more than 1,024, so the hit is refused.
  box(tiny, "mdat", 900);
  // The header of a box of no known type whose size ends in the zeros
  // behind the file: nothing vouches for it.
  ByteBuilder unknownIntoWhatFollows;
  fileType(unknownIntoWhatFollows, "isom", "mp41");
  box(unknownIntoWhatFollows, "moov", 500);
  box(unknownIntoWhatFollows, "mdat", 1500).bigEndian(1000, 4).text("z4z9");
  ByteBuilder unknownBeforeABox;
  fileType(unknownBeforeABox, "isom", "mp41");
  box(unknownBeforeABox, "Xtra", 300);
  box(unknownBeforeABox, "mdat", 1500);
  const SizeCase cases[] = {
      {"a 64-bit box size", largeSize.bytes, 24 + 16 + 16 + 3000},
      {"a box type that is no name", notABoxBehind.bytes, 24 + 2008},
      {"a box of size 0", sizeZero.bytes, 24 + 2008},
      {"a movie box first", movieFirst.bytes, 508 + 1508},
      {"a second movie box", secondMovie.bytes, 508 + 1508},
      {"text where the size should be", textForSize.bytes, rawSizeRejected},
      {"a file-type box too large", hugeFileType.bytes, rawSizeRejected},
      {"a file of 1,024 bytes or less", tiny.bytes, rawSizeRejected},
      {"a box of no known type followed by no box", unknownIntoWhatFollows.bytes, 24 + 508 + 1508},
      {"a box of no known type followed by a box", unknownBeforeABox.bytes, 24 + 308 + 1508},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    MediaVolume volume;
    // One noise unit in front puts the file at 512. The two zero units behind are what a box size
    // reaching past the file runs into.
    volume.addNoise(1);
    const std::uint64_t at = volume.addFile(c.file);
    volume.addFile(std::vector<std::uint8_t>(1024));
    const AnalysedHit hit = analyseIn(volume, at);
    EXPECT_EQ(hit.size, c.size);
    if (c.size != rawSizeRejected) {
      EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
    }
  }
}

// A box whose size is in 64 bits has a header of 16 bytes: where the scan
// buffer ends between its first 8 and the rest, the size is still read.
TEST(IsoMedia, ALargeSizeIsReadWhereverTheScanBufferEnds) {
  ByteBuilder file;
  fileType(file, "isom", "mp41");
  // The free box brings the file to 1,016, so mdat's 16-byte header begins eight bytes before file
  // offset 1,024. A two-unit buffer ends exactly there, between the type and the 64-bit size.
  box(file, "free", 1016 - 24 - 8).bigEndian(1, 4).text("mdat").bigEndian(16 + 3000, 8).filler(3000, 0x44);
  for (std::uint32_t bufferUnits = 1; bufferUnits <= 4; ++bufferUnits) {
    SCOPED_TRACE(bufferUnits);
    MediaVolume volume;
    volume.addNoise(1);
    const std::uint64_t at = volume.addFile(file.bytes);
    volume.addFile(std::vector<std::uint8_t>(1024));
    EXPECT_EQ(analyseHit(&analyseIsoMedia, volume, at, bufferUnits).size, 1016 + 16 + 3000);
  }
}

// The media data is what a volume's end cuts; any other box that passes it
// is more likely noise than the file's.
TEST(IsoMedia, OnlyMediaDataPassesTheVolumesEnd) {
  for (const std::string_view type : {"mdat"sv, "moov"sv}) {
    SCOPED_TRACE(type);
    ByteBuilder file;
    fileType(file, "isom", "mp41");
    box(file, "free", 1000);
    // A header claiming about 2 GiB, which reaches far past the volume's end.
    file.bigEndian(0x7FFF0000, 4).text(type).filler(5000, 0x44);
    MediaVolume volume;
    const std::uint64_t at = volume.addFile(file.bytes);
    volume.addNoise(1);
    const AnalysedHit hit = analyseIn(volume, at);
    // With the file at 0, the volume holds 24 + 1,008 + 8 + 5,000 = 6,040 bytes and then 512 noise
    // bytes with no padding: 6,552 bytes in all, of which 6,144 are whole units. The mdat case
    // reaches exactly that far.
    EXPECT_EQ(hit.size, type == "mdat" ? volume.wholeUnitBytes() - at : 24 + 1008);
    EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  }
}

TEST(IsoMedia, AnInsta360MovieTakesItsTrailer) {
  ByteBuilder movie;
  fileType(movie, "avc1", "avc1");
  box(movie, "moov", 400);
  box(movie, "mdat", 3000);
  ByteBuilder trailer;
  // 70,000 filler bytes, then a 32-character marker at the trailer's end. The trailer sits
  // directly behind the movie.
  trailer.filler(70'000).text("8db42d694ccc418790edff439fe026bf");

  MediaVolume withTrailer;
  const std::uint64_t at = withTrailer.addFile(movie.bytes);
  withTrailer.addFileDirectlyBehind(trailer.bytes);
  withTrailer.addNoise(2);
  const AnalysedHit found = analyseIn(withTrailer, at);
  EXPECT_EQ(found.size, movie.bytes.size() + trailer.bytes.size());
  EXPECT_EQ(found.outcome.refinedType, raw_type::insv);

  MediaVolume without;
  without.addFile(movie.bytes);
  // Noise instead of a trailer: the size stops at the movie and the refined type is insvMp4.
  without.addNoise(200);
  const AnalysedHit alone = analyseIn(without, 0);
  EXPECT_EQ(alone.size, movie.bytes.size());
  EXPECT_EQ(alone.outcome.refinedType, raw_type::insvMp4);
}

}  // namespace
}  // namespace orvicel::test

namespace orvicel::test {
namespace {

// Carves `file` from offset 0, with two noise units behind it.
AnalysedHit analyseAloneInVolume(std::span<const std::uint8_t> file) {
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(2);
  return analyseHit(&analyseIsoMedia, volume, at);
}

TEST(Mp4Names, TitleAndArtistFromTheMovieTags) {
  // Unlike the MP3 names, the title comes before the artist here.
  EXPECT_EQ(analyseAloneInVolume(mediaSample("tagged.m4a")).outcome.foundName.text(), u"Largo - Dvorak.m4a");
  // The plain type keeps no name.
  EXPECT_TRUE(analyseAloneInVolume(mediaSample("tiny.mp4")).outcome.foundName.empty());
}

// An item box of `itemBytes` bytes holding a data box with `text`.
ByteBuilder& item(ByteBuilder& list, std::string_view type, std::string_view text, std::uint32_t itemBytes) {
  // The item's eight-byte header comes first, then a 16-byte data box header (size, "data", type
  // 1, four zero bytes), then the text. The text therefore always begins 24 bytes into the item,
  // whatever `itemBytes` declares.
  list.bigEndian(itemBytes, 4).text(type).bigEndian(16 + text.size(), 4).text("data").bigEndian(1, 4).filler(4);
  return list.text(text);
}

TEST(Mp4Names, ItemsThatCannotBeTrue) {
  struct Case {
    const char* what;
    std::uint32_t titleItemBytes;
    std::u16string name;
  };
  // A title item declaring 20 bytes ends before its text at 24, so only the artist names the file.
  // One declaring 5,000 reaches past the movie box, yet its title is still read.
  const Case cases[] = {
      {"a whole item", 24 + 5, u"S\u00E1l - Band.m4a"},
      {"an item shorter than its text's offset", 20, u"Band.m4a"},
      {"an item that passes the movie box", 5000, u"S\u00E1l - Band.m4a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteBuilder list;
    item(list, "\xA9" "ART", "Band", 24 + 4);
    item(list, "\xA9nam", "S\xC3\xA1l", c.titleItemBytes);
    ByteBuilder movie;
    const auto listBytes = static_cast<std::uint32_t>(list.bytes.size());
    // Each size counts its own header and everything nested inside it: ilst is 8 plus the list,
    // meta adds 12 (its header plus four bytes of version and flags), and udta and moov add eight
    // each.
    movie.bigEndian(8 + 8 + 12 + 8 + listBytes, 4).text("moov");
    movie.bigEndian(8 + 12 + 8 + listBytes, 4).text("udta");
    movie.bigEndian(12 + 8 + listBytes, 4).text("meta").filler(4);
    movie.bigEndian(8 + listBytes, 4).text("ilst").append(list.bytes);
    ByteBuilder file;
    // A 24-byte file-type box with major brand "M4A ", and a 2,008-byte mdat behind the movie.
    file.bigEndian(24, 4).text("ftypM4A ").bigEndian(0, 4).text("M4A isom");
    file.append(movie.bytes).bigEndian(8 + 2000, 4).text("mdat").filler(2000, 0x7E);
    EXPECT_EQ(analyseAloneInVolume(file.bytes).outcome.foundName.text(), c.name);
  }
}

}  // namespace
}  // namespace orvicel::test
