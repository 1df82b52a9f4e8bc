/*
 * Keeps the temporary folder and the protected source under one mutex, set by the window's thread.
 * decrypt copies both under the lock and then imports outside it, so a long import never blocks
 * the setters. It reports a folder-caused failure to folderUnusable at most once.
 */
#include "app/thumbnails/entry_decryption.h"

#include <utility>

namespace orvicel {
namespace {

// The problems a folder the user chooses can mend.
bool folderAtFault(EncryptedPreviewProblem problem) {
  // Only these four problems count; every other problem falls to false.
  switch (problem) {
    case EncryptedPreviewProblem::noTemporaryFolder:
    case EncryptedPreviewProblem::folderOnSource:
    case EncryptedPreviewProblem::folderNotNtfs:
    case EncryptedPreviewProblem::noTemporaryName: return true;
    default: return false;
  }
}

}  // namespace

TemporaryFolderDecryption::TemporaryFolderDecryption(const SavingContext& saving, StorageQueries& queries,
                                                     std::function<void()> folderUnusable)
    : saving_(saving), queries_(queries), folderUnusable_(std::move(folderUnusable)) {}

void TemporaryFolderDecryption::useTemporaryFolder(std::u16string_view folder) {
  const std::lock_guard lock(placeLock_);
  folder_ = folder;
}

void TemporaryFolderDecryption::protect(ProtectedSource source) {
  const std::lock_guard lock(placeLock_);
  source_ = std::move(source);
}

EncryptedPreview TemporaryFolderDecryption::decrypt(const MountedVolume& volume, const ScanEntry& entry,
                                                    std::span<std::byte> out, const std::atomic<bool>* stop) {
  std::u16string folder;
  ProtectedSource source;
  {
    // Copies, so that the window may change them while an import runs.
    const std::lock_guard lock(placeLock_);
    folder = folder_;
    source = source_;
  }
  const EncryptedPreviewPlace place{.temporaryFolder = folder, .source = source, .queries = queries_, .stop = stop};
  EncryptedPreview got = readEncryptedFileForPreview(volume, saving_, entry, place, out);
  // exchange(true) lets just the first folder fault on any thread run the callback. The flag is
  // set even when no callback was given.
  if (got.problem && folderAtFault(*got.problem) && !told_.exchange(true) && folderUnusable_) folderUnusable_();
  return got;
}

}  // namespace orvicel
