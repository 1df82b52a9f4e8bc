/*
 * Runs the engine's two passes over each buffer. scanRawBuffer lends the buffer to the reader and
 * trims the carved bodies to the buffer. The signature pass then hands each unit that is not empty
 * to handleSignatureHit. That call either lists a sized file and skips its body, or holds the hit
 * pending until a later hit, its horizon or finishRegion ends it. One camera item is kept open by
 * the writer and is closed the same way. The text pass afterwards looks only at the units that no
 * verified body covers.
 */
#include "carving/engine/carving_engine.h"

#include <algorithm>
#include <exception>
#include <new>

#include "carving/dispatch/empty_unit.h"
#include "carving/dispatch/recognition.h"
#include "carving/engine/skip_rules.h"
#include "carving/types/type_indexes.h"
#include "core/activity_table.h"
#include "core/allocation_map.h"
#include "core/ceil_div.h"

namespace orvicel {
namespace {

// The volume descriptor an ISO image is found by lies 32 KiB into it.
constexpr std::uint64_t isoDescriptorOffset = 0x8000;

// Relies on every unit being at least rawUnitHeadBytes long; a shorter span would fail first<512>.
RawUnitHead headOf(std::span<const std::uint8_t> unit) { return unit.first<rawUnitHeadBytes>(); }

// Two cases count as likely UTF-16 text: little-endian ASCII (for example "AB" as 41 00 42 00,
// with zeros at bytes 1 and 3), or a byte order mark FF FE at the start.
bool looksLikeUtf16Text(std::span<const std::uint8_t> unit) {
  return (unit[1] == 0 && unit[3] == 0 && unit[0] != 0 && unit[2] != 0) || (unit[0] == 0xFF && unit[1] == 0xFE);
}

// Only these dispatched types get a name built from their playing time.
bool namedFromDuration(RawTypeIndex type) { return type == raw_type::mp3Frames || type == raw_type::mp3Id3; }

}  // namespace

CarvingEngine::CarvingEngine(const CarvingEngineParts& parts)
    : parts_(parts),
      reader_(parts.source),
      writer_({.lists = parts.lists,
               .exploration = parts.exploration,
               .marks = parts.marks,
               .events = parts.events,
               .reader = reader_,
               .catalogue = parts.catalogue,
               .numbering = parts.numbering}) {
  reader_.stopWhen(&parts.stop);
}

RawAnalysis CarvingEngine::analysisAt(std::span<const std::uint8_t> unit, std::uint64_t hitOffset) {
  return {.unit = unit, .hitOffset = hitOffset, .reader = reader_, .steps = 0, .outcome = {}};
}

std::span<const std::uint8_t> CarvingEngine::unitAt(const Buffer& buffer, std::uint64_t index) const {
  // The span runs to the end of the buffer, not just to the end of the unit, so an analyser can
  // read on into the units that follow without fetching.
  return buffer.bytes.subspan(static_cast<std::size_t>(index * reader_.unitBytes()));
}

std::uint64_t CarvingEngine::scanRawBuffer(std::span<const std::uint8_t> bytes, std::uint64_t firstUnit) {
  const std::uint32_t unit = reader_.unitBytes();
  const std::uint64_t volumeUnits = writer_.volumeUnits();
  if (firstUnit >= volumeUnits) return 0;
  Buffer buffer{.bytes = {}, .firstUnit = firstUnit, .units = 0};
  // Whole units only, and never past the volume. For example, 128 units of bytes with just 100
  // volume units left after firstUnit gives 100 units.
  buffer.units = std::min<std::uint64_t>(bytes.size() / unit, volumeUnits - firstUnit);
  buffer.bytes = bytes.first(static_cast<std::size_t>(buffer.units * unit));
  if (buffer.units == 0) return 0;
  reader_.setScanBuffer(buffer.bytes, firstUnit);
  // The caller may refill the buffer once the walk returns (the deep scan
  // reads its next run into it): nothing read afterwards (a region's end,
  // a finisher) may be served from it.
  struct ForgetsScanBuffer {
    CarveReader& reader;
    ~ForgetsScanBuffer() { reader.setScanBuffer({}, 0); }
  } forgetsScanBuffer{reader_};

  carvedBodies_.startBuffer(firstUnit, firstUnit + buffer.units);
  try {
    const std::uint64_t done = signaturePass(buffer);
    // A stopped walk gives the rest of the buffer up: the scan ends anyway.
    if (reader_.stopped()) return buffer.units;
    // A result above buffer.units means a body ran past the buffer, and the text pass is skipped.
    // It is also skipped when the signature table turns RAW analysis off.
    if (done > buffer.units || !parts_.signatures.rawAnalysis()) return done;
    return textPass(buffer);
  } catch (const std::bad_alloc&) {
    // No memory for a name or a tree item: the rest of this buffer is
    // given up, the scan goes on with the next.
    return buffer.units;
  }
}

std::uint64_t CarvingEngine::signaturePass(const Buffer& buffer) {
  // The empty-unit count starts again in each buffer, so cameraItemEmptyUnits has to be reached
  // inside a single buffer.
  emptyUnits_ = 0;
  bool metData = false;
  std::uint64_t index = 0;
  while (index < buffer.units && !reader_.stopped()) {
    const std::uint64_t sector = buffer.firstUnit + index;
    // This runs before every unit, empty ones included, so that a horizon passed or a run of empty
    // units ends an open item at this sector.
    closePendingRawEntries(sector);
    const auto unit = unitAt(buffer, index);
    if (isEmptyUnit(headOf(unit))) {
      ++emptyUnits_;
      ++index;
      continue;
    }
    // Only the empty units after the buffer's first data count towards
    // ending a camera item.
    if (!metData) emptyUnits_ = 0;
    metData = true;
    const std::uint64_t skip = handleSignatureHit(unit, sector);
    // The skip is rounded up to whole units. For example, 1300 bytes with 512-byte units skips 3
    // units. The index may end beyond the buffer, and the caller then skips that excess.
    index += skip == 0 ? 1 : ceilDiv(skip, reader_.unitBytes());
  }
  return index;
}

std::uint64_t CarvingEngine::textPass(const Buffer& buffer) {
  std::uint64_t index = 0;
  while (index < buffer.units) {
    const auto unit = unitAt(buffer, index);
    std::uint64_t skip = 0;
    // covers needs units in increasing order. Skipping ahead keeps that order, because its running
    // end never moves back.
    if (carvedBodies_.covers(buffer.firstUnit + index)) {
      ++index;
    } else if (!isEmptyUnit(headOf(unit)) && detectText(unit, buffer.firstUnit + index, skip) && skip != 0) {
      index += ceilDiv(skip, reader_.unitBytes());
    } else {
      ++index;
    }
  }
  return index;
}

void CarvingEngine::offerBootSector(std::uint64_t sector) {
  if (parts_.partitions == nullptr) return;
  // The sector after it tells a volume's first sector from the backup at
  // its end; it may lie past the buffer.
  const std::uint32_t unit = reader_.unitBytes();
  const std::uint64_t offset = sector * unit;
  // This fetch goes through the reader, since the second sector may lie outside the buffer. An
  // empty view means the read failed.
  const CarveView view = reader_.fetch(offset, 2 * unit);
  if (view.empty()) return;
  if (const std::optional<NtfsPartitionFind> find = ntfsPartitionAt(sector, view.from(offset).first(2 * unit), unit)) {
    parts_.partitions->ntfsPartitionFound(*find, false);
  }
}

RawSize CarvingEngine::analyse(RawSizeAnalyser analyser, RawAnalysis& analysis) const {
  try {
    return analyser(analysis);
  } catch (const std::exception&) {
    // Out of memory inside an analyser: the hit is dropped, the scan goes on.
    return rawSizeRejected;
  }
}

std::uint64_t CarvingEngine::handleSignatureHit(std::span<const std::uint8_t> unit, std::uint64_t sector) {
  const ActivityScope activity{ActivityId::handleSignatureHit};
  const RawRecognition recognition = recogniseUnit(parts_.signatures, headOf(unit));
  if (recognition.bootSectorCandidate) offerBootSector(sector);
  const RawFileType* type = writer_.typeRecord(recognition.type);
  if (type == nullptr) return 0;
  if (type->preCheck != nullptr && !type->preCheck(unit)) return 0;

  // A type that is sized as pending is never analysed here, even when it has an analyser.
  const RawSizeAnalyser analyser = type->sizing == RawSizing::pending ? nullptr : type->analyser;
  const std::uint64_t hitOffset = sector * reader_.unitBytes();
  RawAnalysis analysis = analysisAt(unit, hitOffset);
  RawSize size = rawSizeRejected;
  if (analyser != nullptr) {
    size = analyse(analyser, analysis);
    // A walk cut short by the stop sized nothing.
    if (reader_.stopped()) return 0;
    // Not a file after all: a pending hit stays open.
    if (size == rawSizeRejected) return 0;
  }
  // Only an accepted hit, or one with no analyser, ends the pending hit, and it is sized up to
  // this sector. A rejected hit returned earlier, so the pending hit stays open.
  if (pending_) listPending(pending_->sizeEndingAt(sector, reader_.unitBytes()));
  if (analyser == nullptr || analysis.outcome.endUnknown) {
    holdPending(*type, sector);
    return 0;
  }
  // No file reaches past the volume, whatever its header claims.
  const std::uint64_t room = reader_.volumeBytes() - hitOffset;
  // For example, a header that claims 10000 bytes with 4096 bytes of volume left is listed at 4096
  // bytes and marked estimated.
  if (size > room) {
    size = room;
    analysis.outcome.status = RawHitStatus::estimated;
  }
  listAnalysedHit(*type, sector, size, analysis.outcome);
  const RawFileType* listedType = writer_.typeRecord(analysis.outcome.refinedType);
  // The skip follows the refined type when the analysis gave one, so it matches the item that was
  // listed.
  return rawSkipBytes(listedType != nullptr ? *listedType : *type, size, analysis.outcome);
}

void CarvingEngine::listAnalysedHit(const RawFileType& dispatched, std::uint64_t sector, RawSize size,
                                    const RawHitOutcome& outcome) {
  const RawFileType* refined = writer_.typeRecord(outcome.refinedType);
  const RawFileType& type = refined != nullptr ? *refined : dispatched;
  RawItem item{.type = type.index,
               .startSector = sector,
               .size = size,
               .status = static_cast<std::uint8_t>(outcome.status),
               .number = 0,
               .name = {}};
  if (type.index == raw_type::iso) {
    // The hit is the descriptor, 32 KiB into the image. With 512-byte units this moves the start
    // back 64 sectors. The min stops it from going below sector 0.
    item.startSector -= std::min(sector, isoDescriptorOffset / reader_.unitBytes());
  }
  // The number is taken before the name because a duration name includes it.
  item.number = writer_.numberNext(type.index);
  std::u16string durationName(outcome.durationName.text());
  if (durationName.empty() && namedFromDuration(dispatched.index) && outcome.foundName.empty()) {
    durationName = mp3DurationName(outcome.durationMilliseconds);
  }
  if (!durationName.empty()) {
    item.name = numberedDurationName(item.number, durationName);
  } else {
    item.name = committedFoundName(outcome.foundName.text());
  }
  if (writer_.typeRecord(outcome.cameraItemType) != nullptr) {
    // The photo, not the TIFF header, becomes the listed item.
    writer_.openCameraItem(outcome.cameraItemType, sector);
    return;
  }
  // Only verified ends shield their units from the text pass. Rounding up also covers a partial
  // last unit: 1300 bytes at sector 10 covers units 10 to 12.
  if (outcome.status == RawHitStatus::verified) carvedBodies_.add(sector, sector + ceilDiv(size, reader_.unitBytes()));
  writer_.commit(std::move(item), clusterFileStart);
}

void CarvingEngine::holdPending(const RawFileType& type, std::uint64_t sector) {
  PendingHit hit;
  // The number is taken when the hit is met, so a pending item keeps its place in the numbering
  // even though it is listed later.
  hit.item = {.type = type.index, .startSector = sector, .size = 0, .status = 0, .number = writer_.numberNext(type.index), .name = {}};
  // A maxSize of zero leaves no horizon, and the hit then waits for the next hit or for
  // finishRegion. For example, 1 MiB with 512-byte units puts the horizon 2048 sectors on.
  if (type.maxSize != 0) {
    hit.maxSize = type.maxSize;
    hit.horizonSector = sector + type.maxSize / reader_.unitBytes();
  }
  pending_ = std::move(hit);
}

void CarvingEngine::listPending(std::uint64_t size) {
  // The hit is moved out and the optional is cleared before committing, so pending_ is already
  // empty during the commit.
  PendingHit hit = std::move(*pending_);
  pending_.reset();
  hit.item.size = size;
  hit.item.status = static_cast<std::uint8_t>(RawHitStatus::estimated);
  writer_.commit(std::move(hit.item), clusterFileStart);
}

void CarvingEngine::closePendingRawEntries(std::uint64_t position) {
  const auto& camera = writer_.cameraItem();
  if (camera && (position > camera->horizonSector || emptyUnits_ >= cameraItemEmptyUnits)) {
    writer_.closeCameraItem(position, camera->status);
  }
  // The comparison is strict: the horizon sector itself still belongs to the pending hit.
  if (pending_ && pending_->horizonSector && position > *pending_->horizonSector) {
    listPending(pending_->sizeEndingAt(position, reader_.unitBytes()));
  }
}

void CarvingEngine::finishRegion(std::uint64_t endUnit) {
  // The end is clamped to the volume, so a region that ends past it never sizes items beyond the
  // volume.
  const std::uint64_t end = std::min(endUnit, writer_.volumeUnits());
  if (pending_) listPending(pending_->sizeEndingAt(end, reader_.unitBytes()));
  // The camera item is closed as estimated here, whatever status it was carrying.
  writer_.closeCameraItem(end, RawHitStatus::estimated);
}

bool CarvingEngine::detectText(std::span<const std::uint8_t> unit, std::uint64_t sector, std::uint64_t& skipBytes) {
  const std::uint64_t hitOffset = sector * reader_.unitBytes();
  RawAnalysis analysis = analysisAt(unit, hitOffset);
  RawTextHit hit = parts_.textDetector.detectTextBlock(analysis);
  // The UTF-16 attempt gets a fresh analysis, so nothing the first detection recorded carries
  // over.
  if (hit.size == rawSizeRejected && looksLikeUtf16Text(unit)) {
    RawAnalysis utf16 = analysisAt(unit, hitOffset);
    hit = parts_.textDetector.detectUtf16TextBlock(utf16);
  }
  const RawFileType* type = writer_.typeRecord(hit.type);
  if (hit.size == rawSizeRejected || type == nullptr) return false;
  RawItem item{.type = type->index,
               .startSector = sector,
               .size = std::min(hit.size, reader_.volumeBytes() - hitOffset),
               .status = static_cast<std::uint8_t>(RawHitStatus::verified),
               .number = writer_.numberNext(type->index),
               .name = committedFoundName(hit.foundName.text())};
  // Only a block that fills its first unit skips its body. Otherwise the text pass moves on one
  // unit and may find more text inside it.
  skipBytes = hit.fillsFirstUnit ? item.size : 0;
  writer_.commit(std::move(item), clusterCarvedText);
  return true;
}

}  // namespace orvicel
