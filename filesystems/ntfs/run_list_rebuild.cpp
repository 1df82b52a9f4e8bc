/*
 * Rebuilds one run list for an unnamed $DATA split over extension records. It walks the
 * $ATTRIBUTE_LIST, reads each record that holds a piece (reusing the extension record read last),
 * and appends that piece's runs. `clusters` tracks the VCN reached so far, so a gap becomes a
 * sparse run and an overlap ends the list. `lastLcn` carries the LCN the previous piece ended on,
 * and each piece's first run is re-encoded against it.
 */
#include "filesystems/ntfs/run_list_rebuild.h"

#include <optional>

#include "filesystems/ntfs/attribute_list.h"
#include "filesystems/ntfs/attributes.h"
#include "filesystems/ntfs/data_runs.h"
#include "filesystems/ntfs/mft_reader.h"
#include "filesystems/ntfs/mft_record.h"
#include "filesystems/ntfs/run_list_codec.h"

namespace orvicel {
namespace {

// Appends the runs of one piece: its first run re-encoded relative to
// `lastLcn` (which then moves to the piece's last LCN), the others as they
// stand. False when the piece does not start with a run on disk.
bool appendPiece(std::vector<std::uint8_t>& joined, std::span<const std::uint8_t> runs, std::uint64_t& lastLcn,
                 std::uint64_t& clusters) {
  // Only the bytes up to the piece's own end marker are taken, so anything after it in the
  // attribute is left out.
  const std::size_t pieceBytes = measureDataRuns(runs).bytes;
  DataRunReader reader(runs.first(pieceBytes));
  DataRun run;
  // A sparse first run has no LCN to re-encode against, so the piece is refused.
  if (!reader.next(run) || run.sparse) return false;
  const std::size_t firstBytes = reader.position();
  std::uint8_t encoded[maxEncodedRunBytes];
  // For example, with lastLcn 1000 and a piece whose first run is at 1500, the offset becomes
  // +500; the piece's later runs are relative to its own first run, so they are copied unchanged.
  const std::size_t n = encodeDataRun(encoded, run.length, static_cast<std::int64_t>(run.lcn - lastLcn));
  joined.insert(joined.end(), encoded, encoded + n);
  joined.insert(joined.end(), runs.begin() + static_cast<std::ptrdiff_t>(firstBytes),
                runs.begin() + static_cast<std::ptrdiff_t>(pieceBytes));
  // Starting the walk from the absolute first LCN yields the LCN the next piece's offset is
  // measured from.
  lastLcn = walkDataRuns(runs.first(pieceBytes), run.lcn);
  clusters += countDataRunClusters(runs.first(pieceBytes));
  return true;
}

void appendSparse(std::vector<std::uint8_t>& joined, std::uint64_t length) {
  const std::size_t lengthBytes = minUnsignedBytes(length);
  // A header with 0 offset bytes marks a sparse run: the gap has a length but no place on disk.
  joined.push_back(static_cast<std::uint8_t>(lengthBytes));
  const std::size_t at = joined.size();
  joined.resize(at + lengthBytes);
  writeLittleEndian(std::span<std::uint8_t>(joined).subspan(at), length, lengthBytes);
}

}  // namespace

std::vector<std::uint8_t> rebuildDataRunList(const MountedVolume& volume, std::span<const std::uint8_t> baseRecord,
                                             const DynList* extensionRecords) {
  const auto list = findAttribute(baseRecord, attributeAttributeList);
  std::vector<std::uint8_t> value;
  if (!list || !readAttributeList(volume, *list, value)) return {};
  std::vector<std::uint8_t> joined;
  std::vector<std::uint8_t> extension(volume.mftRecordBytes);
  std::optional<std::uint64_t> extensionHeld;  // the record in `extension`
  std::uint64_t lastLcn = 0;
  std::uint64_t clusters = 0;
  AttributeListWalker walker(value, 2 * std::size_t{volume.bytesPerCluster});
  while (const auto entry = walker.next()) {
    // Only the unnamed $DATA stream is joined; named streams and other attribute types are passed
    // over.
    if (entry->type != attributeData || entry->nameLength != 0) continue;
    std::span<const std::uint8_t> holder = baseRecord;
    // A piece held in the base record is taken from it with no further read.
    if (entry->record != recordNumberField(baseRecord)) {
      // Pieces that follow each other often share their record.
      if (extensionHeld != entry->record) {
        // Cleared before the read, so a failed read never leaves the buffer marked as holding the
        // earlier record.
        extensionHeld.reset();
        if (!readMftRecord(volume, entry->record, extension, extensionRecords)) break;
        extensionHeld = entry->record;
      }
      holder = extension;
    }
    const auto data = findListedPiece(holder, *entry);
    // A resident piece has no runs, and a piece starting below the VCN reached overlaps what is
    // already joined, so either ends the list here.
    if (!data || data->resident || data->runListOffset > maxRunListOffset || data->lowestVcn < clusters) break;
    // For example, with clusters at 100 and a piece at lowestVcn 150, a sparse run of 50 clusters
    // fills the gap.
    if (data->lowestVcn > clusters) {
      appendSparse(joined, data->lowestVcn - clusters);
      clusters = data->lowestVcn;
    }
    if (!appendPiece(joined, data->runList, lastLcn, clusters)) break;
  }
  // When no piece was appended, an empty result is returned rather than a lone end marker.
  if (joined.empty()) return {};
  // The 0 header that ends the run list.
  joined.push_back(0);
  return joined;
}

}  // namespace orvicel
