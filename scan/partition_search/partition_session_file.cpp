/*
 * Turns a paused partition search into a fixed-layout little-endian byte image and back, and saves
 * or loads that image as a file. encodePartitionSession writes the header and then the found
 * partitions' records. decodePartitionSession checks the magic, the header's mode, text, counts
 * and position, the total size and each record's bounds before it builds a session. A load
 * therefore carries either a session or a fault, never both. loadPartitionSession reads the magic
 * and caps the size before reading the whole file into the decoder, while savePartitionSession
 * removes a file it could not write and close whole.
 */
#include "scan/partition_search/partition_session_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "core/little_endian.h"
#include "platform/file.h"
#include "platform/folders.h"

namespace orvicel {
namespace {

constexpr char sessionMagic[4] = {'O', 'V', 'S', 'P'};

// The header is copied to and from bytes whole with memcpy, so its layout is the file format,
// pinned by the asserts below. The offsets add up: source spans 0x4 to 0x404, which is 1,024 bytes
// for 512 UTF-16 units. The 32 image paths take 32 × 0x400 = 0x8000 bytes, from 0xACF to 0x8ACF.
// The 4-byte count then ends the header at 0x8AD3, which is 35,539.
struct PartitionSessionHeader {
  char magic[4];
  RecordText<partitionSessionPathUnits> source;
  LittleEndian<std::uint64_t> totalSectors;
  LittleEndian<std::uint32_t> mode;
  LittleEndian<std::uint64_t> position;
  LittleEndian<std::uint32_t> foundCount;
  VolumeRecord image;
  RecordText<partitionSessionPathUnits> imagePaths[partitionSessionImagePaths];
  LittleEndian<std::uint32_t> imagePathCount;
};

static_assert(sizeof(PartitionSessionHeader) == partitionSessionHeaderBytes);
static_assert(offsetof(PartitionSessionHeader, source) == 0x4);
static_assert(offsetof(PartitionSessionHeader, totalSectors) == 0x404);
static_assert(offsetof(PartitionSessionHeader, mode) == 0x40C);
static_assert(offsetof(PartitionSessionHeader, position) == 0x410);
static_assert(offsetof(PartitionSessionHeader, foundCount) == 0x418);
static_assert(offsetof(PartitionSessionHeader, image) == 0x41C);
static_assert(offsetof(PartitionSessionHeader, imagePaths) == 0xACF);
static_assert(offsetof(PartitionSessionHeader, imagePathCount) == 0x8ACF);

// This is the size of a file that holds a full list; loadPartitionSession refuses any larger file
// before it allocates a buffer for it.
constexpr std::size_t largestSessionBytes =
    partitionSessionHeaderBytes + FoundPartitionList::capacity * sizeof(VolumeRecord);

// The returned load carries only a fault, and its session stays empty.
PartitionSessionLoad failed(PartitionSessionFault fault) {
  PartitionSessionLoad load;
  load.fault = fault;
  return load;
}

// The mode is stored as a raw number, so only the values of the two PartitionSearchDepth
// enumerators may reach the cast in decodePartitionSession.
bool knownDepth(std::uint32_t mode) {
  return mode == static_cast<std::uint32_t>(PartitionSearchDepth::deep) ||
         mode == static_cast<std::uint32_t>(PartitionSearchDepth::fast);
}

}  // namespace

std::vector<std::uint8_t> encodePartitionSession(const PartitionSession& session) {
  // Zero-initialised, so an absent image, unused path slots and text padding are written as zeros.
  PartitionSessionHeader header{};
  std::memcpy(header.magic, sessionMagic, sizeof sessionMagic);
  header.source.set(session.source);
  header.totalSectors.set(session.totalSectors);
  header.mode.set(static_cast<std::uint32_t>(session.depth));
  header.position.set(session.position);
  // Records beyond the list's capacity are not written, because decoding rejects a count above it.
  const std::size_t found = std::min(session.found.size(), FoundPartitionList::capacity);
  header.foundCount.set(static_cast<std::uint32_t>(found));
  // Without an image, the image record stays zeroed and imagePathCount stays 0; decoding tells the
  // two cases apart by whether the image record's path text is empty.
  if (session.image) {
    header.image = *session.image;
    const std::size_t paths = std::min(session.imagePaths.size(), partitionSessionImagePaths);
    for (std::size_t i = 0; i < paths; ++i) header.imagePaths[i].set(session.imagePaths[i]);
    header.imagePathCount.set(static_cast<std::uint32_t>(paths));
  }
  // The header is followed by exactly the written records; with 2 found this is 35,539 + 2 ×
  // sizeof(VolumeRecord) bytes, the size decoding demands.
  std::vector<std::uint8_t> bytes(partitionSessionHeaderBytes + found * sizeof(VolumeRecord));
  std::memcpy(bytes.data(), &header, sizeof header);
  if (found != 0) std::memcpy(bytes.data() + sizeof header, session.found.data(), found * sizeof(VolumeRecord));
  return bytes;
}

PartitionSessionLoad decodePartitionSession(std::span<const std::uint8_t> bytes) {
  // A buffer too short for the header, or one whose first four bytes differ, is not a session at
  // all rather than a damaged one.
  if (bytes.size() < partitionSessionHeaderBytes || !std::equal(sessionMagic, sessionMagic + 4, bytes.begin()))
    return failed(PartitionSessionFault::notASession);
  PartitionSessionHeader header;
  std::memcpy(&header, bytes.data(), sizeof header);
  const std::uint32_t found = header.foundCount.get();
  const std::uint32_t paths = header.imagePathCount.get();
  const bool image = header.image.imagePath.get().size() != 0;
  // Each check guards a later step: the mode feeds the enum cast, the source text must be
  // terminated, and the count sizes the records read. The path count bounds the copy loop, and it
  // is only checked, and only used, when an image is named.
  if (!knownDepth(header.mode.get()) || !header.source.terminated() || found > FoundPartitionList::capacity ||
      header.position.get() > header.totalSectors.get() || (image && paths > partitionSessionImagePaths))
    return failed(PartitionSessionFault::badHeader);
  // The bytes must end exactly after the counted records, so a truncated or padded file is a size
  // mismatch rather than a header fault.
  if (bytes.size() != partitionSessionHeaderBytes + std::size_t{found} * sizeof(VolumeRecord))
    return failed(PartitionSessionFault::sizeMismatch);

  PartitionSession session;
  session.source = header.source.get();
  session.totalSectors = header.totalSectors.get();
  session.depth = static_cast<PartitionSearchDepth>(header.mode.get());
  session.position = header.position.get();
  session.found.resize(found);
  if (found != 0)
    std::memcpy(session.found.data(), bytes.data() + partitionSessionHeaderBytes, found * sizeof(VolumeRecord));
  // A partition the session names beyond its disk cannot be explored there.
  const bool inside = std::all_of(session.found.begin(), session.found.end(), [&](const VolumeRecord& record) {
    // The test is written as count <= total − start, after start < total, so that start + count
    // cannot overflow. With totalSectors 1,000, a record at 900 may count up to 100 sectors; 101
    // fails.
    return record.startSector.get() < session.totalSectors &&
           record.sectorCount.get() <= session.totalSectors - record.startSector.get();
  });
  // One record outside the disk rejects the whole file.
  if (!inside) return failed(PartitionSessionFault::badHeader);
  if (image) {
    session.image = header.image;
    for (std::uint32_t i = 0; i < paths; ++i) session.imagePaths.push_back(header.imagePaths[i].get());
  }
  PartitionSessionLoad load;
  load.session = std::move(session);
  return load;
}

bool savePartitionSession(std::u16string_view path, const PartitionSession& session) {
  const std::vector<std::uint8_t> bytes = encodePartitionSession(session);
  // Any earlier file at the path is replaced.
  auto created = platform::File::open(path, platform::FileOpenMode::createOrTruncate);
  if (!created.ok()) return false;
  platform::File& file = created.value();
  const platform::IoStatus written = file.write(std::as_bytes(std::span<const std::uint8_t>(bytes)));
  // A short write counts as a failure even when the call itself reports success.
  const bool whole = written.ok() && written.transferred == bytes.size();
  // close() is evaluated before whole is tested, so the file is always closed. On any failure the
  // partial file is removed, and the result of the removal is ignored.
  if (file.close().ok() && whole) return true;
  (void)platform::removeFile(path);
  return false;
}

PartitionSessionLoad loadPartitionSession(std::u16string_view path) {
  auto opened = platform::File::open(path, platform::FileOpenMode::readExisting);
  if (!opened.ok()) return failed(PartitionSessionFault::unreadable);
  platform::File& file = opened.value();
  const auto size = file.size();
  if (!size.ok()) return failed(PartitionSessionFault::unreadable);
  // A file too short for the header is treated like a wrong magic, without reading it.
  if (size.value() < partitionSessionHeaderBytes) return failed(PartitionSessionFault::notASession);
  // The magic first: a scan session (far larger than any partition
  // session) is another kind of file, not a damaged one of these.
  std::array<std::uint8_t, sizeof sessionMagic> magic{};
  const platform::IoStatus head = file.readAt(0, std::as_writable_bytes(std::span<std::uint8_t>(magic)));
  if (!head.ok() || head.transferred != magic.size()) return failed(PartitionSessionFault::unreadable);
  if (std::memcmp(magic.data(), sessionMagic, magic.size()) != 0) return failed(PartitionSessionFault::notASession);
  // No session holds more than a full list: a larger file is not read in.
  if (size.value() > largestSessionBytes) return failed(PartitionSessionFault::sizeMismatch);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.value()));
  const platform::IoStatus read = file.readAt(0, std::as_writable_bytes(std::span<std::uint8_t>(bytes)));
  if (!read.ok() || read.transferred != bytes.size()) return failed(PartitionSessionFault::unreadable);
  // The decoder repeats every check on the bytes themselves.
  return decodePartitionSession(bytes);
}

PartitionSearchState searchStateOf(const PartitionSession& session) {
  // A resumed search always starts with the tail pass not done, since the file has no field for
  // it.
  return {.depth = session.depth, .position = session.position, .tailPassDone = false, .found = session.found};
}

}  // namespace orvicel
