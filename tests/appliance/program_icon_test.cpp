// MAINICON is built into the program at every size the desktop asks for, and becomes the
// icon of the program's windows.
#include "framework/program_icon.h"
#include "framework/qt/program_icon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <algorithm>

namespace {

int OpaquePixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qAlpha(image.pixel(x, y)) == 255;
  }
  return count;
}

TEST(ProgramIcon, HoldsADrawingForEachSizeTheDesktopUses) {
  const QIcon icon = framework::ProgramIcon();
  const QList<QSize> expected = {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48),
                                 QSize(256, 256)};
  QList<QSize> sizes = icon.availableSizes();
  std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
  ASSERT_EQ(sizes, expected);
  for (const QSize& size : expected) {
    const QImage image = icon.pixmap(size).toImage();
    EXPECT_EQ(image.size(), size);
    // Mostly drawn: the screen fills more than half of every size.
    EXPECT_GT(OpaquePixels(image), size.width() * size.height() / 2) << size.width();
  }
}

TEST(ProgramIcon, BecomesTheIconOfEveryWindow) {
  framework::UseProgramIcon();
  QWidget window;
  EXPECT_EQ(window.windowIcon().availableSizes().size(), 5);
  EXPECT_EQ(window.windowIcon().pixmap(48).toImage(),
            framework::ProgramIcon().pixmap(48).toImage());
}

}  // namespace
