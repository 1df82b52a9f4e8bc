#include "app/recovery_windows/saving_mail.h"

namespace orvicel {

// The name is stored before its number is put, and the number taken before
// the name is read: a name put in between posts again.
bool SavingMail::putFileName(std::u16string_view name) {
  std::uint64_t number = 0;
  {
    const std::lock_guard guard(nameLock_);
    name_.assign(name);
    number = ++namesPut_;
  }
  return nameNumber_.put(number);
}

std::u16string SavingMail::takeFileName() {
  (void)nameNumber_.take();
  const std::lock_guard guard(nameLock_);
  return name_;
}

}  // namespace orvicel
