/*
 * Shows a critical message box in a QApplication of its own and returns once it is closed, either
 * by OK or by a timer that accepts it after close_after.
 */
#include "framework/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace framework {

void ShowErrorBox(int& argc, char** argv, const std::string& caption, const std::string& text,
                  std::chrono::milliseconds close_after) {
  QApplication application(argc, argv);
  QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption),
                  QString::fromStdString(text), QMessageBox::Ok);
  QTimer::singleShot(close_after, &box, &QMessageBox::accept);
  box.exec();
}

}  // namespace framework
