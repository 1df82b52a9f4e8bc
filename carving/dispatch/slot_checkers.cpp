/*
 * Builds the table of slot rows, each pairing a first word made from bytes 0 and 1 with a checker
 * that looks at the rest of the head and returns a type or noRawType. The templates always and
 * expect cover slots that need nothing more or one byte run at a fixed offset; the named checkers
 * handle words that several types share, testing them in a fixed order where the first test that
 * holds decides. rawSlotRows hands out the constant array.
 */
#include "carving/dispatch/slot_checkers.h"

#include <array>

#include "carving/formats/audio_video/adts_header.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

using namespace raw_type;

// A slot whose word is enough.
template <RawTypeIndex Type>
RawTypeIndex always(RawUnitHead) {
  // Every head with the slot's word gets Type; the word is the whole signature.
  return Type;
}

// A slot that needs one run of bytes at a fixed offset.
template <RawTypeIndex Type, std::size_t Offset, ByteRun Run>
RawTypeIndex expect(RawUnitHead head) {
  // Offset counts from byte 0, so most rows pass 2 to continue just past the slot's two bytes.
  return headHas<Offset, Run>(head) ? Type : noRawType;
}

// Binary STL files that a modelling program marked: the four (test B) or
// three (test A) words from offset 64 all blank or all spaces, and a
// triangle count at 80.
template <std::size_t Words>
bool stlHeaderTail(RawUnitHead head) {
  // Example: spaces at 64 to 75 and zeros at 76 to 79 pass test A but fail test B, which also
  // needs the fourth word to match.
  const std::uint32_t words[] = {headU32<64>(head), headU32<68>(head), headU32<72>(head), headU32<76>(head)};
  bool zeros = true;
  bool spaces = true;
  for (std::size_t i = 0; i < Words; ++i) {
    zeros = zeros && words[i] == 0;
    spaces = spaces && words[i] == 0x20202020;
  }
  return (zeros || spaces) && headU32<80>(head) != 0;
}
constexpr auto stlTestA = stlHeaderTail<3>;
constexpr auto stlTestB = stlHeaderTail<4>;

// A Targa image: byte 1 says whether a colour map follows, byte 2 is an
// uncompressed or run-length true-colour image.
RawTypeIndex targa(RawUnitHead head) { return head[2] == 0x02 || head[2] == 0x0A ? tga : noRawType; }

// Order decides among the types on this word: jp2, Targa, the MPEG codes, the value at 12, then
// the resource header. Example: 00 00 01 BA fails the jp2 and Targa bytes, then byte 2 is 0x01 and
// byte 3 is 0xBA, giving mpgPack.
RawTypeIndex zeroZero(RawUnitHead head) {
  if (head[3] == 0x0C && head[4] == 'j' && head[5] == 'P') return jp2;
  // Reusing targa keeps this slot and the 01 00 slot on the same byte-2 test.
  if (targa(head) != noRawType) return tga;
  if (head[2] == 0x01) {
    if (head[3] == 0xBA) return mpgPack;
    if (head[3] == 0xB9) return mpgProgramEnd;
    if (head[3] == 0xB3) return mpgSequence;
  }
  if (headU32<12>(head) == 0x57562000) return vwx;
  // All seven words must match; one differing byte in 4 to 31 rejects the head.
  if (headU32<4>(head) == 0x20 && headU32<8>(head) == 0xFFFF && headU32<12>(head) == 0xFFFF &&
      headU32<16>(head) == 0 && headU32<20>(head) == 0 && headU32<24>(head) == 0 && headU32<28>(head) == 0) {
    return res;
  }
  return noRawType;
}

RawTypeIndex accessDatabase(RawUnitHead head) {
  // The run at 12 picks mdbJet or accdb; a head with the first run but neither of these gives
  // noRawType.
  if (!headHas<4, "Stan">(head)) return noRawType;
  if (headHas<12, " Jet">(head)) return mdbJet;
  if (headHas<12, " ACE">(head)) return accdb;
  return noRawType;
}

RawTypeIndex sqlServerPage(RawUnitHead head) {
  if (!headHas<2, "\x00\x00\x08">(head)) return noRawType;
  // Every head past the run gets a type: ldf when byte 36 is 2, mdf for any other value.
  return head[36] == 2 ? ldf : mdf;
}

