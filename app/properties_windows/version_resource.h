// The version resource of a Windows program (a VS_VERSIONINFO block) and
// where it lies in the program's file. Both read bytes that come from a
// scanned disk: every length and offset is checked against the bytes at
// hand, and a damaged block or image gives what could be read, never a
// read outside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace orvicel {

struct VersionInfo {
  // The high word pair of the file version (dwFileVersionMS); 0 without
  // fixed file information.
  std::uint32_t fileVersionMs = 0;
  // The "FileDescription" string, when a string table holds one.
  std::optional<std::u16string> description;
};

// Walks a VS_VERSIONINFO block: the fixed file information of the root and,
// among the root's children, the "StringFileInfo" node, whose string tables
// are searched for "FileDescription" (key compared without regard to case;
// a later table's string replaces an earlier one's).
VersionInfo parseVersionInfo(std::span<const std::byte> block);

// Reads `into.size()` bytes of a file from `offset` on; returns how many
// were read (fewer at its end or before a read that fails).
using FileBytesReader = std::function<std::size_t(std::uint64_t offset, std::span<std::byte> into)>;

// The version resource of a PE image (32- or 64-bit) read through `read`:
// its resource directory's first RT_VERSION entry, parsed. None when the
// file is no PE image or holds no readable version resource.
std::optional<VersionInfo> readProgramVersionInfo(const FileBytesReader& read);

}  // namespace orvicel
