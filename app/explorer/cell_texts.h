// The texts of the file list's cells, made per visible cell from the rows:
// size, type, date, rating stars and record number. Names come from the
// listing itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/explorer/listing.h"

namespace orvicel {

enum class ListColumn : std::uint8_t { name, size, type, date, rating, recordNumber };

// "1023 B", "1 KB", "1023 KB", "5 MB", "2 GB": the size shifted down to its
// unit, truncated (1,048,575 bytes show 1023 KB).
std::u16string sizeText(std::uint64_t bytes);

// The text of one cell; empty where the column shows nothing for the row
// (the rating column is drawn, not written: see ratingStarIndex).
std::u16string cellText(const Listing& listing, std::size_t row, ListColumn column);

// The picture of the stars strip (12 pictures, 0-110 in steps of 10) a row
// shows; none for rows that get no stars (the folder's own and virtual
// rows, folders on file systems that do not rate them). Statuses past the
// strip (folders, carved-file marks) map to its last picture.
inline constexpr int starPictures = 12;
std::optional<int> ratingStarIndex(const ScanEntry& record, const ListingRules& rules);

}  // namespace orvicel
