/*
 * Installs a SIGINT handler that first asks the engine to cancel; when RequestCancel returns
 * false, it restores the default action and raises the signal again, so the process ends as usual.
 */
#include "host/CancelOnInterrupt.h"

#include <signal.h>
#include <unistd.h>

#include "platform/oracle/Engine.h"

namespace host {
namespace {

void OnInterrupt(int) {
  if (oracle::RequestCancel()) {
    static const char kText[] = "\nzelor-host: cancelling what the database runs (Ctrl+C again to quit)\n";
    ssize_t ignored = write(STDERR_FILENO, kText, sizeof kText - 1);
    (void)ignored;
    return;
  }
  signal(SIGINT, SIG_DFL);
  raise(SIGINT);
}

}  // namespace

void CancelOnInterrupt() {
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
}

}  // namespace host
