/*
 * Runs the MFT pass on the worker thread. Each progress or sector event goes into its mailbox, and
 * a message is posted only when the dialog has none pending for that mailbox.
 */
#include "app/scan_windows/win32/read_mft_thread.h"

namespace orvicel::win32 {
namespace {

class PostingMftPassEvents final : public MftPassEvents {
 public:
  PostingMftPassEvents(HWND dialog, MftPassMail& mail) : dialog_(dialog), mail_(mail) {}
  void progress(unsigned perMille) override {
    if (mail_.perMille.put(perMille)) PostMessageW(dialog_, msgMftPassProgress, 0, 0);
  }
  void readingSector(std::uint64_t sector) override {
    if (mail_.sector.put(sector)) PostMessageW(dialog_, msgMftPassSector, 0, 0);
  }

 private:
  HWND dialog_;
  MftPassMail& mail_;
};

}  // namespace

void readMftThread(HWND dialog, MftPassJob& job, MftPassMail& mail) {
  PostingMftPassEvents events(dialog, mail);
  job.end = readMftPass(job.volume, job.exploration.mftRecordResults(), events, job.options);
  // Set before the end message is posted, so onDestroy's loop ends even if the dialog never
  // handles msgMftPassEnded.
  mail.passEnded.store(true);
  PostMessageW(dialog, msgMftPassEnded, 0, 0);
}

}  // namespace orvicel::win32
