#include "crash/reporter.h"

#include <atomic>
#include <cstdlib>

#include "base/program_path.h"
#include "crash/damage_check.h"
#include "crash/exception_info.h"
#include "crash/report_file.h"
#include "crash/report_path.h"
#include "crash/stack_trace.h"
#include "crash/system_info.h"
#include "crash/thread_name.h"
#include "crash/thread_stacks.h"
#include "crash/throw_stack.h"

namespace crash {
namespace {

std::atomic<Reporter*> g_installed{nullptr};

// How long a report may spend on the other threads' stacks: a part of the fatal path's bound,
// as each thread that does not answer costs its own wait.
constexpr std::chrono::milliseconds kThreadStacksBound{2000};

void CallHandler(TExceptEvent handler, IMEException& report, bool& handled) {
  try {
    handler(report, handled);
  } catch (...) {
    // A failing handler does not stop the report; what it set before failing stays.
  }
}

bool HasPlugin(std::string_view plugins, std::string_view name) {
  while (!plugins.empty()) {
    const std::size_t bar = plugins.find('|');
    if (plugins.substr(0, bar) == name) return true;
    plugins = bar == std::string_view::npos ? std::string_view() : plugins.substr(bar + 1);
  }
  return false;
}

// A handler call offered to the UI thread: it runs only if the UI thread starts it before the
// reporter gives up waiting.
struct UiCall {
  enum class State { kWaiting, kRunning, kDone, kAbandoned };
  std::mutex mutex;
  std::condition_variable changed;
  State state = State::kWaiting;
};

}  // namespace

struct Reporter::Job {
  ReportData data;              // what the intake knows; the rest is added on the reporter thread
  StackAddresses stack;         // the failing thread's stack
  bool first_is_exact = false;  // stack[0] is the failing instruction, not a return address
  long long thread_id = 0;      // the failing thread
  FaultContext context{};       // its registers and stack words at the fault
  bool fatal = false;           // the program ends after this report: the UI thread cannot help
  bool done = false;            // guarded by Reporter::mutex_
};

Reporter::Reporter(ReporterConfig config) : config_(std::move(config)) {
  if (config_.program_file.empty()) config_.program_file = base::ProgramFilePath();
  details_.emplace(config_.program_file);
  if (!config_.clock) config_.clock = SystemLocalTime;
  if (!config_.registry) config_.registry = &HandlerRegistry::Global();
}

Reporter::~Reporter() {
  Stop();
}

StartResult Reporter::Start() {
  ui_thread_ = std::this_thread::get_id();
  const CrashReporterSettings& settings = *config_.settings;
  if (settings.CheckFileCrc && CheckProgramFile(config_.program_file) == DamageCheck::kDamaged) {
    if (config_.show_message) {
      config_.show_message(DamageMessage(std::string(settings.BitFaultMsg), config_.program_file));
    }
    return StartResult::kEndProgram;
  }
  InstallThrowHook();
  PreloadUnwinder();
  PrepareThreadStacks();
  {
    std::lock_guard lock(mutex_);
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    reporter_thread_ = thread_.get_id();
  }
  NameThread(thread_, "CrashReporter");
  if (config_.catch_fatal_faults) {
    fatal_path_.emplace(FatalPathConfig{
        .program_file = config_.program_file,
        .file_version = config_.file_version,
        .product_version = config_.product_version,
        .default_name = std::string(settings.BugRepFile),
        .report = [this](const FatalEvent& event) { return ReportFatal(event); },
        .report_timeout = config_.fatal_report_timeout,
    });
  }
  return StartResult::kRunning;
}

void Reporter::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (!running_) return;
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
  fatal_path_.reset();
  std::lock_guard lock(mutex_);
  running_ = false;
}

bool Reporter::Stop(std::chrono::milliseconds bound) {
  {
    std::unique_lock lock(mutex_);
    if (!running_) return true;
    stopping_ = true;
    changed_.notify_all();
    if (!changed_.wait_for(lock, bound, [&] { return thread_ended_; })) return false;
  }
  Stop();
  return true;
}

void Reporter::HandleException(std::exception_ptr error, std::string_view sender) noexcept {
  try {
    if (!error || !config_.settings->Enabled || IsSilent(error)) return;
    const std::shared_ptr<Job> job = MakeJob(error, sender);
    {
      std::unique_lock lock(mutex_);
      const bool queue = running_ && !stopping_ && std::this_thread::get_id() != reporter_thread_;
      if (queue) queue_.push_back(job);
      lock.unlock();
      if (!queue) {
        Process(*job);
        return;
      }
    }
    changed_.notify_all();
    WaitFor(*job);
  } catch (...) {
    // The sink of last resort has nowhere to pass a failure on to.
  }
}

