// The disk's files opened through the platform layer: what the product uses.
#pragma once

#include "vixdisk/extent_file.h"

namespace orvicel::vixdisk {

class PlatformFiles final : public FileOpener {
 public:
  OpenedFile open(std::u16string_view path, bool writable) override;
};

}  // namespace orvicel::vixdisk
