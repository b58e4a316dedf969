#pragma once
// The host's interaction service for the life of a command.
#include "platform/ui/Interaction.h"

namespace host {

class UsaInteracao {
 public:
  explicit UsaInteracao(IInteraction* i) { SetInteraction(i); }
  ~UsaInteracao() { SetInteraction(nullptr); }
  UsaInteracao(const UsaInteracao&) = delete;
  UsaInteracao& operator=(const UsaInteracao&) = delete;
};

}  // namespace host
