// The registry's sales and billing preferences: look-ups, tax options, the
// customer's price tables, fixed due days and freight.
#include "customer/GradeColunas.h"
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "customer/U_Tipo_Tabela.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using namespace entidade::abas;

namespace {

// Tells whether price tables are kept per company. A missing parameter counts as no, and then
// neither the search nor the number look-up in btnAdicionaTabelaPrecoClick filters by company.
bool Descentralizada() {
  const Variant v = BuscaValorCampo("ZELOR_VEN.PARAMETROS", "TABELA_PRECO_DESCENTRALIZADA", "CODIGO_EMPRESA", "",
                                    EmpresaAtual());
  return !Nulo(v) && v.AsFloat() == 1;
}

// A number of the session or of a stored row, written into a search's text.
std::string Literal(const Variant& v) { return FormatFloat("0", Nulo(v) ? 0 : v.AsFloat()); }

}  // namespace

// Creates the controls and datasets of the sales tabs and wires their events. The queries are only
// defined here; MostraVendas opens them, so this must run before it.
void TF_Entidade2_Cliente::MontaAbaVendas() {
  TWinControl* p = tsPreferencias;
  // Makes one look-up row: label, code edit, read-only description and search button. The last
  // three come back through reference parameters into the form's members, which the exit and click
  // handlers use later.
  auto codigo = [&](const char* rotulo, const char* nome, const char* campo, const char* nomeDesc, const char* desc,
                    void (TF_Entidade2_Cliente::*saida)(TObject*), const char* nomeBotao,
                    void (TF_Entidade2_Cliente::*busca)(TObject*), TDBEdit*& edit, TDBEdit*& descricao,
                    TSpeedButton*& botao, bool f3Sempre) {
    make<TLabel>(std::string("lb_") + nome).Parent(p).Caption(rotulo);
    edit = make<TDBEdit>(nome).Parent(p).DataSource(dsCliente).DataField(campo).OnExit(this, saida);
    descricao = make<TDBEdit>(nomeDesc).Parent(p).DataSource(dsCliente).DataField(desc).ReadOnly(true);
    botao = make<TSpeedButton>(nomeBotao).Parent(p).OnClick(this, busca);
    // The key handler outlives this call, so it holds its own copy of the button pointer.
    TSpeedButton* b = botao;
    edit->OnKeyDown = [b, f3Sempre](TObject*, uint16_t& key, TShiftState) {
      // f3Sempre skips the test of the button's state. The table type passes false, so its F3
      // respects a disabled button.
      if (key == VK_F3 && (f3Sempre || b->Enabled())) b->Click();
    };
  };
  codigo("Tipo Tabela", "DBETIPOTAB", "ID_TIPO_TABELA", "dbeDescricaoTipoTabela", "DESCRICAO_TIPO_TABELA",
         &TF_Entidade2_Cliente::DBETIPOTABExit, "b_tipo_tabela", &TF_Entidade2_Cliente::b_tipo_tabelaClick, DBETIPOTAB,
         dbeDescricaoTipoTabela, b_tipo_tabela, false);
  b_cad_tipo_tabela = make<TSpeedButton>("b_cad_tipo_tabela")
                          .Parent(p)
                          .Hint("Cadastrar Tipo de Tabela")
                          .OnClick(this, &TF_Entidade2_Cliente::b_cad_tipo_tabelaClick);
  codigo("Tipo Faturamento", "dbeTipoFaturamento", "ID_TIPO_FATURAMENTO", "dbeDescricaoTipoFaturamento",
         "DESCRICAO_TIPO_FATURAMENTO", &TF_Entidade2_Cliente::dbeTipoFaturamentoExit, "b_TipoFaturamento",
         &TF_Entidade2_Cliente::b_TipoFaturamentoClick, dbeTipoFaturamento, dbeDescricaoTipoFaturamento,
         b_TipoFaturamento, true);
  codigo("Arquivo Exportar Faturamento", "edtArquivoExportarFaturamento", "ID_ARQUIVO_FATURAMENTO",
         "dbeDescricaoArquivoFaturamento", "DESCRICAO_ARQUIVO_FATURAMENTO",
         &TF_Entidade2_Cliente::edtArquivoExportarFaturamentoExit, "btnArquivoExportarFaturamento",
         &TF_Entidade2_Cliente::btnArquivoExportarFaturamentoClick, edtArquivoExportarFaturamento,
         dbeDescricaoArquivoFaturamento, btnArquivoExportarFaturamento, true);
  codigo("Forma de Análise Crédito", "DBEditFormaAnaliseCredito", "FORMA_ANALISE_CREDITO", "dbeDescFormaAnaliseCredito",
         "DESC_FORMA_ANALISE_CREDITO", &TF_Entidade2_Cliente::DBEditFormaAnaliseCreditoExit, "b_formaAnaliseCredito",
         &TF_Entidade2_Cliente::b_formaAnaliseCreditoClick, DBEditFormaAnaliseCredito, dbeDescFormaAnaliseCredito,
         b_formaAnaliseCredito, true);

  // A ticked box stores 1 and an unticked one 0; code that reads such a field, like EntraVendas,
  // compares it with 1.
  auto caixa = [&](TWinControl* pai, const char* nome, const char* titulo, const char* campo) -> TDBCheckBox* {
    return make<TDBCheckBox>(nome).Parent(pai).Caption(titulo).DataSource(dsCliente).DataField(campo)
        .ValueChecked("1").ValueUnchecked("0");
  };
  DBCheckBox5 = caixa(p, "DBCheckBox5", "Permite Desconto Especial", "PERMITIR_DESCONTO_ESPECIAL");
  DBCheckBox6 = caixa(p, "DBCheckBox6", "Regime RCMS - Decreto 49113", "REGIME_RICMS_DECRETO_49113");
  // Items and values pair by position: the first option stores "1", the second "0".
  DBRadioGroup1 = make<TDBRadioGroup>("DBRadioGroup1").Parent(p).Caption("Título a receber de exportação")
                      .DataSource(dsCliente).DataField("UTILIZA_PARAMETRO_EXPORTACAO")
                      .Items({"Usar moeda do parâmetro exportação", "Gerar na moeda nacional"})
                      .With([](TDBRadioGroup& g) { g.SetValues({"1", "0"}); });
  DBCheckBox9 = caixa(p, "DBCheckBox9", "Isentar Controle de PEPS na Expedição", "ISENTA_PEPS");
  DBCheckBox10 = caixa(p, "DBCheckBox10", "Consumidor Final", "CONSUMIDOR_FINAL");
  DBCheckBoxIsenscaoSubstituicao = caixa(p, "DBCheckBoxIsenscaoSubstituicao", "Isenção de Substituição Tributária",
                                         "ISENTO_SUBSTITUICAO_TRIBUTARIA");
  ckbExigeInfPedidoCompraXML =
      caixa(p, "ckbExigeInfPedidoCompraXML",
            "Exige informações do Pedido de Compra no XML das Notas Fiscais de Venda", "EXIGE_INF_PEDIDO_COMPRA_XML");
  ckbExpedirProdutosVencidos = caixa(p, "ckbExpedirProdutosVencidos", "Expedir Produtos vencidos para Pedidos Liberados",
                                     "PERMITE_EXPEDIR_PROD_VENCIDO");
  // The caption is worded as a negative and the field name as a positive; a ticked box stores 1.
  DBCkB_Calcula_Icmsst_Antecipado = caixa(p, "DBCkB_Calcula_Icmsst_Antecipado", "Não calcula Antecipação do ICMS ST",
                                          "CALCULA_ICMSST_ANTECIPADO");
  DBCkB_Calcula_Icmsst_Antecipado->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::DBCkB_Calcula_Icmsst_AntecipadoClick);
  // The values run the other way round from DBRadioGroup1: here the first option stores "0" and
  // the second "1".
  RdG_MotivoAntecipacaoICMSST = make<TDBRadioGroup>("RdG_MotivoAntecipacaoICMSST").Parent(p).Caption("Motivo")
                                    .DataSource(dsCliente).DataField("MOTIVO_ICMSST_ANTECIPADO")
                                    .Items({"Possui Liminar", "Envia Guia Paga"})
                                    .With([](TDBRadioGroup& g) { g.SetValues({"0", "1"}); });
  DBCHK_LiminarExcluirICMS = caixa(
      p, "DBCHK_LiminarExcluirICMS",
      "Possui liminar sobre \"Exclusão do ICMS e FECP da base de cálculo de PIS/COFINS\"", "LIMINAR_EXCLUIR_ICMS_BASE_PIS");
  cbxImprimePesoPadrao = caixa(p, "cbxImprimePesoPadrao", "Imprimir Produto de Peso Padrão em Caixa no Danfe",
                               "IMPRIMIR_PESO_PADRAO_DANFE");

  tsDiasFixos = make<TTabSheet>("tsDiasFixos").PageControl(pcPreferencias).Caption("Dias Fixos de Vencimento");
  chkDiasFixos = caixa(tsDiasFixos, "chkDiasFixos", "Utiliza Dias Fixos de Vencimento", "UTILIZA_DIAS_FIXOS_VENCIMENTO");
  chkDiasFixos->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::chkDiasFixosClick);
  gbDiasFixos = make<TGroupBox>("gbDiasFixos").Parent(tsDiasFixos);
  // The stored letters drive rdgTipoMesClick: "M" opens the list of month days, "S" the weekday
  // boxes. Changing them here means changing them there.
  rdgTipoMes = make<TDBRadioGroup>("rdgTipoMes").Parent(gbDiasFixos).DataSource(dsCliente).DataField("TIPO_DIAS_PERMITIDOS")
                   .Items({"Dias do Mês Permitidos", "Dias Semana Permitidos"})
                   .With([](TDBRadioGroup& g) { g.SetValues({"M", "S"}); })
                   .OnClick(this, &TF_Entidade2_Cliente::rdgTipoMesClick);
  make<TLabel>("lbDiasPermitidos").Parent(gbDiasFixos).Caption("(Informe valores entre 1 e 31, separados por vírgula)");
  edtDiasPermitidos = make<TDBEdit>("edtDiasPermitidos").Parent(gbDiasFixos).DataSource(dsCliente)
                          .DataField("DIAS_VENCIMENTO_PERMITIDOS")
                          .OnKeyPress(this, &TF_Entidade2_Cliente::edtDiasPermitidosKeyPress);
  rdgDiasSemana = make<TGroupBox>("rdgDiasSemana").Parent(gbDiasFixos);
  const char* const dias[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
  // The index is also the bit of the weekday in DIAS_SEMANA_PERMITIDOS, from Dom at bit 0 to Sab
  // at bit 6, so the order of the captions must not change.
  for (int i = 0; i < 7; ++i)
    chkDiaSemana[i] = make<TCheckBox>(std::string("chkDiaSemana") + std::to_string(i)).Parent(rdgDiasSemana)
                          .Caption(dias[i]).Tag(i).OnClick(this, &TF_Entidade2_Cliente::chkDiaSemanaClick);

  tsTabelaPreco = make<TTabSheet>("tsTabelaPreco").PageControl(pcPreferencias).Caption("Tabela Preço");
  Q_TabelaPreco = make<TQuery>("Q_TabelaPreco").Database("Data_Base").Sql(
      R"(SELECT CT.ID_CLIENTE_TABELA_PRECO, CT.CODIGO_CLIENTE, CT.SEQUENCIAL_TABELA_PRECO, CT.PADRAO, T.NUMERO_TABELA,
       T.DESCRICAO
  FROM ZELOR_FIN.CLIENTE_TABELA_PRECO CT, ZELOR_VEN.TABELA_PRECO T
 WHERE T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO
   AND CT.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY T.NUMERO_TABELA)");
  // The query joins two tables, so its rows are written by the statements of UPD_TabelaPreco,
  // which work through cached updates. A Post alone stays in the cache, hence the handlers on
  // AfterPost and AfterDelete. NUMERO_TABELA and DESCRICAO come from the joined table and appear
  // in none of these statements.
  Q_TabelaPreco->CachedUpdates = true;
  UPD_TabelaPreco = make<TUpdateSQL>("UPD_TabelaPreco");
  UPD_TabelaPreco->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO, "
      "PADRAO) VALUES (:ID_CLIENTE_TABELA_PRECO, :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :PADRAO)");
  // The OLD_ prefix binds the key as it was when the row was loaded, so the row is found by its
  // stored identity.
  UPD_TabelaPreco->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.CLIENTE_TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, PADRAO = :PADRAO "
      "WHERE ID_CLIENTE_TABELA_PRECO = :OLD_ID_CLIENTE_TABELA_PRECO");
  UPD_TabelaPreco->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CLIENTE_TABELA_PRECO WHERE ID_CLIENTE_TABELA_PRECO = :OLD_ID_CLIENTE_TABELA_PRECO");
  Q_TabelaPreco->SetUpdateObject(UPD_TabelaPreco);
  // Gives a new row its key and its customer as soon as it is inserted. BeforePost needs both for
  // its count, and the insert statement writes them.
  Q_TabelaPreco->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_CLIENTE_TABELA_PRECO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_TABELA_PRECO"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  // Keeps at most one default table per customer. A row not marked as default passes at once, so
  // having none is allowed. Otherwise the other stored defaults are counted, leaving out the row
  // itself so that it can be posted again. With row 10 as default, marking row 11 counts 1 and the
  // post is refused; row 10 has to be unmarked first.
  Q_TabelaPreco->BeforePost = [](TDataSet& d) {
    if (Numero(&d, "PADRAO") != 1) return;
    auto q = NovaConsulta({"SELECT COUNT(*) FROM ZELOR_FIN.CLIENTE_TABELA_PRECO WHERE CODIGO_CLIENTE = :CLIENTE",
                           " AND PADRAO = 1 AND ID_CLIENTE_TABELA_PRECO <> :ID"});
    q->ParamByName("CLIENTE").SetValue(d.FieldByName("CODIGO_CLIENTE").Value());
    q->ParamByName("ID").SetValue(d.FieldByName("ID_CLIENTE_TABELA_PRECO").Value());
    q->Open();
    if (q->Fields()[0].AsInteger() > 0) {
      MessageDlg("Atenção! Marque somente uma tabela de preço como padrão!", mtWarning, Buttons({mbOK}));
      // Abort raises a silent exception that stops the post after the message, leaving the row in
      // its edit state.
      Abort();
    }
  };
  Q_TabelaPreco->AfterPost = GravaJa;
  Q_TabelaPreco->AfterDelete = GravaJa;
  DS_TabelaPreco = make<TDataSource>("DS_TabelaPreco").DataSet(Q_TabelaPreco);
  grdTabelaPreco = make<TDBGrid>("grdTabelaPreco").Parent(tsTabelaPreco).DataSource(DS_TabelaPreco);
  customer::Colunas(grdTabelaPreco, {{"NUMERO_TABELA", "Número"}, {"DESCRICAO", "Descrição"}, {"PADRAO", "Padrão"}});
  // Number and description belong to the price table itself and the update statement does not
  // write them, so the grid keeps them read-only.
  grdTabelaPreco->Columns()[0]->SetReadOnly(true);
  grdTabelaPreco->Columns()[1]->SetReadOnly(true);
  // The "Padrão" cell: a check box that posts at once.
  chkTabelaPadrao = make<TDBCheckBox>("chkTabelaPadrao").Parent(tsTabelaPreco).Caption("Padrão").DataSource(DS_TabelaPreco)
                        .DataField("PADRAO").ValueChecked("1").ValueUnchecked("0");
  // A changed "Padrão" of a stored row is written at once; a new row posts by itself.
  DS_TabelaPreco->OnDataChange = [this](TDataSource&, TField* campo) {
    // A null field means the event is not about one particular field, as when the cursor moves.
    // Asking for dsEdit leaves out inserts: btnAdicionaTabelaPrecoClick sets PADRAO on a new row
    // and posts it after all its fields are filled.
    if (!campo || campo->FieldName() != "PADRAO" || Q_TabelaPreco->State() != dsEdit || postandoPadrao_) return;
    // The post writes the check box's value once more; that change must not post again.
    postandoPadrao_ = true;
    try {
      Q_TabelaPreco->Post();
    } catch (...) {
      // A post refused by BeforePost must also lower the flag, or later changes of the box would
      // no longer be posted. The exception then goes on to the caller.
      postandoPadrao_ = false;
      throw;
    }
    postandoPadrao_ = false;
  };
  btnAdicionaTabelaPreco = make<TButton>("btnAdicionaTabelaPreco").Parent(tsTabelaPreco).Caption("Adiciona")
                               .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaTabelaPrecoClick);
  btnExcluiTabelaPreco = make<TButton>("btnExcluiTabelaPreco").Parent(tsTabelaPreco).Caption("Exclui")
                             .OnClick(this, &TF_Entidade2_Cliente::btnExcluiTabelaPrecoClick);

  tsFrete = make<TTabSheet>("tsFrete").PageControl(pcPreferencias).Caption("Frete");
  chkCobrarFreteVenda = caixa(tsFrete, "chkCobrarFreteVenda", "Cobrar Frete Venda", "COBRAR_FRETE_VENDA");
  make<TLabel>("lbModalidadeFrete").Parent(tsFrete).Caption("Modalidade Frete");
  // This combo box is not bound to the customer. Its item positions match the row order of
  // Q_ModalidadeFrete, on which MostraVendas and cmdComboboxChange both rely.
  cmdCombobox = make<TComboBox>("cmdCombobox").Parent(tsFrete).OnChange(this, &TF_Entidade2_Cliente::cmdComboboxChange);
  // Sorting by TO_NUMBER puts a code 10 after 9 instead of next to 1, and needs every code to be
  // numeric.
  Q_ModalidadeFrete = make<TQuery>("Q_ModalidadeFrete").Database("Data_Base").Sql(
      R"(SELECT M.CODIGO_MODALIDADE_FRETE, M.CODIGO_MODALIDADE_FRETE || ' - ' || SUBSTR(M.DESCRICAO, 1, 100) DESCRICAO
  FROM ZELOR_FIS.MODALIDADE_FRETE_NFE M
 ORDER BY TO_NUMBER(M.CODIGO_MODALIDADE_FRETE))");
}

