// The file a save writes, from what the save dialog answered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel {

// The save dialog's first filter: session files, "*.ovs".
inline constexpr std::uint32_t sessionFileFilterIndex = 1;
inline constexpr std::u16string_view sessionFileExtension = u".ovs";

// The chosen path with ".ovs" appended when its file name has no extension
// and the session filter was chosen; otherwise the path as chosen (the
// "all files" filter keeps a bare name bare).
std::u16string sessionSavePath(std::u16string_view chosen, std::uint32_t filterIndex);

// The chosen path with `extension` appended when its file name has none.
std::u16string pathWithDefaultExtension(std::u16string_view chosen, std::u16string_view extension);

}  // namespace orvicel
