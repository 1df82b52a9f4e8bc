// HEXVIEW: the dialog that hosts the HexLV with a status bar. It is made
// once, on first use, and only hidden between entries: each showing
// replaces the entry and starts at its top. Closing it (Escape, File >
// Close, the close box) hides it and lets the entry go.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/hex_view/hex_view_worker.h"

namespace orvicel::win32 {

// Loads the entry that HexViewDialog::show left for the dialog: the one
// way an entry reaches it, so each arrives as one message of its own.
inline constexpr UINT msgHexLoadEntry = 0x600;

// What the dialog shows: the entry, opened on the view's reading thread
// with what its status bar says of the bytes (an encrypted entry's
// decryption; empty for most), and its name and attributes for the title
// and its icon.
struct HexViewEntry {
  HexOpener open;
  std::size_t blockBytes = 0;
  std::u16string name;
  bool folder = false;
};

class HexViewDialog {
 public:
  HexViewDialog() = default;
  ~HexViewDialog() { close(); }
  HexViewDialog(const HexViewDialog&) = delete;
  HexViewDialog& operator=(const HexViewDialog&) = delete;

  // Shows the entry over `owner` (the dialog made for that owner on first
  // use) and brings the dialog to the front. The HexLV class must be
  // registered.
  void show(HWND owner, HexViewEntry entry);
  // Destroys the dialog; the next show() makes it again.
  void close();

  // The dialog (null before the first showing), kept where the message
  // loop can look at it.
  const HWND& window() const { return window_; }
  HWND view() const;

 private:
  struct Procedure;  // the steps of its dialog procedure
  void initialise(HWND dialog);
  void layout();
  void loadPending();
  void entryOpened();
  void hide();

  HWND window_ = nullptr;
  HWND owner_ = nullptr;
  HexViewEntry pending_;
  HICON titleIcon_ = nullptr;
};

}  // namespace orvicel::win32
