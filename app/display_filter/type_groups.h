// The groups of file types the dialog's radio buttons choose: each puts a
// fixed list of masks into the mask edit and names its types in a tooltip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvicel {

enum class TypeGroup : std::uint8_t { anyFile, graphic, audio, video, office, system };
inline constexpr std::size_t typeGroupCount = 6;

// The mask list the group sets ("*" for any file, else "*.jpg, *.jpeg, ...").
std::u16string_view typeGroupMasks(TypeGroup group);

// The tooltip: "*.*" for any file, else the group's extensions in capitals
// ("JPG, JPEG, ...").
std::u16string typeGroupTooltip(TypeGroup group);

}  // namespace orvicel
