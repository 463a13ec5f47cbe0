#pragma once

#include <sys/types.h>

#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace e2e {

// A session bus that never answers, at an address for DBUS_SESSION_BUS_ADDRESS. Each kind
// throws std::runtime_error when it cannot be set up.
class HostileBus {
 public:
  virtual ~HostileBus() = default;
  virtual const std::string& Address() const = 0;
};

// A dbus-daemon of the test's own, stopped (SIGSTOP) once it listens: connections are made in
// the kernel and then nothing is ever read or said. Killed when the object goes.
class StoppedBus : public HostileBus {
 public:
  StoppedBus();
  ~StoppedBus() override;
  StoppedBus(const StoppedBus&) = delete;
  StoppedBus& operator=(const StoppedBus&) = delete;

  const std::string& Address() const override { return address_; }

 private:
  testing_support::TempDir folder_;
  pid_t pid_ = -1;
  std::string address_;
};

// A socket that accepts every connection and never says or reads anything; the connections
// stay open until the object goes.
class SilentBus : public HostileBus {
 public:
  SilentBus();
  ~SilentBus() override;
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;

  const std::string& Address() const override { return address_; }

 private:
  void Accept();

  testing_support::TempDir folder_;
  std::string address_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::vector<int> accepted_;  // the accepting thread's
  std::thread thread_;
};

}  // namespace e2e
