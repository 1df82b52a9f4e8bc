// Text formats: what the text detection recognises in plain 8-bit and UTF-16
// text, source code, markup and text-based 3D scenes.
#pragma once

#include <array>

#include "carving/types/raw_file_type.h"

namespace orvicel::raw_types {

// Builds a text format's row: an outcome-only row, so it has maxSize 0, no analyser and no
// signature, and is never dispatched from a unit's head.
constexpr RawFileType textType(RawTypeIndex index, RawTypeText extension, RawTypeText label,
                               std::string_view description) {
  // asTextFormat sets textFormat so the content search's text-only mode accepts the type; countsIn
  // stays the row's own index.
  return outcomeType(index, extension, label, description).asTextFormat();
}

// Four rows (.rdf, .xml and both .txt kinds) leave an open camera RAW photo open, since such
// photos carry metadata text. Extensions are FixedText<16>, so the longest, ".electrum", needs 10
// of 16 chars with its terminator; extensionW() drops the dot, giving "U.txt" for ".U.txt".
inline constexpr std::array textTypes{
    textType(83, ".lws", "LWS", "LightWave Scene"),
    textType(84, ".sps", "SPS", "SPSS Syntax"),
    textType(105, ".cs", "CS", "C# Source"),
    textType(106, ".js", "JS", "JavaScript Source"),
    textType(107, ".pas", "PAS", "Pascal Source"),
    textType(108, ".c", "C", "C Source"),
    textType(109, ".cpp", "CPP", "C++ Source"),
    textType(110, ".mht", "MHT", "MIME HTML Archive"),
    textType(111, ".xib", "XIB", "Interface Builder Document"),
    textType(112, ".plist", "PLIST", "Property List"),
    textType(113, ".wsdl", "WSDL", "Web Services Description"),
    textType(114, ".rdf", "RDF", "Resource Description Framework").leavingCameraItemOpen(),
    textType(115, ".dsp", "DSP", "Visual C++ Project"),
    textType(116, ".dsw", "DSW", "Visual C++ Workspace"),
    textType(117, ".sln", "SLN", "Visual Studio Solution"),
    textType(118, ".vcproj", "VCPROJ", "Visual C++ Project"),
    textType(119, ".svg", "SVG", "Scalable Vector Graphics"),
    textType(120, ".php", "PHP", "PHP Source"),
    textType(121, ".html", "HTML", "HTML Document"),
    textType(122, ".xmp", "XMP", "Extensible Metadata Platform"),
    textType(123, ".xml", "XML", "XML Document").leavingCameraItemOpen(),
    textType(124, ".eml", "EML", "E-Mail Message"),
    textType(125, ".rtf", "RTF", "Rich Text Format"),
    textType(126, ".bat", "BAT", "Batch File"),
    textType(127, ".reg", "REG", "Registry Script"),
    textType(128, ".U.txt", "TXTu", "TXT File").leavingCameraItemOpen(),
    textType(129, ".A.txt", "TXTa", "TXT File").leavingCameraItemOpen(),
    textType(166, ".obj", "OBJ", "Wavefront 3D Object"),
    textType(170, ".dxf", "DXF", "Drawing Exchange Format"),
    textType(171, ".dae", "DAE", "COLLADA 3D Scene"),
    textType(172, ".cd", "CD", "Class Diagram"),
    textType(173, ".x", "X", "DirectX 3D Model"),
    textType(176, ".wrl", "WRL", "VRML World"),
    textType(179, ".txt.stl", "TXT.STL", "Stereolithography Model (Text)"),
    textType(181, ".ma", "MA", "Maya ASCII Scene"),
    textType(184, ".step", "STEP", "STEP 3D Model"),
    textType(185, ".igs", "IGS", "IGES 3D Model"),
    textType(187, ".tex", "TEX", "TeX Document"),
    textType(195, ".tscproj", "TSCPROJ", "Camtasia Project"),
    textType(202, ".vcf", "VCF", "vCard"),
    textType(224, ".BVH", "BVH", "Biovision Motion Capture"),
    textType(235, ".csv", "CSV", "Comma-Separated Values"),
    textType(237, ".py", "PY", "Python Source"),
    textType(238, ".cob", "COB", "COBOL Source"),
    textType(239, ".pl", "PL", "Perl Source"),
    textType(243, ".electrum", "ELECTRUM", "Electrum Wallet"),
    textType(246, ".json", "JSON", "JSON Document"),
    textType(255, ".sh", "SH", "Shell Script"),
    textType(256, ".gpx", "GPX", "GPS Exchange Format"),
    textType(273, ".gml", "GML", "Geography Markup Language"),
    textType(274, ".sql", "SQL", "SQL Script"),
};

}  // namespace orvicel::raw_types
