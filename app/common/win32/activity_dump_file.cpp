/*
 * Writes the activity dump as a new file in the settings folder, opening it through its long-path
 * form.
 */
#include "app/common/win32/activity_dump_file.h"

#include <windows.h>

#include <string>

#include "app/common/activity_dump.h"
#include "app/common/win32/long_path.h"

namespace orvicel::win32 {

bool writeSerIndexDump(std::u16string_view settingsFolder, std::u16string_view prefix, const ActivityTable& table) {
  // This check comes before anything else, so an empty or relative folder writes nothing.
  if (!isAbsolutePath(settingsFolder)) return false;
  SYSTEMTIME now{};
  GetSystemTime(&now);
  // Only the date goes into the name; the tick count keeps apart the dumps written on the same
  // day.
  const platform::DateTime date{now.wYear, now.wMonth, now.wDay};
  std::u16string path(settingsFolder);
  if (!path.ends_with(u'\\')) path += u'\\';
  path += serIndexDumpFileName(prefix, date, GetTickCount());
  const auto longPath = longPathForm(path);
  if (!longPath) return false;

  const HANDLE file =
      CreateFileW(longPath->c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // Windows is little-endian: the text's units are already UTF-16LE bytes.
  const std::u16string text = serIndexDumpText(table);
  const auto bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
  DWORD written = 0;
  const bool complete = WriteFile(file, text.data(), bytes, &written, nullptr) && written == bytes;
  // CloseHandle is evaluated first, so the handle is closed even when the write failed or was
  // short.
  return CloseHandle(file) && complete;
}

}  // namespace orvicel::win32
