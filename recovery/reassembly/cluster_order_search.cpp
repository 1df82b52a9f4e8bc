#include "recovery/reassembly/cluster_order_search.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "core/ceil_div.h"
#include "recovery/reassembly/content_continuity.h"

namespace orvicel {
namespace {

using Order = std::vector<std::uint64_t>;
using FreeTest = std::function<bool(std::uint64_t)>;

// A continuation chosen by content is taken only when every other one
// tried goes on at least this many times worse: a picture that goes on
// with its own blocks fits them several times better than one that goes
// on with another picture's, and two that fit about alike tell nothing.
constexpr float contentMargin = 2.0f;
// Nor when it fits worse than this many times the file's own content
// just before the joint (plus `contentSlack`): the best of foreign
// continuations is still foreign.
constexpr float contentOwnFactor = 2.0f;
constexpr float contentSlack = 1.0f;

// How far an order got: a whole file beats any part of one, and a part
// that holds as far as it was assembled beats one that breaks there.
std::uint64_t progressOf(const OrderVerdict& verdict) {
  if (verdict.complete) return std::numeric_limits<std::uint64_t>::max();
  return verdict.broken ? verdict.failedAt : verdict.verified;
}

class OrderSearch {
 public:
  OrderSearch(const ReassemblyRequest& request, const ClusterFacts& facts, ClusterBytes& bytes, const ReassemblyLimits& limits)
      : request_(request), facts_(facts), bytes_(bytes), limits_(limits),
        clusterCount_(ceilDiv(request.size, request.clusterBytes)),
        checkBudget_(request.size * limits.checkedBytesPerFileByte + (std::uint64_t{16} << 20)), budget_(checkBudget_) {}

  OrderDecision decide() {
    const Order& recovered = request_.recoverOrder;
    const bool recoveredWhole = recovered.size() == clusterCount_;
    const Order claimsSkipped = ascendingFrom({}, request_.firstCluster, freeOfClaims());
    const bool claimsDiffer = claimsSkipped.size() == clusterCount_ && claimsSkipped != recovered;
    // Only clusters others claim make the two orders differ: the case
    // where claims are the evidence.
    const bool recoveredCrossesClaims = recoveredWhole && crossesClaims(recovered);

    if (request_.check.strength == CheckStrength::none) {
      if (claimsDiffer && recoveredCrossesClaims) return taken(claimsSkipped);
      return {OrderFound::asRecovered, {}, 0};
    }
    const bool recoveredHolds = recoveredWhole && check(recovered, clusterCount_).complete;
    if (request_.check.strength == CheckStrength::weak) {
      // Two orders may pass a weak check: claims break the tie, and an
      // order Recover does not read is taken only when the claims explain it.
      if (claimsDiffer && recoveredCrossesClaims && check(claimsSkipped, clusterCount_).complete) {
        return taken(claimsSkipped);
      }
    }
    if (recoveredHolds) return {OrderFound::asRecovered, {}, 0};
    // Where the content tells, it is asked first: it finds the break
    // where the check, whose foreign continuations decode as validly,
    // only finds it far on. Each search has a budget of its own.
    if (request_.check.continuity != nullptr && request_.size <= limits_.checkedWhole) {
      budget_ = request_.size * limits_.contentBytesPerFileByte + (std::uint64_t{16} << 20);
      for (const FreeTest& free : {freeOfClaims(), freeOfLiveFiles()}) {
        spent_ = 0;
        if (const auto found = searchByContent(free)) return taken(*found);
      }
    }
    budget_ = checkBudget_;
    spent_ = 0;
    for (const FreeTest& free : {freeOfClaims(), freeOfLiveFiles()}) {
      if (const auto found = search(free)) return taken(*found);
    }
    return {OrderFound::notReassembled, {}, 0};
  }

 private:
  // The decision to save a confirmed order: its clusters up to the
  // file's end; as Recover reads it when they are the ones it reads.
  OrderDecision taken(Order order) {
    std::uint64_t size = request_.size;
    if (request_.sizeFromFormat) {
      size = check(order, clusterCount_).endsAt;
      order.resize(static_cast<std::size_t>(ceilDiv(size, request_.clusterBytes)));
    }
    const Order& recovered = request_.recoverOrder;
    if (order.size() <= recovered.size() && std::equal(order.begin(), order.end(), recovered.begin())) {
      return {OrderFound::asRecovered, {}, 0};
    }
    return {OrderFound::reassembled, std::move(order), size};
  }

  FreeTest freeOfLiveFiles() const {
    return [this](std::uint64_t cluster) { return !facts_.heldByLiveFile(cluster); };
  }
  FreeTest freeOfClaims() const {
    return [this](std::uint64_t cluster) { return !facts_.heldByLiveFile(cluster) && !facts_.claimedByOthers(cluster); };
  }

