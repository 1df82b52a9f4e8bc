// Saves carved items on writer threads while the carving walk goes on. An
// item is final once the engine lists it (its finisher has run before), so
// it can be saved at once: the walk hands the items it listed to the
// writers between its buffers, and the creating and writing of thousands
// of files overlaps the walk instead of following it.
//
// Each writer reads through a source of its own, so that the writers' reads
// and the walk's never queue behind one another's device lock, and writes
// into a subfolder of its own ("1", "2", ...), so that the writers do not
// queue behind one another's file creation in one folder.
//
// Names are chosen on the walk's thread in list order, so the files are
// named the same whatever order the writers finish in: the first item of a
// found name gets it as it stands, the later ones "<n>~<name>".
//
// Every name lives until the carve's report is written, so the items and
// their names come from one arena that is dropped at once: freeing tens of
// thousands of small strings one by one took longer than writing the report.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "carving/reader/carve_source.h"
#include "disk/source_with_volume.h"
#include "filesystems/filedata/saving_context.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/result_lists.h"
#include "tests/driver/taken_names.h"

namespace orvicel::test {

struct CarvedItem {
  ScanEntry entry;
  std::pmr::u16string name;      // as the explorer shows it
  std::pmr::u16string fileName;  // reserved for it in list order; empty: none was free
  unsigned savedBy = 0;          // the writer that saved it, which names its subfolder; 0: not saved

  // "<subfolder>/<file name>" written; none when it was not saved.
  std::optional<std::u16string> file() const;
};

// Mounts the carved volume once more; null when it cannot.
using VolumeOpener = std::function<std::unique_ptr<SourceWithVolume>()>;

class CarvedItemWriters {
 public:
  CarvedItemWriters(const SavingContext& saving, const VolumeOpener& openVolume, ResultLists& lists,
                    std::u16string folder, unsigned threads);
  ~CarvedItemWriters();
  CarvedItemWriters(const CarvedItemWriters&) = delete;
  CarvedItemWriters& operator=(const CarvedItemWriters&) = delete;

  // Hands the items listed since the last call to the writers. Call it on
  // the walk's thread while the engine is between buffers.
  void takeListed();

  // Takes what is left, waits until every item is saved (or failed) and
  // answers the items in list order; they live as long as the writers.
  const std::pmr::deque<CarvedItem>& finish();

 private:
  struct Writer {
    std::unique_ptr<SourceWithVolume> volume;  // null: the volume did not mount again
    unsigned number = 0;                       // from 1; names its subfolder
    bool folderMade = false;
  };

  Writer prepareWriter(std::unique_ptr<SourceWithVolume> volume);
  void startWriter(Writer writer);
  void stopWriters();
  void writeItems(const Writer& writer);
  std::pmr::u16string reserveName(const std::u16string& name);
  bool save(const Writer& writer, CarvedItem& item);

  // A copy: callers hand the wiring's context, which is made for the call
  // and gone before the writer threads are done with it.
  const SavingContext saving_;
  const VolumeOpener openVolume_;  // finish() mounts once more for its extra writer
  ResultLists& lists_;
  const std::u16string folder_;
  std::uint64_t taken_ = 0;

  std::mutex lock_;  // also guards every allocation from names_
  std::condition_variable work_;
  std::pmr::monotonic_buffer_resource names_;
  std::pmr::deque<CarvedItem> items_{&names_};  // stable references: only appended to
  std::size_t nextToSave_ = 0;
  unsigned writersStarted_ = 0;
  bool closing_ = false;
  TakenNames namesTaken_;
  std::vector<std::thread> threads_;
};

// The region walk's source: before each buffer is read, the items listed
// so far go to the writers.
class HandingOverSource final : public CarveSource {
 public:
  HandingOverSource(CarveSource& source, CarvedItemWriters& writers) : source_(source), writers_(writers) {}
  std::uint32_t unitBytes() const override { return source_.unitBytes(); }
  std::uint64_t unitCount() const override { return source_.unitCount(); }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    writers_.takeListed();
    return source_.readUnits(firstUnit, out);
  }

 private:
  CarveSource& source_;
  CarvedItemWriters& writers_;
};

}  // namespace orvicel::test
