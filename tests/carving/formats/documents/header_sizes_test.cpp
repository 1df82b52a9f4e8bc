// Documents sized from their headers: certificates made by openssl, and
// hand-made headers of the formats no tool here writes. A stated size past
// the volume is cut to it as an estimate; a field that cannot be the file's
// size rejects the hit.
#include <gtest/gtest.h>

#include "carving/formats/documents/after_effects.h"
#include "carving/formats/documents/header_sizes.h"
#include "carving/formats/documents/tax_forms.h"
#include "carving/types/type_indexes.h"
#include "tests/carving/formats/audio_video/media_volume.h"
#include "tests/carving/formats/programs/program_sample.h"

namespace orvicel::test {
namespace {

using namespace std::literals;

// The stated size runs past the volume: the analyser answers the volume's end.
constexpr RawSize toVolumeEnd = ~RawSize{0};

TEST(Certificates, EndWithTheirDerSequence) {
  for (const auto& [name, analyser] : {std::pair{"signer.cer", &analyseCer}, std::pair{"signer.pfx", &analysePfx}}) {
    const auto sample = programSample(name);
    // Each certificate is followed directly by signer.cer, so the hit must end with its own outer
    // DER sequence.
    const AnalysedHit hit = analyseBeforeFollower(analyser, sample, programSample("signer.cer"), 512);
    EXPECT_EQ(hit.size, sample.size()) << name;
  }
}

// Each case holds one hand-made file, its analyser, the size expected (rawSizeRejected and
// toVolumeEnd included), and the status checked when the hit is accepted.
struct HeaderCase {
  const char* what;
  RawSizeAnalyser analyser;
  std::vector<std::uint8_t> file;
  RawSize size;
  RawHitStatus status;
};

// `prefix` padded with zeros to `bytes`.
std::vector<std::uint8_t> padded(ByteBuilder prefix, std::size_t bytes) {
  // std::min keeps the filler count from wrapping when the prefix is already longer than bytes;
  // such a prefix is returned unpadded.
  prefix.filler(bytes - std::min(bytes, prefix.bytes.size()));
  return prefix.bytes;
}

// The magic and eight zero bytes are followed by the table-of-contents offset, a little-endian
// 64-bit value at byte 16.
ByteBuilder usdCrate(std::uint64_t tocAt) { return std::move(ByteBuilder().text("PXR-USDC").filler(8).littleEndian(tocAt, 8)); }

std::vector<std::uint8_t> usdWithToc(std::uint64_t sections) {
  auto crate = usdCrate(0x100);
  // The file is padded to 0x100, where the table begins with its section count, followed by 32
  // bytes per section. The expected size ends with the table: 0x100 + 8 + 6 × 32 = 456.
  crate.filler(0x100 - crate.bytes.size(), 0x33).littleEndian(sections, 8).filler(sections * 32, 0x44);
  return crate.bytes;
}

std::vector<std::uint8_t> indesign(std::uint32_t pages, bool secondMasterPage) {
  ByteBuilder builder;
  // The 16-byte marker is followed by the page count, little-endian at byte 280. The same marker
  // at 4096 is the second master page, and the file is padded to 8192.
  builder.text("\x06\x06\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D").filler(264).littleEndian(pages, 4);
  builder.filler(4096 - builder.bytes.size());
  if (secondMasterPage) builder.text("\x06\x06\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D");
  return padded(std::move(builder), 8192);
}

std::vector<std::uint8_t> afterEffects(std::uint32_t formBytes, std::string_view behind) {
  ByteBuilder builder;
  // The RIFX form is big-endian, and its formBytes begin with Egg!, so the form is formBytes + 8
  // bytes. With 600 that is 608, and behind is placed after it.
  builder.text("RIFX").bigEndian(formBytes, 4).text("Egg!").filler(formBytes - 4, 0x21).text(behind);
  return builder.bytes;
}

// Delphi unit, help file and ArCon sizes are read at bytes 4, 12 and 20. A Delphi size of 26 MiB
// is over its 25 MiB limit, and an ArCon size of 7 is below a header. A help size of 0xFFFFFFFF is
// cut to the volume as an estimate, while a USD table offset of 2^40 is rejected.
TEST(HeaderSizes, TableOfHeaders) {
  const std::string_view packet = "<?xpacket begin=\"\"?><x:xmpmeta/>   <?xpacket end=\"w\"?>";
  // An Allplan drawing is sized as blocks × 16384 + 0x1000, so 4 blocks give 0x11000, and nonzero
  // bytes after the count reject it. The one-page InDesign estimate, 3 × 4096, runs past the 8192
  // bytes written. A DER length of 16, or one with five length bytes, is rejected. An
  // indefinite-length PKCS #12 is estimated at 32 KiB. An After Effects form is verified only with
  // a whole XMP packet behind it.
  const HeaderCase cases[] = {
      {"Delphi unit", &analyseDcu, padded(ByteBuilder().text("\xDF\x00\x00\x0F"sv).littleEndian(3000, 4), 512), 3000, RawHitStatus::unverified},
      {"Delphi unit over 25 MiB", &analyseDcu, padded(ByteBuilder().text("\xDF\x00\x00\x0F"sv).littleEndian(26 << 20, 4), 512), rawSizeRejected, RawHitStatus::unverified},
      {"help file", &analyseHlp, padded(ByteBuilder().text("?_\x03\x00"sv).filler(8).littleEndian(2000, 4), 512), 2000, RawHitStatus::unverified},
      {"help file of 4 GiB", &analyseHlp, padded(ByteBuilder().text("?_\x03\x00"sv).filler(8).littleEndian(0xFFFFFFFF, 4), 512), toVolumeEnd, RawHitStatus::estimated},
      {"ArCon project", &analyseAcp, padded(ByteBuilder().text("ArCon - Projekt").filler(5).littleEndian(1500, 4), 512), 1500, RawHitStatus::unverified},
      {"ArCon size below a header", &analyseAcp, padded(ByteBuilder().text("ArCon - Projekt").filler(5).littleEndian(7, 4), 512), rawSizeRejected, RawHitStatus::unverified},
      {"USD crate", &analyseUsd, usdWithToc(6), 0x100 + 8 + 6 * 32, RawHitStatus::unverified},
      {"USD crate with no sections", &analyseUsd, usdWithToc(0), rawSizeRejected, RawHitStatus::unverified},
      {"USD table past the volume", &analyseUsd, padded(usdCrate(std::uint64_t{1} << 40), 512), rawSizeRejected, RawHitStatus::unverified},
      {"Alembic archive", &analyseAbc, padded(ByteBuilder().text("Ogawa\xFF").littleEndian(1, 2).littleEndian(900, 8), 1024), 956, RawHitStatus::unverified},
      {"InDesign document", &analyseIndd, indesign(1, true), 3 * 4096, RawHitStatus::estimated},
      {"InDesign without its second master page", &analyseIndd, indesign(1, false), rawSizeRejected, RawHitStatus::estimated},
      {"InDesign page count of 4 G", &analyseIndd, indesign(0xFFFFFFFF, true), toVolumeEnd, RawHitStatus::estimated},
      {"Allplan drawing of 4 blocks", &analyseNdw, padded(ByteBuilder().filler(8, 1).littleEndian(4, 2), 512), 0x11000, RawHitStatus::estimated},
      {"Allplan drawing of 10 blocks", &analyseNdw, padded(ByteBuilder().filler(8, 1).littleEndian(10, 2), 512), 10 * 16384 + 0x1000, RawHitStatus::estimated},
      {"Allplan header not blank", &analyseNdw, padded(ByteBuilder().filler(8, 1).littleEndian(10, 2).filler(10, 7), 512), rawSizeRejected, RawHitStatus::estimated},
      {"certificate shorter than any", &analyseCer, padded(ByteBuilder().text("\x30\x10"), 512), rawSizeRejected, RawHitStatus::unverified},
      {"certificate with 5 length bytes", &analyseCer, padded(ByteBuilder().text("\x30\x85\x01"), 512), rawSizeRejected, RawHitStatus::unverified},
      {"PKCS #12 of indefinite length", &analysePfx, padded(ByteBuilder().text("\x30\x80\x02\x01\x03\x30"sv), 512), 32 * 1024, RawHitStatus::estimated},
      {"After Effects with its packet", &analyseAep, afterEffects(600, packet), 608 + packet.size(), RawHitStatus::verified},
      {"After Effects without a packet", &analyseAep, afterEffects(600, "noise"), 608, RawHitStatus::estimated},
      {"After Effects packet without trailer", &analyseAep, afterEffects(600, "<?xpacket begin"), 608, RawHitStatus::estimated},
  };
  for (const auto& [what, analyser, file, size, status] : cases) {
    MediaVolume volume(512, 23);
    const std::uint64_t at = volume.addFile(file);
    volume.addNoise(400);
    const AnalysedHit hit = analyseHit(analyser, volume, at, 1);
    // The toVolumeEnd marker becomes the distance from the hit to the volume's whole-unit end.
    EXPECT_EQ(hit.size, size == toVolumeEnd ? volume.wholeUnitBytes() - at : size) << what;
    // A rejected hit's status is not compared.
    if (hit.size != rawSizeRejected) {
      EXPECT_EQ(hit.outcome.status, status) << what;
    }
  }
}

std::vector<std::uint8_t> taxForm(std::string_view header, std::size_t bytes) {
  return padded(std::move(ByteBuilder().text(header)), bytes);
}

TEST(TaxForms, SizedFromTheirTextHeaders) {
  // The count (the second number behind the form's kind) sizes the form
  // from 15 bytes before the offset where its header ends.
  const auto textForm = taxForm("PITY2012NG xx  123 \nF3I_TextZ  kind   77 400 9 \n  body", 2048);
  const AnalysedHit text = [&] {
    MediaVolume volume(512, 29);
    const std::uint64_t at = volume.addFile(textForm);
    volume.addNoise(4);
    return analyseHit(&analysePity2012, volume, at, 1);
  }();
  // The header ends after the newline and the two spaces that open the body, at 50 bytes, so the
  // expected size is 400 + 15 + 50 = 465. The first number behind the kind, 77, is not the count.
  const std::size_t headerEnd = std::string_view("PITY2012NG xx  123 \nF3I_TextZ  kind   77 400 9 \n  ").size();
  EXPECT_EQ(text.size, 400 + 15 + headerEnd);
  EXPECT_EQ(text.outcome.refinedType, raw_type::pity2012);

  const auto index = taxForm("PITy index 2014NG\r\nfirst line\r\nsecond\r\n\r\nrest", 1024);
  MediaVolume volume(512, 31);
  const std::uint64_t at = volume.addFile(index);
  volume.addNoise(4);
  const AnalysedHit indexHit = analyseHit(&analysePity2013, volume, at, 1);
  // The index hit ends with its closing \r\n\r\n, 41 bytes from its start.
  EXPECT_EQ(indexHit.size, std::string_view("PITy index 2014NG\r\nfirst line\r\nsecond\r\n\r\n").size());
  EXPECT_EQ(indexHit.outcome.foundName.text(), u"PITY2014NG.index");
}

TEST(TaxForms, TooManySeparatorsLeaveTheEstimate) {
  // Twenty spaces between 123 and F3I_TextZ are too many separators. No size is read, and the hit
  // runs to the volume's end as an estimate.
  const auto form = taxForm("PITY2012NG xx  123" + std::string(20, ' ') + "F3I_TextZ", 2048);
  MediaVolume volume(512, 37);
  const std::uint64_t at = volume.addFile(form);
  volume.addNoise(4);
  const AnalysedHit hit = analyseHit(&analysePity2012, volume, at, 1);
  EXPECT_EQ(hit.outcome.status, RawHitStatus::estimated);
  EXPECT_EQ(hit.size, volume.wholeUnitBytes() - at);
}

}  // namespace
}  // namespace orvicel::test