// Works in two steps: 21 opens the lists, and any other value is handled as 22, which shows the
// current customer in the controls. Step 21 has to come first, because 22 walks Q_ModalidadeFrete
// and selects among the combo items filled there.
void TF_Entidade2_Cliente::MostraVendas(int Passo) {
  if (Passo == 21) {
    AbrePorCliente(Q_TabelaPreco);
    Q_ModalidadeFrete->Close();
    Q_ModalidadeFrete->Open();
    cmdCombobox->Items()->Clear();
    for (Q_ModalidadeFrete->First(); !Q_ModalidadeFrete->Eof(); Q_ModalidadeFrete->Next())
      cmdCombobox->Items()->Add(Q_ModalidadeFrete->FieldByName("DESCRICAO").AsString());
    return;
  }
  // 22
  DBCheckBox10->SetEnabled([] {
    // The final-consumer box can be changed by hand only when this setting is missing or 0.
    const Variant v = LeConfiguracao("ATUALIZA_CONSUMIDOR_FINAL");
    return Nulo(v) || v.AsFloat() == 0;
  }());
  // The form of credit analysis and its search are open only when the setting
  // ANALISE_CREDITO_TERCEIROS is not 0.
  const bool terceiros = Numero(F_Entidade2_Detalhe->Q_ConfigZelor, "ANALISE_CREDITO_TERCEIROS") != 0;
  DBEditFormaAnaliseCredito->SetEnabled(terceiros);
  b_formaAnaliseCredito->SetEnabled(terceiros);
  // Called directly so that the enabled state of the fixed-day controls follows the customer just
  // loaded.
  chkDiasFixosClick(chkDiasFixos);
  const int dias = static_cast<int>(Numero(qryCliente, "DIAS_SEMANA_PERMITIDOS"));
  // Setting a box can fire its click handler, which would put the customer into editing just by
  // showing it; the flag makes that handler return. A stored 42 is 2 + 8 + 32, bits 1, 3 and 5,
  // and ticks Seg, Qua and Sex.
  carregandoDias_ = true;
  for (int i = 0; i < 7; ++i) chkDiaSemana[i]->SetChecked((dias >> i) & 1);
  carregandoDias_ = false;
  // Starts with nothing selected, so a customer with no freight mode, or with one not in the list,
  // does not show the previous customer's choice.
  cmdCombobox->SetItemIndex(-1);
  int i = 0;
  for (Q_ModalidadeFrete->First(); !Q_ModalidadeFrete->Eof(); Q_ModalidadeFrete->Next(), ++i)
    if (!Vazio(qryCliente, "CODIGO_MODALIDADE_FRETE") &&
        Numero(Q_ModalidadeFrete, "CODIGO_MODALIDADE_FRETE") == Numero(qryCliente, "CODIGO_MODALIDADE_FRETE"))
      cmdCombobox->SetItemIndex(i);
}

