// The carving engine as the deep scan's carver. The scan hands it runs of
// free clusters, which need not follow each other: a run that does not
// begin where the last one ended starts a new region, so what the last
// region left open (a pending hit, a camera RAW photo) is listed, sized up
// to that region's end, before the new run is walked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "carving/engine/carving_engine.h"
#include "scan/deep/deep_scan.h"

namespace orvicel {

class EngineBufferScanner final : public RawBufferScanner {
 public:
  explicit EngineBufferScanner(CarvingEngine& engine) : engine_(engine) {}

  std::uint64_t scanBuffer(std::uint64_t firstSector, std::span<const std::uint8_t> bytes) override;
  void finishScan() override;
  std::uint64_t itemsListed() const override { return engine_.itemsListed(); }
  void watchReads(CarveReadWatch* watch) override { engine_.watchReads(watch); }

 private:
  CarvingEngine& engine_;
  // The sector after the last run walked (and what it consumed past it).
  std::optional<std::uint64_t> regionEnd_;
};

}  // namespace orvicel
