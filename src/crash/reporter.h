#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "crash/exception_handlers.h"
#include "crash/fatal_path.h"
#include "crash/local_time.h"
#include "crash/report_data.h"
#include "crash/report_folder.h"
#include "crash/report_details.h"
#include "crash/stored_settings.h"

namespace crash {

struct ReporterConfig {
  std::string file_version;     // e.g. "1.0.3.48"
  std::string product_version;  // e.g. "1.0.0.0"
  // The program file; relative report names are resolved against its folder. Empty: the
  // running program's (/proc/self/exe).
  std::string program_file;
  // Local date and time for reports and "%date%". Empty: the system clock.
  LocalClock clock;
  // UI thread only: handles the UI thread's pending messages once, waiting at most a short
  // while (tens of milliseconds) when there are none. Called repeatedly while the UI thread
  // waits for its report. Returns false when the UI thread's loop is ending (the program was
  // asked to close): it is not called again, and the UI thread waits at most
  // ui_answer_timeout more for its report. Empty: the UI thread just blocks.
  std::function<bool()> pump_messages;
  // Any thread: queues a call to run on the UI thread; the call may also never run. Used for
  // handlers that want the UI thread. Empty: the UI thread never answers.
  std::function<void(std::function<void()>)> post_to_ui_thread;
  // UI thread, at start only: shows the damage message to the user.
  std::function<void(const std::string&)> show_message;
  // The thread that hands the exception in: lines about `error` beyond its class and message
  // (such as the file it concerns), printed right after the message; none when empty. A hook
  // that fails costs these lines, not the report.
  std::function<std::vector<ReportField>(const std::exception_ptr& error)> describe_exception;
  // A thread of the reporter's (never a signal handler): a report was stored at this path.
  std::function<void(const std::string&)> report_written;
  // A thread of the reporter's (never a signal handler): a report meant for this path could
  // not be stored there (the folder cannot be made or written, the file is no regular file,
  // the disk refuses it) and is lost.
  std::function<void(const std::string&)> report_not_stored;
  // How long the reporter waits for the UI thread: for it to start a call that a handler
  // wants there; for the report it waits for, once its loop is ending; and, at the end of the
  // program (ReporterScope), for the reporter thread to finish.
  std::chrono::milliseconds ui_answer_timeout{1500};
  // How long a thread that got a fatal signal waits for the full report before it writes a
  // minimal one itself (FatalPath).
  std::chrono::milliseconds fatal_report_timeout{10000};
  // How long storing waits for another writer of the same report file.
  std::chrono::milliseconds file_lock_wait{1000};
  // How many bytes the report files of the folder a report is stored in may hold together:
  // after each report is stored, the least recently written others go until the rest fit
  // (KeepReportsWithin).
  std::uint64_t report_folder_bound = kReportFolderBound;
  // The handlers to call. Null: the process-wide registry (RegisterExceptionHandler).
  HandlerRegistry* registry = nullptr;
  const CrashReporterSettings* settings = &kStoredSettings;
  // Whether Start also takes over fatal signals and std::terminate (FatalPath).
  bool catch_fatal_faults = true;
};

enum class StartResult {
  kRunning,     // the reporter runs; go on
  kEndProgram,  // the program file is damaged: the message was shown; end with exit code 0
};

// Makes a report for every exception handed in, one at a time in arrival order, on a thread of
// its own, and stores it silently in its report file. Nothing is ever shown for an exception.
class Reporter {
 public:
  explicit Reporter(ReporterConfig config);
  ~Reporter();  // Stop()
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter&) = delete;

  // Runs the damage check (when the settings ask for it) and, if the program file is sound,
  // starts the reporter thread and, if configured, the fatal path. The calling thread becomes
  // the UI thread. Call once, before any other member.
  StartResult Start();

  // Finishes the reports already handed in and stops the thread and the fatal path. Call on
  // the thread that called Start. Reports handed in afterwards are made on the caller's thread.
  void Stop();

  // Stop, waiting at most `bound` for the reporter thread. False when the thread is still busy
  // then (storing on a device that does not answer): it goes on with the reports handed in, the
  // fatal path stays, and a later Stop() waits for it.
  bool Stop(std::chrono::milliseconds bound);

  // The application's exception sink: reports `error` (sent by `sender`) and returns when it
  // is stored, or at once for EAbort. On the UI thread it keeps pumping messages while it
  // waits, so this can be re-entered from a message handler: the nested report queues behind.
  // Once the UI thread's loop is ending, the UI thread waits at most ui_answer_timeout more
  // (for all its reports together); a report not done by then is still stored later.
  // Any thread; never throws.
  void HandleException(std::exception_ptr error, std::string_view sender) noexcept;

  // Reports `error`, after which the program cannot go on and ends as soon as this returns
  // (its display is gone, say): made and stored on the calling thread, without the UI
  // thread's help, whose loop may have ended. Returns when stored. Any thread; never throws.
  void HandleFatal(std::exception_ptr error, std::string_view sender) noexcept;

  // The reporter that ReporterScope installed, or null. Any thread.
  static Reporter* Installed();

 private:
  struct Job;
  friend class ReporterScope;

  std::shared_ptr<Job> MakeJob(std::exception_ptr error, std::string_view sender) const;
  std::vector<ReportField> DescribeException(const std::exception_ptr& error) const noexcept;
  void WaitFor(const Job& job);
  bool PumpsWhileWaiting() const;
  void PumpUntilDoneOrLoopEnds(const Job& job, std::unique_lock<std::mutex>& lock);
  std::shared_ptr<Job> NextJob();
  void Run();
  bool Process(Job& job);
  void RunPhase(TExceptPhase phase, Job& job, IMEException& report, bool& handled);
  void RunHandler(const HandlerEntry& entry, Job& job, IMEException& report, bool& handled);
  bool RunOnUiThread(TExceptEvent handler, IMEException& report, bool& handled);
  bool Store(IMEException& report);
  bool ReportFatal(const FatalEvent& event);

  ReporterConfig config_;
  std::thread::id ui_thread_;
  std::thread::id reporter_thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::shared_ptr<Job>> queue_;
  bool running_ = false;
  bool stopping_ = false;
  bool thread_ended_ = false;  // the reporter thread found no job left while stopping
  // UI thread only: set once its loop is ending; every later wait of the UI thread for a
  // report ends by then, nested ones included, so a close request is honoured within one bound.
  std::optional<std::chrono::steady_clock::time_point> ui_wait_deadline_;
  std::thread thread_;
  std::optional<FatalPath> fatal_path_;
  std::optional<ReportDetails> details_;  // set in the constructor, once the program is known
};

// The reporter of the process, from its construction (first thing in main) to its
// destruction (last thing in main). Construction starts it; if the program file is damaged,
// ProgramDamaged() is true and main must end at once with exit code 0. Destruction stops it
// within ui_answer_timeout; a reporter thread still busy then ends the process with exit code 0.
class ReporterScope {
 public:
  explicit ReporterScope(ReporterConfig config);
  ~ReporterScope();
  ReporterScope(const ReporterScope&) = delete;
  ReporterScope& operator=(const ReporterScope&) = delete;

  bool ProgramDamaged() const { return result_ == StartResult::kEndProgram; }
  Reporter& Get() { return reporter_; }

 private:
  Reporter reporter_;
  StartResult result_;
};

}  // namespace crash
