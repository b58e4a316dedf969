/*
 * Builds and drives the editor for one company's sales-parameter record, working on the main table
 * that the list form owns. The constructor creates the pages, controls, queries and menus in code
 * and then calls the builders of the separate tabs. Showing the form walks a list of named steps
 * in a fixed order; some steps have their body here and others wait for a tab to supply it. Saving
 * stops at the first failed check, posts pending detail rows and then hands the record to the base
 * class. The list form must exist while the editor is in use, because fields are read through it
 * without a null test.
 */
#include "sales_parameters/U_ParametrosVendaDetalhe.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/db/DBTables.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalheAgente.h"
#include "sales_parameters/U_ParametrosVendaDetalheCertificadoInspecao.h"
#include "sales_parameters/U_ParametrosVendaDetalheFornecedorUF.h"
#include "sales_parameters/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"
#include "sales_parameters/U_Zelor7.h"

TF_ParametrosVendaDetalhe* F_ParametrosVendaDetalhe = nullptr;

namespace {

// Null when there is no list form. A control takes this value at the moment it is created, so the
// list form has to exist before the editor is constructed for the bindings to work.
TDataSource* Registro() { return F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr; }

// The two halves of one message. AvisoLayoutEtiqueta joins them with a carriage return, so neither
// is shown alone.
const char* const kAvisoLayout1 =
    "O parâmetro \"Forma Impressão\" do Grupo \"Imprimir Etiqueta de Identificação do Cliente a cada caixa "
    "Expedida\" ";
const char* const kAvisoLayout2 =
    "foi marcado como Imprime Por Produto ou Por Usuário, mas não foi informado o layout da etiqueta. Por favor "
    "verifique!";

}  // namespace

