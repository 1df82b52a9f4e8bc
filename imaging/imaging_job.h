// Imaging: copying a disk, a partition or an image sector by sector into a
// raw image file, so that a failing device is read once and explored from
// the copy. The job reads chunk after chunk through the source's imaging
// read (unreadable sectors come back as zeros and are logged) while its
// writer writes the chunk before; with skipping on, a failing chunk ends at
// its first bad sector and the job jumps past it by the skip rule, writing
// zeros for what it jumped over. The image holds sector n of the source at
// byte n x bytes per sector, exactly the source's sectors.
//
// The job runs on a thread of its own (ImagingThread) and talks to its
// window only through the shared control and counters it polls and fills,
// its log and the events below, none of which may block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "imaging/image_sink.h"
#include "imaging/imaging_log.h"
#include "imaging/imaging_texts.h"
#include "imaging/skip_rule.h"

namespace orvicel {

class DiskSource;

// What the window sets and the job polls.
struct ImagingControl {
  std::atomic<bool> abort{false};
  std::atomic<bool> pause{false};
  std::atomic<bool> skipping{false};
  std::atomic<SkipMode> skipMode{SkipMode::once};
  std::atomic<std::uint64_t> skipLength{0};  // sectors, for the modes once and cyclic
};

// What the job fills and the window shows.
struct ImagingCounters {
  std::atomic<std::uint64_t> writtenEnd{0};  // the image holds the sectors before this one
  std::atomic<std::uint64_t> totalSectors{0};
  std::atomic<std::uint64_t> readErrors{0};
  std::atomic<std::uint64_t> skippedSectors{0};  // written as zeros by skips
};

enum class ImagingEnd : std::uint8_t {
  finished,      // every sector is in the image
  aborted,       // the user stopped the job
  deviceGaveUp,  // the device went away and the wait for it was ended
  sourceFailed,  // the source could not be read at all (closed, lost, shorter than said)
  writeFailed,   // the image could not be written; systemError says why
  noMemory,      // the chunk buffers could not be had
};

struct ImagingResult {
  ImagingEnd end = ImagingEnd::finished;
  std::uint32_t systemError = 0;   // writeFailed only
  std::uint64_t writtenEnd = 0;    // the image is valid up to this sector
};

class ImagingEvents {
 public:
  virtual ~ImagingEvents() = default;
  // The log grew.
  virtual void logged() {}
  // Skipping turned itself off after a skip of the mode "once".
  virtual void skippingTurnedOff() {}
  // The job is over; its image file is closed.
  virtual void ended(const ImagingResult&) {}
};

struct ImagingJob {
  DiskSource* source = nullptr;  // mounted on what is imaged, its base at sector 0 of the image
  ImageSink* sink = nullptr;
  std::uint64_t totalSectors = 0;
  std::uint64_t firstSector = 0;  // 0, or where a continued image ends
  bool continued = false;
  std::u16string imageName;  // the file's name, for the log
  // A backup of a first sector nothing recognises, put in its place in the
  // image (one sector), and the sector it came from; empty: none.
  std::vector<std::byte> replacementBootSector;
  std::uint64_t replacementFrom = 0;

  ImagingControl* control = nullptr;
  ImagingCounters* counters = nullptr;
  ImagingLog* log = nullptr;
  ImagingEvents* events = nullptr;  // may be null
  // The log's words; null: the built-in English. The log words its rows of
  // unreadable sectors when they are read, so these outlive its readers.
  const ImagingTexts* texts = nullptr;
};

// Runs the job to its end on the calling thread, then finishes the sink
// (flushed and closed) and tells events->ended.
ImagingResult runImagingJob(const ImagingJob& job);

// The job on a thread of its own; the destructor waits for it.
class ImagingThread {
 public:
  explicit ImagingThread(const ImagingJob& job);
  ~ImagingThread();
  ImagingThread(const ImagingThread&) = delete;
  ImagingThread& operator=(const ImagingThread&) = delete;

  // Waits for the job's end.
  ImagingResult join();

 private:
  ImagingResult result_;
  std::thread thread_;
};

}  // namespace orvicel
