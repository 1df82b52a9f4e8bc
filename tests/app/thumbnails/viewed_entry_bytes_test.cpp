// The viewers' bytes of an entry: an encrypted entry is decrypted once,
// held up to the viewers' bound and served by range; one that cannot be
// decrypted reads as empty, never as its ciphertext; other entries read
// through their file system.
#include "app/thumbnails/viewed_entry_bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "filesystems/store/scan_entry_codes.h"
#include "tests/filesystems/filedata/filedata_test_support.h"
#include "tests/support/fake_file_system.h"

namespace orvicel::test {
namespace {

// Byte i of any decrypted output has the value 0x40 + i mod 61. For example, byte 90 is 0x40 + 29,
// so reads at an offset can be checked against their position.
std::byte decryptedByte(std::size_t at) { return static_cast<std::byte>(0x40 + at % 61); }

// Gives `length` bytes of a pattern no ciphertext of the fake file system
// holds, or fails as told.
class FakeDecryption final : public EntryDecryption {
 public:
  // Counts the call and records the buffer size before anything else, so stopped and failing calls
  // still count as asked. A set stop flag wins over a set problem. Otherwise it fills
  // min(out.size(), length) bytes.
  EncryptedPreview decrypt(const MountedVolume&, const ScanEntry&, std::span<std::byte> out,
                           const std::atomic<bool>* stop) override {
    ++calls;
    asked = out.size();
    if (stop != nullptr && stop->load()) return {.bytes = 0, .problem = EncryptedPreviewProblem::stopped};
    if (problem) return {.bytes = 0, .problem = problem};
    const std::size_t filled = std::min(out.size(), length);
    for (std::size_t i = 0; i < filled; ++i) out[i] = decryptedByte(i);
    return {.bytes = filled, .problem = std::nullopt};
  }

  // How many bytes the fake has to give.
  std::size_t length = 0;
  std::optional<EncryptedPreviewProblem> problem;
  int calls = 0;
  std::size_t asked = 0;
};

// Each test gets a fresh fake file system, volume, saving target, decryption and entry.
class ViewedEntryBytesTest : public ::testing::Test {
 protected:
  ViewedEntryBytesTest() {
    // A 21-byte file whose text the unencrypted test expects to read back unchanged.
    fileSystem.addFile(FakeFileSystem::rootReference, u"secret.jpg", "CIPHERTEXT-CIPHERTEXT");
    file.firstCluster.set(FakeFileSystem::rootReference + 1);
  }
  // Returns a copy of the fixture's entry with only its recorded size changed.
  ScanEntry sized(std::uint64_t size) const {
    ScanEntry entry = file;
    entry.size.set(size);
    return entry;
  }

