/*
 * Probes a folder by creating a newly named temporary file in it, opened so that the system
 * deletes it when the handle closes. Only a name clash leads to another try, up to a fixed number.
 */
#include "app/config/win32/folder_write_test.h"

#include <windows.h>

#include <array>
#include <atomic>

#include "app/common/win32/wide_chars.h"
#include "core/number_text.h"
#include "core/text_writer.h"

namespace orvicel::win32 {
namespace {

constexpr int attempts = 16;

// The counter is shared by every call and thread, so two probes in one process never build the
// same name.
std::atomic<std::uint32_t> testNumber{0};

}  // namespace

bool folderAcceptsNewFiles(std::u16string_view folder) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    std::array<char16_t, 1024> path{};
    TextWriter writer(path);
    writer.append(folder);
    writer.append(u"Orvicel-write-test-");
    appendHex(writer, GetCurrentProcessId(), 8);
    writer.put(u'-');
    appendHex(writer, testNumber.fetch_add(1), 8);
    writer.append(u".tmp");
    // A path that would not fit ends the test with false rather than probing a cut-off name.
    if (writer.length() >= path.size()) return false;
    const HANDLE file = CreateFileW(asWide(path.data()), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return true;
    }
    // Only a name that already exists earns another try; any other error gives false at once, and
    // so do 16 clashes in a row.
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace orvicel::win32
