// RawFileType: what the program knows about one carvable type, as constant
// data. Everything that changes during an exploration (how many items of the
// type were found, whether its results-tree item exists) lives in
// RawExplorationState, never here, so one table serves every scan thread.
#pragma once

#include <cstdint>
#include <string_view>

#include "carving/analysis/analyser_contract.h"
#include "carving/types/fixed_text.h"
#include "carving/types/raw_signature.h"

namespace orvicel {

// How the size of a hit of the type is found.
enum class RawSizing : std::uint8_t {
  // No analyser: the hit stays pending until the next hit or until the walk
  // passes maxSize bytes; its size is the distance or maxSize.
  pending,
  // A size analyser of the type's format decides. Until that analyser is
  // built (`analyser` is none), the engine treats the type as pending.
  analysed,
  // Never dispatched itself: only an analyser, a finisher or the text
  // detection produces it. It counts as having an analyser.
  outcomeOnly,
};

// How far the carving walk may jump past a hit of the type once its
// analyser sized it.
enum class RawBodySkip : std::uint8_t {
  // To the next unit: files the body holds (a JPEG's previews, a PDF's
  // pictures) are found as well.
  none,
  // Over the body the analyser walked (archives, streams of frames or
  // packets, whose content could start false hits), unless its size is only
  // an estimate: a damaged file must not hide the intact one behind it. A
  // walk cut short resumes where the analyser says.
  walkedBody,
  // Over the body only when the analyser saw the file's end.
  verifiedBody,
};

using RawTypeText = FixedText<16>;

struct RawFileType {
  RawTypeIndex index = noRawType;  // position in the catalogue, stored in carved entries and session files
  RawTypeText extension;           // with the leading dot, as shown: ".jpg", ".JAR"
  RawTypeText extensionA;          // the same in the 8-bit form (lower case for a few types)
  RawTypeText label;               // the results-tree item's text
  RawSizing sizing = RawSizing::pending;
  std::uint32_t maxSize = 0;       // pending types: size and horizon of a hit, in bytes; 0 = none
  RawTypeIndex countsIn = noRawType;  // the record whose counter items of this type increment
  bool countedByExtension = true;     // counted again from item extensions after a session load
  bool textFormat = false;            // accepted by the content search's text-only mode
  RawPreCheck preCheck = nullptr;
  RawSizeAnalyser analyser = nullptr;
  RawFinisher finisher = nullptr;
  RawSignatures signatures;  // what recognises its first unit; none for a type only an outcome makes
  RawBodySkip bodySkip = RawBodySkip::none;
  // A hit of the type does not end an open camera RAW photo: it is one of
  // the photo's previews or the metadata text such photos carry.
  bool leavesCameraItemOpen = false;
  std::string_view description;  // long name of the format
  std::string_view application;  // an application that makes it

  // The record's extension without its dot.
  constexpr std::u16string_view extensionW() const { return extension.wide().substr(1); }
  constexpr std::string_view extensionNarrow() const { return extensionA.narrow().substr(1); }

  constexpr bool dispatchedBySize() const { return sizing == RawSizing::analysed && analyser != nullptr; }

  // Modifiers for the rows of the type tables.
  template <typename Field>
  constexpr RawFileType with(Field RawFileType::*field, Field value) const {
    RawFileType copy = *this;
    copy.*field = value;
    return copy;
  }
  constexpr RawFileType sharingCounterOf(RawTypeIndex owner) const {
    return with(&RawFileType::countsIn, owner).notCountedByExtension();
  }
  constexpr RawFileType notCountedByExtension() const { return with(&RawFileType::countedByExtension, false); }
  constexpr RawFileType asTextFormat() const { return with(&RawFileType::textFormat, true); }
  constexpr RawFileType withLowerCaseExtensionA() const { return with(&RawFileType::extensionA, extension.lowered()); }
  constexpr RawFileType madeBy(std::string_view maker) const { return with(&RawFileType::application, maker); }
  constexpr RawFileType analysedBy(RawSizeAnalyser sizeAnalyser) const { return with(&RawFileType::analyser, sizeAnalyser); }
  constexpr RawFileType preCheckedBy(RawPreCheck check) const { return with(&RawFileType::preCheck, check); }
  constexpr RawFileType finishedBy(RawFinisher entryFinisher) const { return with(&RawFileType::finisher, entryFinisher); }
  template <typename... Signature>
  constexpr RawFileType signedBy(Signature... signature) const {
    RawFileType copy = *this;
    for (const RawSignature& one : {RawSignature(signature)...}) {
      if (copy.signatures.count == RawSignatures::capacity) throw "a type has more signatures than a row holds";
      copy.signatures.items[copy.signatures.count++] = one;
    }
    return copy;
  }
  constexpr RawFileType skippingWalkedBody() const { return with(&RawFileType::bodySkip, RawBodySkip::walkedBody); }
  constexpr RawFileType skippingVerifiedBody() const { return with(&RawFileType::bodySkip, RawBodySkip::verifiedBody); }
  constexpr RawFileType leavingCameraItemOpen() const { return with(&RawFileType::leavesCameraItemOpen, true); }
};

constexpr RawFileType makeRawType(RawTypeIndex index, RawTypeText extension, RawTypeText label, RawSizing sizing,
                                  std::uint32_t maxSize, std::string_view description) {
  RawFileType type;
  type.index = index;
  type.extension = extension;
  type.extensionA = extension;
  type.label = label;
  type.sizing = sizing;
  type.maxSize = maxSize;
  type.countsIn = index;
  type.description = description;
  return type;
}

// A type without analyser: hits are sized by distance, at most maxSize bytes.
constexpr RawFileType pendingType(RawTypeIndex index, RawTypeText extension, RawTypeText label,
                                  std::uint32_t maxSize, std::string_view description) {
  return makeRawType(index, extension, label, RawSizing::pending, maxSize, description);
}

// A type whose format has a size analyser.
constexpr RawFileType analysedType(RawTypeIndex index, RawTypeText extension, RawTypeText label,
                                   std::string_view description) {
  return makeRawType(index, extension, label, RawSizing::analysed, 0, description);
}

// A type that only an analyser, a finisher or the text detection produces.
constexpr RawFileType outcomeType(RawTypeIndex index, RawTypeText extension, RawTypeText label,
                                  std::string_view description) {
  return makeRawType(index, extension, label, RawSizing::outcomeOnly, 0, description);
}

}  // namespace orvicel
