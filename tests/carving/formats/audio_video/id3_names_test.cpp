// Names of MPEG audio files from their ID3 tags, in every text encoding the
// tags allow, and from the ID3v1 tag where the ID3v2 tag names nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "carving/formats/audio_video/id3_tags.h"
#include "carving/formats/audio_video/mp3.h"
#include "tests/carving/formats/audio_video/media_volume.h"

using namespace std::string_view_literals;

namespace orvicel::test {
namespace {

// One frame for id3v2TagWithFrames. In versions 3 and 4, formatFlags becomes the second flag byte
// behind the size. Version 2 frames have no flag bytes, so there it is dropped.
struct Id3Frame {
  std::string_view id;
  std::string_view content;  // the encoding byte and the text
  std::uint8_t formatFlags = 0;
};

// Builds an ID3v2 tag: "ID3", the version, a zero revision byte and flags byte, a synch-safe size,
// then the frames and 64 bytes of zero padding, which the size also counts. Each frame is its
// identifier, its size (three plain bytes in version 2, four in versions 3 and 4) and its content.
std::vector<std::uint8_t> id3v2TagWithFrames(std::uint8_t version, std::initializer_list<Id3Frame> frames) {
  ByteBuilder body;
  for (const Id3Frame& frame : frames) {
    body.text(frame.id);
    const auto size = static_cast<std::uint32_t>(frame.content.size());
    if (version == 2) {
      body.bigEndian(size, 3);
    } else {
      // Version 4 frame sizes are synch-safe, seven bits per byte. Only the low two groups are
      // built, which is enough for content under 16,384 bytes. For 200 bytes, 200 & 0x7F is 72 and
      // 200 >> 7 is 1, giving the bytes 00 00 01 48.
      body.bigEndian(version == 4 ? (size & 0x7F) | (size >> 7 & 0x7F) << 8 : size, 4);
      body.bigEndian(0, 1).bigEndian(frame.formatFlags, 1);
    }
    body.text(frame.content);
  }
  body.filler(64);
  ByteBuilder tag;
  tag.text("ID3").bigEndian(version, 1).filler(2);
  const auto size = static_cast<std::uint32_t>(body.bytes.size());
  // Four seven-bit groups, highest first: a body of 300 bytes gives 00 00 02 2C.
  for (int shift = 21; shift >= 0; shift -= 7) tag.bigEndian(size >> shift & 0x7F, 1);
  return tag.append(body.bytes).bytes;
}

// An MPEG audio file: the tag, then four 417-byte frames (each a 128 kbit/s, 44.1 kHz header and
// 413 bytes of 0x55), then `tail`, where an ID3v1 tag goes.
std::vector<std::uint8_t> mp3With(std::span<const std::uint8_t> tag, std::string_view tail = {}) {
  ByteBuilder file;
  file.append(tag);
  for (int i = 0; i < 4; ++i) file.bigEndian(0xFFFB9000, 4).filler(413, 0x55);
  return file.text(tail).bytes;
}

// A 128-byte ID3v1 tag: "TAG", a 30-byte title and a 30-byte artist padded with zeros, then zeros
// to the end. Title and artist must each be at most 30 bytes.
std::string id3v1(std::string_view title, std::string_view artist) {
  std::string tag = "TAG";
  tag += std::string(title).append(30 - title.size(), '\0');
  tag += std::string(artist).append(30 - artist.size(), '\0');
  return tag.append(128 - tag.size(), '\0');
}

// Carves `file` from offset 0 of a volume, with two units of noise behind it, and returns the name
// found, which is empty when there is none. A rejected hit fails the test, because an empty name
// alone would not show the rejection.
std::u16string foundName(std::span<const std::uint8_t> file) {
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(file);
  volume.addNoise(2);
  const AnalysedHit hit = analyseHit(&analyseMp3, volume, at);
  EXPECT_NE(hit.size, rawSizeRejected);
  return std::u16string(hit.outcome.foundName.text());
}

// Where the audio begins: the tag's ten-byte header, its synch-safe size
// and, in version 2.4, a footer of ten more bytes when the header says so.
TEST(Id3TagEnd, CountsTheHeaderTheSizeAndAFooter) {
  const auto header = [](std::uint8_t version, std::uint8_t flags, std::array<std::uint8_t, 4> size) {
    return std::vector<std::uint8_t>{'I', 'D', '3', version, 0, flags, size[0], size[1], size[2], size[3]};
  };
  // An end of 0 means no tag: version 2.5 and a header cut to nine bytes are both refused. {0, 0,
  // 0x07, 0x7C} is 7 × 128 + 124 = 1,020. The footer flag 0x10 adds ten bytes only in version 2.4.
  const struct {
    const char* what;
    std::vector<std::uint8_t> head;
    std::uint64_t end;
  } cases[] = {
      {"version 2.3, 1,020 bytes", header(3, 0, {0, 0, 0x07, 0x7C}), 10 + 1020},
      {"every size bit set", header(3, 0, {0x7F, 0x7F, 0x7F, 0x7F}), 10 + 0x0FFFFFFF},
      {"version 2.4 with a footer", header(4, 0x10, {0, 0, 0, 100}), 10 + 100 + 10},
      {"the footer flag before version 2.4", header(3, 0x10, {0, 0, 0, 100}), 10 + 100},
      {"version 2.2", header(2, 0, {0, 0, 1, 0}), 10 + 128},
      {"version 2.5", header(5, 0, {0, 0, 0, 100}), 0},
      {"cut short", std::vector<std::uint8_t>{'I', 'D', '3', 3, 0, 0, 0, 0, 1}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(id3v2TagEnd(c.head), c.end) << c.what;
  }
}

TEST(Id3Names, ByEncodingAndVersion) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::u16string name;
  };
  const std::string tail = id3v1("Title One", "Artist One");
  // The first content byte gives the encoding: 0 is read as windows-1250, 1 is UTF-16 behind a
  // byte-order mark, 2 is big-endian UTF-16 with no mark, and 3 is UTF-8. Format flag 0x01 in
  // version 2.4 puts a four-byte length before the text. Flag 0x40 in version 2.3 marks an
  // encrypted frame, so its title is skipped and the ID3v1 title is used. A slash becomes a space
  // and a question mark is dropped.
  const Case cases[] = {
      {"8-bit text in windows-1250",
       mp3With(id3v2TagWithFrames(3, {{"TPE1", "\x00" "Dvo\xB9k"sv}, {"TIT2", "\x00Largo"sv}})), u"Dvoąk - Largo.mp3"},
      {"UTF-16 with a byte-order mark, little-endian",
       mp3With(id3v2TagWithFrames(3, {{"TIT2", "\x01\xFF\xFEL\x00" "a\x00\x00\x00"sv}})), u"La.mp3"},
      {"UTF-16 with a byte-order mark, big-endian",
       mp3With(id3v2TagWithFrames(3, {{"TPE1", "\x01\xFE\xFF\x00Z\x01\x7E"sv}})), u"Zž.mp3"},
      {"UTF-16 big-endian without a mark", mp3With(id3v2TagWithFrames(4, {{"TPE1", "\x02\x00" "A\x00" "B"sv}})), u"AB.mp3"},
      {"UTF-8", mp3With(id3v2TagWithFrames(4, {{"TIT2", "\x03S\xC3\xA1l"sv}, {"TPE1", "\x03X"sv}})), u"X - Sál.mp3"},
      {"version 2.2", mp3With(id3v2TagWithFrames(2, {{"TT2", "\x00T"sv}, {"TP1", "\x00P"sv}})), u"P - T.mp3"},
      {"a length before the content", mp3With(id3v2TagWithFrames(4, {{"TIT2", "\x00\x00\x00\x02\x00Q"sv, 0x01}})), u"Q.mp3"},
      {"an encrypted frame gives way to the ID3v1 tag",
       mp3With(id3v2TagWithFrames(3, {{"TIT2", "\x00Secret"sv, 0x40}, {"TPE1", "\x00" "Band"sv}}), tail), u"Band - Title One.mp3"},
      {"only the ID3v1 tag", mp3With({}, tail), u"Artist One - Title One.mp3"},
      {"no tags", mp3With({}), u""},
      {"characters no file name holds", mp3With(id3v2TagWithFrames(3, {{"TPE1", "\x00" "AC/DC"sv}, {"TIT2", "\x00Why?"sv}})),
       u"AC DC - Why.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(foundName(c.file), c.name);
  }
}

TEST(Id3Names, TheRealEncodersTag) { EXPECT_EQ(foundName(mediaSample("tagged.mp3")), u"Dvořák - Largo.mp3"); }

// An encoding byte and 400 letters: the name keeps 251 of them, so with ".mp3" it is 255
// characters long.
TEST(Id3Names, ALongTitleIsClipped) {
  const std::string title = std::string(1, '\0') + std::string(400, 'w');
  const std::u16string name = foundName(mp3With(id3v2TagWithFrames(3, {{"TIT2", title}})));
  EXPECT_EQ(name, std::u16string(251, u'w') + u".mp3");
}

// Four frames with `tag` written over their bytes so that it ends `fromEnd`
// bytes before the frames do: a tag put over the audio, not behind it.
std::vector<std::uint8_t> framesWithTagInside(std::string_view tag, std::size_t fromEnd) {
  std::vector<std::uint8_t> file = mp3With({});
  // The bare frames are 1,668 bytes long. With `fromEnd` 0, a 128-byte tag starts at 1,540 and
  // ends at the file's end.
  const std::size_t at = file.size() - fromEnd - tag.size();
  std::copy(tag.begin(), tag.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

TEST(Id3Names, ATagInsideTheLastFramesNamesTheFileOnlyWhereATagCanStand) {
  constexpr std::size_t frame = 417;
  const std::string tag = id3v1("Inside", "Band");
  // "TAG+" followed by 60-byte title and artist fields, padded to the 227 bytes of an extended
  // tag, which goes directly in front of the 128-byte tag.
  std::string extended = "TAG+";
  extended += std::string("A Title Longer Than Thirty Characters").append(60 - 37, '\0');
  extended += std::string("An Artist").append(60 - 9, '\0');
  extended.append(227 - extended.size(), '\0');
  std::string badYear = tag;
  // Offset 93 is the ID3v1 year, which follows "TAG" and the 30-byte title, artist and album
  // fields.
  badYear.replace(93, 4, "UUUU");
  std::string controlInTitle = tag;
  controlInTitle[5] = '\x07';
  std::string blank = id3v1("", "");
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::u16string name;
  };
  // Frames start at 0, 417, 834 and 1,251. A fromEnd of 417 ends the tag at 1,251, the last
  // frame's start. A fromEnd of 50 ends it at 1,618, where no frame starts. A fromEnd of 1,251
  // ends it at 417, two frames from the end.
  const Case cases[] = {
      {"written over the end of the last frame", framesWithTagInside(tag, 0), u"Band - Inside.mp3"},
      {"ending where the last frame begins", framesWithTagInside(tag, frame), u"Band - Inside.mp3"},
      {"an extended tag over the end", framesWithTagInside(extended + tag, 0),
       u"An Artist - A Title Longer Than Thirty Characters.mp3"},
      {"ending nowhere a frame begins", framesWithTagInside(tag, 50), u""},
      {"ending at a frame start too far from the end", framesWithTagInside(tag, 3 * frame), u""},
      {"a year of letters", framesWithTagInside(badYear, 0), u""},
      {"a control byte in the title", framesWithTagInside(controlInTitle, 0), u""},
      {"neither title nor artist", framesWithTagInside(blank, 0), u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(foundName(c.file), c.name);
  }
}

TEST(Id3Names, ATagInsideTheFramesLeavesTheSizeAndFillsOnlyWhatIsMissing) {
  const std::vector<std::uint8_t> inside = framesWithTagInside(id3v1("Inside", "Band"), 0);
  MediaVolume volume;
  const std::uint64_t at = volume.addFile(inside);
  volume.addNoise(2);
  // A tag written over the audio adds nothing: the size stays the 1,668 bytes of the frames.
  EXPECT_EQ(analyseHit(&analyseMp3, volume, at).size, inside.size());

  // The ID3v2 tag names only the title, so the ID3v1 tag inside the frames supplies just the
  // artist.
  std::vector<std::uint8_t> titled = id3v2TagWithFrames(3, {{"TIT2", "\x00" "Front"sv}});
  const std::vector<std::uint8_t> frames = framesWithTagInside(id3v1("Inside", "Band"), 0);
  titled.insert(titled.end(), frames.begin(), frames.end());
  EXPECT_EQ(foundName(titled), u"Band - Front.mp3");
}

}  // namespace
}  // namespace orvicel::test