// Creation order matters here: a page control needs its pages before controls can be placed on
// Pages(n), and a data source needs its query before it can be linked. The tab builders come near
// the end because they work on a form whose shared pages, queries and step list already exist.
TF_ParametrosVendaDetalhe::TF_ParametrosVendaDetalhe(TComponent* owner) : TCF_DetailGridXE(owner) {
  SetCaption("Detalhes Parâmetros Módulo de Vendas");
  SetWidth(825);
  SetHeight(729);
  TDataSource* ds = Registro();
  auto consulta = [this](const char* nome) { return NovaConsulta(this, nome); };
  auto aba = [this](TPageControl* pc, const char* nome, const char* caption) {
    return make<TTabSheet>(nome).PageControl(pc).Caption(caption).Get();
  };
  // Names count from 1 while Pages() counts from 0. With the prefix "tsFaturamento", the tenth
  // caption, "Frete", becomes the tab "tsFaturamento10" and is reached as Pages(9). The tabs are
  // also gathered in SubPaginas, in creation order.
  auto paginas = [this, &aba](TPageControl* pc, const char* prefixo, std::initializer_list<const char*> captions) {
    int n = 1;
    for (const char* c : captions) {
      const std::string nome = std::string(prefixo) + std::to_string(n++);
      SubPaginas.push_back(aba(pc, nome.c_str(), c));
    }
  };
  auto marca = [this](TWinControl* pai, const char* nome, const char* caption, const char* campo) {
    return Marca(pai, nome, caption, campo);
  };
  auto edita = [this](TWinControl* pai, const char* nome, const char* campo) { return Edita(pai, nome, campo); };
  auto botao = [this](TWinControl* pai, const char* nome) { return Botao(pai, nome); };
  auto grupo = [this](TWinControl* pai, const char* nome, const char* caption) {
    return make<TGroupBox>(nome).Parent(pai).Caption(caption).Get();
  };
  auto rotulo = [this](TWinControl* pai, const char* nome, const char* caption) {
    return make<TLabel>(nome).Parent(pai).Caption(caption).Get();
  };

  Panel1 = make<TPanel>("Panel1").Align(alTop).Height(41);
  LabelEmpresa = rotulo(Panel1, "LabelEmpresa", "Empresa");
  Q_Empresa = consulta("Q_Empresa");
  // Lists the companies for which the permission function answers 1. The display text carries the
  // number in front of the name: company 5 reads "( 05) " plus its name, where the blank is the
  // place to_char keeps for the sign.
  Q_Empresa->SQL().SetText(
      "select codigo_empresa,\n"
      "       razao_social \"nome\",\n"
      "       '(' || to_char(codigo_empresa, '09') || ') ' || razao_social \"razao_social\"\n"
      "  from zelor_fis.empresa\n"
      " where ZELOR.PERMISSAO_EMPRESA(codigo_empresa) = 1\n"
      " order by razao_social");
  DS_Empresa = make<TDataSource>("DS_Empresa");
  DS_Empresa->SetDataSet(Q_Empresa);
  DBLookupComboBox1 = make<TDBLookupComboBox>("DBLookupComboBox1").Parent(Panel1).DataSource(ds)
                          .DataField("CODIGO_EMPRESA");
  DBLookupComboBox1->SetListSource(DS_Empresa);
  DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
  DBLookupComboBox1->SetListField("RAZAO_SOCIAL");
  // Closing the list and leaving the box run the same handler, so the company also reaches the
  // record when the user simply tabs out of the box.
  DBLookupComboBox1->OnCloseUp = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBLookupComboBox1CloseUp);
  DBLookupComboBox1->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBLookupComboBox1CloseUp);

  PageControl1 = make<TPageControl>("PageControl1").Align(alClient);
  PageControl1->OnChange = ui::Bind(this, &TF_ParametrosVendaDetalhe::PageControl1Change);
  tsParametrosGerais = aba(PageControl1, "tsParametrosGerais", "Parâmetros Gerais");
  tsEstoque = aba(PageControl1, "tsEstoque", "Estoque");
  tsPedido = aba(PageControl1, "tsPedido", "Pedido");
  tsFaturamento = aba(PageControl1, "tsFaturamento", "Faturamento");
  tsFrete = aba(PageControl1, "tsFrete", "Frete");
  tsExpedicao = aba(PageControl1, "tsExpedicao", "Expedição");
  tsRecepcaoProdutos = aba(PageControl1, "tsRecepcaoProdutos", "Recepção de Produtos");
  tsICMS = aba(PageControl1, "tsICMS", "ICMS");
  tsCreditoCobranca = aba(PageControl1, "tsCreditoCobranca", "Crédito e Cobrança");
  tsCertificadoInspecao = aba(PageControl1, "tsCertificadoInspecao", "Certificado Inspeção Sanitária");
  tsDevolucaoNotaSaida = aba(PageControl1, "tsDevolucaoNotaSaida", "Devolução Nota de Saída");
  tsIntegracao = aba(PageControl1, "tsIntegracao", "Integração");

  // Parâmetros Gerais
  PGC_Bottom = make<TPageControl>("PGC_Bottom").Parent(tsParametrosGerais).Align(alBottom).Height(240);
  paginas(PGC_Bottom, "tsBottom", {"Transferência", "Pré-Cadastro de Cliente", "Permissões"});
  DBEdit4 = edita(tsParametrosGerais, "DBEdit4", "PERCENTUAL_LIMITE_TROCA");
  DBEdit9 = edita(tsParametrosGerais, "DBEdit9", "ALMOXARIFADO_PADRAO");
  b_almoxarifado = botao(tsParametrosGerais, "b_almoxarifado");
  b_almoxarifado->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_almoxarifadoClick);
  SpeedButton23 = botao(tsParametrosGerais, "SpeedButton23");
  SpeedButton23->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_almoxarifadoClick);
  // Key 114 in the field acts as a press of the lookup button. The Enabled test keeps the keyboard
  // from getting past a disabled button.
  DBEdit9->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if (Key == 114 && b_almoxarifado->Enabled()) b_almoxarifado->Click();
  };
  GBX_RemocaoPedidos = grupo(PGC_Bottom->Pages(0), "GBX_RemocaoPedidos", "Remoção de Pedidos");
  GBX_CancelRomaneio = grupo(PGC_Bottom->Pages(0), "GBX_CancelRomaneio", "Cancelamento de Romaneio");

  // Pedido
  pgcPedido = make<TPageControl>("pgcPedido").Parent(tsPedido).Align(alClient);
  paginas(pgcPedido, "tsPedido",
          {"Pedido WEB", "Tabela de Preço", "Custo Produto", "Sintegra", "Cancelamento Pedido", "Data Entrega",
           "Campanha Venda", "Horário Digitação", "Fechamento Pedido", "Forma Expedição"});
  // Nested page controls are placed by index: 1 is "Tabela de Preço" and 5 is "Data Entrega" in
  // the caption list above. Inserting or moving a caption there shifts these positions, so the
  // indexes must be changed along with it.
  pgcTabelaPreco = make<TPageControl>("pgcTabelaPreco").Parent(pgcPedido->Pages(1)).Align(alClient);
  paginas(pgcTabelaPreco, "tsTabelaPreco", {"Geral", "Atualização Tabela Filha"});
  pgcDataEntrega = make<TPageControl>("pgcDataEntrega").Parent(pgcPedido->Pages(5)).Align(alClient);
  paginas(pgcDataEntrega, "tsDataEntrega", {"Validar Data Entrega no Pedido", "Exceções"});
  chkTabelaPrecoDescentralizada = marca(pgcTabelaPreco->Pages(0), "chkTabelaPrecoDescentralizada",
                                        "Filtrar Tabelas de Preço por Empresa", "TABELA_PRECO_DESCENTRALIZADA");
  ckbValidarDataEntregaPedido =
      marca(pgcDataEntrega->Pages(0), "ckbValidarDataEntregaPedido", "Ativar", "VALIDAR_DATA_ENTREGA_PEDIDO");
  // Items and values pair up by position: "Região de Venda" stores R and "Linha de Produto" stores
  // L. Reordering one list without the other would change the meaning of stored records.
  rdgTipoValidacaoData = make<TDBRadioGroup>("rdgTipoValidacaoData").Parent(pgcDataEntrega->Pages(0))
                             .Caption("Forma de Exceção").DataSource(ds).DataField("TIPO_VALIDACAO_DATA_ENTREGA")
                             .Items({"Região de Venda", "Linha de Produto"})
                             .With([](TDBRadioGroup& r) { r.SetValues({"R", "L"}); });
  tabControlDataEntrega = make<TTabControl>("tabControlDataEntrega").Parent(pgcDataEntrega->Pages(1));

  // Faturamento
  pgcFaturamento = make<TPageControl>("pgcFaturamento").Parent(tsFaturamento).Align(alBottom).Height(380);
  paginas(pgcFaturamento, "tsFaturamento",
          {"Espécie / Série Notas Fiscais", "Cancelamento Nota", "Arquivo Expedição", "Nota Fiscal Eletrônica",
           " Fundeinfra ", "Importação Nota Saída (Genérica)", "Dados Adicionais Danfe", "Volume por Produto",
           "Observações Nota", "Frete"});
  pgcNotaFiscalEletronica = make<TPageControl>("pgcNotaFiscalEletronica").Parent(pgcFaturamento->Pages(3))
                                .Align(alClient);
  paginas(pgcNotaFiscalEletronica, "tsNFe", {"Geral", "Autorização Pedido Contingência", "Autorização Download XML"});
  pgcFreteFaturamento = make<TPageControl>("pgcFreteFaturamento").Parent(pgcFaturamento->Pages(9)).Align(alClient);
  paginas(pgcFreteFaturamento, "tsFreteFaturamento", {"Geral", "Modalidade"});
  cxStyle2 = make<TcxStyle>("cxStyle2");
  cxStyle3 = make<TcxStyle>("cxStyle3");
  cxStyle3->TextColor = clGrayText;
  cxStyle34 = make<TcxStyle>("cxStyle34");
  cxStyle34->Color = clBtnFace;
  DBVerticalGrid_Faturamento = make<TcxDBVerticalGrid>("DBVerticalGrid_Faturamento").Parent(tsFaturamento)
                                   .Align(alClient);
  DBVerticalGrid_Faturamento->DataController().SetDataSource(ds);
  DBVerticalGrid_FaturamentoCategoryRow1 = make<TcxCategoryRow>("DBVerticalGrid_FaturamentoCategoryRow1");
  DBVerticalGrid_FaturamentoCategoryRow1->SetParent(DBVerticalGrid_Faturamento);
  DBVerticalGrid_FaturamentoCategoryRow2 = make<TcxCategoryRow>("DBVerticalGrid_FaturamentoCategoryRow2");
  DBVerticalGrid_FaturamentoCategoryRow2->SetParent(DBVerticalGrid_Faturamento);
  // Creates a row bound to one field of the record. The parent row decides where it hangs: the
  // billing rows go under a category, while the dispatch rows pass nullptr and have no parent row.
  auto linha = [this](TcxDBVerticalGrid* grade, TcxCustomRow* pai, const std::string& nome, const char* campo,
                      const char* caption) {
    TcxDBEditorRow* r = make<TcxDBEditorRow>(nome);
    r->SetParent(grade, pai);
    r->Properties.Caption = caption;
    r->Properties.DataBinding.FieldName = campo;
    return r;
  };
  DBVerticalGrid_FaturamentoNAO_UTILIZA_CONTA_ESPECPADRAO =
      linha(DBVerticalGrid_Faturamento, DBVerticalGrid_FaturamentoCategoryRow2,
            "DBVerticalGrid_FaturamentoNAO_UTILIZA_CONTA_ESPECPADRAO", "NAO_UTILIZA_CONTA_ESPECPADRAO",
            "NÃO utilizar cota para Espécie Cobrança preferencial do cliente");
  DBVerticalGrid_FaturamentoDATA_INICIO_CONTROLE_FAT =
      linha(DBVerticalGrid_Faturamento, DBVerticalGrid_FaturamentoCategoryRow1,
            "DBVerticalGrid_FaturamentoDATA_INICIO_CONTROLE_FAT", "DATA_INICIO_CONTROLE_FAT", "A partir da data");
  TTabSheet* nfeGeral = pgcNotaFiscalEletronica->Pages(0);
  DBCheckBox47 = marca(nfeGeral, "DBCheckBox47", "Nota Fiscal Eletrônica", "UTILIZA_NFE");
  CB_Imprime_NSServicoFormulario = marca(nfeGeral, "CB_Imprime_NSServicoFormulario",
                                         "Imprimir Nota Saída Serviço em Formulário", "IMPRIME_NOTA_AVULSA_PAPEL");
  GroupBox17 = grupo(nfeGeral, "GroupBox17", "");
  // The choice is stored as the text "1" or "2". Step "11" reads the same field as a number and
  // locks the group when it holds 1.
  rgIdentificacaoAmbiente = make<TDBRadioGroup>("rgIdentificacaoAmbiente").Parent(GroupBox17)
                                .Caption("Identificação Ambiente").DataSource(ds).DataField("IDENTIFICACAO_AMBIENTE_NFE")
                                .Items({"1 - Produção", "2 - Homologação"})
                                .With([](TDBRadioGroup& r) { r.SetValues({"1", "2"}); });
  rgEmissor = make<TDBRadioGroup>("rgEmissor").Parent(GroupBox17).Caption("Emissor").DataSource(ds)
                  .DataField("TIPO_EMISSOR").Items({"1 - Zelor", "2 - Sefaz"})
                  .With([](TDBRadioGroup& r) { r.SetValues({"1", "2"}); });
  TTabSheet* fundeinfra = pgcFaturamento->Pages(4);
  cbkGerarFundeinfra = marca(fundeinfra, "cbkGerarFundeinfra", "Gerar Título Pagar Recolhimento Fundeinfra",
                             "GERAR_CONTRIBUICAO_FUNDEINFRA");
  dbeContaContabil = edita(fundeinfra, "dbeContaContabil", "CONTA_CONTABIL_FUNDEINFRA");
  dbeObjetoCusto = edita(fundeinfra, "dbeObjetoCusto", "OBJETO_CUSTO_FUNDEINFRA");
  TTabSheet* importacao = pgcFaturamento->Pages(5);
  DBCheckBox63 = marca(importacao, "DBCheckBox63", "Gerar Saída do Estoque", "GERA_ESTOQUE_IMPORTACAO_NOTA");
  DBEdit93 = edita(importacao, "DBEdit93", "ALMOXARIFADO_ESTOQUE_NOTA");
  btnAlmoxarifadoImportacao = botao(importacao, "btnAlmoxarifadoImportacao");
  DBEdit94 = edita(importacao, "DBEdit94", "TIPO_MOVIMENTACAO_IMPORTACAO");
  btnTipoMovimentacaoImportacao = botao(importacao, "btnTipoMovimentacaoImportacao");
  pnlEtqOV = make<TPanel>("pnlEtqOV").Parent(importacao);
  cxGrid1 = make<TcxGrid>("cxGrid1").Parent(importacao);
  mmDados = make<TDBMemo>("mmDados").Parent(pgcFaturamento->Pages(6)).DataSource(ds).DataField("DADOS_ADICIONAIS_DANFE");
  TTabSheet* freteGeral = pgcFreteFaturamento->Pages(0);
  DBCheckBox37 = marca(freteGeral, "DBCheckBox37", "Realizar Fechamento de Frete no Faturamento",
                       "FECHAMENTO_FRETE_FATURAMENTO");
  chkRetencaoICMSFrete = marca(freteGeral, "chkRetencaoICMSFrete",
                               "Gerar Retenção ICMS Frete sobre operações Interestaduais", "RETENCAO_ICMS_FRETE");
  TTabSheet* cancelamento = pgcFaturamento->Pages(1);
  // Not bound to a field, unlike the boxes made by marca. Step "20" ticks it from
  // REALIZA_RECEPCAO_AUTO, so changing that column alone does not move the box.
  cxRetornoAutomatico = make<TcxCheckBox>("cxRetornoAutomatico").Parent(cancelamento)
                            .Caption("Realiza retorno automático do Estoque");
  edtDestinoRecep = edita(cancelamento, "edtDestinoRecep", "CODIGO_DESTINO");
  btnDestino = botao(cancelamento, "btnDestino");

  // Frete
  pgcFrete = make<TPageControl>("pgcFrete").Parent(tsFrete).Align(alClient);
  paginas(pgcFrete, "tsFrete", {"Entradas - CTRC", "Saídas - CTRC", "Observação", "CT-e"});
  paginas(make<TPageControl>("pgcEntradasCTRC").Parent(pgcFrete->Pages(0)).Align(alClient), "tsEntradasCTRC",
          {"Títulos a Pagar", "Notas de Entrada"});
  paginas(make<TPageControl>("pgcSaidasCTRC").Parent(pgcFrete->Pages(1)).Align(alClient), "tsSaidasCTRC",
          {"Título a Receber", "Notas de Saída"});
  pgcNaturezaFrete = make<TPageControl>("pgcNaturezaFrete").Parent(tsFrete).Align(alBottom);
  paginas(pgcNaturezaFrete, "tsNaturezaFrete",
          {"Natureza Operação - CTRC", "Natureza Operação - Nota de Entrada", "Fechamento Frete de Venda"});
  DBCheckBox57 = marca(pgcFrete->Pages(3), "DBCheckBox57", "Conhecimento de Transporte Eletrônico", "UTILIZA_CTE");
  GroupBox25 = grupo(pgcFrete->Pages(3), "GroupBox25", "");
  Label65 = rotulo(pgcFrete->Pages(0), "Label65", "Empenho Dentro do Estado");
  Label66 = rotulo(pgcFrete->Pages(0), "Label66", "Empenho Fora do Estado");

  // Expedição
  DBVerticalGrid_Expedicao = make<TcxDBVerticalGrid>("DBVerticalGrid_Expedicao").Parent(tsExpedicao).Align(alClient);
  DBVerticalGrid_Expedicao->DataController().SetDataSource(ds);
  DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST =
      linha(DBVerticalGrid_Expedicao, nullptr, "DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST",
            "UTILIZA_ETIQUETA_RAST", "Utiliza Etiqueta Rastreabilidade");
  DBVerticalGrid_ExpedicaoLAYOUT_ETQ_CLIENTE_EXPEDICAO =
      linha(DBVerticalGrid_Expedicao, nullptr, "DBVerticalGrid_ExpedicaoLAYOUT_ETQ_CLIENTE_EXPEDICAO",
            "LAYOUT_ETQ_CLIENTE_EXPEDICAO", "Layout Etiqueta");
  // Builds a grid with a single editor row and hands the row back through the reference, so that
  // step "22" can later switch its editing on or off. The two workstation grids name the same
  // field, so they are switched together.
  auto grade = [this, ds](const char* nome, TcxDBEditorRow*& linhaEditor, const char* campo) {
    TcxDBVerticalGrid* g = make<TcxDBVerticalGrid>(nome).Parent(tsExpedicao);
    g->DataController().SetDataSource(ds);
    linhaEditor = make<TcxDBEditorRow>(std::string(nome) + "EditorRow");
    linhaEditor->SetParent(g);
    linhaEditor->Properties.DataBinding.FieldName = campo;
    return g;
  };
  VG_EXCECOES = grade("VG_EXCECOES", VG_EXCECOESEditorRow, "CONFIRMA_PESO_EXPEDICAO_TENDAL");
  VG_ESTACOES_TRABALHO_CAIXARIA =
      grade("VG_ESTACOES_TRABALHO_CAIXARIA", VG_ESTACOES_TRABALHO_CAIXARIAEditorRow, "PERMISSAO_ESTACAO_EXPEDICAO");
  VG_ESTACOES_TRABALHO_CARNE_OSSO = grade("VG_ESTACOES_TRABALHO_CARNE_OSSO", VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow,
                                          "PERMISSAO_ESTACAO_EXPEDICAO");

  // Recepção de Produtos
  pgcRecepcao = make<TPageControl>("pgcRecepcao").Parent(tsRecepcaoProdutos).Align(alClient);
  paginas(pgcRecepcao, "tsRecepcao", {"Geral", "Devolução Entrada Física", "Permissões"});

  // ICMS
  Label35 = rotulo(tsICMS, "Label35", "Empenho");
  Label18 = rotulo(tsICMS, "Label18", "Empenho");
  GroupBox20 = grupo(tsICMS, "GroupBox20", "Parâmetros para ICMS-ST Antecipado");
  DBcheckIncluiICMSAntecipado = marca(GroupBox20, "DBcheckIncluiICMSAntecipado",
                                      "Incluir Valor ICMS Antecipado para Título a Receber",
                                      "INCLUI_ICMS_ANTECIPADO_RECEBER");
  DBCheckBox68 = marca(GroupBox20, "DBCheckBox68", "Gerar TÍtulo Receber Separado (Não Vinculado à Primeira Parcela)",
                       "GERAR_TITULO_RECEBER_SEPARADO");
  Label106 = rotulo(GroupBox20, "Label106", "Dias para o Vencimento");
  DBEdit98 = edita(GroupBox20, "DBEdit98", "DIA_VENCIMENTO_TITULO");

  // Crédito e Cobrança
  pgcCredito = make<TPageControl>("pgcCredito").Parent(tsCreditoCobranca).Align(alClient);
  paginas(pgcCredito, "tsCredito",
          {"Bloqueio / Desbloqueio Cliente", "Maior Acúmulo (CISP) / Maior Exposição Cliente", "Análise Crédito",
           "Acompanhamento de Cobrança", "Lembrete Vencimento"});
  TTabSheet* bloqueio = pgcCredito->Pages(0);
  // These activation boxes are plain check boxes without a data field. Step "2" loads them from
  // the PROCESSA_ columns when the form is shown, and a tick made by the user does not reach the
  // record by itself.
  chkAtivarBloqueioPorInadimplencia =
      make<TCheckBox>("chkAtivarBloqueioPorInadimplencia").Parent(bloqueio).Caption("Ativar Bloqueio por Inadimplência");
  chkAtivarBloqueioInatividade =
      make<TCheckBox>("chkAtivarBloqueioInatividade").Parent(bloqueio).Caption("Ativar Bloqueio por Inatividade");
  DBCheckBox4 = marca(bloqueio, "DBCheckBox4", "Bloquear Cliente na Alteração", "BLOQUEIO_CLIENTE_ALTERA");
  DBChkValidarExistenciaTitulosVencidos = marca(bloqueio, "DBChkValidarExistenciaTitulosVencidos",
                                                "Validar Existência Títulos Vencidos", "VALIDAR_EXISTENCIA_TITULOS_VEN");
  chkAtivarAcumulo = make<TCheckBox>("chkAtivarAcumulo").Parent(pgcCredito->Pages(1))
                         .Caption("Ativar Processamento do Maior Acúmulo (CISP)");
  // The save refuses to go on while this box is empty, so its text and not the field behind it is
  // what counts there.
  edtHrExec = make<TDBEdit>("edtHrExec").Parent(pgcCredito->Pages(1)).DataSource(ds).DataField("DESC_HR_EXECUCAO_MAC");
  cxGridAlcadas = make<TcxGrid>("cxGridAlcadas").Parent(pgcCredito->Pages(2));
  View_Alcadas = make<TcxGridDBTableView>("View_Alcadas");
  cxGridAlcadas->SetActiveView(View_Alcadas);
  cxGridUsuariosAutorizados = make<TcxGrid>("cxGridUsuariosAutorizados").Parent(pgcCredito->Pages(2));
  View_UsuarioAutorizados = make<TcxGridDBTableView>("View_UsuarioAutorizados");
  cxGridUsuariosAutorizados->SetActiveView(View_UsuarioAutorizados);
  btn_Add_Usuario = botao(pgcCredito->Pages(3), "btn_Add_Usuario");
  btn_Del_Usuario = botao(pgcCredito->Pages(3), "btn_Del_Usuario");
  chkJob = marca(pgcCredito->Pages(4), "chkJob", "Notificar Automaticamente Clientes com Títulos Vencendo no Dia",
                 "NOTIFICAR_TITULO_VENCENDO");

  // Certificado Inspeção Sanitária
  DBGrid3 = make<TDBGrid>("DBGrid3").Parent(tsCertificadoInspecao).ReadOnly(true);
  b_AdicionaObs = botao(tsCertificadoInspecao, "b_AdicionaObs");
  b_ModificaObs = botao(tsCertificadoInspecao, "b_ModificaObs");
  b_ExcluiObs = botao(tsCertificadoInspecao, "b_ExcluiObs");

  // Devolução Nota de Saída
  DBCheckBox16 = marca(tsDevolucaoNotaSaida, "DBCheckBox16", "Utiliza Abatimento de Título",
                       "ABATIMENTO_TITULO_DEVOLUCAO");
  DBEdit95 = edita(tsDevolucaoNotaSaida, "DBEdit95", "INSTRUCAO_COB_CANCELAMENTO");
  SpeedButton44 = botao(tsDevolucaoNotaSaida, "SpeedButton44");
  DBEdit96 = edita(tsDevolucaoNotaSaida, "DBEdit96", "OCORRENCIA_PAGAR_CANCELAMENTO");
  b_OcorrenciaPagar = botao(tsDevolucaoNotaSaida, "b_OcorrenciaPagar");
  DBEdit97 = edita(tsDevolucaoNotaSaida, "DBEdit97", "CODIGO_ESPECIE_CREDITO");
  b_EspeciedebitoComissao = botao(tsDevolucaoNotaSaida, "b_EspeciedebitoComissao");

  // Integração
  pgcIntegracao = make<TPageControl>("pgcIntegracao").Parent(tsIntegracao).Align(alClient);
  paginas(pgcIntegracao, "tsIntegracao",
          {"Sistema de Roteirização", "Sistema Monitoramento", "Safe Trace - Garantia Procedência", "JCOM",
           "Integração Pré Cadastro Cliente", "Multi CTe"});
  pgcMonitoramento = make<TPageControl>("pgcMonitoramento").Parent(pgcIntegracao->Pages(1)).Align(alClient);
  paginas(pgcMonitoramento, "tsMonitoramento", {"Ravex 1.0", "PathFind", "Trafegus", "Ravex 2.0"});
  Q_LayoutIntegracao = consulta("Q_LayoutIntegracao");
  DS_LayoutIntegracao = make<TDataSource>("DS_LayoutIntegracao");
  DS_LayoutIntegracao->SetDataSet(Q_LayoutIntegracao);
  cbxLayoutIntegracao = make<TDBLookupComboBox>("cbxLayoutIntegracao").Parent(pgcIntegracao->Pages(0))
                            .DataSource(ds).DataField("LAYOUT_EXPORTACAO_DADOS");
  cbxLayoutIntegracao->SetListSource(DS_LayoutIntegracao);
  TTabSheet* multiCte = pgcIntegracao->Pages(5);
  ckbAtivarIntegracaoMultiCTe =
      marca(multiCte, "ckbAtivarIntegracaoMultiCTe", "Ativar Integração Multi CTe", "ATIVAR_INTEGRACAO_MULTI_CTE");
  dbeCategoriaCTe = edita(multiCte, "dbeCategoriaCTe", "MULTICTE_CATEGORIA");
  dbeCategoriaCTeComplementar = edita(multiCte, "dbeCategoriaCTeComplementar", "MULTICTE_COMP_CATEGORIA");
  dbeContaContabilMultiCteDistribuicaoFinanceira =
      edita(multiCte, "dbeContaContabilMultiCteDistribuicaoFinanceira", "MULTICTE_CONTA_CONTABIL");
  dbeObjetoCustoMultiCteDistribuicaoFinanceira =
      edita(multiCte, "dbeObjetoCustoMultiCteDistribuicaoFinanceira", "MULTICTE_OBJETO_CUSTO");

  // Detail queries.
  Q_PermissaoUsuario = consulta("Q_PermissaoUsuario");
  Q_AnaliseCredito = consulta("Q_AnaliseCredito");
  Q_PermissoesControleVida = consulta("Q_PermissoesControleVida");
  Q_Certificado_Inspecao = consulta("Q_Certificado_Inspecao");
  DS_Certificado_Inspecao = make<TDataSource>("DS_Certificado_Inspecao");
  DS_Certificado_Inspecao->SetDataSet(Q_Certificado_Inspecao);
  DBGrid3->SetDataSource(DS_Certificado_Inspecao);
  Q_NFE_Contingencia = consulta("Q_NFE_Contingencia");
  Q_Autorizacao_Download_XML = consulta("Q_Autorizacao_Download_XML");
  QParametroUsuarioCobranca = consulta("QParametroUsuarioCobranca");
  Q_ExcecaoPorAgenteVendas = consulta("Q_ExcecaoPorAgenteVendas");
  Q_LayoutEtiqueta = consulta("Q_LayoutEtiqueta");
  Q_LayoutEtiquetaClienteOsso = consulta("Q_LayoutEtiquetaClienteOsso");
  Q_TipoMonitoramento = consulta("Q_TipoMonitoramento");
  Q_LayoutIntegracaoMonitoramento = consulta("Q_LayoutIntegracaoMonitoramento");
  Q_ModalidadePadrao = consulta("Q_ModalidadePadrao");
  Q_ModalidadeFrete = consulta("Q_ModalidadeFrete");
  Q_CancelamentoRomaneio = consulta("Q_CancelamentoRomaneio");
  Q_RemocaoPedido = consulta("Q_RemocaoPedido");
  Q_ExcecoesUsuarioPedidos = consulta("Q_ExcecoesUsuarioPedidos");
  Q_ExcecoesUsuarioDataEntrega = consulta("Q_ExcecoesUsuarioDataEntrega");
  Q_PermiteCamara = consulta("Q_PermiteCamara");
  Q_UsuarioFormaExpedicao = consulta("Q_UsuarioFormaExpedicao");
  Q_AutoTexto = consulta("Q_AutoTexto");
  Q_TipoMovimentacao = consulta("Q_TipoMovimentacao");
  Q_Camaras = consulta("Q_Camaras");
  Q_Layout = consulta("Q_Layout");
  Q_ExcecoesExpedicao = consulta("Q_ExcecoesExpedicao");
  Q_GeraSaidaEstoque = consulta("Q_GeraSaidaEstoque");
  Qr_TipoCarga = consulta("Qr_TipoCarga");
  Qr_ProdutoPredominante = consulta("Qr_ProdutoPredominante");
  // The credit-limit ranges and the users authorised for them. Both are edited directly in their
  // queries from the popup menus, and the save posts and applies whatever row is still open.
  Qr_Alcada_Limite_Credito = consulta("Qr_Alcada_Limite_Credito");
  DS_Alcada_Limite_Credito = make<TDataSource>("DS_Alcada_Limite_Credito");
  DS_Alcada_Limite_Credito->SetDataSet(Qr_Alcada_Limite_Credito);
  View_Alcadas->DataController().SetDataSource(DS_Alcada_Limite_Credito);
  Qr_Alcada_Limite_Credito_Usuario = consulta("Qr_Alcada_Limite_Credito_Usuario");
  DS_Alcada_Limite_Credito_Usuario = make<TDataSource>("DS_Alcada_Limite_Credito_Usuario");
  DS_Alcada_Limite_Credito_Usuario->SetDataSet(Qr_Alcada_Limite_Credito_Usuario);
  View_UsuarioAutorizados->DataController().SetDataSource(DS_Alcada_Limite_Credito_Usuario);

  // Grid menus: add, modify, delete.
  auto menu = [this](const char* nome, TMenuItem*& a, TMenuItem*& m, TMenuItem*& e, const char* na, const char* nm,
                     const char* ne) {
    TPopupMenu* p = make<TPopupMenu>(nome);
    a = ItemMenu(p, na, "Ad&iciona", 45);
    m = ItemMenu(p, nm, "Modi&fica", 13);
    e = ItemMenu(p, ne, "Excl&ui", 16430);
    return p;
  };
  PopupMenu4 = menu("PopupMenu4", MenuItem1, MenuItem2, MenuItem3, "MenuItem1", "MenuItem2", "MenuItem3");
  PopupMenu5 = menu("PopupMenu5", MenuItem4, MenuItem5, MenuItem6, "MenuItem4", "MenuItem5", "MenuItem6");
  PopupMenu6 = menu("PopupMenu6", MenuItem7, MenuItem8, MenuItem9, "MenuItem7", "MenuItem8", "MenuItem9");
  DBGrid3->SetPopupMenu(PopupMenu4);
  cxGridAlcadas->SetPopupMenu(PopupMenu5);
  cxGridUsuariosAutorizados->SetPopupMenu(PopupMenu6);
  MenuItem1->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem1Click);
  MenuItem2->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem2Click);
  MenuItem3->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem3Click);
  MenuItem4->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem4Click);
  MenuItem5->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem5Click);
  MenuItem6->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem6Click);
  MenuItem7->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem7Click);
  // An authorised user can be added or removed but not modified, so the item that the shared menu
  // builder creates is hidden and gets no handler.
  MenuItem8->SetVisible(false);
  MenuItem9->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::MenuItem9Click);

  PreparaVerificacao();
  // Must run before any tab supplies a step body: DefinePasso throws when the name is not yet in
  // the list.
  Passos();
  CriaAbaGeral();
  CriaAbaIcms();
  CriaAbaPedidos();
  CriaAbaCredito();
  // the save's price-table step asks the Orders tab's own numbering check
  VerificaNumeroTabela = [this](bool Descentralizada, double codigo_empresa) {
    return ExisteInconsistenciaNumeroTabela(Descentralizada, codigo_empresa);
  };
  CriaAbaFaturamento();
  CriaAbaCancelamentoImportacao();
  CriaAbaNotaFiscalEletronica();
  CriaAbaFundeinfra();
  CriaAbaFreteFaturamento();
  CriaAbaDevolucao();
  CriaAbaEstoque();
  CriaAbaExpedicao();
  CriaAbaSafeTrace();
  CriaAbaRoteirizacao();
  CriaAbaPreCadastro();
  CriaAbaMultiCte();
  CriaAbaFreteDocumento();
  CriaAbaFechamentoFrete();
  CriaAbaRecepcao();
  // The form events are bound last, when the controls, queries and steps that the handlers use
  // have been created.
  OnCreate = ui::Bind(this, &TF_ParametrosVendaDetalhe::FormCreate);
  OnShow = ui::Bind(this, &TF_ParametrosVendaDetalhe::FormShow);
  OnCloseQuery = ui::Bind(this, &TF_ParametrosVendaDetalhe::FormCloseQuery);
  OnClose = ui::Bind(this, &TF_ParametrosVendaDetalhe::FormClose);
  OnDestroy = ui::Bind(this, &TF_ParametrosVendaDetalhe::FormDestroy);
}

