// One exploration's carving on one scan thread: the counters and tree
// states the exploration starts afresh, the signature table of its settings
// and the engine that fills its RAW list.
#pragma once

#include "carving/engine/carving_engine.h"

namespace orvicel {

struct CarvingScanParts {
  CarveSource& source;
  ResultLists& lists;
  RawClusterMarks& marks;
  RawTextDetector& textDetector;
  RawCarveEvents& events;
  const std::atomic<bool>& stop;  // the scan's abort, see CarvingEngineParts
  bool rawAnalysis = true;
  RawNumbering numbering = RawNumbering::forward;
  FoundPartitions* partitions = nullptr;  // see CarvingEngineParts
};

class CarvingScan {
 public:
  explicit CarvingScan(const CarvingScanParts& parts)
      : table_(initRawScan(state_, parts.rawAnalysis)),
        engine_({.source = parts.source,
                 .signatures = table_,
                 .exploration = state_,
                 .lists = parts.lists,
                 .marks = parts.marks,
                 .textDetector = parts.textDetector,
                 .events = parts.events,
                 .stop = parts.stop,
                 .numbering = parts.numbering,
                 .partitions = parts.partitions}) {}
  CarvingScan(const CarvingScan&) = delete;
  CarvingScan& operator=(const CarvingScan&) = delete;

  CarvingEngine& engine() { return engine_; }
  RawExplorationState& state() { return state_; }

 private:
  RawExplorationState state_;
  RawSignatureTable table_;
  CarvingEngine engine_;
};

}  // namespace orvicel
