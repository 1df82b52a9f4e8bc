// Documents whose header states their length, or from which it follows:
// Delphi units, Windows help, ArCon projects, USD crates, Alembic archives,
// InDesign documents, Allplan drawings and DER certificates.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseDcu(RawAnalysis& analysis);
RawSize analyseHlp(RawAnalysis& analysis);
RawSize analyseAcp(RawAnalysis& analysis);
RawSize analyseUsd(RawAnalysis& analysis);
RawSize analyseAbc(RawAnalysis& analysis);
RawSize analyseIndd(RawAnalysis& analysis);
RawSize analyseNdw(RawAnalysis& analysis);
RawSize analysePfx(RawAnalysis& analysis);
RawSize analyseCer(RawAnalysis& analysis);

}  // namespace orvicel
