/*
 * Decides whether an output folder would land on the volume or disk being read, by turning the
 * folder into a storage identity. identifyStorage makes the path absolute. plainPath then strips
 * the long-path prefix and follows SUBST drives and this machine's drive shares. The volume is
 * found through its mount point and GUID path, together with the disks under it. judgeOutputTarget
 * compares that identity with a ProtectedSource built by driveLetterSource or physicalDiskSource.
 * Every system answer comes through StorageQueries, which SystemStorageQueries forwards to the
 * platform.
 */
#include "disk/drives/output_target.h"

#include <algorithm>

#include "platform/storage_queries.h"

namespace orvicel {
namespace {

// SUBST drives may stand for folders of other SUBST drives; a chain longer
// than the alphabet loops.
constexpr int maxSubstSteps = 26;

constexpr std::u16string_view longPrefix = u"\\\\?\\";
constexpr std::u16string_view longUncPrefix = u"\\\\?\\UNC\\";
constexpr std::u16string_view dosDevicePrefix = u"\\??\\";

char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

bool equalIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

bool hasDriveLetter(std::u16string_view path) {
  return path.size() >= 2 && path[1] == u':' && upper(path[0]) >= u'A' && upper(path[0]) <= u'Z';
}

// "\\server\share\rest" -> server, share, rest (without its leading "\").
struct ShareParts {
  std::u16string_view server;
  std::u16string_view share;
  std::u16string_view rest;
};

// Gives nothing for a path without a leading "\\" or without a backslash after the server.
// "\\srv\sh" gives an empty rest. In "\\?\Volume{x}\d" the server is "?", which matches no local
// share, so such paths pass through unchanged.
std::optional<ShareParts> shareParts(std::u16string_view path) {
  if (!path.starts_with(u"\\\\")) return std::nullopt;
  path.remove_prefix(2);
  const std::size_t serverEnd = path.find(u'\\');
  if (serverEnd == std::u16string_view::npos) return std::nullopt;
  const std::u16string_view afterServer = path.substr(serverEnd + 1);
  const std::size_t shareEnd = afterServer.find(u'\\');
  const std::u16string_view share = afterServer.substr(0, shareEnd);
  const std::u16string_view rest = shareEnd == std::u16string_view::npos ? std::u16string_view() : afterServer.substr(shareEnd + 1);
  return ShareParts{path.substr(0, serverEnd), share, rest};
}

// This machine's administrative share of a drive ("\\localhost\C$\x") is
// that drive ("C:\x").
std::optional<std::u16string> localDriveOfShare(const ShareParts& parts) {
  const bool thisMachine = equalIgnoringCase(parts.server, u"localhost") || parts.server == u"127.0.0.1" || parts.server == u"::1";
  if (!thisMachine || parts.share.size() != 2 || parts.share[1] != u'$' || !hasDriveLetter(std::u16string{parts.share[0], u':'})) {
    return std::nullopt;
  }
  return std::u16string{upper(parts.share[0]), u':', u'\\'} + std::u16string(parts.rest);
}

// The absolute path in its plain form: the "\\?\" prefix dropped, SUBST
// drives and this machine's drive shares followed. Nothing when that loops.
std::optional<std::u16string> plainPath(std::u16string path, StorageQueries& queries) {
  // The "\\?\" prefix is dropped only when a drive letter follows it. "\\?\Volume{…}" paths keep
  // it, and identifyStorage relies on that to tell them from network paths.
  if (path.starts_with(longUncPrefix)) {
    path = u"\\\\" + path.substr(longUncPrefix.size());
  } else if (path.starts_with(longPrefix) && hasDriveLetter(std::u16string_view(path).substr(longPrefix.size()))) {
    path = path.substr(longPrefix.size());
  }
  // Each step follows one share or one SUBST drive, and the loop returns as soon as the path is
  // neither. After 26 steps it gives up with nothing, so a cycle of SUBST drives leaves the
  // identity undetermined.
  for (int step = 0; step < maxSubstSteps; ++step) {
    if (const auto parts = shareParts(path)) {
      const auto drive = localDriveOfShare(*parts);
      if (!drive) return path;
      path = *drive;
      continue;
    }
    if (!hasDriveLetter(path)) return path;
    const auto target = queries.dosDeviceTarget(upper(path[0]));
    if (!target || !target->starts_with(dosDevicePrefix)) return path;
    // A SUBST drive: "\??\C:\dir" or "\??\UNC\server\share".
    std::u16string substituted = target->substr(dosDevicePrefix.size());
    if (substituted.starts_with(u"UNC\\")) substituted = u"\\\\" + substituted.substr(4);
    std::u16string rest = path.substr(2);
    if (!substituted.empty() && substituted.back() == u'\\' && rest.starts_with(u'\\')) rest.erase(0, 1);
    path = substituted + rest;
  }
  return std::nullopt;
}

bool shareDisks(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  return std::any_of(a.begin(), a.end(), [&](std::uint32_t disk) { return std::find(b.begin(), b.end(), disk) != b.end(); });
}

}  // namespace

std::optional<std::u16string> SystemStorageQueries::absolutePath(std::u16string_view path) { return platform::absolutePath(path); }
std::optional<std::u16string> SystemStorageQueries::dosDeviceTarget(char16_t letter) { return platform::dosDeviceTarget(letter); }
std::optional<std::u16string> SystemStorageQueries::volumeMountPoint(std::u16string_view path) {
  return platform::volumeMountPoint(path);
}
std::optional<std::u16string> SystemStorageQueries::volumeGuidPath(std::u16string_view mountPoint) {
  return platform::volumeGuidPath(mountPoint);
}
std::optional<std::vector<std::uint32_t>> SystemStorageQueries::volumeDiskNumbers(std::u16string_view volumeGuidPath) {
  return platform::volumeDiskNumbers(volumeGuidPath);
}
bool SystemStorageQueries::isRemoteRoot(std::u16string_view root) { return platform::isRemoteRoot(root); }

StorageIdentity identifyStorage(std::u16string_view path, StorageQueries& queries) {
  StorageIdentity identity;
  const auto absolute = queries.absolutePath(path);
  if (!absolute) return identity;
  const auto plain = plainPath(*absolute, queries);
  if (!plain) return identity;
  // A UNC path without the "\\?\" prefix lies on another machine, because local drive shares have
  // already become drive paths.
  if (plain->starts_with(u"\\\\") && !plain->starts_with(longPrefix)) {
    identity.kind = StorageIdentity::Kind::network;
    return identity;
  }
  if (hasDriveLetter(*plain)) {
    identity.letter = upper((*plain)[0]);
    // The letter is kept even when later steps fail, so judgeOutputTarget can still refuse a
    // folder on the source's letter. A drive whose root the system reports as remote counts as
    // network.
    if (queries.isRemoteRoot(std::u16string{*identity.letter, u':', u'\\'})) {
      identity.kind = StorageIdentity::Kind::network;
      return identity;
    }
  }
  const auto mountPoint = queries.volumeMountPoint(*plain);
  // Without a mount point or a GUID path the kind stays undetermined. A local volume may still
  // have no disk list.
  const auto volume = mountPoint ? queries.volumeGuidPath(*mountPoint) : std::nullopt;
  if (!volume) return identity;
  identity.kind = StorageIdentity::Kind::localVolume;
  identity.volume = *volume;
  identity.disks = queries.volumeDiskNumbers(*volume);
  return identity;
}

ProtectedSource driveLetterSource(char16_t letter, StorageQueries& queries) {
  // The letter is always set. The volume and disks are set only when the letter resolves to a
  // local volume, so a source whose volume cannot be found is guarded by its letter alone.
  ProtectedSource source{.letter = upper(letter), .volume = std::nullopt, .disks = {}};
  const StorageIdentity identity = identifyStorage(std::u16string{upper(letter), u':', u'\\'}, queries);
  if (identity.kind != StorageIdentity::Kind::localVolume) return source;
  source.volume = identity.volume;
  if (identity.disks) source.disks = *identity.disks;
  return source;
}

ProtectedSource physicalDiskSource(std::uint32_t diskNumber) { return {.letter = std::nullopt, .volume = std::nullopt, .disks = {diskNumber}}; }

TargetVerdict judgeOutputTarget(const ProtectedSource& source, std::u16string_view folder, StorageQueries& queries) {
  // An image file is read from a file: nothing written elsewhere reaches it.
  if (!source.letter && !source.volume && source.disks.empty()) return TargetVerdict::allowed;
  const StorageIdentity target = identifyStorage(folder, queries);
  // The order of the checks matters. Network targets pass first. The letter match comes before an
  // undetermined target is refused. GUIDs are compared without regard to case. Disks are compared
  // only when the source names some: a folder whose volume lies on disk 1, with a source on disk
  // 1, is sameDisk.
  if (target.kind == StorageIdentity::Kind::network) return TargetVerdict::allowed;
  if (source.letter && target.letter == source.letter) return TargetVerdict::sameVolume;
  if (target.kind == StorageIdentity::Kind::undetermined) return TargetVerdict::undetermined;
  if (source.volume && equalIgnoringCase(*source.volume, target.volume)) return TargetVerdict::sameVolume;
  if (source.disks.empty()) return TargetVerdict::allowed;
  if (!target.disks) return TargetVerdict::undetermined;
  return shareDisks(source.disks, *target.disks) ? TargetVerdict::sameDisk : TargetVerdict::allowed;
}

}  // namespace orvicel
