/*
 * Runs a queue of view requests on its own thread and publishes snapshots that are never changed
 * afterwards. The window's calls only queue a request under lock_ and wake the thread. run() takes
 * requests one at a time, apply() changes the model, and publish() builds a new snapshot and swaps
 * it in under the lock. entries_ counts every open and clear. An open carries the count it was
 * queued with and is abandoned once that no longer matches, and a snapshot is stored only while
 * entry_ equals entries_.
 */
#include "app/hex_view/hex_view_worker.h"

#include <utility>

namespace orvicel {

HexViewWorker::HexViewWorker(std::function<void()> published)
    : published_(std::move(published)), snapshot_(std::make_shared<HexViewSnapshot>()) {
  // The thread starts in the constructor body, after every member has been initialised.
  thread_ = std::thread([this] { run(); });
}

HexViewWorker::~HexViewWorker() {
  {
    const std::lock_guard guard(lock_);
    stopping_ = true;
    requests_.clear();
    // Setting the stop flag of an open under way lets its opener return early, so the join below
    // need not wait for a whole decryption.
    if (openStop_) openStop_->store(true);
  }
  changed_.notify_all();
  thread_.join();
}

void HexViewWorker::open(HexOpener opener, std::size_t blockBytes, std::uint32_t visibleRows) {
  {
    const std::lock_guard guard(lock_);
    // What waits belongs to the entry shown before.
    requests_.clear();
    // Dropping the waiting requests and setting the flag together end the previous entry's work as
    // soon as it can stop.
    if (openStop_) openStop_->store(true);
    ++entries_;
    requests_.emplace_back(Open{std::move(opener), blockBytes, visibleRows, entries_});
    // Until it is opened the view shows the new entry as being opened.
    auto opening = std::make_shared<HexViewSnapshot>();
    opening->entry = entries_;
    opening->visibleRows = visibleRows;
    snapshot_ = std::move(opening);
  }
  changed_.notify_all();
}

void HexViewWorker::clear() {
  {
    const std::lock_guard guard(lock_);
    requests_.clear();
    if (openStop_) openStop_->store(true);
    // Raising entries_ here makes an open already running discard its result. The Clear queued
    // next then publishes with entry_ set to this new count.
    ++entries_;
  }
  post(Clear{});
}

void HexViewWorker::resize(std::uint32_t visibleRows) { post(Resize{visibleRows}); }

void HexViewWorker::scroll(HexScroll request, std::int32_t thumbPosition) { post(Scroll{request, thumbPosition}); }

void HexViewWorker::post(Request request) {
  {
    const std::lock_guard guard(lock_);
    requests_.push_back(std::move(request));
  }
  changed_.notify_all();
}

std::shared_ptr<const HexViewSnapshot> HexViewWorker::snapshot() const {
  const std::lock_guard guard(lock_);
  return snapshot_;
}

bool HexViewWorker::busy() const {
  const std::lock_guard guard(lock_);
  return underWay_ || !requests_.empty();
}

void HexViewWorker::run() {
  for (;;) {
    Request request;
    {
      std::unique_lock guard(lock_);
      // Wakes for a request or for the destructor. A stopping worker leaves the rest of the queue
      // unrun.
      changed_.wait(guard, [this] { return stopping_ || !requests_.empty(); });
      if (stopping_) return;
      request = std::move(requests_.front());
      requests_.pop_front();
      underWay_ = true;
    }
    apply(request);
    bool more = false;
    {
      const std::lock_guard guard(lock_);
      more = !requests_.empty();
    }
    // One snapshot for a run of moves: the window draws where they ended.
    // The request counts as under way until the window has been told, so
    // that whoever sees the worker idle also finds the news in its queue.
    if (!more) published_();
    const std::lock_guard guard(lock_);
    underWay_ = false;
  }
}

void HexViewWorker::apply(Request& request) {
  if (auto* open = std::get_if<Open>(&request)) {
    // A fresh flag for each open, held here, so it stays valid for the opener after openStop_ is
    // reset.
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    {
      const std::lock_guard guard(lock_);
      if (open->entry != entries_) return;  // another came meanwhile
      openStop_ = stop;
    }
    // Called outside the lock. The opener may run long, and open(), clear() and the destructor
    // must be able to set the flag meanwhile.
    HexOpened opened = open->opener(*stop);
    {
      const std::lock_guard guard(lock_);
      openStop_.reset();
      // Either a newer entry was asked for or this one was told to stop. Its bytes are dropped and
      // no snapshot is made.
      if (open->entry != entries_ || stop->load()) return;
    }
    entry_ = open->entry;
    note_ = std::move(opened.note);
    model_.load(std::move(opened.bytes), open->blockBytes, open->visibleRows);
    publish();
    return;
  }
  if (std::holds_alternative<Clear>(request)) {
    model_.clear();
    note_.clear();
    {
      const std::lock_guard guard(lock_);
      // Takes the count clear() set, so that publish() stores the empty snapshot.
      entry_ = entries_;
    }
    publish();
    return;
  }
  if (const auto* resize = std::get_if<Resize>(&request)) {
    model_.resize(resize->visibleRows);
  } else if (const auto* scroll = std::get_if<Scroll>(&request)) {
    model_.scroll(scroll->request, scroll->thumbPosition);
  }
  publish();
}

void HexViewWorker::publish() {
  auto shown = std::make_shared<HexViewSnapshot>();
  shown->entry = entry_;
  shown->opened = true;
  shown->size = model_.size();
  shown->top = model_.position().top();
  shown->visibleRows = model_.position().visibleRows();
  shown->bar = model_.position().bar();
  shown->offsetColumnChars = model_.offsetColumnChars();
  // Collects lines until line() gives none, either past the window or past the entry's last row.
  for (std::uint32_t screenRow = 0; const std::optional<HexLine> line = model_.line(screenRow); ++screenRow) {
    shown->lines.push_back(*line);
    // The raw bytes beside each line; empty where the row lies outside what was prepared.
    const std::span<const std::byte> bytes = model_.row(shown->top + screenRow);
    shown->rows.emplace_back(bytes.begin(), bytes.end());
  }
  shown->note = note_;
  shown->blocksRead = model_.blocksRead();
  const std::lock_guard guard(lock_);
  // A snapshot of an entry replaced meanwhile is not shown.
  if (entry_ == entries_) snapshot_ = std::move(shown);
}

}  // namespace orvicel
