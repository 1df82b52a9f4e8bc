// Walking a chain in which every link names the next one (the clusters of a
// FAT chain): how many distinct links it holds and how it ends. Brent's
// cycle finding keeps no memory of the links passed, yet notices a chain
// that comes back to one of them within a few times its length, so a
// hostile table can neither loop the walk nor make it allocate.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace orvicel {

// What a link the rule gave is to the walk.
enum class ChainLink : std::uint8_t {
  follows,  // part of the chain: the walk goes on from it
  end,      // the chain ended before it (an end mark)
  broken,   // the chain is broken there (a link that leads nowhere)
};

enum class ChainEnd : std::uint8_t {
  end,     // the rule met an end
  broken,  // the rule met a broken link
  loop,    // a link passed came again
  limit,   // the limit was counted
};

struct ChainWalk {
  // Distinct links from the start on, the start included; at most the limit.
  std::uint64_t links = 0;
  ChainEnd end = ChainEnd::end;
};

// Walks from `start`, which counts as a link of the chain. `next(link)`
// gives the link after a link that follows; `classify(link)` tells what a
// link that `next` gave is. Both are called inline, a few times per link,
// so they must be cheap and must not fail. Counting stops at `limit`.
template <typename Link, typename Next, typename Classify>
ChainWalk walkChain(Link start, Next next, Classify classify,
                    std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) {
  if (limit == 0) return {0, ChainEnd::limit};
  std::uint64_t power = 1;
  std::uint64_t lambda = 1;
  std::uint64_t steps = 1;  // links counted so far
  Link tortoise = start;
  Link hare = next(start);
  while (tortoise != hare) {
    switch (classify(hare)) {
      case ChainLink::end:
        return {steps, ChainEnd::end};
      case ChainLink::broken:
        return {steps, ChainEnd::broken};
      case ChainLink::follows:
        break;
    }
    if (steps >= limit) return {steps, ChainEnd::limit};
    if (power == lambda) {
      tortoise = hare;
      power *= 2;
      lambda = 0;
    }
    hare = next(hare);
    ++lambda;
    ++steps;
  }
  // A loop of lambda links, reached after mu others: each counts once.
  tortoise = start;
  hare = start;
  for (std::uint64_t i = 0; i < lambda; ++i) hare = next(hare);
  std::uint64_t mu = 0;
  while (tortoise != hare) {
    tortoise = next(tortoise);
    hare = next(hare);
    ++mu;
  }
  return {std::min(mu + lambda, limit), ChainEnd::loop};
}

}  // namespace orvicel
