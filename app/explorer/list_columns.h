// The file list's columns: their titles, what each shows and how wide each
// is. The widths are given for the usual dialog font at 96 DPI; a larger
// font or DPI widens them alike, and a column whose texts have a known
// widest form is never narrower than that text, so "640 KB" is never cut
// to "64...".
#pragma once

#include <array>
#include <optional>

#include "app/explorer/cell_texts.h"

namespace orvicel {

struct ListColumnSpec {
  const char16_t* title;
  int width;  // pixels at the reference dialog font
  ListColumn column;
  // The widest text the column shows, when there is one.
  const char16_t* widestText = nullptr;
};

inline constexpr std::array<ListColumnSpec, 5> listColumns{{
    {u"File name", 146, ListColumn::name},
    {u"Size", 50, ListColumn::size, u"1023 MB"},
    {u"Type", 52, ListColumn::type},
    {u"Date", 102, ListColumn::date, u"2000-12-31 23:59"},
    {u"Rating (integrity)", 90, ListColumn::rating},
}};

// The horizontal dialog base unit of the font the widths were made for (MS
// Shell Dlg, 8 points, at 96 DPI), in pixels.
inline constexpr int referenceBaseUnitX = 6;
// What a list view leaves either side of a cell's text.
inline constexpr int cellTextMargins = 12;
// The rating column holds a picture of the stars strip, drawn unscaled 5
// pixels from the cell's left.
inline constexpr int starsPictureWidth = 80;
inline constexpr int starsLeftMargin = 5;

// What a column's width is decided from on the user's screen.
struct ColumnMeasures {
  int baseUnitX = referenceBaseUnitX;  // of the dialog's font, in pixels
  // The width of the column's widest text in the list's font; none for a
  // column without one.
  std::optional<int> widestTextWidth;
};

int listColumnWidth(const ListColumnSpec& spec, const ColumnMeasures& measures);

}  // namespace orvicel
