// Documents, programs, databases, games' saves, CAD and 3D scenes.
#pragma once

#include <array>

#include "carving/dispatch/head_checks.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/documents/after_effects.h"
#include "carving/formats/documents/database_pages.h"
#include "carving/formats/documents/dbase_table.h"
#include "carving/formats/documents/header_sizes.h"
#include "carving/formats/documents/pdf.h"
#include "carving/formats/documents/tax_forms.h"
#include "carving/formats/documents/trimming_finishers.h"
#include "carving/formats/models/houdini_scene.h"
#include "carving/formats/models/scene_chunks.h"
#include "carving/formats/pictures/stated_sizes.h"
#include "carving/formats/programs/icon_library.h"
#include "carving/formats/programs/pe_program.h"
#include "carving/text/text_kind_indexes.h"
#include "carving/types/raw_file_type.h"
#include "carving/types/type_indexes.h"

namespace orvicel::raw_types {

// Rows of the document catalogue, built at compile time: each helper fills a RawFileType whose
// countsIn is its own index, and each chained modifier returns a changed copy. Rows that share
// first bytes are told apart by head checks, and for 0x00 0x00 the Vectorworks test (rank 0) runs
// before the resource test (rank 1). The STL row holds ten signatures, the full RawSignatures
// capacity, so an eleventh would throw and fail compilation. A pending row's maxSize bounds its
// hit, e.g. 10'485'760 bytes for .res. Index 4 and 28 carry no signature and count into
// raw_type::pdb and raw_type::dcu.
inline constexpr std::array documentTypes{
    pendingType(2, ".res", "RES", 10'485'760, "Compiled Windows Resources").signedBy(onFirstBytes(0x00, 0x00, &head_check::resourceFile, 1)),
    pendingType(3, ".lib", "LIB", 10'485'760, "Object Library").signedBy(beginningWith<"!<arch\x3E\x0A\x2F\x20      ">()),
    pendingType(4, ".pdb", "PDB", 10'485'760, "Program Database").sharingCounterOf(raw_type::pdb),
    pendingType(5, ".pdb", "PDB", 10'485'760, "Program Database").madeBy("Visual Studio").signedBy(onFirstBytes(0x4D, 0x69, &head_check::programDatabase)),
    pendingType(6, ".ldf", "LDF", 10'485'760, "SQL Server Transaction Log").madeBy("SQL Server").signedBy(onFirstBytes(0x01, 0x0F, &head_check::sqlServerLog)),
    pendingType(7, ".mdf", "MDF", 209'715'200, "SQL Server Database").preCheckedBy(&isMdfPage).madeBy("SQL Server").signedBy(onFirstBytes(0x01, 0x0F, &head_check::sqlServerData)),
    pendingType(8, ".kdbx", "KDBX", 10'485'760, "KeePass Password Database").madeBy("Keypass").signedBy(onFirstBytes(0x03, 0xD9, &head_check::keePass2)),
    pendingType(9, ".kdb", "KDB", 10'485'760, "KeePass 1 Password Database").madeBy("Keypass").signedBy(onFirstBytes(0x03, 0xD9, &head_check::keePass1)),
    pendingType(10, ".lnk", "LNK", 4'096, "Windows Shortcut").signedBy(beginningWith<"\x4C\x00\x00\x00\x01\x14\x02\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46">()),
    pendingType(11, ".dwg", "DWG", 26'214'400, "AutoCAD Drawing").madeBy("AutoCAD").signedBy(beginningWith<"AC10">()),
    pendingType(12, ".sav", "SAV", 1'048'576, "Game Save").signedBy(beginningWith<"$FL2">()),
    pendingType(17, ".kst", "KST", 15'728'640, "Norma Kst Document").signedBy(beginningWith<"NORMA-KST">()),
    pendingType(18, ".fbk", "FBK", 52'428'800, "Firebird Backup").signedBy(beginningWith<"\x00\x02\x04\x09\x00\x00\x00\x04\x04\x01\x00\x00\x00\x05\x04\x01">()),
    pendingType(19, ".obse", "OBSE", 15'728'640, "Oblivion Script Extender Save").signedBy(beginningWith<"OBSE">()),
    pendingType(20, ".ess", "ESS", 2'097'152, "Elder Scrolls Save").signedBy(beginningWith<"TES4SAVEGAME">()),
    pendingType(22, ".skp", "SKP", 104'857'600, "SketchUp Model").madeBy("SketchUp").signedBy(beginningWith<"\xFF\xFE\xFF\x0ES\0k\0e\0t\0c\0h\0U\0p\0 \0M\0o\0d\0e\0l\0">()),
    analysedType(25, ".acp", "ACP", "ArCon Project").madeBy("ArCon").analysedBy(&analyseAcp).signedBy(beginningWith<"ArCon - Projek">()),
    analysedType(26, ".lwo", "LWO", "LightWave Object").madeBy("LightWave").analysedBy(&analyseLwo).signedBy(onFirstBytes(0x46, 0x4F, &head_check::lightWaveObject)),
    analysedType(27, ".hlp", "HLP", "Windows Help File").analysedBy(&analyseHlp).signedBy(beginningWith<"_?\x03\x00">()),
    analysedType(28, ".dcu", "DCU", "Delphi Compiled Unit").sharingCounterOf(raw_type::dcu).analysedBy(&analyseDcu),
    analysedType(29, ".dcu", "DCU", "Delphi Compiled Unit").madeBy("Delphi").analysedBy(&analyseDcu).signedBy(beginningWith<"\x4D\x03\x00\x1F">(), beginningWith<"\xD8\xA6\x68\x47">(), beginningWith<"\xDF\x00\x00\x0F">()),
    analysedType(31, ".indd", "INDD", "InDesign Document").madeBy("InDesign").analysedBy(&analyseIndd).signedBy(beginningWith<"\x06\x06\xED\xF5\xD8\x1D\x46\xE5\xBD\x31\xEF\xE7\xFE\x74\xB7\x1D">()),
    analysedType(32, ".cdr", "CDR", "CorelDRAW Drawing").analysedBy(&analyseCdr).madeBy("CorelDRAW").signedBy(onFirstBytes(0x52, 0x49, &head_check::corelDrawing)),
    analysedType(52, ".dll", "DLL", "Dynamic Link Library").analysedBy(&analyseDll).signedBy(onFirstBytes(0x4D, 0x5A, &head_check::dynamicLibrary)),
    analysedType(53, ".exe", "EXE", "Windows Executable").analysedBy(&analyseExe).signedBy(onFirstBytes(0x4D, 0x5A, &head_check::program)),
    analysedType(54, ".icl", "ICL", "Icon Library").analysedBy(&analyseIcl).signedBy(onFirstBytes(0x4D, 0x5A, &head_check::iconLibrary)),
    analysedType(58, ".pdf", "PDF", "Portable Document Format").analysedBy(&analysePdf).signedBy(beginningWith<"%PDF">()),
    analysedType(71, ".PITy2012NG", "PITy2012NG", "PITy 2012 Tax Form").analysedBy(&analysePity2012),
    analysedType(72, ".PITy2013NG", "PITy2013NG", "PITy 2012 Tax Form").analysedBy(&analysePity2012),
    analysedType(73, ".PITy2013NG", "PITy2013NG", "PITy 2013 Tax Form").analysedBy(&analysePity2013),
    analysedType(74, ".PITy2013NG", "PITy2013NG", "PITy 2013 Tax Form").analysedBy(&analysePity2013),
    analysedType(75, ".PITy2013NG", "PITy2013NG", "PITy 2013 Tax Form").analysedBy(&analysePity2013),
    outcomeType(77, ".ZZZ", "ZZZ", "Unknown Type").withLowerCaseExtensionA(),
    analysedType(79, ".ndw", "NDW", "Allplan Drawing").madeBy("Allplan").analysedBy(&analyseNdw),
    outcomeType(157, ".ics", "ICS", "iCalendar File"),
    outcomeType(158, ".exb", "EXB", "Exchange Binary Data"),
    pendingType(159, ".sldprt.sldasm", "SLDASM", 134'217'728, "SolidWorks Part or Assembly")
        .sharingCounterOf(raw_type::sldasm)
        .madeBy("SolidWorks"),
    outcomeType(160, ".sldxxx", "SLDXXX", "SolidWorks Document").madeBy("SolidWorks"),
    outcomeType(161, ".sldprt", "SLDPRT", "SolidWorks Part").madeBy("SolidWorks"),
    outcomeType(162, ".sldasm", "SLDASM", "SolidWorks Assembly").madeBy("SolidWorks"),
    outcomeType(163, ".rvt", "RVT", "Revit Project").madeBy("Revit"),
    analysedType(164, ".3ds", "3DS", "3D Studio Scene").madeBy("3D Studio").analysedBy(&analyse3ds).signedBy(onFirstBytes(0x4D, 0x4D, &head_check::threeDsScene)),
    analysedType(165, ".blend", "BLEND", "Blender Scene").madeBy("Blender").analysedBy(&analyseBlend).skippingVerifiedBody().signedBy(onFirstBytes(0x42, 0x4C, &head_check::blenderScene)),
    pendingType(167, ".3dm", "3DM", 134'217'728, "Rhino 3D Model").madeBy("Rhinoceros").signedBy(onFirstBytes(0x33, 0x44, &head_check::rhinoModel)),
    pendingType(168, ".c4d", "C4D", 134'217'728, "Cinema 4D Scene").madeBy("Cinema 4D").signedBy(beginningWith<"QC4DC4D6">()),
    pendingType(169, ".fbx", "FBX", 134'217'728, "Filmbox 3D Scene").asTextFormat().signedBy(beginningWith<"Kaydara FBX Bi">()),
    pendingType(177, ".stl", "STL", 524'288'000, "Stereolithography Model").signedBy(onFirstBytes(0x33, 0x44, &head_check::stlSystemText), onFirstBytes(0x45, 0x78, &head_check::stlExportedFromBlender), onFirstBytes(0x46, 0x69, &head_check::stlFileGeometry), onFirstBytes(0x4D, 0x61, &head_check::stlMaterialise), onFirstBytes(0x52, 0x68, &head_check::stlRhinoceros), onFirstBytes(0x53, 0x6F, &head_check::stlSolid), beginningWith<"Stratasys stl ">(), onFirstBytes(0x56, 0x69, &head_check::stlVisual), beginningWith<"binary stl fil">(), onFirstBytes(0x73, 0x6F, &head_check::stlSolid)),
    outcomeType(178, ".sh3d", "SH3D", "Sweet Home 3D Design").madeBy("Sweet Home 3D"),
    pendingType(182, ".dwf", "DWF", 134'217'728, "Design Web Format Drawing").signedBy(beginningWith<"(DWF V">()),
    pendingType(183, ".vwx", "VWX", 134'217'728, "Vectorworks Drawing").madeBy("Vectorworks").signedBy(onFirstBytes(0x00, 0x00, &head_check::vectorworksDrawing)),
    pendingType(190, ".pe5", "PE5", 134'217'728, "Stitch Era Embroidery Design").signedBy(beginningWith<"\x0D\x40\xCB\x77\x3F\xB7">()),
    outcomeType(191, ".adf", "ADF", "Amiga Disk File"),
    outcomeType(192, ".musx", "MUSX", "Finale Score").madeBy("Finale"),
    pendingType(194, ".save", "SAVE", 5'242'880, "Game Save").signedBy(onFirstBytes(0x24, 0x00, &head_check::saveGame)),
    pendingType(199, ".plist", "PLIST", 1'048'576, "Binary Property List").sharingCounterOf(raw_type::plist).signedBy(beginningWith<"bplist">()),
    pendingType(200, ".glb", "GLB", 10'485'760, "Binary glTF Model").signedBy(beginningWith<"glTF">()),
    pendingType(201, ".jzk", "JZK", 10'485'760, "JZK List").signedBy(beginningWith<"JZKLIST">()),
    pendingType(203, ".bdc", "BDC", 10'485'760, "BDC Document").signedBy(beginningWith<"\x6E\xC6\x1B\x96">()),
    outcomeType(204, ".gpr", "GPR", "Project File"),
    outcomeType(208, ".emb", "EMB", "Wilcom Embroidery Design"),
    pendingType(209, ".jef", "JEF", 10'485'760, "Janome Embroidery Design"),
    analysedType(210, ".dbf", "DBF", "dBASE Table").analysedBy(&analyseDbf),
    analysedType(211, ".usd", "USD", "Universal Scene Description").analysedBy(&analyseUsd).signedBy(beginningWith<"PXR-USDC">()),
    analysedType(212, ".abc", "ABC", "Alembic Scene").analysedBy(&analyseAbc).signedBy(beginningWith<"Ogawa\xFF">()),
    analysedType(213, ".hip", "HIP", "Houdini Scene").madeBy("Houdini").analysedBy(&analyseHip).signedBy(onFirstBytes(0x30, 0x37, &head_check::houdiniScene)),
    analysedType(214, ".hipnc", "HIPNC", "Houdini Non-Commercial Scene").madeBy("Houdini").analysedBy(&analyseHip).signedBy(onFirstBytes(0x48, 0x6F, &head_check::houdiniNonCommercial)),
    analysedType(215, ".hiplc", "HIPLC", "Houdini Limited Commercial Scene").madeBy("Houdini").analysedBy(&analyseHip).signedBy(onFirstBytes(0x48, 0x6F, &head_check::houdiniLimitedCommercial)),
    outcomeType(216, ".gp", "GP", "Guitar Pro Score").madeBy("Guitar Pro"),
    outcomeType(217, ".f3d", "F3D", "Fusion 360 Design").madeBy("Fusion 360"),
    pendingType(223, ".PLY", "PLY", 1'073'741'824, "Polygon File").signedBy(beginningWith<"ply\x0A" "format bin">()),
    pendingType(227, ".iar", "IAR", 536'870'912, "Insert GT Archive").finishedBy(&finishInsertGt).signedBy(onFirstBytes(0x45, 0x4C, &head_check::insertGtBackup)),
    pendingType(228, ".i01", "I01", 536'870'912, "Insert GT Archive Part").finishedBy(&finishInsertGt).signedBy(onFirstBytes(0x45, 0x4C, &head_check::insertGtArchive)),
    pendingType(229, ".mdb", "MDB", 536'870'912, "Access Database").sharingCounterOf(raw_type::mdb).madeBy("Access").signedBy(onFirstBytes(0x00, 0x01, &head_check::accessJet)),
    pendingType(230, ".accdb", "ACCDB", 536'870'912, "Access Database").madeBy("Access").signedBy(onFirstBytes(0x00, 0x01, &head_check::accessAce)),
    pendingType(234, ".azw3", "AZW3", 536'870'912, "Kindle E-Book").finishedBy(&finishAzw3),
    pendingType(236, ".prt", "PRT", 536'870'912, "Creo Part").madeBy("Creo").finishedBy(&finishCreo).signedBy(beginningWith<"#UGC:">()),
    analysedType(247, ".aep", "AEP", "After Effects Project").madeBy("After Effects").analysedBy(&analyseAep).skippingVerifiedBody().signedBy(beginningWith<"RIFX">()),
    outcomeType(248, ".lottie", "LOTTIE", "Lottie Animation"),
    analysedType(282, ".ntc", "NTC", "NTC Texture").analysedBy(&analyseNtc).signedBy(beginningWith<"NTEX">()),
};

}  // namespace orvicel::raw_types
