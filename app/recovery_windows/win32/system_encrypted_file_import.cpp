#include "app/recovery_windows/win32/system_encrypted_file_import.h"

#include <span>
#include <string>

#include "app/common/win32/volume_info.h"
#include "app/common/win32/wide_chars.h"

namespace orvicel::win32 {
namespace {

// The system pulls the stream through this, a piece at a time; 0 bytes
// end it. A stream that failed ends the import with an error instead, so
// that a short stream is never taken for the whole file.
DWORD WINAPI deliverStream(PBYTE data, PVOID callbackContext, PULONG length) {
  auto& stream = *static_cast<EfsImportStream*>(callbackContext);
  const std::size_t delivered = stream.read(std::span<std::uint8_t>(data, *length));
  if (stream.failed()) return ERROR_READ_FAULT;
  *length = static_cast<ULONG>(delivered);
  return ERROR_SUCCESS;
}

template <typename Routine>
Routine routine(HMODULE module, const char* name) {
  return reinterpret_cast<Routine>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::unique_ptr<SystemEncryptedFileImport> SystemEncryptedFileImport::load() {
  // Advapi32 stays loaded for the program's life (the program links it).
  HMODULE advapi = GetModuleHandleW(L"advapi32.dll");
  if (advapi == nullptr) advapi = LoadLibraryW(L"advapi32.dll");
  if (advapi == nullptr) return nullptr;
  const auto open = routine<OpenRaw>(advapi, "OpenEncryptedFileRawW");
  const auto write = routine<WriteRaw>(advapi, "WriteEncryptedFileRaw");
  const auto close = routine<CloseRaw>(advapi, "CloseEncryptedFileRaw");
  if (open == nullptr || write == nullptr || close == nullptr) return nullptr;
  return std::unique_ptr<SystemEncryptedFileImport>(new SystemEncryptedFileImport(open, write, close));
}

bool SystemEncryptedFileImport::onNtfsVolume(std::u16string_view path) { return isNtfsVolume(path); }

bool SystemEncryptedFileImport::importFile(std::u16string_view path, EfsImportStream& stream) {
  const std::u16string target(path);
  PVOID context = nullptr;
  if (open_(asWide(target.c_str()), CREATE_FOR_IMPORT, &context) != ERROR_SUCCESS) return false;
  const DWORD written = write_(deliverStream, &stream, context);
  close_(context);
  return written == ERROR_SUCCESS && !stream.failed();
}

}  // namespace orvicel::win32
