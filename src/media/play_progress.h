#pragma once

#include <chrono>
#include <optional>

namespace media {

// Where a running file stands, as its backend reads it, in the file's own time from the
// moment it started running; values the platform cannot tell are empty.
struct PlayProgress {
  using Time = std::chrono::nanoseconds;
  // How long the file has run by the graph's clock.
  std::optional<Time> running;
  // How far the file has been played; stands still while nothing is shown or heard.
  std::optional<Time> position;
  // Where the last data delivered to the outputs ends: its start plus its duration. A picture
  // stands until then.
  std::optional<Time> delivered;
  // The file's whole length.
  std::optional<Time> duration;
};

}  // namespace media
