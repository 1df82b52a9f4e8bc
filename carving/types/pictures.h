// Pictures and camera RAW photos, with the vector and texture formats.
#pragma once

#include <array>

#include "carving/dispatch/head_checks.h"
#include "carving/formats/audio_video/iso_media.h"
#include "carving/formats/pictures/affinity.h"
#include "carving/formats/pictures/bmp.h"
#include "carving/formats/pictures/bpg.h"
#include "carving/formats/pictures/dds.h"
#include "carving/formats/pictures/gif.h"
#include "carving/formats/pictures/jpeg.h"
#include "carving/formats/pictures/jpeg2000.h"
#include "carving/formats/pictures/openexr.h"
#include "carving/formats/pictures/paint_shop_pro.h"
#include "carving/formats/pictures/pcx.h"
#include "carving/formats/pictures/png.h"
#include "carving/formats/pictures/stated_sizes.h"
#include "carving/formats/pictures/tga.h"
#include "carving/formats/pictures/tiff.h"
#include "carving/types/raw_file_type.h"
#include "carving/types/type_indexes.h"

namespace orvicel::raw_types {

// Rows of the picture catalogue, built like the other type tables. The four TGA rows share one
// pre-check and analyser, but only index 68 carries signatures (first bytes 0x00 0x00 or 0x01
// 0x00, then the targaImage head check); the other three have none of their own and count into
// raw_type::tga. BMP's signature has no head check, so the bytes 0x42 0x4D decide alone at their
// slot. The JPEG row leaves an open camera RAW photo open, so a preview inside one does not end
// it. The camera RAW outcome rows carry no signature, so no head dispatches them.
inline constexpr std::array pictureTypes{
    pendingType(15, ".x3f", "X3F", 104'857'600, "Sigma Camera RAW Photo").signedBy(beginningWith<"FOVb">()),
    pendingType(16, ".mrw", "MRW", 104'857'600, "Minolta Camera RAW Photo").signedBy(beginningWith<"\x00MRM">()),
    pendingType(21, ".pfi", "PFI", 52'428'800, "PhotoFiltre Image").madeBy("PhotoFiltre").signedBy(beginningWith<"PhotoFiltre Image">()),
    pendingType(23, ".ai", "AI", 52'428'800, "Illustrator Artwork").madeBy("Illustrator").signedBy(beginningWith<"%!PS-Adobe-">()),
    pendingType(24, ".eps", "EPS", 26'214'400, "Encapsulated PostScript").signedBy(beginningWith<"\xC5\xD0\xD3\xC6\x20\x00\x00\x00">()),
    analysedType(36, ".dds", "DDS", "DirectDraw Surface").analysedBy(&analyseDds).signedBy(beginningWith<"DDS |">()),
    pendingType(43, ".svgz", "SVGZ", 5'242'880, "Compressed SVG Image").signedBy(beginningWith<"\x1F\x8B\x08\x00\x00\x00\x00\x00">()),
    pendingType(44, ".psd", "PSD", 52'428'800, "Photoshop Image").madeBy("Photoshop").signedBy(beginningWith<"8BPS">()),
    analysedType(50, ".jp2", "JP2", "JPEG 2000 Image").analysedBy(&analyseJp2).signedBy(onFirstBytes(0x00, 0x00, &head_check::jpeg2000Box), beginningWith<"\xFF\x4F\xFF">()),
    analysedType(59, ".pcx", "PCX", "PC Paintbrush Image").preCheckedBy(&isPcxHeader).analysedBy(&analysePcx).signedBy(beginningWith<"\x0A\x05\x01\x08">()),
    analysedType(63, ".png", "PNG", "Portable Network Graphics Image").preCheckedBy(&isPngHeader).analysedBy(&analysePng).signedBy(beginningWith<"\x89" "PNG">()),
    analysedType(64, ".gif", "GIF", "Graphics Interchange Format Image").preCheckedBy(&isGifHeader).analysedBy(&analyseGif).signedBy(beginningWith<"GIF8">()),
    analysedType(65, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).sharingCounterOf(raw_type::tga),
    analysedType(66, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).sharingCounterOf(raw_type::tga),
    analysedType(67, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).sharingCounterOf(raw_type::tga),
    analysedType(68, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).signedBy(onFirstBytes(0x00, 0x00, &head_check::targaImage), onFirstBytes(0x01, 0x00, &head_check::targaImage)),
    analysedType(69, ".jpg", "JPG", "JPEG Image").analysedBy(&analyseJpeg).leavingCameraItemOpen().signedBy(beginningWith<"\xFF\xD8\xFF">()),
    analysedType(70, ".bmp", "BMP", "Windows Bitmap Image").preCheckedBy(&isBmpHeader).analysedBy(&analyseBmp).signedBy(onFirstBytes(0x42, 0x4D)),
    analysedType(76, ".pspimage", "PSPIMAGE", "Paint Shop Pro Image").analysedBy(&analysePsp).madeBy("Paint Shop Pro").signedBy(beginningWith<"Paint Shop Pro Image F">()),
    outcomeType(90, ".UL.dat", "ULEAD-DAT", "Ulead Image Data"),
    analysedType(130, ".raf", "RAF", "Fujifilm Camera RAW Photo").analysedBy(&analyseRaf).signedBy(beginningWith<"FUJIFILMCCD-RA">()),
    outcomeType(131, ".rw2", "RW2", "Panasonic Camera RAW Photo"),
    outcomeType(132, ".raw", "RAW", "Camera RAW Photo"),
    outcomeType(133, ".sr2", "SR2", "Sony Camera RAW Photo"),
    outcomeType(134, ".srf", "SRF", "Sony Camera RAW Photo"),
    outcomeType(135, ".kdr", "KDR", "Kodak Camera RAW Photo"),
    outcomeType(136, ".dcr", "DCR", "Kodak Camera RAW Photo"),
    outcomeType(137, ".kdc", "KDC", "Kodak Camera RAW Photo"),
    outcomeType(138, ".k25", "K25", "Kodak Camera RAW Photo"),
    outcomeType(139, ".nrw", "NRW", "Nikon Camera RAW Photo"),
    outcomeType(140, ".mos", "MOS", "Leaf Camera RAW Photo"),
    outcomeType(141, ".srw", "SRW", "Samsung Camera RAW Photo"),
    outcomeType(142, ".pef", "PEF", "Pentax Camera RAW Photo"),
    outcomeType(143, ".mef", "MEF", "Mamiya Camera RAW Photo"),
    outcomeType(144, ".3fr", "3FR", "Hasselblad Camera RAW Photo"),
    outcomeType(145, ".erf", "ERF", "Epson Camera RAW Photo"),
    outcomeType(146, ".arw", "ARW", "Sony Camera RAW Photo"),
    outcomeType(147, ".dng", "DNG", "Digital Negative Photo"),
    outcomeType(148, ".cr2", "CR2", "Canon Camera RAW Photo"),
    outcomeType(149, ".crw", "CRW", "Canon Camera RAW Photo"),
    outcomeType(150, ".orf", "ORF", "Olympus Camera RAW Photo"),
    outcomeType(151, ".nef", "NEF", "Nikon Camera RAW Photo"),
    analysedType(152, ".tif", "TIF", "TIFF Image (Motorola byte order)").sharingCounterOf(raw_type::tiffIntel).analysedBy(&analyseTiff).signedBy(onFirstBytes(0x4D, 0x4D, &head_check::tiffMotorolaOrder)),
    analysedType(153, ".tif", "TIF", "TIFF Image").notCountedByExtension().analysedBy(&analyseTiff).signedBy(onFirstBytes(0x49, 0x49, &head_check::tiffIntelOrder)),
    pendingType(186, ".xar", "XAR", 134'217'728, "Xara Drawing").signedBy(beginningWith<"XARA\xA3\xA3">()),
    outcomeType(188, ".tif", "TIF", "TIFF Image"),
    analysedType(193, ".webp", "WEBP", "WebP Image").analysedBy(&analyseWebp).signedBy(onFirstBytes(0x52, 0x49, &head_check::webpImage)),
    analysedType(205, ".avif", "AVIF", "AV1 Image").analysedBy(&analyseIsoMedia),
    analysedType(206, ".heic", "HEIC", "High Efficiency Image").analysedBy(&analyseIsoMedia),
    analysedType(218, ".exr", "EXR", "OpenEXR Image").analysedBy(&analyseExr).signedBy(beginningWith<"v/1">()),
    analysedType(226, ".cr3", "CR3", "Canon Camera RAW Photo").analysedBy(&analyseIsoMedia),
    analysedType(249, ".icns", "ICNS", "Apple Icon Image").analysedBy(&analyseIcns).signedBy(onFirstBytes(0x69, 0x63, &head_check::appleIcon)),
    outcomeType(278, ".iiq", "IIQ", "Phase One Camera RAW Photo"),
    analysedType(279, ".jxl", "JXL", "JPEG XL Image").analysedBy(&analyseIsoMedia),
    pendingType(280, ".ktx2", "KTX2", 33'554'432, "Khronos Texture 2").signedBy(beginningWith<"\xAB" "KTX 2">()),
    pendingType(281, ".ktx", "KTX", 33'554'432, "Khronos Texture").signedBy(beginningWith<"\xAB" "KTX 1">()),
    pendingType(283, ".hdr", "HDR", 33'554'432, "Radiance HDR Image").signedBy(beginningWith<"#?RADI">()),
    analysedType(284, ".astc", "ASTC", "ASTC Compressed Texture").analysedBy(&analyseAstc).signedBy(beginningWith<"\x13\xAB\xA1\x5C">()),
    analysedType(286, ".af", "AF", "Affinity Document").analysedBy(&analyseAffinity).madeBy("Affinity").signedBy(beginningWith<"\x00\xFF\x4B\x41">()),
    analysedType(288, ".BPG", "BPG", "Better Portable Graphics Image").analysedBy(&analyseBpg).signedBy(beginningWith<"BPG\xFB">()),
};

}  // namespace orvicel::raw_types
