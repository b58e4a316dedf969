// The freight tab (freight bills, CT-e, sales freight closing) and the
// product reception tab driven as a user would: every setting typed, ticked
// or chosen, saved through the checks and read back after reopening; the
// exit checks of their lookups; the enabling rules; the permitted users,
// written at once.
#include <algorithm>

#include "sales_parameters/tests/AbasTest.h"

namespace {

using ui::testing::Click;
using Editor = TF_ParametrosVendaDetalhe;

// A setting as the user gives it: text typed into an edit or memo (left
// with Tab), a box ticked ("1") or not, a radio item chosen (its index);
// then its stored column and text there.
struct Ajuste {
  // The component's name as text, resolved at run time by FindComponent: a renamed control still
  // compiles here and fails only when the test runs.
  const char* Controle;
  // For a box, anything but "1" means unticked. For a radio group the text must be a number, as it
  // goes through std::stoi.
  const char* Valor;
  const char* Coluna;
  // Often the same as the text given, but not always: item 1 of cxDBRadioGroup5 is stored as 2,
  // item 0 of rdgPecas as 1, a ticked DBCheckBox25 as P, and expense code 2 in DBEdit75 as its id
  // 12.
  const char* Gravado;
};

// Seeds the lookup tables and gives the tests a matched pair: Aplica enters a setting through its
// control, and Confere reads the same control back. Saidas derives from it to reuse the rows and
// Sai.
class FreteRecepcao : public teste::Abas {
 protected:
  // The class of the control decides how the value is given. Each branch goes to the control
  // first, because the settings are spread over several tabs and the user can only act on what is
  // showing.
  static void Aplica(Editor& f, const Ajuste& a) {
    TComponent* c = f.FindComponent(a.Controle);
    // A failed ASSERT leaves only this helper, so one missing control is reported and the caller's
    // loop goes on with the next setting.
    ASSERT_NE(c, nullptr) << a.Controle;
    if (auto* caixa = dynamic_cast<TDBCheckBox*>(c)) {
      VaiPara(caixa);
      // The wanted state is passed rather than a click, so a box that is already ticked is not
      // switched off.
      ui::testing::Check(caixa, std::string(a.Valor) == "1");
    } else if (auto* grupo = dynamic_cast<TDBRadioGroup*>(c)) {
      VaiPara(grupo);
      ui::testing::ChooseItem(grupo, std::stoi(a.Valor));
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(c)) {
      Sai(edit, a.Valor);
    } else {
      // Without this branch a control of another class would be skipped in silence and its setting
      // never tried.
      ADD_FAILURE() << a.Controle << " is no edit, box or radio group";
    }
  }
  // Compares with the value as entered, not as stored, so codes kept as ids must come back as
  // codes: DBEdit36 has to show 3 again though its column holds 1. Other classes need no branch,
  // since Aplica has already reported them.
  static void Confere(Editor& f, const Ajuste& a) {
    TComponent* c = f.FindComponent(a.Controle);
    ASSERT_NE(c, nullptr) << a.Controle;
    if (auto* caixa = dynamic_cast<TDBCheckBox*>(c)) {
      EXPECT_EQ(caixa->Checked(), std::string(a.Valor) == "1") << a.Controle;
    } else if (auto* grupo = dynamic_cast<TDBRadioGroup*>(c)) {
      EXPECT_EQ(grupo->ItemIndex(), std::stoi(a.Valor)) << a.Controle;
    } else if (auto* edit = dynamic_cast<TCustomEdit*>(c)) {
      EXPECT_EQ(edit->Text(), a.Valor) << a.Controle;
    }
  }
  void SetUp() override {
    // The rows below refer to parties 10 to 12, which they do not insert, so the base set-up has
    // to come first.
    Abas::SetUp();
    // Many lookups get one row that passes and one that must be turned down: commitment 602, order
    // category 51 and layout 2 are inactive, warehouse 8 belongs to company 2, reason 201 has type
    // D instead of B, and instruction 8 has another CAMPO_MODIFICACAO than 9. Supplier 21, agent
    // 31 and carrier 3 all hang on party 12. The rows run in the order listed, so a pallet's order
    // and a box's pallet are there before the rows that point at them.
    const char* const linhas[] = {
        "INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (5353, 'Frete Dentro', 'S')",
        "INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (6353, 'Frete Fora', 'S')",
        "INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (1353, 'Entrada Dentro', 'E')",
        "INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (2353, 'Entrada Fora', 'E')",
        "INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (601, 'Fretes', 1, 1)",
        "INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (602, 'Antigo', 0, 1)",
        "INSERT INTO ZELOR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (40, 'Frete Compra', 1)",
        "INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES (20, 'Transp Fornecedora', 'A', 10)",
        "INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE) VALUES (21, 'Fornecedor Parado', 'A', 12)",
        "INSERT INTO ZELOR_FIN.INDICE (CODIGO_INDICE, DESCRICAO) VALUES (1, 'Real')",
        "INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (70, 'Logística', 1)",
        "INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (7, 'Boleto')",
        "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (30, 'Agente Ativo', 11)",
        "INSERT INTO ZELOR_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (31, 'Agente Parado', 12)",
        "INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (5, 'Dup', 'Duplicata')",
        "INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (50, 'Frete Venda', 1)",
        "INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA) VALUES (51, 'Frete Velho', 0)",
        // Party 10 is a carrier issuing bills, 11 a carrier that does not, 12 an inactive issuing one.
        "INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, GERAR_CONHECIMENTO_TRANSPORTE) VALUES (1, 'T1', 10, 1)",
        "INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, GERAR_CONHECIMENTO_TRANSPORTE) VALUES (2, 'T2', 11, 0)",
        "INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, GERAR_CONHECIMENTO_TRANSPORTE) VALUES (3, 'T3', 12, 1)",
        "INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (9, 'Prorrogar', 'D', 'D', 1)",
        "INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES (8, 'Abater', 'D', 'A', 1)",
        "INSERT INTO ZELOR_FRO.CATEGORIA_VIAGEM (ID_CATEGORIA_VIAGEM, CODIGO, DESCRICAO) VALUES (1, 3, 'Entrega')",
        "INSERT INTO ZELOR_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) VALUES (11, 1, 'Descarga', 'C')",
        "INSERT INTO ZELOR_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, CODIGO_DESPESA, DESCRICAO, TIPO_DESPESA) VALUES (12, 2, 'Rastreador', 'D')",
        "INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (5, 'Logística')",
        "INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (7, 'Comercial')",
        "INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO) VALUES (50, 5, 'Fechamento', 'Frete')",
        "INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO) VALUES (70, 7, 'Campanha', 'Venda')",
        "INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (1, 'Testeira 10x15', 1)",
        "INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO) VALUES (2, 'Antigo', 0)",
        "INSERT INTO ZELOR_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO) VALUES (42, 'Exportação')",
        "INSERT INTO ZELOR_PCP.PALLET (ID_PALLET, TIPO_PALLET, SITUACAO, ID_ORDEM_VENDA) VALUES (900, 'M', 'C', 42)",
        "INSERT INTO ZELOR_PCP.PALLET (ID_PALLET, TIPO_PALLET, SITUACAO) VALUES (901, 'N', 'I')",
        "INSERT INTO ZELOR_PCP.LOTE_ENTRADA (NUMERO_CAIXA, ID_PALLET) VALUES (1, 900)",
        "INSERT INTO ZELOR_PCP.LOTE_ENTRADA (NUMERO_CAIXA, ID_PALLET) VALUES (2, 900)",
        "INSERT INTO ZELOR_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (7, 'Central', 1)",
        "INSERT INTO ZELOR_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (8, 'Filial', 2)",
        "INSERT INTO ZELOR_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (100, 1, 'Qualidade', 1)",
        "INSERT INTO ZELOR_PCP.SETOR_INDUSTRIA (ID_SETOR_INDUSTRIA, CODIGO_SETOR, DESCRICAO, ATIVO) VALUES (101, 2, 'Extinto', NULL)",
        "INSERT INTO ZELOR_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO) VALUES (200, 1, 'Análise', 'B', 1)",
        "INSERT INTO ZELOR_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO) VALUES (201, 2, 'Avaria', 'D', 1)",
        "INSERT INTO ZELOR_PCP.MOTIVO_BLOQUEIO (ID_MOTIVO_BLOQUEIO, CODIGO_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, ATIVO) VALUES (202, 3, 'Velho', 'B', 0)",
    };
    for (const char* l : linhas) Exec(l);
  }
  // Reads the table itself and not the editor's dataset, so a value shows up here only once it has
  // been written to the database.
  std::string Coluna(const std::string& coluna) {
    return Texto1("SELECT " + coluna + " FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
  }
  // Leaves the field as a user does: Tab to the next control.
  static void Sai(TCustomEdit* e, const std::string& texto) {
    // The closing Tab matters as much as the text: the lookups and their warnings run when the
    // field is left, not while it is typed in.
    VaiPara(e);
    ui::testing::EnterText(e, texto);
    ui::testing::Tab();
  }
  // B_Grava ends the modal run only when the save goes through. A refused save leaves the editor
  // open, which the test of refused saves checks with the opposite expectation.
  static void Salva(Editor& f) {
    Click(f.B_Grava);
    EXPECT_TRUE(f.ModalRunEnded());
  }
};

}  // namespace

namespace {

using ui::testing::Click;

// In the order a user needs: a box before the fields it frees.
const std::vector<Ajuste> kAjustes = {
    // Frete: natures, payable title and entry note.
    {"DBEdit21", "5353", "CFOP_FRETE_DE", "5353"},
    {"DBEdit22", "6353", "CFOP_FRETE_FE", "6353"},
    {"DBEdit24", "1353", "CFOP_NOTA_FRETE_DE", "1353"},
    {"DBEdit25", "2353", "CFOP_NOTA_FRETE_FE", "2353"},
    {"DBEdit31", "601", "EMPENHO_FRETE", "601"},
    {"DBEdit35", "2", "CODIGO_EMPRESA_LOCAL", "2"},
    {"DBEdit32", "20", "FORNECEDOR_FRETE", "20"},
    {"DBEdit33", "20", "FORNECEDOR_TITULO_FRETE", "20"},
    {"DBEdit53", "20", "FORNECEDOR_IMPORT_FRETE", "20"},
    {"DBEdit29", "40", "CATEGORIA_FRETE_VENDA", "40"},
    {"DBEdit30", "40", "CATEGORIA_FRETE_TRANSFERENCIA", "40"},
    {"DBEdit26", "CTE", "ESPECIE_NOTA_FRETE", "CTE"},
    {"DBEdit27", "U", "SERIE_NOTA_FRETE", "U"},
    {"DBEdit28", "Frete de compra", "OBSERVACAO_NOTA_FRETE", "Frete de compra"},
    // Receivable title and outbound note.
    {"DBEdit71", "3", "CODIGO_EMPRESA_LOCAL_RECEBER", "3"},
    {"DBEdit59", "1", "CODIGO_INDICE_TITULO_FRETE", "1"},
    {"DBEdit60", "601", "EMPENHO_RECEBER_DE_FRETE", "601"},
    {"DBEdit61", "601", "EMPENHO_RECEBER_FE_FRETE", "601"},
    {"DBEdit62", "70", "OBJETO_CUSTO_RECEBER_FRETE", "70"},
    {"DBEdit63", "7", "ESPECIE_COBRANCA_FRETE", "7"},
    {"DBEdit64", "30", "CODIGO_AGENTE_RECEBER_FRETE", "30"},
    {"DBEdit89", "5", "SEQUENCIAL_ESPECIE_TIT_FRETE", "5"},
    {"DBCheckBox41", "1", "GERAR_RECEBER_FRETE_TERCEIRO", "1"},
    {"DBEdit58", "50", "CATEGORIA_FRETE_SAIDA", "50"},
    {"CKB_ICMSPagoTomador", "1", "ICMS_PAGO_TOMADOR", "1"},
    {"DBCheckBox24", "1", "CREDITA_ICMS_FRETE", "1"},
    {"DBEdit74", "Conferir canhoto", "OBSERVACAO_CTRC", "Conferir canhoto"},
    // CT-e.
    {"DBCheckBox57", "1", "UTILIZA_CTE", "1"},
    {"DBCheccValidaMotorista", "1", "OBRIGATORIO_MOTORISTA_CTE", "1"},
    {"DBCheckBox75", "1", "OBRIGATORIO_VEICULO_CTE", "1"},
    {"DBEdit77", "4.00", "VERSAO_PROCESSO_CTE", "4.00"},
    {"DBEdit76", "3.00", "VERSAO_LAYOUT_CTE", "3.00"},
    {"DBEdit80", "57", "MODELO_CTE", "57"},
    {"cxDBRadioGroup5", "1", "IDENTIFICACAO_AMBIENTE_CTE", "2"},
    {"DBCheckBox58", "1", "IMPRIME_DACTE_CONFERENCIA", "1"},
    {"DBEdit84", "3", "SERIE_CTE", "3"},
    {"edtEmitente", "10", "EMITENTE_ID_ENTIDADE", "10"},
    {"edtInstCobranca", "9", "CODIGO_INSTRUCAO_COBRANCA", "9"},
    {"DBCheckBox56", "1", "CONTROLA_CTRC_EMPRESA", "1"},
    // Fechamento Frete de Venda: codes stored as their ids.
    {"DBEdit36", "3", "ID_CATEGORIA_VIAGEM", "1"},
    {"DBEdit75", "2", "SEQUENCIAL_TIPO_DESPESA", "12"},
    {"edtDespesaDescarga", "1", "SEQUENCIAL_TIPO_DESPESA_DESCAR", "11"},
    {"edtAutoTextoEmail", "50", "ID_AUTO_TEXTO_LOGISTICA", "50"},
    {"DBCheckBox20", "1", "FRETE_RPA", "1"},
    {"DBCheckBox49", "1", "PESO_BRUTO_NOTA_FRETE", "1"},
    {"cbValidarRecebimentoCanhotoFrete", "1", "VALIDA_CANHOTO_FRETE", "1"},
    {"ckbCalcularTaxaEntregaSetor", "1", "TAXA_ENTREGA_SETOR", "1"},
    {"edtDespesaTaxaEntrega", "1", "DESPESA_TAXA_ENTREGA", "11"},
    // Recepção de Produtos: Geral.
    {"DBCheckBox25", "1", "TARA_RECEPCAO", "P"},
    {"DBCheckBox29", "1", "OBRIGATORIO_ORDEM_COMPRA", "1"},
    {"DBCheckBox30", "1", "OBRIGATORIO_DOCUMENTO", "1"},
    {"DBCheckBox31", "1", "SCANNER_RECEPCAO", "1"},
    {"DBCheckBox32", "1", "SOLICITA_PLACA_RECEPCAO", "1"},
    {"DBCheckBox46", "1", "ARREDONDA_PESO_GANCHEIRA", "1"},
    {"DbCbPalletizaAutomatico", "1", "PALLETIZA_AUTOMATICO_RECEPCAO", "1"},
    {"dbPalletRecepcaoPrd", "900", "ID_PALLET_RECEPCAO_PRODUTO", "900"},
    {"chkEtiquetaFornecedores", "1", "UTILIZA_LEITURA_ETQ_FORNECEDOR", "1"},
    {"chkConfirmacaoPesoTransferenciaTendal", "1", "CONFIRMAR_PESO_TRANSFERENCIA", "1"},
    {"DBCheckBox3", "1", "SOLICITA_PECUARISTA_RECEPCAO", "1"},
    {"ckbObrigatorioInformarTransportadora", "1", "OBRIG_INF_TRANSP_RECEPCAO", "1"},
    {"ckbValidaDocConsistEntradaProduto", "1", "VALIDA_DOC_REC_TRANSF_PRODUTO", "1"},
    {"ckbUtilizaAlmoxarifadoPadrao", "1", "UTILIZA_ALMOX_PADRAO_RECEPCAO", "1"},
    {"edtAlmoxarifadoPadrao", "7", "ALMOXARIFADO_PADRAO_RECEPCAO", "7"},
    {"ckbUtilizaTransProdRastreado", "1", "UTILIZA_TRANSF_PROD_RASTREADO", "1"},
    {"chkUtilizarDataAtualBO", "1", "DATA_BOLETIM_OCORRENCIA_ATUAL", "1"},
    {"chkPermitirCriarLiberarRecebimento", "1", "PERMIT_LIBERAR_OR_SEM_CHAVE_NF", "1"},
    {"chkPermitirReceberProdPesoPadrao", "1", "PERMITE_REC_PROD_PESO_PADRAO", "1"},
    {"chkQtdePecas", "1", "UTILIZA_QTDE_PECAS_RECEPCAO", "1"},
    {"rdgPecas", "0", "OBRIGA_QTDE_PECAS_RECEPCAO", "1"},
    {"DBCheckBox61", "1", "UTILIZA_DATA_ABATE_RECEPCAO", "1"},
    {"rdgDataAbate", "1", "OBRIGA_DATA_ABATE_RECEPCAO", "0"},
    {"chkDataProducao", "1", "UTILIZA_DATA_PRODUCAO_RECEPCAO", "1"},
    {"rdgObrigatorioDataProducao", "0", "OBRIGA_DATA_PRODUCAO_RECEPCAO", "1"},
    {"DBCheckBoxDataValidadeRecepcao", "1", "UTILIZA_DATA_VALIDADE_RECEPCAO", "1"},
    {"cxDBRadioGroupObrigaDataValidade", "0", "OBRIGA_DATA_VALIDADE_RECEPCAO", "1"},
    {"DBCheckBoxNumeroLoteRecepcao", "1", "UTILIZA_NUMERO_LOTE_RECEPCAO", "1"},
    {"cxDBRadioGroupObrigaNumeroLote", "0", "OBRIGA_NUMERO_LOTE_RECEPCAO", "1"},
    {"chkSolicitarSIFCompraProdutos", "1", "SOLICITA_SIF_COMPRA_PRODUTOS", "1"},
    {"rdgObrigaSIFCompraProdutos", "0", "OBRIGA_SIF_COMPRA_PRODUTOS", "1"},
    {"dbLayoutTesteira", "1", "ID_LAYOUT_TESTEIRA_RECEPCAO", "1"},
    {"dbLayoutTendal", "1", "ID_LAYOUT_TENDAL_RECEPCAO", "1"},
    {"edtEtiquetaLote", "1", "ID_LAYOUT_ETIQUETA_LOTE_RECEP", "1"},
    // Devolução Entrada Física: a warehouse of another company is a valid return warehouse.
    {"DBEdit49", "8", "ALMOXARIFADO_DEVOLUCAO", "8"},
    {"chbFormaDevolucao", "1", "FORMA_DEVOLUCAO_PALLET", "1"},
    {"rdgFormaDevolucao", "1", "MONTAR_PALLET_DEVOLUCAO", "1"},
    {"CkB_AtivaBloqueioAutomaticoEtiquetas", "1", "ATIVA_BLOQUEIO_DEVOLUCAO", "1"},
    {"Edit_CodigoSetor", "1", "ID_SETOR_INDUSTRIA", "100"},
    {"Edt_CodigoMotivoBloqueio", "1", "ID_MOTIVO_BLOQUEIO", "200"},
    {"Memo_ObservacaoBloqueioEtiquetas", "Conferir na Qualidade", "OBSERVACAO", "Conferir na Qualidade"},
    // Permissões.
    {"chkUtilizaControleVida", "1", "UTILIZA_CONTROLE_VIDA_RECEP", "1"},
};

TEST_F(FreteRecepcao, EverySettingComesBackAfterSaveAndReopen) {
  Edita([&](Editor& f) {
    // All the settings go into one record before a single save, so this also catches a control
    // that disturbs the value another one has already set.
    for (const Ajuste& a : kAjustes) {
      SCOPED_TRACE(a.Controle);
      Aplica(f, a);
    }
    Salva(f);
  });
  // The table is checked apart from the controls: a control bound to the wrong column would read
  // its own value back correctly after reopening, and only this comparison would notice.
  for (const Ajuste& a : kAjustes) EXPECT_EQ(Coluna(a.Coluna), a.Gravado) << a.Controle;
  // The search is repeated so that the editor reopens on the record as stored, not on the copy
  // held in memory.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    for (const Ajuste& a : kAjustes) Confere(f, a);
    // The descriptions come back from the stored keys.
    EXPECT_EQ(Campo("DESC_NATUREZA_FE_N").AsString(), "Entrada Fora");
    // The names follow from the keys alone: issuer 10 gives "Parte 10", the fee's stored id 11
    // gives "Descarga" and reason id 200 gives "Análise".
    EXPECT_EQ(Campo("RAZAO_EMITENTE").AsString(), "Parte 10");
    EXPECT_EQ(Campo("DESCRICAO_DESPESA_TAXA_ENTREGA").AsString(), "Descarga");
    EXPECT_EQ(Campo("DESCRICAO_MOTIVO").AsString(), "Análise");
  });
}

}  // namespace