// ------------------------------------------------------------- helpers

bool TF_ParametrosVendaDetalhe::Inserindo() const {
  return F_ParametrosVenda && F_ParametrosVenda->MainTable->State() == dsInsert;
}

// Looks the field up by name in the main table. It does not test for a list form, so callers that
// may run without one, such as FormCloseQuery, must test first.
TField& TF_ParametrosVendaDetalhe::Campo(const char* nome) const {
  return F_ParametrosVenda->MainTable->FieldByName(nome);
}

// A null column reads as 0, which is why the tests "== 1" on flags treat a never-filled column as
// switched off.
int TF_ParametrosVendaDetalhe::Inteiro(const char* nome) const { return Campo(nome).AsInteger(); }

// Fields can be assigned only while the table is in edit or insert. A record already in one of
// those states is left alone, so a new record stays an insert and Inserindo keeps answering true.
void TF_ParametrosVendaDetalhe::EditaRegistro() {
  TFDQuery* t = F_ParametrosVenda->MainTable;
  if (t->State() != dsEdit && t->State() != dsInsert) t->Edit();
}

// A detail row needs its parent: the record is saved and goes on being edited.
void TF_ParametrosVendaDetalhe::GravaEContinua() {
  // If Grava raises, Edit is not reached, and the exception goes on to the caller that wanted to
  // add the detail row.
  Grava();
  F_ParametrosVenda->MainTable->Edit();
}

