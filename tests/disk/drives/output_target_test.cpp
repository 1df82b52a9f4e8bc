// Overwrite protection over the answers a machine gave: two disks, disk 0
// with C: and D:, disk 1 with E: (also mounted in C:\mnt\e), F: on disks 1
// and 2 (spanned), S: a SUBST of D:\work, T: a SUBST of S:\deeper, Z: a
// mapped share, and the current folder D:\cwd.
#include "disk/drives/output_target.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace orvicel {
namespace {

// Upper-cases only the ASCII letters a to z, which is enough to match the upper-case keys of
// mountPoints; "c:\mnt\e" becomes "C:\MNT\E".
std::u16string upperCased(std::u16string_view text) {
  std::u16string out(text);
  for (char16_t& c : out) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  return out;
}

// Answers every StorageQueries call from the fixed public maps below, so a test can change what
// the machine says before it judges, as the second test does by clearing mountPoints.
class RecordedMachine final : public StorageQueries {
 public:
  std::optional<std::u16string> absolutePath(std::u16string_view path) override {
    if (path.empty()) return std::nullopt;
    if (path.starts_with(u"\\\\") || (path.size() >= 3 && path[1] == u':' && path[2] == u'\\')) return std::u16string(path);
    return u"D:\\cwd\\" + std::u16string(path);
  }
  // Only the upper-case letters in devices are known; F, G and Q have no entry and answer nullopt.
  std::optional<std::u16string> dosDeviceTarget(char16_t letter) override {
    const auto found = devices.find(letter);
    return found == devices.end() ? std::nullopt : std::optional(found->second);
  }
  // The longest recorded mount point the path begins with.
  std::optional<std::u16string> volumeMountPoint(std::u16string_view path) override {
    std::optional<std::u16string> best;
    // The trailing backslash lets a folder that is exactly a mount point match its own key, and
    // keeps "C:\MNT\EX" from matching "C:\MNT\E\"; "C:\mnt\e\out" becomes "C:\MNT\E\OUT\".
    const std::u16string upperPath = upperCased(path) + u"\\";
    for (const auto& [mountPoint, volume] : mountPoints) {
      // Keeps the longest match: for "C:\MNT\E\OUT\" both "C:\" and "C:\MNT\E\" match, and the
      // longer one wins, which leads to Volume{e}.
      if (upperPath.starts_with(mountPoint) && (!best || mountPoint.size() > best->size())) best = mountPoint;
    }
    return best;
  }
  // An exact key lookup; "E:\" and "C:\MNT\E\" both name Volume{e}, so either route reaches the
  // same volume.
  std::optional<std::u16string> volumeGuidPath(std::u16string_view mountPoint) override {
    const auto found = mountPoints.find(std::u16string(mountPoint));
    return found == mountPoints.end() ? std::nullopt : std::optional(found->second);
  }
  // Volume{g} has no entry here, so its disks are unknown, and the table expects undetermined for
  // G:.
  std::optional<std::vector<std::uint32_t>> volumeDiskNumbers(std::u16string_view volume) override {
    const auto found = disks.find(std::u16string(volume));
    return found == disks.end() ? std::nullopt : std::optional(found->second);
  }
  // Only the root of Z: counts as remote; the \\server\share paths are judged without this call.
  bool isRemoteRoot(std::u16string_view root) override { return root == u"Z:\\"; }

