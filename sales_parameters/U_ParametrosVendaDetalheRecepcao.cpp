// The product reception tab: label layouts, automatic palletizing, the
// default warehouse and the data the reception asks for; the handling of
// returned goods with the automatic blocking of their labels; the users who
// may receive products past a third of their life, a list written at once.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheListas.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Default note that CkB_AtivaBloqueioAutomaticoEtiquetasClick writes when blocking is ticked and
// the note is blank; text already there is kept.
const char* const kNotaBloqueio = "Bloqueado automaticamente na Devolução para análise da Qualidade";
// Shared by the three layout fields. It lists active layouts only, but a code can also be typed,
// so the exit handler repeats the active check itself.
const char* const kLayoutsAtivos =
    "SELECT ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.LAYOUT_EXP WHERE ATIVO = 1";
// The LEFT JOIN keeps pallets without a sales order, and the CASE leaves their order column null
// instead of a bare " - ". Order 123 shows as "00000123 - " plus its description. A TIPO_PALLET
// other than 'M', null included, reads as Normal, and a SITUACAO outside the three codes shows as
// null.
const char* const kPallets =
    "SELECT P.ID_PALLET \"N° Pallet\",\n"
    "       CASE WHEN P.TIPO_PALLET = 'M' THEN 'Misto' ELSE 'Normal' END \"Tipo Pallet\",\n"
    "       DECODE(P.SITUACAO, 'I', 'IMCOMPLETO', 'E', 'ENCERRADO', 'C', 'COMPLETO') \"Situação\",\n"
    "       CASE WHEN O.ID_ORDEM_VENDA IS NOT NULL\n"
    "            THEN LPAD(TO_CHAR(O.ID_ORDEM_VENDA), 8, '0') || ' - ' || O.DESCRICAO END \"Ordem Venda\",\n"
    "       (SELECT COUNT(*) FROM ZELOR_PCP.LOTE_ENTRADA L WHERE L.ID_PALLET = P.ID_PALLET) \"Qtd Caixas Palletizadas\"\n"
    "  FROM ZELOR_PCP.PALLET P\n"
    "  LEFT JOIN ZELOR_VEN.ORDEM_VENDA O ON O.ID_ORDEM_VENDA = P.ID_ORDEM_VENDA\n"
    " ORDER BY P.SITUACAO";
// Ends without WHERE or ORDER BY because the default warehouse lookup appends its own company
// WHERE to this text; adding a clause here would break that statement.
const char* const kAlmoxarifados =
    "SELECT CODIGO_ALMOXARIFADO \"Código\", NOME \"Almoxarifado\" FROM ZELOR_MAT.V_ALMOXARIFADO";

// A refused exit: the box, the focus in the field (when it can take it), a silent end.
[[noreturn]] void Recusa(TMsgDlgType tipo, const std::string& texto, TDBEdit* edit) {
  // The box comes first, since nothing after Abort runs. Callers must therefore finish clearing
  // their fields before they call this.
  MessageDlg(texto, tipo, Buttons({mbOK}));
  // SetFocus on a hidden or disabled control raises an error of its own, which would replace the
  // silent end.
  if (edit->CanFocus()) edit->SetFocus();
  // Abort raises the silent exception, which is what lets the function be declared as never
  // returning and lets callers leave out a return.
  Abort();
}

// A warehouse's name, of the company when one is given; Null when there is none.
Variant NomeAlmoxarifado(const Variant& codigo, const Variant& empresa) {
  ConsultaSessao c;
  // The company condition and the binding of its parameter below hang on the same test; if they
  // differed, the query would have an unbound parameter or the code would look for one that is not
  // in the text.
  c.q.SQL().SetText(std::string("SELECT NOME FROM ZELOR_MAT.V_ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :CODIGO") +
                    (empresa.IsNull() ? "" : " AND CODIGO_EMPRESA = :CODIGO_EMPRESA"));
  c.q.ParamByName("CODIGO").SetValue(codigo);
  if (!empresa.IsNull()) c.q.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
  c.q.Open();
  // Reads the first row only. Without a company, a code that exists in several companies gives the
  // name of whichever row comes first. A row with a null name looks the same to callers as no row.
  return c.q.IsEmpty() ? Variant(Null) : c.q.Fields()[0].Value();
}

}  // namespace

