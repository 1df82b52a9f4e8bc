// How platform calls report failure: the system's own error code (GetLastError()
// on Windows, errno on posix), never an exception. The codes differ between the
// systems; kindOfSystemError() names the few that callers act on.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

namespace orvicel::platform {

// The outcome of a call that gives back nothing else.
struct [[nodiscard]] SystemStatus {
  uint32_t systemError = 0;

  bool ok() const { return systemError == 0; }
};

// A value, or the system error that prevented it.
template <typename T>
class [[nodiscard]] SystemResult {
 public:
  SystemResult(T value) : value_(std::move(value)) {}
  // A failure; the status must carry a non-zero error.
  SystemResult(SystemStatus failure) : systemError_(failure.systemError) {}

  bool ok() const { return value_.has_value(); }
  uint32_t systemError() const { return systemError_; }
  SystemStatus status() const { return {systemError_}; }

  // Only when ok().
  T& value() & { return *value_; }
  const T& value() const& { return *value_; }
  T&& value() && { return std::move(*value_); }

 private:
  std::optional<T> value_;
  uint32_t systemError_ = 0;
};

enum class SystemErrorKind {
  none,             // 0: success
  notFound,         // the file, folder or a folder on its path does not exist
  alreadyExists,    // the name is taken
  invalidArgument,  // the request itself is malformed
  diskFull,         // the medium (or the user's quota on it) has no room left
  other,
};

SystemErrorKind kindOfSystemError(uint32_t systemError);

// The code this system uses for a malformed request (EINVAL,
// ERROR_INVALID_PARAMETER), for checks the platform layer makes itself.
uint32_t invalidArgumentError();

}  // namespace orvicel::platform
