// Containers and archives: the archive formats, the compound-file and ZIP
// packages with the types their contents reveal, disc images and
// certificate stores.
#pragma once

#include <array>

#include "carving/dispatch/head_checks.h"
#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/compound_file.h"
#include "carving/formats/archives/zip.h"
#include "carving/formats/archives/zip_finisher.h"
#include "carving/formats/documents/header_sizes.h"
#include "carving/formats/documents/torrent.h"
#include "carving/types/raw_file_type.h"

namespace orvicel::raw_types {

// The archive and container rows. The number opening each row is its fixed catalogue position and
// need not follow array order, since the catalogue places records by that number and fails to
// compile on a position taken twice. analysedType rows name the analyser that measures a hit, and
// signedBy lists the heads that start one: beginningWith matches a literal prefix, onFirstBytes
// two leading bytes handed on to a head check, and row 30 gives two such pairs sharing one check.
// outcomeType rows carry neither, and the analysed rows 78 and 254 list no signature.
inline constexpr std::array archiveTypes{
    analysedType(30, ".pfx", "PFX", "PKCS #12 Certificate Store").analysedBy(&analysePfx).signedBy(onFirstBytes(0x30, 0x80, &head_check::pkcs12Store), onFirstBytes(0x30, 0x82, &head_check::pkcs12Store)),
    analysedType(33, ".pst", "PST", "Outlook Personal Information Store File").analysedBy(&analysePst).madeBy("Outlook").signedBy(beginningWith<"!BDN">()),
    analysedType(34, ".dbx", "DBX", "Outlook Express Mail Folder").analysedBy(&analyseDbx).madeBy("Outlook Express").signedBy(beginningWith<"\xCF\xAD\x12\xFE">()),
    analysedType(35, ".chm", "CHM", "Compiled HTML Help File").preCheckedBy(&isChmHeader).analysedBy(&analyseChm).madeBy("HTML Help").signedBy(beginningWith<"ITSF">()),
    analysedType(37, ".7z", "7z", "7-Zip Archive").analysedBy(&analyse7z).madeBy("7-Zip").signedBy(beginningWith<"7z\xBC\xAF\x27\x1C">()),
    analysedType(39, ".iso", "ISO", "ISO 9660 Disc Image").analysedBy(&analyseIso).signedBy(beginningWith<"\x01" "CD001\x01\x00">()),
    analysedType(51, ".cfb", "CFB", "Compound File Binary").preCheckedBy(&isCompoundFileHeader).analysedBy(&analyseCompoundFile).signedBy(beginningWith<"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1">()),
    analysedType(55, ".cab", "CAB", "Cabinet Archive").analysedBy(&analyseCab).signedBy(beginningWith<"MSCF">()),
    analysedType(56, ".rar", "RAR", "RAR Archive").analysedBy(&analyseRar).madeBy("WinRAR").skippingWalkedBody().signedBy(beginningWith<"Rar!">()),
    analysedType(57, ".zip", "ZIP", "ZIP Archive").analysedBy(&analyseZip).finishedBy(&finishZip).skippingWalkedBody().signedBy(beginningWith<"PK\x03\x04">()),
    analysedType(78, ".ace", "ACE", "ACE Archive").analysedBy(&analyseAce).madeBy("WinAce"),
    outcomeType(85, ".odt", "ODT", "OpenDocument Text").madeBy("LibreOffice Writer"),
    outcomeType(86, ".ods", "ODS", "OpenDocument Spreadsheet").madeBy("LibreOffice Calc"),
    outcomeType(88, ".idml", "IDML", "InDesign Markup Language Package").madeBy("InDesign"),
    outcomeType(89, ".artx", "ARTX", "Art Text Document"),
    outcomeType(91, ".thumbs.db", "THUMBS.DB", "Windows Thumbnail Cache").madeBy("Windows Explorer"),
    outcomeType(92, ".ilg", "ILG", "Compound File Document"),
    outcomeType(93, ".msi", "MSI", "Windows Installer Package").madeBy("Windows Installer"),
    outcomeType(94, ".vsd", "VSD", "Visio Drawing").madeBy("Visio"),
    outcomeType(95, ".max", "MAX", "3ds Max Scene").madeBy("3ds Max"),
    outcomeType(96, ".mdb", "MDB", "Access Database").madeBy("Access"),
    outcomeType(97, ".xls", "XLS", "Excel Workbook (97-2003)").madeBy("Excel"),
    outcomeType(98, ".ppt", "PPT", "PowerPoint Presentation (97-2003)").madeBy("PowerPoint"),
    outcomeType(99, ".doc", "DOC", "Word Document (97-2003)").madeBy("Word"),
    outcomeType(100, ".xlsx", "XLSX", "Excel Workbook").madeBy("Excel"),
    outcomeType(101, ".pptx", "PPTX", "PowerPoint Presentation").madeBy("PowerPoint"),
    outcomeType(102, ".docx", "DOCX", "Word Document").madeBy("Word"),
    outcomeType(103, ".JAR", "JAR", "Java Archive").asTextFormat().withLowerCaseExtensionA(),
    outcomeType(104, ".XPS", "XPS", "XML Paper Specification Document").asTextFormat().withLowerCaseExtensionA(),
    outcomeType(174, ".kmz", "KMZ", "Zipped Keyhole Markup").madeBy("Google Earth"),
    outcomeType(180, ".3mf", "3MF", "3D Manufacturing Package"),
    outcomeType(225, ".usdz", "USDZ", "Zipped Universal Scene Description"),
    outcomeType(233, ".epub", "EPUB", "EPUB E-Book"),
    outcomeType(240, ".apk", "APK", "Android Package"),
    analysedType(245, ".torrent", "TORRENT", "BitTorrent Metainfo File").analysedBy(&analyseTorrent).skippingWalkedBody().signedBy(beginningWith<"d8:a">()),
    outcomeType(253, ".odp", "ODP", "OpenDocument Presentation").madeBy("LibreOffice Impress"),
    analysedType(254, ".tar", "TAR", "Tape Archive").analysedBy(&analyseTar).skippingWalkedBody(),
    outcomeType(257, ".ott", "OTT", "OpenDocument Text Template").madeBy("LibreOffice Writer"),
    outcomeType(258, ".ots", "OTS", "OpenDocument Spreadsheet Template").madeBy("LibreOffice Calc"),
    outcomeType(259, ".otp", "OTP", "OpenDocument Presentation Template").madeBy("LibreOffice Impress"),
    outcomeType(260, ".oti", "OTI", "OpenDocument Image Template"),
    outcomeType(261, ".oth", "OTH", "OpenDocument Web Page Template"),
    outcomeType(262, ".otg", "OTG", "OpenDocument Drawing Template").madeBy("LibreOffice Draw"),
    outcomeType(263, ".otf", "OTF", "OpenDocument Formula Template").madeBy("LibreOffice Math"),
    outcomeType(264, ".odb", "ODB", "OpenDocument Database").madeBy("LibreOffice Base"),
    outcomeType(265, ".otc", "OTC", "OpenDocument Chart Template"),
    outcomeType(266, ".odc", "ODC", "OpenDocument Chart"),
    outcomeType(267, ".odm", "ODM", "OpenDocument Master Document").madeBy("LibreOffice Writer"),
    outcomeType(268, ".odi", "ODI", "OpenDocument Image"),
    outcomeType(269, ".odg", "ODG", "OpenDocument Drawing").madeBy("LibreOffice Draw"),
    outcomeType(270, ".xpi", "XPI", "Browser Extension Package").madeBy("Firefox"),
    outcomeType(271, ".nupkg", "NUPKG", "NuGet Package").madeBy("NuGet"),
    outcomeType(272, ".ipa", "IPA", "iOS Application Package"),
    outcomeType(275, ".shapefile.zip", "SHAPEFILE.ZIP", "Zipped Shapefile"),
    analysedType(277, ".cer", "CER", "X.509 Certificate").analysedBy(&analyseCer).signedBy(onFirstBytes(0x30, 0x82, &head_check::derCertificate)),
};

}  // namespace orvicel::raw_types
