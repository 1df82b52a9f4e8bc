// The hex view's reading thread. Opening an entry (an encrypted one is
// decrypted first, which may take as long as the system needs to re-create
// the file) and reading what comes into view happen here, never on the
// window's thread: the window hands its moves over, draws the newest
// snapshot of what is in view, and stays responsive however slow the
// device or the decryption. Moves are applied in the order given; opening
// another entry drops the moves still waiting and tells an opening under
// way to stop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/hex_view/hex_view_model.h"

namespace orvicel {

// An entry's bytes as opened on the reading thread, and what the view says
// under them (an encrypted entry's decryption; empty for most).
struct HexOpened {
  std::unique_ptr<HexByteSource> bytes;
  std::u16string note;
};
// Opens the entry; `stop` is set when it is no longer wanted.
using HexOpener = std::function<HexOpened(const std::atomic<bool>& stop)>;

// What the view shows at one moment.
struct HexViewSnapshot {
  std::uint64_t entry = 0;  // counts the entries opened
  bool opened = false;      // false while the entry is being opened
  std::uint64_t size = 0;
  std::uint64_t top = 0;
  std::uint32_t visibleRows = 0;
  HexScrollBar bar;
  std::size_t offsetColumnChars = 10;
  std::vector<HexLine> lines;                // the rows in view, from the top
  std::vector<std::vector<std::byte>> rows;  // their bytes
  std::u16string note;
  std::uint64_t blocksRead = 0;
};

class HexViewWorker {
 public:
  // `published` is called on the reading thread whenever a new snapshot
  // waits; it must not block (the window posts itself a message).
  explicit HexViewWorker(std::function<void()> published);
  ~HexViewWorker();
  HexViewWorker(const HexViewWorker&) = delete;
  HexViewWorker& operator=(const HexViewWorker&) = delete;

  void open(HexOpener opener, std::size_t blockBytes, std::uint32_t visibleRows);
  void clear();
  void resize(std::uint32_t visibleRows);
  void scroll(HexScroll request, std::int32_t thumbPosition = 0);

  // The newest snapshot (never null).
  std::shared_ptr<const HexViewSnapshot> snapshot() const;
  // Whether a request waits or is under way.
  bool busy() const;

 private:
  struct Open {
    HexOpener opener;
    std::size_t blockBytes;
    std::uint32_t visibleRows;
    std::uint64_t entry;
  };
  struct Clear {};
  struct Resize {
    std::uint32_t visibleRows;
  };
  struct Scroll {
    HexScroll request;
    std::int32_t thumbPosition;
  };
  using Request = std::variant<Open, Clear, Resize, Scroll>;

  void post(Request request);
  void run();
  void apply(Request& request);
  void publish();

  std::function<void()> published_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Request> requests_;  // under lock_
  bool underWay_ = false;         // under lock_
  bool stopping_ = false;         // under lock_
  std::uint64_t entries_ = 0;     // under lock_
  std::shared_ptr<std::atomic<bool>> openStop_;  // under lock_: the open under way's
  std::shared_ptr<const HexViewSnapshot> snapshot_;  // under lock_

  // The reading thread's own.
  HexViewModel model_;
  std::uint64_t entry_ = 0;
  std::u16string note_;
  std::thread thread_;
};

}  // namespace orvicel
