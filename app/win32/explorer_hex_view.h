// The explorer's hex view (command 81, Ctrl+H): offered while a source is
// explored, it shows
// the focused entry's bytes in HEXVIEW, read through its volume's file
// system (carved entries from their sectors, encrypted ones decrypted).
#pragma once

#include <windows.h>

#include "app/explorer/win32/explorer_command_table.h"
#include "app/hex_view/win32/hex_view_dialog.h"
#include "app/thumbnails/entry_decryption.h"
#include "disk/mounted_volume.h"
#include "filesystems/filedata/carved_file_data.h"

namespace orvicel::win32 {

class ExplorerHexView {
 public:
  explicit ExplorerHexView(CarvedFileData& carved) : carved_(carved) {}

  // The volume the explorer explores and what decrypts its encrypted
  // entries (null: nothing does).
  void explore(MountedVolume* volume, EntryDecryption* decryption) {
    volume_ = volume;
    decryption_ = decryption;
  }
  // Destroys the dialog and lets the entry it read go; on the UI thread.
  void closeWindow() { dialog_.close(); }

  // Puts the hex view's command into an explorer's table; this must
  // outlive the table.
  void addTo(ExplorerCommandTable& table);

  const HWND& dialogWindow() const { return dialog_.window(); }

 private:
  void show(HWND explorer, const FocusedRow& row);

  CarvedFileData& carved_;
  MountedVolume* volume_ = nullptr;
  EntryDecryption* decryption_ = nullptr;
  HexViewDialog dialog_;
};

}  // namespace orvicel::win32
