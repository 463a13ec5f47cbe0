#include "crash/fatal_path.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "crash/fatal_report.h"
#include "crash/local_time.h"
#include "crash/memory_read.h"
#include "crash/posix/fd_io.h"
#include "crash/posix/signal_context.h"
#include "crash/posix/unique_fd.h"
#include "crash/raw_text.h"
#include "crash/report_path.h"
#include "crash/stack_trace.h"
#include "crash/throw_stack.h"

namespace crash {
namespace {

// The faults, and the signals that end the process as a fault does (with a core dump): a trap,
// a bad system call, and the CPU time and file size limits. Left to the system, they would end
// the show without a report.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL,  SIGFPE, SIGABRT,
                            SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
constexpr int kMaxFrames = 64;
constexpr std::size_t kTextSize = 1 << 15;
constexpr std::size_t kAltStackSize = 1 << 16;
constexpr int kOffsetRefreshMs = 60000;
constexpr char kAskReport = 'f', kQuit = 'q', kStored = 'd', kNotStored = 'n';

// What the signal handler records, in static memory.
struct SignalRecord {
  int signal;
  int code;
  std::uintptr_t address;
  long tid;
  int frame_count;
  void* frames[kMaxFrames];
  CpuState registers;
};

// Everything the signal handler needs, prepared when the path is installed.
struct HandlerState {
  FatalReportTexts texts;
  int ask_fd = -1;     // write end: wakes the watcher
  int answer_fd = -1;  // read end: the watcher's answer
  long watcher_tid = 0;
  int timeout_ms = 0;
};

HandlerState g_state;
SignalRecord g_record;
char g_report_path[kFatalPathSize];
char g_fatal_path[kFatalPathSize + 8];
char g_text[kTextSize];
struct sigaction g_previous[kSignalCount];
std::terminate_handler g_previous_terminate;

std::atomic<long> g_utc_offset{0};
std::atomic<long> g_fatal_tid{0};
std::atomic<const FatalPathConfig*> g_config{nullptr};

long CurrentTid() {
  return syscall(SYS_gettid);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGILL:
      return "SIGILL";
    case SIGFPE:
      return "SIGFPE";
    case SIGABRT:
      return "SIGABRT";
    case SIGTRAP:
      return "SIGTRAP";
    case SIGSYS:
      return "SIGSYS";
    case SIGXCPU:
      return "SIGXCPU";
    case SIGXFSZ:
      return "SIGXFSZ";
    default:
      return "signal";
  }
}

// The first fault wins; a thread faulting again inside the handler ends at once, and other
// threads that fault meanwhile wait for the first one to end the process.
void ClaimFault() {
  long expected = 0;
  const long tid = CurrentTid();
  if (g_fatal_tid.compare_exchange_strong(expected, tid)) return;
  if (expected == tid) _exit(1);
  for (;;) pause();
}

void RecordSignal(int signal, siginfo_t* info, void* context) {
  g_record.signal = signal;
  g_record.code = info ? info->si_code : 0;
  g_record.address = info ? reinterpret_cast<std::uintptr_t>(info->si_addr) : 0;
  g_record.tid = CurrentTid();
  g_record.frame_count = StackFromInterrupted(context, g_record.frames, kMaxFrames);
  g_record.registers = RegistersOf(context);
}

std::tm LocalTimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return CivilFromSeconds(now.tv_sec + g_utc_offset.load(std::memory_order_relaxed));
}

// A report with what a signal handler can know: no symbols, no lists; never folded.
std::string_view FormatMinimalReport(const std::tm& local) {
  RawText text(g_text, sizeof g_text);
  AddMinimalReportHead(text, g_state.texts, local, "fatal signal", SignalName(g_record.signal));
  text.Add("signal ").AddDecimal(g_record.signal).Add(", code ").AddDecimal(g_record.code);
  text.Add(", address 0x").AddHex(g_record.address);
  return AddMinimalReportTail(text, g_record.tid, g_record.frames, g_record.frame_count,
                              g_record.registers);
}

// False when `text` is not all on disk. A FIFO or device at `path` is refused: the handler
// must never wait on one. Runs inside the signal handler: every step is a plain system call
// that allocates nothing (OpenRegularFile, flock, WriteAll, fsync, and UniqueFd's close).
bool WriteFile(const char* path, int flags, std::string_view text) {
  const UniqueFd fd(OpenRegularFile(path, O_WRONLY | O_CREAT | flags));
  if (!fd.Valid()) return false;
  if (flags & O_APPEND) flock(fd.Get(), LOCK_EX | LOCK_NB);  // best effort; closing releases it
  return WriteAll(fd.Get(), text) && fsync(fd.Get()) == 0;
}

// Wakes the watcher and waits for its answer; true when the full report was stored.
bool AskWatcher() {
  if (g_state.ask_fd < 0 || CurrentTid() == g_state.watcher_tid) return false;
  const char ask = kAskReport;
  if (!WriteAll(g_state.ask_fd, std::string_view(&ask, 1))) return false;
  pollfd answer{g_state.answer_fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&answer, 1, g_state.timeout_ms);
  } while (ready < 0 && errno == EINTR);
  char reply = kNotStored;
  return ready == 1 && read(g_state.answer_fd, &reply, 1) == 1 && reply == kStored;
}