// KeePass databases share their first four bytes; byte 4 tells the first
// version's format (65) from the second's.
RawTypeIndex keePass(RawUnitHead head) {
  if (!headHas<2, "\xA2\x9A">(head) || head[5] != 0xFB || !headHas<6, "\x4B\xB5">(head)) return noRawType;
  // The shared checks skip byte 4, which alone picks kdb or kdbx.
  return head[4] == 0x65 ? kdb : kdbx;
}

RawTypeIndex matroska(RawUnitHead head) {
  if (!headHas<2, "\xDF\xA3">(head)) return noRawType;
  // Tried first, so a head naming both strings is mkv; the search ignores case.
  if (headContainsNoCase(head, 4, 124, "matroska")) return mkv;
  if (headContainsNoCase(head, 4, 124, "webm")) return webm;
  return noRawType;
}

RawTypeIndex pkcs12(RawUnitHead head) {
  return headU32<4>(head) == 0x30030102 || headU32<2>(head) == 0x30030102 ? pfx : noRawType;
}

// A 30 82 run at byte 4 means cer; anything else falls back to the pkcs12 test, so pfx is found
// under this word as under 30 80.
RawTypeIndex derSequence(RawUnitHead head) { return headHas<4, "\x30\x82">(head) ? cer : pkcs12(head); }

RawTypeIndex threeDText(RawUnitHead head) {
  if (headHas<2, " Geometr">(head) && headHas<19, "rmat">(head)) return rhino3dm;
  // Two unrelated types share this word; rhino3dm is tried before stl.
  if (headHas<2, " Sys">(head) && headHas<18, " STL">(head) && stlTestA(head)) return stl;
  return noRawType;
}

RawTypeIndex insertGtArchive(RawUnitHead head) {
  if (!headHas<2, "Z#">(head)) return noRawType;
  // Every head with the run at 2 gets a type: iar when ".bak" appears anywhere in the head, i01
  // otherwise.
  return headContainsNoCase(head, 0, rawUnitHeadBytes, ".bak") ? iar : i01;
}

RawTypeIndex blenderStl(RawUnitHead head) {
  if (!headHas<2, "ported from Blender-">(head)) return noRawType;
  return stlTestB(head) ? stl : noRawType;
}

// "BLENDER", then '_' (32-bit) or '-' (64-bit) pointers, then 'v' (little)
// or 'V' (big-endian) byte order.
RawTypeIndex blenderScene(RawUnitHead head) {
  if (!headHas<2, "ENDER">(head)) return noRawType;
  const bool pointers = head[7] == '_' || head[7] == '-';
  const bool byteOrder = head[8] == 'v' || head[8] == 'V';
  // Example: '-' and 'v' at bytes 7 and 8 pass; '_' and 'x' fail the byte-order test.
  return pointers && byteOrder ? blend : noRawType;
}

RawTypeIndex flashVideo(RawUnitHead head) { return head[2] == 'V' && head[3] <= 3 ? flv : noRawType; }

RawTypeIndex interchangeForm(RawUnitHead head) {
  // Once the run at 2 is RM, every head gets a type, aiff or lwo, picked by the run at 9.
  if (headHas<2, "RM">(head)) return headHas<9, "IF">(head) ? aiff : lwo;
  if (headHas<2, "Vb">(head)) return x3f;
  return noRawType;
}

RawTypeIndex stlFileGeometry(RawUnitHead head) {
  return headHas<2, "le g">(head) && headHas<22, "vMet">(head) && stlTestA(head) ? stl : noRawType;
}

RawTypeIndex houdiniLicensed(RawUnitHead head) {
  // Both licence variants need ".sta" at 34; the four bytes at 2 then pick hipnc or hiplc.
  if (!headHas<34, ".sta">(head)) return noRawType;
  if (headHas<2, "uNC\x1A">(head)) return hipnc;
  if (headHas<2, "uLC\x1A">(head)) return hiplc;
  return noRawType;
}

RawTypeIndex id3Tag(RawUnitHead head) {
  // Byte 3, the ID3v2 major version, must be 2, 3 or 4.
  return head[2] == '3' && head[3] >= 2 && head[3] <= 4 ? mp3Id3 : noRawType;
}

RawTypeIndex tiffIntelOrder(RawUnitHead head) {
  // Bytes 2 and 3 are read as one value; motorolaOrder lists the same five values with their bytes
  // swapped.
  switch (headU16<2>(head)) {
    case 0x002A:
    case 0x001A:
    case 0x4F52:
    case 0x5352:
    case 0x0055:
      return tiffIntel;
    default:
      return noRawType;
  }
}

