/*
 * Returns the process's one activity table, zero-initialized on first call.
 */
#include "core/activity_table.h"

namespace orvicel {

ActivityTable& activityTable() {
  static ActivityTable table{};
  return table;
}

}  // namespace orvicel
