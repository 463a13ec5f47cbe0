#include "crash/fatal_path.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <thread>

#include "base/win32/wide_text.h"
#include "crash/fatal_report.h"
#include "crash/memory_read.h"
#include "crash/raw_text.h"
#include "crash/report_path.h"
#include "crash/stack_trace.h"
#include "crash/throw_stack.h"
#include "crash/win32/context_walk.h"
#include "crash/win32/cpu_context.h"
#include "crash/win32/regular_file.h"
#include "crash/win32/unique_handle.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 64;
constexpr std::size_t kTextSize = 1 << 15;
// Stack kept back for the filter on the installing thread when its stack overflows.
constexpr ULONG kStackGuarantee = 64 * 1024;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr UINT kFatalExitCode = 1;

// What the filter records, in static memory.
struct FaultRecord {
  DWORD code;  // the exception code; 0 for SIGABRT
  std::uintptr_t address;
  DWORD parameter_count;
  ULONG_PTR parameters[2];  // an access violation's kind of access and address
  DWORD tid;
  int frame_count;
  void* frames[kMaxFrames];
  CONTEXT context;  // the faulting thread's registers, for a walk by the watcher
};

// Everything the filter needs, prepared when the path is installed.
struct HandlerState {
  FatalReportTexts texts;
  HANDLE ask = nullptr;     // auto-reset: wakes the watcher
  HANDLE answer = nullptr;  // manual-reset: the watcher is done with the request
  DWORD watcher_tid = 0;
  DWORD timeout_ms = 0;
};

HandlerState g_state;
FaultRecord g_record;
// The program's own image, whose faults the vectored handler takes; set at install.
std::uintptr_t g_image_begin = 0;
std::uintptr_t g_image_end = 0;
char g_report_path[kFatalPathSize];
char g_fatal_path[kFatalPathSize + 8];
char g_text[kTextSize];
wchar_t g_wide_path[kFatalPathSize];

std::atomic<DWORD> g_fatal_tid{0};
std::atomic<const FatalPathConfig*> g_config{nullptr};
// The request to the watcher: make the full report, or (after a stack overflow, when the
// faulting thread has no stack to spare) also walk the stack and write the minimal report.
std::atomic<bool> g_overflow{false};
std::atomic<bool> g_stored{false};

[[noreturn]] void EndProcess() {
  TerminateProcess(GetCurrentProcess(), kFatalExitCode);
  for (;;) Sleep(INFINITE);
}

const char* FaultName(DWORD code) {
  switch (code) {
    case 0:
      return "SIGABRT";
    case EXCEPTION_ACCESS_VIOLATION:
      return "EXCEPTION_ACCESS_VIOLATION";
    case EXCEPTION_STACK_OVERFLOW:
      return "EXCEPTION_STACK_OVERFLOW";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "EXCEPTION_ILLEGAL_INSTRUCTION";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "EXCEPTION_PRIV_INSTRUCTION";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "EXCEPTION_INT_DIVIDE_BY_ZERO";
    case EXCEPTION_INT_OVERFLOW:
      return "EXCEPTION_INT_OVERFLOW";
    case EXCEPTION_IN_PAGE_ERROR:
      return "EXCEPTION_IN_PAGE_ERROR";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "EXCEPTION_DATATYPE_MISALIGNMENT";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
      return "EXCEPTION_ARRAY_BOUNDS_EXCEEDED";
    case EXCEPTION_NONCONTINUABLE_EXCEPTION:
      return "EXCEPTION_NONCONTINUABLE_EXCEPTION";
    case STATUS_HEAP_CORRUPTION:
      return "STATUS_HEAP_CORRUPTION";
    default:
      return "EXCEPTION";
  }
}

