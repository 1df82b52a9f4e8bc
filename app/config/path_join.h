// Paths made of a folder and names, into the program's fixed path buffers.
#pragma once

#include <initializer_list>
#include <span>
#include <string_view>

namespace orvicel {

// The parts one after another. A result that would not fit leaves the
// buffer empty and gives false: a cut path names another file, and the
// program must never create, read or delete that one instead.
bool joinPath(std::span<char16_t> out, std::initializer_list<std::u16string_view> parts);

}  // namespace orvicel
