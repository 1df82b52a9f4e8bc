// The list view of found partitions that SUBPARTDLG and PARTITIONFIXDLG
// share: its columns (label, file system, start sector, capacity, then the
// status against the disk's table or, in the repair, the free space), a
// row per record under the disk's group, the rows' colours, and the record
// a row stands for. Each row carries its record's index, so that a row
// leads to its own record whatever the order of the rows.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "app/partition_windows/found_partition_status.h"
#include "disk/volume_record.h"

namespace orvicel::win32 {

enum class FoundListKind : std::uint8_t {
  results,  // the last column is the status
  repair,   // the last column is the free space; every row grey
};

struct FoundListContent {
  std::span<const VolumeRecord> records;
  // What each record is to the disk's table now (results); may be empty.
  std::span<const FoundStatus> statuses;
  // The disk's group header; none: no groups.
  std::optional<std::u16string> groupHeader;
  FoundListKind kind = FoundListKind::results;
};

// Fills the list (columns, groups, rows) from scratch.
void showFoundPartitions(HWND list, const FoundListContent& content);

// The record of the selected row; none without a selection or for a row
// that carries no index of `recordCount` records.
std::optional<std::size_t> selectedFoundRecord(HWND list, std::size_t recordCount);

// Selects (and shows) the row of record `index`.
void selectFoundRecord(HWND list, std::size_t index);

// The custom draw of a row: its colour by what it is, and a selected row
// in the system's highlight colours even where the list's theme paints its
// selection too faint to see. The dialog's DWLP_MSGRESULT.
LRESULT drawFoundPartitionRow(NMLVCUSTOMDRAW& draw, const FoundListContent& content);

}  // namespace orvicel::win32