// The faults the reporter takes. The vectored handler sees them before any frame's handler is
// asked, and takes those that the program's own code raised even where some code on the stack
// would catch them with an SEH handler of its own (a system callback swallows exceptions of a
// window procedure on x64). Faults raised in other modules are left to them: system functions
// and decoders probe memory under handlers of their own on purpose; one that nothing handles
// reaches the unhandled exception filter. Every other exception (C++ exceptions, debugger
// notices) goes its ordinary way too.
bool IsFault(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_STACK_OVERFLOW:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case STATUS_HEAP_CORRUPTION:
      return true;
    default:
      return false;
  }
}

// The first fault wins; a thread faulting again inside the filter ends the process at once,
// and other threads that fault meanwhile wait for the first one to end it.
void ClaimFault() {
  DWORD expected = 0;
  const DWORD tid = GetCurrentThreadId();
  if (g_fatal_tid.compare_exchange_strong(expected, tid)) return;
  if (expected == tid) EndProcess();
  for (;;) Sleep(INFINITE);
}

void RecordFault(const EXCEPTION_RECORD& exception, const CONTEXT& context) {
  g_record.code = exception.ExceptionCode;
  g_record.address = reinterpret_cast<std::uintptr_t>(exception.ExceptionAddress);
  g_record.parameter_count = std::min<DWORD>(exception.NumberParameters, 2);
  for (DWORD i = 0; i < g_record.parameter_count; ++i) {
    g_record.parameters[i] = exception.ExceptionInformation[i];
  }
  g_record.tid = GetCurrentThreadId();
  g_record.frame_count = 0;
  std::memcpy(&g_record.context, &context, sizeof context);
}

void WalkRecordedStack() {
  CONTEXT context;
  std::memcpy(&context, &g_record.context, sizeof context);
  g_record.frame_count = WalkContext(context, g_record.frames, kMaxFrames);
}

std::tm LocalTimeNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  std::tm local{};
  local.tm_year = now.wYear - 1900;
  local.tm_mon = now.wMonth - 1;
  local.tm_mday = now.wDay;
  local.tm_hour = now.wHour;
  local.tm_min = now.wMinute;
  local.tm_sec = now.wSecond;
  return local;
}

// "exception 0xc0000005 at 0x7ff6..., writing address 0x0" or "abort".
void AddFaultMessage(RawText& text) {
  if (g_record.code == 0) {
    text.Add("abort");
    return;
  }
  text.Add("exception 0x").AddHex(g_record.code, 8).Add(" at 0x").AddHex(g_record.address);
  if (g_record.code == EXCEPTION_ACCESS_VIOLATION && g_record.parameter_count == 2) {
    const ULONG_PTR kind = g_record.parameters[0];
    text.Add(kind == 0 ? ", reading" : kind == 1 ? ", writing" : ", executing");
    text.Add(" address 0x").AddHex(g_record.parameters[1]);
  }
}

// A report with what the filter can know: no symbols, no lists; never folded.
std::string_view FormatMinimalReport(const std::tm& local) {
  RawText text(g_text, sizeof g_text);
  AddMinimalReportHead(text, g_state.texts, local, "fatal exception", FaultName(g_record.code));
  AddFaultMessage(text);
  return AddMinimalReportTail(text, g_record.tid, g_record.frames, g_record.frame_count,
                              RegistersOf(g_record.context));
}

// False when `text` is not all on disk. `append` adds to the end of the file, else it is
// replaced. Anything but a regular file at `path` is refused. Allocates nothing.
bool WriteFile(const char* path, bool append, std::string_view text) {
  if (!base::WidenInto(path, g_wide_path, kFatalPathSize)) return false;
  const UniqueHandle file =
      OpenRegularFile(g_wide_path, GENERIC_WRITE, kShareAll, append ? OPEN_ALWAYS : CREATE_ALWAYS);
  if (!file.Valid()) return false;
  LARGE_INTEGER end{};
  if (append && !SetFilePointerEx(file.Get(), end, nullptr, FILE_END)) return false;
  return WriteAll(file.Get(), text) && FlushFileBuffers(file.Get());
}

