// RAR blocks laid out as the archiver writes them, header CRC included, for
// the analyser tests (no tool on this system writes RAR archives).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvicel::test {

using BlockBytes = std::vector<std::uint8_t>;

// A RAR 4 block: CRC, `type`, `flags`, header size, then `fields` (with flag
// 0x8000 they begin with the data size), then `dataBytes` bytes of data.
BlockBytes rar4Block(std::uint8_t type, std::uint16_t flags, const BlockBytes& fields, std::size_t dataBytes = 0);
BlockBytes rar4Marker();

// A RAR 5 block: CRC, header size, `type`, `flags`, the data size when
// flag 2 is set, then `fields`, then `dataBytes` bytes of data.
BlockBytes rar5Block(std::uint64_t type, std::uint64_t flags, const BlockBytes& fields, std::size_t dataBytes = 0);
BlockBytes rar5Signature();

// A whole archive: the signature, the main header, two stored members and
// the end block.
BlockBytes rar4Archive();
BlockBytes rar5Archive();

}  // namespace orvicel::test
