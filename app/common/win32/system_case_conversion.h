// The system's case conversion, for the ANSI code page in use and for
// UTF-16, as the case tables take it.
#pragma once

#include "core/case_tables.h"

namespace orvicel::win32 {

CaseConversion systemCaseConversion();

}  // namespace orvicel::win32
