#pragma once
// Registration of the package routines: one function per database package
// (Pkg...) and one per schema for its stand-alone routines (...Schema).
#include <string>

#include "platform/oracle/Registry.h"

namespace erpdb::packages {

#define ERPDB_PACKAGES(X)                                                                                  \
  X(PkgZelor) X(PkgRpl) X(PkgErro) X(PkgNotificacao) X(ZelorSchema)                                       \
  X(PkgFinanceiro) X(PkgTituloReceber) X(PkgTituloPagar) X(PkgChequePre) X(PkgCliente)                     \
  X(PkgClienteAcumuloDebito) X(PkgHistoricoPontualCliente) X(PkgInstrucaoCobranca) X(PkgOcorrenciaPagar)   \
  X(PkgRemessa) X(PkgSerasaPefinItem) X(PkgTipoBaixa) X(ZelorFinSchema)                                    \
  X(PkgContaContabil) X(PkgInconsistenciaContabil) X(PkgParametroCliente) X(PkgParametroFornecedor)        \
  X(ZelorFisSchema) X(PkgObjetoCustoFuncionario) X(PkgTabelaRateioItem)                                    \
  X(PkgGrupoFornecedor) X(PkgNotaEntradaCusto) X(PkgOrdemCompraEntregue) X(ZelorMatSchema)                 \
  X(PkgNotaFiscal) X(PkgFuncionario) X(PkgCpr) X(ZelorPcpSchema)                                          \
  X(PkgAlcadaLimiteCredito) X(PkgComissao) X(PkgDevolucaoClienteItem) X(PkgDevolucaoPedido) X(PkgEntidade) \
  X(PkgItemPedidoLote) X(PkgPedido) X(PkgTabelaPreco) X(ZelorVenSchema)

#define ERPDB_DECLARE(name) void Register##name(oracle::Registry& registry);
ERPDB_PACKAGES(ERPDB_DECLARE)
#undef ERPDB_DECLARE

// ZELOR.PKG_ERRO.MENSAGEM_ERRO: the text a user sees for a database message.
std::string MensagemErro(const std::string& message);

}  // namespace erpdb::packages
