#include "player/damage_message.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "player/stored_layout.h"

namespace player {

void ShowDamageMessage(int& argc, char** argv, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  QApplication application(argc, argv);
  QMessageBox box(QMessageBox::Critical, stored_layout::kCaption, QString::fromStdString(text),
                  QMessageBox::Ok);
  QTimer::singleShot(60000, &box, &QMessageBox::accept);
  box.exec();
}

}  // namespace player