  bool crossesClaims(const Order& order) const {
    return std::any_of(order.begin() + 1, order.end(), [&](std::uint64_t c) { return facts_.claimedByOthers(c); });
  }

  // `prefix`, then `start`, then the free clusters after it in ascending
  // order until the file's clusters are all there (fewer when the volume
  // ends first).
  Order ascendingFrom(Order prefix, std::uint64_t start, const FreeTest& free) const {
    Order order = std::move(prefix);
    order.reserve(static_cast<std::size_t>(clusterCount_));
    for (std::uint64_t cluster = start; order.size() < clusterCount_ && cluster <= facts_.lastCluster; ++cluster) {
      if (cluster == start || free(cluster)) order.push_back(cluster);
    }
    return order;
  }

  // The check's verdict on the first `clusters` clusters of the order.
  OrderVerdict check(const Order& order, std::uint64_t clusters) {
    const std::uint64_t c = request_.clusterBytes;
    const std::uint64_t wanted = std::min<std::uint64_t>(request_.size, clusters * c);
    assembled_.resize(static_cast<std::size_t>(wanted));
    for (std::uint64_t index = 0, at = 0; at < wanted; ++index, at += c) {
      const std::span<const std::uint8_t> data = bytes_.cluster(order[static_cast<std::size_t>(index)]);
      const std::uint64_t take = std::min<std::uint64_t>({c, wanted - at, data.size()});
      std::memcpy(assembled_.data() + at, data.data(), static_cast<std::size_t>(take));
      if (take < std::min(c, wanted - at)) std::memset(assembled_.data() + at + take, 0, static_cast<std::size_t>(std::min(c, wanted - at) - take));
    }
    spent_ += wanted;
    OrderVerdict verdict = request_.check.check(assembled_, request_.size);
    // A file whose size is not known is whole where its format ends (a
    // break after that end is the next file's).
    if (request_.sizeFromFormat && verdict.endsAt != 0) {
      verdict = OrderVerdict::whole(verdict.endsAt);
    }
    return verdict;
  }

  bool overBudget() const { return spent_ > budget_; }

  // Free clusters after `after` (within a few times the file's length)
  // whose bytes hold the format's end mark where the file's last cluster
  // holds it.
  std::vector<std::uint64_t> lastClusterCandidates(std::uint64_t after, const FreeTest& free) {
    std::vector<std::uint64_t> found;
    const EndMark& mark = request_.check.endMark;
    const std::uint64_t c = request_.clusterBytes;
    // Without a known size the end mark's place is not known either.
    if (mark.bytes.empty() || request_.sizeFromFormat || request_.size < mark.fromEnd) return found;
    const std::uint64_t markAt = request_.size - mark.fromEnd;
    const std::uint64_t lastStart = (clusterCount_ - 1) * c;
    if (markAt < lastStart || markAt - lastStart + mark.bytes.size() > c) return found;
    const auto within = static_cast<std::size_t>(markAt - lastStart);
    const std::uint64_t reach = std::min<std::uint64_t>(limits_.gapClusters, clusterCount_ * 8 + 64);
    for (std::uint64_t cluster = after + 1; cluster <= facts_.lastCluster && cluster - after <= reach; ++cluster) {
      if (!free(cluster)) continue;
      const std::span<const std::uint8_t> data = bytes_.cluster(cluster);
      if (data.size() >= within + mark.bytes.size() &&
          std::equal(mark.bytes.begin(), mark.bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(within))) {
        found.push_back(cluster);
      }
    }
    return found;
  }

  // The first cluster of a piece of `count` free clusters that ends at
  // `last`, counted back over free clusters; none when it would reach back
  // to `after`.
  std::optional<std::uint64_t> pieceEndingAt(std::uint64_t last, std::uint64_t count, std::uint64_t after, const FreeTest& free) const {
    std::uint64_t cluster = last;
    for (std::uint64_t taken = 1; taken < count;) {
      if (--cluster <= after) return std::nullopt;
      if (free(cluster)) ++taken;
    }
    return cluster;
  }

  bool mayContinue(std::uint64_t cluster) {
    return request_.check.mayContinue == nullptr || request_.check.mayContinue(bytes_.cluster(cluster));
  }

