// How the saving of one file ended, for the recovery's report and for
// callers that fill a buffer (previews, the content search).
#pragma once

#include <cstdint>

namespace orvicel {

enum class SaveEnd : std::uint8_t {
  complete,     // every byte of the file was passed on
  notCreated,   // the output file could not be created
  nameTaken,    // the output name exists and the run blocks duplicates: skipped as the user asked
  notSaved,     // nothing here reads this kind of entry
  outOfMemory,  // no room for the buffer of the file or of its reads
  stopped,      // the recovery was aborted or the search stopped
  writerEnded,  // the writer took no more: a full buffer, a matcher that has seen enough
  writeFailed,  // the output could not be written (a full disk): what was written of it is removed
  skipped,      // the user skipped the file: its output holds what was written before
  deviceLost,   // the wait for a disconnected device was ended
  dataEnded,    // the entry's data ends before its size: the output is shorter
};

// What a reassembling recovery made of the order of a file's clusters.
enum class Reassembly : std::uint8_t {
  notAsked,        // a plain recovery, or a file whose clusters a chain or run list gives
  asFound,         // the order Recover reads holds (or nothing tells another): saved as Recover saves it
  reassembled,     // put together in another order, which its format (or the claims of other files) confirms
  notReassembled,  // its order could not be established: saved as Recover saves it
};

struct SaveOutcome {
  SaveEnd end = SaveEnd::complete;
  std::uint64_t bytesPassed = 0;      // bytes of the file passed on
  std::uint64_t unreadableBytes = 0;  // of those, zeros in place of bytes the device failed
  bool chainBroken = false;           // the chain broke off: the file was read contiguously
  Reassembly reassembly = Reassembly::notAsked;
};

}  // namespace orvicel
