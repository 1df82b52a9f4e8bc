// Which system errors mean "the device is gone" (unplugged, powered off,
// medium removed) rather than "this sector is bad". The first kind makes a
// reader wait for the device to come back; the second makes it salvage the
// block sector by sector.
#pragma once

#include <cstdint>

namespace orvicel {

bool isDeviceGoneError(std::uint32_t systemError);

// Which system errors mean "this device does not read at all": it answers
// the system's queries about it (as emulated drives do) but refuses every
// read as an operation it does not support. No sector of it is bad.
bool isReadRefusedError(std::uint32_t systemError);

// One code of each kind on this system, for tests and fakes.
std::uint32_t deviceGoneErrorCode();
std::uint32_t badSectorErrorCode();

}  // namespace orvicel