// Creates a check box bound to a flag column that holds "1" for on and "0" for off. The rest of
// the form relies on this pair when it compares the column with 1.
TDBCheckBox* TF_ParametrosVendaDetalhe::Marca(TWinControl* pai, const char* nome, const char* caption,
                                               const char* campo) {
  return make<TDBCheckBox>(nome).Parent(pai).Caption(caption).DataSource(Registro()).DataField(campo)
      .With([](TDBCheckBox& c) {
        c.SetValueChecked("1");
        c.SetValueUnchecked("0");
      })
      .Get();
}

TDBEdit* TF_ParametrosVendaDetalhe::Edita(TWinControl* pai, const char* nome, const char* campo) {
  return make<TDBEdit>(nome).Parent(pai).DataSource(Registro()).DataField(campo).Get();
}

TDBText* TF_ParametrosVendaDetalhe::RotuloDescricao(TWinControl* pai, const char* nome, const char* campo) {
  return make<TDBText>(nome).Parent(pai).DataSource(Registro()).DataField(campo).Get();
}

TSpeedButton* TF_ParametrosVendaDetalhe::Botao(TWinControl* pai, const char* nome, const char* caption) {
  return make<TSpeedButton>(nome).Parent(pai).Caption(caption).Get();
}

// Closes and opens a query so that it shows fresh rows. With comEmpresa the company of the current
// record goes in first; it must be set between Close and Open to affect the new result. A record
// without a company passes 0.
void TF_ParametrosVendaDetalhe::Reabre(TFDQuery* q, bool comEmpresa) {
  if (q->SQL().Count() == 0) return;  // its tab has not given it a text yet
  q->Close();
  // The parameter is searched for and not demanded, so a query whose text has no CODIGO_EMPRESA is
  // opened all the same.
  if (comEmpresa)
    if (TParam* p = q->Params().FindParam("CODIGO_EMPRESA")) p->SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
  q->Open();
}

