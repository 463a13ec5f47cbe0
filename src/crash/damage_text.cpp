/*
 * Builds the damage message with the platform's path rule: each "%modname%" becomes the part of
 * the program path after its last separator.
 */
#include "crash/damage_check.h"

#include "base/path_rule.h"

namespace crash {

std::string DamageMessage(std::string text, const std::string& program_file) {
  const std::string placeholder = "%modname%";
  const std::string name(
      std::string_view(program_file).substr(base::CutAfterLastSeparator(program_file).size()));
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + name.size())) {
    text.replace(at, placeholder.size(), name);
  }
  return text;
}

}  // namespace crash
