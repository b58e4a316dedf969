/*
 * Lists the companies that are not branches of another one and lets the user tick which of them
 * take part. The constructor sets up the query, the grid view over it and the columns, and binds
 * the tick column's change event. Each change of a tick runs its own UPDATE, keyed by the company
 * code of the current row, so the grid's query serves for display and no row is posted back
 * through it.
 */
#include "sales_parameters/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"

#include "sales_parameters/U_Global_Library.h"

TF_ParametrosVendaDetalheParticipaCreditoCobranca::TF_ParametrosVendaDetalheParticipaCreditoCobranca(TComponent* owner)
    : TCF_Single_FormXE(owner) {
  SetCaption("Participa Crédito e Cobrança");
  SetPosition(poMainFormCenter);
  Q_EmpresaFilial = NovaConsulta(this, "Q_EmpresaFilial");
  Q_EmpresaFilial->CachedUpdates = true;  // never applied: the check column writes through its own statement
  // The quoted aliases become the dataset's field names, so the column bindings and FieldByName
  // must repeat them exactly, accent and underscore included. NOT EXISTS drops companies
  // registered as a branch in FILIAL.
  Q_EmpresaFilial->SQL().SetText(
      "SELECT * FROM (\n"
      "SELECT E.CODIGO_EMPRESA \"Codigo\",\n"
      "       E.RAZAO_SOCIAL \"Razão_Social\",\n"
      "       E.NOME_FANTASIA \"Nome Fantasia\",\n"
      "       E.CGC \"CGC\",\n"
      "       E.PARTICIPA_CREDITO_COBRANCA\n"
      "  FROM ZELOR_FIS.EMPRESA E, ZELOR_FIS.EMPRESA S\n"
      " WHERE S.CODIGO_EMPRESA (+) = E.EMPRESA_PLANO_CONTAS_ESPELHO\n"
      "   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA)\n"
      " ORDER BY E.CODIGO_EMPRESA\n"
      ")");
  DS_EmpresaFilial = make<TDataSource>("DS_EmpresaFilial");
  DS_EmpresaFilial->SetDataSet(Q_EmpresaFilial);
  cxGrid1 = make<TcxGrid>("cxGrid1").Align(alClient);
  cxGrid1DBTableView1 = make<TcxGridDBTableView>("cxGrid1DBTableView1");
  cxGrid1->SetActiveView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->DataController().SetDataSource(DS_EmpresaFilial);
  cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = true;
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  auto coluna = [this](const char* nome, const char* caption, const char* campo, bool edita) {
    TcxGridDBColumn* c = cxGrid1DBTableView1->CreateColumn();
    c->SetName(nome);
    c->SetCaption(caption);
    c->DataBinding.FieldName = campo;
    // The tick column alone is created with editing on; the others just identify the company.
    c->Options.Editing = edita;
    return c;
  };
  cxGrid1DBTableView1Codigo = coluna("cxGrid1DBTableView1Codigo", "Filial", "Codigo", false);
  cxGrid1DBTableView1Razao_Social = coluna("cxGrid1DBTableView1Razao_Social", "Razão Social", "Razão_Social", false);
  cxGrid1DBTableView1CGC = coluna("cxGrid1DBTableView1CGC", "CGC", "CGC", false);
  cxGrid1DBTableView1PARTICIPA_CREDITO_COBRANCA =
      coluna("cxGrid1DBTableView1PARTICIPA_CREDITO_COBRANCA", "Incluir", "PARTICIPA_CREDITO_COBRANCA", true);
  cxGrid1DBTableView1PARTICIPA_CREDITO_COBRANCA->Properties().OnEditValueChanged =
      ui::Bind(this, &TF_ParametrosVendaDetalheParticipaCreditoCobranca::IncluirEditValueChanged);
  OnShow = ui::Bind(this, &TF_ParametrosVendaDetalheParticipaCreditoCobranca::FormShow);
}

void TF_ParametrosVendaDetalheParticipaCreditoCobranca::FormShow(TObject*) {
  cxGrid1DBTableView1->Styles.StyleSheet = "Windows Standard";
}

void TF_ParametrosVendaDetalheParticipaCreditoCobranca::IncluirEditValueChanged(TObject*) {
  // The row held the old state when the box was clicked: the new one is its opposite.
  const TField& campo = Q_EmpresaFilial->FieldByName("PARTICIPA_CREDITO_COBRANCA");
  // Null counts as unticked: null or 0 makes the update write 1, and a non-zero value makes it
  // write 0.
  const bool estava = !campo.OldValue().IsNull() && campo.OldValue().AsFloat() != 0;
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().SetText(
      "UPDATE ZELOR_FIS.EMPRESA \n"
      " SET PARTICIPA_CREDITO_COBRANCA = :PARTICIPA_CREDITO_COBRANCA\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  q.ParamByName("PARTICIPA_CREDITO_COBRANCA").SetAsFloat(estava ? 0 : 1);
  // The key is read from the grid query's current row, which has to be the row whose box was
  // clicked.
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Q_EmpresaFilial->FieldByName("Codigo").AsFloat());
  q.ExecSQL();
}
