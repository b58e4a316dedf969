#pragma once
// Registration of the package routines, one function per schema.
#include <string>

#include "platform/oracle/Registry.h"

namespace erpdb::packages {

void RegisterZelor(oracle::Registry& registry);
void RegisterZelorFis(oracle::Registry& registry);
void RegisterPkgErro(oracle::Registry& registry);
void RegisterZelorVenParametros(oracle::Registry& registry);

// ZELOR.PKG_ERRO.MENSAGEM_ERRO: the text a user sees for a database message.
std::string MensagemErro(const std::string& message);

}  // namespace erpdb::packages
