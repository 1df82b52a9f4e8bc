// A registry key of the test's own below HKEY_CURRENT_USER, deleted with
// everything in it when the test ends, so that no test touches the
// program's real "Software\ov".
#pragma once

#include <windows.h>

#include <string>

#include "app/config/win32/registry.h"

namespace orvicel::test {

class TestRegistryKey {
 public:
  TestRegistryKey() {
    static int number = 0;
    const std::wstring path = L"Software\\ov-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++number);
    path_.assign(path.begin(), path.end());
  }
  ~TestRegistryKey() { RegDeleteTreeW(HKEY_CURRENT_USER, widePath()); }
  TestRegistryKey(const TestRegistryKey&) = delete;
  TestRegistryKey& operator=(const TestRegistryKey&) = delete;

  win32::RegistryKey key() const { return {HKEY_CURRENT_USER, path_}; }
  const wchar_t* widePath() const { return reinterpret_cast<const wchar_t*>(path_.c_str()); }

  bool exists() const {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, widePath(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
  }

 private:
  std::u16string path_;
};

}  // namespace orvicel::test
