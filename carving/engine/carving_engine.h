// The carving engine: finds files by their content in the buffers of
// consecutive units (sectors) a scan hands it, sizes them through their
// types' analysers and lists them in the exploration's RAW list.
//
// One engine per scan thread, handed everything it works on; nothing of it
// is process-wide. A buffer is walked twice: first every unit that is not
// empty is dispatched by its signature, the bodies of files of known size
// are skipped; then the units outside the files found with a verified end
// are offered to the text detection. A hit of a
// type without an analyser stays pending until the next hit or its horizon
// ends it.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "carving/analysis/text_detection_contract.h"
#include "carving/dispatch/signature_table.h"
#include "carving/engine/carved_bodies.h"
#include "carving/engine/pending_hit.h"
#include "carving/engine/raw_list_writer.h"
#include "carving/reader/carve_reader.h"
#include "carving/types/catalogue.h"
#include "filesystems/ntfs/ntfs_partition_find.h"

namespace orvicel {

struct CarvingEngineParts {
  CarveSource& source;
  const RawSignatureTable& signatures;
  RawExplorationState& exploration;
  ResultLists& lists;
  RawClusterMarks& marks;
  RawTextDetector& textDetector;
  RawCarveEvents& events;
  // The scan's abort: once set, a walk ends at its analyser's next read
  // and lists nothing more.
  const std::atomic<bool>& stop;
  RawNumbering numbering = RawNumbering::forward;
  // Told of each NTFS volume whose boot sector (or its backup) the walk
  // meets; null: nobody keeps them.
  FoundPartitions* partitions = nullptr;
  // The types by catalogue position; tests put types with analysers of
  // their own here.
  std::span<const RawFileType* const> catalogue = rawTypeCatalogue();
};

class CarvingEngine {
 public:
  // A camera RAW photo is ended by this many empty units in one buffer.
  static constexpr std::uint32_t cameraItemEmptyUnits = 1'264;

  explicit CarvingEngine(const CarvingEngineParts& parts);

  // Walks the buffer's whole units, the first of which is volume unit
  // `firstUnit`. Returns the units consumed: more than the buffer holds when
  // a file body known to run past its end was skipped (the caller skips the
  // excess); the text pass then did not run. A buffer whose walk ran out of
  // memory counts as done.
  std::uint64_t scanRawBuffer(std::span<const std::uint8_t> buffer, std::uint64_t firstUnit);

  // The scanned region (or the scan) ends before unit `endUnit`: the
  // pending hit and the open camera items are listed as estimated, sized up
  // to there.
  void finishRegion(std::uint64_t endUnit);

  std::uint64_t itemsListed() const { return writer_.itemsListed(); }
  // Told before each read an analysis makes past the buffer (null: nobody).
  void watchReads(CarveReadWatch* watch) { reader_.watchReads(watch); }
  std::uint32_t unitBytes() const { return reader_.unitBytes(); }

 private:
  struct Buffer {
    std::span<const std::uint8_t> bytes;
    std::uint64_t firstUnit = 0;
    std::uint64_t units = 0;
  };

  std::uint64_t signaturePass(const Buffer& buffer);
  std::uint64_t textPass(const Buffer& buffer);
  // Returns the bytes the walk skips after the unit (0: none).
  std::uint64_t handleSignatureHit(std::span<const std::uint8_t> unit, std::uint64_t sector);
  void offerBootSector(std::uint64_t sector);
  RawSize analyse(RawSizeAnalyser analyser, RawAnalysis& analysis) const;
  void listAnalysedHit(const RawFileType& dispatched, std::uint64_t sector, RawSize size, const RawHitOutcome& outcome);
  void holdPending(const RawFileType& type, std::uint64_t sector);
  bool detectText(std::span<const std::uint8_t> unit, std::uint64_t sector, std::uint64_t& skipBytes);
  void closePendingRawEntries(std::uint64_t position);
  void listPending(std::uint64_t size);
  std::span<const std::uint8_t> unitAt(const Buffer& buffer, std::uint64_t index) const;
  RawAnalysis analysisAt(std::span<const std::uint8_t> unit, std::uint64_t hitOffset);

  CarvingEngineParts parts_;
  CarveReader reader_;
  RawListWriter writer_;
  std::optional<PendingHit> pending_;
  CarvedBodies carvedBodies_;
  std::uint32_t emptyUnits_ = 0;
};

}  // namespace orvicel
