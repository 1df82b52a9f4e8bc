// Checkers that recognise a type by bytes at fixed offsets of its header,
// sometimes with a size the header repeats. Offsets are byte offsets from
// the file's start; u16/u32 values are little-endian unless named big.
#include <string_view>

#include "carving/checkers/checker_bytes.h"
#include "carving/checkers/content_checker.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
using checker_bytes::bigU32At;
using checker_bytes::byteAt;
using checker_bytes::containsIn;
using checker_bytes::containsNoCase;
using checker_bytes::fits;
using checker_bytes::has;
using checker_bytes::size32;
using checker_bytes::u16At;
using checker_bytes::u32At;
using In = const CheckerInput&;

// Requires "ftyp" at offset 4 and the brand right after it at 8; the MOV and 3GP rows pass only
// two characters, the others four, such as "avif".
bool isFtyp(In in, std::string_view brand) { return has(in, 4, "ftyp") && has(in, 8, brand); }

// True when the byte at `offset` is one of the twelve characters listed; find on a single char
// returns npos for any other value, including zero.
bool dbfFieldTypeAt(In in, std::size_t offset) { return "+0@BCDFGILMN"sv.find(static_cast<char>(byteAt(in, offset))) != std::string_view::npos; }

// dBASE tables: a known version byte, a plausible last-update month and
// day, and a known type for the first two field descriptors.
bool isDbf(In in) {
  // The sv suffix keeps the literal's full length, and byte 0 must equal one of these twelve
  // values.
  constexpr std::string_view versions = "\x02\x03\x30\x31\x32\x43\x63\x83\x8B\xCB\xF5\xFB"sv;
  // Bytes 2 and 3 have only upper bounds, so a zero month or day passes. The two field-type bytes,
  // at 43 and 75, sit 32 bytes apart, so all four tests lie well inside the 1,056 bytes a head
  // guarantees.
  return versions.find(static_cast<char>(byteAt(in, 0))) != std::string_view::npos && byteAt(in, 2) <= 12 &&
         byteAt(in, 3) <= 31 && dbfFieldTypeAt(in, 43) && dbfFieldTypeAt(in, 75);
}

// Programs and libraries: the DOS stub names where the PE header lies,
// and that header must lie in the first cluster.
bool isPortableExecutable(In in) {
  // The two-byte "MZ" start is the only fixed signature; everything after it depends on the offset
  // the stub stores.
  if (!has(in, 0, "MZ")) return false;
  // The offset is read as a u16 at 60, so it is at most 65,535 and the addition below cannot
  // overflow 32 bits.
  const std::uint32_t peOffset = u16At(in, 60);
  // The header must lie within one cluster. With 512-byte clusters, an offset of 128 passes (130 ≤
  // 512) and "PE" is looked for at 128, while 511 fails because 513 > 512.
  return peOffset + 2 <= in.bytesPerCluster && has(in, peOffset, "PE");
}

