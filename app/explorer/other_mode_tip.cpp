/*
 * The tip is due only after a finished scan, and only when none of the other four facts holds.
 */
#include "app/explorer/other_mode_tip.h"

namespace orvicel {

bool otherModeTipDue(const OtherModeTipFacts& facts) {
  return facts.scanFinished && !facts.userSettings && !facts.sessionResumed && !facts.shownForThisSource &&
         !facts.partitionWaiting;
}

}  // namespace orvicel
