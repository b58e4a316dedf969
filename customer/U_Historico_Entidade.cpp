/*
 * Searches the change log for a fixed set of tables between two days and lists the rows, newest
 * first, in a read-only grid. The constructor prepares query and form and sets both dates to
 * today, but opens nothing. The search runs in b_executaClick, reached by the button or by leaving
 * the final date, which checks the dates, fills the parameters and opens the query.
 */
#include "customer/U_Historico_Entidade.h"

#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"

TF_Historico_Entidade* F_Historico_Entidade = nullptr;

namespace {
// Feeds both the IN list of the query and the choices of the combo box, so a table added here
// appears in both. The names are compared as they stand with NOME_TABELA, schema included.
const char* const kTabelas[] = {
    "ZELOR_PEC.PECUARISTA",        "ZELOR_PEC.ASSESSOR_PECUARIO",        "ZELOR_FIN.REPRESENTANTE",
    "ZELOR_COOP.COOPERADO",        "ZELOR_VEN.TRANSPORTADORA",           "ZELOR_VEN.ENTIDADE",
    "ZELOR_RH.FUNCIONARIO",        "ZELOR_FIN.CLIENTE",                  "ZELOR_MAT.FORNECEDOR",
    "ZELOR_VEN.TRANSPORTADORA_SEGURO", "ZELOR_FIN.INSTRUCAO_CLIENTE",    "ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE",
    "ZELOR_VEN.LINHA_CLIENTE",     "ZELOR_FIN.CLIENTE_ETIQUETA",         "ZELOR_VEN.CATEGORIA_PEDIDO_CLIENTE",
    "ZELOR_FIN.CLIENTE_TABELA_PRECO", "ZELOR_VEN.CNAE_CLIENTE"};

std::string SqlHistorico() {
  std::string lista;
  // Quotes and joins the names: A and B give 'A', 'B'.
  for (const char* t : kTabelas) lista += (lista.empty() ? "'" : ", '") + std::string(t) + "'";
  // In "IN ()" the parenthesis before the quote ends the raw string, and the next literal supplies
  // the one for SQL. TRUNC drops the time, so a change at 23:50 on the final day is still found.
  // The outer joins keep log rows that match no customer, with an empty CODIGO_ENTIDADE.
  return R"(SELECT /*PRG# 8419*/ L.DATA_ALTERACAO, L.USUARIO, L.NOME_TABELA, L.CHAVE_TABELA, L.NOME_CAMPO,
       L.VALOR_ANTERIOR, L.VALOR_ATUAL, E.CODIGO_ENTIDADE
  FROM ZELOR.PARAMETRO_LOG L, ZELOR_FIN.CLIENTE C, ZELOR_VEN.ENTIDADE E
 WHERE C.CODIGO_CLIENTE(+) = L.CHAVE_TABELA
   AND E.ID_ENTIDADE(+) = C.ID_ENTIDADE
   AND L.NOME_TABELA IN ()" + lista + R"()
   AND TRUNC(L.DATA_ALTERACAO) BETWEEN :DATA_ALTERACAO_INICIAL AND :DATA_ALTERACAO_FINAL
   AND (:NOME_TABELA = '<<TODAS>>' OR L.NOME_TABELA = :NOME_TABELA)
 ORDER BY L.DATA_ALTERACAO DESC)";
}
}  // namespace

TF_Historico_Entidade::TF_Historico_Entidade(TComponent* owner) : TF_EntryGrid5(owner) {
  SetCaption("Histórico de alterações Efetuadas...");
  Q_Historico = make<TQuery>("Q_Historico").Database("Data_Base").Sql(SqlHistorico());
  DS_Historico = make<TDataSource>("DS_Historico").DataSet(Q_Historico);
  cboTabela = make<TComboBox>("cboTabela").Parent(this).Style(csDropDownList);
  // Must equal the literal tested in the query, where it switches the table filter off.
  cboTabela->Items()->Add("<<TODAS>>");
  for (const char* t : kTabelas) cboTabela->Items()->Add(t);
  cboTabela->SetItemIndex(0);
  dtAlteracaoInicial = make<TDateEdit>("dtAlteracaoInicial").Parent(this);
  dtAlteracaoFinal = make<TDateEdit>("dtAlteracaoFinal").Parent(this)
                         .OnExit([this](TObject* s) { b_executaClick(s); });
  b_executa = make<TSpeedButton>("b_executa").Parent(this).Hint("Pesquisar")
                  .OnClick(this, &TF_Historico_Entidade::b_executaClick);
  grdHistorico = make<TDBGrid>("grdHistorico").Parent(this).DataSource(DS_Historico).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"DATA_ALTERACAO", "Data"}, {"USUARIO", "Usuário"},
                               {"NOME_TABELA", "Tabela"}, {"CODIGO_ENTIDADE", "Código Entidade"},
                               {"NOME_CAMPO", "Campo"}, {"VALOR_ANTERIOR", "Valor Anterior"},
                               {"VALOR_ATUAL", "Valor Novo"}}) {
    TColumn* c = grdHistorico->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  // The form only displays, so the inherited buttons and menu items are hidden where they exist.
  for (TControl* b : {static_cast<TControl*>(B_Novo), static_cast<TControl*>(B_Altera),
                      static_cast<TControl*>(B_Exclui), static_cast<TControl*>(B_Filtro),
                      static_cast<TControl*>(B_Print), static_cast<TControl*>(B_Sair)})
    if (b) b->SetVisible(false);
  for (TMenuItem* m : {Novo1, Altera1, Exclui1, Filtro1, Imprime1, Sair1})
    if (m) m->SetVisible(false);
  const TDateTime hoje = DateOf(DataServidor());
  dtAlteracaoInicial->SetDate(hoje);
  dtAlteracaoFinal->SetDate(hoje);
}

void TF_Historico_Entidade::FormShow(TObject*) {
  // Focusing a control that cannot take the focus raises an error in the VCL, hence the test.
  if (dtAlteracaoInicial->CanFocus()) dtAlteracaoInicial->SetFocus();
}

void TF_Historico_Entidade::b_executaClick(TObject*) {
  // A date value of 0 counts as no date, besides an empty text.
  if (dtAlteracaoInicial->Text().empty() || dtAlteracaoFinal->Text().empty() || dtAlteracaoInicial->Date() == 0 ||
      dtAlteracaoFinal->Date() == 0) {
    MessageDlg("Informe uma data inicial e final.", mtInformation, Buttons({mbOK}));
    return;
  }
  // Equal dates pass and search a single day.
  if (dtAlteracaoFinal->Date() < dtAlteracaoInicial->Date()) {
    MessageDlg("A data inicial não pode ser maior que a data final.", mtInformation, Buttons({mbOK}));
    return;
  }
  Q_Historico->Close();
  // The time is cut off to match the TRUNC in the query.
  Q_Historico->ParamByName("DATA_ALTERACAO_INICIAL").SetAsDate(DateOf(dtAlteracaoInicial->Date()));
  Q_Historico->ParamByName("DATA_ALTERACAO_FINAL").SetAsDate(DateOf(dtAlteracaoFinal->Date()));
  Q_Historico->ParamByName("NOME_TABELA").SetAsString(cboTabela->Text());
  Q_Historico->Open();
}
