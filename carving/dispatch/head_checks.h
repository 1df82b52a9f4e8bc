// The tests of a unit's head that the catalogue's signatures name beyond
// their first two bytes, where more than a run of bytes at the start decides.
// Each answers whether the head is of its one type; where types share their
// first bytes the tests tell them apart.
#pragma once

#include "carving/dispatch/unit_head.h"

namespace orvicel::head_check {

// Words 00 00 and 01 00
bool jpeg2000Box(RawUnitHead head);
bool targaImage(RawUnitHead head);
bool mpegPack(RawUnitHead head);
bool mpegProgramEnd(RawUnitHead head);
bool mpegSequence(RawUnitHead head);
bool vectorworksDrawing(RawUnitHead head);
bool resourceFile(RawUnitHead head);

// Databases and key stores
bool accessJet(RawUnitHead head);
bool accessAce(RawUnitHead head);
bool sqlServerLog(RawUnitHead head);
bool sqlServerData(RawUnitHead head);
bool keePass1(RawUnitHead head);
bool keePass2(RawUnitHead head);
bool saveGame(RawUnitHead head);
bool audacityProject(RawUnitHead head);

// Containers told apart by what follows their shared start
bool matroskaVideo(RawUnitHead head);
bool webmVideo(RawUnitHead head);
bool pkcs12Store(RawUnitHead head);
bool derCertificate(RawUnitHead head);
bool insertGtBackup(RawUnitHead head);
bool insertGtArchive(RawUnitHead head);
bool aiffSound(RawUnitHead head);
bool lightWaveObject(RawUnitHead head);
bool flashVideo(RawUnitHead head);
bool webpImage(RawUnitHead head);
bool aviVideo(RawUnitHead head);
bool waveSound(RawUnitHead head);
bool videoCdTrack(RawUnitHead head);
bool corelDrawing(RawUnitHead head);
bool appleIcon(RawUnitHead head);
bool adtsStream(RawUnitHead head);
bool id3Tag(RawUnitHead head);

// Pictures, scenes and 3D models
bool tiffIntelOrder(RawUnitHead head);
bool tiffMotorolaOrder(RawUnitHead head);
bool threeDsScene(RawUnitHead head);
bool blenderScene(RawUnitHead head);
bool rhinoModel(RawUnitHead head);
bool houdiniNonCommercial(RawUnitHead head);
bool houdiniLimitedCommercial(RawUnitHead head);
bool houdiniScene(RawUnitHead head);

// Binary STL files whose header a modelling program marked
bool stlSystemText(RawUnitHead head);
bool stlExportedFromBlender(RawUnitHead head);
bool stlFileGeometry(RawUnitHead head);
bool stlMaterialise(RawUnitHead head);
bool stlRhinoceros(RawUnitHead head);
bool stlSolid(RawUnitHead head);
bool stlVisual(RawUnitHead head);

// Programs
bool iconLibrary(RawUnitHead head);
bool dynamicLibrary(RawUnitHead head);
bool program(RawUnitHead head);
bool programDatabase(RawUnitHead head);

}  // namespace orvicel::head_check
