#include "app/common/win32/system_case_conversion.h"

#include <windows.h>

namespace orvicel::win32 {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

// The conversions take a length, so the zero byte and unit inside the
// tables do not end them.
void upperBytes(std::span<std::uint8_t> bytes) {
  CharUpperBuffA(reinterpret_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
}
void lowerBytes(std::span<std::uint8_t> bytes) {
  CharLowerBuffA(reinterpret_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()));
}
void upperUnits(std::span<char16_t> units) {
  CharUpperBuffW(reinterpret_cast<wchar_t*>(units.data()), static_cast<DWORD>(units.size()));
}
void lowerUnits(std::span<char16_t> units) {
  CharLowerBuffW(reinterpret_cast<wchar_t*>(units.data()), static_cast<DWORD>(units.size()));
}

}  // namespace

CaseConversion systemCaseConversion() { return {upperBytes, lowerBytes, upperUnits, lowerUnits}; }

}  // namespace orvicel::win32
