/*
 * Decodes NTFS run lists and answers questions about them: decodeDataRun reads one run at a time
 * and carries the absolute LCN in the DataRun it is given, DataRunReader keeps that state across
 * calls and stops for good at the end or at a malformed run, and the other functions walk a list
 * through a fresh reader. mapVcnToLcn, runExtents, countDataRunClusters and measureDataRuns each
 * use one such reader. countRunFragments works on already built extents instead of raw bytes.
 */
#include "filesystems/ntfs/data_runs.h"

#include <limits>
#include <optional>

#include "core/activity_table.h"
#include "filesystems/ntfs/run_list_codec.h"

namespace orvicel {
namespace {

constexpr std::uint64_t maxU64 = std::numeric_limits<std::uint64_t>::max();

// Clamps instead of wrapping: saturatingAdd(maxU64 - 2, 5) gives maxU64, and saturatingAdd(3, 5)
// gives 8.
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) { return b > maxU64 - a ? maxU64 : a + b; }

}  // namespace

// `run` is both input and output: its lcn must be the one the previous run left, since each offset
// is relative to it. A malformed result leaves the cursor where it was.
RunDecode decodeDataRun(std::span<const std::uint8_t> runList, std::size_t& cursor, DataRun& run) {
  const ActivityScope activity{ActivityId::decodeDataRun};
  if (cursor >= runList.size()) return RunDecode::end;
  const RunHeader header = runHeader(runList[cursor]);
  if (header.end()) {
    ++cursor;
    return RunDecode::end;
  }
  // The cursor is below the size here, so the subtraction cannot wrap. A header of 0x21 needs 1 +
  // 1 + 2 = 4 bytes left.
  if (!header.valid() || header.bytes() > runList.size() - cursor) return RunDecode::malformed;
  const auto fields = runList.subspan(cursor + 1);
  const std::uint64_t length = readLittleEndian(fields, header.lengthBytes, false);
  if (length == 0) return RunDecode::malformed;
  run.length = length;
  // A sparse run keeps the previous LCN and a delta of 0, so the next run's offset counts from the
  // last run that has clusters.
  run.sparse = header.offsetBytes == 0;
  run.delta = 0;
  if (!run.sparse) {
    const auto delta = static_cast<std::int64_t>(readLittleEndian(fields.subspan(header.lengthBytes), header.offsetBytes, true));
    // A negative delta is negated as unsigned so that INT64_MIN does not overflow. With lcn 100, a
    // delta of -150 would go below zero and is malformed.
    if (delta < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(delta) > run.lcn
                  : static_cast<std::uint64_t>(delta) > maxU64 - run.lcn) {
      return RunDecode::malformed;
    }
    run.delta = delta;
    run.lcn += static_cast<std::uint64_t>(delta);
  }
  cursor += header.bytes();
  return RunDecode::run;
}

// state_ carries the LCN from call to call. After the first non-run result every later call
// returns false, and malformed_ records only the malformed case.
bool DataRunReader::next(DataRun& run) {
  if (done_) return false;
  const RunDecode result = decodeDataRun(runList_, cursor_, state_);
  if (result != RunDecode::run) {
    done_ = true;
    malformed_ = result == RunDecode::malformed;
    return false;
  }
  run = state_;
  return true;
}

std::uint64_t firstRunLcn(std::span<const std::uint8_t> runList) {
  const ActivityScope activity{ActivityId::firstRunLcn};
  if (runList.empty()) return 0;
  const RunHeader header = runHeader(runList[0]);
  // Parses the first header without the decoder, so a list that is malformed further on still
  // gives its first LCN.
  if (!header.valid() || header.offsetBytes == 0 || header.bytes() > runList.size()) return 0;
  return readLittleEndian(runList.subspan(1 + header.lengthBytes), header.offsetBytes, false);
}

std::uint64_t countDataRunClusters(std::span<const std::uint8_t> runList) {
  const ActivityScope activity{ActivityId::countDataRunClusters};
  DataRunReader reader(runList);
  DataRun run;
  std::uint64_t total = 0;
  while (reader.next(run)) total = saturatingAdd(total, run.length);
  return total;
}

RunListMeasure measureDataRuns(std::span<const std::uint8_t> runList) {
  const ActivityScope activity{ActivityId::measureDataRuns};
  DataRunReader reader(runList);
  DataRun run;
  RunListMeasure measure;
  while (reader.next(run)) {
    // Updated only after a run is decoded, so the closing 0 header is not counted. lastLcn stays
    // at the LCN the last run left, which sparse runs do not move.
    measure.bytes = reader.position();
    measure.lastLcn = run.lcn;
  }
  return measure;
}

RunMapping mapVcnToLcn(std::span<const std::uint8_t> runList, std::uint64_t position) {
  const ActivityScope activity{ActivityId::mapVcnToLcn};
  DataRunReader reader(runList);
  DataRun run;
  std::uint64_t start = 0;
  bool found = false;
  while (!found && reader.next(run)) {
    if (run.sparse) continue;
    // Sparse runs are skipped, so positions count stored clusters only. For runs of 10 and 5
    // clusters, position 12 lies in the second run, 2 clusters in: lcn + 2 with 3 clusters left in
    // that run.
    if (position - start < run.length && position >= start) {
      found = true;
    } else if (run.length > maxU64 - start) {
      // An overflowing total gives count 0, the same as a position past the list.
      return {};
    } else {
      start += run.length;
    }
  }
  if (!found) return {};
  RunMapping mapping{run.lcn + (position - start), run.length - (position - start)};
  // Compression units store fewer clusters than they cover; the sparse run
  // completing each unit hides that the next unit's clusters follow on disk.
  DataRun previous = run;
  DataRun next;
  bool behindSparse = false;
  while (reader.next(next)) {
    if (next.sparse) {
      behindSparse = true;
      continue;
    }
    // A run extends the mapping only if a sparse run came between and its offset equals the
    // previous run's length. That is, it starts where the previous one ended: a run of 4 at 1000,
    // a sparse run, then delta 4 lands at 1004.
    if (!behindSparse || next.delta < 0 || static_cast<std::uint64_t>(next.delta) != previous.length) break;
    mapping.count = saturatingAdd(mapping.count, next.length);
    previous = next;
    behindSparse = false;
  }
  return mapping;
}

std::vector<RunExtent> runExtents(std::span<const std::uint8_t> runList, std::uint64_t firstVcn, std::size_t maxRuns) {
  std::vector<RunExtent> extents;
  DataRunReader reader(runList);
  DataRun run;
  std::uint64_t vcn = firstVcn;
  while (reader.next(run)) {
    // Too many runs or a VCN past 2^64 yields no extents at all rather than a partial list. Sparse
    // extents get lcn 0.
    if (extents.size() == maxRuns || run.length > maxU64 - vcn) return {};
    extents.push_back({vcn, run.length, run.sparse ? 0 : run.lcn, run.sparse});
    vcn += run.length;
  }
  // A malformed run met after valid ones also discards everything decoded so far.
  if (reader.malformed()) return {};
  return extents;
}

std::uint64_t countRunFragments(std::span<const RunExtent> runs) {
  std::uint64_t fragments = 0;
  std::optional<std::uint64_t> end;
  for (const RunExtent& run : runs) {
    if (run.sparse || run.length == 0) continue;
    // `end` starts empty, so the first stored run always counts. Sparse runs do not reset it: runs
    // at 100 (10 clusters), then 110 (5), then 200 give 2 fragments even with holes between them.
    if (run.lcn != end) ++fragments;
    end = run.lcn + run.length;
  }
  return fragments;
}

}  // namespace orvicel