namespace {

using ui::testing::Click;

// A code typed and left with Tab: the box it raises (none when the text is
// empty), whether the focus stays, and the description it leaves.
struct Saida {
  const char* Edit;
  const char* Digitado;
  // Counts only together with a message; the rows without one carry mtInformation as a filler.
  TMsgDlgType Tipo;
  // A std::string and not a pointer, because several texts are joined from a label and kInativado.
  std::string Mensagem;
  // True for a refusal: the exit check brings the focus back to the field.
  bool FocoFica;
  const char* ColunaDescricao;
  // A refusal does not always leave this empty: an unknown code shows no name, but an inactive
  // supplier is refused with its name on show.
  const char* Descricao;
};

// Runs a table of field exits within one open editor. The cases share the record, so a later row
// meets whatever the earlier ones have left in it.
class Saidas : public FreteRecepcao {
 protected:
  void Roda(Editor& f, const std::vector<Saida>& casos) {
    for (const Saida& c : casos) {
      SCOPED_TRACE(std::string(c.Edit) + " '" + c.Digitado + "'");
      auto* e = dynamic_cast<TDBEdit*>(f.FindComponent(c.Edit));
      ASSERT_NE(e, nullptr);
      // Queued before the field is left, since the box comes up and is answered during Sai. A row
      // without a message queues nothing, so a box raised there has no expectation to meet.
      if (!c.Mensagem.empty()) sessao->ExpectMessage(c.Tipo, c.Mensagem, Buttons({mbOK}));
      Sai(e, c.Digitado);
      // Verifying inside the loop ties a missing box to the case that should have raised it,
      // rather than to the end of the test.
      sessao->Verify();
      // Both directions count: a refused code must hold the focus and an accepted one must let it
      // go.
      EXPECT_EQ(f.ActiveControl() == e, c.FocoFica);
      EXPECT_EQ(Campo(c.ColunaDescricao).AsString(), c.Descricao);
      if (c.FocoFica) ui::testing::EnterText(e, "");  // given up; the next field's entry leaves it
    }
  }
};

// The shared tail of the messages for inactive parties. The blanks at both ends belong to the
// expected text; the first separates it from the label put in front.
const char* const kInativado = " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";

TEST_F(Saidas, FreightBillLookups) {
  Edita([&](Editor& f) {
    // Held in a variable because the rows keep only the pointer from c_str(); the string has to
    // outlive the call to Roda.
    const std::string semEmpresa = "A Empresa Local será a mesma do título";
    // Unknown and inactive are told apart: supplier 99 does not exist and passes silently with no
    // name, while 21 is refused with its name showing. Its own SITUACAO is A; what is inactive is
    // its party 12, which agent 31 and the refused issuer share. An empty local company is no
    // error either, and shows a sentence in place of a name.
    Roda(f, {
                {"DBEdit35", "", mtInformation, "", false, "EMPRESA_LOCAL", semEmpresa.c_str()},
                {"DBEdit71", "", mtInformation, "", false, "EMPRESA_LOCAL_RECEBER", semEmpresa.c_str()},
                {"DBEdit35", "2", mtInformation, "", false, "EMPRESA_LOCAL", "Frigorífico Dois"},
                {"DBEdit32", "99", mtInformation, "", false, "DESC_FORNECEDOR_FRETE", ""},
                {"DBEdit32", "21", mtError, std::string("Atenção! Esse Fornecedor do Frete") + kInativado, true,
                 "DESC_FORNECEDOR_FRETE", "Fornecedor Parado"},
                {"DBEdit33", "21", mtError, std::string("Atenção! Esse Fornecedor Nota/Título") + kInativado, true,
                 "DESC_FORNECEDOR_TITULO_FRETE", "Fornecedor Parado"},
                {"DBEdit53", "21", mtError, std::string("Atenção! Esse Fornecedor para Importação") + kInativado, true,
                 "DESC_FORNECEDOR_IMPORT_FRETE", "Fornecedor Parado"},
                {"DBEdit53", "20", mtInformation, "", false, "DESC_FORNECEDOR_IMPORT_FRETE", "Transp Fornecedora"},
                {"DBEdit64", "31", mtError, std::string("Atenção! Esse Agente (Guia Frete)") + kInativado, true,
                 "NOME_AGENTE_RECEBER_FRETE", "Agente Parado"},
                // A party that is a carrier not issuing bills is no issuer: warned, the focus back in the field.
                {"edtEmitente", "11", mtWarning, "ATENÇÃO! Emitente não localizado, por favor verifique!", true,
                 "RAZAO_EMITENTE", ""},
                {"edtEmitente", "12", mtError, std::string("Atenção! Esse Emitente (Guia Frete)") + kInativado, true,
                 "RAZAO_EMITENTE", "Parte 12"},
                {"edtEmitente", "10", mtInformation, "", false, "RAZAO_EMITENTE", "Parte 10"},
                {"edtInstCobranca", "8", mtWarning, "Instrução de Cobrança inválida ou não cadastrada.", true,
                 "DESC_INSTRUCAO_COBRANCA", ""},
                {"edtInstCobranca", "9", mtInformation, "", false, "DESC_INSTRUCAO_COBRANCA", "Prorrogar"},
                // An inactive order category shows no name; any commitment, active or not, shows its own.
                {"DBEdit58", "51", mtInformation, "", false, "DESC_CATEGORIA_FRETE_SAIDA", ""},
                {"DBEdit31", "602", mtInformation, "", false, "DESC_EMPENHO_FRETE", "Antigo"},
                {"DBEdit21", "9999", mtInformation, "", false, "DESC_NATUREZA_DE", ""},
            });
    // The issuer field was refused 11 and 12 before it took 10; the code in the record has to be
    // the accepted one.
    EXPECT_EQ(Campo("CODIGO_EMITENTE").AsString(), "10");
  });
}

TEST_F(Saidas, FreightClosingExpensesAndTemplate) {
  // The fee is switched on in the row before opening, because edtDespesaTaxaEntrega is read-only
  // while it is off and could not be typed into.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET TAXA_ENTREGA_SETOR = 1 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const std::string credito = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
  Edita([&](Editor& f) {
    // Expense code 1 has type C and code 2 type D. DBEdit75 takes code 2, while the unloading and
    // delivery fee fields turn it down with the credit message and answer the unknown 99 with
    // another. Template 70 exists but belongs to process 7, so its refusal differs from that of
    // 99, which does not exist.
    Roda(f, {
                {"DBEdit75", "2", mtInformation, "", false, "DESCRICAO_DESPESA", "Rastreador"},
                {"edtDespesaDescarga", "2", mtWarning, credito, true, "DESCRICAO_DESPESA_DESCARGA", ""},
                {"edtDespesaDescarga", "99", mtWarning, "Tipo Despesa inválido ou não cadastrado.", true,
                 "DESCRICAO_DESPESA_DESCARGA", ""},
                {"edtDespesaTaxaEntrega", "2", mtWarning, credito, true, "DESCRICAO_DESPESA_TAXA_ENTREGA", ""},
                {"edtDespesaTaxaEntrega", "99", mtWarning, "Tipo Despesa Taxa Entrega inválido ou não cadastrado.",
                 true, "DESCRICAO_DESPESA_TAXA_ENTREGA", ""},
                {"edtAutoTextoEmail", "70", mtWarning,
                 "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo "
                 "Logística.",
                 true, "DESC_AUTO_TEXTO_EMAIL", ""},
                {"edtAutoTextoEmail", "99", mtWarning,
                 "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.", true,
                 "DESC_AUTO_TEXTO_EMAIL", ""},
                {"edtAutoTextoEmail", "50", mtInformation, "", false, "DESC_AUTO_TEXTO_EMAIL", "Fechamento"},
                {"DBEdit36", "99", mtInformation, "", false, "DESC_CATEGORIA_VIAGEM", ""},
                {"edtDespesaTaxaEntrega", "1", mtInformation, "", false, "DESCRICAO_DESPESA_TAXA_ENTREGA", "Descarga"},
            });
    // The fields show codes and the record keeps ids: code 2 in DBEdit75 is stored as 12, and code
    // 1 in the fee field as 11.
    EXPECT_EQ(Campo("SEQUENCIAL_TIPO_DESPESA").AsInteger(), 12);
    EXPECT_EQ(Campo("DESPESA_TAXA_ENTREGA").AsInteger(), 11);
    // Switching the fee off greys its field and empties code, id and name.
    VaiPara(f.ckbCalcularTaxaEntregaSetor);
    Click(f.ckbCalcularTaxaEntregaSetor);
    // The field turns read-only but can still be clicked into, which is why F3 needs a rule of its
    // own further down.
    EXPECT_TRUE(f.edtDespesaTaxaEntrega->ReadOnly());
    EXPECT_EQ(f.edtDespesaTaxaEntrega->Color(), clBtnFace);
    EXPECT_FALSE(f.btnDespesaTaxaEntrega->Enabled());
    // All three have to go together: an id left behind would be saved as the fee's expense
    // although the fee is off.
    for (const char* c : {"CODIGO_DESPESA_TAXA_ENTREGA", "DESPESA_TAXA_ENTREGA", "DESCRICAO_DESPESA_TAXA_ENTREGA"})
      EXPECT_TRUE(Campo(c).IsNull()) << c;
    // F3 in the read-only field opens nothing while the fee is off.
    ui::testing::ClickInto(f.edtDespesaTaxaEntrega);
    // 114 is the virtual key code of F3. No dialog is queued at this point, so one that opened
    // would meet no expectation.
    ui::testing::Key(114);
    Click(f.ckbCalcularTaxaEntregaSetor);
    EXPECT_FALSE(f.edtDespesaTaxaEntrega->ReadOnly());
    ui::testing::ClickInto(f.edtDespesaTaxaEntrega);
    // With the fee on again the same key must open the list. The dialog is queued first, and the
    // Verify below fails if the key did not bring it up.
    Pesquisa(nullptr, "");
    ui::testing::Key(114);
    sessao->Verify();
  });
}

TEST_F(Saidas, ReceptionLookups) {
  // The default warehouse, the return blocking and the pallet fields are locked while their boxes
  // are off, so the three flags are set before the editor opens.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET UTILIZA_ALMOX_PADRAO_RECEPCAO = 1, ATIVA_BLOQUEIO_DEVOLUCAO = 1, "
       "PALLETIZA_AUTOMATICO_RECEPCAO = 1 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const std::string almoxarifado = "Atenção! Almoxarifado não cadastrado ou inativo no sistema! ";
  Edita([&](Editor& f) {
    // The reasons for refusing have separate texts: layout 5 does not exist while layout 2 is
    // inactive. The blocking reason goes through three refusals, 9 unknown, 3 inactive and 2 of
    // type D, before 1 is accepted. The sector does the same with 5 and 2 before its 1.
    Roda(f, {
                {"dbLayoutTesteira", "5", mtError, "Layout (5) inexistente! Por favor, verifique!", true,
                 "DESCRICAO_LAYOUT_TST_RECEPCAO", ""},
                {"dbLayoutTendal", "2", mtError, "O Layout (2) encontra-se inativo! Por favor, verifique! ", true,
                 "DESCRICAO_LAYOUT_TND_RECEPCAO", ""},
                {"edtEtiquetaLote", "2", mtError, "O Layout (2) encontra-se inativo! Por favor, verifique! ", true,
                 "DESC_LAYOUT_ETQ_LOTE_RECEP", ""},
                {"edtEtiquetaLote", "1", mtInformation, "", false, "DESC_LAYOUT_ETQ_LOTE_RECEP", "Testeira 10x15"},
                // Another company's warehouse: refused as the default one, accepted for returns.
                {"edtAlmoxarifadoPadrao", "8", mtError, almoxarifado, true, "DESCRICAO_ALMOX_DEFAULT", ""},
                {"DBEdit49", "9", mtError, almoxarifado, true, "NOME_ALMOXARIFADO_DEVOLUCAO", ""},
                {"DBEdit49", "8", mtInformation, "", false, "NOME_ALMOXARIFADO_DEVOLUCAO", "Filial"},
                {"Edit_CodigoSetor", "5", mtWarning, "Setor Responsável inválido ou não cadastrado.", true,
                 "DESCRICAO_SETOR", ""},
                {"Edit_CodigoSetor", "2", mtWarning, "Setor Responsável Extinto inativo no sistema.", true,
                 "DESCRICAO_SETOR", ""},
                {"Edit_CodigoSetor", "1", mtInformation, "", false, "DESCRICAO_SETOR", "Qualidade"},
                {"Edt_CodigoMotivoBloqueio", "9", mtWarning, "Motivo Bloqueio inválido ou não cadastrado.", true,
                 "DESCRICAO_MOTIVO", ""},
                {"Edt_CodigoMotivoBloqueio", "3", mtWarning, "Motivo Bloqueio Velho inativo no sistema.", true,
                 "DESCRICAO_MOTIVO", ""},
                {"Edt_CodigoMotivoBloqueio", "2", mtWarning, "Motivo Bloqueio Avaria não é do tipo de Bloqueio.",
                 true, "DESCRICAO_MOTIVO", ""},
                {"Edt_CodigoMotivoBloqueio", "1", mtInformation, "", false, "DESCRICAO_MOTIVO", "Análise"},
            });
    EXPECT_TRUE(Campo("ALMOXARIFADO_PADRAO_RECEPCAO").IsNull());  // the refused code is emptied
    // Letters in a layout number: refused with the conversion's error, the focus kept, nothing stored.
    sessao->ExpectErrorBox("").TextMatches([](const std::string& t) { return !t.empty(); });
    // The wording belongs to the conversion, so the expectation above asks only for some text;
    // what is checked closely is that the focus stays and the column remains null.
    Sai(f.dbLayoutTesteira, "abc");
    sessao->Verify();
    EXPECT_EQ(f.ActiveControl(), f.dbLayoutTesteira);
    EXPECT_TRUE(Campo("ID_LAYOUT_TESTEIRA_RECEPCAO").IsNull());
    // Emptied so that moving on to the next field does not raise the conversion error a second
    // time.
    ui::testing::EnterText(f.dbLayoutTesteira, "");
    // Both fields were given code 1, but the record holds the ids behind it: 100 for the sector
    // and 200 for the blocking reason.
    EXPECT_EQ(Campo("ID_SETOR_INDUSTRIA").AsInteger(), 100);
    EXPECT_EQ(Campo("ID_MOTIVO_BLOQUEIO").AsInteger(), 200);
    // An unknown pallet is only a warning: the number stays, the focus moves on.
    sessao->ExpectBox(".:: Advertência ::.", "Pallet informado \"777\" não encontrado!", MB_OK | MB_ICONWARNING);
    Sai(f.dbPalletRecepcaoPrd, "777");
    EXPECT_EQ(Campo("ID_PALLET_RECEPCAO_PRODUTO").AsInteger(), 777);
    EXPECT_NE(f.ActiveControl(), f.dbPalletRecepcaoPrd);
    // The pallet list: kind, situation, order and boxes of each pallet.
    sessao->ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      // The columns are read by position, so their order in the search matters: 1 is the kind, 2
      // the situation, 3 the order and 4 the number of boxes. Pallet 900 has TIPO_PALLET M and
      // SITUACAO C, shown as "Misto" and "COMPLETO".
      ASSERT_TRUE(p.cdsMain->Locate("N° Pallet", Variant(900)));
      EXPECT_EQ(p.cdsMain->Fields()[1].AsString(), "Misto");
      EXPECT_EQ(p.cdsMain->Fields()[2].AsString(), "COMPLETO");
      // The order number is padded with zeros to eight digits and joined to its description, so 42
      // becomes 00000042.
      EXPECT_EQ(p.cdsMain->Fields()[3].AsString(), "00000042 - Exportação");
      // Counts the two LOTE_ENTRADA rows that SetUp ties to pallet 900.
      EXPECT_EQ(p.cdsMain->Fields()[4].AsInteger(), 2);
      // This Locate also makes the choice: the cursor rests on 901 when B_OK is clicked, and 901
      // then replaces the 777 typed before.
      ASSERT_TRUE(p.cdsMain->Locate("N° Pallet", Variant(901)));
      EXPECT_EQ(p.cdsMain->Fields()[1].AsString(), "Normal");
      EXPECT_EQ(p.cdsMain->Fields()[2].AsString(), "IMCOMPLETO");
      Click(p.B_OK);
    });
    Click(f.btnPsqPallet);
    EXPECT_EQ(Campo("ID_PALLET_RECEPCAO_PRODUTO").AsInteger(), 901);
  });
}

}  // namespace

