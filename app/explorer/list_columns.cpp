#include "app/explorer/list_columns.h"

#include <algorithm>

namespace orvicel {

int listColumnWidth(const ListColumnSpec& spec, const ColumnMeasures& measures) {
  // A font that cannot be measured keeps the widths as given.
  const int baseUnitX = measures.baseUnitX > 0 ? measures.baseUnitX : referenceBaseUnitX;
  int width = (spec.width * baseUnitX + referenceBaseUnitX / 2) / referenceBaseUnitX;
  if (measures.widestTextWidth) width = std::max(width, *measures.widestTextWidth + cellTextMargins);
  if (spec.column == ListColumn::rating) width = std::max(width, starsLeftMargin + starsPictureWidth + starsLeftMargin);
  return width;
}

}  // namespace orvicel