// Sets the motive group from the stored field when the preferences page is the active one; on
// other pages it does nothing.
void TF_Entidade2_Cliente::EntraVendas() {
  if (PageControl1->ActivePage() != tsPreferencias) return;
  RdG_MotivoAntecipacaoICMSST->SetEnabled(Numero(qryCliente, "CALCULA_ICMSST_ANTECIPADO") == 1);
}

void TF_Entidade2_Cliente::GravaVendas() {
  // Active is tested before the state. This post passes through BeforePost as well, so a second
  // default table raises here and stops the caller.
  if (Q_TabelaPreco->Active() && Editando(Q_TabelaPreco)) Q_TabelaPreco->Post();
}

namespace {
// A look-up's exit: the description of the typed code, while the customer is being edited.
void DescreveCodigo(TF_Entidade2_Cliente& f, const char* campo, const char* descricao, const char* tabela,
                    const char* chave, bool limpaVazio) {
  // The description is itself a field of the customer row, so it can be written only while that
  // row is being edited.
  if (!f.EmEdicao()) return;
  TQuery* q = f.qryCliente;
  if (Vazio(q, campo)) {
    // limpaVazio decides whether an emptied code also empties its description: the export file and
    // the credit analysis pass true, the table type and the invoicing type pass false.
    if (limpaVazio) q->FieldByName(descricao).Clear();
    return;
  }
  q->FieldByName(descricao).SetValue(BuscaValorCampo(tabela, "DESCRICAO", chave, "", q->FieldByName(campo).Value()));
}

// A search's choice goes into the customer row and runs the field's exit.
bool Escolheu(TF_Entidade2_Cliente& f, const char* campo, const Variant& v) {
  if (Nulo(v)) return false;
  // Editing starts here, before the caller runs the field's exit; DescreveCodigo would otherwise
  // return without writing the description. A false result tells the caller to skip that exit.
  if (!f.EmEdicao()) f.qryCliente->Edit();
  f.qryCliente->FieldByName(campo).SetValue(v);
  return true;
}

// Searches by word in the shared dialog. The result column is fixed at 2, so the SQL must list the
// description first and the code second.
Variant PesquisaPorPalavra(const std::string& sql) {
  if (!F_PesquisaGlobal) return Null;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(sql);
  F_PesquisaGlobal->WordSearch = true;
  F_PesquisaGlobal->ResultField = 2;
  return F_PesquisaGlobal->Open();
}
}  // namespace

