#include "imaging/imaging_job.h"

#include <algorithm>
#include <cstring>

#include "core/activity_table.h"
#include "disk/disk_source.h"
#include "platform/clock.h"
#include "platform/page_memory.h"
#include "imaging/chunk_writer.h"

namespace orvicel {

namespace {

// How often a paused job looks whether it may go on.
constexpr std::uint32_t pausePollMilliseconds = 1;

// While the disk has given no error, reads take several chunks at once, up
// to about this much: fewer, larger requests keep a device busier. They
// begin only after a few whole chunks, so a disk that fails from its start
// is read chunk by chunk from its start.
constexpr std::size_t severalChunksBytes = std::size_t{4} << 20;
constexpr std::uint32_t wholeChunksBeforeSeveral = 2;

const ImagingTexts& builtInTexts() {
  static const ImagingTexts english;
  return english;
}

// The job's state while it runs on its thread.
class ImagingRun final : public ImagingReadEvents {
 public:
  explicit ImagingRun(const ImagingJob& job)
      : job_(job),
        texts_(job.texts ? *job.texts : builtInTexts()),
        source_(*job.source),
        control_(*job.control),
        counters_(*job.counters),
        sectorBytes_(source_.sourceBytesPerSector()),
        chunkSectors_(static_cast<std::uint32_t>(
            std::max<std::size_t>(source_.readChunkBytes() / std::max<std::uint32_t>(sectorBytes_, 1), 1))),
        severalChunks_(static_cast<std::uint32_t>(std::max<std::size_t>(
            1, (severalChunksBytes + std::size_t{chunkSectors_} * sectorBytes_ - 1) /
                   (std::size_t{chunkSectors_} * sectorBytes_)))),
        writer_(*job.sink, sectorBytes_, counters_.writtenEnd) {
    readState_.events = this;
  }

  ImagingResult run();

  bool sectorUnreadable(std::uint64_t absoluteSector, std::uint64_t, std::uint64_t errorCount) override {
    counters_.readErrors.store(errorCount);
    job_.log->addReadError(absoluteSector, texts_);
    if (job_.events) job_.events->logged();
    return !control_.abort.load();
  }

 private:
  void log(ImagingEventKind kind, std::u16string text) {
    job_.log->add(kind, std::move(text));
    if (job_.events) job_.events->logged();
  }
  // False once the job is aborted.
  bool waitWhilePaused() const {
    while (control_.pause.load() && !control_.abort.load()) platform::sleepMilliseconds(pausePollMilliseconds);
    return !control_.abort.load();
  }
  bool stopRequested() const { return control_.abort.load() || writer_.failure().has_value(); }
  void skipPastFailure(std::uint64_t& position, std::span<std::byte> chunk);
  bool writeZeros(std::uint64_t first, std::uint64_t count);
  ImagingResult ending(ImagingEnd end);

