/*
 * Answers, for one unit head, whether it is of one type, given that a slot has already matched the
 * head's first two bytes, which is why many tests start at offset 2. Types that share a start are
 * told apart by paired predicates built on one private test in the anonymous namespace, one side
 * requiring what the other negates; sqlServerLog and sqlServerData, for instance, split on whether
 * byte 36 is 2. The tests read fixed offsets of the head and keep no state.
 */
#include "carving/dispatch/head_checks.h"

#include "carving/formats/audio_video/adts_header.h"

namespace orvicel::head_check {

namespace {

// Binary STL files that a modelling program marked: the four (test B) or
// three (test A) words from offset 64 all blank or all spaces, and a
// triangle count at 80.
template <std::size_t Words>
bool stlHeaderTail(RawUnitHead head) {
  // All four words are read whatever Words is, but the loop looks only at the first Words of them,
  // so test A ignores bytes 76 to 79.
  const std::uint32_t words[] = {headU32<64>(head), headU32<68>(head), headU32<72>(head), headU32<76>(head)};
  // Both flags start true and any word can clear them: the tail passes only when every word looked
  // at is zero, or every one is 0x20202020, never a mix. Example: words 0, 0, 0x20202020 fail test
  // A.
  bool zeros = true;
  bool spaces = true;
  for (std::size_t i = 0; i < Words; ++i) {
    zeros = zeros && words[i] == 0;
    spaces = spaces && words[i] == 0x20202020;
  }
  // A zero triangle count at 80 rejects the head even when the tail matches.
  return (zeros || spaces) && headU32<80>(head) != 0;
}
constexpr auto stlTestA = stlHeaderTail<3>;
constexpr auto stlTestB = stlHeaderTail<4>;

// The three MPEG tests below share this and differ only in the code that byte 3 must hold after
// 0x01 at byte 2.
bool mpegStartCode(RawUnitHead head, std::uint8_t code) { return head[2] == 0x01 && head[3] == code; }

bool accessDatabase(RawUnitHead head) { return headHas<4, "Stan">(head); }

bool sqlServerPage(RawUnitHead head) { return headHas<2, "\x00\x00\x08">(head); }

// KeePass databases share their first four bytes; byte 4 tells the first
// version's format (65) from the second's.
bool keePass(RawUnitHead head) { return headHas<2, "\xA2\x9A">(head) && head[5] == 0xFB && headHas<6, "\x4B\xB5">(head); }
// Shared by keePass1 and keePass2, so the two stay exact complements on byte 4.
constexpr std::uint8_t keePass1Format = 0x65;

bool ebml(RawUnitHead head) { return headHas<2, "\xDF\xA3">(head); }
// The search ignores case, so any capitalisation of the name matches.
bool namesMatroska(RawUnitHead head) { return headContainsNoCase(head, 4, 124, "matroska"); }

bool namesABackup(RawUnitHead head) { return headContainsNoCase(head, 0, rawUnitHeadBytes, ".bak"); }

bool riffForm(RawUnitHead head) { return headHas<0, "RIFF">(head); }

// "MZ": the PE header that e_lfanew points at says whether the image is a DLL.
bool hasNoStubSize(RawUnitHead head) { return headU32<4>(head) == 0; }
bool marksALibrary(RawUnitHead head) {
  const std::uint32_t peHeader = headU32<60>(head);
  // Outside 17 to 479 the flag is never read and the head counts as no library; at 479 the two
  // bytes read are at 501 and 502.
  if (peHeader < 17 || peHeader > 479) return false;
  // Characteristics lies 22 bytes past the PE header's start: the 4-byte signature, then 18 bytes
  // into the COFF header.
  const std::size_t characteristics = peHeader + 22;
  // Little-endian: bytes 0x02 then 0x21 give 0x2102, which has 0x2000 set.
  const unsigned flags = head[characteristics] | head[characteristics + 1] << 8;
  return (flags & 0x2000) != 0;
}

}  // namespace

bool jpeg2000Box(RawUnitHead head) { return head[3] == 0x0C && head[4] == 'j' && head[5] == 'P'; }

// A Targa image: byte 1 says whether a colour map follows, byte 2 is an
// uncompressed or run-length true-colour image.
bool targaImage(RawUnitHead head) { return head[2] == 0x02 || head[2] == 0x0A; }

bool mpegPack(RawUnitHead head) { return mpegStartCode(head, 0xBA); }
bool mpegProgramEnd(RawUnitHead head) { return mpegStartCode(head, 0xB9); }
bool mpegSequence(RawUnitHead head) { return mpegStartCode(head, 0xB3); }

bool vectorworksDrawing(RawUnitHead head) { return headU32<12>(head) == 0x57562000; }

bool resourceFile(RawUnitHead head) {
  // All seven words must match at once; a single differing byte anywhere in bytes 4 to 31 rejects
  // the head.
  return headU32<4>(head) == 0x20 && headU32<8>(head) == 0xFFFF && headU32<12>(head) == 0xFFFF &&
         headU32<16>(head) == 0 && headU32<20>(head) == 0 && headU32<24>(head) == 0 && headU32<28>(head) == 0;
}

bool accessJet(RawUnitHead head) { return accessDatabase(head) && headHas<12, " Jet">(head); }
bool accessAce(RawUnitHead head) { return accessDatabase(head) && headHas<12, " ACE">(head); }

// Log and data split on byte 36, so any head passing sqlServerPage is exactly one of the two.
bool sqlServerLog(RawUnitHead head) { return sqlServerPage(head) && head[36] == 2; }
bool sqlServerData(RawUnitHead head) { return sqlServerPage(head) && head[36] != 2; }

bool keePass1(RawUnitHead head) { return keePass(head) && head[4] == keePass1Format; }
bool keePass2(RawUnitHead head) { return keePass(head) && head[4] != keePass1Format; }

bool saveGame(RawUnitHead head) { return headHas<8, "a4f9">(head) && headHas<36, "1876">(head); }
bool audacityProject(RawUnitHead head) { return headHas<2, "Lite">(head) && headHas<68, "AUDY">(head); }

bool matroskaVideo(RawUnitHead head) { return ebml(head) && namesMatroska(head); }
// The matroska name must be absent, so a head naming both counts for matroskaVideo only.
bool webmVideo(RawUnitHead head) {
  return ebml(head) && !namesMatroska(head) && headContainsNoCase(head, 4, 124, "webm");
}

// The same 32-bit value is accepted at offset 4 or at offset 2.
bool pkcs12Store(RawUnitHead head) { return headU32<4>(head) == 0x30030102 || headU32<2>(head) == 0x30030102; }
bool derCertificate(RawUnitHead head) { return headHas<4, "\x30\x82">(head); }

bool insertGtBackup(RawUnitHead head) { return headHas<2, "Z#">(head) && namesABackup(head); }
bool insertGtArchive(RawUnitHead head) { return headHas<2, "Z#">(head) && !namesABackup(head); }

bool aiffSound(RawUnitHead head) { return headHas<2, "RM">(head) && headHas<9, "IF">(head); }
bool lightWaveObject(RawUnitHead head) { return headHas<2, "RM">(head) && !headHas<9, "IF">(head); }

bool flashVideo(RawUnitHead head) { return head[2] == 'V' && head[3] <= 3; }

bool webpImage(RawUnitHead head) { return riffForm(head) && headHas<8, "WEBP">(head); }
// Only aviVideo also needs a chunk name at 12; the other RIFF forms look only at the form type at
// 8.
bool aviVideo(RawUnitHead head) { return riffForm(head) && headHas<8, "AVI ">(head) && headHas<12, "LIST">(head); }
bool waveSound(RawUnitHead head) { return riffForm(head) && headHas<8, "WAVE">(head); }
// A CDXA file (a Video CD track) carries its "fmt " chunk first.
bool videoCdTrack(RawUnitHead head) { return riffForm(head) && headHas<8, "CDXA">(head) && headHas<12, "fmt ">(head); }
// Only three bytes at 8 are compared, so any fourth byte after them passes.
bool corelDrawing(RawUnitHead head) { return riffForm(head) && headHas<8, "CDR">(head); }

bool appleIcon(RawUnitHead head) {
  return headHas<2, "ns">(head) && (headHas<8, "is">(head) || headHas<8, "ic">(head));
}

bool adtsStream(RawUnitHead head) {
  // The cheap byte checks run first, so isAdtsHeader only sees heads that already pass them.
  return head[2] == 0x50 && (head[3] == 0x80 || head[3] == 0x40) && isAdtsHeader(head, 10'240);
}

bool id3Tag(RawUnitHead head) { return head[2] == '3' && head[3] >= 2 && head[3] <= 4; }

bool tiffIntelOrder(RawUnitHead head) {
  switch (headU16<2>(head)) {
    case 0x002A:
    case 0x001A:
    case 0x4F52:
    case 0x5352:
    case 0x0055:
      return true;
    default:
      return false;
  }
}

bool tiffMotorolaOrder(RawUnitHead head) {
  switch (headU16<2>(head)) {
    case 0x2A00:
    case 0x1A00:
    case 0x524F:
    case 0x5253:
    case 0x5500:
      return true;
    default:
      return false;
  }
}

// The editor chunk follows the version chunk, or comes first where the
// writer left the version out.
bool threeDsScene(RawUnitHead head) {
  // Excluding the Motorola TIFF values here means a head with both a TIFF value and 3D 3D at 6 or
  // 16 counts as TIFF, in whatever order the two tests run.
  return !tiffMotorolaOrder(head) && (headHas<16, "\x3D\x3D">(head) || headHas<6, "\x3D\x3D">(head));
}

// "BLENDER", then '_' (32-bit) or '-' (64-bit) pointers, then 'v' (little)
// or 'V' (big-endian) byte order.
bool blenderScene(RawUnitHead head) {
  if (!headHas<2, "ENDER">(head)) return false;
  const bool pointers = head[7] == '_' || head[7] == '-';
  const bool byteOrder = head[8] == 'v' || head[8] == 'V';
  return pointers && byteOrder;
}

bool rhinoModel(RawUnitHead head) { return headHas<2, " Geometr">(head) && headHas<19, "rmat">(head); }

bool houdiniNonCommercial(RawUnitHead head) { return headHas<34, ".sta">(head) && headHas<2, "uNC\x1A">(head); }
bool houdiniLimitedCommercial(RawUnitHead head) { return headHas<34, ".sta">(head) && headHas<2, "uLC\x1A">(head); }
bool houdiniScene(RawUnitHead head) { return headHas<79, "art\x00">(head); }

bool stlSystemText(RawUnitHead head) {
  return headHas<2, " Sys">(head) && headHas<18, " STL">(head) && stlTestA(head);
}
// stlTestB, unlike stlTestA, also requires bytes 76 to 79 to match the tail.
bool stlExportedFromBlender(RawUnitHead head) { return headHas<2, "ported from Blender-">(head) && stlTestB(head); }
bool stlFileGeometry(RawUnitHead head) {
  return headHas<2, "le g">(head) && headHas<22, "vMet">(head) && stlTestA(head);
}
bool stlMaterialise(RawUnitHead head) { return headHas<2, "teri">(head) && headHas<20, " STL">(head); }
bool stlRhinoceros(RawUnitHead head) {
  return headHas<2, "inoceros">(head) && headHas<18, "STL ">(head) && stlTestA(head);
}
bool stlSolid(RawUnitHead head) { return headHas<2, "lid ">(head) && stlTestB(head); }
bool stlVisual(RawUnitHead head) { return headHas<2, "sual">(head) && headHas<32, "SLA ">(head) && stlTestB(head); }

// The three MZ tests split on hasNoStubSize and marksALibrary, so each head passes exactly one of
// them.
bool iconLibrary(RawUnitHead head) { return hasNoStubSize(head); }
bool dynamicLibrary(RawUnitHead head) { return !hasNoStubSize(head) && marksALibrary(head); }
bool program(RawUnitHead head) { return !hasNoStubSize(head) && !marksALibrary(head); }

bool programDatabase(RawUnitHead head) {
  return headHas<2, "crosoft C/C++ ">(head) && (headHas<16, "MSF ">(head) || headHas<16, "program ">(head));
}

}  // namespace orvicel::head_check
