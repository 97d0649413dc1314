// Long work off the window's thread: the window repaints and runs its timers meanwhile,
// and refuses every command until the work has ended, since the work reads the lists.
#include "app/form_tunelot.h"
#include "widgets/off_thread.h"

namespace tunelot {

void TFormTunelot::RunBusy(const std::function<void()>& work) {
  const bool wasBusy = busy_;
  busy_ = true;
  try {
    RunOffThread([&] {
      if (busyHold_) busyHold_();
      work();
    });
  } catch (...) {
    busy_ = wasBusy;
    throw;
  }
  busy_ = wasBusy;
  if (busy_) return;
  for (FormPart* part : Parts()) part->WorkEnded();
}

}  // namespace tunelot
