// What this machine's registry says of a file type: the class its
// extension belongs to, the class's type name and the program its "open"
// command runs, with that program's description and icon. These belong to
// the machine the program runs on, not to the disk explored.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace orvicel::win32 {

struct RegisteredType {
  // None when the extension has no registered class; empty when the class
  // names no type.
  std::optional<std::u16string> typeName;
  // The program of the class's open command, environment variables
  // expanded; empty when there is none.
  std::u16string program;
};

// `dottedExtension` such as ".docx".
RegisteredType registeredTypeOf(std::u16string_view dottedExtension);

// The "FileDescription" of an installed program's version resource.
std::optional<std::u16string> installedProgramDescription(const std::u16string& program);

// The program's first small icon (the caller destroys it); null when none.
HICON installedProgramSmallIcon(const std::u16string& program);

}  // namespace orvicel::win32
