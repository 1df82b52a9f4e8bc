// How the layer's inner parts report failure: the public error code plus,
// only on failure, a sentence saying which file and which value, for the log.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "vixdisk/vixdisk.h"

namespace orvicel::vixdisk {

struct [[nodiscard]] Status {
  VixDiskError error = vixDiskOk;
  std::string detail;

  bool ok() const { return error == vixDiskOk; }
  VixDiskError code() const { return vixDiskErrorCode(error); }
};

inline Status failure(VixDiskError code, std::string detail, std::uint32_t systemError = 0) {
  return Status{code | (static_cast<VixDiskError>(systemError) << 32), std::move(detail)};
}

inline Status success() { return Status{}; }

}  // namespace orvicel::vixdisk
