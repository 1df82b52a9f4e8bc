// How far the walk jumps past a hit, by the type it was listed as.
#include "carving/engine/skip_rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "carving/types/catalogue.h"
#include "carving/types/type_indexes.h"

namespace orvicel {
namespace {

// Only marks the type as analysed; rawSkipBytes is handed the size directly, and nothing here
// calls this analyser.
RawSize anySize(RawAnalysis&) { return 1; }

struct SkipCase {
  const char* what;
  RawTypeIndex type;
  bool analysed;  // the type has its analyser
  RawHitStatus status;
  std::uint64_t analyserSkip;
  std::uint64_t expected;
  // No limit unless a case sets one.
  std::uint64_t vouched = std::numeric_limits<std::uint64_t>::max();
};

// Distinct from each other, so the expected value shows whether the body, the resume offset or
// nothing was chosen.
constexpr std::uint64_t size = 100'000;
constexpr std::uint64_t resume = 4'096;

TEST(RawSkipBytes, FollowTheTypeItsStatusAndWhatTheAnalyserAsks) {
  // Among the rows, the analyser's 8,192 replaces the JPEG's 0, while 511 is under one sector and
  // leaves the ZIP's 100,000. A vouched count of 700 or 4,096 caps the skip.
  const SkipCase cases[] = {
      {"a verified ZIP: its body", raw_type::zip, true, RawHitStatus::verified, 0, size},
      {"a ZIP cut short: up to where the walk resumes", raw_type::zip, true, RawHitStatus::cutShort, 0, resume},
      {"an estimated RAR: nothing", raw_type::rar, true, RawHitStatus::estimated, 0, 0},
      {"an MP3 whose frames were walked", raw_type::mp3Frames, true, RawHitStatus::verified, 0, size},
      {"an MP3 whose size is its tag's claim", raw_type::mp3Id3, true, RawHitStatus::estimated, 0, 0},
      {"an estimated tar, up to where its walk was sure", raw_type::tar, true, RawHitStatus::estimated, 2'048, 2'048},
      {"an MPEG transport stream", raw_type::mts, true, RawHitStatus::unverified, 0, size},
      {"a Blender scene whose end was seen", raw_type::blend, true, RawHitStatus::verified, 0, size},
      {"a Blender scene whose end was not seen", raw_type::blend, true, RawHitStatus::unverified, 0, 0},
      {"a JPEG: its embedded pictures are not hidden", raw_type::jpg, true, RawHitStatus::verified, 0, 0},
      {"a ZIP without its analyser: no body is known", raw_type::zip, false, RawHitStatus::verified, 0, 0},
      {"a DOCX the ZIP analyser found", 102, false, RawHitStatus::verified, 0, 0},
      {"an analyser's own skip replaces the rule", raw_type::jpg, true, RawHitStatus::verified, 8'192, 8'192},
      {"an analyser's skip below a sector is none", raw_type::zip, true, RawHitStatus::verified, 511, size},
      {"a verified ZIP whose comment nothing checks", raw_type::zip, true, RawHitStatus::verified, 0, 700, 700},
      {"an analyser's skip past what it vouches for", raw_type::jpg, true, RawHitStatus::verified, 8'192, 4'096,
       4'096},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RawFileType& listed = *findRawType(c.type);
    // An analysed case gets the analysed sizing and a non-null analyser. The others keep the
    // catalogue row with its analyser removed, which leaves even a verified ZIP with nothing to
    // skip.
    const RawFileType type = c.analysed ? listed.with(&RawFileType::sizing, RawSizing::analysed).analysedBy(&anySize)
                                        : listed.analysedBy(nullptr);
    RawHitOutcome outcome;
    outcome.status = c.status;
    outcome.resumeOffset = resume;
    outcome.skipBytes = c.analyserSkip;
    outcome.vouchedBytes = c.vouched;
    // Given the type, the hit's size and outcome alone decide the skip.
    EXPECT_EQ(rawSkipBytes(type, size, outcome), c.expected);
  }
}

}  // namespace
}  // namespace orvicel