namespace {

using ui::testing::CanUserReach;
using ui::testing::Click;

TEST_F(FreteRecepcao, TheCteBoxFreesItsGroupAndTheChartOfAccountsNamesTheAccounts) {
  // Both switches are set before opening: UTILIZA_CTE frees the group, and PLANO_CONTAS_UNIFICADO
  // turns the captions from "Empenho" into "Conta Contábil".
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET UTILIZA_CTE = 1 WHERE CODIGO_EMPRESA = 1");
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    EXPECT_EQ(f.Label35->Caption(), "Conta Contábil");
    EXPECT_EQ(f.Label65->Caption(), "Conta Contábil Dentro do Estado");
    EXPECT_EQ(f.Label66->Caption(), "Conta Contábil Fora do Estado");
    VaiPara(f.DBCheckBox57);
    // The controls that the box locks and frees, set against those below that it must leave alone
    // in either state.
    const std::vector<TControl*> grupo = {f.DBEdit77, f.DBEdit76, f.DBEdit80, f.cxDBRadioGroup5, f.DBCheckBox58,
                                          f.DBEdit84};
    const std::vector<TControl*> livres = {f.edtEmitente, f.edtInstCobranca, f.DBCheccValidaMotorista, f.DBCheckBox75};
    // CanUserReach is asked rather than Enabled because the rule disables GroupBox25 as a whole,
    // and a VCL child keeps its own Enabled at true inside a disabled parent.
    for (TControl* c : grupo) EXPECT_TRUE(CanUserReach(c)) << c->Name();
    // The flag was stored as 1, so this click unticks the box.
    Click(f.DBCheckBox57);
    for (TControl* c : grupo) EXPECT_FALSE(CanUserReach(c)) << c->Name();
    for (TControl* c : livres) EXPECT_TRUE(CanUserReach(c)) << c->Name();
    // F3 in the payable title's account opens that field's list: active financial commitments.
    VaiPara(f.DBEdit31);
    ui::testing::ClickInto(f.DBEdit31);
    std::vector<std::string> contas;
    Pesquisa(&contas, "601");
    ui::testing::Key(114);
    sessao->Verify();
    // The whole list is compared, not just the chosen entry: 602 must be missing because it is
    // inactive, though typing 602 into the same field does show its name.
    EXPECT_EQ(contas, (std::vector<std::string>{"601"}));
    EXPECT_EQ(Campo("DESC_EMPENHO_FRETE").AsString(), "Fretes");
  });
  // Reopened: the box unticked and saved keeps the group locked.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET UTILIZA_CTE = 0 WHERE CODIGO_EMPRESA = 1");
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 0");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    // No click comes before this: the lock has to be applied from the stored value as the editor
    // opens.
    EXPECT_FALSE(f.GroupBox25->Enabled());
    EXPECT_EQ(f.Label35->Caption(), "Empenho");
    EXPECT_EQ(f.Label65->Caption(), "Empenho Dentro do Estado");
  });
}

