// The buffer each thread reads file data into, kept for the thread's life
// and reused by every file it reads: mapping and unmapping pages for each
// file cost more than reading a small one. One reader at a time per thread.
#pragma once

#include <cstddef>
#include <span>

namespace orvicel {

// At least `bytes` of the calling thread's buffer (grown when it is
// smaller; its old content is then gone). Empty when the system has no
// room. Not zero-filled: readers fill every byte they pass on.
std::span<std::byte> threadWorkBuffer(std::size_t bytes);

}  // namespace orvicel