// Builds the three pages in turn, filling the member pointers that the handlers use, and registers
// the refresh steps last. The page control must already hold its three pages, in the order
// general, returns, permissions. With no parameters form the data source is null and the controls
// are created unbound.
void TF_ParametrosVendaDetalhe::CriaAbaRecepcao() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* geral = pgcRecepcao->Pages(0);
  TTabSheet* devolucao = pgcRecepcao->Pages(1);
  TTabSheet* permissoes = pgcRecepcao->Pages(2);
  auto texto = [this, ds](TWinControl* pai, const char* nome, const char* coluna) {
    return make<TDBText>(nome).Parent(pai).DataSource(ds).DataField(coluna).Get();
  };
  // Ties an edit and its button to a search query. The SQL is taken as a std::string by value and
  // copied into the lambda, so the stored callback does not depend on the caller's argument still
  // existing.
  auto liga = [](TDBEdit* e, TSpeedButton* b, std::string sql, int coluna, int operador,
                 std::function<void(TFDQuery&)> parametros = nullptr) {
    TCampoPesquisa c;
    c.SQL = [sql] { return sql; };
    c.DefaultField = coluna;
    c.DefaultOperator = operador;
    c.Parametros = std::move(parametros);
    c.Liga(e, b);
  };

  // Geral
  DBCheckBox25 = Marca(geral, "DBCheckBox25", "Utiliza Tara na Recepção", "TARA_RECEPCAO");
  // This column holds letters, P when ticked and B when cleared, so code that reads it cannot test
  // for 1 as the handlers below do with other columns.
  DBCheckBox25->SetValueChecked("P");
  DBCheckBox25->SetValueUnchecked("B");
  // Each row is component name, caption and column. A plain option needs only a new row; one with
  // behaviour also needs its pointer fetched by name after the loop. The names must be unique,
  // because FindComponent looks them up.
  const std::tuple<const char*, const char*, const char*> marcas[] = {
      {"DBCheckBox29", "Obrigatório informar Ordem de Compra nas Entradas", "OBRIGATORIO_ORDEM_COMPRA"},
      {"DBCheckBox30", "Obrigatório existir Documento Fiscal Cadastrado", "OBRIGATORIO_DOCUMENTO"},
      {"DBCheckBox31", "Utiliza Scanner Serial", "SCANNER_RECEPCAO"},
      {"DBCheckBox32", "Solicita Placa do Caminhão", "SOLICITA_PLACA_RECEPCAO"},
      {"DBCheckBox46", "Arredonda Peso das Gancheiras", "ARREDONDA_PESO_GANCHEIRA"},
      {"DbCbPalletizaAutomatico", "Palletizar automaticamente produtos de Linhas que obrigam Palletização",
       "PALLETIZA_AUTOMATICO_RECEPCAO"},
      {"chkEtiquetaFornecedores", "Utiliza Leitura de Etiqueta de Fornecedor", "UTILIZA_LEITURA_ETQ_FORNECEDOR"},
      {"chkConfirmacaoPesoTransferenciaTendal", "Utilizar Confirmação de Peso na Transferência de Produtos Tendal",
       "CONFIRMAR_PESO_TRANSFERENCIA"},
      {"DBCheckBox3", "Solicita Pecuarista na Recepção de Compra de Produtos", "SOLICITA_PECUARISTA_RECEPCAO"},
      {"ckbObrigatorioInformarTransportadora", "Obrigatório Informar Transportadora", "OBRIG_INF_TRANSP_RECEPCAO"},
      {"ckbValidaDocConsistEntradaProduto", "Validar Documento de acordo com a Consistência Entrada Produto",
       "VALIDA_DOC_REC_TRANSF_PRODUTO"},
      {"ckbUtilizaAlmoxarifadoPadrao", "Utiliza Almoxarifado Padrão", "UTILIZA_ALMOX_PADRAO_RECEPCAO"},
      {"ckbUtilizaTransProdRastreado", "Utiliza Transferência de Produtos Rastreados", "UTILIZA_TRANSF_PROD_RASTREADO"},
      {"chkUtilizarDataAtualBO", "Utlilizar Data Atual no Boletim Ocorrência e não Permiitr Alterar",
       "DATA_BOLETIM_OCORRENCIA_ATUAL"},
      {"chkPermitirCriarLiberarRecebimento",
       "Permitir criar e liberar Ordem de Recebimento sem chave de acesso informada", "PERMIT_LIBERAR_OR_SEM_CHAVE_NF"},
      {"chkPermitirReceberProdPesoPadrao", "Permitir receber produto com \"Peso Padrão\" por peso livre",
       "PERMITE_REC_PROD_PESO_PADRAO"},
  };
  for (auto [nome, caption, coluna] : marcas) Marca(geral, nome, caption, coluna);
  // Gives null when the name is unknown or belongs to another kind of control. The OnClick
  // assignments below use the result unchecked, so the strings must match the table exactly.
  auto marca = [this](const char* nome) { return dynamic_cast<TDBCheckBox*>(FindComponent(nome)); };
  DbCbPalletizaAutomatico = marca("DbCbPalletizaAutomatico");
  chkUtilizarDataAtualBO = marca("chkUtilizarDataAtualBO");
  chkPermitirReceberProdPesoPadrao = marca("chkPermitirReceberProdPesoPadrao");
  ckbUtilizaAlmoxarifadoPadrao = marca("ckbUtilizaAlmoxarifadoPadrao");
  // The three boxes share a handler that ignores its sender: whichever is clicked, it stores the
  // state of the palletizing box and refreshes the pallet controls.
  for (TDBCheckBox* c : {DbCbPalletizaAutomatico, chkUtilizarDataAtualBO, chkPermitirReceberProdPesoPadrao})
    c->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DbCbPalletizaAutomaticoClick);
  ckbUtilizaAlmoxarifadoPadrao->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::ckbUtilizaAlmoxarifadoPadraoClick);

  grpCamposSolicitados = make<TGroupBox>("grpCamposSolicitados").Parent(geral).Caption("Campos Solicitados");
  make<TLabel>("lblObrigatorio").Parent(grpCamposSolicitados).Caption("Obrigatório");
  // Each row pairs a box for "ask for this value" with a radio group for "it is mandatory": box
  // name, caption, its column, group name, its column. The two settings are stored in separate
  // columns.
  const std::tuple<const char*, const char*, const char*, const char*, const char*> campos[] = {
      {"chkQtdePecas", "Qtde Peças", "UTILIZA_QTDE_PECAS_RECEPCAO", "rdgPecas", "OBRIGA_QTDE_PECAS_RECEPCAO"},
      {"DBCheckBox61", "Data Abate", "UTILIZA_DATA_ABATE_RECEPCAO", "rdgDataAbate", "OBRIGA_DATA_ABATE_RECEPCAO"},
      {"chkDataProducao", "Data Produção", "UTILIZA_DATA_PRODUCAO_RECEPCAO", "rdgObrigatorioDataProducao",
       "OBRIGA_DATA_PRODUCAO_RECEPCAO"},
      {"DBCheckBoxDataValidadeRecepcao", "Data Validade", "UTILIZA_DATA_VALIDADE_RECEPCAO",
       "cxDBRadioGroupObrigaDataValidade", "OBRIGA_DATA_VALIDADE_RECEPCAO"},
      {"DBCheckBoxNumeroLoteRecepcao", "Número Lote", "UTILIZA_NUMERO_LOTE_RECEPCAO", "cxDBRadioGroupObrigaNumeroLote",
       "OBRIGA_NUMERO_LOTE_RECEPCAO"},
      {"chkSolicitarSIFCompraProdutos", "SIF", "SOLICITA_SIF_COMPRA_PRODUTOS", "rdgObrigaSIFCompraProdutos",
       "OBRIGA_SIF_COMPRA_PRODUTOS"},
  };
  for (auto [caixa, caption, coluna, grupo, obriga] : campos) {
    Marca(grpCamposSolicitados, caixa, caption, coluna);
    make<TDBRadioGroup>(grupo).Parent(grpCamposSolicitados).DataSource(ds).DataField(obriga).Items({"Sim", "Não"})
        .With([](TDBRadioGroup& r) {
          // Values match the items by position: "Sim" stores 1 and "Não" stores 0. Reordering one
          // list without the other would invert what is saved.
          r.SetValues({"1", "0"});
          r.SetColumns(2);
        });
  }
  DBCheckBoxNumeroLoteRecepcao = marca("DBCheckBoxNumeroLoteRecepcao");
  DBCheckBoxDataValidadeRecepcao = marca("DBCheckBoxDataValidadeRecepcao");
  cxDBRadioGroupObrigaNumeroLote = dynamic_cast<TDBRadioGroup*>(FindComponent("cxDBRadioGroupObrigaNumeroLote"));
  cxDBRadioGroupObrigaDataValidade = dynamic_cast<TDBRadioGroup*>(FindComponent("cxDBRadioGroupObrigaDataValidade"));

  // The first and third entries are addresses of member pointers, so the loop can create the
  // controls and fill the members in one pass. The last column named in a row receives the
  // layout's description.
  const std::tuple<TDBEdit**, const char*, TSpeedButton**, const char*, const char*, const char*, const char*,
                   const char*>
      layouts[] = {
          {&dbLayoutTesteira, "dbLayoutTesteira", &bPsqdbLayoutTesteira, "bPsqdbLayoutTesteira", "Layout Testeira",
           "ID_LAYOUT_TESTEIRA_RECEPCAO", "txtLayoutTesteira", "DESCRICAO_LAYOUT_TST_RECEPCAO"},
          {&dbLayoutTendal, "dbLayoutTendal", &bPsqLayoutTendal, "bPsqLayoutTendal", "Layout Tendal",
           "ID_LAYOUT_TENDAL_RECEPCAO", "txtLayoutTendal", "DESCRICAO_LAYOUT_TND_RECEPCAO"},
          {&edtEtiquetaLote, "edtEtiquetaLote", &btnEtiquetaLote, "btnEtiquetaLote", "Layout Etiqueta Lote",
           "ID_LAYOUT_ETIQUETA_LOTE_RECEP", "txtEtiquetaLote", "DESC_LAYOUT_ETQ_LOTE_RECEP"},
      };
  for (auto [edit, nomeEdit, botao, nomeBotao, caption, coluna, nomeTexto, descricao] : layouts) {
    make<TLabel>(std::string("lbl") + nomeEdit).Parent(geral).Caption(caption);
    // Sets the member and a local copy together; the exit lambda captures the local pointer by
    // value, because the loop's own variables are gone by the time it runs.
    TDBEdit* e = *edit = Edita(geral, nomeEdit, coluna);
    *botao = Botao(geral, nomeBotao);
    texto(geral, nomeTexto, descricao);
    liga(e, *botao, kLayoutsAtivos, 2, 1);
    // A structured binding cannot be captured by a lambda before C++20, hence the plain copy. It
    // points to a string literal, which lives as long as the program.
    const char* col = descricao;
    // Validates a typed layout and keeps its description column in step: blank clears it, a valid
    // code sets it, a refused code clears it and keeps the user in the field.
    e->OnExit = [this, e, col](TObject*) {
      const std::string typed = Trim(e->Text());
      TField& descricaoLayout = Campo(col);
      if (typed.empty()) {
        descricaoLayout.Clear();
        return;
      }
      // The lookup uses the field's value, not the text, so it relies on the edit having already
      // passed what was typed to its field when the exit runs.
      const Variant d = BuscaValorCampo("ZELOR_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", e->Field()->Value());
      const char* erro = nullptr;
      std::string fim;
      // Existence is tested first, and the active check is made only for a layout that was found.
      // Typing 7 for an unknown layout gives "Layout (7) inexistente! Por favor, verifique!".
      if (d.IsNull()) {
        erro = "Layout (";
        fim = ") inexistente! Por favor, verifique!";
      } else if (LayoutExpAtivo(e->Field()->AsFloat()) == 0) {
        erro = "O Layout (";
        fim = ") encontra-se inativo! Por favor, verifique! ";
      }
      if (erro) {
        // Must precede Recusa, which does not return; otherwise the description of the previous
        // layout would stay beside the refused code.
        descricaoLayout.Clear();
        Recusa(mtError, erro + e->Text() + fim, e);
      }
      descricaoLayout.SetValue(d);
    };
  }
  lblPallet = make<TLabel>("lblPallet").Parent(geral).Caption("Pallet");
  dbPalletRecepcaoPrd = Edita(geral, "dbPalletRecepcaoPrd", "ID_PALLET_RECEPCAO_PRODUTO");
  btnPsqPallet = Botao(geral, "btnPsqPallet");
  liga(dbPalletRecepcaoPrd, btnPsqPallet, kPallets, 2, 1);
  dbPalletRecepcaoPrd->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbPalletRecepcaoPrdExit);
  lblAlmoxarifadoPadrao = make<TLabel>("lblAlmoxarifadoPadrao").Parent(geral).Caption("Almoxarifado");
  edtAlmoxarifadoPadrao = Edita(geral, "edtAlmoxarifadoPadrao", "ALMOXARIFADO_PADRAO_RECEPCAO");
  btnAlmoxarifadoPadrao = Botao(geral, "btnAlmoxarifadoPadrao");
  txtAlmoxarifadoPadrao = texto(geral, "txtAlmoxarifadoPadrao", "DESCRICAO_ALMOX_DEFAULT");
  // The list is of the record's company once it has one.
  TCampoPesquisa almoxarifado;
  // The text is built when the search asks for it, not once here, so it follows the company of the
  // record current at that moment.
  almoxarifado.SQL = [this] {
    return std::string(kAlmoxarifados) + (Campo("CODIGO_EMPRESA").IsNull() ? "" : " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  };
  // Repeats the null test used for the SQL text: the parameter is created exactly when the text
  // mentions it. Change both together.
  almoxarifado.Parametros = [this](TFDQuery& q) {
    if (!Campo("CODIGO_EMPRESA").IsNull())
      q.Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
  };
  almoxarifado.Liga(edtAlmoxarifadoPadrao, btnAlmoxarifadoPadrao);
  edtAlmoxarifadoPadrao->OnExit = [this](TObject*) {
    if (edtAlmoxarifadoPadrao->Text().empty()) {
      Campo("DESCRICAO_ALMOX_DEFAULT").Clear();
      return;
    }
    // Passing the record's company checks a typed code against the same set of warehouses as the
    // search list. With a null company, both cover all of them.
    const Variant nome = NomeAlmoxarifado(Campo("ALMOXARIFADO_PADRAO_RECEPCAO").Value(), Campo("CODIGO_EMPRESA").Value());
    if (nome.IsNull()) {
      // Unlike the layout exit, a refused warehouse code is itself cleared along with its name, so
      // no invalid code stays in the record.
      Campo("ALMOXARIFADO_PADRAO_RECEPCAO").Clear();
      Campo("DESCRICAO_ALMOX_DEFAULT").Clear();
      MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", mtError, Buttons({mbOK}));
      Abort();
    }
    Campo("DESCRICAO_ALMOX_DEFAULT").SetValue(nome);
  };

  // Devolução Entrada Física
  make<TLabel>("lblDBEdit49").Parent(devolucao).Caption("Almoxarifado");
  DBEdit49 = Edita(devolucao, "DBEdit49", "ALMOXARIFADO_DEVOLUCAO");
  SpeedButton37 = Botao(devolucao, "SpeedButton37");
  texto(devolucao, "DBText43", "NOME_ALMOXARIFADO_DEVOLUCAO");
  // The returns warehouse is searched across all companies, and its exit passes Null as the
  // company to match. Filtering one without the other would let the list offer codes that the exit
  // refuses.
  liga(DBEdit49, SpeedButton37, kAlmoxarifados, 2, 1);
  DBEdit49->OnExit = [this](TObject*) {
    if (DBEdit49->Text().empty()) {
      Campo("NOME_ALMOXARIFADO_DEVOLUCAO").Clear();
      return;
    }
    const Variant nome = NomeAlmoxarifado(Campo("ALMOXARIFADO_DEVOLUCAO").Value(), Variant(Null));
    if (nome.IsNull()) {
      // Code and name are cleared together before the message and Abort, so the pair never
      // disagrees after a refusal.
      Campo("ALMOXARIFADO_DEVOLUCAO").Clear();
      Campo("NOME_ALMOXARIFADO_DEVOLUCAO").Clear();
      MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", mtError, Buttons({mbOK}));
      Abort();
    }
    Campo("NOME_ALMOXARIFADO_DEVOLUCAO").SetValue(nome);
  };
  chbFormaDevolucao = Marca(devolucao, "chbFormaDevolucao", "Utiliza Forma Devolução Pallet", "FORMA_DEVOLUCAO_PALLET");
  chbFormaDevolucao->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::chbFormaDevolucaoClick);
  // "Reutiliza Pallet Expedido" stores 0 and "Montar Novo Pallet" stores 1, again matched by
  // position.
  rdgFormaDevolucao = make<TDBRadioGroup>("rdgFormaDevolucao").Parent(devolucao).DataSource(ds)
                          .DataField("MONTAR_PALLET_DEVOLUCAO").Items({"Reutiliza Pallet Expedido", "Montar Novo Pallet"})
                          .With([](TDBRadioGroup& r) { r.SetValues({"0", "1"}); });
  CkB_AtivaBloqueioAutomaticoEtiquetas =
      Marca(devolucao, "CkB_AtivaBloqueioAutomaticoEtiquetas",
            "Ativa Bloqueio Automático de Etiquetas Recepcionadas por Devolução", "ATIVA_BLOQUEIO_DEVOLUCAO");
  CkB_AtivaBloqueioAutomaticoEtiquetas->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::CkB_AtivaBloqueioAutomaticoEtiquetasClick);
  make<TLabel>("lblSetorResponsavel").Parent(devolucao).Caption("Setor Responsável");
  Edit_CodigoSetor = Edita(devolucao, "Edit_CodigoSetor", "CODIGO_SETOR");
  SpB_SetorResponsavel = Botao(devolucao, "SpB_SetorResponsavel");
  texto(devolucao, "DBText11", "DESCRICAO_SETOR");
  // Offers active sectors only; Edit_CodigoSetorExit applies the same rule to a code typed by
  // hand.
  liga(Edit_CodigoSetor, SpB_SetorResponsavel,
       "SELECT CODIGO_SETOR \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_PCP.SETOR_INDUSTRIA WHERE ATIVO = 1 "
       "ORDER BY CODIGO_SETOR",
       2, 3);
  Edit_CodigoSetor->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::Edit_CodigoSetorExit);
  make<TLabel>("lblMotivoBloqueio").Parent(devolucao).Caption("Motivo Bloqueio");
  Edt_CodigoMotivoBloqueio = Edita(devolucao, "Edt_CodigoMotivoBloqueio", "CODIGO_MOTIVO_BLOQUEIO");
  SpB_MotivoBloqueio = Botao(devolucao, "SpB_MotivoBloqueio");
  texto(devolucao, "DBText10", "DESCRICAO_MOTIVO");
  // Restricted to active reasons of type 'B'. The exit handler makes the same two checks, so a
  // change to the condition here belongs there too.
  liga(Edt_CodigoMotivoBloqueio, SpB_MotivoBloqueio,
       "SELECT CODIGO_MOTIVO_BLOQUEIO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_PCP.MOTIVO_BLOQUEIO "
       "WHERE ATIVO = 1 AND TIPO = 'B' ORDER BY CODIGO_MOTIVO_BLOQUEIO",
       2, 3);
  Edt_CodigoMotivoBloqueio->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::Edt_CodigoMotivoBloqueioExit);
  make<TLabel>("lblObservacaoBloqueio").Parent(devolucao).Caption("Observação");
  // The note lives in a dataset of its own, not in the main record, which is why ticking the
  // blocking box has to put that query into edit separately. Input stops at 400 characters.
  Memo_ObservacaoBloqueioEtiquetas = make<TDBMemo>("Memo_ObservacaoBloqueioEtiquetas").Parent(devolucao)
                                         .DataSource(F_ParametrosVenda ? F_ParametrosVenda->DS_ObservacaoBloqueioDevolucao
                                                                       : nullptr)
                                         .DataField("OBSERVACAO").MaxLength(400);

  // Permissões
  chkUtilizaControleVida =
      Marca(permissoes, "chkUtilizaControleVida", "Utiliza Controle de Vida do Produto", "UTILIZA_CONTROLE_VIDA_RECEP");
  make<TLabel>("lblUsuarioPermissaoRecep").Parent(permissoes)
      .Caption("Usuário com permissão para recepcionar produtos com mais de 1/3 vida decorrido");
  // The join to PARAMETROS drops permissions of a company that has no parameters row. The table,
  // key column and sequence passed along belong to the same list and must change with the query.
  ListaDetalhe::Prepara(Q_PermissoesControleVida,
                        "SELECT R.ID_PERMIS_CONTROLE_VIDA_RECEP, R.CODIGO_EMPRESA, R.USUARIO\n"
                        "  FROM ZELOR_VEN.PERMISSAO_CONTROLE_VIDA_RECEP R, ZELOR_VEN.PARAMETROS P\n"
                        " WHERE P.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
                        "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.PERMISSAO_CONTROLE_VIDA_RECEP", "ID_PERMIS_CONTROLE_VIDA_RECEP",
                        "ZELOR_VEN.SQ_PERMIS_CONTROLE_VIDA_RECEP", false);
  ds_PermissoesControleVida = make<TDataSource>("ds_PermissoesControleVida");
  ds_PermissoesControleVida->SetDataSet(Q_PermissoesControleVida);
  // The grid is read-only, so users are added and removed through the two buttons below and not by
  // typing in a cell.
  grdUsuarioPermissaoRecep = make<TDBGrid>("grdUsuarioPermissaoRecep").Parent(permissoes).ReadOnly(true);
  grdUsuarioPermissaoRecep->SetDataSource(ds_PermissoesControleVida);
  btnUsuarioPermissaoPedido = Botao(permissoes, "btnUsuarioPermissaoPedido");
  btnUsuarioPermissaoPedido->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnUsuarioPermissaoPedidoClick);
  btnExcluiUsuarioRecep = Botao(permissoes, "btnExcluiUsuarioRecep");
  btnExcluiUsuarioRecep->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluiUsuarioRecepClick);

  // Registers, by name, the refreshes that bring dependent controls in line with the record. They
  // are lambdas, so the state is read when a step runs, not while the tab is being built.
  DefinePasso("HabilitaPalletRecepcao", [this] { HabilitaPalletRecepcao(); });
  DefinePasso("HabilitaAlmoxarifadoPadraoRecepcao", [this] { HabilitaAlmoxarifadoPadraoRecepcao(); });
  DefinePasso("chbFormaDevolucaoClick", [this] { chbFormaDevolucaoClick(chbFormaDevolucao); });
  // Takes the state from the stored column, whereas the click handler takes it from the checkbox.
  DefinePasso("HabilitaBloqueioAutomaticoEtiquetas",
              [this] { HabilitaBloqueioAutomaticoEtiquetas(Campo("ATIVA_BLOQUEIO_DEVOLUCAO").AsInteger() == 1); });
}