bool RemoveFile(const char* path) {
  return base::WidenInto(path, g_wide_path, kFatalPathSize) && DeleteFileW(g_wide_path);
}

// The minimal report goes to "<report file>.fatal" first, so that it is on disk whatever
// happens to the full one. Returns the minimal report.
std::string_view WriteMinimalReport() {
  const std::tm local = LocalTimeNow();
  ComputeFatalPaths(g_state.texts, local, g_report_path, sizeof g_report_path, g_fatal_path,
                    sizeof g_fatal_path);
  MakeFoldersFor(g_report_path);
  const std::string_view minimal = FormatMinimalReport(local);
  WriteFile(g_fatal_path, false, minimal);
  return minimal;
}

// Once the full report is stored, or the minimal one is in the report file itself, the
// ".fatal" file has served.
void FinishReport(bool stored, std::string_view minimal) {
  if (stored || WriteFile(g_report_path, true, minimal)) RemoveFile(g_fatal_path);
}

bool WatcherCanHelp() {
  return g_state.ask && GetCurrentThreadId() != g_state.watcher_tid;
}

// Wakes the watcher and waits for its answer; true when the watcher answered in time.
bool AskWatcher(bool overflow) {
  if (!WatcherCanHelp()) return false;
  g_overflow.store(overflow);
  g_stored.store(false);
  ResetEvent(g_state.answer);
  SetEvent(g_state.ask);
  return WaitForSingleObject(g_state.answer, g_state.timeout_ms) == WAIT_OBJECT_0;
}

// The filter's work on the faulting thread. After a stack overflow that thread has a few
// kilobytes of stack left, so it only records and waits: the watcher, on a stack of its own,
// walks the recorded stack and writes both reports. If the watcher does not answer in time
// the ".fatal" file it wrote first stays as the record. The installing thread (the UI thread,
// where most of the program runs) keeps kStackGuarantee back, so that the exception's dispatch
// and the filter surely have room there; other threads have what the system keeps back.
[[noreturn]] void OnFault(EXCEPTION_POINTERS* pointers) {
  ClaimFault();
  RecordFault(*pointers->ExceptionRecord, *pointers->ContextRecord);
  if (g_record.code == EXCEPTION_STACK_OVERFLOW && WatcherCanHelp()) {
    AskWatcher(true);
    EndProcess();
  }
  WalkRecordedStack();
  const std::string_view minimal = WriteMinimalReport();
  FinishReport(AskWatcher(false) && g_stored.load(), minimal);
  EndProcess();
}

// A stack overflow is taken wherever it happens: the thread has no room left for the handlers
// further down the search.
bool IsOwnFault(const EXCEPTION_RECORD& exception) {
  if (!IsFault(exception.ExceptionCode)) return false;
  if (exception.ExceptionCode == EXCEPTION_STACK_OVERFLOW) return true;
  const auto address = reinterpret_cast<std::uintptr_t>(exception.ExceptionAddress);
  return address >= g_image_begin && address < g_image_end;
}

LONG CALLBACK OnVectoredException(EXCEPTION_POINTERS* pointers) {
  if (!IsOwnFault(*pointers->ExceptionRecord)) return EXCEPTION_CONTINUE_SEARCH;
  OnFault(pointers);
}

// The program file's image in memory, from its PE headers.
void FindOwnImage() {
  const auto* base = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  g_image_begin = reinterpret_cast<std::uintptr_t>(base);
  g_image_end = g_image_begin + nt->OptionalHeader.SizeOfImage;
}

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* pointers) {
  OnFault(pointers);
}

// abort() (a failed assertion, say) raises SIGABRT on the calling thread, on its own stack.
void OnAbort(int) {
  CONTEXT context{};
  RtlCaptureContext(&context);
  EXCEPTION_RECORD abort{};
  EXCEPTION_POINTERS pointers{&abort, &context};
  OnFault(&pointers);
}

