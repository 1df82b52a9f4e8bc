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
  std::size_t size() const;
  // The entries from `first` on, copied.
  std::vector<ImagingLogEntry> entriesFrom(std::size_t first) const;

 private:
  mutable std::mutex lock_;
  std::vector<ImagingLogEntry> entries_;
};

// "2026-01-05" and "07:04:09", as the log's columns show them.
std::u16string logDateText(const platform::DateTime& when);
std::u16string logTimeText(const platform::DateTime& when);

// The log as a text file: one line per entry, "%0.10i %s %s   %s\r\n" with
// the line number from 1, the date, the time and the text (cut to 256
// units), as UTF-16LE bytes without a byte-order mark.
std::vector<std::byte> savedLogText(const std::vector<ImagingLogEntry>& entries);

}  // namespace orvicel