void TF_ParametrosVendaDetalhe::DbCbPalletizaAutomaticoClick(TObject*) {
  // The column is written before the refresh because HabilitaPalletRecepcao reads the column and
  // not the box; in the opposite order the controls could follow the old value. Outside edit mode
  // nothing is written and the controls follow the stored value.
  if (EmEdicao()) Campo("PALLETIZA_AUTOMATICO_RECEPCAO").SetAsInteger(DbCbPalletizaAutomatico->Checked() ? 1 : 0);
  HabilitaPalletRecepcao();
}

// Enables the pallet label, edit and button only when the column is 1. Switching the option off
// leaves the stored pallet in place, unlike the default warehouse, which is cleared.
void TF_ParametrosVendaDetalhe::HabilitaPalletRecepcao() {
  const bool liga = Campo("PALLETIZA_AUTOMATICO_RECEPCAO").AsInteger() == 1;
  lblPallet->SetEnabled(liga);
  dbPalletRecepcaoPrd->SetEnabled(liga);
  btnPsqPallet->SetEnabled(liga);
}

void TF_ParametrosVendaDetalhe::ckbUtilizaAlmoxarifadoPadraoClick(TObject*) {
  // Stored first for the same reason as the palletizing option: the refresh decides from the
  // column.
  if (EmEdicao()) Campo("UTILIZA_ALMOX_PADRAO_RECEPCAO").SetAsInteger(ckbUtilizaAlmoxarifadoPadrao->Checked() ? 1 : 0);
  HabilitaAlmoxarifadoPadraoRecepcao();
}

