#pragma once

#include <QProcess>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace testing_support {

// A session bus of the test's own (a dbus-daemon listening in a temporary folder) with a
// desktop's screen saver on it: org.freedesktop.ScreenSaver, which records the calls it gets
// and answers each Inhibit with the next cookie, 1 first. Any thread may ask what it got.
class FakeScreenSaver {
 public:
  // Throws std::runtime_error when the bus or the service cannot be set up.
  FakeScreenSaver();
  ~FakeScreenSaver();
  FakeScreenSaver(const FakeScreenSaver&) = delete;
  FakeScreenSaver& operator=(const FakeScreenSaver&) = delete;

  // What a client sets DBUS_SESSION_BUS_ADDRESS to.
  const std::string& Address() const { return address_; }

  // The calls received, in order: "Inhibit" or "UnInhibit <cookie>".
  std::vector<std::string> Calls() const;
  // Forgets the calls, numbers cookies from 1 again and answers at once.
  void Reset();

  // While answers are held back, Inhibit calls are recorded but answered only by
  // AnswerHeldBack(), as a busy desktop would answer late.
  void HoldBackAnswers(bool hold);
  void AnswerHeldBack();

 private:
  class Service;

  TempDir folder_;
  QProcess daemon_;
  std::string address_;
  std::unique_ptr<Service> service_;
};

}  // namespace testing_support
