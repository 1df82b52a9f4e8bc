// Routines of system libraries that not every Windows has, looked up at run
// time: a missing one is null, and its feature is off.
#pragma once

#include <windows.h>

namespace orvicel::win32 {

// `name` may be an ordinal (MAKEINTRESOURCEA); a null module gives null.
template <typename Routine>
Routine systemRoutine(HMODULE module, LPCSTR name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace orvicel::win32