void TF_ParametrosVendaDetalhe::HabilitaAlmoxarifadoPadraoRecepcao() {
  const bool liga = Campo("UTILIZA_ALMOX_PADRAO_RECEPCAO").AsInteger() == 1;
  lblAlmoxarifadoPadrao->SetEnabled(liga);
  edtAlmoxarifadoPadrao->SetEnabled(liga);
  btnAlmoxarifadoPadrao->SetEnabled(liga);
  // Clearing applies only when the option is off and the record is being edited. Merely showing a
  // record with the option off must not try to change its fields.
  if (liga || !EmEdicao()) return;
  // The null test spares fields that are already empty a needless write. Code and name go
  // together, so no name remains without its code.
  for (const char* c : {"ALMOXARIFADO_PADRAO_RECEPCAO", "DESCRICAO_ALMOX_DEFAULT"})
    if (!Campo(c).IsNull()) Campo(c).Clear();
}

void TF_ParametrosVendaDetalhe::chbFormaDevolucaoClick(TObject*) {
  // Follows the box itself and only enables or disables the group; the choice already stored in
  // MONTAR_PALLET_DEVOLUCAO is kept while the group is disabled.
  rdgFormaDevolucao->SetEnabled(chbFormaDevolucao->Checked());
}

// The state comes in as an argument because the click handler knows it from the box and the
// registered step from the column. It touches only the controls, never the data.
void TF_ParametrosVendaDetalhe::HabilitaBloqueioAutomaticoEtiquetas(bool Ativo) {
  for (TControl* c : std::initializer_list<TControl*>{Edit_CodigoSetor, Edt_CodigoMotivoBloqueio, SpB_SetorResponsavel,
                                                      SpB_MotivoBloqueio})
    c->SetEnabled(Ativo);
  // The note becomes read-only instead of disabled, so its text can still be selected and
  // scrolled. The grey colour set below shows that it is locked, as for the two code fields.
  Memo_ObservacaoBloqueioEtiquetas->SetReadOnly(!Ativo);
  const TColor cor = Ativo ? clWindow : clBtnFace;
  Edit_CodigoSetor->SetColor(cor);
  Edt_CodigoMotivoBloqueio->SetColor(cor);
  Memo_ObservacaoBloqueioEtiquetas->SetColor(cor);
}

