// HexLV: the hex view's control. It shows an entry's bytes in rows of 16
// and pages through them with its scroll bar, the keys (Page Up/Down,
// Home, End, Up, Down) and the mouse wheel. Its reading thread opens the
// entry and reads what comes into view (hex_view_worker.h); the window's
// thread never reads, and while an entry is being opened the control says
// how long it has taken so far.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "app/hex_view/hex_view_worker.h"

namespace orvicel::win32 {

inline constexpr wchar_t hexViewClassName[] = L"HexLV";

// Makes the drawing objects every HexLV shares and registers the class;
// freeHexViewGdi deletes the objects once no HexLV is left.
bool registerHexViewClass(HINSTANCE instance);
void freeHexViewGdi();

// A visible, bordered HexLV child with a vertical scroll bar.
HWND createHexView(HINSTANCE instance, HWND parent, int id, int x, int y, int width, int height);

// Sent to the control's parent once the entry given last is opened: its
// snapshot then holds the entry's note.
inline constexpr UINT msgHexEntryOpened = WM_APP + 0x62;

// Shows the entry `opener` opens, from its top, reading in blocks of
// `blockBytes`; an empty opener shows nothing.
void hexViewLoad(HWND view, HexOpener opener, std::size_t blockBytes);

// The width a HexLV needs to show whole rows, its border and scroll bar
// included; 0 when `view` is not a HexLV.
int hexViewFullWidth(HWND view);

// What the control shows now: its entry, position and rows; null when
// `view` is not a HexLV.
std::shared_ptr<const HexViewSnapshot> hexViewSnapshot(HWND view);
// Whether its reading thread has work waiting or under way.
bool hexViewBusy(HWND view);

}  // namespace orvicel::win32