// Gives a listed step its body, or replaces the one it has. The step keeps its place, because the
// order is decided in Passos alone. An unknown name throws, so a misspelt step shows up when the
// tab is built and not as a step that silently never runs.
void TF_ParametrosVendaDetalhe::DefinePasso(const std::string& Nome, std::function<void()> Executa) {
  for (Passo& p : passos_)
    if (p.Nome == Nome) {
      p.Executa = std::move(Executa);
      return;
    }
  throw Exception("Passo de exibição desconhecido: " + Nome);
}

// Names in running order, including steps that still have no body.
std::vector<std::string> TF_ParametrosVendaDetalhe::NomesPassos() const {
  std::vector<std::string> nomes;
  for (const Passo& p : passos_) nomes.push_back(p.Nome);
  return nomes;
}

// Runs one step outside the show sequence. An unknown name or a step without a body does nothing.
// The conditions FormShow applies to some steps, such as running only when editing, are not
// applied here, so the caller must know that the step fits.
void TF_ParametrosVendaDetalhe::Roda(const std::string& nome) {
  for (Passo& p : passos_)
    if (p.Nome == nome) {
      if (p.Executa) p.Executa();
      return;
    }
}

// The show steps in their order. Entries without a body belong to a tab's
// handler and run once that tab gives them one.
void TF_ParametrosVendaDetalhe::Passos() {
  auto passo = [this](const char* nome, std::function<void()> f = nullptr) { passos_.push_back({nome, std::move(f)}); };
  // FormClose closes this query of the list form, so it is opened anew at each show and follows
  // the record now being edited.
  passo("1", [this] {
    F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->Close();
    F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao->Open();
    pgcCredito->SetActivePageIndex(0);
    Reabre(Q_PermissaoUsuario, false);
  });
  // Fills the boxes that have no data field. Only the value 1 ticks them.
  passo("2", [this] {
    chkAtivarAcumulo->SetChecked(Inteiro("PROCESSA_MAIOR_ACUMULO") == 1);
    chkAtivarBloqueioPorInadimplencia->SetChecked(Inteiro("PROCESSA_BLOQUEIO_AUTOMATICO") == 1);
    chkAtivarBloqueioInatividade->SetChecked(Inteiro("PROCESSA_BLOQUEIO_INATIVIDADE") == 1);
    ckbValidarDataEntregaPedido->SetAlignment(taLeftJustify);
  });
  // The invoice and transport groups follow their main check boxes, so their contents can be used
  // only while the box is ticked.
  passo("3", [this] {
    VerificaTipoNF();
    GroupBox17->SetEnabled(DBCheckBox47->Checked());
    GroupBox25->SetEnabled(DBCheckBox57->Checked());
  });
  // The company can be chosen only while the record is new; on an existing record the box is
  // locked and the first field to take the cursor is the exchange limit. A new record starts with
  // the current company, price tables filtered by company, and layout 1.
  passo("4", [this] {
    if (Inserindo()) {
      FirstTabField = DBLookupComboBox1;
      DBLookupComboBox1->SetEnabled(true);
      DBLookupComboBox1->SetKeyValue(EmpresaAtual());
      chkTabelaPrecoDescentralizada->SetChecked(true);
      cbxLayoutIntegracao->SetKeyValue(Variant(1));
    } else {
      FirstTabField = DBEdit4;
      DBLookupComboBox1->SetEnabled(false);
    }
    PageControl1->SetActivePageIndex(0);
    pgcFrete->SetActivePageIndex(0);
  });
  // The traceability row appears only for the dispatch type "B". Any other type, or none, hides
  // it.
  passo("5", [this] {
    DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST->SetVisible(Campo("TIPO_EXPEDICAO").AsString() == "B");
    ValidaEspecie = "N";
  });
  // The base class's own show work is a step like the others, so steps "1" to "5" run before it
  // and the detail queries open after it.
  passo("6", [this] { TCF_DetailGridXE::FormShow(this); });
  // The queries opened with true depend on the company of the record; the company list and the
  // layout lists are the same for all records and are opened without it.
  passo("7", [this] {
    Q_Empresa->Close();
    Q_Empresa->Open();
    Reabre(Q_LayoutIntegracao, false);
    for (TFDQuery* q : {Q_AnaliseCredito, Q_PermissoesControleVida, Q_Certificado_Inspecao, Q_NFE_Contingencia,
                        Q_Autorizacao_Download_XML, QParametroUsuarioCobranca, Q_ExcecaoPorAgenteVendas})
      Reabre(q, true);
    Reabre(Q_LayoutEtiqueta, false);
    Reabre(Q_LayoutEtiquetaClienteOsso, false);
  });
  passo("8", [this] {
    btn_Add_Usuario->SetEnabled(Inteiro("BO_PERMITE_OUTROS_EXCLUIR") == 1);
    btn_Del_Usuario->SetEnabled(Inteiro("BO_PERMITE_OUTROS_EXCLUIR") == 1);
  });
  passo("DBCheckBox16Click");  // Devolução Nota de Saída
  passo("8b", [this] { HabilitaCotaEspeciePreferencial(); });
  // The setting is stored as text and a missing one counts as 0. It has to be loaded here, before
  // the next two steps, because FormShow looks at plano_contas_unificado when it reaches them.
  passo("9", [this] {
    Variant v = LeConfiguracao("plano_contas_unificado");
    plano_contas_unificado = v.IsNull() ? 0 : static_cast<int>(TextoParaValor(v.AsString(), 0));
  });
  passo("verifica_conta_contabil");               // ICMS, when editing with a unified chart of accounts
  passo("verifica_conta_contabil_st_antecipado");  // ICMS, likewise
  passo("9b", [this] {
    const bool contas = plano_contas_unificado != 0;
    Label35->SetCaption(contas ? "Conta Contábil" : "Empenho");
    Label18->SetCaption(contas ? "Conta Contábil" : "Empenho");
    Label65->SetCaption(contas ? "Conta Contábil Dentro do Estado" : "Empenho Dentro do Estado");
    Label66->SetCaption(contas ? "Conta Contábil Fora do Estado" : "Empenho Fora do Estado");
  });
  // The advance ICMS-ST group is shown only when the setting is exactly 1; a missing setting hides
  // it.
  passo("10", [this] {
    Variant v = LeConfiguracao("utiliza_icms_st_antecipado");
    GroupBox20->SetVisible(!v.IsNull() && TextoParaValor(v.AsString(), 0) == 1);
  });
  passo("DBCheckBox37Click");                   // Frete do faturamento
  passo("HabilitaPalletRecepcao");              // Recepção de Produtos
  passo("HabilitaAlmoxarifadoPadraoRecepcao");  // Recepção de Produtos
  // Only the value 1 locks a group. A record saved as "2 - Homologação" can still be moved to "1 -
  // Produção", but from the next show on it can no longer be moved back here. The issuer group
  // works the same way.
  passo("11", [this] {
    if (Inteiro("IDENTIFICACAO_AMBIENTE_NFE") == 1) rgIdentificacaoAmbiente->SetEnabled(false);
    if (Inteiro("TIPO_EMISSOR") == 1) rgEmissor->SetEnabled(false);
    DBChkValidarExistenciaTitulosVencidos->SetVisible(Inteiro("DESBLOQUEIO_REDE") == 1);
    pgcFaturamento->SetActivePageIndex(0);
    pgcNotaFiscalEletronica->SetActivePageIndex(0);
  });
  passo("12", [this] {
    HabilitaGeraSaidaEstoque(Inteiro("GERA_ESTOQUE_IMPORTACAO_NOTA") == 1 && DBCheckBox63->Checked());
  });
  // The days to the due date matter only for a separate receivable title, so label and field are
  // hidden while that box is not ticked.
  passo("13", [this] {
    HabilitaCamposDevolucao();
    Label106->SetVisible(DBCheckBox68->Checked());
    DBEdit98->SetVisible(DBCheckBox68->Checked());
  });
  passo("chbFormaDevolucaoClick");  // Recepção de Produtos
  // A separate title presupposes that the advance ICMS is included in the receivable, so its box
  // opens only when the other one is both usable and ticked.
  passo("13b", [this] { DBCheckBox68->SetEnabled(DBcheckIncluiICMSAntecipado->Enabled() && DBcheckIncluiICMSAntecipado->Checked()); });
  passo("habilitaQuantidadeDiasPendentes");  // Faturamento, when editing
  passo("cbxLayoutIntegracaoCloseUp");       // Integração
  passo("chkRetencaoICMSFreteClick");        // Frete do faturamento
  passo("HabilitaCotaFaturamentoDias");      // Faturamento, when editing
  passo("15", [this] {
    Reabre(Q_TipoMonitoramento, false);
    Reabre(Q_LayoutIntegracaoMonitoramento, false);
  });
  passo("chkJobClick");  // Crédito e Cobrança
  passo("15b", [this] {
    for (TFDQuery* q : {Q_ModalidadePadrao, Q_ModalidadeFrete, Q_CancelamentoRomaneio, Q_RemocaoPedido}) Reabre(q, true);
  });
  passo("chkCancelarAutPedidosClick");   // Pedido
  passo("HabilitaExcecoesDataEntrega");  // Pedido
  passo("15c", [this] { pgcPedido->SetActivePageIndex(0); });
  passo("HabilitaIntegracaoSafeTrace");         // Integração
  passo("chkAtivarControlePontualidadeClick");  // Crédito e Cobrança
  passo("HabilitaTaxaEntregaSetor");            // Frete
  // Shares the height of the page control between the two groups, rounding up: 240 gives (240 + 1)
  // / 2 = 120 for each, and 241 gives 121.
  passo("17", [this] {
    PGC_Bottom->SetActivePageIndex(0);
    const int metade = (PGC_Bottom->Height() + 1) / 2;
    GBX_RemocaoPedidos->SetHeight(metade);
    GBX_CancelRomaneio->SetHeight(metade);
  });
  passo("HabilitaHorarioDigitacao");  // Pedido
  passo("17b", [this] {
    Reabre(Q_ExcecoesUsuarioPedidos, true);
    Reabre(Q_ExcecoesUsuarioDataEntrega, true);
  });
  passo("HabilitaNotificacaoLiberacaoPreco");  // Pedido
  passo("18", [this] {
    const bool liga = cxRetornoAutomatico->Checked();
    edtDestinoRecep->SetEnabled(liga);
    btnDestino->SetEnabled(liga);
    edtDestinoRecep->SetColor(liga ? clWindow : clBtnFace);
  });
  // Asks whether this workstation may address chambers for the record's company. The answer is set
  // to 0 first, so a query without a text or without a row leaves the permission off and no value
  // from an earlier show survives.
  passo("19", [this] {
    nomeTerminal = NomeMaquinaCliente();
    permite_enderecar_camara = 0;
    if (Q_PermiteCamara->SQL().Count() == 0) return;
    Q_PermiteCamara->Close();
    Q_PermiteCamara->ParamByName("p_estacao").SetAsString(nomeTerminal);
    Q_PermiteCamara->ParamByName("codigo_empresa").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
    Q_PermiteCamara->Open();
    if (!Q_PermiteCamara->IsEmpty())
      permite_enderecar_camara = Q_PermiteCamara->FieldByName("permite_enderecar_camara").AsInteger();
  });
  // The exception type can be changed only while the delivery-date control has exactly one tab.
  // With none, or with two and more, the group is locked.
  passo("20", [this] {
    cxRetornoAutomatico->SetChecked(Inteiro("REALIZA_RECEPCAO_AUTO") == 1);
    rdgTipoValidacaoData->SetEnabled(tabControlDataEntrega->Tabs()->Count() == 1);
  });
  passo("HabilitaUsuariosFormaExpedicao");  // Pedido
  passo("20b", [this] {
    Reabre(Q_UsuarioFormaExpedicao, true);
    HabilitaDataInicioControleFaturamento();
  });
  passo("HabilitaDesabilitaSubNiveisExpedicao");  // Expedição
  passo("HabilitaBloqueioAutomaticoEtiquetas");   // Recepção de Produtos
  // The lists are opened before the dispatch exceptions are read, and that reading is skipped as
  // long as its query has no text.
  passo("21", [this] {
    for (TFDQuery* q : {Q_AutoTexto, Q_TipoMovimentacao, Q_Camaras, Q_Layout}) Reabre(q, false);
    if (Q_ExcecoesExpedicao->SQL().Count() == 0) return;
    LeExcecoesExpedicao();
  });
  passo("HabilitaIntegracaoMultiCTe");  // Integração
  // The rows take input only while their parameter is 1. The two workstation grids hang on the
  // same parameter.
  passo("22", [this] {
    VG_EXCECOESEditorRow->Options.Editing = Inteiro("CONFIRMA_PESO_EXPEDICAO_TENDAL") == 1;
    const bool estacoes = Inteiro("PERMISSAO_ESTACAO_EXPEDICAO") == 1;
    VG_ESTACOES_TRABALHO_CAIXARIAEditorRow->Options.Editing = estacoes;
    VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow->Options.Editing = estacoes;
  });
  // Loads two of the boxes of step "2" once more, so they show the record whatever the steps in
  // between did to them.
  passo("23", [this] {
    chkAtivarBloqueioPorInadimplencia->SetChecked(Inteiro("PROCESSA_BLOQUEIO_AUTOMATICO") == 1);
    chkAtivarBloqueioInatividade->SetChecked(Inteiro("PROCESSA_BLOQUEIO_INATIVIDADE") == 1);
  });
  // Fundeinfra defaults for a new record. The early return matters: without it, opening an
  // existing record would overwrite its values, and assigning to a table that is only browsing
  // would fail.
  passo("24", [this] {
    if (!Inserindo()) return;
    Campo("PREFIXO_DOCUMENTO_FUNDEINFRA").SetAsString("FUNDEINFRA / ");
    Campo("DIAS_VENCIMENTO_FUNDEINFRA").SetAsInteger(20);
    Campo("VENCIMENTO_PROX_MES_FUNDEINFRA").SetAsInteger(1);
    Campo("RECOLHIMENTO_FUNDEINFRA").SetAsString("A");
  });
  // Set at the very end, after the steps that load and adjust the fields have run.
  passo("25", [this] { vValidaObjetoCustoDaContaContabil = true; });
}

