// Formats whose decoded content shows where a file's bytes stop being its
// own, and how well a continuation goes on with it (pictures): where every
// continuation decodes validly, the content decides between them.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>

namespace orvicel {

// The bytes in which the joint to bytes that are not the file's lies.
struct JointRange {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
};

// The content decoded up to a joint, ready to be continued.
class JointProbe {
 public:
  virtual ~JointProbe() = default;
  // How badly the content goes on across the joint in `bytes` (the same
  // bytes before the joint): 0 and up, lower is better; none when the
  // bytes after the joint do not decode as the file's at all. Once it can
  // no longer come out below `giveUpAt`, it stops and says how far it got
  // (at least `giveUpAt`, at most the whole mismatch).
  virtual std::optional<float> mismatch(std::span<const std::uint8_t> bytes,
                                        float giveUpAt = std::numeric_limits<float>::infinity()) const = 0;
  // The same measure over the content just before the joint: how well
  // the file goes on with itself there.
  virtual float ownMismatch() const = 0;
  // The bytes past the joint a continuation needs for its mismatch.
  virtual std::uint64_t bytesNeeded() const = 0;
};

class ContentContinuity {
 public:
  virtual ~ContentContinuity() = default;
  // Where the content of `bytes` (a file's first bytes in some order)
  // stops going on as it began; none when it goes on to where it ends,
  // or the content cannot tell.
  virtual std::optional<JointRange> breakIn(std::span<const std::uint8_t> bytes) const = 0;
  // The content of `bytes` decoded up to `joint`; none when it cannot be.
  virtual std::unique_ptr<JointProbe> probe(std::span<const std::uint8_t> bytes, std::uint64_t joint) const = 0;
};

// Baseline JPEG pictures, judged by how their blocks fit the blocks above
// and before them.
const ContentContinuity& jpegContinuity();

}  // namespace orvicel
