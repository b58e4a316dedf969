/*
 * Edits the rancher row of the party open in F_Entidade2_Detalhe. The constructor loads that row
 * or starts a new one from the party's data, and B_GravaClick posts it into the update cache,
 * writes it out through UPD_Pecuarista and adds the relationship row.
 */
#include "roles/U_Entidade2_Pecuarista.h"

#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Forms.h"

namespace {
const TTabelaPapel kTabela = {"Pecuarista", TF_Entidade2_Detalhe::pPecuarista, "", "", ""};
}  // namespace

// F_Entidade2_Detalhe must exist with qryEntidade on the party's record: the id and, for a new
// row, CPF_CNPJ and NOME are read from it. A row already there keeps its own values and only goes
// into edit.
TF_Entidade2_Pecuarista::TF_Entidade2_Pecuarista(TComponent* owner) : TF_Entidade2_Papel(owner, kTabela) {
  Q_Pecuarista = make<TQuery>("Q_Pecuarista").Database("Data_Base").Sql(
      "SELECT ID_PECUARISTA, ID_ENTIDADE, CPF_CNPJ, NOME FROM ZELOR_PEC.PECUARISTA WHERE ID_ENTIDADE = :ID_ENTIDADE");
  // Post then only stores the change in memory; ApplyUpdates sends it with the SQL below.
  Q_Pecuarista->CachedUpdates = true;
  UPD_Pecuarista = make<TUpdateSQL>("UPD_Pecuarista");
  UPD_Pecuarista->ModifySQL.SetText(
      "UPDATE ZELOR_PEC.PECUARISTA SET CPF_CNPJ = :CPF_CNPJ, NOME = :NOME WHERE ID_PECUARISTA = :OLD_ID_PECUARISTA");
  UPD_Pecuarista->InsertSQL.SetText(
      "INSERT INTO ZELOR_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE, CPF_CNPJ, NOME) VALUES (:ID_PECUARISTA, "
      ":ID_ENTIDADE, :CPF_CNPJ, :NOME)");
  Q_Pecuarista->SetUpdateObject(UPD_Pecuarista);
  Q_Pecuarista->BeforePost = [](TDataSet& d) {
    if (Trim(d.FieldByName("CPF_CNPJ").AsString()).empty()) {
      Application->MessageBox("O campo CPF/CNPJ não pode ser nulo.", "Mensagem", MB_ICONWARNING);
      Abort();
    }
  };
  TQuery* entidade = F_Entidade2_Detalhe->qryEntidade;
  const int id = entidade->FieldByName("ID_ENTIDADE").AsInteger();
  Q_Pecuarista->ParamByName("ID_ENTIDADE").SetAsInteger(id);
  Q_Pecuarista->Open();
  if (Q_Pecuarista->IsEmpty()) {
    Q_Pecuarista->Insert();
    Q_Pecuarista->FieldByName("ID_PECUARISTA").SetAsFloat(ProximoSequencial("ZELOR_PEC.SQ_PECUARISTA"));
    Q_Pecuarista->FieldByName("ID_ENTIDADE").SetAsInteger(id);
    Q_Pecuarista->FieldByName("CPF_CNPJ").SetValue(entidade->FieldByName("CPF_CNPJ").Value());
    Q_Pecuarista->FieldByName("NOME").SetValue(entidade->FieldByName("NOME").Value());
  } else {
    Q_Pecuarista->Edit();
  }
}

// A refusal in BeforePost aborts here, so nothing is applied and the modal result stays unset.
void TF_Entidade2_Pecuarista::B_GravaClick(TObject*) {
  if (Q_Pecuarista->State() == dsEdit || Q_Pecuarista->State() == dsInsert) Q_Pecuarista->Post();
  Q_Pecuarista->ApplyUpdates();
  GravaRelacionamento();
  SetModalResult(mrOk);
}
