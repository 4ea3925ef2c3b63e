// The controlling terminal's modes and signals. The handlers use only async-signal-safe calls:
// they restore the kept modes, set a flag, or write one byte into a pipe that wakes the key
// wait, so that a signal is never lost between a check of the flags and the next wait.
#include "console/controlling_terminal.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tarnvell {

namespace {

int ttyFd = -1;
int wakeRead = -1;
int wakeWrite = -1;
termios keptModes;
termios pagerModes;
volatile sig_atomic_t modesTaken = 0;
volatile sig_atomic_t resumedFlag = 0;
volatile sig_atomic_t resizedFlag = 0;
volatile sig_atomic_t paintUnderWay = 0;

constexpr int kHandledSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT, SIGWINCH};
bool installed[sizeof kHandledSignals / sizeof kHandledSignals[0]];
struct sigaction previous[sizeof kHandledSignals / sizeof kHandledSignals[0]];

// Async-signal-safe. A paint cut short may have left automatic wrapping off.
void restoreKeptModes() {
  if (!modesTaken) return;
  tcsetattr(ttyFd, TCSANOW, &keptModes);
  if (paintUnderWay) {
    ssize_t ignored = write(STDOUT_FILENO, kAutoWrapOn, sizeof kAutoWrapOn - 1);
    (void)ignored;
  }
}

void wakeKeyWait() {
  if (wakeWrite < 0) return;
  char byte = 0;
  ssize_t ignored = write(wakeWrite, &byte, 1);
  (void)ignored;
}

void deliverDefault(int signal) {
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
}

extern "C" void onEndingSignal(int signal) {
  restoreKeptModes();
  deliverDefault(signal);
}

void install(int signal, void (*handler)(int));

extern "C" void onStopSignal(int signal) {
  int savedErrno = errno;
  restoreKeptModes();
  deliverDefault(signal);  // the process stops here until it is continued
  install(signal, onStopSignal);
  errno = savedErrno;
}

extern "C" void onContinue(int) {
  int savedErrno = errno;
  if (modesTaken) tcsetattr(ttyFd, TCSANOW, &pagerModes);
  resumedFlag = 1;
  wakeKeyWait();
  errno = savedErrno;
}

extern "C" void onResize(int) {
  int savedErrno = errno;
  resizedFlag = 1;
  wakeKeyWait();
  errno = savedErrno;
}

void handledSignalSet(sigset_t& set) {
  sigemptyset(&set);
  for (int signal : kHandledSignals) sigaddset(&set, signal);
}

void install(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  handledSignalSet(action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

void (*handlerFor(int signal))(int) {
  if (signal == SIGTSTP) return onStopSignal;
  if (signal == SIGCONT) return onContinue;
  if (signal == SIGWINCH) return onResize;
  return onEndingSignal;
}

bool openWakePipe() {
  int ends[2];
  if (pipe(ends) != 0) return false;
  for (int end : ends) {
    fcntl(end, F_SETFD, FD_CLOEXEC);
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
  return true;
}

void drainWakePipe() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

class TerminalKeyBytes : public KeyBytes {
 public:
  Outcome await(int timeoutMs, std::string& into) override {
    pollfd watched[2] = {{ttyFd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    int ready = poll(watched, 2, timeoutMs);
    if (ready < 0) return errno == EINTR ? Outcome::Interrupted : Outcome::Closed;
    if (ready == 0) return Outcome::TimedOut;
    if (watched[1].revents != 0) {
      drainWakePipe();
      return Outcome::Interrupted;
    }
    unsigned char bytes[64];
    ssize_t got = read(ttyFd, bytes, sizeof bytes);
    if (got > 0) {
      into.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(got));
      return Outcome::Bytes;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return Outcome::Interrupted;
    return Outcome::Closed;
  }

  long long nowMs() override {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  }
};

}  // namespace

bool takeControllingTerminal() {
  if (ttyFd >= 0) return true;
  int fd = open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return false;
  if (tcgetattr(fd, &keptModes) != 0 || !openWakePipe()) {
    close(fd);
    return false;
  }
  ttyFd = fd;
  pagerModes = keptModes;
  pagerModes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  pagerModes.c_lflag |= ISIG;
  pagerModes.c_cc[VMIN] = 1;
  pagerModes.c_cc[VTIME] = 0;

  sigset_t handled, before;
  handledSignalSet(handled);
  sigprocmask(SIG_BLOCK, &handled, &before);
  for (std::size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    int signal = kHandledSignals[i];
    sigaction(signal, nullptr, &previous[i]);
    // A signal the program was started to ignore (nohup, a background job) stays ignored.
    installed[i] = previous[i].sa_handler != SIG_IGN;
    if (installed[i]) install(signal, handlerFor(signal));
  }
  tcsetattr(ttyFd, TCSADRAIN, &pagerModes);
  modesTaken = 1;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return true;
}

void giveBackControllingTerminal() {
  if (ttyFd < 0) return;
  sigset_t handled, before;
  handledSignalSet(handled);
  sigprocmask(SIG_BLOCK, &handled, &before);
  modesTaken = 0;
  tcsetattr(ttyFd, TCSADRAIN, &keptModes);
  for (std::size_t i = 0; i < sizeof kHandledSignals / sizeof kHandledSignals[0]; ++i) {
    if (installed[i]) sigaction(kHandledSignals[i], &previous[i], nullptr);
    installed[i] = false;
  }
  close(ttyFd);
  close(wakeRead);
  close(wakeWrite);
  ttyFd = wakeRead = wakeWrite = -1;
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

KeyBytes& terminalKeys() {
  static TerminalKeyBytes keys;
  return keys;
}

void markPaintUnderWay(bool underWay) { paintUnderWay = underWay ? 1 : 0; }

TerminalNews takeTerminalNews() {
  TerminalNews news;
  // Each flag is cleared as soon as it is seen set, before what it asks for is done: a signal
  // that lands after the clearing sets it again for the next call, and none is lost.
  if (resumedFlag != 0) {
    resumedFlag = 0;
    news.resumed = true;
  }
  if (resizedFlag != 0) {
    resizedFlag = 0;
    news.resized = true;
  }
  return news;
}

TerminalSize terminalSize() {
  winsize window{};
  TerminalSize size;
  if ((ioctl(STDOUT_FILENO, TIOCGWINSZ, &window) == 0 ||
       (ttyFd >= 0 && ioctl(ttyFd, TIOCGWINSZ, &window) == 0)) &&
      window.ws_col > 0 && window.ws_row > 0) {
    size.columns = window.ws_col;
    size.rows = window.ws_row;
  }
  return size;
}

}  // namespace tarnvell
