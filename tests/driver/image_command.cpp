/*
 * Runs the driver's imaging command: it mounts the requested sector range of a source, judges and
 * opens the target, runs the imaging job on its own thread and prints one JSON line with the
 * outcome. Exit code 2 means the sector buffers could not be allocated. Exit code 1 means the
 * range holds no sectors, the target was refused, or the job ended any way other than finished.
 * Exit code 0 means the job finished. ImagingDiskEvents sends mount messages to stderr and cancels
 * any device wait at once.
 */
#include "tests/driver/image_command.h"

#include <cstdio>

#include "disk/disk_events.h"
#include "disk/drives/output_target.h"
#include "disk/source_with_volume.h"
#include "platform/utf.h"
#include "imaging/image_target.h"
#include "imaging/imaging_job.h"
#include "imaging/imaging_source.h"
#include "tests/driver/json_line.h"
#include "tests/driver/mount_messages.h"

namespace orvicel::test {

namespace {

const char* imagingEndName(ImagingEnd end) {
  switch (end) {
    case ImagingEnd::finished:
      return "finished";
    case ImagingEnd::aborted:
      return "aborted";
    case ImagingEnd::deviceGaveUp:
      return "device gave up";
    case ImagingEnd::sourceFailed:
      return "source failed";
    case ImagingEnd::writeFailed:
      return "write failed";
    case ImagingEnd::noMemory:
      return "no memory";
  }
  // A value outside the enum prints "?".
  return "?";
}

const char* refusalName(ImageTargetRefusal refusal) {
  switch (refusal) {
    case ImageTargetRefusal::none:
      return "none";
    case ImageTargetRefusal::isTheSource:
      return "the target is the source";
    case ImageTargetRefusal::onSourceVolume:
      return "the target lies on the source's volume";
    case ImageTargetRefusal::onSourceDisk:
      return "the target lies on the source's disk";
    case ImageTargetRefusal::placeUnknown:
      return "where the target lies is unknown";
    case ImageTargetRefusal::declined:
      return "the target exists";
    case ImageTargetRefusal::largerThanSource:
      return "the target is larger than the source";
    case ImageTargetRefusal::notEnoughSpace:
      return "not enough free space for the target";
    case ImageTargetRefusal::cannotOpen:
      return "the target cannot be opened";
  }
  // A value outside the enum prints "?".
  return "?";
}

// Mount messages go to standard error; a source that stops answering has
// no one here to wait for it: that is said, and the wait given up at once,
// so the job ends as a device given up instead of blocking for ever.
class ImagingDiskEvents final : public DiskEvents {
 public:
  explicit ImagingDiskEvents(DiskSource& source) : source_(source) {}
  void mountMessage(MountMessage message, std::u16string_view path) override { messages_.mountMessage(message, path); }
  // Whatever the flag says, the wait is cancelled, so the job cannot block.
  void deviceWaitStarted(bool) override {
    std::fputs("orvicel-driver: the source stopped answering; nobody is here to wait for it\n", stderr);
    source_.cancelDeviceWait();
  }

 private:
  DiskSource& source_;
  StderrMountMessages messages_;
};

}  // namespace

int imageSource(const ImageRequest& request) {
  SourceWithVolume disk;
  if (disk.source.allocSectorBuffers() != BufferAllocation::allocated) {
    std::fputs("orvicel-driver: no memory for the sector buffers\n", stderr);
    return 2;
  }
  ImagingDiskEvents messages(disk.source);
  // The events are attached before mounting so that mount messages reach stderr.
  disk.source.setDiskEvents(&messages);
  VolumeTarget place;
  place.imagePath = platform::utf8ToUtf16(request.source);
  place.startSector = request.startSector;
  place.sectorCount = request.sectorCount;
  // The optional holds the number of sectors to image; when it is empty, the range holds none.
  const std::optional<std::uint64_t> total = mountForImaging(disk.volume, place);
  if (!total) {
    std::fputs("orvicel-driver: the source holds no sectors there\n", stderr);
    return 1;
  }

  const std::u16string targetPath = platform::utf8ToUtf16(request.target);
  SystemStorageQueries queries;
  // Only the image path identifies the source for the target checks; its place is left empty.
  const ImagedSource imaged{.place = {}, .imagePath = place.imagePath};
  // The target is judged before it is opened, and opening can refuse it too, so both kinds of
  // refusal meet at the single check below.
  ImageTargetRefusal refusal = judgeImageTarget(imaged, targetPath, queries);
  OpenedImageTarget opened;
  if (refusal == ImageTargetRefusal::none) {
    ImageTargetRequest asked;
    asked.path = targetPath;
    asked.totalSectors = *total;
    asked.sectorBytes = disk.source.sourceBytesPerSector();
    // An existing target is always continued rather than asked about.
    asked.askExisting = [] { return ExistingImageChoice::continueImage; };
    opened = openImageTarget(asked);
    refusal = opened.refusal;
  }
  if (refusal != ImageTargetRefusal::none) {
    std::fprintf(stderr, "orvicel-driver: %s\n", refusalName(refusal));
    return 1;
  }

  ImagingControl control;
  // Skipping is on only when the request names a skip mode; otherwise the mode falls back to once,
  // but skipping stays off.
  control.skipping = request.skip.has_value();
  control.skipMode = request.skip.value_or(SkipMode::once);
  ImagingCounters counters;
  ImagingLog log;
  ImagingJob job;
  job.source = &disk.source;
  job.sink = opened.sink.get();
  job.totalSectors = *total;
  // The first sector and the continued flag come from the opened target, so a continued image
  // resumes where it stopped.
  job.firstSector = opened.firstSector;
  job.continued = opened.continued;
  job.imageName = targetPath;
  job.control = &control;
  job.counters = &counters;
  job.log = &log;
  ImagingThread thread(job);
  // join blocks until the job ends; only then is the source closed and the events detached.
  const ImagingResult result = thread.join();
  disk.source.closeSource();
  disk.source.setDiskEvents(nullptr);

  // The counters are read with load after the join; written_sectors is the result's writtenEnd.
  std::fputs(JsonLine()
                 .text("end", imagingEndName(result.end))
                 .number("first_sector", opened.firstSector)
                 .number("written_sectors", result.writtenEnd)
                 .number("total_sectors", *total)
                 .number("read_errors", counters.readErrors.load())
                 .number("skipped_sectors", counters.skippedSectors.load())
                 .number("system_error", result.systemError)
                 .finish()
                 .c_str(),
             stdout);
  return result.end == ImagingEnd::finished ? 0 : 1;
}

}  // namespace orvicel::test
