// The interaction service's entry points, for a build without the ui layer.
#include "platform/ui/Interaction.h"

#include <stdexcept>

namespace {
IInteraction* service = nullptr;
}

IInteraction& Interaction() {
  if (!service) throw std::logic_error("no interaction service set");
  return *service;
}
void SetInteraction(IInteraction* s) { service = s; }
