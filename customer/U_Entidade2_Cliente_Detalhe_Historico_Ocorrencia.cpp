#include "customer/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"

#include "customer/U_Entidade2_Cliente.h"

TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Ocorrência");
  TDataSource* ds = F_Entidade2_Cliente->DS_Ocorrencia;
  dbeData = make<TDBEdit>("dbeData").Parent(this).DataSource(ds).DataField("DATA");
  dbrgTipoConsulta = make<TDBRadioGroup>("dbrgTipoConsulta").Parent(this).DataSource(ds).DataField("TIPO_CONSULTA")
                         .Caption("Tipo Ocorrência").Items({"Serasa", "SCI", "SPC", "Sefaz", "Outras"})
                         .With([](TDBRadioGroup& g) { g.SetValues({"E", "S", "P", "Z", "O"}); });
  dbmHistorico = make<TDBMemo>("dbmHistorico").Parent(this).DataSource(ds).DataField("HISTORICO").MaxLength(1024);
  dbeNomeArquivo = make<TDBEdit>("dbeNomeArquivo").Parent(this).DataSource(ds).DataField("NOME_ARQUIVO").ReadOnly(true);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::FormShow(TObject* Sender) {
  FirstTabField = dbeData;
  TF_DetailGrid2::FormShow(Sender);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::SomenteLeitura(bool ativo) {
  dbeData->SetReadOnly(ativo);
  dbrgTipoConsulta->SetReadOnly(ativo);
  dbmHistorico->SetReadOnly(ativo);
}
