// What the recovery worker hands the saving dialog: the bars of the current
// file and of the whole recovery, and the current file's name. Each waits
// in a mailbox, so that the worker posts a message only when none is on its
// way, and the window shows the latest when it arrives.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "app/scan_windows/latest_value_mailbox.h"

namespace orvicel {

class SavingMail {
 public:
  LatestValueMailbox filePercent;
  LatestValueMailbox overallPercent;

  // Worker: true when the window must be told of a new name.
  bool putFileName(std::u16string_view name);
  // Window, on the message: the latest name.
  std::u16string takeFileName();

 private:
  std::mutex nameLock_;
  std::u16string name_;
  std::uint64_t namesPut_ = 0;  // under nameLock_
  LatestValueMailbox nameNumber_;
};

}  // namespace orvicel