// Used only by the JEF row, after its two u32 tests at offsets 0 and 4 have passed.
bool isJefDigits(In in) {
  // Bytes 8 through 15 must all be ASCII digits; any other byte, including zero, ends the test
  // with false.
  for (std::size_t i = 8; i < 16; ++i) {
    const std::uint8_t c = byteAt(in, i);
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool isNdw(In in) {
  // Byte 0 must be 'R' and bytes 1 and 2 must each be below 24; only then are bytes 4 to 6 read.
  if (byteAt(in, 0) != 'R' || byteAt(in, 1) >= 24 || byteAt(in, 2) >= 24) return false;
  const std::uint8_t b4 = byteAt(in, 4);
  const std::uint8_t b5 = byteAt(in, 5);
  // Three combinations are accepted: bytes 4 and 5 as one fixed pair, byte 5 alone equal to 0xFF,
  // or byte 5 as 0x40 together with byte 6 equal to 4.
  return (b4 == 0xF8 && b5 == 0x7F) || b5 == 0xFF || (b5 == 0x40 && byteAt(in, 6) == 4);
}

// Serves both MTS and M2TS, and a match on any one of the four alternatives is enough.
bool isTransportStream(In in) {
  // The first alternative needs 'G' at three offsets 188 bytes apart (0, 188 and 376), which takes
  // 377 head bytes, within the guaranteed 1,056; the others are fixed byte runs at offsets 2, 4
  // and 0.
  return (byteAt(in, 0) == 'G' && byteAt(in, 188) == 'G' && byteAt(in, 376) == 'G') ||
         has(in, 2, "\x11\x10\x00\x42\xF0\x25\x00\x01\xC1\x00\x00\xFF\x01\xFF"sv) ||
         has(in, 4, "\x47\x40\x00\x10\x00\x00\xB0\x11"sv) || has(in, 0, "\x0D\x9E\xE2\x02"sv);
}

// No tag is tested here, only fixed values and zeros, so the result rests entirely on these eight
// words.
bool isResourceFile(In in) {
  // fits(in, 28, 4) goes first so that every u32 read, the last ending at byte 31, lies inside the
  // head. The words at 4, 8 and 12 must hold fixed values, and the four from 16 to 28 must be
  // zero.
  return fits(in, 28, 4) && u32At(in, 4) == 0x20 && u32At(in, 8) == 0xFFFF && u32At(in, 12) == 0xFFFF && u32At(in, 16) == 0 &&
         u32At(in, 20) == 0 && u32At(in, 24) == 0 && u32At(in, 28) == 0;
}

// Cinema 4D scenes begin with the tag "QC4DC4D6" (the version digit varies).
bool isCinema4d(In in) { return has(in, 0, "QC4DC4D"); }

// Scream Tracker 3 modules: the 1A marker after the 28-byte title, type 16,
// and the "SCRM" tag at offset 44.
bool isS3m(In in) { return byteAt(in, 28) == 0x1A && byteAt(in, 29) == 16 && has(in, 44, "SCRM"); }

// Lookup is by extension alone, so rows that accept the same leading bytes, such as TIF and ARW,
// never compete; each test only confirms the type its extension names. Each row lists up to six
// extensions, and the unused slots stay empty and are skipped. The lambdas capture nothing, so
// each converts to the StartTest function pointer, which lets the array be constexpr.
constexpr CheckerRow fixedSignatureRows[] = {
    {{"3DM"}, {[](In in) { return has(in, 2, " Geometr") && has(in, 19, "rmat"); }}},
    {{"3G2", "3GPP2"}, {[](In in) { return has(in, 8, "3g2a") && has(in, 16, "3g2a"); }}},
    {{"3GP", "3GPP"}, {[](In in) { return isFtyp(in, "3g"); }}},
    {{"7Z"}, {[](In in) { return has(in, 2, "\xBC\xAF\x27\x1C"sv); }}},
    {{"AAC"}, {[](In in) { return has(in, 0, "\xFF\xF1"sv) && byteAt(in, 2) == 0x50 && (byteAt(in, 3) == 0x80 || byteAt(in, 3) == 0x40); }}},
    {{"ABC"}, {[](In in) { return has(in, 0, "Ogawa\xFF"sv); }}},
    {{"ACCDB"}, {[](In in) { return has(in, 12, " ACE"); }}},
    {{"ACE"}, {[](In in) { return has(in, 7, "**ACE**"); }}},
    {{"ACP"}, {[](In in) { return has(in, 2, "Con - Projek"); }}},
    {{"ZIP", "ADF"}, {[](In in) { return has(in, 0, "PK"); }}},
    {{"AEP"}, {[](In in) { return has(in, 0, "RIFX"); }}},
    {{"AF"}, {[](In in) { return has(in, 0, "\x00\xFF\x4B\x41"sv); }}},
    {{"AIFC", "AIFF"}, {[](In in) { return has(in, 2, "RM") && has(in, 9, "IF"); }}},
    {{"AI"}, {[](In in) { return has(in, 2, "PS-Adobe-"); }}},
    {{"AMR"}, {[](In in) { return has(in, 1, "!AMR"); }}},
    {{"APE"}, {[](In in) { return has(in, 1, "\x41\x43\x20\x96"sv); }}},
    {{"SRF", "SR2", "DNG", "ARW"}, {[](In in) { return has(in, 0, "\x49\x49\x2A\x00"sv); }}},
    {{"WMV", "WMA", "ASF"}, {[](In in) { return has(in, 0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"sv); }}},
    {{"ASTC"}, {[](In in) { return has(in, 0, "\x13\xAB\xA1\x5C"sv); }}},
    {{"AUP3"}, {[](In in) { return has(in, 2, "Lite") && has(in, 68, "AUDY"); }}},
    {{"AU"}, {[](In in) { return has(in, 0, ".snd"); }}},
    {{"AVIF"}, {[](In in) { return isFtyp(in, "avif"); }}},
    {{"AVI"}, {[](In in) { return has(in, 0, "RIFF") && has(in, 8, "AVI"); }}},
    {{"MOBI", "AZW3"}, {[](In in) { return has(in, 64, "MOBI"); }}},
    {{"BDC"}, {[](In in) { return has(in, 0, "\x6E\xC6\x1B\x96"sv); }}},
    {{"BIK"}, {[](In in) { return has(in, 0, "BIK"); }}},
    {{"BLEND"}, {[](In in) { return has(in, 2, "ENDER-v"); }}},
    {{"BMP"}, {[](In in) { return has(in, 0, "BM") && u32At(in, 2) == size32(in); }}},
    {{"BPG"}, {[](In in) { return has(in, 0, "\x42\x50\x47\xFB"sv) || has(in, 0, "#---"); }}},
    {{"BRAW"}, {[](In in) {
       // Two layouts are accepted, each pairing a tag at offset 4 with fixed bytes at offset 0;
       // the first also needs "mdat" at 12. Every test within a layout must hold.
       return (has(in, 4, "wide") && has(in, 12, "mdat") && has(in, 0, "\x00\x00\x00\x08"sv)) ||
              (has(in, 4, "mdat") && has(in, 0, "\x00\x00\x00\x01"sv));
     }}},
    {{"BVH"}, {[](In in) { return has(in, 0, "HIERARCH") && (has(in, 8, "Y\nRO") || has(in, 8, "Y\rRO") || has(in, 8, "Y\r\nR")); }}},
    {{"C4D"}, {isCinema4d}},
    {{"CAB"}, {[](In in) { return has(in, 0, "MSCF"); }}},
    {{"CDR"}, {[](In in) { return (has(in, 0, "PK") && containsIn(in, 0, 256, "corel.draw")) || has(in, 8, "CDR"); }}},
    {{"CER"}, {[](In in) { return has(in, 4, "\x30\x82"sv); }}},
    {{"VSD", "RVT", "MAX", "MSI", "EMB", "DOC"}, {[](In in) { return has(in, 0, "\xD0\xCF\x11\xE0"sv); }}},
    {{"CHM"}, {[](In in) { return has(in, 0, "ITSF"); }}},
    {{"CR2"}, {[](In in) { return has(in, 0, "\x49\x49\x2A\x00"sv) && has(in, 8, "CR"); }}},
    {{"CR3"}, {[](In in) { return has(in, 4, "ftyp") && has(in, 69, "CR3_"); }}},
    {{"CRM"}, {[](In in) { return isFtyp(in, "crx "); }}},
    {{"CRW"}, {[](In in) { return has(in, 0, "\x49\x49\x1A\x00"sv) && has(in, 6, "HEAP"); }}},
    {{"CUR"}, {[](In in) { return has(in, 0, "\x00\x00\x02\x00"sv); }}},
    {{"DBF"}, {isDbf}},
    {{"DCU"}, {[](In in) { return has(in, 0, "\xDF\x00\x00\x0F"sv) || has(in, 0, "\xD8\xA6\x68\x47"sv) || has(in, 0, "\x4D\x03\x00\x1F"sv); }}},
    {{"DDS"}, {[](In in) { return has(in, 0, "DDS "); }}},
    {{"DWG"}, {[](In in) { return has(in, 0, "AC10"); }}},
    {{"EMF"}, {[](In in) { return u32At(in, 0) == 1; }}},
    // A DOS EPS binary header, or PostScript that names itself EPS: by the
    // "EPSF" version on its first line (as Ghostscript writes it) or by a
    // ".eps" title in its comments.
    {{"EPS"}, {[](In in) {
       // Accepts fixed binary bytes at offset 2. Otherwise it needs "PS-Adobe-" at 2 together with
       // "EPSF" in the 16 bytes from offset 11, or ".eps" in any case within the 256 bytes from
       // offset 16. PostScript with neither is refused.
       return has(in, 2, "\xD3\xC6\x20\x00\x00\x00"sv) ||
              (has(in, 2, "PS-Adobe-") && (containsIn(in, 11, 16, "EPSF") || containsNoCase(in, 16, 256, ".eps")));
     }}},
    {{"ESS"}, {[](In in) { return has(in, 2, "S4SAVEGAME"); }}},
    {{"SCR", "EXE", "DLL", "AX"}, {isPortableExecutable}},
    {{"EXR"}, {[](In in) { return has(in, 0, "\x76\x2F"sv); }}},
    {{"F4V"}, {[](In in) { return isFtyp(in, "f4v "); }}},
    {{"FBK"}, {[](In in) { return has(in, 2, "\x04\x09\x00\x00\x00\x04\x04\x01\x00\x00\x00\x05\x04\x01"sv); }}},
    {{"FBX"}, {[](In in) { return has(in, 2, "ydara FBX Bi") || has(in, 0, "; FBX "); }}},
    {{"FLAC"}, {[](In in) { return has(in, 0, "fLaC"); }}},
    {{"FLC"}, {[](In in) { return has(in, 0, "\x12\xAF"sv); }}},
    {{"FLV"}, {[](In in) { return has(in, 0, "FLV") && byteAt(in, 3) <= 3; }}},
    {{"GIF"}, {[](In in) { return has(in, 0, "GIF8"); }}},
    {{"GLB"}, {[](In in) { return has(in, 0, "glTF"); }}},
    {{"HDR"}, {[](In in) { return has(in, 0, "#?RA"); }}},
    {{"HEIC", "HEIF"}, {[](In in) { return isFtyp(in, "heic"); }}},
    // Houdini Limited Commercial scenes are named ".hiplc" ("HouLC" 1A at
    // their start, as the carving signature expects).
    {{"HIPLC"}, {[](In in) { return has(in, 2, "uLC\x1A"sv) && has(in, 34, ".sta"); }}},
    {{"HIPNC"}, {[](In in) { return has(in, 2, "uNC\x1A"sv) && has(in, 34, ".sta"); }}},
    {{"HIP"}, {[](In in) { return has(in, 79, "art\x00"sv); }}},
    {{"HLP"}, {[](In in) { return has(in, 0, "\x3F\x5F\x03\x00"sv); }}},
    {{"I01"}, {[](In in) { return has(in, 0, "ELZ#") && !containsNoCase(in, 0, 512, ".bak"); }}},
    {{"IAR"}, {[](In in) { return has(in, 0, "ELZ#") && containsNoCase(in, 0, 512, ".bak"); }}},
    {{"ICL"}, {[](In in) { return has(in, 0, "MZ") && u32At(in, 4) == 0 && fits(in, 4, 4); }}},
    {{"ICNS"}, {[](In in) { return has(in, 0, "icns") && (has(in, 8, "is") || has(in, 8, "ic")); }}},
    {{"ICO"}, {[](In in) { return has(in, 0, "\x00\x00\x01\x00"sv); }}},
    {{"IFF"}, {[](In in) { return has(in, 0, "FOR4"); }}},
    {{"IIQ"}, {[](In in) { return has(in, 8, "IIII") && has(in, 12, "CwaR"); }}},
    {{"INDD", "INDT"},
     {[](In in) { return has(in, 2, "\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D"sv); }, EndPattern::none,
      HeadPlace::fileStart, true}},
    {{"JEF"}, {[](In in) { return u32At(in, 4) == 20 && u32At(in, 0) < 4096 && isJefDigits(in); }}},
    {{"JP2"}, {[](In in) { return has(in, 3, "\x0C\x6A\x50\x20"sv) || has(in, 0, "\xFF\x4F\xFF"sv); }}},
    {{"JSON"}, {[](In in) { return has(in, 0, "{\"") || has(in, 0, "{\n"); }}},
    {{"JXL"}, {[](In in) { return has(in, 0, "\xFF\x0A"sv) || has(in, 4, "JXL "); }}},
    {{"JZK"}, {[](In in) { return has(in, 0, "JZKLIST"); }}},
    {{"KDB", "KDBX"}, {[](In in) { return has(in, 2, "\xA2\x9A"sv) && byteAt(in, 5) == 0xFB && has(in, 6, "\x4B\xB5"sv); }}},
    {{"KST"}, {[](In in) { return has(in, 2, "RMA-KST"); }}},
    {{"KTX2"}, {[](In in) { return has(in, 0, "\xAB\x4B\x54\x58"sv) && byteAt(in, 5) == '2'; }}},
    {{"KTX"}, {[](In in) { return has(in, 0, "\xAB\x4B\x54\x58"sv) && byteAt(in, 5) == '1'; }}},
    {{"LDF"}, {[](In in) { return has(in, 1, "\x0F\x00\x00\x08"sv) && byteAt(in, 36) == 2; }}},
    {{"MDF"}, {[](In in) { return has(in, 1, "\x0F\x00\x00\x08"sv) && byteAt(in, 36) != 2; }}},
    {{"LIB"}, {[](In in) { return has(in, 2, "arch") && has(in, 6, "\x3E\x0A\x2F\x20"sv) && has(in, 10, "      "); }}},
    {{"LWO"}, {[](In in) { return has(in, 0, "FORM") && std::uint64_t{bigU32At(in, 4)} + 8 == in.size; }}},
    {{"LWS"}, {[](In in) { return has(in, 0, "LWSC"); }}},
    {{"M4A"}, {[](In in) { return has(in, 8, "M4A "); }}},
    {{"MA"}, {[](In in) { return has(in, 0, "//Maya A"); }}},
    {{"MDB"}, {[](In in) { return has(in, 0, "\xD0\xCF\x11\xE0"sv) || has(in, 12, " Jet"); }}},
    {{"MHT"}, {[](In in) { return has(in, 0, "Cont"); }}},
    {{"MID"}, {[](In in) { return has(in, 0, "MThd"); }}},
    {{"WEBM", "MKV"}, {[](In in) { return has(in, 0, "\x1A\x45\xDF\xA3"sv); }}},
    {{"MOV"}, {[](In in) { return isFtyp(in, "qt"); }}},
    {{"MP3"}, {[](In in) { return has(in, 0, "ID3"); }}},
    {{"TREC", "MP4"}, {[](In in) { return has(in, 4, "ftyp") && fits(in, 8, 2) && !has(in, 8, "qt") && !has(in, 8, "3g"); }}},
    {{"VOB", "MPG"}, {[](In in) { return has(in, 0, "\x00\x00\x01\xBA"sv) || has(in, 0, "\x47\x40\x00\x30"sv); }}},
    {{"MPQ"}, {[](In in) { return has(in, 0, "MPQ\x1A"sv) && u32At(in, 8) == size32(in); }}},
    {{"MRW"}, {[](In in) { return has(in, 0, "\x00\x4D\x52\x4D"sv); }}},
    {{"MTS", "M2TS"}, {isTransportStream}},
    {{"NDW"}, {isNdw}},
    {{"NEF"}, {[](In in) { return has(in, 0, "\x4D\x4D\x00\x2A"sv); }}},
    {{"NEV"}, {[](In in) { return has(in, 8, "niko"); }}},
    {{"NTC"}, {[](In in) { return has(in, 0, "NTEX"); }}},
    {{"PCX"}, {[](In in) { return has(in, 0, "\x0A\x05\x01\x08"sv); }}},
    {{"PDB"}, {[](In in) { return has(in, 2, "crosoft C/C++ ") && (has(in, 16, "MSF ") || has(in, 16, "program ")); }}},
    {{"PE5"}, {[](In in) { return has(in, 0, "\x0D\x40\xCB\x77"sv) || has(in, 0, "SQLi"); }}},
    {{"PFI"}, {[](In in) { return has(in, 2, "otoFiltre Image"); }}},
    {{"PFX"}, {[](In in) { return has(in, 4, "\x02\x01\x03\x30"sv) || has(in, 2, "\x02\x01\x03\x30"sv); }}},
    {{"PLIST"}, {[](In in) { return has(in, 2, "list"); }}},
    {{"PLY"}, {[](In in) { return has(in, 2, "y\nformat bin"); }}},
    {{"PNG"}, {[](In in) { return has(in, 0, "\x89PNG"sv); }}},
    {{"PRT"}, {[](In in) { return has(in, 0, "#UGC:"); }}},
    {{"PSD"}, {[](In in) { return has(in, 0, "8BPS"); }}},
    {{"PSPIMAGE"}, {[](In in) { return has(in, 2, "int Shop Pro Image F"); }}},
    {{"PST"}, {[](In in) { return has(in, 0, "!BDN"); }}},
    {{"R3D"}, {[](In in) { return has(in, 4, "RED2") || has(in, 4, "RED1"); }}},
    {{"RAF"}, {[](In in) { return has(in, 0, "FUJIFILMCCD-RAW"); }}},
    {{"RAR"}, {[](In in) { return has(in, 0, "Rar!"); }}},
    {{"RW2", "RAW"}, {[](In in) { return has(in, 0, "\x49\x49\x55\x00"sv); }}},
    {{"RES"}, {isResourceFile}},
    {{"S3M"}, {isS3m}},
    {{"SAVE"}, {[](In in) { return has(in, 8, "a4f9") && has(in, 36, "1876"); }}},
    {{"SH"}, {[](In in) { return has(in, 0, "#!/bin/"); }}},
    {{"SKP"}, {[](In in) {
       // The sv suffix matters here: without it, the literal would be cut at its first zero byte
       // and only "S" would be compared. The name follows at offset 4 with a zero byte after each
       // ASCII character.
       return has(in, 2, "\xFF\x0E"sv) && has(in, 4, "S\0k\0e\0t\0c\0h\0U\0p\0 \0M\0o\0d\0e\0l\0"sv);
     }}},
    {{"SMK"}, {[](In in) { return has(in, 0, "SMK"); }}},
    {{"SPS"}, {[](In in) { return has(in, 0, "data"); }}},
    {{"STEP"}, {[](In in) { return has(in, 0, "ISO-10303-21;"); }}},
    {{"STL"}, {[](In in) { return has(in, 2, " Sys") || has(in, 0, "solid "); }}},
    {{"SVGZ"}, {[](In in) { return has(in, 2, "\x08\x00\x00\x00\x00\x00"sv); }}},
    {{"SWF"}, {[](In in) { return (has(in, 0, "FWS") && u32At(in, 4) == size32(in)) || has(in, 0, "CWS"); }}},
    {{"TAR"}, {[](In in) { return has(in, 257, "ustar"); }}},
    {{"TEX"}, {[](In in) { return has(in, 0, "\\doc") && has(in, 10, "lass"); }}},
    {{"TGA"}, {[](In in) { return byteAt(in, 2) == 2 || byteAt(in, 2) == 10; }}},
    {{"TIF", "GPR"}, {[](In in) { return has(in, 0, "\x49\x49\x2A\x00"sv) || has(in, 0, "\x4D\x4D\x00\x2A"sv); }}},
    {{"TORRENT"}, {[](In in) { return has(in, 0, "d8:a"); }}},
    {{"TSCPROJ"}, {[](In in) { return has(in, 0, "{\r\n ") && has(in, 8, "tle\""); }}},
    {{"USD"}, {[](In in) { return has(in, 0, "PXR-USDC"); }}},
    {{"VCF"}, {[](In in) { return has(in, 2, "GIN:") && has(in, 7, "CARD"); }}},
    {{"WAV"}, {[](In in) { return has(in, 0, "RIFF") && has(in, 8, "WAVE") && std::uint64_t{u32At(in, 4)} + 8 == in.size; }}},
    {{"WEBP"}, {[](In in) { return has(in, 8, "WEBP"); }}},
    {{"WMF"}, {[](In in) {
       // Either of two fixed four-byte starts is accepted, but in both cases the u32 at offset 6
       // must also equal size32 of the input, so a matching start with any other stored value is
       // refused.
       return (has(in, 0, "\xD7\xCD\xC6\x9A"sv) || has(in, 0, "\x01\x00\x09\x00"sv)) && u32At(in, 6) == size32(in);
     }}},
    {{"X3F"}, {[](In in) { return has(in, 0, "FOVb"); }}},
    {{"XAR"}, {[](In in) { return has(in, 2, "RA\xA3\xA3"sv); }}},
    {{"XM"}, {[](In in) { return has(in, 0, "Extended Module:"); }}},
};

}  // namespace

// The span covers the whole constexpr array, which has static storage, so pointers that
// checkerForExtension takes from it stay valid for the life of the program.
std::span<const CheckerRow> fixedSignatureCheckers() { return fixedSignatureRows; }

}  // namespace orvicel
