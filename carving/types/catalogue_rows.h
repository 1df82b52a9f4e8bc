// Every family's rows in one walk, for the tables built from them at compile
// time: the catalogue by position, the two-byte dispatch by signature.
#pragma once

#include <cstddef>

#include "carving/types/archives.h"
#include "carving/types/audio_video.h"
#include "carving/types/documents.h"
#include "carving/types/pictures.h"
#include "carving/types/text_kinds.h"

namespace orvicel::raw_types {

// Calls `visit` with every row of every family.
template <typename Visit>
constexpr void forEachRow(Visit&& visit) {
  for (const RawFileType& type : archiveTypes) visit(type);
  for (const RawFileType& type : pictureTypes) visit(type);
  for (const RawFileType& type : audioVideoTypes) visit(type);
  for (const RawFileType& type : documentTypes) visit(type);
  for (const RawFileType& type : textTypes) visit(type);
}

inline constexpr std::size_t rowCount = archiveTypes.size() + pictureTypes.size() + audioVideoTypes.size() +
                                        documentTypes.size() + textTypes.size();

}  // namespace orvicel::raw_types