  // From the first cluster, the ascending order over `free`; where the
  // check finds it broken, the best continuation after a break point near
  // the failure replaces the rest. Ends with a confirmed whole file, or
  // none.
  std::optional<Order> search(const FreeTest& free) {
    const std::uint64_t c = request_.clusterBytes;
    Order order = ascendingFrom({}, request_.firstCluster, free);
    std::uint64_t fixed = 1;  // clusters no break point may come before
    for (std::uint32_t piece = 0; piece <= limits_.fragments; ++piece) {
      if (order.size() < clusterCount_) return std::nullopt;
      const OrderVerdict verdict = check(order, clusterCount_);
      if (verdict.complete) return order;
      if (!verdict.broken || overBudget()) return std::nullopt;  // nothing more the check can tell, or no more time
      const std::uint64_t failedCluster = std::min<std::uint64_t>(clusterCount_ - 1, verdict.failedAt / c);
      std::uint64_t lowest = std::max<std::uint64_t>(fixed, ceilDiv(verdict.verified, c));
      if (failedCluster >= limits_.breakSpan) lowest = std::max<std::uint64_t>(lowest, failedCluster + 1 - limits_.breakSpan);
      if (lowest > failedCluster) return std::nullopt;
      const auto next = bestContinuation(order, lowest, failedCluster, progressOf(verdict), free);
      if (!next) return std::nullopt;
      order = next->order;
      fixed = next->breakPoint + 1;
    }
    return std::nullopt;
  }

  struct Continuation {
    Order order;
    std::uint64_t breakPoint = 0;
  };

  // Of the orders that keep the first k clusters (k from `highest` down to
  // `lowest`) and go on at one of the free clusters after the k-th, the
  // one that gets furthest, if it gets past `beaten` (the first of equals:
  // the latest break point, the smallest gap).
  std::optional<Continuation> bestContinuation(const Order& order, std::uint64_t lowest, std::uint64_t highest,
                                               std::uint64_t beaten, const FreeTest& free) {
    // Checked whole, a wrong continuation fails where it goes wrong and the
    // right one holds to the next break; a large file is checked a little
    // past the failure only.
    constexpr std::uint64_t lookahead = 64;
    const std::uint64_t window =
        request_.size <= limits_.checkedWhole ? clusterCount_ : std::min<std::uint64_t>(clusterCount_, highest + lookahead);
    std::optional<Continuation> best;
    std::uint64_t bestProgress = beaten;
    bool tied = false;
    const std::vector<std::uint64_t> anchors = lastClusterCandidates(order[static_cast<std::size_t>(lowest - 1)], free);
    for (std::uint64_t k = highest + 1; k-- > lowest && !overBudget();) {
      const std::uint64_t previous = order[static_cast<std::size_t>(k - 1)];
      const Order kept(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k));
      // The rest in one piece that ends at a cluster the format's end
      // mark places: one candidate per such cluster, tried first.
      for (const std::uint64_t last : anchors) {
        const std::optional<std::uint64_t> start = pieceEndingAt(last, clusterCount_ - k, previous, free);
        if (!start || overBudget()) continue;
        Order candidate = ascendingFrom(kept, *start, free);
        if (candidate.size() == clusterCount_ && candidate.back() == last && check(candidate, clusterCount_).complete) {
          return Continuation{std::move(candidate), k};
        }
      }
      std::uint32_t tried = 0;
      std::uint64_t cluster = previous + 1;
      for (std::uint32_t scanned = 0; tried < limits_.candidates && scanned < limits_.gapClusters &&
                                      cluster <= facts_.lastCluster && !overBudget();
           ++scanned, ++cluster) {
        if (cluster == order[static_cast<std::size_t>(k)] || !free(cluster) || !mayContinue(cluster)) continue;
        ++tried;
        Order candidate = ascendingFrom(kept, cluster, free);
        if (candidate.size() < clusterCount_) break;  // the volume ends before the file would
        const OrderVerdict verdict = check(candidate, window);
        // A window short of the file that holds to its end counts as far
        // as the window.
        const std::uint64_t progress = window < clusterCount_ && !verdict.broken
                                           ? std::min<std::uint64_t>(request_.size, window * request_.clusterBytes)
                                           : progressOf(verdict);
        if (verdict.complete && window == clusterCount_ && request_.check.strength != CheckStrength::weak) {
          return Continuation{std::move(candidate), k};  // nothing gets further than the whole file
        }
        if (progress > bestProgress) {
          bestProgress = progress;
          best = Continuation{std::move(candidate), k};
          tied = false;
        } else if (progress == bestProgress && best) {
          tied = true;
        }
      }
    }
    // A weak check passes many orders alike: a continuation that is not
    // the only one to get that far tells nothing.
    if (tied && request_.check.strength == CheckStrength::weak) return std::nullopt;
    return best;
  }

  // As search, where every continuation may decode as the file's: the
  // content tells where the file breaks and which continuation goes on
  // with it. The order found must still pass the check whole, and its
  // content must nowhere break.
  std::optional<Order> searchByContent(const FreeTest& free) {
    const ContentContinuity& content = *request_.check.continuity;
    Order order = ascendingFrom({}, request_.firstCluster, free);
    std::uint64_t fixed = 1;
    for (std::uint32_t piece = 0; piece <= limits_.fragments; ++piece) {
      if (order.size() < clusterCount_ || overBudget()) return std::nullopt;
      const OrderVerdict verdict = check(order, clusterCount_);
      const std::optional<JointRange> broken = content.breakIn(assembled_);
      if (verdict.complete) return broken ? std::nullopt : std::optional<Order>(std::move(order));
      if (!broken) return std::nullopt;
      auto next = continuationByContent(order, *broken, fixed, free);
      if (!next) return std::nullopt;
      order = std::move(next->order);
      fixed = next->breakPoint + 1;
    }
    return std::nullopt;
  }

