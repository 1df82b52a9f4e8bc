// The catalogue as rows of an HTML table, for the product's web page of
// supported types: one row per format (twins and internal records left out),
// sorted by label. Writing the text somewhere is the caller's business.
#pragma once

#include <cstddef>
#include <string>

namespace orvicel {

struct CatalogueDump {
  std::string rows;        // each row followed by CR LF
  std::size_t rowCount = 0;
};

CatalogueDump formatCatalogueDump();

}  // namespace orvicel
