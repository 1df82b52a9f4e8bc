// Compound files (OLE2 structured storage): their size from the sector
// allocation table, and the application that wrote them from the first
// sector and the directory's stream names (Word, Excel, PowerPoint, MSI,
// Visio, SolidWorks, ...).
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The header's class ID begins and ends with a zero byte.
bool isCompoundFileHeader(std::span<const std::uint8_t> unit);

RawSize analyseCompoundFile(RawAnalysis& analysis);

}  // namespace orvicel
