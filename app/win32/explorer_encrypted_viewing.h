// What decrypts encrypted NTFS entries for the explorer's viewers (the
// tiles, the hover preview, the video frames, the hex view). The temporary
// files go into the work folder inside the temporary folder the user configured, read again
// whenever the configuration-folders dialog closes. When an entry cannot
// be shown because that folder is unusable, the explorer says so once per
// run and opens the dialog; the viewer that finds it may be a worker, so
// it posts, and the box comes on the explorer's thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/thumbnails/entry_decryption.h"
#include "disk/drives/output_target.h"
#include "filesystems/filedata/saving_context.h"

namespace orvicel::win32 {

class ExplorerEncryptedViewing {
 public:
  // `configureFolders` runs the configuration-folders dialog over its
  // owner; `configuredTemporary` gives the temporary folder configured now
  // (empty: none).
  ExplorerEncryptedViewing(const SavingContext& saving,
                           std::function<void(HWND owner)> configureFolders,
                           std::function<std::u16string()> configuredTemporary);
  ~ExplorerEncryptedViewing();
  ExplorerEncryptedViewing(const ExplorerEncryptedViewing&) = delete;
  ExplorerEncryptedViewing& operator=(const ExplorerEncryptedViewing&) = delete;

  EntryDecryption& decryption() { return decryption_; }

  // The source the explorer about to open explores: the temporary files
  // stay off it.
  void explore(ProtectedSource source);
  // Runs the configuration-folders dialog and takes the folder it leaves.
  void configureFolders(HWND owner);

  // Follows each explorer of `table` from its opening, to ask there for a
  // folder; this must outlive the table.
  void addTo(ExplorerCommandTable& table);

 private:
  void explorerOpened(HWND explorer);
  void takeConfiguredFolder();
  void forgetExplorer();
  void folderNeeded(HWND explorer);
  static LRESULT CALLBACK explorerFollower(HWND explorer, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                           DWORD_PTR data);

  SystemStorageQueries queries_;
  TemporaryFolderDecryption decryption_;
  std::function<void(HWND)> configureFolders_;
  std::function<std::u16string()> configuredTemporary_;
  ProtectedSource source_;
  // Read by the viewers' threads to post to.
  std::atomic<HWND> explorer_{nullptr};
};

}  // namespace orvicel::win32
