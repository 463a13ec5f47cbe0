// The program entry. The heap is set up before any thread starts. The order of start and end
// is the order of the scopes below: the crash reporter first (it takes every failure from then
// on), then the application object, then the report-naming handler; the entry's own steps;
// and on the way out the application's clean-up destroys the player window while the handler
// is still registered, then the handler goes, then the framework, and the crash reporter last.
#include <QCoreApplication>

#include "crash/crash_reporter.h"
#include "framework/application.h"
#include "framework/heap.h"
#include "framework/program_icon.h"
#include "framework/ui_thread.h"
#include "framework/watchdog.h"
#include "media/diagnostics.h"
#include "media/platform_start.h"
#include "player/damage_message.h"
#include "player/initial_player.h"
#include "player/play_main.h"
#include "player/version.h"

namespace {

crash::ReporterConfig ReporterSettings(int& argc, char** argv) {
  crash::ReporterConfig config;
  config.file_version = player::kFileVersion;
  config.product_version = player::kProductVersion;
  config.pump_messages = [] { framework::ProcessPendingEvents(20); };
  config.post_to_ui_thread = [](std::function<void()> call) {
    if (QCoreApplication* ui = QCoreApplication::instance()) {
      framework::PostCall(ui, std::move(call));
    }
  };
  config.show_message = [&argc, argv](const std::string& text) {
    player::ShowDamageMessage(argc, argv, text);
  };
  config.report_written = [](const std::string& path) {
    media::diagnostics::ReportWritten(path);
  };
  return config;
}

// The application's clean-up, run when the entry's scope ends.
struct ApplicationCleanUp {
  ~ApplicationCleanUp() { framework::Application->DestroyForms(); }
};

}  // namespace

int main(int argc, char** argv) {
  framework::UseOneHeap();
  crash::ReporterScope reporter(ReporterSettings(argc, argv));
  if (reporter.ProgramDamaged()) return 0;

  media::PlatformStart media_start;
  framework::TApplication application(argc, argv);
  application.SetExceptionSink([&reporter](std::exception_ptr error, std::string_view sender) {
    reporter.Get().HandleException(error, sender);
  });
  player::InitialPlayer initial_player;
  ApplicationCleanUp clean_up;

  framework::Application->Initialize();
  framework::UseProgramIcon();
  framework::Application->MainFormOnTaskBar = true;
  media_start.WaitForFramework();
  framework::Application->CreateForm(player::frmQuorvelPlayer);
  media_start.LoadPluginsAhead();
  framework::Watchdog watchdog;
  framework::Application->Run();
  return 0;
}