// ------------------------------------------------------------- events

void TF_ParametrosVendaDetalhe::FormCreate(TObject* Sender) {
  TCF_DetailGridXE::FormCreate(Sender);
  F_CertificadoInspecao = ui::Create<TF_ParametrosVendaDetalheCertificadoInspecao>(this);
  F_HistoricoDadosAdicionais = ui::Create<TF_ParametrosVendaDetalheHistoricoDadosAdicionais>(this);
  F_FornecedorUF = ui::Create<TF_ParametrosVendaDetalheFornecedorUF>(this);
  F_Agente = ui::Create<TF_ParametrosVendaDetalheAgente>(this);
}

void TF_ParametrosVendaDetalhe::FormDestroy(TObject*) {
  // Owned by the editor: they go with it.
  F_CertificadoInspecao = nullptr;
  F_HistoricoDadosAdicionais = nullptr;
  F_FornecedorUF = nullptr;
  F_Agente = nullptr;
}

// Runs the steps in list order and skips those that no tab has filled in. Some conditions are tied
// to step names, so renaming a step in Passos also requires a change here. An exception in one
// step ends the show sequence, and the steps after it do not run.
void TF_ParametrosVendaDetalhe::FormShow(TObject*) {
  const bool editando = !Inserindo();
  for (Passo& p : passos_) {
    if (!p.Executa) continue;
    // These four steps are for existing records only and are passed over on an insert.
    const bool soEditando = p.Nome == "habilitaQuantidadeDiasPendentes" || p.Nome == "HabilitaCotaFaturamentoDias" ||
                            p.Nome == "verifica_conta_contabil" || p.Nome == "verifica_conta_contabil_st_antecipado";
    if (soEditando && !editando) continue;
    // Tested inside the loop and not before it, because step "9" assigns plano_contas_unificado
    // during this same pass. The account checks need a unified chart, that is, the value 1.
    if ((p.Nome == "verifica_conta_contabil" || p.Nome == "verifica_conta_contabil_st_antecipado") &&
        plano_contas_unificado != 1)
      continue;
    p.Executa();
  }
}

