// Decoding NTFS run lists (the mapping pairs of a non-resident attribute)
// and mapping cluster positions through them. A run list is read from a
// span that ends where its attribute ends: no decoder looks past it, a
// header that asks for no length bytes or more than 8 length or offset
// bytes is malformed and ends the list, and so do a run of length 0 and a
// run that would put its LCN below zero or past 2^64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace orvicel {

// One run header byte: length bytes in the low nibble, offset bytes in the
// high one (0: a sparse run).
struct RunHeader {
  std::uint8_t lengthBytes = 0;
  std::uint8_t offsetBytes = 0;
  bool end() const { return lengthBytes == 0 && offsetBytes == 0; }
  bool valid() const { return lengthBytes >= 1 && lengthBytes <= 8 && offsetBytes <= 8; }
  std::size_t bytes() const { return 1u + lengthBytes + offsetBytes; }
};
constexpr RunHeader runHeader(std::uint8_t byte) {
  return {static_cast<std::uint8_t>(byte & 0x0F), static_cast<std::uint8_t>(byte >> 4)};
}

// The decoder state: one decoded run. Each decoding starts from the LCN the
// previous run left.
struct DataRun {
  bool sparse = false;       // no offset field: the run has no clusters on disk
  std::uint64_t length = 0;  // clusters
  std::uint64_t lcn = 0;     // absolute; a sparse run leaves it unchanged
  std::int64_t delta = 0;    // this run's signed offset (0 for a sparse run)
};

enum class RunDecode : std::uint8_t {
  run,        // `run` holds the next run
  end,        // the 0 header (or the span's end)
  malformed,  // a header or a value that no valid run list holds
};

// Decodes the run at `cursor` and moves the cursor past it (past the 0
// header at the end).
RunDecode decodeDataRun(std::span<const std::uint8_t> runList, std::size_t& cursor, DataRun& run);

// Walks a run list run by run.
class DataRunReader {
 public:
  explicit DataRunReader(std::span<const std::uint8_t> runList) : runList_(runList) {}
  // The next run; false at the end of the list or at a malformed run.
  bool next(DataRun& run);
  bool malformed() const { return malformed_; }
  // Bytes of the list read so far (the 0 header included once met).
  std::size_t position() const { return cursor_; }

 private:
  std::span<const std::uint8_t> runList_;
  std::size_t cursor_ = 0;
  DataRun state_;
  bool done_ = false;
  bool malformed_ = false;
};

// The first run's offset field as an unsigned number: the attribute's first
// LCN. 0 for an empty list and for a list that starts with a sparse run.
std::uint64_t firstRunLcn(std::span<const std::uint8_t> runList);

// The sum of all run lengths, sparse runs included (saturating).
std::uint64_t countDataRunClusters(std::span<const std::uint8_t> runList);

struct RunListMeasure {
  std::size_t bytes = 0;       // of the run list before its 0 header
  std::uint64_t lastLcn = 0;   // the sum of all signed offsets
};
RunListMeasure measureDataRuns(std::span<const std::uint8_t> runList);

// Where a position of the run list lies on disk. Positions count only the
// clusters of runs that have an offset: sparse runs add none.
struct RunMapping {
  std::uint64_t lcn = 0;
  // Clusters from the position on that lie one after the other on disk:
  // the rest of its run, plus the runs that follow it directly on disk
  // behind sparse runs (the stored part of compression units). 0: the
  // position lies beyond the list.
  std::uint64_t count = 0;
};
RunMapping mapVcnToLcn(std::span<const std::uint8_t> runList, std::uint64_t position);

// One run with its place in the attribute: virtual clusters [vcn, vcn +
// length) lie at [lcn, lcn + length), or nowhere when sparse.
struct RunExtent {
  std::uint64_t vcn = 0;
  std::uint64_t length = 0;
  std::uint64_t lcn = 0;
  bool sparse = false;
};

// The runs of a list with their virtual cluster numbers, from `firstVcn`
// (an extension record's piece starts at its lowest VCN). Empty when the
// list is malformed or its clusters overflow; at most maxRuns runs.
std::vector<RunExtent> runExtents(std::span<const std::uint8_t> runList, std::uint64_t firstVcn = 0,
                                  std::size_t maxRuns = 1u << 20);

// How many pieces the clusters of the runs lie in on the volume: a run
// that starts where the one before it ended continues its piece; sparse
// runs hold no clusters.
std::uint64_t countRunFragments(std::span<const RunExtent> runs);

}  // namespace orvicel