Reporter* Reporter::Installed() {
  return g_installed.load();
}

std::shared_ptr<Reporter::Job> Reporter::MakeJob(std::exception_ptr error,
                                                 std::string_view sender) const {
  auto job = std::make_shared<Job>();
  job->data.sender = std::string(sender);
  job->data.exception_class = ExceptionClassOf(error);
  job->data.exception_message = ExceptionMessageOf(error);
  job->data.exception_context = DescribeException(error);
  job->data.thread = CurrentThread();
  job->thread_id = CurrentThreadId();
  job->stack = ThrowStackOf(error);
  job->context = ThrowContextOf(error);
  // An exception not thrown on this thread (or thrown long ago): the stack of the intake.
  if (job->stack.empty()) job->stack = CaptureStack(1);
  return job;
}

std::vector<ReportField> Reporter::DescribeException(
    const std::exception_ptr& error) const noexcept {
  try {
    if (config_.describe_exception) return config_.describe_exception(error);
  } catch (...) {
    // The report goes on without the lines.
  }
  return {};
}

// A thread other than the UI thread just blocks until its report is done. The UI thread keeps
// its messages flowing meanwhile, until its loop ends; then it waits on, without pumping, until
// the report is done or the common deadline has passed. Waking is by the condition variable
// only: no turn spins or allocates.
void Reporter::WaitFor(const Job& job) {
  std::unique_lock lock(mutex_);
  const auto done = [&] { return job.done; };
  if (!PumpsWhileWaiting()) {
    changed_.wait(lock, done);
    return;
  }
  PumpUntilDoneOrLoopEnds(job, lock);
  if (ui_wait_deadline_) changed_.wait_until(lock, *ui_wait_deadline_, done);
}

bool Reporter::PumpsWhileWaiting() const {
  return std::this_thread::get_id() == ui_thread_ && config_.pump_messages &&
         config_.settings->HandleMessagesInMainThread;
}

// UI thread; `lock` holds mutex_ except while pumping.
void Reporter::PumpUntilDoneOrLoopEnds(const Job& job, std::unique_lock<std::mutex>& lock) {
  while (!job.done && !ui_wait_deadline_) {
    lock.unlock();
    bool loop_runs = true;
    try {
      loop_runs = config_.pump_messages();
    } catch (...) {
      // A message handler's failure belongs to the framework's catch points, not here.
    }
    lock.lock();
    if (!loop_runs && !ui_wait_deadline_) {
      ui_wait_deadline_ = std::chrono::steady_clock::now() + config_.ui_answer_timeout;
    }
  }
}

// The next job in arrival order, or null once stopping with none left: the thread then ends.
std::shared_ptr<Reporter::Job> Reporter::NextJob() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
  if (queue_.empty()) {
    thread_ended_ = true;
    changed_.notify_all();
    return nullptr;
  }
  std::shared_ptr<Job> job = queue_.front();
  queue_.pop_front();
  return job;
}

void Reporter::Run() {
  while (const std::shared_ptr<Job> job = NextJob()) {
    try {
      Process(*job);
    } catch (...) {
      // Resources ran out while making this report; the next one may fare better.
    }
    {
      std::lock_guard lock(mutex_);
      job->done = true;
    }
    changed_.notify_all();
  }
}

bool Reporter::Process(Job& job) {
  const CrashReporterSettings& settings = *config_.settings;
  ReportData& data = job.data;
  data.time = config_.clock();
  data.program = config_.program_file;
  data.file_version = config_.file_version;
  data.product_version = config_.product_version;
  data.crash_stack = details_->Resolve(job.stack, job.first_is_exact);
  if (settings.CpuRegs) data.fault.registers = job.context.registers;
  if (settings.StackDump) data.fault.stack = job.context.stack;
  if (settings.ShowDisAsm) {
    data.disassembly = details_->Disassemble(job.context, data.crash_stack, settings.LimitDisAsm);
  }
  if (settings.ListThreads) data.threads = details_->Threads(job.thread_id, kThreadStacksBound);
  if (HasPlugin(settings.Plugins, "modules")) data.modules = ListModules();
  if (HasPlugin(settings.Plugins, "processes")) data.processes = ListProcesses();
  if (HasPlugin(settings.Plugins, "hardware")) data.hardware = DescribeHardware();

  IMEException report(settings, data);
  bool handled = false;
  if (!settings.GnNoHandlers) {
    for (TExceptPhase phase : {TExceptPhase::epQuickFiltering, TExceptPhase::epMainPhase}) {
      RunPhase(phase, job, report, handled);
      if (handled) return false;
    }
    RunPhase(TExceptPhase::epPostProcessing, job, report, handled);
    RunPhase(TExceptPhase::epCompleteReport, job, report, handled);
  }
  return !settings.GnNoBugRep && Store(report);
}

