/*
 * Writes and reads a session file. It holds the four result lists and the allocation map as
 * compressed areas, then the three name streams, then the trailer, whose table gives each block's
 * offset, length, stored size and checksum. Writing goes through OffsetSink, which tracks offsets
 * for the table, refuses to pass 32-bit offsets and keeps the current block's CRC. Loading reads
 * the trailer from the file's end and restores the lists and the map through BlockSource. It then
 * compares the trailer's counts with the lists, and only then reads names, since the name streams
 * walk the records.
 */
#include "scan/session/session_file.h"

#include <limits>
#include <optional>

#include "core/crc32.h"
#include "filesystems/store/scan_entry_list.h"
#include "scan/session/name_block_stream.h"
#include "scan/session/session_checksums.h"

namespace orvicel {
namespace {

// Counts what passes through, refuses to pass the 32-bit offsets of the
// block table, and keeps the checksum of the block being written.
class OffsetSink final : public ByteSink {
 public:
  explicit OffsetSink(ByteSink& sink) : sink_(sink) {}
  bool write(std::span<const std::uint8_t> bytes) override {
    // The test subtracts from the maximum so the sum cannot overflow. At offset 0xFFFFFF00 a write
    // of 0x100 bytes is refused, while 0xFF bytes pass. The trailer's own write is held to the
    // same limit.
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max() - offset_) {
      tooLarge = true;
      return false;
    }
    if (!sink_.write(bytes)) return false;
    offset_ += bytes.size();
    // The CRC grows only with bytes that were written.
    blockCrc_ = crc32(bytes, blockCrc_);
    return true;
  }
  std::uint64_t offset() const { return offset_; }
  // Called at each block's start, so blockChecksum covers that block's bytes alone.
  void startBlock() { blockCrc_ = 0; }
  std::uint32_t blockChecksum() const { return blockCrc_; }
  bool tooLarge = false;

 private:
  ByteSink& sink_;
  std::uint64_t offset_ = 0;
  std::uint32_t blockCrc_ = 0;
};

// The bytes of one block: reads go forward from its offset and stop at its
// stored size.
class BlockSource final : public ByteSource {
 public:
  BlockSource(SessionFileBytes& file, const SessionBlock& block)
      : file_(file), at_(block.fileOffset.get()), left_(block.storedBytes.get()) {}
  bool read(std::span<std::uint8_t> out) override {
    // A read past the block's stored size fails instead of running into the next block.
    if (out.size() > left_ || !file_.readAt(at_, out)) return false;
    at_ += out.size();
    left_ -= out.size();
    return true;
  }
  // Whether the reader took every byte stored for the block.
  bool exhausted() const { return left_ == 0; }

