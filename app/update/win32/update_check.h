// The update check: once a run, a background thread asks the update server
// for its version notice, so that start-up never waits on the network. When
// the notice names a newer version, the start window hears of it as a
// posted msgUpdateOffered (at once, or as it next opens) and asks the user.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string_view>
#include <thread>

#include "app/config/config_file.h"
#include "app/update/version_text.h"

namespace orvicel::win32 {

inline constexpr UINT msgUpdateOffered = 0x707;

struct UpdateQuery {
  UpdateServer server;
  std::uint16_t port = 443;
  std::chrono::milliseconds stepTimeout{5000};
  std::chrono::milliseconds totalTimeout{10000};
};

// Asks the server (on the calling thread); true only when it answered with
// a notice naming a version newer than own. Any failure is no offer.
bool updateAvailable(const UpdateQuery& query, const Version& own);

class UpdateCheckThread {
 public:
  UpdateCheckThread(UpdateQuery query, Version own);
  // Waits for the request, which its time-outs bound; an offer not yet
  // taken then goes nowhere.
  ~UpdateCheckThread();
  UpdateCheckThread(const UpdateCheckThread&) = delete;
  UpdateCheckThread& operator=(const UpdateCheckThread&) = delete;

 private:
  std::thread thread_;
};

// The start window as it opens, and null as it closes.
void reportUpdateTo(HWND window);

// Asks whether to download the new version; true when the user said yes and
// the download page was opened (only an https page is), after which the
// program ends.
bool offerUpdate(HWND owner, std::u16string_view downloadPage);

}  // namespace orvicel::win32
