// Encrypted NTFS files re-created through the system's raw EFS import
// (OpenEncryptedFileRawW for import, WriteEncryptedFileRaw,
// CloseEncryptedFileRaw), which are looked up in Advapi32 when the program
// starts: a system without them has no import, and the savers are handed
// none.
#pragma once

#include <windows.h>

#include <memory>

#include "filesystems/ntfs/efs/encrypted_file_import.h"

namespace orvicel::win32 {

class SystemEncryptedFileImport final : public EncryptedFileImport {
 public:
  // None when the system lacks one of the three routines.
  static std::unique_ptr<SystemEncryptedFileImport> load();

  bool onNtfsVolume(std::u16string_view path) override;
  bool importFile(std::u16string_view path, EfsImportStream& stream) override;

 private:
  using OpenRaw = DWORD(WINAPI*)(LPCWSTR fileName, ULONG flags, PVOID* context);
  using WriteRaw = DWORD(WINAPI*)(PFE_IMPORT_FUNC importCallback, PVOID callbackContext, PVOID context);
  using CloseRaw = VOID(WINAPI*)(PVOID context);

  SystemEncryptedFileImport(OpenRaw open, WriteRaw write, CloseRaw close) : open_(open), write_(write), close_(close) {}

  OpenRaw open_;
  WriteRaw write_;
  CloseRaw close_;
};

}  // namespace orvicel::win32