// The cargo-type and main-product lists are closed on every page change and opened again only for
// the billing page, so they hold current rows there and stay closed elsewhere. The grids of the
// billing and dispatch pages are unfolded each time their page is entered.
void TF_ParametrosVendaDetalhe::PageControl1Change(TObject*) {
  Qr_TipoCarga->Close();
  Qr_ProdutoPredominante->Close();
  if (PageControl1->ActivePage() == tsFaturamento) {
    Reabre(Qr_TipoCarga, false);
    Reabre(Qr_ProdutoPredominante, false);
    DBVerticalGrid_FaturamentoCategoryRow1->SetExpanded(true);
    DBVerticalGrid_FaturamentoCategoryRow2->SetExpanded(true);
  } else if (PageControl1->ActivePage() == tsExpedicao) {
    DBVerticalGrid_Expedicao->FullExpand();
  }
}

void TF_ParametrosVendaDetalhe::DBLookupComboBox1CloseUp(TObject*) {
  // Nothing to copy from without an open, filled company list, and nothing to copy to without the
  // list form.
  if (!Q_Empresa->Active() || Q_Empresa->IsEmpty() || !F_ParametrosVenda) return;
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // Leaving the box must not start an edit, so the company is written only when the record is
  // already being edited or inserted.
  if (t->State() != dsEdit && t->State() != dsInsert) return;
  // The company the box shows is the list's current row.
  if (!DBLookupComboBox1->KeyValue().IsNull()) Q_Empresa->Locate("CODIGO_EMPRESA", DBLookupComboBox1->KeyValue());
  t->FieldByName("CODIGO_EMPRESA").SetValue(Q_Empresa->FieldByName("codigo_empresa").Value());
}

// Picks the default warehouse from those of the record's company. The parameter is created before
// the search opens, since the search text refers to it. A null result leaves the record unchanged.
void TF_ParametrosVendaDetalhe::b_almoxarifadoClick(TObject*) {
  DBEdit9->SetFocus();
  TFDQuery& q = *F_PesquisaGlobalXE->query;
  q.Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
  Variant v = F_PesquisaGlobalXE->Open(
      "select codigo_almoxarifado \"Código\", nome \"Descrição\" from zelor_mat.v_almoxarifado "
      "where codigo_empresa = :CODIGO_EMPRESA",
      1, 2, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("ALMOXARIFADO_PADRAO").SetValue(v);
  // Assigning the field from code does not make the edit fire its exit event, so the handler is
  // called by hand, as if the user had typed the value and left. The test is needed because the
  // event may have no handler.
  if (DBEdit9->OnExit) DBEdit9->OnExit(DBEdit9);
}

// Returns the account's cost-centre flag, or 0 when no valid account with that number is found.
// The save compares the result with 1 to decide whether a cost object is mandatory.
double TF_ParametrosVendaDetalhe::PossuiCentroCusto(const Variant& conta) {
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().SetText(std::string("SELECT C.POSSUI_CENTRO_CUSTO, C.CODIGO_CONTA_CONTABIL\n"
                              "  FROM ZELOR_FIS.CONTA_CONTABIL C\n"
                              " WHERE C.CONTA = :CONTA\n"
                              "   AND ") +
                  CondicaoContaValida());
  // This parameter is not in the text above; it comes with the condition that CondicaoContaValida
  // adds. Validity is judged for the current company, not for the company of the record.
  q.ParamByName("EMPRESA_ATUAL").SetAsFloat(EmpresaAtual().AsFloat());
  // The account number is text in the chart; the record keeps it as a number.
  q.ParamByName("CONTA").SetAsString(VarToStr(conta));
  q.Open();
  return q.IsEmpty() ? 0 : q.FieldByName("POSSUI_CENTRO_CUSTO").AsFloat();
}

// Shared by the save and the close check. The dispatch page must be made active before the focus
// is set, because a control on a hidden page cannot take it; the layout row is then selected
// inside the grid.
void TF_ParametrosVendaDetalhe::AvisoLayoutEtiqueta() {
  MessageDlg(std::string(kAvisoLayout1) + "\r" + kAvisoLayout2, mtWarning, Buttons({mbOK}));
  PageControl1->SetActivePage(tsExpedicao);
  DBVerticalGrid_Expedicao->SetFocus();
  DBVerticalGrid_Expedicao->SetFocusedRow(DBVerticalGrid_ExpedicaoLAYOUT_ETQ_CLIENTE_EXPEDICAO);
}

// Blocks 1 to 4 only check, so a refusal there leaves the data as it was. Pending detail rows are
// posted before the base class saves the record, and the blocking note gets a last chance after
// it. A plain return keeps the editor open with the record still being edited.
void TF_ParametrosVendaDetalhe::B_GravaClick(TObject* Sender) {
  auto aviso = [](const std::string& texto) { MessageDlg(texto, mtWarning, Buttons({mbOK})); };
  // Counts a field as not informed when it is null or zero, or when its edit box is blank. The box
  // is looked at as well because it can differ from the field: with 125 in the field and a box
  // just cleared, the value counts as missing.
  auto zeroOuVazio = [this](const char* campo, TDBEdit* edit) {
    return Campo(campo).IsNull() || Campo(campo).AsString() == "0" || Campo(campo).AsFloat() == 0 ||
           Trim(edit->Text()).empty();
  };
  // 1
  if (ckbAtivarIntegracaoMultiCTe->Checked() &&
      !(Campo("MULTICTE_CATEGORIA").AsFloat() > 0 && Campo("MULTICTE_COMP_CATEGORIA").AsFloat() > 0)) {
    // Both categories must be above zero, and a null one counts as zero.
    aviso("Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar os campos \"Categoria CTe\" e "
          "\"Categoria CTe Complementar\".");
    // The cursor goes to the field that is missing. With categories 3 and 0 the first is fine, so
    // the complementary one gets it; with 0 and 0 the first one does.
    if (Campo("MULTICTE_CATEGORIA").AsFloat() > 0)
      dbeCategoriaCTeComplementar->SetFocus();
    else
      dbeCategoriaCTe->SetFocus();
    return;
  }
  // 2
  if (cbkGerarFundeinfra->Checked()) {
    // The account is checked first, because the cost-object rule below needs an account to look
    // up.
    if (zeroOuVazio("CONTA_CONTABIL_FUNDEINFRA", dbeContaContabil)) {
      aviso("Ao marcar o parâmetro \"Gerar Título Pagar Recolhimento Fundeinfra\" é obrigatório informar o campo "
            "\"Conta Contábil\".");
      return;
    }
    // A cost object is demanded only when the account keeps cost centres. An account whose flag is
    // not 1 passes without one.
    if (PossuiCentroCusto(Campo("CONTA_CONTABIL_FUNDEINFRA").Value()) == 1 &&
        zeroOuVazio("OBJETO_CUSTO_FUNDEINFRA", dbeObjetoCusto)) {
      aviso("É obrigatório informar um \"Objeto Custo\" para a \"Conta Contábil\" informada na aba \"Faturamento -> "
            "Fundeinfra\".");
      return;
    }
  }
  // 3
  if (ckbAtivarIntegracaoMultiCTe->Checked()) {
    // The same two rules as for Fundeinfra, account first and then cost object, applied to the
    // Multi CTe fields.
    if (zeroOuVazio("MULTICTE_CONTA_CONTABIL", dbeContaContabilMultiCteDistribuicaoFinanceira)) {
      aviso("Ao marcar o parâmetro \"Ativar Integração Multi CTe\" é obrigatório informar o campo \"Conta Contábil\".");
      return;
    }
    if (PossuiCentroCusto(Campo("MULTICTE_CONTA_CONTABIL").Value()) == 1 &&
        zeroOuVazio("MULTICTE_OBJETO_CUSTO", dbeObjetoCustoMultiCteDistribuicaoFinanceira)) {
      aviso("É obrigatório informar um \"Objeto Custo\" para a \"Conta Contábil\" informada na aba \"Integração -> "
            "Multi CTe\".");
      return;
    }
  }
  // 4
  if (edtHrExec->Text().empty()) {
    // This refusal ends with Abort, a silent exception, so the code that called the save stops
    // too. The other checks return normally to their caller.
    ShowMessage("informe uma hora");
    Abort();
  }
  // 5
  if (Q_GeraSaidaEstoque->State() == dsEdit || Q_GeraSaidaEstoque->State() == dsInsert) Q_GeraSaidaEstoque->Post();
  // 6
  if (Campo("IMPRIME_ETQ_CLIENTE_EXPEDICAO").AsString() != "N" && Campo("LAYOUT_ETQ_CLIENTE_EXPEDICAO").IsNull()) {
    // Any value but "N" asks for a layout, and so does an empty one: a null column reads as an
    // empty text, which also differs from "N".
    AvisoLayoutEtiqueta();
    return;
  }
  // 7
  if (Inteiro("UTILIZA_AREA_SEPARACAO") == 1 && Campo("ID_CAMARA_SEPARACAO").IsNull()) {
    aviso("Ao marcar o parâmetro \"Utiliza Área de Separação\" é obrigatório informar o campo \"Câmara\".");
    PageControl1->SetActivePage(tsExpedicao);
    return;
  }
  // 8
  auto editando = [](TFDQuery* q) { return q->State() == dsEdit || q->State() == dsInsert; };
  if (Q_NFE_Contingencia->State() == dsInsert) Q_NFE_Contingencia->Post();
  if (editando(Q_ExcecaoPorAgenteVendas)) Q_ExcecaoPorAgenteVendas->Post();
  // Post closes the row being edited and ApplyUpdates sends the cached change to the database.
  // Queries that are only browsing are left out, as they have no open row to post.
  for (TFDQuery* q : {Q_AnaliseCredito, Qr_Alcada_Limite_Credito, Qr_Alcada_Limite_Credito_Usuario})
    if (editando(q)) {
      q->Post();
      q->ApplyUpdates();
    }
  TFDQuery* obs = F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao;
  // Post keeps what was typed before the main save, and Edit opens the note again at once. That
  // edit state is also what block 10 looks for after the save.
  if (obs->State() == dsEdit) {
    obs->Post();
    obs->Edit();
  }
  // 9
  TCF_DetailGridXE::B_GravaClick(Sender);
  // 10
  db::Connection& conexao = *Global_Library->DBXConnection;
  // Runs only when the note is still in edit and no transaction is open. It can then begin and end
  // its own; with one already open, a commit here would also commit the work of whoever started
  // it.
  if (obs->State() == dsEdit && !conexao.InTransaction()) {
    conexao.StartTransaction();
    try {
      obs->Post();
      conexao.Commit();
    } catch (...) {
      // After a failure the note goes back to edit, since Post may already have ended that state
      // when Commit fails. The exception is passed on so that the caller learns that the note was
      // not stored.
      conexao.Rollback();
      obs->Edit();
      throw;
    }
  }
}

// The base class starts the new record first. Then the states that depend on the record's values
// are worked out again, because the return fields of the previous record may have been locked.
void TF_ParametrosVendaDetalhe::B_NovoClick(TObject* Sender) {
  TCF_DetailGridXE::B_NovoClick(Sender);
  HabilitaCamposDevolucao();
  Roda("HabilitaDesabilitaSubNiveisExpedicao");
  // The same default that step "24" gives a record that is new when the form is shown.
  Campo("RECOLHIMENTO_FUNDEINFRA").SetAsString("A");
}

void TF_ParametrosVendaDetalhe::FormCloseQuery(TObject*, bool& CanClose) {
  // Without a list form or an open table there is no record to check, so closing is allowed.
  if (!F_ParametrosVenda || !F_ParametrosVenda->MainTable->Active()) return;
  // An empty table has no current record, but a row being inserted must still be checked even when
  // it would be the first.
  if (F_ParametrosVenda->MainTable->IsEmpty() && !Inserindo()) return;
  if (Campo("IMPRIME_ETQ_CLIENTE_EXPEDICAO").AsString() != "N" && Campo("LAYOUT_ETQ_CLIENTE_EXPEDICAO").IsNull()) {
    AvisoLayoutEtiqueta();
    // CanClose refuses the closing, and Abort then also stops the code that asked for it.
    CanClose = false;
    Abort();
  }
}

// The base class's work comes first; the detail queries are shut down afterwards.
void TF_ParametrosVendaDetalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  TCF_DetailGridXE::FormClose(Sender, Action);
  if (Q_AnaliseCredito->State() == dsEdit || Q_AnaliseCredito->State() == dsInsert) Q_AnaliseCredito->Post();
  Q_AnaliseCredito->Close();
  TFDQuery* obs = F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao;
  // Closing a dataset discards an edit in progress, so an open note is posted before its query
  // closes.
  if (obs->State() == dsEdit) obs->Post();
  obs->Close();
}