TEST_F(FreteRecepcao, ReceptionEnablingRulesOnOpeningAndOnClick) {
  // The flags the rules read get known values first: palletizing, return form and blocking off,
  // and the default warehouse on with code 7. The checks right after opening depend on exactly
  // this mix.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET PALLETIZA_AUTOMATICO_RECEPCAO = 0, UTILIZA_ALMOX_PADRAO_RECEPCAO = 1, "
       "ALMOXARIFADO_PADRAO_RECEPCAO = 7, FORMA_DEVOLUCAO_PALLET = 0, ATIVA_BLOQUEIO_DEVOLUCAO = 0 "
       "WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    EXPECT_FALSE(f.dbPalletRecepcaoPrd->Enabled());
    EXPECT_FALSE(f.btnPsqPallet->Enabled());
    EXPECT_TRUE(f.edtAlmoxarifadoPadrao->Enabled());
    // Only the code 7 is stored; the label's text is the name looked up for it on opening.
    EXPECT_EQ(f.txtAlmoxarifadoPadrao->Caption(), "Central");
    EXPECT_FALSE(f.rdgFormaDevolucao->Enabled());
    EXPECT_FALSE(f.Edit_CodigoSetor->Enabled());
    EXPECT_FALSE(f.SpB_MotivoBloqueio->Enabled());
    // The note is locked by being read-only, whereas the sector edit and the reason's button are
    // disabled, so each is checked by its own property.
    EXPECT_TRUE(f.Memo_ObservacaoBloqueioEtiquetas->ReadOnly());
    EXPECT_EQ(f.Edt_CodigoMotivoBloqueio->Color(), clBtnFace);
    // Palletizing frees the pallet at once; the two other boxes re-apply the rule unchanged.
    VaiPara(f.DbCbPalletizaAutomatico);
    Click(f.DbCbPalletizaAutomatico);
    EXPECT_EQ(Campo("PALLETIZA_AUTOMATICO_RECEPCAO").AsInteger(), 1);
    EXPECT_TRUE(f.dbPalletRecepcaoPrd->Enabled());
    // A click on either of these boxes must neither lock the pallet again nor change the
    // palletizing flag; a rule that toggled instead of reading the flag would fail here.
    for (TDBCheckBox* c : {f.chkUtilizarDataAtualBO, f.chkPermitirReceberProdPesoPadrao}) {
      Click(c);
      EXPECT_TRUE(f.lblPallet->Enabled()) << c->Name();
      EXPECT_EQ(Campo("PALLETIZA_AUTOMATICO_RECEPCAO").AsInteger(), 1) << c->Name();
    }
    // Without a default warehouse its code and name are emptied.
    Click(f.ckbUtilizaAlmoxarifadoPadrao);
    EXPECT_FALSE(f.edtAlmoxarifadoPadrao->Enabled());
    // Locking the field is not enough: a code left in the record would still be saved while the
    // box is off.
    EXPECT_TRUE(Campo("ALMOXARIFADO_PADRAO_RECEPCAO").IsNull());
    EXPECT_TRUE(Campo("DESCRICAO_ALMOX_DEFAULT").IsNull());
    VaiPara(f.chbFormaDevolucao);
    Click(f.chbFormaDevolucao);
    EXPECT_TRUE(f.rdgFormaDevolucao->Enabled());
    // Ticking the blocking with an empty note writes the default one.
    Click(f.CkB_AtivaBloqueioAutomaticoEtiquetas);
    // The reverse of the state found on opening: the sector edit is enabled and white again, and
    // the note can be written.
    EXPECT_TRUE(f.Edit_CodigoSetor->Enabled());
    EXPECT_EQ(f.Edit_CodigoSetor->Color(), clWindow);
    EXPECT_FALSE(f.Memo_ObservacaoBloqueioEtiquetas->ReadOnly());
    EXPECT_EQ(f.Memo_ObservacaoBloqueioEtiquetas->Text(),
              "Bloqueado automaticamente na Devolução para análise da Qualidade");
  });
  // A note already written stays; an active blocking frees its controls on opening.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET OBSERVACAO = 'Avaliar lote' WHERE CODIGO_EMPRESA = 1");
  // The note is stored and the record fetched again before the tick, so the box finds text in
  // OBSERVACAO and must not replace it with the default.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    VaiPara(f.CkB_AtivaBloqueioAutomaticoEtiquetas);
    Click(f.CkB_AtivaBloqueioAutomaticoEtiquetas);
    EXPECT_EQ(f.Memo_ObservacaoBloqueioEtiquetas->Text(), "Avaliar lote");
  });
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ATIVA_BLOQUEIO_DEVOLUCAO = 1 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    // Nothing is clicked here; the stored flag alone has to free the reason and the note.
    EXPECT_TRUE(f.Edt_CodigoMotivoBloqueio->Enabled());
    EXPECT_FALSE(f.Memo_ObservacaoBloqueioEtiquetas->ReadOnly());
  });
}

