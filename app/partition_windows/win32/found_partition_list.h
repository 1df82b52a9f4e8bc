// The list view of found partitions that SUBPARTDLG and PARTITIONFIXDLG
// share: its columns (label, file system, start sector, capacity, status),
// a row per record, and the record a row stands for. Each row carries its
// record's index, so that a row leads to its own record whatever the
// order of the rows.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>

#include "disk/volume_record.h"

namespace orvicel::win32 {

void showFoundPartitions(HWND list, std::span<const VolumeRecord> records);

// The record of the selected row; none without a selection or for a row
// that carries no index of `recordCount` records.
std::optional<std::size_t> selectedFoundRecord(HWND list, std::size_t recordCount);

}  // namespace orvicel::win32