FatalEvent EventFromFault() {
  FatalEvent event;
  event.sender = "fatal exception";
  event.exception_class = FaultName(g_record.code);
  char message[160];
  RawText text(message, sizeof message);
  AddFaultMessage(text);
  event.message = std::string(text.View());
  event.thread = ThreadNamed(g_record.tid);
  event.thread_id = g_record.tid;
  event.stack.assign(g_record.frames, g_record.frames + g_record.frame_count);
  // The faulting thread waits in its filter meanwhile, so its stack above the stack pointer is
  // still as it was at the fault.
  event.context.registers = RegistersOf(g_record.context);
  ReadStackDump(g_record.context.Rsp, event.context.stack);
  return event;
}

[[noreturn]] void OnTerminate() {
  ClaimFault();
  CallReport(g_config.load(), EventFromTerminate());
  EndProcess();
}

void PrepareHandlerState(const FatalPathConfig& config, HANDLE ask, HANDLE answer) {
  PrepareFatalTexts(config, g_state.texts);
  g_state.answer = answer;
  g_state.timeout_ms = static_cast<DWORD>(config.report_timeout.count());
  g_state.ask = ask;
}

}  // namespace

// The vectored handler, the unhandled exception filter, the SIGABRT and terminate handlers,
// and the watcher that makes the full report for a faulting thread.
class FatalPath::Guard {
 public:
  explicit Guard(FatalPathConfig config);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;

 private:
  void Watch();
  void Answer();

  FatalPathConfig config_;
  UniqueHandle ask_, answer_, quit_;
  std::thread watcher_;
  void* vectored_ = nullptr;
  LPTOP_LEVEL_EXCEPTION_FILTER previous_filter_ = nullptr;
  std::terminate_handler previous_terminate_ = nullptr;
  void (*previous_abort_)(int) = SIG_DFL;
};

FatalPath::FatalPath(FatalPathConfig config) : guard_(std::make_unique<Guard>(std::move(config))) {}

FatalPath::~FatalPath() = default;

FatalPath::Guard::Guard(FatalPathConfig config)
    : config_(std::move(config)),
      ask_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      answer_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      quit_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  PreloadUnwinder();
  InstallThrowHook();
  const bool events = ask_.Valid() && answer_.Valid() && quit_.Valid();
  PrepareHandlerState(config_, events ? ask_.Get() : nullptr, answer_.Get());
  if (events) watcher_ = std::thread([this] { Watch(); });
  g_config.store(&config_);
  ULONG guarantee = kStackGuarantee;
  SetThreadStackGuarantee(&guarantee);
  FindOwnImage();
  vectored_ = AddVectoredExceptionHandler(1, OnVectoredException);
  previous_filter_ = SetUnhandledExceptionFilter(OnUnhandledException);
  previous_abort_ = std::signal(SIGABRT, OnAbort);
  previous_terminate_ = std::set_terminate(OnTerminate);
}

FatalPath::Guard::~Guard() {
  std::set_terminate(previous_terminate_);
  std::signal(SIGABRT, previous_abort_);
  SetUnhandledExceptionFilter(previous_filter_);
  if (vectored_) RemoveVectoredExceptionHandler(vectored_);
  g_config.store(nullptr);
  g_state.ask = nullptr;
  if (watcher_.joinable()) {
    SetEvent(quit_.Get());
    watcher_.join();
  }
}

// The fault watcher: makes the full report for a faulting thread, which waits meanwhile.
void FatalPath::Guard::Watch() {
  g_state.watcher_tid = GetCurrentThreadId();
  const HANDLE events[] = {quit_.Get(), ask_.Get()};
  while (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) Answer();
}

void FatalPath::Guard::Answer() {
  if (g_overflow.load()) {
    WalkRecordedStack();
    const std::string_view minimal = WriteMinimalReport();
    FinishReport(CallReport(g_config.load(), EventFromFault()), minimal);
  } else {
    g_stored.store(CallReport(g_config.load(), EventFromFault()));
  }
  SetEvent(g_state.answer);
}

}  // namespace crash