  FakeFileSystem fileSystem;
  MountedVolume volume;
  TestSaving saving;
  FakeDecryption decryption;
  ScanEntry file;
};

TEST_F(ViewedEntryBytesTest, AnEncryptedEntryShowsWhatItsDecryptionGaveAndNeverItsCiphertext) {
  struct Case {
    const char* what;
    std::uint64_t size;                 // the entry's
    std::size_t decrypted;              // what the system's file holds
    std::optional<EncryptedPreviewProblem> problem;
    bool stop;
    bool withDecryption;
    DecryptedView view;
    std::uint64_t readable;             // size() afterwards
    bool asked;                         // whether the decryption ran
  };
  // Reads up to this bound are held whole, and anything past it is cut.
  constexpr std::uint64_t bound = decryptedViewBytes;
  // For example, bound + 1 gives firstPart with bound bytes readable. In the 1000/600 row, the
  // decryption gives 600 bytes, which is what can be read. In the too-large row, decryption is
  // never called.
  const Case cases[] = {
      {"a short file, held whole", 100, 100, std::nullopt, false, true, DecryptedView::whole, 100, true},
      {"exactly the bound, held whole", bound, bound, std::nullopt, false, true, DecryptedView::whole, bound, true},
      {"over the bound, its first part held", bound + 1, bound + 1, std::nullopt, false, true,
       DecryptedView::firstPart, bound, true},
      {"the system's file shorter than the record says", 1000, 600, std::nullopt, false, true, DecryptedView::whole,
       600, true},
      {"too large to import for a view", largestDecryptedEntry + 1, 0, std::nullopt, false, true,
       DecryptedView::tooLarge, 0, false},
      {"the import failed (no key)", 100, 100, EncryptedPreviewProblem::importFailed, false, true,
       DecryptedView::notDecrypted, 0, true},
      {"the temporary folder off NTFS", 100, 100, EncryptedPreviewProblem::folderNotNtfs, false, true,
       DecryptedView::notDecrypted, 0, true},
      {"stopped by the viewer", 100, 100, std::nullopt, true, true, DecryptedView::notDecrypted, 0, true},
      {"nothing decrypts here", 100, 100, std::nullopt, false, false, DecryptedView::notDecrypted, 0, false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    // Resets the fake, so calls and asked from an earlier row cannot carry over.
    decryption = FakeDecryption();
    decryption.length = row.decrypted;
    decryption.problem = row.problem;
    fileSystem.encryptsFiles = true;
    const std::atomic<bool> stop{row.stop};
    // Passing nullptr is the no-decryption row.
    ViewedEntryBytes bytes(fileSystem, volume, saving.carved, row.withDecryption ? &decryption : nullptr,
                           sized(row.size), &stop);
    // A decryption record exists for every encrypted row, even without a decryptor.
    ASSERT_TRUE(bytes.decryption());
    EXPECT_EQ(bytes.decryption()->view, row.view);
    EXPECT_EQ(bytes.decryption()->fileSize, row.size);
    EXPECT_EQ(bytes.decryption()->problem, row.stop ? EncryptedPreviewProblem::stopped : row.problem);
    EXPECT_EQ(bytes.size(), row.readable);
    EXPECT_EQ(decryption.calls, row.asked ? 1 : 0);
    if (row.asked) {
      // The buffer passed in is never larger than the bound, even for entries past it.
      EXPECT_EQ(decryption.asked, std::min<std::uint64_t>(row.size, bound)) << "the buffer is bounded";
    }

    // Prefilled with 0xEE, which the pattern never produces, so any byte left unwritten would
    // show.
    std::vector<std::byte> page(64, std::byte{0xEE});
    const std::size_t got = bytes.read(0, page);
    EXPECT_EQ(got, std::min<std::uint64_t>(row.readable, page.size()));
    for (std::size_t i = 0; i < got; ++i) ASSERT_EQ(page[i], decryptedByte(i)) << "at " << i;
    if (row.readable > 0) {
      // The last byte held, and nothing after it.
      std::byte last{};
      EXPECT_EQ(bytes.read(row.readable - 1, {&last, 1}), 1u);
      EXPECT_EQ(last, decryptedByte(static_cast<std::size_t>(row.readable - 1)));
    }
    // Reading exactly at the end returns nothing, not stale or ciphertext bytes.
    EXPECT_EQ(bytes.read(row.readable, page), 0u);
  }
}

TEST_F(ViewedEntryBytesTest, AReadAcrossTheEndOfWhatIsHeldStopsThere) {
  fileSystem.encryptsFiles = true;
  decryption.length = 100;
  ViewedEntryBytes bytes(fileSystem, volume, saving.carved, &decryption, sized(100));
  std::vector<std::byte> page(64);
  // From offset 90 of 100 bytes, a 64-byte page gets only the last 10.
  EXPECT_EQ(bytes.read(90, page), 10u);
  EXPECT_EQ(page[0], decryptedByte(90));
  EXPECT_EQ(page[9], decryptedByte(99));
}

TEST_F(ViewedEntryBytesTest, OtherEntriesReadThroughTheirFileSystemWithoutDecryption) {
  // Without encryption, the file system's own bytes are read, even if they look like ciphertext.
  fileSystem.encryptsFiles = false;
  ViewedEntryBytes bytes(fileSystem, volume, saving.carved, &decryption, sized(21));
  EXPECT_FALSE(bytes.decryption());
  EXPECT_EQ(bytes.size(), 21u);
  std::string text(21, '\0');
  EXPECT_EQ(bytes.read(0, std::as_writable_bytes(std::span(text))), 21u);
  EXPECT_EQ(text, "CIPHERTEXT-CIPHERTEXT");
  EXPECT_EQ(decryption.calls, 0);
}

TEST_F(ViewedEntryBytesTest, ACarvedEntryIsNeverDecryptedWhateverItsFileSystemKeepsEncrypted) {
  fileSystem.encryptsFiles = true;
  ScanEntry carved = sized(16);
  carved.kind = entryKindCarved;
  // Constructed const: size() and decryption() work on a const object.
  const ViewedEntryBytes bytes(fileSystem, volume, saving.carved, &decryption, carved);
  EXPECT_FALSE(bytes.decryption());
  EXPECT_EQ(bytes.size(), 16u);
  EXPECT_EQ(decryption.calls, 0);
}

}  // namespace
}  // namespace orvicel::test