void TF_ParametrosVendaDetalhe::CkB_AtivaBloqueioAutomaticoEtiquetasClick(TObject*) {
  const bool ativo = CkB_AtivaBloqueioAutomaticoEtiquetas->Checked();
  HabilitaBloqueioAutomaticoEtiquetas(ativo);
  TFDQuery* obs = F_ParametrosVenda->Q_ObservacaoBloqueioDevolucao;
  // Nothing is done when the note's query is closed or already being edited. The default note is
  // thus considered only on the click that opens the edit: tick, untick and tick again, and the
  // later clicks leave the text as it is.
  if (!obs->Active() || obs->State() == dsEdit) return;
  obs->Edit();
  // Unticking also puts the query into edit but leaves its text alone. Trim makes a note of
  // nothing but spaces count as blank.
  if (ativo && Trim(obs->FieldByName("OBSERVACAO").AsString()).empty())
    obs->FieldByName("OBSERVACAO").SetAsString(kNotaBloqueio);
}

// Only warns: an unknown pallet is neither cleared nor refused, and with no Abort the user can
// move on. The layout and warehouse exits do stop the user.
void TF_ParametrosVendaDetalhe::dbPalletRecepcaoPrdExit(TObject*) {
  TField& pallet = Campo("ID_PALLET_RECEPCAO_PRODUTO");
  if (pallet.AsString().empty()) return;
  // Looks the key up by itself purely as an existence test; a Null result means there is no such
  // pallet.
  if (!BuscaValorCampo("ZELOR_PCP.PALLET", "ID_PALLET", "ID_PALLET", pallet.Value()).IsNull()) return;
  Application->MessageBox("Pallet informado \"" + pallet.AsString() + "\" não encontrado!", ".:: Advertência ::.",
                          MB_OK | MB_ICONWARNING);
}