void TF_Entidade2_Cliente::DBETIPOTABExit(TObject*) {
  DescreveCodigo(*this, "ID_TIPO_TABELA", "DESCRICAO_TIPO_TABELA", "ZELOR_VEN.TIPO_TABELA", "ID_TIPO_TABELA", false);
}
void TF_Entidade2_Cliente::dbeTipoFaturamentoExit(TObject*) {
  DescreveCodigo(*this, "ID_TIPO_FATURAMENTO", "DESCRICAO_TIPO_FATURAMENTO", "ZELOR_VEN.TIPO_FATURAMENTO",
                 "ID_TIPO_FATURAMENTO", false);
}
void TF_Entidade2_Cliente::edtArquivoExportarFaturamentoExit(TObject*) {
  DescreveCodigo(*this, "ID_ARQUIVO_FATURAMENTO", "DESCRICAO_ARQUIVO_FATURAMENTO", "ZELOR_VEN.ARQUIVO_FATURAMENTO",
                 "ID_ARQUIVO_FATURAMENTO", true);
}
void TF_Entidade2_Cliente::DBEditFormaAnaliseCreditoExit(TObject*) {
  // The customer's field and the key of the looked-up table have different names here, which is
  // why DescreveCodigo takes them separately.
  DescreveCodigo(*this, "FORMA_ANALISE_CREDITO", "DESC_FORMA_ANALISE_CREDITO", "ZELOR_FIN.TIPO_ANALISE_CREDITO",
                 "ID_TIPO_ANALISE_CREDITO", true);
}

