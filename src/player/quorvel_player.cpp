#include "framework/application.h"
#include "player/play_main.h"

int main(int argc, char** argv) {
  framework::TApplication application(argc, argv);
  framework::Application->Initialize();
  framework::Application->MainFormOnTaskBar = true;
  framework::Application->CreateForm(player::frmQuorvelPlayer);
  framework::Application->Run();
  framework::Application->DestroyForms();
  return 0;
}
