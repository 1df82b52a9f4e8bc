// dBASE tables: the header states the number and length of the records, so
// the table ends after the last record and the end-of-file byte behind it.
// The table is named after its first two fields.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseDbf(RawAnalysis& analysis);

}  // namespace orvicel