// ------------------------------------------------------------- routines

void TF_ParametrosVendaDetalhe::VerificaTipoNF() {
  const bool liga = DBCheckBox47->Checked() && Inteiro("IDENTIFICACAO_AMBIENTE_NFE") == 1;
  CB_Imprime_NSServicoFormulario->SetEnabled(liga);
  if (!liga) CB_Imprime_NSServicoFormulario->SetChecked(false);
}

// Locks the return fields that already have a value and opens the empty ones. A box showing "12"
// becomes disabled and grey together with its lookup button, while an empty one stays white and
// usable. The text is judged at the moment of the call, so typing a value does not lock the box
// until the next call.
void TF_ParametrosVendaDetalhe::HabilitaCamposDevolucao() {
  auto trava = [](TDBEdit* edit, TSpeedButton* botao) {
    const bool vazio = edit->Text().empty();
    edit->SetEnabled(vazio);
    botao->SetEnabled(vazio);
    edit->SetColor(vazio ? clWindow : clBtnFace);
  };
  trava(DBEdit95, SpeedButton44);
  trava(DBEdit96, b_OcorrenciaPagar);
  trava(DBEdit97, b_EspeciedebitoComissao);
}

// The row can be used only while billing by quota is on; a null flag counts as off.
void TF_ParametrosVendaDetalhe::HabilitaCotaEspeciePreferencial() {
  HabilitaLinha(DBVerticalGrid_FaturamentoNAO_UTILIZA_CONTA_ESPECPADRAO, Inteiro("UTILIZA_FATURAMENTO_COTA") != 0);
}

// The start date has a meaning only while the billing-date control is active, so the row follows
// that flag.
void TF_ParametrosVendaDetalhe::HabilitaDataInicioControleFaturamento() {
  HabilitaLinha(DBVerticalGrid_FaturamentoDATA_INICIO_CONTROLE_FAT, Inteiro("ATIVAR_CONTROLE_DT_FATURAMENTO") != 0);
}

// ------------------------------------------------------------- grid menus

void TF_ParametrosVendaDetalhe::MenuItem1Click(TObject*) {
  if (b_AdicionaObs->Enabled()) b_AdicionaObs->Click();
}
void TF_ParametrosVendaDetalhe::MenuItem2Click(TObject*) {
  if (b_ModificaObs->Enabled()) b_ModificaObs->Click();
}
void TF_ParametrosVendaDetalhe::MenuItem3Click(TObject*) {
  if (b_ExcluiObs->Enabled()) b_ExcluiObs->Click();
}

// Only opens a new row in the grid. It is stored when the user posts it or when the save finds the
// query still in insert.
void TF_ParametrosVendaDetalhe::MenuItem4Click(TObject*) {
  if (Qr_Alcada_Limite_Credito->Active()) Qr_Alcada_Limite_Credito->Insert();
}

// The test for rows matters because Edit on an empty dataset would start an insert instead.
void TF_ParametrosVendaDetalhe::MenuItem5Click(TObject*) {
  if (Qr_Alcada_Limite_Credito->Active() && !Qr_Alcada_Limite_Credito->IsEmpty()) Qr_Alcada_Limite_Credito->Edit();
}

// Deletes the current credit range, but not while authorised users are listed for it; they have to
// be removed first through the other menu.
void TF_ParametrosVendaDetalhe::MenuItem6Click(TObject*) {
  if (Qr_Alcada_Limite_Credito_Usuario->Active() && !Qr_Alcada_Limite_Credito_Usuario->IsEmpty()) {
    MessageDlg("Existe Usuários Autorizados Cadastrado para essa faixa.", mtWarning, Buttons({mbOK}));
    Abort();
  }
  if (!Qr_Alcada_Limite_Credito->Active() || Qr_Alcada_Limite_Credito->IsEmpty()) return;
  // Any answer other than Yes ends the action with a silent Abort.
  if (MessageDlg("Deseja excluir registro?", mtWarning, Buttons({mbYes, mbNo})) != mrYes) Abort();
  // Delete only marks the row in the cached changes, ApplyUpdates sends the deletion to the
  // database, and CommitUpdates clears the change log so that it is not sent again. The query is
  // then read anew for the record's company.
  Qr_Alcada_Limite_Credito->Delete();
  Qr_Alcada_Limite_Credito->ApplyUpdates();
  Qr_Alcada_Limite_Credito->CommitUpdates();
  Reabre(Qr_Alcada_Limite_Credito, true);
}

// An authorised user belongs to a range, so at least one range must exist before a user can be
// added.
void TF_ParametrosVendaDetalhe::MenuItem7Click(TObject*) {
  if (!Qr_Alcada_Limite_Credito->Active() || Qr_Alcada_Limite_Credito->IsEmpty()) {
    MessageDlg("Atenção! Não existe faixa de Alçada Cadastrado.", mtWarning, Buttons({mbOK}));
    Abort();
  }
  // The selection itself is supplied from outside through this hook; while it has not been set,
  // the item does nothing.
  if (SelecionaUsuarioAlcada) SelecionaUsuarioAlcada();
}

// Removes one authorised user with the same sequence as a range: delete, apply, clear the log,
// read again. No dependent rows are checked, and with no user listed it returns without a message.
void TF_ParametrosVendaDetalhe::MenuItem9Click(TObject*) {
  if (!Qr_Alcada_Limite_Credito_Usuario->Active() || Qr_Alcada_Limite_Credito_Usuario->IsEmpty()) return;
  if (MessageDlg("Deseja excluir registro?", mtWarning, Buttons({mbYes, mbNo})) != mrYes) Abort();
  Qr_Alcada_Limite_Credito_Usuario->Delete();
  Qr_Alcada_Limite_Credito_Usuario->ApplyUpdates();
  Qr_Alcada_Limite_Credito_Usuario->CommitUpdates();
  Reabre(Qr_Alcada_Limite_Credito_Usuario, true);
}
