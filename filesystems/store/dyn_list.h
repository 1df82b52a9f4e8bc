// DynList: a growable byte array, the container of every result list, of the
// text histories and of short-lived lists inside one call. Records lie back
// to back from the start of the buffer; texts are stored zero-terminated.
//
// The buffer moves when the list grows, so nothing keeps a pointer into a
// list across an append: records are copied out, names are handles
// (name_store.h). A list that cannot grow keeps its buffer and its content;
// the append fails and a warning is reported (list_allocation_failures.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/activity_table.h"
#include "core/compression/compressed_stream.h"

namespace orvicel {

// Names the list for identification only; no operation depends on it.
enum class DynListId : std::uint8_t {
  explorerHistory = 4,
  searchHistory = 5,
  outputFolderHistory = 6,
  startClusterCache = 7,
  entryList = 8,
  mftFreeSpaceList = 9,
  rebuildList = 10,
  rawList = 11,
  searchResults = 14,
  savedFileRuns = 15,
  attributeListRuns = 17,
  mftExtensionRecords = 20,
  folderTreeFill = 23,
  imaging = 24,
  recycleBinCheck = 25,
};

inline constexpr std::uint64_t noLastString = ~std::uint64_t{0};

struct DynList {
  DynList() = default;
  ~DynList();
  DynList(const DynList&) = delete;
  DynList& operator=(const DynList&) = delete;

  std::uint8_t* data = nullptr;
  std::uint64_t capacity = 0;                // bytes
  std::uint64_t length = 0;                  // bytes in use
  std::uint64_t step = 0;                    // growth step in bytes
  std::uint64_t lastString = noLastString;   // offset of the text last stored by dynListAppendString
  DynListId id{};
  // Changes whenever the content is dropped (init, free), so that what was
  // derived from the old records can tell it no longer applies even when
  // the new list has grown as long as the old one.
  std::uint64_t generation = 0;
};

// Releases any buffer the list holds, then allocates step bytes. Returns the
// buffer, or null (warning allocating; the list has no buffer).
std::uint8_t* dynListInit(DynList& list, std::uint64_t step, DynListId id);

// Appends n bytes. The list keeps at least 69 bytes spare behind its content:
// it grows when length + n + 69 reaches the capacity, by whole steps at first
// and then geometrically, always until the bytes fit. Returns the stored copy
// (valid until the next append), or null when bytes is null, the list has no
// buffer (warning appendWithoutBuffer) or it could not grow (warning
// resizing; the list is unchanged).
std::uint8_t* dynListAppendBytes(DynList& list, const void* bytes, std::size_t n);

// Appends a text and its terminator, and one more zero unit that the length
// does not count. Records the text as the list's last string and returns the
// stored copy, or null as dynListAppendBytes. A list of texts holds texts only.
const char16_t* dynListAppendString(DynList& list, std::u16string_view text);

// The text last stored by dynListAppendString, or null.
const char16_t* dynListLastString(const DynList& list);

// Makes room for n zeroed bytes behind the content without counting them;
// returns the room, or null as dynListAppendBytes.
std::uint8_t* dynListMakeRoom(DynList& list, std::uint64_t n);

// Reads a compressed session block into the list: makes room for n bytes and
// has decompress (bool(std::span<std::uint8_t> room)) fill all of them. Adds
// n to the length and returns 1 when it did; returns 0, the length unchanged,
// when there was no room or decompress failed.
template <typename Decompress>
int dynListReadCompressed(DynList& list, std::uint64_t n, Decompress&& decompress) {
  const ActivityScope activity{ActivityId::dynListReadCompressed};
  std::uint8_t* room = dynListMakeRoom(list, n);
  if (room == nullptr || !decompress(std::span<std::uint8_t>(room, static_cast<std::size_t>(n)))) return 0;
  list.length += n;
  return 1;
}

// Reads a list's n bytes from a session file's compressed stream of
// storedBytes bytes; 1 when they were read, 0 (the length unchanged) when
// there was no room or the stream is damaged. A length the stream cannot
// hold is refused before room is made for it.
inline int dynListReadCompressedStream(DynList& list, std::uint64_t n, ByteSource& source, std::uint64_t storedBytes) {
  if (n > compressedStreamLongestArea(storedBytes)) return 0;
  return dynListReadCompressed(list, n, [&](std::span<std::uint8_t> room) { return readCompressedStream(source, room, storedBytes); });
}

// Releases the buffer; the list is then empty with capacity 0 (step and id stay).
void dynListFree(DynList& list);

std::uint64_t dynListLength(const DynList& list);

}  // namespace orvicel
