#pragma once
// The host's "Notas Faturadas" screen, as the outbound invoice layouts of the
// library reach it. One declaration, built once (host_screens) and linked by
// the host and the library, so both see the same object.
//
// Before a print call the host sets SQLImprimeNota, ListaNotas, NumeroNota and
// NumeroInicial, fills the key list (ZELOR.CLAUSULA_IN, CHAVE 0), opens
// Q_Nota_Fiscal on the chosen notes and the two count queries for the shipment.
// Layouts write only NumeroNota, TextoExtenso and the components' SQL texts,
// parameters and options.
#include <string>

#include "platform/components/Extenso.h"
#include "platform/db/DBTables.h"
#include "platform/print/RDprint.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace oracle {
class Session;
}

class TF_Nota_Faturada : public TForm {
 public:
  explicit TF_Nota_Faturada(TComponent* owner);
  UI_CLASS(TF_Nota_Faturada)

  // The host's connection; its queries run on the session given here.
  TDatabase* Database_Notas;
  void UsaSessao(oracle::Session* sessao) { Database_Notas->SetHandle(sessao); }

  TQuery* Q_Nota_Fiscal;
  TExtenso* Extenso1;
  TRDprint* RDprint;
  TQuery* Q_Item_Nota;
  TQuery* Q_Fatura;
  TQuery* Q_Observacao;
  TQuery* Q_Imprime_Nota;
  TQuery* Q_Resumo;
  TQuery* Q_Item_Nota_Lurdavia;
  TRDprint* RDprint1;
  TQuery* Q_Atualiza_Nota;
  TQuery* Q_Item_Nota_MetodoC;
  TQuery* Q_Observacao_MetodoC;
  TQuery* Q_VerificaMarchant;
  TQuery* Q_ObservacaoMarchant;
  TPrintDialog* PrintDialog1;
  TQuery* Q_ItemPedidoLote;
  TQuery* Q_Frete;
  TQuery* Q_Parametros;
  TQuery* Q_PesoNota;
  TQuery* Q_Atualiza_NotaC;
  TQuery* Q_Item_Nota_Frig;
  TRDprint* RDprint4;
  TQuery* Q_VerificaPauta;
  TQuery* Q_Atualiza_Titulo;

  std::string SQLImprimeNota;
  std::string ListaNotas;
  std::string TextoExtenso;
  double NumeroNota = 0;
  double NumeroInicial = 0;

  // What the host does before a print call, for the notes already in the key
  // list: the notes SELECT, the list text, the current note and the counts.
  // The current note is `atual` when given (listed or not), else the first.
  void PreparaImpressao(double atual = 0);

 private:
  TQuery* Consulta(const char* nome, const char* sql);
  TRDprint* ComponenteImpressao(const char* nome);
};
