#include "framework/program_icon.h"

#include <QApplication>
#include <QImageReader>
#include <QPixmap>
#include <QString>

#include "framework/qt/program_icon.h"

namespace framework {
namespace {

// One picture of the icon. Read as the PNG it is, without asking the image plugins which
// format it holds: asking loads every one of them (and their libraries, libjpeg among them),
// a few milliseconds of the start before the window is shown, for pictures built into the
// program. An unreadable picture gives a null pixmap, which the icon ignores.
QPixmap IconPicture(int size) {
  QImageReader reader(QStringLiteral(":/MAINICON/%1.png").arg(size), "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 256}) icon.addPixmap(IconPicture(size));
  return icon;
}

void UseProgramIcon() {
  QApplication::setWindowIcon(ProgramIcon());
}

}  // namespace framework