// The list is written as each button's action ends, whether the record is saved or not.
TEST_F(FreteRecepcao, PermittedUsersAreWrittenAtOnceAndARefusedWriteIsShown) {
  const std::string tabela = "ZELOR_VEN.PERMISSAO_CONTROLE_VIDA_RECEP";
  // ANA is permitted for company 1 and BRUNO, in the next row, only for company 2. BRUNO must
  // therefore still be offered to company 1, and company 2's row must outlast the whole test.
  Exec("INSERT INTO " + tabela + " (ID_PERMIS_CONTROLE_VIDA_RECEP, CODIGO_EMPRESA, USUARIO) VALUES (90, 1, 'ANA')");
  Exec("INSERT INTO " + tabela + " (ID_PERMIS_CONTROLE_VIDA_RECEP, CODIGO_EMPRESA, USUARIO) VALUES (91, 2, 'BRUNO')");
  // This index is what makes the database refuse a second row for the same company and user. The
  // two rows above do not clash, so it can be created after them.
  Exec("CREATE UNIQUE INDEX ZELOR_VEN.UQ_PERMIS_VIDA_TESTE ON " + tabela + " (CODIGO_EMPRESA, USUARIO)");
  Edita([&](Editor& f) {
    // One and not two: the list is limited to the company being edited.
    EXPECT_EQ(f.Q_PermissoesControleVida->RecordCount(), 1);
    VaiPara(f.btnUsuarioPermissaoPedido);
    std::vector<std::string> oferecidos;
    // Queued before the click, and collecting what is offered so that the candidates can be
    // compared as a whole.
    Pesquisa(&oferecidos, "BRUNO");
    Click(f.btnUsuarioPermissaoPedido);
    // Sorted because the order in which the accounts are offered is not part of what is checked.
    std::sort(oferecidos.begin(), oferecidos.end());
    EXPECT_EQ(oferecidos, (std::vector<std::string>{"BRUNO", "VENDAS"}));  // ANA is permitted already
    // The row is in the table while the editor is still open, with its key already filled in.
    EXPECT_EQ(Conta(tabela, "CODIGO_EMPRESA = 1 AND USUARIO = 'BRUNO' AND ID_PERMIS_CONTROLE_VIDA_RECEP IS NOT NULL"),
              "1");
    EXPECT_EQ(f.Q_PermissoesControleVida->RecordCount(), 2);
    // Someone else permits VENDAS while the list is open: the database refuses the second row.
    sessao->ExpectModal<TF_PesquisaGlobalXE>([this](TF_PesquisaGlobalXE& p) {
      // Runs while the dialog is open, that is, after the accounts were listed and before the
      // choice is written: the moment in which somebody else's row can get ahead. Row 92 takes
      // VENDAS for company 1, so the write that follows the choice breaks the unique index.
      Exec("INSERT INTO ZELOR_VEN.PERMISSAO_CONTROLE_VIDA_RECEP (ID_PERMIS_CONTROLE_VIDA_RECEP, CODIGO_EMPRESA, "
           "USUARIO) VALUES (92, 1, 'VENDAS')");
      // Searches by the first column, whatever its name; the cursor then rests on VENDAS for B_OK.
      ASSERT_TRUE(p.cdsMain->Locate(p.cdsMain->Fields()[0].FieldName(), Variant("VENDAS")));
      Click(p.B_OK);
    });
    // ORA-00001 is Oracle's code for a violated unique constraint. Only the code is matched, since
    // the rest of the text can vary with language and names.
    sessao->ExpectErrorBox("").TextMatches([](const std::string& t) { return t.find("ORA-00001") != std::string::npos; });
    Click(f.btnUsuarioPermissaoPedido);
    sessao->Verify();
    // The three are ANA, BRUNO and row 92 put in from outside, so the list was read again after
    // the refusal instead of keeping its own failed row.
    EXPECT_EQ(f.Q_PermissoesControleVida->RecordCount(), 3);  // the list as the database holds it
    // A refused row left in the cache would be sent again with the next write and refused again,
    // blocking the deletions below.
    EXPECT_FALSE(f.Q_PermissoesControleVida->UpdatesPending());
    EXPECT_EQ(Conta(tabela, "CODIGO_EMPRESA = 1 AND USUARIO = 'VENDAS'"), "1");
    // Removing asks; No keeps the row, Yes deletes it.
    ASSERT_TRUE(f.Q_PermissoesControleVida->Locate("USUARIO", Variant("ANA")));
    // The default course is to keep the row: after No it must still be in the table.
    sessao->ExpectMessage(mtWarning, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
    Click(f.btnExcluiUsuarioRecep);
    EXPECT_EQ(Conta(tabela, "USUARIO = 'ANA'"), "1");
    // The cursor is placed again because the button deletes the current row, and the first attempt
    // may have moved it.
    ASSERT_TRUE(f.Q_PermissoesControleVida->Locate("USUARIO", Variant("ANA")));
    sessao->ExpectMessage(mtWarning, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.btnExcluiUsuarioRecep);
    EXPECT_EQ(Conta(tabela, "USUARIO = 'ANA'"), "0");
  });
  // Opened again without a save having been clicked: the addition and the deletion have both held,
  // leaving BRUNO and VENDAS.
  Edita([&](Editor& f) {
    EXPECT_FALSE(f.Q_PermissoesControleVida->Locate("USUARIO", Variant("ANA")));
    EXPECT_EQ(f.Q_PermissoesControleVida->RecordCount(), 2);
  });
  // BRUNO's row for the other company is untouched by everything done to company 1's list.
  EXPECT_EQ(Conta(tabela, "CODIGO_EMPRESA = 2"), "1");
}

}  // namespace