namespace {

// The sector and reason exits: the row by its code, refused when unknown,
// inactive or (for a reason) not a blocking one; else its description and id.
void ConfereCodigo(TF_ParametrosVendaDetalhe& f, TDBEdit* edit, const char* sql, const char* codigo,
                   const char* descricao, const char* id, const std::string& nome, bool exigeBloqueio) {
  // Leaving the field outside edit mode must do nothing, since every path below writes to the
  // record.
  if (!f.EmEdicao()) return;
  // A blank code is allowed: it removes the description and the id that belonged to the former
  // code, and no query is run.
  if (Trim(f.Campo(codigo).AsString()).empty()) {
    f.Campo(descricao).Clear();
    f.Campo(id).Clear();
    return;
  }
  ConsultaSessao c;
  c.q.SQL().SetText(sql);
  // The SQL passed in must have a :CODIGO parameter and return DESCRICAO, ID and ATIVO, plus TIPO
  // when exigeBloqueio is true.
  c.q.ParamByName("CODIGO").SetValue(f.Campo(codigo).Value());
  c.q.Open();
  std::string texto;
  // The order matters: the later tests read the row, so an empty result has to be caught first.
  // TIPO is read only when a blocking reason is required, because the sector query does not select
  // it. An inactive reason of the wrong type is reported as inactive.
  if (c.q.IsEmpty())
    texto = nome + " inválido ou não cadastrado.";
  else if (c.q.FieldByName("ATIVO").AsFloat() == 0)
    texto = nome + " " + c.q.FieldByName("DESCRICAO").AsString() + " inativo no sistema.";
  else if (exigeBloqueio && c.q.FieldByName("TIPO").AsString() != "B")
    texto = nome + " " + c.q.FieldByName("DESCRICAO").AsString() + " não é do tipo de Bloqueio.";
  if (!texto.empty()) {
    // Cleared before Recusa ends the handler, so no id of an earlier sector or reason stays behind
    // the refused code. The code itself remains for the user to correct.
    f.Campo(descricao).Clear();
    f.Campo(id).Clear();
    Recusa(mtWarning, texto, edit);
  }
  f.Campo(descricao).SetValue(c.q.FieldByName("DESCRICAO").Value());
  // The record keeps both the code the user types and the internal id found here, so the two must
  // be updated together.
  f.Campo(id).SetValue(c.q.FieldByName("ID").Value());
}

}  // namespace