 private:
  SessionFileBytes& file_;
  std::uint64_t at_;
  std::uint64_t left_;
};

struct ListBlock {
  SessionBlockId id;
  // A pointer to member, so one loop serves every list of a ResultLists.
  DynList ResultLists::*list;
  SessionStep saving;
  SessionStep loading;
};

constexpr ListBlock listBlocks[] = {
    {SessionBlockId::startClusterCache, &ResultLists::startClusterCache, SessionStep::savingStartClusterCache,
     SessionStep::loadingStartClusterCache},
    {SessionBlockId::entryList, &ResultLists::entryList, SessionStep::savingEntryList, SessionStep::loadingEntryList},
    {SessionBlockId::rebuildList, &ResultLists::rebuildList, SessionStep::savingRebuildList,
     SessionStep::loadingRebuildList},
    {SessionBlockId::rawList, &ResultLists::rawList, SessionStep::savingRawList, SessionStep::loadingRawList},
};

struct NameBlock {
  SessionBlockId id;
  DynList ResultLists::*list;
  NameStore ResultLists::*names;  // the rebuild list's records borrow the lost names
  SessionStep saving;
  SessionStep loading;
};

// In the file's order, which differs from the table's.
constexpr NameBlock nameBlocks[] = {
    {SessionBlockId::lostNames, &ResultLists::entryList, &ResultLists::lostNames, SessionStep::savingLostNames,
     SessionStep::loadingLostNames},
    {SessionBlockId::rawNames, &ResultLists::rawList, &ResultLists::rawNames, SessionStep::savingRawNames,
     SessionStep::loadingRawNames},
    {SessionBlockId::rebuildNames, &ResultLists::rebuildList, &ResultLists::lostNames,
     SessionStep::savingRebuildNames, SessionStep::loadingRebuildNames},
};

// The trailer's counts come from the lists it was saved with: a list that
// holds fewer records than they count, or a name stream saved for a list
// that is empty (or missing for one that is not), means the table or a
// count has changed since. Answers the list that disagrees.
std::optional<SessionBlockId> listDisagreeingWithTrailer(const SessionTrailer& trailer, const ResultLists& lists) {
  const std::uint64_t entries = scanEntryCount(lists.entryList);
  // Both lostCount and entryCount are bounded by the records of entryList.
  if (trailer.lostCount.get() > entries || trailer.entryCount.get() > entries) return SessionBlockId::entryList;
  if (trailer.rawCount.get() > scanEntryCount(lists.rawList)) return SessionBlockId::rawList;
  for (const NameBlock& names : nameBlocks) {
    // For example, a rawList loaded with records while rawNames has 0 stored bytes reports
    // rawNames.
    const bool hasRecords = scanEntryCount(lists.*names.list) != 0;
    if (hasRecords != (trailer.block(names.id).storedBytes.get() != 0)) return names.id;
  }
  return std::nullopt;
}

// The table entry is cleared first, so an empty area leaves a zeroed entry, which loading skips by
// its 0 length.
bool writeArea(OffsetSink& sink, SessionTrailer& trailer, SessionBlockId id, std::span<const std::uint8_t> area) {
  SessionBlock& block = trailer.block(id);
  block = {};
  if (area.empty()) return true;
  const std::uint64_t offset = sink.offset();
  sink.startBlock();
  const auto written = writeCompressedStream(sink, area);
  if (!written) return false;
  // The casts keep every bit: OffsetSink never lets offsets pass 32 bits, and callers check
  // lengths with fitsTable before writing.
  block.fileOffset.set(static_cast<std::uint32_t>(offset));
  block.length.set(static_cast<std::uint32_t>(area.size()));
  block.storedBytes.set(static_cast<std::uint32_t>(written->bytesWritten));
  trailer.lastBlockBytes[static_cast<std::size_t>(id)].set(written->lastBlockBytes);
  trailer.checksums.blocks[static_cast<std::size_t>(id)].set(sink.blockChecksum());
  return true;
}

SessionWriteResult failure(const OffsetSink& sink) {
  return sink.tooLarge ? SessionWriteResult::tooLarge : SessionWriteResult::writeFailed;
}

bool fitsTable(std::uint64_t length) { return length <= std::numeric_limits<std::uint32_t>::max(); }

}  // namespace

SessionWriteResult writeSessionBlocks(ByteSink& out, const ResultLists& lists, const AllocationMap* map,
                                      SessionTrailer& trailer, SessionProgress& progress) {
  OffsetSink sink(out);
  // Blocks that are not written keep a 0 checksum.
  trailer.checksums = {};
  for (const ListBlock& list : listBlocks) {
    const DynList& records = lists.*list.list;
    // The length is checked before anything of the list is written.
    if (!fitsTable(records.length)) return SessionWriteResult::tooLarge;
    if (records.length != 0) progress.step(list.saving);
    if (!writeArea(sink, trailer, list.id, {records.data, static_cast<std::size_t>(records.length)}))
      return failure(sink);
  }
  // A missing map or an empty one gets a zeroed table entry.
  const bool hasMap = map != nullptr && map->byteSize() != 0;
  if (hasMap && !fitsTable(map->byteSize())) return SessionWriteResult::tooLarge;
  if (hasMap) progress.step(SessionStep::savingAllocationMap);
  if (!writeArea(sink, trailer, SessionBlockId::allocationMap,
                 hasMap ? map->bytes() : std::span<const std::uint8_t>{}))
    return failure(sink);

  for (const NameBlock& names : nameBlocks) {
    SessionBlock& block = trailer.block(names.id);
    block = {};
    const DynList& records = lists.*names.list;
    // An empty list gets no name stream. Loading treats a stream stored for an empty list, or
    // missing for a non-empty one, as a disagreement.
    if (records.length == 0) continue;
    progress.step(names.saving);
    const std::uint64_t offset = sink.offset();
    sink.startBlock();
    const auto written = writeStringBlocks(sink, records, lists.*names.names);
    if (!written) return failure(sink);
    // nameBytes is known only after the stream is written, so this check comes after the write.
    if (!fitsTable(written->nameBytes)) return SessionWriteResult::tooLarge;
    block.fileOffset.set(static_cast<std::uint32_t>(offset));
    block.length.set(static_cast<std::uint32_t>(written->nameBytes));
    block.storedBytes.set(static_cast<std::uint32_t>(written->bytesWritten));
    trailer.checksums.blocks[static_cast<std::size_t>(names.id)].set(sink.blockChecksum());
  }

  progress.step(SessionStep::finalizing);
  // These fields come before the checksums member, so they are set before the head checksum that
  // covers them.
  trailer.magic = sessionMagic;
  trailer.version.set(sessionFormatVersion);
  trailer.checksums.tag = sessionChecksumTag;
  trailer.checksums.head.set(sessionHeadChecksum(trailer));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&trailer);
  // The trailer goes through the sink, so it also counts toward the 32-bit limit.
  if (!sink.write({bytes, sizeof trailer})) return failure(sink);
  return SessionWriteResult::written;
}

