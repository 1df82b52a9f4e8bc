// Names of compound-file documents that keep their own path in UTF-16 near
// the directory: SolidWorks parts and assemblies, IronCAD scenes.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// `directory` holds the directory sectors' bytes and what follows them. A
// ".SLDPRT" or ".SLDASM" path makes the hit a part or an assembly named
// after the path's last component; another SolidWorks extension leaves it
// unnamed.
void nameSolidWorksDocument(std::span<const std::uint8_t> directory, RawHitOutcome& outcome);

// Names an IronCAD scene after the string that holds its ".ICS" path.
void nameIronCadDocument(std::span<const std::uint8_t> directory, RawHitOutcome& outcome);

}  // namespace orvicel
