// SQL Server data files, recognised by the file header page each file of a
// database starts with. Only the primary file's (file 1) opens an item:
// the header pages of secondary data files belong to files of their own
// that nothing sizes, and each would open a pending item of 200 MiB.
#pragma once

#include <cstdint>
#include <span>

namespace orvicel {

// The pre-check of MDF hits: the page header's file number (its low byte
// at offset 36) is 1.
bool isMdfPage(std::span<const std::uint8_t> unit);

}  // namespace orvicel
