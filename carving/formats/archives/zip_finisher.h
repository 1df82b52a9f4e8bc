// The ZIP finisher: packages whose kind shows only in their central
// directory, at the file's end.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Re-types a committed ZIP the analyser left unrefined: a browser extension
// (its signature "mozilla.rsa" in the directory) becomes XPI, a package with
// an "animations/" folder LOTTIE, named after its first animation.
void finishZip(RawFinishing& finishing);

}  // namespace orvicel