void OnFatalSignal(int signal, siginfo_t* info, void* context) {
  ClaimFault();
  RecordSignal(signal, info, context);
  const std::tm local = LocalTimeNow();
  ComputeFatalPaths(g_state.texts, local, g_report_path, sizeof g_report_path, g_fatal_path,
                    sizeof g_fatal_path);
  MakeFoldersFor(g_report_path);
  const std::string_view minimal = FormatMinimalReport(local);
  WriteFile(g_fatal_path, O_TRUNC, minimal);
  // A report file that refuses the minimal report leaves it in the ".fatal" file.
  if (AskWatcher() || WriteFile(g_report_path, O_APPEND, minimal)) unlink(g_fatal_path);
  _exit(1);
}

FatalEvent EventFromSignal() {
  FatalEvent event;
  event.sender = "fatal signal";
  event.exception_class = SignalName(g_record.signal);
  char address[32];
  std::snprintf(address, sizeof address, "0x%llx",
                static_cast<unsigned long long>(g_record.address));
  event.message = "signal " + std::to_string(g_record.signal) + ", code " +
                  std::to_string(g_record.code) + ", address " + address;
  event.thread = ThreadNamed(g_record.tid);
  event.thread_id = g_record.tid;
  event.stack.assign(g_record.frames, g_record.frames + g_record.frame_count);
  // The failing thread waits in its handler meanwhile, so its stack above the stack pointer is
  // still as it was at the fault.
  event.context.registers = g_record.registers;
  ReadStackDump(g_record.registers.values[kRsp], event.context.stack);
  return event;
}

[[noreturn]] void OnTerminate() {
  ClaimFault();
  CallReport(g_config.load(), EventFromTerminate());
  _exit(1);
}

void PrepareHandlerState(const FatalPathConfig& config, int ask_fd, int answer_fd) {
  PrepareFatalTexts(config, g_state.texts);
  g_state.ask_fd = ask_fd;
  g_state.answer_fd = answer_fd;
  g_state.timeout_ms = static_cast<int>(config.report_timeout.count());
}

}  // namespace

// Signal handlers, an alternate signal stack for the installing thread, and the watcher that
// makes the full report for a signalled thread.
class FatalPath::Guard {
 public:
  explicit Guard(FatalPathConfig config);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  void InstallAltStack();
  void InstallHandlers();
  void Watch();

  FatalPathConfig config_;
  UniqueFd ask_read_, ask_write_, answer_read_, answer_write_;
  void* alt_stack_ = nullptr;
  stack_t previous_alt_stack_{};
  std::thread watcher_;
};

FatalPath::FatalPath(FatalPathConfig config) : guard_(std::make_unique<Guard>(std::move(config))) {}

FatalPath::~FatalPath() = default;

FatalPath::Guard::Guard(FatalPathConfig config) : config_(std::move(config)) {
  PreloadUnwinder();
  InstallThrowHook();
  g_utc_offset.store(UtcOffsetSeconds());
  int ask[2], answer[2];
  if (pipe2(ask, O_CLOEXEC) == 0) {
    ask_read_ = UniqueFd(ask[0]);
    ask_write_ = UniqueFd(ask[1]);
  }
  if (pipe2(answer, O_CLOEXEC) == 0) {
    answer_read_ = UniqueFd(answer[0]);
    answer_write_ = UniqueFd(answer[1]);
  }
  const bool pipes = ask_write_.Valid() && answer_read_.Valid();
  PrepareHandlerState(config_, pipes ? ask_write_.Get() : -1, answer_read_.Get());
  if (pipes) watcher_ = std::thread([this] { Watch(); });
  g_config.store(&config_);
  InstallAltStack();
  InstallHandlers();
}

FatalPath::Guard::~Guard() {
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  std::set_terminate(g_previous_terminate);
  g_config.store(nullptr);
  if (watcher_.joinable()) {
    const char quit = kQuit;
    if (WriteAll(ask_write_.Get(), std::string_view(&quit, 1)))
      watcher_.join();
    else
      watcher_.detach();
  }
  g_state.ask_fd = -1;
  if (alt_stack_) {
    sigaltstack(&previous_alt_stack_, nullptr);
    munmap(alt_stack_, kAltStackSize);
  }
}

void FatalPath::Guard::InstallAltStack() {
  alt_stack_ =
      mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (alt_stack_ == MAP_FAILED) {
    alt_stack_ = nullptr;
    return;
  }
  stack_t stack{};
  stack.ss_sp = alt_stack_;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, &previous_alt_stack_) != 0) {
    munmap(alt_stack_, kAltStackSize);
    alt_stack_ = nullptr;
  }
}

void FatalPath::Guard::InstallHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigfillset(&action.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
  g_previous_terminate = std::set_terminate(OnTerminate);
}

// The fault watcher: makes the full report for a signalled thread, and refreshes the UTC
// offset that the signal handler uses for local time.
void FatalPath::Guard::Watch() {
  g_state.watcher_tid = CurrentTid();
  for (;;) {
    pollfd ask{ask_read_.Get(), POLLIN, 0};
    const int ready = poll(&ask, 1, kOffsetRefreshMs);
    if (ready == 0) g_utc_offset.store(UtcOffsetSeconds());
    char request = 0;
    if (ready != 1 || read(ask_read_.Get(), &request, 1) != 1) continue;
    if (request == kQuit) return;
    const char answer = CallReport(g_config.load(), EventFromSignal()) ? kStored : kNotStored;
    WriteAll(answer_write_.Get(), std::string_view(&answer, 1));
  }
}

}  // namespace crash
