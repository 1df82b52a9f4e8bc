/*
 * Tests NameStore, which turns UTF-16 names into 32-bit handles with add and back into text with
 * find. Cases cover round trips over many names, a length limit, and rejection of handles from
 * another store or from before a release. They also cover recovery after an allocation failure,
 * and find running on one thread while another adds. add gives noName when it stores nothing, and
 * find gives std::nullopt for a handle it does not resolve.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "filesystems/store/name_store.h"
#include "filesystems/store/scan_entry_codes.h"
#include "tests/core/allocation_faults.h"

namespace orvicel {
namespace {

using test::AllocationFaults;
using test::WarningRecorder;

// The name is "file", the decimal number and i % 300 copies of 'ö', e.g. i = 301 gives "file 301"
// plus one 'ö'.
std::u16string nameNumber(std::size_t i) {
  std::u16string name = u"file ";
  for (char c : std::to_string(i)) name += static_cast<char16_t>(c);
  return name + std::u16string(i % 300, u'\u00F6');  // lengths vary, so texts cross chunk ends
}

TEST(NameStore, EveryNameComesBackThroughItsHandle) {
  NameStore store;
  std::vector<std::uint32_t> handles;
  for (std::size_t i = 0; i < 20'000; ++i) handles.push_back(store.add(nameNumber(i)));
  const std::u16string longest(NameStore::maxNameUnits, u'L');
  const std::uint32_t longestHandle = store.add(longest);
  const std::uint32_t emptyHandle = store.add(u"");

  for (std::size_t i = 0; i < handles.size(); ++i) {
    // Every handle add returns for a stored name must lie above generatedName.
    ASSERT_GT(handles[i], generatedName);
    ASSERT_EQ(store.find(handles[i]), nameNumber(i)) << i;
  }
  EXPECT_EQ(store.find(longestHandle), longest);
  EXPECT_EQ(store.find(emptyHandle), u"");
}

TEST(NameStore, RefusesNamesLongerThanAnyFileSystemHas) {
  NameStore store;
  EXPECT_EQ(store.add(std::u16string(NameStore::maxNameUnits + 1, u'x')), noName);
}

TEST(NameStore, HandlesItDidNotHandOutResolveToNothing) {
  NameStore store;
  const std::uint32_t handle = store.add(u"report.docx");
  NameStore other;
  // Forged values are the reserved codes, small offsets past a real handle, a flip of bit
  // 0x00100000 and all ones. A second store must also reject the first store's handle.
  for (std::uint32_t forged : {noName, generatedName, handle + 1, handle + 4, handle + 1000, handle ^ 0x00100000u,
                               0xFFFFFFFFu}) {
    EXPECT_EQ(store.find(forged), std::nullopt) << std::hex << forged;
  }
  EXPECT_EQ(other.find(handle), std::nullopt);
}

TEST(NameStore, AHandleKeptPastTheReleaseOfItsNamesResolvesToNothing) {
  NameStore store;
  const std::uint32_t old = store.add(u"old name");
  store.release();
  EXPECT_EQ(store.find(old), std::nullopt);

  const std::uint32_t fresh = store.add(u"new name");
  EXPECT_EQ(store.find(old), std::nullopt) << "a new name must not appear under an old handle";
  EXPECT_EQ(store.find(fresh), u"new name");
}

TEST(NameStore, KeepsWorkingWhenReleasesHaveUsedEverySlot) {
  NameStore store;
  std::uint32_t previous = noName;
  // slotCount + 100 release-then-add cycles run past slotCount releases. Each fresh handle must
  // resolve, and the one from the cycle before must not.
  for (std::size_t cycle = 0; cycle < NameStore::slotCount + 100; ++cycle) {
    store.release();
    const std::uint32_t handle = store.add(u"cycle");
    ASSERT_EQ(store.find(handle), u"cycle") << cycle;
    ASSERT_EQ(store.find(previous), std::nullopt) << cycle;
    previous = handle;
  }
}

// With every allocation failing, add returns noName and logs one allocating warning; once the
// scope ends the same store accepts a name again.
TEST(NameStore, FailedChunkAllocationGivesNoNameAndWarns) {
  WarningRecorder warnings;
  NameStore store;
  {
    const AllocationFaults faults(AllocationFaults::Fail::all);
    EXPECT_EQ(store.add(u"lost"), noName);
  }
  EXPECT_EQ(warnings.warnings(), std::vector{AllocationFailure::allocating});
  EXPECT_EQ(store.find(store.add(u"found")), u"found");
}

// The writer stores each handle, then publishes the count with release; the reader loads it with
// acquire, so it only looks up handles whose writes it can see. Mismatches are counted rather than
// stopping the loop.
TEST(NameStore, ReadersResolveWhileTheWriterAdds) {
  constexpr std::size_t count = 20'000;
  NameStore store;
  std::vector<std::uint32_t> handles(count);
  std::atomic<std::size_t> published{0};
  std::thread writer([&] {
    for (std::size_t i = 0; i < count; ++i) {
      handles[i] = store.add(nameNumber(i));
      published.store(i + 1, std::memory_order_release);
    }
  });
  std::size_t checked = 0;
  std::size_t wrong = 0;
  while (checked < count) {
    const std::size_t visible = published.load(std::memory_order_acquire);
    for (; checked < visible; ++checked) wrong += store.find(handles[checked]) != nameNumber(checked);
  }
  writer.join();
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace orvicel
