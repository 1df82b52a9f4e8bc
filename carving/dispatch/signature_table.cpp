/*
 * Turns the catalogue's signatures into a constant slot table at compile time: orderedCandidates
 * gathers and sorts them, buildSlotIndex gives each distinct first word a group number, and check
 * maps a unit's first word to its group and tries that group's candidates in order. A throw during
 * this constant evaluation stops the build, so a catalogue that breaks a rule does not compile.
 */
#include "carving/dispatch/signature_table.h"

#include <algorithm>
#include <array>

#include "carving/types/catalogue_rows.h"

namespace orvicel {

namespace {

// One signature with its type copied in; where decidesAlone is set, check returns the type without
// calling the test.
struct Candidate {
  RawHeadCheck check = nullptr;
  std::uint16_t word = 0;
  std::uint8_t rank = 0;
  RawTypeIndex type = noRawType;
  bool decidesAlone = false;
};

constexpr std::size_t countSignatures() {
  std::size_t count = 0;
  raw_types::forEachRow([&count](const RawFileType& type) { count += type.signatures.count; });
  return count;
}

constexpr std::size_t candidateCount = countSignatures();

// The catalogue's signatures in the order the walk tries them: by word, then
// rank, then catalogue position.
using Candidates = std::array<Candidate, candidateCount>;

constexpr Candidates orderedCandidates() {
  Candidates candidates{};
  std::size_t next = 0;
  raw_types::forEachRow([&](const RawFileType& type) {
    for (std::size_t i = 0; i < type.signatures.count; ++i) {
      const RawSignature& signature = type.signatures.items[i];
      // The boot-sector slot is added separately by buildSlotIndex, so no catalogue signature may
      // claim its word.
      if (signature.word == bootSectorWord) throw "the boot-sector word is no type's signature";
      candidates[next++] = {.check = signature.check,
                            .word = signature.word,
                            .rank = signature.rank,
                            .type = type.index,
                            .decidesAlone = signature.decidesAlone};
    }
  });
  // Sorting by word first makes each word's candidates contiguous, which buildSlotIndex relies on;
  // lower rank is tried first and the type index breaks ties.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.word != b.word) return a.word < b.word;
    if (a.rank != b.rank) return a.rank < b.rank;
    return a.type < b.type;
  });
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const Candidate& before = candidates[i - 1];
    // A test that always holds would hide every type tried after it.
    if (before.word == candidates[i].word && before.decidesAlone) throw "a word that decides alone is shared";
  }
  return candidates;
}

constexpr Candidates candidates = orderedCandidates();

// The 65,536 slots as one byte each, naming a group of candidates; 0 is the
// empty slot. A byte per slot keeps the table within 64 KiB, where it stays
// cached while the walk looks up noise.
struct SlotIndex {
  struct Group {
    std::uint16_t first = 0;  // into candidates
    std::uint16_t end = 0;
  };
  std::array<std::uint8_t, 65536> slots{};
  std::array<Group, 256> groups{};
  std::array<std::uint16_t, 256> typeWords{};
  std::size_t typeWordCount = 0;
  std::uint8_t bootSlot = 0;
};

constexpr SlotIndex buildSlotIndex() {
  SlotIndex index;
  std::size_t next = 1;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const std::uint16_t word = candidates[i].word;
    // A candidate of the word just seen only widens the current group's end.
    if (i > 0 && candidates[i - 1].word == word) {
      ++index.groups[next - 1].end;
      continue;
    }
    // Group 0 means an empty slot, leaving 255 numbers for words.
    if (next == index.groups.size()) throw "more signature words than slot numbers";
    index.slots[word] = static_cast<std::uint8_t>(next);
    index.groups[next] = {.first = static_cast<std::uint16_t>(i), .end = static_cast<std::uint16_t>(i + 1)};
    index.typeWords[index.typeWordCount++] = word;
    ++next;
  }
  // The boot slot needs one more free number after all the type words.
  if (next == index.groups.size()) throw "more signature words than slot numbers";
  index.bootSlot = static_cast<std::uint8_t>(next);
  index.slots[bootSectorWord] = index.bootSlot;
  return index;
}

constexpr SlotIndex slotIndex = buildSlotIndex();

}  // namespace

RawSignatureTable::RawSignatureTable(bool rawAnalysis) : rawAnalysis_(rawAnalysis) {}

RawTypeIndex RawSignatureTable::check(RawUnitHead head) const {
  // Bytes 0 and 1 form the word little-endian: EB 52 gives 0x52EB, the boot-sector slot.
  const std::uint8_t slot = slotIndex.slots[firstWordOf(head[0], head[1])];
  if (slot == 0) return noRawType;
  if (slot == slotIndex.bootSlot) return bootSectorCandidate;
  // The boot slot is tested before this, so it answers even with RAW analysis off.
  if (!rawAnalysis_) return noRawType;
  const SlotIndex::Group group = slotIndex.groups[slot];
  for (std::size_t i = group.first; i < group.end; ++i) {
    // The first candidate that decides alone or whose test holds wins; later ones in the group are
    // not tried.
    if (candidates[i].decidesAlone || candidates[i].check(head)) return candidates[i].type;
  }
  return noRawType;
}

bool RawSignatureTable::registered(std::uint16_t word) { return slotIndex.slots[word] != 0; }

std::span<const std::uint16_t> RawSignatureTable::typeSlotWords() {
  // typeWords was filled in ascending word order and never holds the boot-sector word.
  return std::span<const std::uint16_t>(slotIndex.typeWords).first(slotIndex.typeWordCount);
}

}  // namespace orvicel