SessionTrailerRead readSessionTrailer(SessionFileBytes& file) {
  SessionTrailerRead read;
  const std::uint64_t size = file.size();
  if (size < sessionTrailerBytes) return read;
  auto trailer = std::make_unique<SessionTrailer>();
  // The trailer is the file's last sessionTrailerBytes.
  if (!file.readAt(size - sessionTrailerBytes, {reinterpret_cast<std::uint8_t*>(trailer.get()), sizeof *trailer}))
    return read;
  // The trailer is handed out with whatever problem checkSessionTrailer found, so the caller
  // decides what to do with it.
  read.problem = checkSessionTrailer(*trailer, size);
  read.trailer = std::move(trailer);
  return read;
}

SessionLoad loadSessionBlocks(SessionFileBytes& file, const SessionTrailer& trailer, ResultLists& lists,
                              AllocationMap* map, SessionProgress& progress) {
  SessionLoad load;
  // Fills in the failed block and returns the load, so each failure site is one return.
  const auto damaged = [&load](SessionBlockId id) {
    load.result = SessionLoadResult::damagedList;
    load.failedBlock = id;
    return load;
  };
  for (const ListBlock& list : listBlocks) {
    const SessionBlock& block = trailer.block(list.id);
    // A length of 0 means the list was empty when saved, so there is nothing to read.
    if (block.length.get() == 0) continue;
    progress.step(list.loading);
    if (!sessionBlockIntact(file, trailer, list.id)) return damaged(list.id);
    BlockSource source(file, block);
    // A read that answers 0, or one that leaves stored bytes unread, counts as damage.
    if (dynListReadCompressedStream(lists.*list.list, block.length.get(), source, block.storedBytes.get()) == 0 ||
        !source.exhausted())
      return damaged(list.id);
  }
  const SessionBlock& mapBlock = trailer.block(SessionBlockId::allocationMap);
  // The map is loaded only into a map of exactly the stored size. Otherwise it is left untouched
  // without reporting damage.
  if (map != nullptr && mapBlock.length.get() != 0 && map->byteSize() == mapBlock.length.get()) {
    progress.step(SessionStep::loadingAllocationMap);
    if (!sessionBlockIntact(file, trailer, SessionBlockId::allocationMap)) return damaged(SessionBlockId::allocationMap);
    BlockSource source(file, mapBlock);
    if (!readCompressedStream(source, map->bytes(), mapBlock.storedBytes.get()) || !source.exhausted())
      return damaged(SessionBlockId::allocationMap);
  }
  // The counts are checked before the names, because the name reader walks these records.
  if (const auto disagreeing = listDisagreeingWithTrailer(trailer, lists)) return damaged(*disagreeing);
  for (const NameBlock& names : nameBlocks) {
    DynList& records = lists.*names.list;
    if (scanEntryCount(records) == 0) continue;
    progress.step(names.loading);
    // A stream whose bytes changed still gives what names it can; the user
    // is told that some may be wrong or missing.
    const bool intact = sessionBlockIntact(file, trailer, names.id);
    // Every record's name slot still holds a handle of the saving process:
    // the reader replaces it by a name of this one or clears it.
    const SessionBlock& block = trailer.block(names.id);
    BlockSource source(file, block);
    const NameStreamRead read = readStringBlocks(source, records, lists.*names.names);
    // A damaged stream is counted but does not stop loading. A stream that gave a different number
    // of name bytes than the table records counts as damaged too.
    if (!intact || !read.intact || read.nameBytes != block.length.get()) ++load.damagedNameStreams;
  }
  return load;
}

}  // namespace orvicel
