#include "framework/program_icon.h"

#include <QApplication>
#include <QString>

#include "framework/qt/program_icon.h"

namespace framework {

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/MAINICON/%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

void UseProgramIcon() {
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace framework
