/*
 * Runs the update check. updateAvailable fetches the notice under its size bound and judges it,
 * and UpdateCheckThread does the same on its own thread, leaving a message in a file-wide mailbox
 * when an update is offered. The start window attaches to that mailbox through reportUpdateTo. The
 * thread's destructor waits for the request and then clears the mailbox. offerUpdate asks the user
 * and opens the download page only after its address passes the secure-address test.
 */
#include "app/update/win32/update_check.h"

#include <system_error>
#include <utility>

#include "app/common/win32/shell.h"
#include "app/common/win32/wide_chars.h"
#include "app/common/win32/window_mailbox.h"
#include "app/language/ui_string_table.h"
#include "app/update/update_notice.h"
#include "app/update/win32/https_get.h"

namespace orvicel::win32 {

namespace {

constexpr std::u16string_view userAgent = u"Orvicel";

WindowMailbox mailbox(msgUpdateOffered);

}  // namespace

bool updateAvailable(const UpdateQuery& query, const Version& own) {
  const HttpsResponse response = httpsGet({.server = query.server.host,
                                           .port = query.port,
                                           .object = query.server.object,
                                           .agent = userAgent,
                                           .stepTimeout = query.stepTimeout,
                                           .totalTimeout = query.totalTimeout,
                                           .maxBytes = maxUpdateNoticeBytes});
  return response.outcome == HttpsOutcome::received && noticeOffersUpdate(response.body, own);
}

UpdateCheckThread::UpdateCheckThread(UpdateQuery query, Version own) {
  try {
    thread_ = std::thread([query = std::move(query), own = std::move(own)] {
      if (updateAvailable(query, own)) mailbox.deliver(1);
    });
  } catch (const std::system_error&) {
    // Without a thread this run has no check; start-up goes on regardless.
  }
}

UpdateCheckThread::~UpdateCheckThread() {
  // Joining first means the thread cannot deliver after the mailbox is cleared. A thread that
  // never started is not joinable and is skipped.
  if (thread_.joinable()) thread_.join();
  mailbox.clear();
}

void reportUpdateTo(HWND window) { mailbox.openTo(window); }

bool offerUpdate(HWND owner, std::u16string_view downloadPage) {
  if (MessageBoxW(owner, asWide(uiStrings.szUpdateRequest.data()), asWide(uiStrings.szUpdateRequestCaption.data()),
                  MB_YESNO | MB_ICONQUESTION) != IDYES) {
    return false;
  }
  return isSecureWebAddress(downloadPage) && openWithShell(owner, downloadPage);
}

}  // namespace orvicel::win32
