/*
 * Lists postal codes with their city in a read-only grid and leaves editing to a detail form that
 * shares the grid's data source. New, change and delete all pass Q_Cep to that form, and the
 * cached changes are written through the statements of UPD_Cep. The query is reopened each time
 * the form is shown.
 */
#include "customer/U_CepCadastro.h"

#include "customer/U_CepCadastroDetalhe.h"

TF_CepCadastro::TF_CepCadastro(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Cep");
  // The (+) marks an outer join, so a code whose city is not found is still listed, with an empty
  // CIDADE.
  Q_Cep = make<TQuery>("Q_Cep").Database("Data_Base").Sql(R"(SELECT * FROM(
 SELECT CEP.CEP,
        CEP.LOGRADOURO,
        CEP.CODIGO_CIDADE,
        C.DESCRICAO CIDADE
   FROM ZELOR_FIN.CEP,
        ZELOR_FIN.CIDADE C
  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE (+)
))");
  Q_Cep->CachedUpdates = true;
  UPD_Cep = make<TUpdateSQL>("UPD_Cep");
  // OLD_CEP is the value before the edit, so the row is still found when the code itself is
  // changed.
  UPD_Cep->ModifySQL.SetText("UPDATE ZELOR_FIN.CEP SET CEP = :CEP, LOGRADOURO = :LOGRADOURO, CODIGO_CIDADE = :CODIGO_CIDADE "
                             "WHERE CEP = :OLD_CEP");
  UPD_Cep->InsertSQL.SetText("INSERT INTO ZELOR_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES (:CEP, :LOGRADOURO, "
                             ":CODIGO_CIDADE)");
  UPD_Cep->DeleteSQL.SetText("DELETE FROM ZELOR_FIN.CEP WHERE CEP = :OLD_CEP");
  Q_Cep->SetUpdateObject(UPD_Cep);
  Q_Cep->AfterOpen = [](TDataSet& d) {
    // The mask takes eight digits, and its middle part, 1, keeps the hyphen in the stored text.
    if (TField* f = d.FindField("CEP")) f->EditMask = "00000\\-000;1;_";
  };
  DS_Cep = make<TDataSource>("DS_Cep").DataSet(Q_Cep);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(this).DataSource(DS_Cep).ReadOnly(true);
  DBGrid1->OnDblClick = [this](TObject* s) { B_AlteraClick(s); };
  Grid = DBGrid1;
  MainTable = Q_Cep;
  B_Novo->OnClick = ui::Bind(this, &TF_CepCadastro::B_NovoClick);
  Novo1->OnClick = ui::Bind(this, &TF_CepCadastro::B_NovoClick);
  B_Print->SetEnabled(true);
  // Created after DS_Cep, which it receives, and owned by this form.
  Detalhe = new TF_CepCadastroDetalhe(this, DS_Cep);
  Detalhe->AfterConstruction();
}

TF_CepCadastro::~TF_CepCadastro() = default;

void TF_CepCadastro::FormShow(TObject* Sender) {
  TF_EntryGrid2::FormShow(Sender);
  Q_Cep->Close();
  Q_Cep->Open();
}

void TF_CepCadastro::B_NovoClick(TObject*) { Detalhe->NovoRegistro(Q_Cep); }

void TF_CepCadastro::B_AlteraClick(TObject* Sender) {
  TF_EntryGrid2::B_AlteraClick(Sender);
  Detalhe->AlteraRegistro(Q_Cep);
}

void TF_CepCadastro::B_ExcluiClick(TObject* Sender) {
  TF_EntryGrid2::B_ExcluiClick(Sender);
  Detalhe->ExcluiRegistro(Q_Cep);
}

void TF_CepCadastro::B_PrintClick(TObject*) { ImprimeGrade("Cep", true); }