RawTypeIndex motorolaOrder(RawUnitHead head) {
  switch (headU16<2>(head)) {
    case 0x2A00:
    case 0x1A00:
    case 0x524F:
    case 0x5253:
    case 0x5500:
      return tiffMotorola;
    // Only heads with no TIFF value reach the threeDs test, so TIFF wins on this shared word.
    default:
      // The editor chunk follows the version chunk, or comes first where the
      // writer left the version out.
      return headHas<16, "\x3D\x3D">(head) || headHas<6, "\x3D\x3D">(head) ? threeDs : noRawType;
  }
}

// "MZ": a header without a DOS stub size is an icon library; otherwise the
// PE header that e_lfanew points at says whether the image is a DLL.
RawTypeIndex executable(RawUnitHead head) {
  // A zero at 4 ends the test before the PE header is looked at.
  if (headU32<4>(head) == 0) return icl;
  const std::uint32_t peHeader = headU32<60>(head);
  // Outside 17 to 479 the flag is never read and the head is exe; at 479 the bytes read are at 501
  // and 502.
  if (peHeader >= 17 && peHeader <= 479) {
    const std::size_t characteristics = peHeader + 22;
    // Little-endian: 0x02 then 0x21 give 0x2102, which has 0x2000 set, so dll.
    const unsigned flags = head[characteristics] | head[characteristics + 1] << 8;
    if ((flags & 0x2000) != 0) return dll;
  }
  return exe;
}

RawTypeIndex programDatabase(RawUnitHead head) {
  if (!headHas<2, "crosoft C/C++ ">(head)) return noRawType;
  return headHas<16, "MSF ">(head) || headHas<16, "program ">(head) ? pdb : noRawType;
}

RawTypeIndex oggOrAlembic(RawUnitHead head) {
  // abc is tried first, on the run at 2; ogg needs the full four bytes from offset 0.
  if (headHas<2, "awa\xFF">(head)) return abc;
  if (headHas<0, "OggS">(head)) return ogg;
  return noRawType;
}

RawTypeIndex riffOrRifx(RawUnitHead head) {
  // The run at 2 splits this word: FX gives aep at once, FF goes on to the form type at 8, and
  // anything else gives noRawType.
  if (headHas<2, "FX">(head)) return aep;
  if (!headHas<2, "FF">(head)) return noRawType;
  if (headHas<8, "WEBP">(head)) return webp;
  if (headHas<8, "AVI ">(head) && headHas<12, "LIST">(head)) return avi;
  if (headHas<8, "WAVE">(head)) return wav;
  // A CDXA file (a Video CD track) carries its "fmt " chunk first.
  if (headHas<8, "CDXA">(head) && headHas<12, "fmt ">(head)) return cdxa;
  // Only three bytes at 8 are compared, so any fourth byte passes.
  if (headHas<8, "CDR">(head)) return cdr;
  return noRawType;
}

RawTypeIndex rhinoStl(RawUnitHead head) {
  return headHas<2, "inoceros">(head) && headHas<18, "STL ">(head) && stlTestA(head) ? stl : noRawType;
}

// Serves two rows whose first bytes are 0x53 and 0x73; both need the same run at 2 and test B.
RawTypeIndex solidStl(RawUnitHead head) { return headHas<2, "lid ">(head) && stlTestB(head) ? stl : noRawType; }

RawTypeIndex visualStl(RawUnitHead head) {
  return headHas<2, "sual">(head) && headHas<32, "SLA ">(head) && stlTestB(head) ? stl : noRawType;
}

RawTypeIndex appleIcon(RawUnitHead head) {
  // Bytes 8 and 9 may be either pair; bytes 4 to 7 are not looked at.
  return headHas<2, "ns">(head) && (headHas<8, "is">(head) || headHas<8, "ic">(head)) ? icns : noRawType;
}

RawTypeIndex khronosTexture(RawUnitHead head) {
  // The runs differ only in their last byte, which picks ktx2 or ktx; any other value there gives
  // noRawType.
  if (headHas<2, "TX 2">(head)) return ktx2;
  if (headHas<2, "TX 1">(head)) return ktx;
  return noRawType;
}

