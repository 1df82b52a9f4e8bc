// Every registered slot of the signature table: a unit that fires it and a
// near miss that does not (or that gives the slot's other outcome). A final
// check makes sure no registered slot is left without its cases.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "carving/dispatch/signature_table.h"
#include "carving/types/catalogue.h"
#include "tests/carving/unit_builder.h"
#include "tests/support/param_names.h"

namespace orvicel {
namespace {

using test::Placement;
using namespace std::string_view_literals;

// One row of the parameterised slot test. Rows whose expected value is 0 are near misses.
// EveryRegisteredSlotHasAHitAndAMiss sorts rows by comparing expected with noRawType, so both
// tests only hold together while the two agree.
struct SlotCase {
  // Becomes the gtest parameter name through the INSTANTIATE lambda below, so it must be unique
  // across slotCases and use only letters, digits and underscores.
  std::string_view name;
  // Byte runs written into one unit at their offsets. The unit's first two bytes pick the slot. A
  // row that places nothing at offset 0 (VectorworksWrongMarker, ResourceFile) lands on the word
  // of whatever unitWith leaves there.
  std::vector<Placement> bytes;
  // The exact value check must return for the row's unit with RAW analysis on, as a type index or
  // 0 for no type.
  RawTypeIndex expected;
};

// Binary STL marker tails: three or four blank words at 64 and a triangle
// count at 80.
const Placement stlCount{80, "\x01\x00\x00\x00"sv};
// Sixteen spaces fill offsets 64 to 79, which are all four words before the count at 80.
// SolidStlCapital fires only with them. BlenderStlFourthWordSet shows that a non-blank byte at 76
// turns the same head into a miss.
const Placement stlSpaces{64, "                "sv};
// A triangle count of zero at 80. StlFrom3DSystemsWithoutTriangles misses with it where stlCount,
// a count of 1, fires, and rows that leave the count out entirely (StlFileGeometryNoCount) miss
// too.
const Placement noStlCount{80, "\x00\x00\x00\x00"sv};

// Hits are each paired with a near miss that usually changes one byte. Several rows share a word
// where its slot tells types apart: MPEG start codes give 42, 41 or 156, and KeePass gives 8 or 9.
// For MZ, the header offset stored at 60 decides: 0x1DF (479) finds the DLL flag and gives 52,
// while 0x1E0 (480) and 0x10 (16) fall back to 53. For EBML, webm at offset 124 still fires and at
// 125 misses.
const std::vector<SlotCase> slotCases{
    {"Jpeg2000Box", {{0, "\x00\x00\x00\x0CjP"sv}}, 50},
    {"Jpeg2000BoxWrongLetter", {{0, "\x00\x00\x00\x0CjQ"sv}}, 0},
    {"TargaTrueColour", {{0, "\x00\x00\x02"sv}}, 68},
    {"TargaRunLength", {{0, "\x00\x00\x0A"sv}}, 68},
    {"TargaUnknownImageType", {{0, "\x00\x00\x03"sv}}, 0},
    {"MpegPack", {{0, "\x00\x00\x01\xBA"sv}}, 42},
    {"MpegProgramEnd", {{0, "\x00\x00\x01\xB9"sv}}, 41},
    {"MpegSequence", {{0, "\x00\x00\x01\xB3"sv}}, 156},
    {"MpegOtherStartCode", {{0, "\x00\x00\x01\xBB"sv}}, 0},
    {"Vectorworks", {{0, "\x00\x00"sv}, {12, "\x00\x20\x56\x57"sv}}, 183},
    {"VectorworksWrongMarker", {{12, "\x00\x20\x56\x58"sv}}, 0},
    {"ResourceFile", {{4, "\x20\x00\x00\x00\xFF\xFF\x00\x00\xFF\xFF\x00\x00"sv}}, 2},
    {"ResourceFileWithData", {{4, "\x20\x00\x00\x00\xFF\xFF\x00\x00\xFF\xFF\x00\x00"sv}, {28, "\x01"sv}}, 0},
    {"AccessJet", {{0, "\x00\x01\x00\x00Stan"sv}, {12, " Jet"sv}}, 229},
    {"AccessAce", {{0, "\x00\x01\x00\x00Stan"sv}, {12, " ACE"sv}}, 230},
    {"AccessOtherEngine", {{0, "\x00\x01\x00\x00Stan"sv}, {12, " Jex"sv}}, 0},
    {"FirebirdBackup", {{0, "\x00\x02\x04\x09\x00\x00\x00\x04\x04\x01\x00\x00\x00\x05\x04\x01"sv}}, 18},
    {"FirebirdBackupLastByte", {{0, "\x00\x02\x04\x09\x00\x00\x00\x04\x04\x01\x00\x00\x00\x05\x04\x02"sv}}, 0},
    {"MinoltaRaw", {{0, "\x00MRM"sv}}, 16},
    {"MinoltaRawNear", {{0, "\x00MRN"sv}}, 0},
    {"Affinity", {{0, "\x00\xFF\x4B\x41"sv}}, 286},
    {"AffinityNear", {{0, "\x00\xFF\x4B\x42"sv}}, 0},
    {"TargaColourMapped", {{0, "\x01\x00\x02"sv}}, 68},
    {"TargaColourMappedUnknown", {{0, "\x01\x00\x01"sv}}, 0},
    {"SqlServerLog", {{0, "\x01\x0F\x00\x00\x08"sv}, {36, "\x02"sv}}, 6},
    {"SqlServerData", {{0, "\x01\x0F\x00\x00\x08"sv}}, 7},
    {"SqlServerPageWrongHeader", {{0, "\x01\x0F\x00\x00\x09"sv}}, 0},
    {"IsoVolumeDescriptor", {{0, "\x01" "CD001\x01\x00"sv}}, 39},
    {"IsoVolumeDescriptorVersion2", {{0, "\x01" "CD001\x02\x00"sv}}, 0},
    {"KeePass2", {{0, "\x03\xD9\xA2\x9A\x67\xFB\x4B\xB5"sv}}, 8},
    {"KeePass1", {{0, "\x03\xD9\xA2\x9A\x65\xFB\x4B\xB5"sv}}, 9},
    {"KeePassNear", {{0, "\x03\xD9\xA2\x9A\x67\xFA\x4B\xB5"sv}}, 0},
    {"InDesign", {{0, "\x06\x06\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D"sv}}, 31},
    {"InDesignNear", {{0, "\x06\x06\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1E"sv}}, 0},
    {"Mxf", {{0, "\x06\x0E\x2B\x34"sv}}, 155},
    {"MxfNear", {{0, "\x06\x0E\x2B\x35"sv}}, 0},
    {"Pcx", {{0, "\x0A\x05\x01\x08"sv}}, 59},
    {"PcxNear", {{0, "\x0A\x05\x01\x09"sv}}, 0},
    {"StitchEra", {{0, "\x0D\x40\xCB\x77\x3F\xB7"sv}}, 190},
    {"StitchEraNear", {{0, "\x0D\x40\xCB\x77\x3F\xB8"sv}}, 0},
    {"Astc", {{0, "\x13\xAB\xA1\x5C"sv}}, 284},
    {"AstcNear", {{0, "\x13\xAB\xA1\x5D"sv}}, 0},
    {"Matroska", {{0, "\x1A\x45\xDF\xA3"sv}, {30, "MATROSKA"sv}}, 38},
    {"WebmAtTheLastPlace", {{0, "\x1A\x45\xDF\xA3"sv}, {124, "webm"sv}}, 207},
    {"WebmOneBytePastTheWindow", {{0, "\x1A\x45\xDF\xA3"sv}, {125, "webm"sv}}, 0},
    {"EbmlWithoutDocType", {{0, "\x1A\x45\xDF\xA3"sv}}, 0},
    {"GzipSvg", {{0, "\x1F\x8B\x08\x00\x00\x00\x00\x00"sv}}, 43},
    {"GzipWithFlags", {{0, "\x1F\x8B\x08\x00\x00\x00\x01\x00"sv}}, 0},
    {"ArchiveLibrary", {{0, "!<arch>\x0A/               "sv}}, 3},
    {"ArchiveLibraryNoSlash", {{0, "!<arch>\x0A" "a               "sv}}, 0},
    {"OutlookStore", {{0, "!BDN"sv}}, 33},
    {"OutlookStoreNear", {{0, "!BDM"sv}}, 0},
    {"Amr", {{0, "#!AMR"sv}}, 1},
    {"AmrNear", {{0, "#!AMX"sv}}, 0},
    {"Radiance", {{0, "#?RADIANCE"sv}}, 283},
    {"RadianceNear", {{0, "#?RADX"sv}}, 0},
    {"Creo", {{0, "#UGC:"sv}}, 236},
    {"CreoNear", {{0, "#UGC;"sv}}, 0},
    {"GameSave", {{0, "$\x00"sv}, {8, "a4f9"sv}, {36, "1876"sv}}, 194},
    {"GameSaveNoYear", {{0, "$\x00"sv}, {8, "a4f9"sv}}, 0},
    {"SavFile", {{0, "$FL2"sv}}, 12},
    {"SavFileNear", {{0, "$FL3"sv}}, 0},
    {"Illustrator", {{0, "%!PS-Adobe-3.0"sv}}, 23},
    {"PostScriptWithoutDash", {{0, "%!PS-Adobe 3.0"sv}}, 0},
    {"Pdf", {{0, "%PDF-1.7"sv}}, 58},
    {"PdfNear", {{0, "%PDE"sv}}, 0},
    {"Dwf", {{0, "(DWF V06.00)"sv}}, 182},
    {"DwfNear", {{0, "(DWF W"sv}}, 0},
    {"SunAudio", {{0, ".snd"sv}}, 197},
    {"SunAudioNear", {{0, ".sne"sv}}, 0},
    {"Asf", {{0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv}}, 250},
    {"AsfNear", {{0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6D"sv}}, 0},
    {"Houdini", {{0, "07"sv}, {79, "art\x00"sv}}, 213},
    {"HoudiniNear", {{0, "07"sv}, {79, "arts"sv}}, 0},
    {"Pkcs12AtFour", {{0, "\x30\x80"sv}, {4, "\x02\x01\x03\x30"sv}}, 30},
    {"Pkcs12AtTwo", {{0, "\x30\x80\x02\x01\x03\x30"sv}}, 30},
    {"Pkcs12Near", {{0, "\x30\x80"sv}, {4, "\x02\x01\x03\x31"sv}}, 0},
    {"Certificate", {{0, "\x30\x82\x05\x10\x30\x82"sv}}, 277},
    {"Pkcs12LongForm", {{0, "\x30\x82\x02\x01\x03\x30"sv}}, 30},
    {"DerSequenceOther", {{0, "\x30\x82\x05\x10\x31\x82"sv}}, 0},
    {"Rhino3dm", {{0, "3D Geometry File Format"sv}}, 167},
    {"StlFrom3DSystems", {{0, "3D Systems"sv}, {18, " STL"sv}, stlCount}, 177},
    {"StlFrom3DSystemsWithoutTriangles", {{0, "3D Systems"sv}, {18, " STL"sv}, noStlCount}, 0},
    {"SevenZip", {{0, "7z\xBC\xAF\x27\x1C"sv}}, 37},
    {"SevenZipNear", {{0, "7z\xBC\xAF\x27\x1D"sv}}, 0},
    {"Photoshop", {{0, "8BPS"sv}}, 44},
    {"PhotoshopNear", {{0, "8BPT"sv}}, 0},
    {"AutoCad", {{0, "AC1015"sv}}, 11},
    {"AutoCadNear", {{0, "AC20"sv}}, 0},
    {"ArCon", {{0, "ArCon - Projekt"sv}}, 25},
    {"ArConNear", {{0, "ArCon - Project"sv}}, 0},
    {"Blender", {{0, "BLENDER-v293"sv}}, 165},
    {"Blender32BitPointers", {{0, "BLENDER_v293"sv}}, 165},
    {"BlenderBigEndian", {{0, "BLENDER-V293"sv}}, 165},
    {"BlenderNear", {{0, "BLENDER+v293"sv}}, 0},
    {"Bitmap", {{0, "BM"sv}}, 70},
    {"Bpg", {{0, "BPG\xFB"sv}}, 288},
    {"BpgNear", {{0, "BPG\xFC"sv}}, 0},
    {"FlashCompressed", {{0, "CWS"sv}}, 45},
    {"FlashCompressedNear", {{0, "CWT"sv}}, 0},
    {"DirectDrawSurface", {{0, "DDS |"sv}}, 36},
    {"DirectDrawSurfaceNear", {{0, "DDS }"sv}}, 0},
    {"InsertGtArchive", {{0, "ELZ#"sv}, {500, "x.BaK"sv}}, 227},
    {"InsertGtPart", {{0, "ELZ#"sv}}, 228},
    {"InsertGtNear", {{0, "ELZ$"sv}}, 0},
    {"BlenderStl", {{0, "Exported from Blender-2.9"sv}, stlCount}, 177},
    {"BlenderStlFourthWordSet", {{0, "Exported from Blender-2.9"sv}, {76, "\x01"sv}, stlCount}, 0},
    {"FlashVideo", {{0, "FLV\x01"sv}}, 232},
    {"FlashVideoFutureVersion", {{0, "FLV\x04"sv}}, 0},
    {"Aiff", {{0, "FORM\x00\x00\x10\x00" "AIFF"sv}}, 196},
    {"LightWaveObject", {{0, "FORM\x00\x00\x10\x00" "LWO2"sv}}, 26},
    {"SigmaRaw", {{0, "FOVb"sv}}, 15},
    {"FormNear", {{0, "FOxx"sv}}, 0},
    {"FujiRaw", {{0, "FUJIFILMCCD-RAW"sv}}, 130},
    {"FujiRawNear", {{0, "FUJIFILMCCD-RX"sv}}, 0},
    {"Flash", {{0, "FWS"sv}}, 46},
    {"FlashNear", {{0, "FWT"sv}}, 0},
    {"StlFileGeometry", {{0, "File generated"sv}, {22, "vMet"sv}, stlCount}, 177},
    {"StlFileGeometryNoCount", {{0, "File generated"sv}, {22, "vMet"sv}}, 0},
    {"AvchdIndex", {{0, "\x47\x40\x11\x10\x00\x42\xF0\x25\x00\x01\xC1\x00\x00\xFF\x01\xFF"sv}}, 40},
    {"AvchdIndexNear", {{0, "\x47\x40\x11\x10\x00\x42\xF0\x25\x00\x01\xC1\x00\x00\xFF\x01\xFE"sv}}, 0},
    {"Gif", {{0, "GIF89a"sv}}, 64},
    {"GifNear", {{0, "GIF7"sv}}, 0},
    {"HoudiniNonCommercial", {{0, "HouNC\x1A"sv}, {34, ".sta"sv}}, 214},
    {"HoudiniLimited", {{0, "HouLC\x1A"sv}, {34, ".sta"sv}}, 215},
    {"HoudiniLicensedWithoutStart", {{0, "HouNC\x1A"sv}}, 0},
    {"Id3v23", {{0, "ID3\x03"sv}}, 62},
    {"Id3FutureVersion", {{0, "ID3\x05"sv}}, 0},
    {"TiffIntel", {{0, "II\x2A\x00"sv}}, 153},
    {"OlympusRawIntel", {{0, "IIRO"sv}}, 153},
    {"PanasonicRawIntel", {{0, "II\x55\x00"sv}}, 153},
    {"TiffIntelNear", {{0, "II\x2B\x00"sv}}, 0},
    {"CompiledHelp", {{0, "ITSF"sv}}, 35},
    {"CompiledHelpNear", {{0, "ITSG"sv}}, 0},
    {"JzkList", {{0, "JZKLIST"sv}}, 201},
    {"JzkListNear", {{0, "JZKLISX"sv}}, 0},
    {"KaydaraFbx", {{0, "Kaydara FBX Binary"sv}}, 169},
    {"KaydaraFbxNear", {{0, "Kaydara FBX Text"sv}}, 0},
    {"Shortcut", {{0, "L\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46"sv}}, 10},
    {"ShortcutNear", {{0, "L\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x47"sv}}, 0},
    {"DelphiUnit", {{0, "\x4D\x03\x00\x1F"sv}}, 29},
    {"DelphiUnitNear", {{0, "\x4D\x03\x00\x20"sv}}, 0},
    {"MonkeysAudio", {{0, "MAC \x96"sv}}, 13},
    {"MonkeysAudioNear", {{0, "MAC \x97"sv}}, 0},
    {"TiffMotorola", {{0, "MM\x00\x2A"sv}}, 152},
    {"ThreeDStudio", {{0, "MM\x10\x00"sv}, {16, "\x3D\x3D"sv}}, 164},
    {"ThreeDStudioWithoutVersion", {{0, "MM\x10\x00\x00\x00\x3D\x3D"sv}}, 164},
    {"MotorolaNear", {{0, "MM\x10\x00"sv}}, 0},
    {"Cabinet", {{0, "MSCF"sv}}, 55},
    {"CabinetNear", {{0, "MSCG"sv}}, 0},
    {"IconLibrary", {{0, "MZ"sv}}, 54},
    {"Dll", {{0, "MZ\x90\x00\x03"sv}, {60, "\x80\x00\x00\x00"sv}, {0x80 + 22, "\x02\x20"sv}}, 52},
    {"Executable", {{0, "MZ\x90\x00\x03"sv}, {60, "\x80\x00\x00\x00"sv}, {0x80 + 22, "\x02\x01"sv}}, 53},
    {"DllHeaderAtTheLastPlace", {{0, "MZ\x90\x00\x03"sv}, {60, "\xDF\x01\x00\x00"sv}, {479 + 22, "\x00\x20"sv}}, 52},
    {"HeaderTooFarIsAnExecutable", {{0, "MZ\x90\x00\x03"sv}, {60, "\xE0\x01\x00\x00"sv}, {480 + 22, "\x00\x20"sv}}, 53},
    {"HeaderTooNearIsAnExecutable", {{0, "MZ\x90\x00\x03"sv}, {60, "\x10\x00\x00\x00"sv}, {16 + 22, "\x00\x20"sv}}, 53},
    {"MaterialiseStl", {{0, "Materialise"sv}, {20, " STL"sv}}, 177},
    {"MaterialiseNear", {{0, "Materialise"sv}, {20, " STX"sv}}, 0},
    {"ProgramDatabaseMsf", {{0, "Microsoft C/C++ MSF 7.00"sv}}, 5},
    {"ProgramDatabaseOld", {{0, "Microsoft C/C++ program database"sv}}, 5},
    {"ProgramDatabaseOther", {{0, "Microsoft C/C++ compiler"sv}}, 0},
    {"NormaKst", {{0, "NORMA-KST"sv}}, 17},
    {"NormaKstNear", {{0, "NORMA-KSX"sv}}, 0},
    {"NtcTexture", {{0, "NTEX"sv}}, 282},
    {"NtcTextureNear", {{0, "NTEY"sv}}, 0},
    {"ScriptExtenderSave", {{0, "OBSE"sv}}, 19},
    {"ScriptExtenderNear", {{0, "OBSF"sv}}, 0},
    {"Alembic", {{0, "Ogawa\xFF"sv}}, 212},
    {"Ogg", {{0, "OggS"sv}}, 244},
    {"OggNear", {{0, "Ogg!"sv}}, 0},
    {"Zip", {{0, "PK\x03\x04"sv}}, 57},
    {"ZipEndRecord", {{0, "PK\x05\x06"sv}}, 0},
    {"UsdCrate", {{0, "PXR-USDC"sv}}, 211},
    {"UsdCrateNear", {{0, "PXR-USDA"sv}}, 0},
    {"PaintShopPro", {{0, "Paint Shop Pro Image File"sv}}, 76},
    {"PaintShopProNear", {{0, "Paint Shop Pro Image Data"sv}}, 0},
    {"PhotoFiltre", {{0, "PhotoFiltre Image"sv}}, 21},
    {"PhotoFiltreNear", {{0, "PhotoFiltre Imagx"sv}}, 0},
    {"Cinema4D", {{0, "QC4DC4D6"sv}}, 168},
    {"Cinema4DNear", {{0, "QC4DC4D7"sv}}, 0},
    {"AfterEffects", {{0, "RIFX"sv}}, 247},
    {"Webp", {{0, "RIFF\x10\x00\x00\x00WEBPVP8 "sv}}, 193},
    {"Avi", {{0, "RIFF\x10\x00\x00\x00" "AVI LIST"sv}}, 48},
    {"AviWithoutList", {{0, "RIFF\x10\x00\x00\x00" "AVI JUNK"sv}}, 0},
    {"Wave", {{0, "RIFF\x10\x00\x00\x00WAVEfmt "sv}}, 49},
    {"VideoCdTrack", {{0, "RIFF\x10\x00\x00\x00" "CDXAfmt "sv}}, 47},
    {"CdxaWithoutFormatChunk", {{0, "RIFF\x10\x00\x00\x00" "CDXAdata"sv}}, 0},
    {"CorelDraw", {{0, "RIFF\x10\x00\x00\x00" "CDRXvrsn"sv}}, 32},
    {"RiffOther", {{0, "RIFF\x10\x00\x00\x00RMID"sv}}, 0},
    {"Rar", {{0, "Rar!"sv}}, 56},
    {"RarNear", {{0, "Rar?"sv}}, 0},
    {"RhinocerosStl", {{0, "Rhinoceros"sv}, {18, "STL "sv}, stlCount}, 177},
    {"RhinocerosStlNoCount", {{0, "Rhinoceros"sv}, {18, "STL "sv}}, 0},
    {"AudacityProject", {{0, "SQLite format 3"sv}, {68, "AUDY"sv}}, 198},
    {"SqliteOther", {{0, "SQLite format 3"sv}}, 0},
    {"SolidStlCapital", {{0, "Solid "sv}, stlSpaces, stlCount}, 177},
    {"SolidStlCapitalNoCount", {{0, "Solid "sv}, stlSpaces}, 0},
    {"SolidStl", {{0, "solid "sv}, stlCount}, 177},
    {"SolidStlNoCount", {{0, "solid "sv}, stlSpaces}, 0},
    {"StratasysStl", {{0, "Stratasys stl "sv}}, 177},
    {"StratasysNear", {{0, "Stratasys stl_"sv}}, 0},
    {"ElderScrollsSave", {{0, "TES4SAVEGAME"sv}}, 20},
    {"ElderScrollsNear", {{0, "TES4SAVEGAMF"sv}}, 0},
    {"VisualStl", {{0, "Visual"sv}, {32, "SLA "sv}, stlCount}, 177},
    {"VisualStlNear", {{0, "Visual"sv}, {32, "SLB "sv}, stlCount}, 0},
    {"Xara", {{0, "XARA\xA3\xA3"sv}}, 186},
    {"XaraNear", {{0, "XARA\xA3\xA4"sv}}, 0},
    {"WindowsHelp", {{0, "_?\x03\x00"sv}}, 27},
    {"WindowsHelpNear", {{0, "_?\x03\x01"sv}}, 0},
    {"BinaryStl", {{0, "binary stl file"sv}}, 177},
    {"BinaryStlNear", {{0, "binary stl fix"sv}}, 0},
    {"BinaryPropertyList", {{0, "bplist00"sv}}, 199},
    {"BinaryPropertyListNear", {{0, "bplisu"sv}}, 0},
    {"Torrent", {{0, "d8:announce"sv}}, 245},
    {"TorrentNear", {{0, "d8:b"sv}}, 0},
    {"Flac", {{0, "fLaC"sv}}, 14},
    {"FlacNear", {{0, "fLaD"sv}}, 0},
    {"BinaryGltf", {{0, "glTF"sv}}, 200},
    {"BinaryGltfNear", {{0, "glTG"sv}}, 0},
    {"AppleIconIs", {{0, "icns"sv}, {8, "is"sv}}, 249},
    {"AppleIconIc", {{0, "icns"sv}, {8, "ic"sv}}, 249},
    {"AppleIconOther", {{0, "icns"sv}, {8, "it"sv}}, 0},
    {"Bdc", {{0, "\x6E\xC6\x1B\x96"sv}}, 203},
    {"BdcNear", {{0, "\x6E\xC6\x1B\x97"sv}}, 0},
    {"BinaryPly", {{0, "ply\x0A" "format binary_little_endian"sv}}, 223},
    {"AsciiPly", {{0, "ply\x0A" "format ascii"sv}}, 0},
    {"OpenExr", {{0, "\x76\x2F\x31\x01"sv}}, 218},
    {"OpenExrNear", {{0, "\x76\x2F\x32\x01"sv}}, 0},
    {"Png", {{0, "\x89PNG"sv}}, 63},
    {"PngNear", {{0, "\x89PNH"sv}}, 0},
    {"Ktx2", {{0, "\xABKTX 20\xBB"sv}}, 280},
    {"Ktx1", {{0, "\xABKTX 11\xBB"sv}}, 281},
    {"KtxOther", {{0, "\xABKTX 3"sv}}, 0},
    {"EncapsulatedPostScript", {{0, "\xC5\xD0\xD3\xC6\x20\x00\x00\x00"sv}}, 24},
    {"EncapsulatedPostScriptNear", {{0, "\xC5\xD0\xD3\xC6\x20\x00\x01\x00"sv}}, 0},
    {"OutlookExpress", {{0, "\xCF\xAD\x12\xFE"sv}}, 34},
    {"OutlookExpressNear", {{0, "\xCF\xAD\x12\xFF"sv}}, 0},
    {"CompoundFile", {{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}}, 51},
    {"CompoundFileNear", {{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE2"sv}}, 0},
    {"DelphiUnitLater", {{0, "\xD8\xA6\x68\x47"sv}}, 29},
    {"DelphiUnitLaterNear", {{0, "\xD8\xA6\x68\x48"sv}}, 0},
    {"DelphiUnitOther", {{0, "\xDF\x00\x00\x0F"sv}}, 29},
    {"DelphiUnitOtherNear", {{0, "\xDF\x00\x00\x10"sv}}, 0},
    {"Jpeg2000Codestream", {{0, "\xFF\x4F\xFF"sv}}, 50},
    {"Jpeg2000CodestreamNear", {{0, "\xFF\x4F\x00"sv}}, 0},
    {"Jpeg", {{0, "\xFF\xD8\xFF"sv}}, 69},
    {"JpegWithoutMarker", {{0, "\xFF\xD8\x00"sv}}, 0},
    {"AacAdtsFrame", {{0, "\xFF\xF1\x50\x80\x20\x00"sv}}, 242},
    {"AacAdtsOtherChannels", {{0, "\xFF\xF1\x50\x40\x20\x00"sv}}, 242},
    {"AacAdtsEmptyFrame", {{0, "\xFF\xF1\x50\x80\x00\x00"sv}}, 0},
    {"AacOtherRate", {{0, "\xFF\xF1\x54\x80\x20\x00"sv}}, 0},
    {"MpegAudioFrame", {{0, "\xFF\xFA"sv}}, 60},
    {"MpegAudioFrameNoCrc", {{0, "\xFF\xFB"sv}}, 60},
    {"SketchUp", {{0, "\xFF\xFE\xFF\x0ES\0k\0e\0t\0c\0h\0U\0p\0 \0M\0o\0d\0e\0l\0"sv}}, 22},
    {"SketchUpNear", {{0, "\xFF\xFE\xFF\x0ES\0k\0e\0t\0c\0h\0U\0p\0 \0M\0o\0d\0e\0m\0"sv}}, 0},
};

// Parameterised fixture with no state of its own: every case builds its own unit and table.
class SignatureSlot : public ::testing::TestWithParam<SlotCase> {};

// A fresh table with RAW analysis on is asked for each row. check returns the slot's answer
// directly, so a near miss must come back as exactly the row's 0, not as some other type.
TEST_P(SignatureSlot, GivesItsType) {
  const test::Unit unit = test::unitWith(GetParam().bytes);
  EXPECT_EQ(RawSignatureTable(true).check(test::headOf(unit)), GetParam().expected);
}

// The lambda turns each row's name into the test's suffix, so a failure reports the row by name
// rather than by its position.
INSTANTIATE_TEST_SUITE_P(Cases, SignatureSlot, ::testing::ValuesIn(slotCases),
                         [](const auto& suiteCase) { return std::string(suiteCase.param.name); });

// Rebuilds the row's unit so the word includes any default bytes at offsets 0 and 1. These are the
// same two bytes the slot saw in GivesItsType.
std::uint16_t firstWord(const SlotCase& c) {
  const test::Unit unit = test::unitWith(c.bytes);
  return firstWordOf(unit[0], unit[1]);
}

// Checks coverage against the table itself. Each word the table registers for a type slot needs a
// row that fires it, and also a row that misses on it unless it is exempt below.
TEST(SignatureTable, EveryRegisteredSlotHasAHitAndAMiss) {
  // Slots whose word alone decides have no miss of their own.
  const std::set<std::uint16_t> wordDecides{firstWordOf(0x42, 0x4D), firstWordOf(0xFF, 0xFA), firstWordOf(0xFF, 0xFB)};
  // Words of rows whose unit is expected to give a type.
  std::set<std::uint16_t> fired;
  // Words of rows expected to give no type.
  std::set<std::uint16_t> missed;
  // Keyed by word, not by type. One miss row covers a word however many types its hits give, such
  // as the RIFF word with WebP, AVI, WAVE, CDXA and CorelDraw.
  for (const SlotCase& c : slotCases) (c.expected != noRawType ? fired : missed).insert(firstWord(c));
  // Adding a slot to the table without rows for it makes this loop fail for that word.
  for (const std::uint16_t word : RawSignatureTable::typeSlotWords()) {
    // std::hex makes a failure print the uncovered word in hexadecimal.
    EXPECT_TRUE(fired.contains(word)) << std::hex << word;
    // Exempt are the words whose first two bytes alone decide (42 4D, FF FA, FF FB) and 4D 5A.
    // Every 4D 5A row gives a type, even a bare "MZ", which gives 54, so that word has no miss to
    // write.
    EXPECT_TRUE(missed.contains(word) || wordDecides.contains(word) || word == firstWordOf(0x4D, 0x5A)) << std::hex << word;
  }
}

// The same rule the fuzzer checks on random units: a slot may only hand out a type that is
// dispatched itself.
TEST(SignatureTable, GivesOnlyTypesThatAreDispatchedThemselves) {
  for (const SlotCase& c : slotCases) {
    // Near-miss rows name no type to look up.
    if (c.expected == noRawType) continue;
    const RawFileType* type = findRawType(c.expected);
    // ASSERT stops the test here, so the next line never dereferences a null row.
    ASSERT_NE(type, nullptr);
    // A type sized only by an analyser's outcome must never come straight from a signature.
    EXPECT_NE(type->sizing, RawSizing::outcomeOnly) << c.name;
  }
}

// 106 type-slot words plus the boot-sector word give 107 registered words in all. A new slot must
// update both counts.
TEST(SignatureTable, RegistersOneHundredAndSixTypeSlotsAndTheBootSectorSlot) {
  EXPECT_EQ(RawSignatureTable::typeSlotWords().size(), 106u);
  EXPECT_TRUE(RawSignatureTable::registered(bootSectorWord));
  int registered = 0;
  // Every 16-bit word is tried once. The counter is 32-bit because a 16-bit one would wrap to 0
  // and never reach 65536. Each registered word adds 1.
  for (std::uint32_t word = 0; word < 65536; ++word) registered += RawSignatureTable::registered(static_cast<std::uint16_t>(word));
  EXPECT_EQ(registered, 107);
}

// The boot-sector slot ignores the RAW switch: a unit beginning EB 52 gives bootSectorCandidate
// from both tables. The fuzzer checks that RAW recognition on and off agree with this.
TEST(SignatureTable, BootSectorSlotAnswersWhetherRawAnalysisIsOnOrOff) {
  const test::Unit unit = test::unitWith({{0, "\xEB\x52"sv}});
  EXPECT_EQ(RawSignatureTable(true).check(test::headOf(unit)), bootSectorCandidate);
  // With RAW analysis off, this is the only answer check can still give other than noRawType.
  EXPECT_EQ(RawSignatureTable(false).check(test::headOf(unit)), bootSectorCandidate);
}

// Every row is replayed against a table with RAW analysis off, hits included, and each must give
// noRawType. No row begins EB 52, so the boot-sector slot never answers here.
TEST(SignatureTable, WithRawAnalysisOffNoTypeSlotAnswers) {
  const RawSignatureTable off(false);
  for (const SlotCase& c : slotCases) {
    const test::Unit unit = test::unitWith(c.bytes);
    EXPECT_EQ(off.check(test::headOf(unit)), noRawType) << c.name;
  }
}

// 42 4E sits next to the registered bitmap word 42 4D but is itself unregistered. check gives
// noRawType for it even with RAW analysis on, without looking further into the unit.
TEST(SignatureTable, UnregisteredWordsGiveNothing) {
  const test::Unit unit = test::unitWith({{0, "\x42\x4E"sv}});
  EXPECT_EQ(RawSignatureTable(true).check(test::headOf(unit)), noRawType);
}

}  // namespace
}  // namespace orvicel
