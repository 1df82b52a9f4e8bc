// Documents, programs, databases, games' saves, CAD and 3D scenes.
#pragma once

#include <array>

#include "carving/formats/documents/after_effects.h"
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
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/text/text_kind_indexes.h"
#include "carving/types/raw_file_type.h"
#include "carving/types/type_indexes.h"

namespace orvicel::raw_types {

inline constexpr std::array documentTypes{
    pendingType(2, ".res", "RES", 10'485'760, "Compiled Windows Resources"),
    pendingType(3, ".lib", "LIB", 10'485'760, "Object Library"),
    pendingType(4, ".pdb", "PDB", 10'485'760, "Program Database").sharingCounterOf(raw_type::pdb),
    pendingType(5, ".pdb", "PDB", 10'485'760, "Program Database").madeBy("Visual Studio"),
    pendingType(6, ".ldf", "LDF", 10'485'760, "SQL Server Transaction Log").madeBy("SQL Server"),
    pendingType(7, ".mdf", "MDF", 209'715'200, "SQL Server Database").madeBy("SQL Server"),
    pendingType(8, ".kdbx", "KDBX", 10'485'760, "KeePass Password Database").madeBy("Keypass"),
    pendingType(9, ".kdb", "KDB", 10'485'760, "KeePass 1 Password Database").madeBy("Keypass"),
    pendingType(10, ".lnk", "LNK", 4'096, "Windows Shortcut"),
    pendingType(11, ".dwg", "DWG", 26'214'400, "AutoCAD Drawing").madeBy("AutoCAD"),
    pendingType(12, ".sav", "SAV", 1'048'576, "Game Save"),
    pendingType(17, ".kst", "KST", 15'728'640, "Norma Kst Document"),
    pendingType(18, ".fbk", "FBK", 52'428'800, "Firebird Backup"),
    pendingType(19, ".obse", "OBSE", 15'728'640, "Oblivion Script Extender Save"),
    pendingType(20, ".ess", "ESS", 2'097'152, "Elder Scrolls Save"),
    pendingType(22, ".skp", "SKP", 104'857'600, "SketchUp Model").madeBy("SketchUp"),
    analysedType(25, ".acp", "ACP", "ArCon Project").madeBy("ArCon").analysedBy(&analyseAcp),
    analysedType(26, ".lwo", "LWO", "LightWave Object").madeBy("LightWave").analysedBy(&analyseLwo),
    analysedType(27, ".hlp", "HLP", "Windows Help File").analysedBy(&analyseHlp),
    analysedType(28, ".dcu", "DCU", "Delphi Compiled Unit").sharingCounterOf(raw_type::dcu).analysedBy(&analyseDcu),
    analysedType(29, ".dcu", "DCU", "Delphi Compiled Unit").madeBy("Delphi").analysedBy(&analyseDcu),
    analysedType(31, ".indd", "INDD", "InDesign Document").madeBy("InDesign").analysedBy(&analyseIndd),
    analysedType(32, ".cdr", "CDR", "CorelDRAW Drawing").analysedBy(&analyseCdr).madeBy("CorelDRAW"),
    analysedType(52, ".dll", "DLL", "Dynamic Link Library").analysedBy(&analyseDll),
    analysedType(53, ".exe", "EXE", "Windows Executable").analysedBy(&analyseExe),
    analysedType(54, ".icl", "ICL", "Icon Library").analysedBy(&analyseIcl),
    analysedType(58, ".pdf", "PDF", "Portable Document Format").analysedBy(&analysePdf),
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
    analysedType(164, ".3ds", "3DS", "3D Studio Scene").madeBy("3D Studio").analysedBy(&analyse3ds),
    analysedType(165, ".blend", "BLEND", "Blender Scene").madeBy("Blender").analysedBy(&analyseBlend).skippingVerifiedBody(),
    pendingType(167, ".3dm", "3DM", 134'217'728, "Rhino 3D Model").madeBy("Rhinoceros"),
    pendingType(168, ".c4d", "C4D", 134'217'728, "Cinema 4D Scene").madeBy("Cinema 4D"),
    pendingType(169, ".fbx", "FBX", 134'217'728, "Filmbox 3D Scene").asTextFormat(),
    pendingType(177, ".stl", "STL", 524'288'000, "Stereolithography Model"),
    outcomeType(178, ".sh3d", "SH3D", "Sweet Home 3D Design").madeBy("Sweet Home 3D"),
    pendingType(182, ".dwf", "DWF", 134'217'728, "Design Web Format Drawing"),
    pendingType(183, ".vwx", "VWX", 134'217'728, "Vectorworks Drawing").madeBy("Vectorworks"),
    pendingType(190, ".pe5", "PE5", 134'217'728, "Stitch Era Embroidery Design"),
    outcomeType(191, ".adf", "ADF", "Amiga Disk File"),
    outcomeType(192, ".musx", "MUSX", "Finale Score").madeBy("Finale"),
    pendingType(194, ".save", "SAVE", 5'242'880, "Game Save"),
    pendingType(199, ".plist", "PLIST", 1'048'576, "Binary Property List").sharingCounterOf(raw_type::plist),
    pendingType(200, ".glb", "GLB", 10'485'760, "Binary glTF Model"),
    pendingType(201, ".jzk", "JZK", 10'485'760, "JZK List"),
    pendingType(203, ".bdc", "BDC", 10'485'760, "BDC Document"),
    outcomeType(204, ".gpr", "GPR", "Project File"),
    outcomeType(208, ".emb", "EMB", "Wilcom Embroidery Design"),
    pendingType(209, ".jef", "JEF", 10'485'760, "Janome Embroidery Design"),
    analysedType(210, ".dbf", "DBF", "dBASE Table").analysedBy(&analyseDbf),
    analysedType(211, ".usd", "USD", "Universal Scene Description").analysedBy(&analyseUsd),
    analysedType(212, ".abc", "ABC", "Alembic Scene").analysedBy(&analyseAbc),
    analysedType(213, ".hip", "HIP", "Houdini Scene").madeBy("Houdini").analysedBy(&analyseHip),
    analysedType(214, ".hipnc", "HIPNC", "Houdini Non-Commercial Scene").madeBy("Houdini").analysedBy(&analyseHip),
    analysedType(215, ".hiplc", "HIPLC", "Houdini Limited Commercial Scene").madeBy("Houdini").analysedBy(&analyseHip),
    outcomeType(216, ".gp", "GP", "Guitar Pro Score").madeBy("Guitar Pro"),
    outcomeType(217, ".f3d", "F3D", "Fusion 360 Design").madeBy("Fusion 360"),
    pendingType(223, ".PLY", "PLY", 1'073'741'824, "Polygon File"),
    pendingType(227, ".iar", "IAR", 536'870'912, "Insert GT Archive").finishedBy(&finishInsertGt),
    pendingType(228, ".i01", "I01", 536'870'912, "Insert GT Archive Part").finishedBy(&finishInsertGt),
    pendingType(229, ".mdb", "MDB", 536'870'912, "Access Database").sharingCounterOf(raw_type::mdb).madeBy("Access"),
    pendingType(230, ".accdb", "ACCDB", 536'870'912, "Access Database").madeBy("Access"),
    pendingType(234, ".azw3", "AZW3", 536'870'912, "Kindle E-Book").finishedBy(&finishAzw3),
    pendingType(236, ".prt", "PRT", 536'870'912, "Creo Part").madeBy("Creo").finishedBy(&finishCreo),
    analysedType(247, ".aep", "AEP", "After Effects Project").madeBy("After Effects").analysedBy(&analyseAep).skippingVerifiedBody(),
    outcomeType(248, ".lottie", "LOTTIE", "Lottie Animation"),
    analysedType(282, ".ntc", "NTC", "NTC Texture").analysedBy(&analyseNtc),
};

}  // namespace orvicel::raw_types