void TF_Entidade2_Cliente::b_cad_tipo_tabelaClick(TObject*) {
  // Created without an owner, so the unique_ptr alone frees the window after it closes.
  std::unique_ptr<TF_Tipo_Tabela> f(ui::Create<TF_Tipo_Tabela>(nullptr));
  f->ShowModal();
}

void TF_Entidade2_Cliente::b_tipo_tabelaClick(TObject*) {
  if (Escolheu(*this, "ID_TIPO_TABELA",
               PesquisaPorPalavra(R"(SELECT DESCRICAO "Descrição", ID_TIPO_TABELA "Código" FROM ZELOR_VEN.Tipo_Tabela
 WHERE UPPER(DESCRICAO) LIKE :WordSearch)")))
    DBETIPOTABExit(DBETIPOTAB);
}

void TF_Entidade2_Cliente::b_TipoFaturamentoClick(TObject*) {
  if (Escolheu(*this, "ID_TIPO_FATURAMENTO",
               PesquisaPorPalavra(R"(SELECT DESCRICAO "Descrição", ID_TIPO_FATURAMENTO "Código" FROM ZELOR_VEN.Tipo_Faturamento
 WHERE UPPER(DESCRICAO) LIKE :WordSearch)")))
    dbeTipoFaturamentoExit(dbeTipoFaturamento);
}

void TF_Entidade2_Cliente::btnArquivoExportarFaturamentoClick(TObject*) {
  if (!F_PesquisaGlobal5) return;
  // The code comes first in this SELECT, so the result column is 1, not 2 as in the word searches.
  if (Escolheu(*this, "ID_ARQUIVO_FATURAMENTO",
               F_PesquisaGlobal5->Open(R"(SELECT ID_ARQUIVO_FATURAMENTO "Código", DESCRICAO "Descrição"
  FROM ZELOR_VEN.ARQUIVO_FATURAMENTO ORDER BY DESCRICAO)",
                                       1, 1, 2, pgWordSearch, "")))
    edtArquivoExportarFaturamentoExit(edtArquivoExportarFaturamento);
}

void TF_Entidade2_Cliente::b_formaAnaliseCreditoClick(TObject*) {
  if (!F_PesquisaGlobal5) return;
  if (Escolheu(*this, "FORMA_ANALISE_CREDITO",
               F_PesquisaGlobal5->Open(R"(SELECT ID_TIPO_ANALISE_CREDITO "Código", DESCRICAO "Descrição"
  FROM ZELOR_FIN.TIPO_ANALISE_CREDITO ORDER BY ID_TIPO_ANALISE_CREDITO)",
                                       1, 1, 2, pgWordSearch, "")))
    DBEditFormaAnaliseCreditoExit(DBEditFormaAnaliseCredito);
}

void TF_Entidade2_Cliente::DBCkB_Calcula_Icmsst_AntecipadoClick(TObject*) {
  const bool marcado = DBCkB_Calcula_Icmsst_Antecipado->Checked();
  RdG_MotivoAntecipacaoICMSST->SetEnabled(marcado);
  // The box also clicks when a record loads; only the user's click (the field
  // still holds the former value then) clears the motive.
  const bool doUsuario = (Numero(qryCliente, "CALCULA_ICMSST_ANTECIPADO") == 1) != marcado;
  // With 1 stored, a user's untick gives a box that differs from the field, and a filled motive is
  // set to "0". On loading, box and field agree and nothing is written.
  if (doUsuario && !marcado && !Vazio(qryCliente, "MOTIVO_ICMSST_ANTECIPADO")) {
    if (!EmEdicao()) qryCliente->Edit();
    qryCliente->FieldByName("MOTIVO_ICMSST_ANTECIPADO").SetAsString("0");
  }
}

void TF_Entidade2_Cliente::chkDiasFixosClick(TObject*) {
  gbDiasFixos->SetEnabled(chkDiasFixos->Checked());
  // The month and weekday controls depend on the chosen type as well, so that rule is applied
  // again after the group's.
  rdgTipoMesClick(rdgTipoMes);
}

void TF_Entidade2_Cliente::rdgTipoMesClick(TObject*) {
  // With no option selected the type is an empty string, which disables both the month-day edit
  // and the weekday boxes.
  const std::string tipo = rdgTipoMes->ItemIndex() < 0 ? std::string() : rdgTipoMes->Value();
  edtDiasPermitidos->SetEnabled(tipo == "M");
  rdgDiasSemana->SetEnabled(tipo == "S");
}

void TF_Entidade2_Cliente::chkDiaSemanaClick(TObject*) {
  // While MostraVendas is loading the boxes, the clicks come from the program and must not change
  // the row.
  if (carregandoDias_) return;
  // Rebuilds the whole mask from the seven boxes, whichever one was clicked. With Seg and Sex
  // ticked it is 2 + 32 = 34; with none it is 0.
  int dias = 0;
  for (int i = 0; i < 7; ++i)
    if (chkDiaSemana[i]->Checked()) dias |= 1 << i;
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->FieldByName("DIAS_SEMANA_PERMITIDOS").SetAsInteger(dias);
}

// Lets through backspace (8), Enter (13), the comma and digits. Setting Key to 0 drops any other
// character. It judges one keystroke at a time, not the resulting day numbers.
void TF_Entidade2_Cliente::FiltraTeclaDias(char16_t& Key) {
  if (Key == 8 || Key == 13 || Key == u',' || (Key >= u'0' && Key <= u'9')) return;
  Key = 0;
}

void TF_Entidade2_Cliente::edtDiasPermitidosKeyPress(TObject*, char16_t& Key) { FiltraTeclaDias(Key); }

// Adds a price table to the customer: the search returns the table's number, a second query turns
// it into the sequential key, and the new row is inserted and posted. Price tables that are
// cancelled or already linked to this customer are not offered.
void TF_Entidade2_Cliente::btnAdicionaTabelaPrecoClick(TObject*) {
  if (!F_PesquisaGlobal5) return;
  const bool descentralizada = Descentralizada();
  std::string sql = R"(SELECT T.Numero_Tabela "Código", T.DESCRICAO "Descrição", T.SEQUENCIAL_TABELA_PRECO "Sequencial Tabela"
  FROM ZELOR_VEN.TABELA_PRECO T
 WHERE NVL(T.Cancelado, 0) <> 1
   AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.CLIENTE_TABELA_PRECO CT
                    WHERE CT.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO
                      AND CT.CODIGO_CLIENTE = )" + Literal(qryCliente->FieldByName("CODIGO_CLIENTE").Value()) + ")";
  // The company filter must be the same here and in the query below, so that the chosen number is
  // resolved among the tables that were offered.
  if (descentralizada) sql += "\n   AND T.Codigo_empresa = " + Literal(EmpresaAtual());
  const Variant numero = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
  if (Nulo(numero)) return;
  auto s = NovaConsulta({"SELECT SEQUENCIAL_TABELA_PRECO FROM ZELOR_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :NUMERO",
                         descentralizada ? " AND CODIGO_EMPRESA = :EMPRESA" : ""});
  s->ParamByName("NUMERO").SetValue(numero);
  if (descentralizada) s->ParamByName("EMPRESA").SetValue(EmpresaAtual());
  s->Open();
  // Taken before Insert adds a row: the customer's first table becomes the default, later ones do
  // not.
  const int padrao = Q_TabelaPreco->IsEmpty() ? 1 : 0;
  // Insert fires AfterInsert, which fills the key and the customer, so only the remaining fields
  // are set below.
  Q_TabelaPreco->Insert();
  Q_TabelaPreco->FieldByName("NUMERO_TABELA").SetValue(numero);
  Q_TabelaPreco->FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(s->IsEmpty() ? Variant(Null) : s->Fields()[0].Value());
  Q_TabelaPreco->FieldByName("PADRAO").SetAsInteger(padrao);
  Q_TabelaPreco->Post();
  // Reads the rows again, which brings the description from the join and puts the new row in
  // number order.
  AbrePorCliente(Q_TabelaPreco);
}

void TF_Entidade2_Cliente::btnExcluiTabelaPrecoClick(TObject*) {
  if (!Q_TabelaPreco->IsEmpty() &&
      MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) == mrYes)
    Q_TabelaPreco->Delete();
  // The list is read again whether or not something was deleted.
  AbrePorCliente(Q_TabelaPreco);
}

// Finds the chosen mode by position: item 2 is reached by First and two calls of Next. That holds
// only while the items and the query rows are in the same order. With no selection, or with the
// query closed, nothing is written.
void TF_Entidade2_Cliente::cmdComboboxChange(TObject*) {
  const int i = cmdCombobox->ItemIndex();
  if (i < 0 || !Q_ModalidadeFrete->Active()) return;
  Q_ModalidadeFrete->First();
  for (int k = 0; k < i; ++k) Q_ModalidadeFrete->Next();
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(Q_ModalidadeFrete->FieldByName("CODIGO_MODALIDADE_FRETE").Value());
}