  const ImagingJob& job_;
  const ImagingTexts& texts_;
  DiskSource& source_;
  ImagingControl& control_;
  ImagingCounters& counters_;
  const std::uint32_t sectorBytes_;
  const std::uint32_t chunkSectors_;
  // Chunks one read takes while the disk gives no error; 1 from the first
  // error on.
  std::uint32_t severalChunks_;
  std::uint32_t wholeChunks_ = 0;  // chunks read whole, one at a time, before any error
  ImagingReadState readState_;
  DoublingSkip doubling_;
  platform::PageMemory buffers_[2];
  platform::PageMemory zeros_;
  ImageChunkWriter writer_;
};

ImagingResult ImagingRun::ending(ImagingEnd end) {
  source_.preferUncachedReads(false);
  if (end == ImagingEnd::aborted) {
    // A reader blocked on a device that stopped answering returns now.
    source_.abortDeviceWait();
    source_.cancelPendingReads();
  }
  writer_.waitIdle();
  ImagingResult result;
  result.end = end;
  if (const auto failed = writer_.failure()) {
    result.end = ImagingEnd::writeFailed;
    result.systemError = *failed;
  }
  result.writtenEnd = counters_.writtenEnd.load();
  return result;
}

// Writes `count` sectors of zeros from `first` on, a chunk at a time; false
// when the job was stopped on the way.
bool ImagingRun::writeZeros(std::uint64_t first, std::uint64_t count) {
  while (count > 0) {
    if (!waitWhilePaused() || stopRequested()) return false;
    const std::uint32_t piece = static_cast<std::uint32_t>(std::min<std::uint64_t>(count, chunkSectors_));
    writer_.handOver(zeros_.bytes().first(std::size_t{piece} * sectorBytes_), first);
    counters_.skippedSectors.fetch_add(piece);
    first += piece;
    count -= piece;
  }
  return true;
}

// The chunk at `position` failed at readState_.skipStart with skipping on:
// keep what was read before the failure, write zeros for the skip, go on
// behind it.
void ImagingRun::skipPastFailure(std::uint64_t& position, std::span<std::byte> chunk) {
  const std::uint64_t start = std::max(readState_.skipStart, position);
  doubling_.level = static_cast<std::uint32_t>(readState_.skipLevel);
  const SkipStep step =
      nextSkip(control_.skipMode.load(), control_.skipLength.load(), doubling_, start, job_.totalSectors);
  readState_.skipLevel = static_cast<std::int32_t>(doubling_.level);
  log(ImagingEventKind::skipped,
      texts_.skipped(start, start + step.length, step, control_.skipMode.load(), sectorBytes_));
  if (start > position) writer_.handOver(chunk.first(static_cast<std::size_t>(start - position) * sectorBytes_), position);
  if (!writeZeros(start, step.length)) return;
  position = start + step.length;
  if (control_.skipMode.load() == SkipMode::once) {
    control_.skipping.store(false);
    if (job_.events) job_.events->skippingTurnedOff();
  }
}

ImagingResult ImagingRun::run() {
  const ActivityScope activity{ActivityId::imagingJob};
  counters_.totalSectors.store(job_.totalSectors);
  counters_.writtenEnd.store(job_.firstSector);
  log(ImagingEventKind::information, texts_.started(job_.continued, job_.imageName));
  const std::size_t chunkBytes = std::size_t{chunkSectors_} * sectorBytes_;
  const std::size_t bufferBytes = chunkBytes * severalChunks_;
  // The reads go past the cache straight into these buffers.
  for (auto& buffer : buffers_) buffer = platform::PageMemory::allocateForTransfers(bufferBytes);
  zeros_ = platform::PageMemory::allocate(chunkBytes);
  if (buffers_[0].empty() || buffers_[1].empty() || zeros_.empty()) return ending(ImagingEnd::noMemory);

  // Every sector is read once: through the cache it would only push out
  // what others keep there, and a bad sector would fail its neighbours in
  // the same cache page.
  source_.preferUncachedReads(true);
  std::uint64_t position = job_.firstSector;
  bool bootSectorPending = !job_.replacementBootSector.empty() && position == 0;
  unsigned next = 0;
  while (position < job_.totalSectors) {
    if (!waitWhilePaused() || stopRequested()) return ending(ImagingEnd::aborted);
    // The writer may still hold the other buffer, never this one.
    const std::span<std::byte> chunk = buffers_[next].bytes().first(bufferBytes);
    next ^= 1;
    const std::uint64_t left = job_.totalSectors - position;
    const bool several = severalChunks_ > 1 && wholeChunks_ >= wholeChunksBeforeSeveral && left > chunkSectors_;
    const auto count = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{chunkSectors_} * (several ? severalChunks_ : 1), left));
    readState_.errorInChunk = false;
    readState_.skipping.store(control_.skipping.load());
    readState_.wholeOrNothing = several;
    SectorReadInfo info;
    const ReadOutcome read = source_.readSectorsForImage(position, chunk, count, readState_, &info);
    readState_.wholeOrNothing = false;
    if (read == ReadOutcome::deviceGone) return ending(ImagingEnd::deviceGaveUp);
    if (control_.abort.load()) return ending(ImagingEnd::aborted);
    const bool whole = read == ReadOutcome::read && info.sectorsValid == count && !readState_.errorInChunk;
    if (!whole) {
      // The disk failed somewhere here: from now on a chunk at a time, so
      // that its errors are met, logged and skipped as ever. What a read of
      // several chunks met, the chunk reads meet again, into the same
      // buffer (the writer may hold the other).
      severalChunks_ = 1;
      if (several) {
        next ^= 1;
        continue;
      }
    } else if (!several) {
      ++wholeChunks_;
    }
    if (readState_.skipping.load() && readState_.errorInChunk) {
      skipPastFailure(position, chunk);
      continue;
    }
    // Anything short of the whole chunk (bad sectors included, which the
    // read zero-filled and counted) means the source itself failed.
    if (info.sectorsValid < count) return ending(ImagingEnd::sourceFailed);
    if (bootSectorPending) {
      std::memcpy(chunk.data(), job_.replacementBootSector.data(),
                  std::min<std::size_t>(sectorBytes_, job_.replacementBootSector.size()));
      log(ImagingEventKind::information, texts_.bootSectorReplaced(job_.replacementFrom));
      bootSectorPending = false;
    }
    if (!waitWhilePaused()) return ending(ImagingEnd::aborted);
    writer_.handOver(chunk.first(std::size_t{count} * sectorBytes_), position);
    position += count;
  }
  return ending(ImagingEnd::finished);
}

}  // namespace

ImagingResult runImagingJob(const ImagingJob& job) {
  ImagingResult result;
  {
    ImagingRun run(job);
    result = run.run();
  }
  const platform::SystemStatus finished = job.sink->finish();
  if (!finished.ok() && result.end != ImagingEnd::writeFailed) {
    result.end = ImagingEnd::writeFailed;
    result.systemError = finished.systemError;
  }
  if (job.events) job.events->ended(result);
  return result;
}

ImagingThread::ImagingThread(const ImagingJob& job) : thread_([this, job] { result_ = runImagingJob(job); }) {}

ImagingThread::~ImagingThread() {
  if (thread_.joinable()) thread_.join();
}

ImagingResult ImagingThread::join() {
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace orvicel
