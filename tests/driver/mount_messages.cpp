/*
 * Writes mount messages to standard error as one line each. Every message kind maps to a fixed
 * sentence, and the path, converted to UTF-8, is put in front of it when one is given.
 */
#include "tests/driver/mount_messages.h"

#include <cstdio>
#include <string>

#include "platform/utf.h"

namespace orvicel::test {
namespace {

const char* messageText(MountMessage message) {
  switch (message) {
    case MountMessage::cannotOpenImage: return "the image cannot be opened";
    case MountMessage::cannotOpenDrive: return "the drive cannot be opened";
    case MountMessage::cannotLocateFat16: return "no FAT16 file system could be located";
    case MountMessage::cannotLocateFat32: return "no FAT32 file system could be located";
    case MountMessage::imageTooSmall: return "the image holds not one whole sector";
    case MountMessage::startBeyondImage: return "the start sector lies beyond the image's end";
    case MountMessage::noFileSystem: return "no file system recognised";
    case MountMessage::mftFromMirror: return "the $MFT record was unusable, its mirror's copy is used";
    case MountMessage::noMftRecord: return "no usable $MFT record in the MFT or its mirror";
  }
  // A value outside the enumeration still gets a general sentence.
  return "the mount failed";
}

}  // namespace

void StderrMountMessages::mountMessage(MountMessage message, std::u16string_view path) {
  const std::string where = platform::utf16ToUtf8(path);
  // For example, "orvicel-driver: disk.img: no file system recognised". With an empty path, only
  // the sentence follows the program's name.
  std::fprintf(stderr, "orvicel-driver: %s%s%s\n", where.c_str(), where.empty() ? "" : ": ", messageText(message));
}

}  // namespace orvicel::test
