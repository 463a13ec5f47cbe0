#pragma once

namespace player {

// The program file's version and the product's, as the build gives them.
extern const char* const kFileVersion;
extern const char* const kProductVersion;

}  // namespace player
