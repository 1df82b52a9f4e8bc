/*
 * Runs one SearchWalk at a time on worker_: start stops and joins any previous worker, empties the
 * results and resets the flags before the new thread begins, and the worker reports its end
 * through events_.
 */
#include "app/search/search_engine.h"

#include "app/search/search_walk.h"

namespace orvicel {

SearchEngine::SearchEngine(const ExploredVolume& explored, const SavingContext& saving, SearchEvents& events)
    : explored_(explored), saving_(saving), events_(events) {}

SearchEngine::~SearchEngine() { stopWorker(); }

void SearchEngine::stopWorker() {
  stop_.store(true);
  if (worker_.joinable()) worker_.join();
}

void SearchEngine::start(SearchRequest request) {
  stopWorker();
  results_.clear();
  stop_.store(false);
  running_.store(true);
  worker_ = std::thread([this, request = std::move(request)] { run(request); });
}

void SearchEngine::breakSearch() { stop_.store(true); }

void SearchEngine::clear() {
  stopWorker();
  results_.clear();
}

void SearchEngine::run(const SearchRequest& request) {
  SearchWalk walk(explored_, saving_, request, results_, events_, stop_);
  const SearchEnd end = walk.run();
  // running_ is cleared before ended is sent, so the window handling that event sees no search
  // running.
  running_.store(false);
  events_.ended(end);
}

}  // namespace orvicel