void TF_ParametrosVendaDetalhe::Edit_CodigoSetorExit(TObject*) {
  // NVL turns a null ATIVO into 0, so a sector without the flag is refused as inactive. The ID
  // alias lets the shared check read either table's key by one name.
  ConfereCodigo(*this, Edit_CodigoSetor,
                "SELECT DESCRICAO, ID_SETOR_INDUSTRIA ID, NVL(ATIVO, 0) ATIVO FROM ZELOR_PCP.SETOR_INDUSTRIA "
                "WHERE CODIGO_SETOR = :CODIGO",
                "CODIGO_SETOR", "DESCRICAO_SETOR", "ID_SETOR_INDUSTRIA", "Setor Responsável", false);
}

void TF_ParametrosVendaDetalhe::Edt_CodigoMotivoBloqueioExit(TObject*) {
  // The final true demands TIPO 'B', so this query also selects TIPO; an active reason of another
  // type is refused with its description in the message.
  ConfereCodigo(*this, Edt_CodigoMotivoBloqueio,
                "SELECT DESCRICAO, ID_MOTIVO_BLOQUEIO ID, NVL(ATIVO, 0) ATIVO, TIPO FROM ZELOR_PCP.MOTIVO_BLOQUEIO "
                "WHERE CODIGO_MOTIVO_BLOQUEIO = :CODIGO",
                "CODIGO_MOTIVO_BLOQUEIO", "DESCRICAO_MOTIVO", "ID_MOTIVO_BLOQUEIO", "Motivo Bloqueio", true);
}

