// Opening a delta disk with its chain of parents. Each link is checked
// before it is used: its name must be a plain file path, it must not be in
// the chain already, the chain must stay within maxChainLinks, and the
// parent's CID must be the one the child recorded when it was made. A chain
// that fails any check is refused whole: a delta read without its parent
// would show holes where the parent's data belongs.
#include <algorithm>
#include <cstdio>

#include "vixdisk/disk.h"
#include "vixdisk/parent_path.h"
#include "vixdisk/text.h"

namespace orvicel::vixdisk {
namespace {

std::string contentIdText(const std::optional<std::uint32_t>& id) {
  if (!id) return "none";
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(*id));
  return text;
}

}  // namespace

VirtualDisk::Opened VirtualDisk::open(FileOpener& opener, std::u16string path, bool readOnly) {
  std::vector<std::u16string> chain{normalizePath(path)};
  Opened top = openLink(opener, std::move(path), readOnly);
  if (!top.status.ok()) return top;
  for (VirtualDisk* child = top.disk.get(); child->hasParent(); child = child->parent_.get()) {
    if (Status s = attachParent(opener, *child, chain); !s.ok()) return Opened{nullptr, std::move(s)};
  }
  top.disk->links_ = static_cast<std::int32_t>(chain.size());
  return top;
}

Status VirtualDisk::attachParent(FileOpener& opener, VirtualDisk& child, std::vector<std::u16string>& chain) {
  const std::string who = "the parent of " + describeName(child.path_);
  if (child.parentHint_.empty()) {
    return failure(vixDiskErrorCorrupt, describeName(child.path_) + " is a delta disk that names no parent file");
  }
  const std::optional<std::u16string> hint = decodeDescriptorName(child.parentHint_, child.encoding_);
  if (!hint) {
    return failure(vixDiskErrorNotSupported,
                   who + ": its name is not valid " + (child.encoding_.empty() ? "UTF-8" : child.encoding_));
  }
  ParentPath parent = resolveParentPath(child.path_, *hint);
  if (!parent.status.ok()) {
    parent.status.detail = who + ": " + parent.status.detail;
    return std::move(parent.status);
  }
  std::u16string key = normalizePath(parent.path);
  if (std::any_of(chain.begin(), chain.end(), [&](const std::u16string& seen) { return samePath(seen, key); })) {
    return failure(vixDiskErrorCorrupt,
                   who + ", " + describeName(parent.path) + ", is already in its chain: the chain loops");
  }
  if (chain.size() >= maxChainLinks) {
    return failure(vixDiskErrorNotSupported,
                   "the chain of parent disks is longer than " + std::to_string(maxChainLinks) + " disks");
  }

  Opened opened = openLink(opener, parent.path, true);
  if (!opened.status.ok()) {
    opened.status.detail = who + ": " + opened.status.detail;
    return std::move(opened.status);
  }
  if (!child.parentContentId_ || opened.disk->contentId_ != child.parentContentId_) {
    return failure(vixDiskErrorParentMismatch,
                   describeName(child.path_) + " was made over content " + contentIdText(child.parentContentId_) +
                       " of " + describeName(parent.path) + ", which now holds content " +
                       contentIdText(opened.disk->contentId_) + ": the parent changed since");
  }
  chain.push_back(std::move(key));
  child.parent_ = std::move(opened.disk);
  return success();
}

}  // namespace orvicel::vixdisk
