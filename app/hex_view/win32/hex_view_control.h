// HexLV: the hex view's control. It shows an entry's bytes in rows of 16
// and pages through them with its scroll bar, the keys (Page Up/Down,
// Home, End, Up, Down) and the mouse wheel. Every move reads what comes
// into view before the control repaints; painting only draws what was
// read.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>

#include "app/hex_view/hex_view_model.h"

namespace orvicel::win32 {

inline constexpr wchar_t hexViewClassName[] = L"HexLV";

// Makes the drawing objects every HexLV shares and registers the class;
// freeHexViewGdi deletes the objects once no HexLV is left.
bool registerHexViewClass(HINSTANCE instance);
void freeHexViewGdi();

// A visible, bordered HexLV child with a vertical scroll bar.
HWND createHexView(HINSTANCE instance, HWND parent, int id, int x, int y, int width, int height);

// Shows `source` from its top (null: nothing), reading in blocks of
// `blockBytes`.
void hexViewLoad(HWND view, std::unique_ptr<HexByteSource> source, std::size_t blockBytes);

// The width a HexLV needs to show whole rows, its border and scroll bar
// included; 0 when `view` is not a HexLV.
int hexViewFullWidth(HWND view);

// What the control shows: its entry, position and rows; null when `view`
// is not a HexLV.
const HexViewModel* hexViewModel(HWND view);

}  // namespace orvicel::win32
