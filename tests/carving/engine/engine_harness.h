// A carving engine over a small volume in memory, with recorders for what
// it tells the windows and marks in the allocation map, and a catalogue in
// which tests give types analysers of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "carving/engine/carving_engine.h"
#include "core/list_locks.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel::test {

// The real catalogue with some records replaced.
class TestCatalogue {
 public:
  TestCatalogue() {
    const auto real = rawTypeCatalogue();
    records_.assign(real.begin(), real.end());
  }

  // The type `index` sized by `analyser` (and nothing else changed).
  void analyse(RawTypeIndex index, RawSizeAnalyser analyser) {
    RawFileType& copy = storage_.emplace_back(*records_[index]);
    copy.sizing = RawSizing::analysed;
    copy.analyser = analyser;
    records_[index] = &copy;
  }

  // The type `index` without its analyser, whatever the real catalogue
  // has: its hits stay pending.
  void leavePending(RawTypeIndex index) {
    RawFileType& copy = storage_.emplace_back(*records_[index]);
    copy.analyser = nullptr;
    records_[index] = &copy;
  }

  // The type `index` finished by `finisher`.
  void finish(RawTypeIndex index, RawFinisher finisher) {
    RawFileType& copy = storage_.emplace_back(*records_[index]);
    copy.finisher = finisher;
    records_[index] = &copy;
  }

  std::span<const RawFileType* const> records() const { return records_; }

 private:
  std::deque<RawFileType> storage_;
  std::vector<const RawFileType*> records_;
};

struct TreeItemEvent {
  RawTypeIndex type;
  bool firstOfExploration;
};

class RecordingEvents final : public RawCarveEvents {
 public:
  void insertRawTypeItem(const RawFileType& type, bool firstOfExploration) override {
    calledUnderLock = calledUnderLock || holdsListLock();
    treeItems.push_back({type.index, firstOfExploration});
  }

  std::vector<TreeItemEvent> treeItems;
  bool calledUnderLock = false;
};

struct MarkEvent {
  std::uint64_t sector;
  std::uint8_t state;
};

class RecordingMarks final : public RawClusterMarks {
 public:
  void mark(std::uint64_t sector, std::uint8_t state) override { marks.push_back({sector, state}); }
  std::vector<MarkEvent> marks;
};

// Answers no text, and counts how often it was asked.
class CountingTextDetector : public RawTextDetector {
 public:
  RawTextHit detectTextBlock(RawAnalysis&) override {
    ++asked;
    return {};
  }
  RawTextHit detectUtf16TextBlock(RawAnalysis&) override {
    ++asked;
    return {};
  }
  int asked = 0;
};

// A volume of zeros too big to hold in memory.
class ZeroCarveSource final : public CarveSource {
 public:
  explicit ZeroCarveSource(std::uint64_t units) : units_(units) {}
  std::uint32_t unitBytes() const override { return 512; }
  std::uint64_t unitCount() const override { return units_; }
  bool readUnits(std::uint64_t firstUnit, std::span<std::uint8_t> out) override {
    if (firstUnit > units_ || out.size() / 512 > units_ - firstUnit) return false;
    std::memset(out.data(), 0, out.size());
    return true;
  }

 private:
  std::uint64_t units_;
};

class RecordingPartitions final : public FoundPartitions {
 public:
  void ntfsPartitionFound(const NtfsPartitionFind& find, bool physicalPosition) override {
    found.push_back(find);
    physical = physical || physicalPosition;
  }
  std::vector<NtfsPartitionFind> found;
  bool physical = false;
};

class EngineHarness {
 public:
  static constexpr std::uint32_t unit = 512;

  // `volumeUnits`: a volume bigger than the units held in memory (zeros
  // behind them); the walk is then given buffers by hand.
  EngineHarness(std::uint64_t units, const TestCatalogue& catalogue, RawNumbering numbering = RawNumbering::forward,
                RawTextDetector* text = nullptr, std::uint64_t volumeUnits = 0)
      : volume(units * unit),
        source_(volumeUnits == 0 ? std::unique_ptr<CarveSource>(std::make_unique<MemoryCarveSource>(volume, unit))
                                 : std::make_unique<ZeroCarveSource>(volumeUnits)),
        table_(initRawScan(exploration, true)) {
    {
      const std::lock_guard walking(lists.resultsWalkLock);
      createResultLists(lists);
    }
    engine_ = std::make_unique<CarvingEngine>(CarvingEngineParts{.source = *source_,
                                                                 .signatures = table_,
                                                                 .exploration = exploration,
                                                                 .lists = lists,
                                                                 .marks = marks,
                                                                 .textDetector = text != nullptr ? *text : noText,
                                                                 .events = events,
                                                                 .stop = stop,
                                                                 .numbering = numbering,
                                                                 .partitions = &partitions,
                                                                 .catalogue = catalogue.records()});
  }

  void put(std::uint64_t atUnit, std::size_t offset, std::string_view bytes) {
    std::memcpy(volume.data() + atUnit * unit + offset, bytes.data(), bytes.size());
  }
  void putU64(std::uint64_t atUnit, std::size_t offset, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) volume[atUnit * unit + offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }

  CarvingEngine& engine() { return *engine_; }

  // Scans buffers of `bufferUnits` over the whole volume as a scan thread
  // does (skipping what a walk consumed past its buffer), then ends the region.
  void scanAll(std::uint64_t bufferUnits = 64) {
    const std::uint64_t units = volume.size() / unit;
    std::uint64_t at = 0;
    while (at < units) {
      const std::uint64_t count = std::min(bufferUnits, units - at);
      const std::span<const std::uint8_t> buffer(volume.data() + at * unit, count * unit);
      at += std::max<std::uint64_t>(engine_->scanRawBuffer(buffer, at), count);
    }
    engine_->finishRegion(units);
  }

  std::vector<ScanEntry> items() const {
    std::vector<ScanEntry> entries(lists.rawList.length / sizeof(ScanEntry));
    if (!entries.empty()) std::memcpy(entries.data(), lists.rawList.data, entries.size() * sizeof(ScanEntry));
    return entries;
  }

  std::vector<std::uint8_t> volume;
  // The scan's abort as the engine sees it.
  std::atomic<bool> stop{false};
  RawExplorationState exploration;
  ResultLists lists;
  RecordingMarks marks;
  RecordingEvents events;
  RecordingPartitions partitions;

 private:
  std::unique_ptr<CarveSource> source_;
  RawSignatureTable table_;
  CountingTextDetector noText;
  std::unique_ptr<CarvingEngine> engine_;
};

}  // namespace orvicel::test
