/*
 * Checks the warning text and caption for each AllocationFailure kind. It also checks that
 * reportAllocationFailure hands failures to the handler installed last.
 * setAllocationFailureHandler returns the handler it replaces, which the test uses both to follow
 * each hand-over and to put back the handler it found when it ends.
 */
#include "core/allocation_failure.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace orvicel {
namespace {

TEST(AllocationFailureText, NamesWhichKindOfAllocationFailedUnderItsCaption) {
  struct Case {
    AllocationFailure failure;
    std::u16string_view text;
    std::u16string_view caption;
  };
  // resizing and allocating differ only in their P1/P2 tag. appendWithoutBuffer has text but no
  // caption, and none has neither.
  const Case cases[] = {
      {AllocationFailure::resizing, u"Memory allocation problem - cannot allocate memory by operating system (P1)",
       u"Orvicel"},
      {AllocationFailure::allocating, u"Memory allocation problem - cannot allocate memory by operating system (P2)",
       u"Orvicel"},
      {AllocationFailure::appendWithoutBuffer, u"!-dynListAppendBytes", u""},
      {AllocationFailure::none, u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(allocationFailureText(c.failure), c.text) << static_cast<int>(c.failure);
    EXPECT_EQ(allocationFailureCaption(c.failure), c.caption) << static_cast<int>(c.failure);
  }
}

// Globals, because the handlers are plain function pointers with nowhere else to record. Only this
// test writes them, so each starts empty.
std::vector<AllocationFailure> firstReceived;
std::vector<AllocationFailure> secondReceived;
void recordFirst(AllocationFailure failure) { firstReceived.push_back(failure); }
void recordSecond(AllocationFailure failure) { secondReceived.push_back(failure); }

TEST(AllocationFailureHandler, OnlyTheHandlerInstalledLastReceivesTheWarnings) {
  const AllocationFailureHandler outer = setAllocationFailureHandler(recordFirst);
  reportAllocationFailure(AllocationFailure::appendWithoutBuffer);
  // Reporting none reaches no handler: firstReceived ends with the append failure alone.
  reportAllocationFailure(AllocationFailure::none);

  EXPECT_EQ(setAllocationFailureHandler(recordSecond), recordFirst);
  reportAllocationFailure(AllocationFailure::resizing);
  reportAllocationFailure(AllocationFailure::allocating);

  // After nullptr is installed, reports are dropped, as the final expectations confirm.
  EXPECT_EQ(setAllocationFailureHandler(nullptr), recordSecond);
  reportAllocationFailure(AllocationFailure::resizing);  // goes nowhere, and does not crash

  EXPECT_EQ(firstReceived, std::vector{AllocationFailure::appendWithoutBuffer});
  EXPECT_EQ(secondReceived, (std::vector{AllocationFailure::resizing, AllocationFailure::allocating}));
  // Puts back the handler that was in place before the test.
  setAllocationFailureHandler(outer);
}

}  // namespace
}  // namespace orvicel
