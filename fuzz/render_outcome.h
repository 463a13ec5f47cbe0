#pragma once

// How the render-file runner ends: its exit codes, shared with the fuzzer that judges them.
namespace render_outcome {

constexpr int kPlayed = 0;          // played to its end, or still playing when the time was up
constexpr int kFatalPath = 1;       // the crash reporter's fatal path ended it, with a report
constexpr int kRefused = 2;         // RenderFile refused the file with EDirectShowException
constexpr int kAbandoned = 3;       // the file failed while playing; the player goes on
constexpr int kOtherException = 4;  // the graph raised something other than its own error
constexpr int kUsage = 64;          // wrong arguments

}  // namespace render_outcome
