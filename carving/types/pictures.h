// Pictures and camera RAW photos, with the vector and texture formats.
#pragma once

#include <array>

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
#include "carving/formats/pictures/tiff.h"
#include "carving/formats/pictures/png.h"
#include "carving/formats/pictures/stated_sizes.h"
#include "carving/formats/pictures/tga.h"
#include "carving/types/raw_file_type.h"
#include "carving/types/type_indexes.h"

namespace orvicel::raw_types {

inline constexpr std::array pictureTypes{
    pendingType(15, ".x3f", "X3F", 104'857'600, "Sigma Camera RAW Photo"),
    pendingType(16, ".mrw", "MRW", 104'857'600, "Minolta Camera RAW Photo"),
    pendingType(21, ".pfi", "PFI", 52'428'800, "PhotoFiltre Image").madeBy("PhotoFiltre"),
    pendingType(23, ".ai", "AI", 52'428'800, "Illustrator Artwork").madeBy("Illustrator"),
    pendingType(24, ".eps", "EPS", 26'214'400, "Encapsulated PostScript"),
    analysedType(36, ".dds", "DDS", "DirectDraw Surface").analysedBy(&analyseDds),
    pendingType(43, ".svgz", "SVGZ", 5'242'880, "Compressed SVG Image"),
    pendingType(44, ".psd", "PSD", 52'428'800, "Photoshop Image").madeBy("Photoshop"),
    analysedType(50, ".jp2", "JP2", "JPEG 2000 Image").analysedBy(&analyseJp2),
    analysedType(59, ".pcx", "PCX", "PC Paintbrush Image").preCheckedBy(&isPcxHeader).analysedBy(&analysePcx),
    analysedType(63, ".png", "PNG", "Portable Network Graphics Image").preCheckedBy(&isPngHeader).analysedBy(&analysePng),
    analysedType(64, ".gif", "GIF", "Graphics Interchange Format Image").preCheckedBy(&isGifHeader).analysedBy(&analyseGif),
    analysedType(65, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).sharingCounterOf(raw_type::tga),
    analysedType(66, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).sharingCounterOf(raw_type::tga),
    analysedType(67, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga).sharingCounterOf(raw_type::tga),
    analysedType(68, ".tga", "TGA", "Truevision Targa Image").preCheckedBy(&isTgaHeader).analysedBy(&analyseTga),
    analysedType(69, ".jpg", "JPG", "JPEG Image").analysedBy(&analyseJpeg).leavingCameraItemOpen(),
    analysedType(70, ".bmp", "BMP", "Windows Bitmap Image").preCheckedBy(&isBmpHeader).analysedBy(&analyseBmp),
    analysedType(76, ".pspimage", "PSPIMAGE", "Paint Shop Pro Image").analysedBy(&analysePsp).madeBy("Paint Shop Pro"),
    outcomeType(90, ".UL.dat", "ULEAD-DAT", "Ulead Image Data"),
    analysedType(130, ".raf", "RAF", "Fujifilm Camera RAW Photo").analysedBy(&analyseRaf),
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
    analysedType(152, ".tif", "TIF", "TIFF Image (Motorola byte order)").sharingCounterOf(raw_type::tiffIntel).analysedBy(&analyseTiff),
    analysedType(153, ".tif", "TIF", "TIFF Image").notCountedByExtension().analysedBy(&analyseTiff),
    pendingType(186, ".xar", "XAR", 134'217'728, "Xara Drawing"),
    outcomeType(188, ".tif", "TIF", "TIFF Image"),
    analysedType(193, ".webp", "WEBP", "WebP Image").analysedBy(&analyseWebp),
    analysedType(205, ".avif", "AVIF", "AV1 Image").analysedBy(&analyseIsoMedia),
    analysedType(206, ".heic", "HEIC", "High Efficiency Image").analysedBy(&analyseIsoMedia),
    analysedType(218, ".exr", "EXR", "OpenEXR Image").analysedBy(&analyseExr),
    analysedType(226, ".cr3", "CR3", "Canon Camera RAW Photo").analysedBy(&analyseIsoMedia),
    analysedType(249, ".icns", "ICNS", "Apple Icon Image").analysedBy(&analyseIcns),
    outcomeType(278, ".iiq", "IIQ", "Phase One Camera RAW Photo"),
    analysedType(279, ".jxl", "JXL", "JPEG XL Image").analysedBy(&analyseIsoMedia),
    pendingType(280, ".ktx2", "KTX2", 33'554'432, "Khronos Texture 2"),
    pendingType(281, ".ktx", "KTX", 33'554'432, "Khronos Texture"),
    pendingType(283, ".hdr", "HDR", 33'554'432, "Radiance HDR Image"),
    analysedType(284, ".astc", "ASTC", "ASTC Compressed Texture").analysedBy(&analyseAstc),
    analysedType(286, ".af", "AF", "Affinity Document").analysedBy(&analyseAffinity).madeBy("Affinity"),
    analysedType(288, ".BPG", "BPG", "Better Portable Graphics Image").analysedBy(&analyseBpg),
};

}  // namespace orvicel::raw_types
