#pragma once
// The host's "Nota Fiscal de Saída Manual" screen, as the service-invoice
// layout of the library reaches it. One declaration, built once
// (host_screens) and linked by the host and the library.
//
// Before a print call the host writes the keys of the manual notes to print
// into ZELOR.CLAUSULA_IN under CHAVE 3 and passes the screen and its printing
// component RDprint.
#include "platform/db/DBTables.h"
#include "platform/print/RDprint.h"
#include "platform/ui/Forms.h"

namespace oracle {
class Session;
}

class TF_Nota_Avulsa : public TForm {
 public:
  explicit TF_Nota_Avulsa(TComponent* owner);
  UI_CLASS(TF_Nota_Avulsa)

  TDatabase* Database_Avulsa;
  void UsaSessao(oracle::Session* sessao) { Database_Avulsa->SetHandle(sessao); }

  // The manual notes (ORIGEM 'M') listed under CHAVE 3, by number.
  TQuery* Q_NotaSaida;
  // A note's service items in their order (parameter sequencial_nota_saida).
  TQuery* Q_Itens;
  // A note's service-tax rows (parameter sequencial_nota_saida).
  TQuery* Q_Tributacao;
  // 64 lines of 165 columns at 8 lines per inch and 20 characters per inch,
  // through the spooler, one copy, no preview, until a layout sets its own.
  TRDprint* RDprint;
};