RawTypeIndex adtsStream(RawUnitHead head) {
  // The byte checks run first, so isAdtsHeader only sees heads that pass them.
  if (head[2] != 0x50 || (head[3] != 0x80 && head[3] != 0x40)) return noRawType;
  return isAdtsHeader(head, 10'240) ? aac : noRawType;
}

// Returns bootSectorCandidate for any head, leaving the judgement to the boot-sector probe.
RawTypeIndex bootSector(RawUnitHead) { return bootSectorCandidate; }

// The word comes from firstWordOf, so rows name bytes 0 and 1 in file order: row(0xFF, 0xD8, ...)
// gets word 0xD8FF.
constexpr RawSlotRow row(std::uint8_t first, std::uint8_t second, RawSlotChecker checker) {
  return {firstWordOf(first, second), checker};
}

// In the order of their first two bytes.
constexpr std::array rows{
    row(0x00, 0x00, zeroZero),
    row(0x00, 0x01, accessDatabase),
    row(0x00, 0x02, expect<fbk, 2, "\x04\x09\x00\x00\x00\x04\x04\x01\x00\x00\x00\x05\x04\x01">),
    row(0x00, 0x4D, expect<mrw, 2, "RM">),
    row(0x00, 0xFF, expect<affinity, 2, "\x4B\x41">),
    row(0x01, 0x00, targa),
    row(0x01, 0x0F, sqlServerPage),
    row(0x01, 0x43, expect<iso, 2, "D001\x01\x00">),
    row(0x03, 0xD9, keePass),
    row(0x06, 0x06, expect<indd, 2, "\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D">),
    row(0x06, 0x0E, expect<mxf, 2, "\x2B\x34">),
    row(0x0A, 0x05, expect<pcx, 2, "\x01\x08">),
    row(0x0D, 0x40, expect<pe5, 2, "\xCB\x77\x3F\xB7">),
    row(0x13, 0xAB, expect<astc, 2, "\xA1\x5C">),
    row(0x1A, 0x45, matroska),
    row(0x1F, 0x8B, expect<svgz, 2, "\x08\x00\x00\x00\x00\x00">),
    row(0x21, 0x3C, expect<lib, 2, "arch\x3E\x0A\x2F\x20      ">),
    row(0x21, 0x42, expect<pst, 2, "DN">),
    row(0x23, 0x21, expect<amr, 2, "AMR">),
    row(0x23, 0x3F, expect<hdr, 2, "RADI">),
    row(0x23, 0x55, expect<prt, 2, "GC:">),
    row(0x24, 0x00, [](RawUnitHead head) { return headHas<8, "a4f9">(head) && headHas<36, "1876">(head) ? save : noRawType; }),
    row(0x24, 0x46, expect<sav, 2, "L2">),
    row(0x25, 0x21, expect<ai, 2, "PS-Adobe-">),
    row(0x25, 0x50, expect<pdf, 2, "DF">),
    row(0x28, 0x44, expect<dwf, 2, "WF V">),
    row(0x2E, 0x73, expect<au, 2, "nd">),
    row(0x30, 0x26, expect<asf, 2, "\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C">),
    row(0x30, 0x37, expect<hip, 79, "art\x00">),
    row(0x30, 0x80, pkcs12),
    row(0x30, 0x82, derSequence),
    row(0x33, 0x44, threeDText),
    row(0x37, 0x7A, expect<sevenZip, 2, "\xBC\xAF\x27\x1C">),
    row(0x38, 0x42, expect<psd, 2, "PS">),
    row(0x41, 0x43, expect<dwg, 2, "10">),
    row(0x41, 0x72, expect<acp, 2, "Con - Projek">),
    row(0x42, 0x4C, blenderScene),
    row(0x42, 0x4D, always<bmp>),
    row(0x42, 0x50, expect<bpg, 2, "\x47\xFB">),
    row(0x43, 0x57, expect<swfCompressed, 2, "S">),
    row(0x44, 0x44, expect<dds, 2, "S |">),
    row(0x45, 0x4C, insertGtArchive),
    row(0x45, 0x78, blenderStl),
    row(0x46, 0x4C, flashVideo),
    row(0x46, 0x4F, interchangeForm),
    row(0x46, 0x55, expect<raf, 2, "JIFILMCCD-RA">),
    row(0x46, 0x57, expect<swf, 2, "S">),
    row(0x46, 0x69, stlFileGeometry),
    row(0x47, 0x40, expect<mts, 2, "\x11\x10\x00\x42\xF0\x25\x00\x01\xC1\x00\x00\xFF\x01\xFF">),
    row(0x47, 0x49, expect<gif, 2, "F8">),
    row(0x48, 0x6F, houdiniLicensed),
    row(0x49, 0x44, id3Tag),
    row(0x49, 0x49, tiffIntelOrder),
    row(0x49, 0x54, expect<chm, 2, "SF">),
    row(0x4A, 0x5A, expect<jzk, 2, "KLIST">),
    row(0x4B, 0x61, expect<fbx, 2, "ydara FBX Bi">),
    row(0x4C, 0x00, expect<lnk, 2, "\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46">),
    row(0x4D, 0x03, expect<dcu, 2, "\x00\x1F">),
    row(0x4D, 0x41, expect<ape, 2, "C \x96">),
    row(0x4D, 0x4D, motorolaOrder),
    row(0x4D, 0x53, expect<cab, 2, "CF">),
    row(0x4D, 0x5A, executable),
    row(0x4D, 0x61, [](RawUnitHead head) { return headHas<2, "teri">(head) && headHas<20, " STL">(head) ? stl : noRawType; }),
    row(0x4D, 0x69, programDatabase),
    row(0x4E, 0x4F, expect<kst, 2, "RMA-KST">),
    row(0x4E, 0x54, expect<ntc, 2, "EX">),
    row(0x4F, 0x42, expect<obse, 2, "SE">),
    row(0x4F, 0x67, oggOrAlembic),
    row(0x50, 0x4B, expect<zip, 2, "\x03\x04">),
    row(0x50, 0x58, expect<usd, 2, "R-USDC">),
    row(0x50, 0x61, expect<pspimage, 2, "int Shop Pro Image F">),
    row(0x50, 0x68, expect<pfi, 2, "otoFiltre Image">),
    row(0x51, 0x43, expect<c4d, 2, "4DC4D6">),
    row(0x52, 0x49, riffOrRifx),
    row(0x52, 0x61, expect<rar, 2, "r!">),
    row(0x52, 0x68, rhinoStl),
    row(0x53, 0x51, [](RawUnitHead head) { return headHas<2, "Lite">(head) && headHas<68, "AUDY">(head) ? aup3 : noRawType; }),
    row(0x53, 0x6F, solidStl),
    row(0x53, 0x74, expect<stl, 2, "ratasys stl ">),
    row(0x54, 0x45, expect<ess, 2, "S4SAVEGAME">),
    row(0x55, 0xAA, bootSector),
    row(0x56, 0x69, visualStl),
    row(0x58, 0x41, expect<xar, 2, "RA\xA3\xA3">),
    row(0x5F, 0x3F, expect<hlp, 2, "\x03\x00">),
    row(0x62, 0x69, expect<stl, 2, "nary stl fil">),
    row(0x62, 0x70, expect<binaryPlist, 2, "list">),
    row(0x64, 0x38, expect<torrent, 2, ":a">),
    row(0x66, 0x4C, expect<flac, 2, "aC">),
    row(0x67, 0x6C, expect<glb, 2, "TF">),
    row(0x69, 0x63, appleIcon),
    row(0x6E, 0xC6, expect<bdc, 2, "\x1B\x96">),
    row(0x70, 0x6C, expect<ply, 2, "y\x0A" "format bin">),
    row(0x73, 0x6F, solidStl),
    row(0x76, 0x2F, expect<exr, 2, "1">),
    row(0x89, 0x50, expect<png, 2, "NG">),
    row(0xAB, 0x4B, khronosTexture),
    row(0xC5, 0xD0, expect<eps, 2, "\xD3\xC6\x20\x00\x00\x00">),
    row(0xCF, 0xAD, expect<dbx, 2, "\x12\xFE">),
    row(0xD0, 0xCF, expect<cfb, 2, "\x11\xE0\xA1\xB1\x1A\xE1">),
    row(0xD8, 0xA6, expect<dcu, 2, "\x68\x47">),
    row(0xDF, 0x00, expect<dcu, 2, "\x00\x0F">),
    row(0xFF, 0x4F, expect<jp2, 2, "\xFF">),
    row(0xFF, 0xD8, expect<jpg, 2, "\xFF">),
    row(0xFF, 0xF1, adtsStream),
    row(0xFF, 0xFA, always<mp3Frames>),
    row(0xFF, 0xFB, always<mp3Frames>),
    row(0xFF, 0xFE,
        expect<skp, 2, "\xFF\x0ES\0k\0e\0t\0c\0h\0U\0p\0 \0M\0o\0d\0e\0l\0">),
};

}  // namespace

// Returns the constant array as a span; the rows are fixed at compile time.
std::span<const RawSlotRow> rawSlotRows() { return rows; }

}  // namespace orvicel
