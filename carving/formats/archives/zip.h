// ZIP packages: the size of a package starting with a local file header, and
// the type of package it is (OOXML, OpenDocument, JAR, APK, EPUB, KMZ, ...).
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Walks the package's records to its end-of-central-directory record. A
// package cut short keeps the bytes walked; when the walk passed more than
// two records, the carve goes on from the record before the last one
// (status cutShort), so that a file written over the package's tail is still
// found.
RawSize analyseZip(RawAnalysis& analysis);

}  // namespace orvicel