  // Of the orders that keep the first k clusters (the joint after them
  // lying in `range`) and go on at a free cluster after the k-th, the one
  // whose content goes on best across the joint, if it does so clearly
  // (contentMargin) better than every other and about as well as the file
  // goes on with itself before it. `assembled_` holds the order's bytes.
  std::optional<Continuation> continuationByContent(const Order& order, JointRange range, std::uint64_t fixed,
                                                    const FreeTest& free) {
    const std::uint64_t c = request_.clusterBytes;
    const std::uint64_t highest = std::min<std::uint64_t>(clusterCount_ - 1, range.to / c);
    std::uint64_t lowest = std::max<std::uint64_t>(fixed, ceilDiv(range.from, c));
    if (highest >= limits_.breakSpan) lowest = std::max<std::uint64_t>(lowest, highest + 1 - limits_.breakSpan);
    const std::uint64_t reach = std::min<std::uint64_t>(limits_.gapClusters, clusterCount_ * 8 + 64);
    const std::vector<std::uint8_t> bytes = assembled_;
    std::vector<std::uint8_t> trial;
    std::optional<float> best;
    std::optional<float> runnerUp;
    float own = 0;
    Continuation chosen;
    // The joint lies nearer the range's end, where the content broke.
    for (std::uint64_t k = highest + 1; k-- > lowest && !overBudget();) {
      const std::uint64_t joint = k * c;
      const std::unique_ptr<JointProbe> probe = request_.check.continuity->probe(bytes, joint);
      if (!probe) continue;
      const std::uint64_t windowClusters = std::min<std::uint64_t>(clusterCount_ - k, ceilDiv(probe->bytesNeeded(), c));
      const std::uint64_t previous = order[static_cast<std::size_t>(k - 1)];
      trial.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(joint));
      for (std::uint64_t cluster = previous + 1; cluster <= facts_.lastCluster && cluster - previous <= reach && !overBudget();
           ++cluster) {
        if (cluster == order[static_cast<std::size_t>(k)] || !free(cluster) || !mayContinue(cluster)) continue;
        trial.resize(static_cast<std::size_t>(joint));
        for (std::uint64_t taken = 0, next = cluster; taken < windowClusters && next <= facts_.lastCluster; ++next) {
          if (next != cluster && !free(next)) continue;
          const std::span<const std::uint8_t> data = bytes_.cluster(next);
          const std::uint64_t take = std::min<std::uint64_t>({c, request_.size - trial.size(), data.size()});
          trial.insert(trial.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(take));
          ++taken;
        }
        spent_ += std::min<std::uint64_t>(trial.size() - joint, probe->bytesNeeded());
        // A continuation that fits no better than the margin above the best
        // is neither the best nor a runner-up that stops it.
        const float giveUpAt = best ? contentMargin * *best : std::numeric_limits<float>::infinity();
        const std::optional<float> mismatch = probe->mismatch(trial, giveUpAt);
        if (!mismatch) continue;
        if (!best || *mismatch < *best) {
          runnerUp = best;
          best = mismatch;
          own = probe->ownMismatch();
          chosen = {ascendingFrom(Order(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(k)), cluster, free), k};
        } else if (!runnerUp || *mismatch < *runnerUp) {
          runnerUp = mismatch;
        }
      }
    }
    if (!best || (runnerUp && *runnerUp < contentMargin * *best) || *best > contentOwnFactor * own + contentSlack) {
      return std::nullopt;
    }
    return chosen;
  }

  const ReassemblyRequest& request_;
  const ClusterFacts& facts_;
  ClusterBytes& bytes_;
  const ReassemblyLimits& limits_;
  const std::uint64_t clusterCount_;
  const std::uint64_t checkBudget_;
  std::uint64_t budget_;
  std::uint64_t spent_ = 0;
  std::vector<std::uint8_t> assembled_;
};

}  // namespace

OrderDecision findClusterOrder(const ReassemblyRequest& request, const ClusterFacts& facts, ClusterBytes& bytes,
                               const ReassemblyLimits& limits) {
  if (request.size == 0 || request.clusterBytes == 0 || request.size > limits.largestFile) return {};
  ReassemblyRequest checked = request;
  // A check that is not there checks nothing: the claims alone decide.
  if (checked.check.check == nullptr) checked.check.strength = CheckStrength::none;
  return OrderSearch(checked, facts, bytes, limits).decide();
}

}  // namespace orvicel