namespace {

using ui::testing::Click;

// A refused save moves the focus to the freight or reception control it names.
TEST_F(FreteRecepcao, RefusedSavesFocusTheirControlOnTheseTabs) {
  const char* const aba = " para a aba Recepção de Produtos- > Devolução Entrada Física.";
  const struct {
    // The SET part of an UPDATE. It puts the stored record into a state the save must refuse;
    // typing the same codes would already be stopped by the exit checks of the fields.
    const char* Ajuste;
    bool MostraAntes;  // checks that do not bring their tab forward focus only a control on screen
    TMsgDlgType Tipo;
    std::string Mensagem;
    // Kept as a name and looked up in each case, since every case opens the editor anew and a
    // pointer from an earlier one would be stale.
    const char* Foco;
  } casos[] = {
      {"TAXA_ENTREGA_SETOR = 1", true, mtError,
       "ATENÇÃO! É obrigatório informar a Despesa Taxa Entrega. Por favor verifique.", "edtDespesaTaxaEntrega"},
      {"ID_AUTO_TEXTO_LOGISTICA = 70", false, mtWarning,
       "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo Logística.",
       "edtAutoTextoEmail"},
      {"ATIVA_BLOQUEIO_DEVOLUCAO = 1", false, mtError,
       std::string("Atenção! Não foi informado o Setor Responsável") + aba, "Edit_CodigoSetor"},
      {"ATIVA_BLOQUEIO_DEVOLUCAO = 1, ID_SETOR_INDUSTRIA = 101, ID_MOTIVO_BLOQUEIO = 200, OBSERVACAO = 'x'", false,
       mtWarning, "Setor Responsável Extinto inativo no sistema.", "Edit_CodigoSetor"},
      {"ID_LAYOUT_TENDAL_RECEPCAO = 2", true, mtWarning,
       "O \"Layout Tendal\" (2) da aba \"Recepção de Produtos\" encontra-se inativo! Por favor, verifique! ",
       "dbLayoutTendal"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Ajuste);
    // Each case starts from these four settings switched off, or the setting of an earlier case
    // could be refused first and hide the one being tried. The sector, reason and note of the
    // fourth case stay in the row, which the last case tolerates because the blocking is off
    // again.
    Exec("UPDATE ZELOR_VEN.PARAMETROS SET TAXA_ENTREGA_SETOR = 0, ID_AUTO_TEXTO_LOGISTICA = NULL, "
         "ATIVA_BLOQUEIO_DEVOLUCAO = 0, ID_LAYOUT_TENDAL_RECEPCAO = NULL WHERE CODIGO_EMPRESA = 1");
    Exec(std::string("UPDATE ZELOR_VEN.PARAMETROS SET ") + c.Ajuste + " WHERE CODIGO_EMPRESA = 1");
    // Fetches the record again so that the editor sees the values just written by the two updates.
    F_ParametrosVenda->btnLocalizaClick(nullptr);
    Edita([&](Editor& f) {
      auto* foco = dynamic_cast<TWinControl*>(f.FindComponent(c.Foco));
      ASSERT_NE(foco, nullptr);
      if (c.MostraAntes) VaiPara(foco);
      // A dataset field can be assigned only in edit or insert state, so the table is put into
      // edit before the assignment.
      F_ParametrosVenda->MainTable->Edit();
      Campo("DESCRICAO_DESPESA").SetAsString("");  // a change, so the save runs its checks
      sessao->ExpectMessage(c.Tipo, c.Mensagem, Buttons({mbOK}));
      Click(f.B_Grava);
      sessao->Verify();
      // The save was refused, so the editor has to stay open, the opposite of what Salva expects.
      EXPECT_FALSE(f.ModalRunEnded());
      // The message alone is not enough: the user must land in the control it speaks of, even when
      // its tab was not in front.
      EXPECT_EQ(f.ActiveControl(), foco);
    });
  }
}

}  // namespace
