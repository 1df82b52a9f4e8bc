// The imaging job's event log: what the job started on, each unreadable
// sector and each skip, stamped with the local time. The job appends from
// its thread while the dialog lists and saves it from the window's, so
// every access takes the log's own lock (which nothing else is taken
// under).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "imaging/imaging_texts.h"

namespace orvicel {

// The numbers are the pictures' places in the log image list.
enum class ImagingEventKind : std::uint8_t {
  information = 0,  // the job started or continued an image, or replaced its boot sector
  readError = 2,    // a sector could not be read
  skipped = 3,      // a range was written as zeros without being read
};

struct ImagingLogEntry {
  ImagingEventKind kind = ImagingEventKind::information;
  platform::DateTime when;
  std::u16string text;
};

class ImagingLog {
 public:
  void add(ImagingEventKind kind, std::u16string text);
  // An unreadable sector, counted from the disk's start, worded by `texts`
  // whenever its row is read (so they must outlive the log's readers).
  // Consecutive sectors met within the same second are stored as one
  // range: a disk with a large damaged area is logged in bounded memory,
  // and each sector still shows as a row of its own.
  void addReadError(std::uint64_t absoluteSector, const ImagingTexts& texts);
  // Rows, each unreadable sector one.
  std::size_t size() const;
  // What is stored: an event or a range of unreadable sectors each.
  std::size_t storedRanges() const;
  // At most `most` rows from `first` on, copied.
  std::vector<ImagingLogEntry> entriesFrom(std::size_t first, std::size_t most = SIZE_MAX) const;

 private:
  struct Stored {
    ImagingLogEntry event;                   // the text is made when read for a range
    std::uint64_t firstSector = 0;
    std::uint64_t sectors = 0;               // 0: an event, else a range of unreadable sectors
    const ImagingTexts* texts = nullptr;
    std::size_t firstRow = 0;
  };

  mutable std::mutex lock_;
  std::vector<Stored> stored_;
  std::size_t rows_ = 0;
};

// "2026-01-05" and "07:04:09", as the log's columns show them.
std::u16string logDateText(const platform::DateTime& when);
std::u16string logTimeText(const platform::DateTime& when);

// The log as a text file: one line per entry, "%0.10i %s %s   %s\r\n" with
// the line number (`firstLine` for the first entry), the date, the time
// and the text (cut to 256 units), as UTF-16LE bytes without a byte-order
// mark. A long log is saved page by page, each page numbered on.
std::vector<std::byte> savedLogText(const std::vector<ImagingLogEntry>& entries, std::size_t firstLine = 1);

}  // namespace orvicel
