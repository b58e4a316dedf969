/*
 * Lists the workstations allowed to ship for the company of the current record, and lets the user
 * add or remove them. One form serves two modes, boxed goods when v_caixaria is 1 and bone-in meat
 * otherwise, so v_caixaria has to be set before the form is shown. Showing the form sets the
 * caption and loads the list through Abre, which filters by the mode's flag. Adding picks a
 * station from a search, inserts a row carrying that flag and loads the list again, while deleting
 * acts on the selected row.
 */
#include "sales_parameters/U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"

#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_Zelor7.h"

TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao(
    TComponent* owner)
    : TCF_DetailGridXE(owner) {
  SetCaption("Estações de Trabalho - Expedição");
  // Emptied so that no handler assigned by the base constructor runs for these two events.
  OnClose = nullptr;
  OnActivate = nullptr;
  Q_ParametrosEstacao = NovaConsulta(this, "Q_ParametrosEstacao");
  // Each filter has a switch parameter: at 0 its condition is true for every row, at 1 the flag
  // must match. This lets one statement serve both modes.
  Q_ParametrosEstacao->SQL().SetText(
      "select pexped.id_parametro_estacao_expedicao\n"
      "      ,pexped.id_parametro_balanca\n"
      "      ,pexped.codigo_empresa\n"
      "      ,pexped.permite_carne_com_osso\n"
      "      ,pexped.permite_caixaria\n"
      "      ,pb.estacao\n"
      "      ,pb.nome_alias\n"
      "  from zelor_ven.parametros_estacao_expedicao pexped\n"
      "      ,zelor_pcp.parametro_balanca pb\n"
      " where pexped.id_parametro_balanca = pb.id_parametro_balanca\n"
      "   and pexped.codigo_empresa = :codigo_empresa\n"
      "   and ((:filtra_carne_osso = 0) or ((:filtra_carne_osso = 1) and (pexped.permite_carne_com_osso = "
      ":permite_carne_com_osso)))\n"
      "   and ((:filtra_caixaria = 0) or ((:filtra_caixaria = 1) and (pexped.permite_caixaria = :permite_caixaria)))\n"
      "   order by pb.estacao");
  // The query joins two tables, so the one to be written is named along with its key. Inserts and
  // deletes then reach only the permission row and leave the station in PARAMETRO_BALANCA as it
  // is.
  Q_ParametrosEstacao->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETROS_ESTACAO_EXPEDICAO";
  Q_ParametrosEstacao->UpdateOptions.KeyFields = "ID_PARAMETRO_ESTACAO_EXPEDICAO";
  Q_ParametrosEstacao->AfterInsert = [this](TDataSet& ds) { Q_ParametrosEstacaoAfterInsert(ds); };
  DS_ParametrosEstacao = make<TDataSource>("DS_ParametrosEstacao");
  DS_ParametrosEstacao->SetDataSet(Q_ParametrosEstacao);
  // Read-only, so rows change through the add and delete buttons and not by typing in the grid.
  DBGrid1 = make<TDBGrid>("DBGrid1").Align(alClient).ReadOnly(true);
  DBGrid1->SetDataSource(DS_ParametrosEstacao);
  for (auto [titulo, campo] :
       {std::pair{"Nome Computador", "ESTACAO"}, std::pair{"Estação de Trabalho", "NOME_ALIAS"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  btnAdicionarProduto = BotaoBarra("btnAdicionarProduto", "&Adicionar", "");
  btnAdicionarProduto->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnAdicionarProdutoClick);
  btnExcluirProduto = BotaoBarra("btnExcluirProduto", "&Excluir", "");
  btnExcluirProduto->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnExcluirProdutoClick);
  // The inherited new and save buttons are hidden because adding posts its row at once and leaves
  // nothing to save.
  B_Novo->SetVisible(false);
  B_Grava->SetVisible(false);
  OnShow = ui::Bind(this, &TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::FormShowEstacoes);
}

// Reloads the list for the current company and mode. Every parameter is set again on each call,
// since both may have changed since the last one. With v_caixaria at 1 the switches are
// filtra_caixaria 1 and filtra_carne_osso 0, so only rows with permite_caixaria = 1 remain.
void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::Abre() {
  const bool caixaria = v_caixaria == 1;
  Q_ParametrosEstacao->Close();
  Q_ParametrosEstacao->ParamByName("codigo_empresa").SetAsFloat(EmpresaDoRegistro());
  Q_ParametrosEstacao->ParamByName("filtra_caixaria").SetAsFloat(caixaria ? 1 : 0);
  Q_ParametrosEstacao->ParamByName("permite_caixaria").SetAsFloat(1);
  Q_ParametrosEstacao->ParamByName("filtra_carne_osso").SetAsFloat(caixaria ? 0 : 1);
  Q_ParametrosEstacao->ParamByName("permite_carne_com_osso").SetAsFloat(1);
  Q_ParametrosEstacao->Open();
}

// The inherited FormShow runs first, and the caption for the mode is set after it so that this one
// stays.
void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::FormShowEstacoes(TObject* Sender) {
  FormShow(Sender);
  SetCaption(v_caixaria == 1 ? "Estações de Trabalho Permitidas - Caixaria"
                             : "Estações de Trabalho Permitidas - Carne com Osso");
  Abre();
}

// Fires inside Insert, before the add handler fills in its own fields, so each new row already has
// its company and a fresh key from the sequence.
void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::Q_ParametrosEstacaoAfterInsert(TDataSet&) {
  Q_ParametrosEstacao->FieldByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Q_ParametrosEstacao->FieldByName("ID_PARAMETRO_ESTACAO_EXPEDICAO")
      .SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_parametro_estacao_expedicao"));
}

// Offers the company's stations that do not yet have the flag of the current mode. A station
// allowed only in the other mode is still offered and then gets a second row of its own.
void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnAdicionarProdutoClick(TObject*) {
  const char* flag = v_caixaria == 1 ? "PERMITE_CAIXARIA" : "PERMITE_CARNE_COM_OSSO";
  // The search text refers to :EMPRESA_ESTACAO, so the parameter is created and filled before the
  // search opens.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "EMPRESA_ESTACAO").SetAsFloat(EmpresaDoRegistro());
  Variant v = F_PesquisaGlobalXE->Open(
      std::string("SELECT PB.ESTACAO \"Nome Computador\", PB.NOME_ALIAS \"Estação de Trabalho\", "
                  "PB.ID_PARAMETRO_BALANCA \"Id\"\n"
                  "  FROM ZELOR_PCP.PARAMETRO_BALANCA PB\n"
                  " WHERE PB.CODIGO_EMPRESA = :EMPRESA_ESTACAO\n"
                  "   AND PB.ID_PARAMETRO_BALANCA NOT IN (SELECT E.ID_PARAMETRO_BALANCA\n"
                  "                                         FROM ZELOR_VEN.PARAMETROS_ESTACAO_EXPEDICAO E\n"
                  "                                        WHERE E.") +
          flag + " = 1)\n ORDER BY PB.NOME_ALIAS",
      3, 2, 1, pgWordSearch, "");
  // Nothing was picked, so return before a row is started.
  if (v.IsNull()) return;
  Q_ParametrosEstacao->Insert();
  try {
    Q_ParametrosEstacao->FieldByName("ID_PARAMETRO_BALANCA").SetValue(v);
    // Both flags are zeroed before the chosen one is set, so a new row holds exactly one. In boxed
    // goods mode it is saved with PERMITE_CAIXARIA 1 and PERMITE_CARNE_COM_OSSO 0.
    Q_ParametrosEstacao->FieldByName("PERMITE_CAIXARIA").SetAsInteger(0);
    Q_ParametrosEstacao->FieldByName("PERMITE_CARNE_COM_OSSO").SetAsInteger(0);
    Q_ParametrosEstacao->FieldByName(flag).SetAsInteger(1);
    Q_ParametrosEstacao->Post();
  } catch (...) {
    // Drops the half-filled row so the dataset does not stay in insert mode, then passes the error
    // on to the caller.
    Q_ParametrosEstacao->Cancel();
    throw;
  }
  // The new row has no station name or alias yet, as those come from the joined table. Loading
  // again fills them and puts the row in its sorted place.
  Abre();
}

void TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao::btnExcluirProdutoClick(TObject*) {
  // Delete needs a current row, so a closed or empty list is ignored. The row goes without a
  // confirmation being asked here.
  if (Q_ParametrosEstacao->Active() && !Q_ParametrosEstacao->IsEmpty()) Q_ParametrosEstacao->Delete();
}