  std::map<char16_t, std::u16string> devices{{u'C', u"\\Device\\HarddiskVolume1"},
                                             {u'D', u"\\Device\\HarddiskVolume2"},
                                             {u'E', u"\\Device\\HarddiskVolume3"},
                                             {u'S', u"\\??\\D:\\work"},
                                             {u'T', u"\\??\\S:\\deeper"},
                                             {u'L', u"\\??\\L:\\loop"},
                                             {u'Z', u"\\Device\\LanmanRedirector\\;Z:0\\server\\share"}};
  // Keys are upper case and end in a backslash, the form volumeMountPoint builds before it
  // compares.
  std::map<std::u16string, std::u16string> mountPoints{{u"C:\\", u"\\\\?\\Volume{c}\\"},
                                                       {u"D:\\", u"\\\\?\\Volume{d}\\"},
                                                       {u"E:\\", u"\\\\?\\Volume{e}\\"},
                                                       {u"C:\\MNT\\E\\", u"\\\\?\\Volume{e}\\"},
                                                       {u"F:\\", u"\\\\?\\Volume{f}\\"},
                                                       {u"G:\\", u"\\\\?\\Volume{g}\\"}};
  // F spans disks 1 and 2, so it shares disk 1 with E: but no disk with disk 0.
  std::map<std::u16string, std::vector<std::uint32_t>> disks{{u"\\\\?\\Volume{c}\\", {0}},
                                                             {u"\\\\?\\Volume{d}\\", {0}},
                                                             {u"\\\\?\\Volume{e}\\", {1}},
                                                             {u"\\\\?\\Volume{f}\\", {1, 2}}};
  // Volume{g} (a RAM disk, say) answers no disks.
};

struct TargetCase {
  const char* name;
  const char16_t* folder;
  TargetVerdict whenRecoveringE;        // the drive letter E:
  TargetVerdict whenRecoveringDisk0;    // physical disk 0
};

constexpr auto allowed = TargetVerdict::allowed;
constexpr auto sameVolume = TargetVerdict::sameVolume;
constexpr auto sameDisk = TargetVerdict::sameDisk;
constexpr auto undetermined = TargetVerdict::undetermined;

// Each folder is judged twice, once against drive E: (Volume{e}, disk 1) and once against physical
// disk 0.
const TargetCase targetCases[] = {
    {"the same volume", u"E:\\out", sameVolume, allowed},
    {"the same volume, lower case", u"e:\\Out\\deeper", sameVolume, allowed},
    {"the same volume in its long form", u"\\\\?\\E:\\out", sameVolume, allowed},
    {"the same volume mounted in a folder of C:", u"C:\\mnt\\e\\out", sameVolume, allowed},
    {"C: itself, beside the mount point", u"C:\\mnt\\other", allowed, sameDisk},
    {"another partition of disk 0", u"D:\\out", allowed, sameDisk},
    {"a volume spanning disk 1", u"F:\\out", sameDisk, allowed},
    {"a SUBST drive of D:", u"S:\\out", allowed, sameDisk},
    {"a SUBST drive of a SUBST drive", u"T:\\out", allowed, sameDisk},
    {"a SUBST drive that names itself", u"L:\\out", undetermined, undetermined},
    {"a relative path, from the current folder on D:", u"out\\here", allowed, sameDisk},
    {"this machine's share of E:", u"\\\\localhost\\E$\\out", sameVolume, allowed},
    {"this machine's share of D:", u"\\\\127.0.0.1\\d$\\out", allowed, sameDisk},
    {"a share on another machine", u"\\\\server\\share\\out", allowed, allowed},
    {"a share in its long form", u"\\\\?\\UNC\\server\\share\\out", allowed, allowed},
    {"a mapped network drive", u"Z:\\out", allowed, allowed},
    {"a volume whose disks are unknown", u"G:\\out", undetermined, undetermined},
    {"a drive the system does not know", u"Q:\\out", undetermined, undetermined},
};

TEST(OutputTarget, AFolderOnTheSourceVolumeOrDiskIsRefused) {
  RecordedMachine machine;
  // The lower-case letter must still resolve to Volume{e} on disk 1; the assertions stop the test
  // before the table if it does not.
  const ProtectedSource driveE = driveLetterSource(u'e', machine);
  ASSERT_EQ(driveE.volume, u"\\\\?\\Volume{e}\\");
  ASSERT_EQ(driveE.disks, std::vector<std::uint32_t>{1});
  const ProtectedSource disk0 = physicalDiskSource(0);
  for (const TargetCase& c : targetCases) {
    EXPECT_EQ(judgeOutputTarget(driveE, c.folder, machine), c.whenRecoveringE) << c.name << " (recovering E:)";
    EXPECT_EQ(judgeOutputTarget(disk0, c.folder, machine), c.whenRecoveringDisk0) << c.name << " (recovering disk 0)";
    // An image file is read from a file that no output can overwrite, even
    // where the system cannot say where the output lies.
    EXPECT_EQ(judgeOutputTarget(ProtectedSource{}, c.folder, machine), allowed) << c.name << " (recovering an image)";
  }
}

// A drive letter the system answers nothing about is still protected by
// its letter, whatever form the folder is typed in.
TEST(OutputTarget, ASourceTheSystemCannotNameIsProtectedByItsLetter) {
  RecordedMachine machine;
  // With no mount points, volumeMountPoint answers nullopt for every path, so neither the source
  // nor any target can be tied to a volume.
  machine.mountPoints.clear();
  const ProtectedSource driveE = driveLetterSource(u'E', machine);
  EXPECT_FALSE(driveE.volume);
  EXPECT_EQ(judgeOutputTarget(driveE, u"e:\\out", machine), sameVolume);
  EXPECT_EQ(judgeOutputTarget(driveE, u"\\\\localhost\\E$\\x", machine), sameVolume);
  // No volume can be found for D: either, and the letters differ, so the verdict cannot be
  // decided.
  EXPECT_EQ(judgeOutputTarget(driveE, u"D:\\out", machine), undetermined);
}

}  // namespace
}  // namespace orvicel