void TF_ParametrosVendaDetalhe::btnUsuarioPermissaoPedidoClick(TObject*) {
  // Offers employees who have a username and are not yet on this company's list, which avoids
  // duplicates. The inner IS NOT NULL is essential: a single null in a NOT IN subquery would make
  // the condition true for nobody and the list would come up empty.
  ListaDetalhe::AdicionaUsuario(Q_PermissoesControleVida,
                                "SELECT F.USERNAME \"Usuário\" FROM ZELOR_RH.FUNCIONARIO F\n"
                                " WHERE F.USERNAME IS NOT NULL\n"
                                "   AND F.USERNAME NOT IN (SELECT X.USUARIO FROM ZELOR_VEN.PERMISSAO_CONTROLE_VIDA_RECEP X\n"
                                "                           WHERE X.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                "                             AND X.USUARIO IS NOT NULL)",
                                1, 1);
}

void TF_ParametrosVendaDetalhe::btnExcluiUsuarioRecepClick(TObject*) {
  TFDQuery* q = Q_PermissoesControleVida;
  // With the list closed or empty there is no current row to delete, so the question is not asked.
  if (!q->Active() || q->IsEmpty()) return;
  ListaDetalhe::ExcluiConfirmando(q, "Deseja excluir registro?", mtWarning);
}
