#include "customer/U_Entidade2_Cliente_CND.h"

#include "customer/U_Entidade2_Cliente.h"

TF_Entidade2_Cliente_CND::TF_Entidade2_Cliente_CND(TComponent* owner) : TF_DetailGrid5(owner) {
  SetCaption("Certidão de Negatividade de Débitos");
  TDataSource* ds = F_Entidade2_Cliente->dsCND;
  auto campo = [&](const char* nome, const char* rotulo, const char* coluna) {
    make<TLabel>(std::string("lb") + nome).Parent(this).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(this).DataSource(ds).DataField(coluna).Get();
  };
  dbeCodigo = campo("dbeCodigo", "Código", "ID_CLIENTE_CND");
  dbeCodigo->SetReadOnly(true);
  dbeNumero = campo("dbeNumero", "Número", "NUMERO");
  dbeProtocolo = campo("dbeProtocolo", "Protocolo", "PROTOCOLO");
  dbeDataValidade = campo("dbeDataValidade", "Data Validade", "DATA_VALIDADE");
}

void TF_Entidade2_Cliente_CND::FormShow(TObject* Sender) {
  FirstTabField = dbeNumero;
  TF_DetailGrid5::FormShow(Sender);
}
