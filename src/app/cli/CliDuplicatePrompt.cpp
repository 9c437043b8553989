#include "app/cli/CliInteraction.h"

std::string CliInteraction::WarnDup(const std::string&, const std::string&) {
  return "Quit";
}
