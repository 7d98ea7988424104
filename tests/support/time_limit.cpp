#include "tests/support/time_limit.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

// Present in sanitizer builds: prints the calling thread's stack, symbolized.
extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace qv::test {
namespace {

// Everything the handlers read is plain static data: the limit may be reached while the
// program is already running its exit handlers.
char runningCase[1024];
bool caseRunning = false;
timespec caseStart{};
long limitSeconds = 0;
int stackSignal = 0;
std::atomic<pid_t> stackPrintedBy{0};

void WriteText(const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void WriteNumber(long value) {
  char digits[24];
  int i = sizeof digits - 1;
  digits[i] = '\0';
  const bool negative = value < 0;
  unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : value;
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && i > 1);
  if (negative) digits[--i] = '-';
  WriteText(digits + i);
}

long SecondsSince(const timespec& start) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(now.tv_sec - start.tv_sec);
}

void PrintOwnStack() {
  if (__sanitizer_print_stack_trace) {
    __sanitizer_print_stack_trace();
    return;
  }
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
}

void OnStackRequest(int) {
  const int savedErrno = errno;
  WriteText("\n--- thread ");
  WriteNumber(gettid());
  WriteText(" ---\n");
  PrintOwnStack();
  stackPrintedBy.store(gettid());
  errno = savedErrno;
}

// Asks every other thread in turn to print its stack, waiting a little for each: a thread
// that blocks the signal or hangs in its handler costs that wait, not the report.
void PrintOtherThreadStacks() {
  const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY);
  if (dir < 0) return;
  const pid_t self = gettid();
  alignas(8) char entries[4096];
  int asked = 0;
  for (;;) {
    const ssize_t n = getdents64(dir, entries, sizeof entries);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      auto* entry = reinterpret_cast<dirent64*>(entries + at);
      at += entry->d_reclen;
      const pid_t tid = static_cast<pid_t>(std::atol(entry->d_name));
      if (tid <= 0 || tid == self) continue;
      if (++asked > 40) {
        WriteText("\n(the stacks of the further threads are left out)\n");
        close(dir);
        return;
      }
      stackPrintedBy.store(0);
      if (tgkill(getpid(), tid, stackSignal) != 0) continue;
      for (int waited = 0; waited < 200 && stackPrintedBy.load() != tid; ++waited) {
        const timespec step{0, 10 * 1000 * 1000};
        nanosleep(&step, nullptr);
      }
    }
  }
  close(dir);
}

void OnTimeLimit(int) {
  WriteText("\n*** The test program ran into its time limit of ");
  WriteNumber(limitSeconds);
  WriteText(" s.\n");
  if (caseRunning) {
    WriteText("*** Running for ");
    WriteNumber(SecondsSince(caseStart));
    WriteText(" s: ");
    WriteText(runningCase);
    WriteText("\n");
  } else if (runningCase[0] != '\0') {
    WriteText("*** No case was running; the last one to finish: ");
    WriteText(runningCase);
    WriteText("\n");
  } else {
    WriteText("*** No case had started yet.\n");
  }
  WriteText("*** The stack of the thread running the cases:\n");
  PrintOwnStack();
  PrintOtherThreadStacks();
  WriteText("\n*** Aborting before ctest stops the program.\n");
  signal(SIGABRT, SIG_DFL);
  abort();
}

}  // namespace

void NoteRunningCase(const char* name) {
  if (name == nullptr) {
    caseRunning = false;
    return;
  }
  caseRunning = false;
  std::strncpy(runningCase, name, sizeof runningCase - 1);
  clock_gettime(CLOCK_MONOTONIC, &caseStart);
  caseRunning = true;
}

void ArmTimeLimit() {
  const char* value = std::getenv("QV_TEST_TIME_LIMIT");
  if (value == nullptr) return;
  limitSeconds = std::atol(value);
  if (limitSeconds <= 0) return;
  // Time enough before ctest's own kill to print the stacks.
  long margin = limitSeconds / 10;
  if (margin > 30) margin = 30;
  if (margin < 5) margin = 5;
  const long fireAfter = limitSeconds > margin ? limitSeconds - margin : limitSeconds;

  const int limitSignal = SIGRTMIN + 2;
  stackSignal = SIGRTMIN + 3;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnTimeLimit;
  sigaction(limitSignal, &action, nullptr);
  action.sa_handler = OnStackRequest;
  sigaction(stackSignal, &action, nullptr);

  // The signal goes to this thread, so the handler prints the stack of the case itself.
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = limitSignal;
  event._sigev_un._tid = gettid();
  timer_t timer;
  if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) return;
  itimerspec when{};
  when.it_value.tv_sec = fireAfter;
  timer_settime(timer, 0, &when, nullptr);
}

}  // namespace qv::test
