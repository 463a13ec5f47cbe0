#pragma once

#include <chrono>
#include <memory>

struct xcb_connection_t;

namespace testing_support {

// The X screen saver of the display named by $DISPLAY, seen and set through a connection of
// the test's own. While this object lives the saver starts after `timeout` without input,
// counted from its construction; when it goes, the display's earlier settings come back and a
// running saver is ended, so that later tests see the screen.
class ShortScreenSaver {
 public:
  // Throws std::runtime_error when the display cannot be opened or lacks MIT-SCREEN-SAVER.
  explicit ShortScreenSaver(std::chrono::seconds timeout);
  ~ShortScreenSaver();
  ShortScreenSaver(const ShortScreenSaver&) = delete;
  ShortScreenSaver& operator=(const ShortScreenSaver&) = delete;

  // Whether the saver is running now (the extension's state is "on").
  bool On() const;
  // Whether it is running or starts within `bound`; a bound that passes proves that it stayed
  // off that long.
  bool ComesOnWithin(std::chrono::milliseconds bound) const;

 private:
  std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection_;
  unsigned root_ = 0;
  int timeout_ = 0;  // the display's own settings, brought back at the end
  int interval_ = 0;
  int prefer_blanking_ = 0;
  int allow_exposures_ = 0;
};

}  // namespace testing_support