void Reporter::RunPhase(TExceptPhase phase, Job& job, IMEException& report, bool& handled) {
  const bool stops = phase == TExceptPhase::epQuickFiltering || phase == TExceptPhase::epMainPhase;
  for (const HandlerEntry& entry : config_.registry->ForPhase(phase)) {
    RunHandler(entry, job, report, handled);
    if (stops && handled) return;
  }
}

void Reporter::RunHandler(const HandlerEntry& entry, Job& job, IMEException& report,
                          bool& handled) {
  if (entry.sync == TSyncType::stDontSync) {
    CallHandler(entry.handler, report, handled);
    return;
  }
  if (!job.fatal && RunOnUiThread(entry.handler, report, handled)) return;
  if (entry.sync == TSyncType::stTrySyncCallAlways) CallHandler(entry.handler, report, handled);
}

bool Reporter::RunOnUiThread(TExceptEvent handler, IMEException& report, bool& handled) {
  if (std::this_thread::get_id() == ui_thread_) {
    CallHandler(handler, report, handled);
    return true;
  }
  if (!config_.post_to_ui_thread) return false;
  auto call = std::make_shared<UiCall>();
  using State = UiCall::State;
  config_.post_to_ui_thread([call, handler, &report, &handled] {
    {
      std::lock_guard lock(call->mutex);
      if (call->state != State::kWaiting) return;
      call->state = State::kRunning;
    }
    CallHandler(handler, report, handled);
    {
      std::lock_guard lock(call->mutex);
      call->state = State::kDone;
    }
    call->changed.notify_all();
  });
  std::unique_lock lock(call->mutex);
  if (!call->changed.wait_for(lock, config_.ui_answer_timeout,
                              [&] { return call->state != State::kWaiting; })) {
    call->state = State::kAbandoned;
    return false;
  }
  call->changed.wait(lock, [&] { return call->state == State::kDone; });
  return true;
}

bool Reporter::Store(IMEException& report) {
  const CrashReporterSettings& settings = *config_.settings;
  if (!settings.AutoSave) return false;
  const std::string name = ExpandPlaceholders(report.BugReportFile(), report.Data().time);
  const std::string path = ResolveReportPath(FolderOf(config_.program_file), name);
  ReportData data = report.Data();
  const bool stored = StoreReport(path, data, settings, config_.file_lock_wait);
  if (stored) KeepReportsWithin(path, config_.report_folder_bound);
  const auto& tell = stored ? config_.report_written : config_.report_not_stored;
  if (tell) tell(path);
  return stored;
}

void Reporter::HandleFatal(std::exception_ptr error, std::string_view sender) noexcept {
  try {
    if (!error || !config_.settings->Enabled || IsSilent(error)) return;
    const std::shared_ptr<Job> job = MakeJob(error, sender);
    job->fatal = true;
    Process(*job);
  } catch (...) {
    // The program ends anyway; there is nowhere left to pass a failure on to.
  }
}

bool Reporter::ReportFatal(const FatalEvent& event) {
  Job job;
  job.fatal = true;
  job.data.sender = event.sender;
  job.data.exception_class = event.exception_class;
  job.data.exception_message = event.message;
  job.data.thread = event.thread;
  job.thread_id = event.thread_id;
  job.stack = event.stack;
  job.context = event.context;
  job.first_is_exact = event.context.registers.valid && !event.context.at_return_address;
  return Process(job);
}

ReporterScope::ReporterScope(ReporterConfig config)
    : reporter_(std::move(config)), result_(reporter_.Start()) {
  if (result_ == StartResult::kRunning) g_installed.store(&reporter_);
}

ReporterScope::~ReporterScope() {
  g_installed.store(nullptr);
  if (reporter_.Stop(reporter_.config_.ui_answer_timeout)) return;
  // The reporter thread is still storing, on a device that does not answer. This is the end of
  // main: everything else of the program has gone, and waiting would hold the process for as
  // long as the device hangs. The reporter cannot be freed under its thread (the thread uses
  // it, and destroying a running std::thread terminates the process with a fatal report), so
  // the process ends here as a finished main ends it, with exit code 0, and frees nothing.
  std::_Exit(0);
}

}  // namespace crash
