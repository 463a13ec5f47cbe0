// The program entry. The heap and the process's environment are set up before any thread
// starts. The order of start and end is the order of the scopes below: the crash reporter
// first (it takes every failure from then on, and its damage check has the first word), then
// the claim on the show (a second start of the same program ends here with exit code 0), then
// the report-naming handler, then the application object; the entry's own steps; and on the way out the application's clean-up
// destroys the player window, then the framework goes, then the handler, and the crash
// reporter last. The naming handler comes before the application object, not after it, so
// that a failure anywhere in start-up (no display to show on, say) is stored in the folder
// Errors under the usual name; registered after it, such a report went beside the program
// under the crash reporter's default name, where an installed program may not write.
#include "base/program_path.h"
#include "crash/crash_reporter.h"
#include "diagnostics/diagnostics.h"
#include "framework/accessibility.h"
#include "framework/application.h"
#include "framework/display_loss.h"
#include "framework/display_open.h"
#include "framework/fatal_messages.h"
#include "framework/heap.h"
#include "framework/platform_arguments.h"
#include "framework/program_icon.h"
#include "framework/sole_instance.h"
#include "framework/ui_thread.h"
#include "framework/watchdog.h"
#include "media/graph_error.h"
#include "media/platform_graph.h"
#include "media/platform_start.h"
#include "player/damage_message.h"
#include "player/initial_player.h"
#include "player/play_main.h"
#include "player/version.h"

namespace {

crash::ReporterConfig ReporterSettings() {
  crash::ReporterConfig config;
  config.file_version = player::kFileVersion;
  config.product_version = player::kProductVersion;
  config.pump_messages = [] { return framework::ProcessPendingEvents(20); };
  config.post_to_ui_thread = [](std::function<void()> call) {
    framework::PostToUiThread(std::move(call));
  };
  config.show_message = [](const std::string& text) {
    auto& arguments = framework::FixedPlatformArguments();
    player::ShowDamageMessage(arguments.argc, arguments.argv, text);
  };
  config.describe_exception = [](const std::exception_ptr& error) {
    std::vector<crash::ReportField> context;
    try {
      std::rethrow_exception(error);
    } catch (const media::EDirectShowException& e) {
      if (!e.MediaFile().empty()) context.push_back({"media file", e.MediaFile()});
    } catch (...) {
      // Other exceptions carry nothing beyond their class and message.
    }
    return context;
  };
  config.report_written = [](const std::string& path) {
    diagnostics::ReportWritten(path);
    framework::PostToUiThread([path] {
      if (player::frmQuorvelPlayer != nullptr) player::frmQuorvelPlayer->ReportStored(path);
    });
  };
  config.report_not_stored = [](const std::string& path) {
    diagnostics::ReportNotStored(path);
  };
  return config;
}

// The application's clean-up, run when the entry's scope ends.
struct ApplicationCleanUp {
  ~ApplicationCleanUp() { framework::Application->DestroyForms(); }
};

// The show, from the application object to the end of its loop. A step of start-up that
// fails throws.
int RunShow(crash::ReporterScope& reporter) {
  framework::FatalMessageWatch fatal_messages([&reporter](const std::string& message) {
    reporter.Get().HandleFatal(std::make_exception_ptr(framework::EWindowSystemFailed(message)),
                               "Application");
  });
  media::PlatformStart media_start;
  framework::RequireDisplay();
  auto& arguments = framework::FixedPlatformArguments();
  framework::TApplication application(arguments.argc, arguments.argv);
  application.SetExceptionSink([&reporter](std::exception_ptr error, std::string_view sender) {
    reporter.Get().HandleException(error, sender);
  });
  ApplicationCleanUp clean_up;

  framework::Application->Initialize();
  framework::UseProgramIcon();
  framework::Application->MainFormOnTaskBar = true;
  media_start.WaitForFramework();
  framework::Application->CreateForm(player::frmQuorvelPlayer, [] {
    return std::make_unique<player::TfrmQuorvelPlayer>(
        media::MakePlatformGraph(media::VideoOutputKind::kWindow));
  });
  framework::DisplayLossWatch display_loss([&reporter](const std::string& display) {
    reporter.Get().HandleFatal(std::make_exception_ptr(framework::EDisplayLost(display)),
                               "Application");
  });
  framework::Watchdog watchdog;
  framework::Application->Run();
  return 0;
}

}  // namespace

int main() {
  framework::UseOneHeap();
  framework::KeepAccessibilityOffTheBus();
  crash::ReporterScope reporter(ReporterSettings());
  if (reporter.ProgramDamaged()) return 0;
  framework::SoleInstance sole_instance(base::ProgramFilePath());
  if (!sole_instance.Held()) return 0;
  player::InitialPlayer initial_player;
  try {
    return RunShow(reporter);
  } catch (...) {
    // Start-up failed, and the show cannot go on without what failed: the report says what
    // it was, and the program ends as after any fatal fault.
    reporter.Get().HandleFatal(std::current_exception(), "Application");
    return 1;
  }
}
