// The orders tab of the sales-parameters editor: order-entry options and
// lookups, the price-table numbering check, the expedition-form users, the
// delivery-date rule with its variants, the entry time window and the
// automatic cancellation. The detail tables are written at once.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheExcecoesHorario.h"
#include "sales_parameters/U_ParametrosVendaDetalheListas.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// One text for both places where an hour is typed: the weekday grid's validator and the exit of
// the cancellation hour.
const char* const kHoraInvalida = "Atenção! Hora Inválida. Por favor verifique.";

// The filter on ID_PROCESSO_NOTIFICACAO must match the condition the exit checks pass to
// DescricaoExigida. If the two differ, a text picked from this list could be refused on leaving
// the field, or a typed code accepted that the list does not offer.
const char* const kAutoTextos =
    "SELECT ID_AUTO_TEXTO \"Código\", NOME \"Nome\" FROM ZELOR.AUTO_TEXTO WHERE ID_PROCESSO_NOTIFICACAO = 7 "
    "ORDER BY NOME";
// Serves the lookups of both the SMS and the link-shortening fields. It has no filter, and the
// exit checks of those fields pass an empty condition to agree with it.
const char* const kApis = "SELECT ID_INTEGRACAO_API \"Código\", NOME \"Descrição\" FROM ZELOR_MAT.INTEGRACAO_API ORDER BY NOME";

// Hours are kept as numbers, as fractions of a day such as 17/24. The DESC_ columns turn them into
// text, cut to five characters for hh:mm, and the weekday name comes from DIA_SEMANA with 1 as
// Sunday and 7 as Saturday. These texts are expressions and not columns of the table, so a value
// typed into one of them reaches the table through BeforePost.
const char* const kColunasDataEntrega =
    "SELECT D.ID_PARAMETROS_DT_ENTREGA_PED, D.CODIGO_EMPRESA, D.DIA_SEMANA, D.ATE_HORARIO, D.ATE_NUMERO_DIAS,\n"
    "       D.APOS_HORARIO, D.APOS_NUMERO_DIAS, D.SEQUENCIAL_REGIAO_VENDA, D.SEQUENCIAL_LINHA,\n"
    "       SUBSTR(ZELOR.CONVERTE_NUMERO_EM_HORAS(D.ATE_HORARIO), 1, 5) DESC_ATE_HORARIO,\n"
    "       SUBSTR(ZELOR.CONVERTE_NUMERO_EM_HORAS(D.APOS_HORARIO), 1, 5) DESC_APOS_HORARIO,\n"
    "       DECODE(D.DIA_SEMANA, 1, 'Domingo', 2, 'Segunda-Feira', 3, 'Terça-Feira', 4, 'Quarta-Feira',\n"
    "              5, 'Quinta-Feira', 6, 'Sexta-Feira', 7, 'Sábado') DESCRICAO_SEMANA\n"
    "  FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED D\n";

// The general rows, or those of one region or one line: the three parts
// of the rule as one query, so that its rows stay updatable.
std::string TextoTabelaHorarios() {
  return std::string(kColunasDataEntrega) +
         " WHERE D.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
         "   AND ((:SEQUENCIAL_LINHA = 0 AND :SEQUENCIAL_REGIAO_VENDA = 0\n"
         "         AND D.SEQUENCIAL_REGIAO_VENDA IS NULL AND D.SEQUENCIAL_LINHA IS NULL)\n"
         "     OR (D.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA AND D.SEQUENCIAL_LINHA IS NULL\n"
         "         AND EXISTS (SELECT 1 FROM ZELOR_FIN.REGIAO_VENDA R\n"
         "                      WHERE R.SEQUENCIAL_REGIAO_VENDA = D.SEQUENCIAL_REGIAO_VENDA))\n"
         "     OR (D.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA AND D.SEQUENCIAL_REGIAO_VENDA IS NULL\n"
         "         AND EXISTS (SELECT 1 FROM ZELOR_VEN.LINHA L WHERE L.SEQUENCIAL_LINHA = D.SEQUENCIAL_LINHA)))\n"
         " ORDER BY D.DIA_SEMANA";
}

// One row per tab, with INDICE as the tab's position. The general tab is 0, and the variants count
// from 1 by name, so regions Norte and Sul give 0, 1 and 2. Regions and lines are numbered
// separately and both start at 1, so positions are unique just while a company has variants of one
// kind; the validation type is locked while variants exist for that reason.
const char* const kAbasDataEntrega =
    "SELECT 0 INDICE, 0 SEQUENCIAL, 'Geral' DESCRICAO FROM DUAL\n"
    "UNION ALL\n"
    "SELECT ROW_NUMBER() OVER (ORDER BY R.NOME) INDICE, R.SEQUENCIAL_REGIAO_VENDA SEQUENCIAL, R.NOME DESCRICAO\n"
    "  FROM ZELOR_FIN.REGIAO_VENDA R\n"
    " WHERE EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED D\n"
    "                WHERE D.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA AND D.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
    "UNION ALL\n"
    "SELECT ROW_NUMBER() OVER (ORDER BY L.DESCRICAO) INDICE, L.SEQUENCIAL_LINHA SEQUENCIAL, L.DESCRICAO DESCRICAO\n"
    "  FROM ZELOR_VEN.LINHA L\n"
    " WHERE EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED D\n"
    "                WHERE D.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA AND D.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
    " ORDER BY 1";

// Builds the INSERT for one weekday. The rule after the hour is derived from the one before it:
// same hour, one day more. LinhaGeral(1, "17/24", 1) gives one day up to 17/24 and two days after
// it. The hour goes into the text as an SQL expression, so pass a constant of this code and not
// typed input. Region and line are left out and stay null, which is what marks a general row.
std::string LinhaGeral(int dia, const char* hora, int dias) {
  return "    INSERT INTO ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA,\n"
         "      ATE_HORARIO, ATE_NUMERO_DIAS, APOS_HORARIO, APOS_NUMERO_DIAS)\n"
         "    VALUES (ZELOR_VEN.SQ_PARAMETROS_DT_ENTREGA_PED.NEXTVAL, :CODIGO_EMPRESA, " +
         std::to_string(dia) + ", " + hora + ", " + std::to_string(dias) + ", " + hora + ", " +
         std::to_string(dias + 1) + ");\n";
}

// Makes the block that gives a company its default week. It counts the general rows first and
// inserts when there are none, so running it again neither duplicates the week nor overwrites
// hours the user has changed. The COMMIT inside the block also ends whatever transaction is open
// on the same session.
std::string TextoInserirGeral() {
  std::string s =
      "DECLARE\n"
      "  V_QTDE NUMBER;\n"
      "BEGIN\n"
      "  SELECT COUNT(*) INTO V_QTDE FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED\n"
      "   WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND SEQUENCIAL_REGIAO_VENDA IS NULL AND SEQUENCIAL_LINHA IS NULL;\n"
      "  IF V_QTDE = 0 THEN\n";
  // Days 1 to 6, Sunday to Friday, change at 17/24 of the day with one day of delivery time before
  // the hour. Saturday, day 7, changes at 11/24 and starts from two days, so an order after that
  // hour gets three.
  for (int dia = 1; dia <= 6; ++dia) s += LinhaGeral(dia, "17/24", 1);
  s += LinhaGeral(7, "11/24", 2);
  s += "  END IF;\n  COMMIT;\nEND;";
  return s;
}

const char* const kInserirExcecao =
    "BEGIN\n"
    "  FOR R IN (SELECT DIA_SEMANA, ATE_HORARIO, ATE_NUMERO_DIAS, APOS_HORARIO, APOS_NUMERO_DIAS\n"
    "              FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED\n"
    "             WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
    "               AND SEQUENCIAL_REGIAO_VENDA IS NULL AND SEQUENCIAL_LINHA IS NULL\n"
    "             ORDER BY DIA_SEMANA) LOOP\n"
    "    INSERT INTO ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED (ID_PARAMETROS_DT_ENTREGA_PED, CODIGO_EMPRESA, DIA_SEMANA,\n"
    "      ATE_HORARIO, ATE_NUMERO_DIAS, APOS_HORARIO, APOS_NUMERO_DIAS, SEQUENCIAL_REGIAO_VENDA, SEQUENCIAL_LINHA)\n"
    "    VALUES (ZELOR_VEN.SQ_PARAMETROS_DT_ENTREGA_PED.NEXTVAL, :CODIGO_EMPRESA, R.DIA_SEMANA, R.ATE_HORARIO,\n"
    "      R.ATE_NUMERO_DIAS, R.APOS_HORARIO, R.APOS_NUMERO_DIAS,\n"
    "      DECODE(:SEQUENCIAL_REGIAO_VENDA, 0, NULL, :SEQUENCIAL_REGIAO_VENDA),\n"
    "      DECODE(:SEQUENCIAL_LINHA, 0, NULL, :SEQUENCIAL_LINHA));\n"
    "  END LOOP;\n"
    "  COMMIT;\n"
    "END;";

// Tells whether field values may be changed or posted at this moment. Callers use it so that
// merely showing a record does not alter it. The dataset must not be null.
bool Editando(TDataSet* q) { return q->State() == dsEdit || q->State() == dsInsert; }

// The returned column is kept by callers that go on to set a mask, a validator or decimals; for
// plain display columns the result is dropped.
TcxGridDBColumn* Coluna(TcxGridDBTableView* v, const char* campo, const char* caption, bool editavel) {
  TcxGridDBColumn* c = v->CreateColumn();
  c->DataBinding.FieldName = campo;
  c->SetCaption(caption);
  c->Options.Editing = editavel;
  return c;
}

}  // namespace

// Fills pages that already exist and ties the controls to the record. The page controls, the tab
// control, the two boxes that just receive a handler here, and the queries of the exempt users,
// the expedition users and the agents must exist before the call, since they are used here without
// being created. The grids and buttons come first, then the enabling rules, because those rules
// touch controls from several sections.
void TF_ParametrosVendaDetalhe::CriaAbaPedidos() {
  // Without the main form the data source is null, so the controls are built but tied to no
  // record. The handlers that use the main form test for it where they can run in that state.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  // Pages are taken by position. Inserting or reordering a page where they are created moves these
  // controls to another page without any error, so both places must change together.
  TTabSheet* web = pgcPedido->Pages(0);
  TTabSheet* tabela = pgcTabelaPreco->Pages(0);
  TTabSheet* filha = pgcTabelaPreco->Pages(1);
  TTabSheet* custo = pgcPedido->Pages(2);
  TTabSheet* sintegra = pgcPedido->Pages(3);
  TTabSheet* cancelamento = pgcPedido->Pages(4);
  TTabSheet* dataEntrega = pgcDataEntrega->Pages(0);
  TTabSheet* excecoes = pgcDataEntrega->Pages(1);
  TTabSheet* campanha = pgcPedido->Pages(6);
  TTabSheet* horario = pgcPedido->Pages(7);
  TTabSheet* fechamento = pgcPedido->Pages(8);
  TTabSheet* expedicao = pgcPedido->Pages(9);
  // Captions and stored codes pair up by position: choosing the third item of the first group,
  // "Submeter Aprovação", stores "2". Both lists need the same length and order. An
  // initializer_list does not own its strings, so the values have to be consumed before this call
  // ends.
  auto radio = [this, ds](const char* nome, const char* caption, const char* campo,
                          std::initializer_list<std::string_view> itens, std::initializer_list<std::string_view> valores,
                          TWinControl* pai) {
    return make<TDBRadioGroup>(nome).Parent(pai).Caption(caption).DataSource(ds).DataField(campo).Items(itens)
        .With([valores](TDBRadioGroup& r) { r.SetValues(valores); })
        .Get();
  };
  TDBRadioGroup* filtroPedido = nullptr;
  TDBRadioGroup* filtroCategoria = nullptr;
  radio("rgOrigem", "Validação Estoque Comercial", "MODO_ESTOQUE_COMERCIAL",
        {"Desativado", "Travar no Pedido", "Submeter Aprovação", "Utilizar Liberação"}, {"0", "1", "2", "3"}, tsPedido);
  filtroPedido = radio("cxRgFiltroPedido", "Filtrar Digitação de Pedidos por", "FILTRO_DIGITACAO_PEDIDO",
                       {"Região de Venda", "Equipe de Venda"}, {"R", "E"}, tsPedido);
  filtroCategoria = radio("cxRgFiltroCategoriaPed", "Filtrar Categoria de Venda por", "FILTRO_CATEGORIA_PEDIDO",
                          {"Agente", "Cliente", "Ambas", "Prevalece a do Cliente"}, {"0", "1", "2", "3"}, tsPedido);
  // The two groups are local pointers, so they are captured by value, and the lambda is made after
  // both have been assigned. Capturing them by reference would leave the event reading variables
  // that are gone once this method returns.
  tsPedido->OnShow = [filtroPedido, filtroCategoria](TObject*) {
    filtroPedido->Font().Style = 0;
    filtroCategoria->Font().Style = 0;
  };
  radio("cxDBRadioGroup3", "Nome do cliente por", "TIPO_NOME_CLIENTE", {"Razão Social", "Nome Fantasia"}, {"R", "F"},
        tsPedido);
  radio("rdModeloImpressao", "Modelo Impressão (Desktop)", "MODELO_IMPRESSAO_PEDIDO", {"Modelo \"A\"", "Modelo \" B \""},
        {"A", "B"}, tsPedido);
  using Marcacao = std::tuple<TWinControl*, const char*, const char*, const char*>;
  // One row per plain check box: parent page, control name, caption and record field. The pointers
  // are not kept, so a box that needs a click rule or is read by other methods is created on its
  // own, as chkEspecieCobranca is below.
  for (auto [pai, nome, caption, campo] : std::initializer_list<Marcacao>{
           {tsPedido, "DBCheckBox14", "Informar Percentual Frete no Pedido", "PERCENTUAL_FRETE_PEDIDO"},
           {tsPedido, "DBCheckBox27", "Habilitar Critérios de Faturamento na Digitação do Pedido",
            "HABILITA_CRITERIO_FATURAMENTO"},
           {tsPedido, "DBCheckBox36", "Validar Grupo de ICMS no pedido", "VALIDAR_GRUPO_ICMS_PEDIDO"},
           {tsPedido, "DBCheckBox50",
            "Utilizar Limite de Crédito do Cliente Centralizado na Matriz (Utiliza Replicação de Dados)",
            "UTILIZA_LIMITE_CREDITO_RPL"},
           {tsPedido, "DBTipoFrete", "Validar Tipo Frete ao Gerar Romaneio", "VALIDAR_TIPO_FRETE_ROMANEIO"},
           {tsPedido, "DBCheckBox66", "Validar Cliente Inadimplente na Montagem de Romaneio",
            "VALIDA_CLIENTE_DEV_ROMANEIO"},
           {tsPedido, "ckUtilizaCorteAutomaticoPedido", "Utiliza Corte Automático de Pedidos", "CORTE_AUTOMATICO_PEDIDO"},
           {tsPedido, "chkAlertaPedidosPendentes",
            "Emitir Alerta de Pedidos \"Pendentes\" digitados nos dias Anteriores", "EMITIR_ALERTA_PEDIDO_PENDENTE"},
           {tsPedido, "chkAlertaPedidosDataFutura", "Emitir Alerta de Pedidos Digitados com Data de Entrega Futura",
            "EMITIR_ALERT_PEDIDO_DT_FUTURA"},
           {tsPedido, "ckbExibirObsCorpo", "Exibir o Campo \"Observação do Corpo da Nota\"", "PED_EXIBIR_OBS_CORPO"},
           {web, "dbcExibirClientesBloqPedWeb", "Exibir Clientes Bloqueados no Pedido Web",
            "CLIENTES_BLOQUEADOS_PEDIDOWEB"},
           {web, "DBCheckBox59", "Ocultar Valor de Faturamento nos Relatórios", "OCULTA_VALOR_FATURAMENTO_WEB"},
           {web, "DBCheckBox70", "Visualizar tela popup na inclusão dos itens", "VISUALIZA_POPUP_ITENS"},
           {web, "DBCheckBoxBloqueAltTpUnd", "Bloquear Alteração do Tipo de Unidade", "BLOQ_ALTERACAO_UND_PEDIDOWEB"},
           {web, "DBCheckBoxValidaLinha", "Validar Linha de Produto das preferências do Agente",
            "VALIDA_LINHA_PROD_PEDIDO_WEB"},
           {tabela, "chkConsideraPrecoLiberado", "Considerar Preço Liberado como Valor de Tabela",
            "GRAVA_PRECO_LIBERADO_TABELA"},
           {tabela, "chkRelacionarColunaEstoqueComercial", "Relacionar Coluna Estoque Comercial",
            "RELACIONAR_ESTOQUE_TABELA"},
           {tabela, "ckbLiberarPrecoAcordo",
            "Liberar Preço de Acordo com a Quantidade Negociada (Não se Aplica a Redes)",
            "LIBERAR_PRECO_ACORDO_QTDE_NEG"},
           {tabela, "chkLiberarPreco", "Utiliza Workflow para Aprovação de Tabela de Preços",
            "UTILIZA_WORKFLOW_TABELA_PRECO"},
           {tabela, "DBCheckBoxItemPedidoAbaixoTabela",
            "Permite incluir Item de Pedido com Preço menor que o Valor Mínimo (Para posterior Aprovação)",
            "ITEM_PEDIDO_ABAIXO_TABELA"},
           {filha, "chkPermiteDesconto", "Permite Desconto", "PERMITE_DESCONTO"},
           {filha, "chkVendasLiberada", "Venda Liberada", "VENDA_LIBERADA"},
           {filha, "chkPermiteAlterarPrecoVenda", "Permite Alterar Preço na Venda", "PERMITE_ALTERAR_PRECO_VENDA"},
           {filha, "chkSobConsulta", "Sob Consulta", "SOBCONSULTA"},
           {filha, "chkFormaApuracaoVolumeVendido", "Forma Apuração Volume Vendido", "FORMA_APURACAO_VOLUME_VENDIDO"},
           {filha, "chkInserirProdutoExistenteTabelaBase",
            "Inserir produtos que existem na tabela Base e que não existem nas tabelas atualizadas",
            "INSERE_PRODUTO_BASE"},
           {filha, "chkExcluirProdutoTabelaAtualizada",
            "Excluir produtos nas tabelas atualizadas que não existem na tabela Base", "EXCLUI_PRODUTO_BASE"},
           {sintegra, "DBCheckBox13", "Realiza Consulta de Clientes Normais", "CONSULTA_SINTEGRA"},
           {sintegra, "DBCheckBox21", "Realiza Consulta de Clientes Marchant", "CONSULTA_SINTEGRA_MARCHANT"}})
    Marca(pai, nome, caption, campo);
  // The box itself is created elsewhere; here it just receives the check for repeated price-table
  // numbers.
  chkTabelaPrecoDescentralizada->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::chkTabelaPrecoDescentralizadaClick);

  // Default charge species of the order.
  chkEspecieCobranca = Marca(tsPedido, "chkEspecieCobranca", "Buscar Espécie de Cobrança da Última Venda Faturada",
                             "BUSCA_ESPECIE_COBRANCA_VENDA");
  edt_EspecieCobranca = Edita(tsPedido, "edt_EspecieCobranca", "ID_ESPECIE_COBRANCA_PADRAO");
  B_EspecieCobranca = Botao(tsPedido, "B_EspecieCobranca");
  Lbl_EspecieCobranca = make<TLabel>("Lbl_EspecieCobranca").Parent(tsPedido).Caption("Espécie Cobrança Padrão").Get();
  // The three start disabled and are opened by the box's click rule, which is run once at the end
  // of this method so that they agree with the loaded record.
  for (TControl* c : std::initializer_list<TControl*>{edt_EspecieCobranca, B_EspecieCobranca, Lbl_EspecieCobranca})
    c->SetEnabled(false);
  // The button and the label copy the state of the edit, so the three cannot drift apart. Clearing
  // the box disables them but leaves the stored species code as it is.
  chkEspecieCobranca->OnClick = [this](TObject*) {
    edt_EspecieCobranca->SetEnabled(chkEspecieCobranca->Checked());
    B_EspecieCobranca->SetEnabled(edt_EspecieCobranca->Enabled());
    Lbl_EspecieCobranca->SetEnabled(edt_EspecieCobranca->Enabled());
  };
  DBEdit20 = Edita(custo, "DBEdit20", "CODIGO_INDICE_TAXA_CUSTO");
  b_indice_taxa = Botao(custo, "b_indice_taxa");

  // Campanha Venda
  edtAPIIntegracaoSMS = Edita(campanha, "edtAPIIntegracaoSMS", "ID_API_INTEGRACAO_SMS");
  btnAPIIntegracaoSMS = Botao(campanha, "btnAPIIntegracaoSMS");
  edtAutoTextoSMS = Edita(campanha, "edtAutoTextoSMS", "ID_AUTO_TEXTO_SMS");
  btnAutoTextoSMS = Botao(campanha, "btnAutoTextoSMS");
  edtAPIIntegracaoLinkCurto = Edita(campanha, "edtAPIIntegracaoLinkCurto", "ID_API_INTEGRACAO_LINK_CURTO");
  btnAPIIntegracaoLinkCurto = Botao(campanha, "btnAPIIntegracaoLinkCurto");
  edtLinkBaseCampanhaVenda = Edita(campanha, "edtLinkBaseCampanhaVenda", "LINK_BASE_CAMPANHA_VENDA");
  edtAutoTextoEmailCampanhaVenda = Edita(campanha, "edtAutoTextoEmailCampanhaVenda", "ID_AUTO_TEXTO_EMAIL_CAMPANHA");
  btnAutoTextoEmailCampanhaVenda = Botao(campanha, "btnAutoTextoEmailCampanhaVenda");

  // Fechamento Pedido
  ckbUtilizaNotificacaoLiberacaoPreco =
      Marca(fechamento, "ckbUtilizaNotificacaoLiberacaoPreco",
            "Utiliza notificação de Agente de Vendas na Liberação de Preço Pedido", "UTILIZA_NOTIFICACAO_LIB_PRECO");
  // The same rule is also handed over as a named step at the end of the method, so that it can run
  // without a click.
  ckbUtilizaNotificacaoLiberacaoPreco->OnClick = [this](TObject*) { HabilitaNotificacaoLiberacaoPreco(); };
  edtAutoTextoLiberacaoPreco = Edita(fechamento, "edtAutoTextoLiberacaoPreco", "ID_AUTO_TEXTO_LIBERACAO_PRECO");
  btnAutoTextoLiberacaoPreco = Botao(fechamento, "btnAutoTextoLiberacaoPreco");
  ckbContaCorrenteFlexUtiliza =
      Marca(fechamento, "ckbContaCorrenteFlexUtiliza", "Utiliza Conta Corrente Flex", "CONTA_CORRENTE_FLEX_UTILIZA");
  edtContaCorrenteFlexInicio = make<TDBDateEdit>("edtContaCorrenteFlexInicio").Parent(fechamento).DataSource(ds)
                                   .DataField("CONTA_CORRENTE_FLEX_INICIO").Get();
  // Disables the start date when the box is cleared; the date already in the record is not erased.
  ckbContaCorrenteFlexUtiliza->OnClick = [this](TObject*) {
    edtContaCorrenteFlexInicio->SetEnabled(ckbContaCorrenteFlexUtiliza->Checked());
  };

  // Lookups of the tab.
  auto pesquisa = [](TDBEdit* e, TSpeedButton* b, const char* sql, int coluna, int operador) {
    // Joins an edit and its button to one lookup query. The lambda keeps the pointer and not a
    // copy of the text, so sql must be a literal or a constant of this file, which lives as long
    // as the program.
    TCampoPesquisa c;
    c.SQL = [sql] { return std::string(sql); };
    c.DefaultField = coluna;
    c.DefaultOperator = operador;
    c.Liga(e, b);
  };
  pesquisa(edt_EspecieCobranca, B_EspecieCobranca,
           "/*PRG#4512*/ SELECT ID_ESPECIE_COBRANCA \"Espécie Cobrança\", descricao \"Descrição\" "
           "FROM ZELOR_FIN.ESPECIE_COBRANCA",
           1, 2);
  pesquisa(DBEdit20, b_indice_taxa,
           "/*PRG#4512*/ SELECT codigo_indice \"Código\", descricao \"Descrição\" FROM ZELOR_FIN.INDICE", 1, 2);
  pesquisa(edtAPIIntegracaoSMS, btnAPIIntegracaoSMS, kApis, 1, 2);
  pesquisa(edtAutoTextoSMS, btnAutoTextoSMS, kAutoTextos, 1, 2);
  pesquisa(edtAPIIntegracaoLinkCurto, btnAPIIntegracaoLinkCurto, kApis, 1, 2);
  pesquisa(edtAutoTextoEmailCampanhaVenda, btnAutoTextoEmailCampanhaVenda, kAutoTextos, 1, 2);
  pesquisa(edtAutoTextoLiberacaoPreco, btnAutoTextoLiberacaoPreco, kAutoTextos, 1, 2);
  // Takes the handler as it stands at this point, so the line has to stay after the lookup of
  // edtAPIIntegracaoLinkCurto has been attached. Later changes to that field's handler do not
  // reach this one.
  edtLinkBaseCampanhaVenda->OnKeyDown = edtAPIIntegracaoLinkCurto->OnKeyDown;

  // Exit rule for codes that are not enforced: it fetches the description of the typed code and
  // puts it beside it. A null code returns at once, and the rule itself shows no message for a
  // code that is not found, unlike exigida below. The names are kept as pointers, so they must be
  // literals.
  auto plana = [this](TDBEdit* e, const char* codigo, const char* descricao, const char* tabela, const char* coluna,
                      const char* chave) {
    e->OnExit = [this, codigo, descricao, tabela, coluna, chave](TObject*) {
      if (Campo(codigo).IsNull()) return;
      Campo(descricao).SetValue(BuscaValorCampo(tabela, coluna, chave, Campo(codigo).Value()));
    };
  };
  plana(edt_EspecieCobranca, "ID_ESPECIE_COBRANCA_PADRAO", "DESC_ESPECIE_COBRANCA_PADRAO", "ZELOR_FIN.ESPECIE_COBRANCA",
        "DESCRICAO", "ID_ESPECIE_COBRANCA");
  plana(DBEdit20, "CODIGO_INDICE_TAXA_CUSTO", "DESCRICAO_INDICE_TAXA_CUSTO", "ZELOR_FIN.INDICE", "DESCRICAO",
        "CODIGO_INDICE");
  // Exit rule for codes that must exist, left to DescricaoExigida with the message to show. The
  // control that fires the event (e) and the control being checked (fonte) are separate arguments,
  // because one field can trigger the check of another.
  auto exigida = [this](TDBEdit* e, TDBEdit* fonte, const char* codigo, const char* descricao, const char* tabela,
                        const char* chave, const char* condicao, const char* mensagem) {
    e->OnExit = [this, fonte, codigo, descricao, tabela, chave, condicao, mensagem](TObject*) {
      ListaDetalhe::DescricaoExigida(fonte, Campo(codigo), Campo(descricao), tabela, "NOME", chave, condicao,
                                     mensagem);
    };
  };
  exigida(edtAPIIntegracaoSMS, edtAPIIntegracaoSMS, "ID_API_INTEGRACAO_SMS", "NOME_API_INTEGRACAO_SMS",
          "ZELOR_MAT.INTEGRACAO_API", "ID_INTEGRACAO_API", "", "API SMS não localizada. Por favor verifique.");
  exigida(edtAutoTextoSMS, edtAutoTextoSMS, "ID_AUTO_TEXTO_SMS", "NOME_AUTO_TEXTO_SMS", "ZELOR.AUTO_TEXTO",
          "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 7", "Auto Texto não localizado. Por favor verifique.");
  // Leaving either the short-link API or the base link checks the API code. The base link itself
  // is not looked up; it just triggers the same check, with the API edit as the source.
  for (TDBEdit* e : {edtAPIIntegracaoLinkCurto, edtLinkBaseCampanhaVenda})
    exigida(e, edtAPIIntegracaoLinkCurto, "ID_API_INTEGRACAO_LINK_CURTO", "NOME_API_INTEGRACAO_LINK_CURTO",
            "ZELOR_MAT.INTEGRACAO_API", "ID_INTEGRACAO_API", "",
            "API Encurtador de Link não localizada. Por favor verifique.");
  exigida(edtAutoTextoEmailCampanhaVenda, edtAutoTextoEmailCampanhaVenda, "ID_AUTO_TEXTO_EMAIL_CAMPANHA",
          "NOME_AUTO_TEXTO_EMAIL_CAMPANHA", "ZELOR.AUTO_TEXTO", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 7",
          "Auto Texto não localizado. Por favor verifique.");
  exigida(edtAutoTextoLiberacaoPreco, edtAutoTextoLiberacaoPreco, "ID_AUTO_TEXTO_LIBERACAO_PRECO",
          "DESC_AUTO_TEXTO_LIB_PRECO", "ZELOR.AUTO_TEXTO", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 7",
          "Auto Texto não localizado. Por favor verifique.");

  // Forma Expedição
  dbchk_bloqueia_formaexpedicao = Marca(expedicao, "dbchk_bloqueia_formaexpedicao",
                                        "Bloqueia alteração da Forma Expedição", "BLOQUEIA_FORMA_EXPEDICAO");
  // Locking the expedition form makes the list of permitted users meaningful, so the box opens and
  // closes the grid and its buttons.
  dbchk_bloqueia_formaexpedicao->OnClick = [this](TObject*) { HabilitaUsuariosFormaExpedicao(); };
  TGroupBox* permitidos = make<TGroupBox>("GroupBoxUsuariosPermitidos").Parent(expedicao).Caption("Usuários permitidos");
  // The join with PARAMETROS adds no column; it limits the list to companies that have a
  // parameters row.
  ListaDetalhe::Prepara(Q_UsuarioFormaExpedicao,
                        "SELECT U.ID_USUARIO_FORMA_EXPEDICAO, U.CODIGO_EMPRESA, U.USUARIO\n"
                        "  FROM ZELOR_VEN.USUARIO_FORMA_EXPEDICAO U, ZELOR_VEN.PARAMETROS P\n"
                        " WHERE P.CODIGO_EMPRESA = U.CODIGO_EMPRESA\n"
                        "   AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.USUARIO_FORMA_EXPEDICAO", "ID_USUARIO_FORMA_EXPEDICAO",
                        "ZELOR_VEN.SQ_USUARIO_FORMA_EXPEDICAO", false);
  // Runs after each opening, so the delete button follows the row count when a user is added or
  // removed. It repeats the condition of HabilitaUsuariosFormaExpedicao, and the two must stay
  // equal. The button is created further down, so the query must not be opened before this method
  // has reached that point.
  Q_UsuarioFormaExpedicao->AfterOpen = [this](TDataSet& d) {
    btn_ExcluirUsuarioExpedicao->SetEnabled(!d.IsEmpty() && dbchk_bloqueia_formaexpedicao->Checked());
  };
  DS_UsuarioFormaExpedicao = make<TDataSource>("DS_UsuarioFormaExpedicao");
  DS_UsuarioFormaExpedicao->SetDataSet(Q_UsuarioFormaExpedicao);
  cxGRD_UsuarioFormaExpedicao = make<TcxGrid>("cxGRD_UsuarioFormaExpedicao").Parent(permitidos);
  cxGRD_UsuarioFormaExpedicaoDBTV = make<TcxGridDBTableView>("cxGRD_UsuarioFormaExpedicaoDBTV");
  cxGRD_UsuarioFormaExpedicaoDBTV->DataController().SetDataSource(DS_UsuarioFormaExpedicao);
  Coluna(cxGRD_UsuarioFormaExpedicaoDBTV, "USUARIO", "Usuário", false);
  cxGRD_UsuarioFormaExpedicao->SetActiveView(cxGRD_UsuarioFormaExpedicaoDBTV);
  btn_adicionarUsuarioExpedicao = Botao(permitidos, "btn_adicionarUsuarioExpedicao");
  btn_adicionarUsuarioExpedicao->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::btn_adicionarUsuarioExpedicaoClick);
  btn_ExcluirUsuarioExpedicao = Botao(permitidos, "btn_ExcluirUsuarioExpedicao");
  btn_ExcluirUsuarioExpedicao->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btn_ExcluirUsuarioExpedicaoClick);

  // Data Entrega
  ckbValidarDataEntregaPedido->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::cxDBCheckBox1PropertiesEditValueChanged);
  dbMaximoDiasEntrega = Edita(dataEntrega, "dbMaximoDiasEntrega", "DIAS_MAXIMO_ENTREGA");
  rgMaximoDiasEntrega = radio("rgMaximoDiasEntrega", "", "TIPO_DIAS_MAXIMO_ENTREGA", {"Dias Corridos", "Dias Úteis"},
                              {"C", "U"}, dataEntrega);
  btnAdicionarExcecaoRegiaoVenda = Botao(dataEntrega, "btnAdicionarExcecaoRegiaoVenda", "A&diciona Exceções");
  btnAdicionarExcecaoRegiaoVenda->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAdicionarExcecaoRegiaoVendaClick);
  btnExcluirExcecaoRegiaoVenda = Botao(dataEntrega, "btnExcluirExcecaoRegiaoVenda", "E&xclui Exceção");
  btnExcluirExcecaoRegiaoVenda->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluirExcecaoRegiaoVendaClick);
  // The tab control already exists and is moved into this page. Its tabs are filled from the
  // database by CarregaAbasDataEntrega, one for the general rule and one per region or line with
  // rows of its own.
  tabControlDataEntrega->SetParent(dataEntrega);
  tabControlDataEntrega->OnChange = ui::Bind(this, &TF_ParametrosVendaDetalhe::tabControlDataEntregaChange);
  // Rows of this query are edited in the grid but not created there. Both SQL blocks that create
  // them take the key from the sequence themselves, which is why Prepara gets an empty sequence
  // name.
  Q_TabelaHorariosDataEntrega = NovaConsulta(this, "Q_TabelaHorariosDataEntrega");
  ListaDetalhe::Prepara(Q_TabelaHorariosDataEntrega, TextoTabelaHorarios(), "ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED",
                        "ID_PARAMETROS_DT_ENTREGA_PED", "");
  Q_TabelaHorariosDataEntrega->BeforeOpen = nullptr;  // the tab change sets its three values
  // Marks the key used to find the row on update. The two hour texts and the weekday name are
  // computed by the select, so they are flagged apart from the real columns of the table.
  Q_TabelaHorariosDataEntrega->AfterOpen = [this](TDataSet& d) {
    SetFlagKey(&d, {"ID_PARAMETROS_DT_ENTREGA_PED"});
    SetFlagField(&d, {"DESC_ATE_HORARIO", "DESC_APOS_HORARIO", "DESCRICAO_SEMANA"}, 0);
  };
  // Turns the typed text into the stored numbers and derives the second half of the rule. With
  // "17:3_" and 1 day, the blank becomes zero, 17:30 is converted and stored as the hour for both
  // halves, and the days after it become 2. An empty text is stored as hour 0. The derived columns
  // are read-only in the grid, so this is where they are kept in step with the edited ones.
  Q_TabelaHorariosDataEntrega->BeforePost = [](TDataSet& d) {
    const std::string ate = d.FieldByName("DESC_ATE_HORARIO").AsString();
    const double hora = Trim(ate).empty() ? 0 : ConverteHorasEmNumero(SubstituiTexto(ate, "_", "0"));
    d.FieldByName("ATE_HORARIO").SetAsFloat(hora);
    d.FieldByName("DESC_APOS_HORARIO").SetAsString(ate);
    d.FieldByName("APOS_HORARIO").SetAsFloat(hora);
    d.FieldByName("APOS_NUMERO_DIAS").SetAsInteger(d.FieldByName("ATE_NUMERO_DIAS").AsInteger() + 1);
  };
  DS_TabelaHorariosDataEntrega = make<TDataSource>("DS_TabelaHorariosDataEntrega");
  DS_TabelaHorariosDataEntrega->SetDataSet(Q_TabelaHorariosDataEntrega);
  // Gives the tabs their names and, by INDICE, links a tab's position to the region or line it
  // shows. It has to stay open while the tabs are in use, because the tab change and the deletion
  // both look the position up in it.
  Q_DescricaoAbaDataEntrega = NovaConsulta(this, "Q_DescricaoAbaDataEntrega");
  Q_DescricaoAbaDataEntrega->SQL().SetText(kAbasDataEntrega);
  Q_InserirDataEntregaGeral = NovaConsulta(this, "Q_InserirDataEntregaGeral");
  Q_InserirDataEntregaGeral->SQL().SetText(TextoInserirGeral());
  Q_InserirExcecaoDataEntrega = NovaConsulta(this, "Q_InserirExcecaoDataEntrega");
  Q_InserirExcecaoDataEntrega->SQL().SetText(kInserirExcecao);
  cxGridDataEntregaPedido = make<TcxGrid>("cxGridDataEntregaPedido").Parent(dataEntrega);
  cxGridDataEntregaPedidoDBTV = make<TcxGridDBTableView>("cxGridDataEntregaPedidoDBTV");
  cxGridDataEntregaPedidoDBTV->DataController().SetDataSource(DS_TabelaHorariosDataEntrega);
  // Rows come and go as a whole week, by the SQL blocks and the delete statements, so the grid
  // must not add or remove single weekdays.
  cxGridDataEntregaPedidoDBTV->OptionsData.Inserting = false;
  cxGridDataEntregaPedidoDBTV->OptionsData.Deleting = false;
  Coluna(cxGridDataEntregaPedidoDBTV, "DESCRICAO_SEMANA", "Dia Semana", false);
  cxGridDataEntregaPedidoDBTVDESC_ATE_HORARIO =
      Coluna(cxGridDataEntregaPedidoDBTV, "DESC_ATE_HORARIO", "Até Horário", true);
  cxGridDataEntregaPedidoDBTVATE_NUMERO_DIAS = Coluna(cxGridDataEntregaPedidoDBTV, "ATE_NUMERO_DIAS",
                                                      "Data Entrega Maior ou  Igual Data Emissão mais 'n' dias", true);
  Coluna(cxGridDataEntregaPedidoDBTV, "DESC_APOS_HORARIO", "Após Horário", false);
  Coluna(cxGridDataEntregaPedidoDBTV, "APOS_NUMERO_DIAS", "Data Entrega Maior ou Igual Data Emissão mais 'n' dias",
         false);
  // The mask takes an optional first digit and three required ones, keeps the colon in the value
  // and shows blanks as "_". That is why BeforePost replaces the underscore before converting.
  cxGridDataEntregaPedidoDBTVDESC_ATE_HORARIO->Properties().EditFormat = "!90:00;1;_";
  // Refuses an impossible hour while the cell is still being edited, by filling the error text and
  // the failure flag instead of raising. A null value passes, so that a cell can be left empty.
  auto valida = [](TObject*, Variant& valor, std::string& erro, bool& falha) {
    if (valor.IsNull() || ListaDetalhe::HoraValida(valor.AsString())) return;
    erro = kHoraInvalida;
    falha = true;
  };
  cxGridDataEntregaPedidoDBTVDESC_ATE_HORARIO->Properties().OnValidate = valida;
  // Enter (13) and Tab (9) post the row at once, so the hour and its derived columns are worked
  // out without moving to another row. The state is tested first because Post is not valid on a
  // dataset that is just being browsed. The key is not consumed, so the grid still handles it.
  cxGridDataEntregaPedidoDBTV->OnEditKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    if ((Key == 13 || Key == 9) && Editando(Q_TabelaHorariosDataEntrega)) Q_TabelaHorariosDataEntrega->Post();
  };
  cxGridDataEntregaPedido->SetActiveView(cxGridDataEntregaPedidoDBTV);

  // Users exempt from the delivery-date rule.
  ListaDetalhe::Prepara(Q_ExcecoesUsuarioDataEntrega,
                        "SELECT ID_USUARIO_EXCECAO_DT_ENTREGA, CODIGO_EMPRESA, USUARIO\n"
                        "  FROM ZELOR_VEN.USUARIO_EXCECAO_DT_ENTREGA\n"
                        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.USUARIO_EXCECAO_DT_ENTREGA", "ID_USUARIO_EXCECAO_DT_ENTREGA",
                        "ZELOR_VEN.SQ_USUARIO_EXCECAO_DT_ENTREGA");
  DS_ExcecoesUsuarioDataEntrega = make<TDataSource>("DS_ExcecoesUsuarioDataEntrega");
  DS_ExcecoesUsuarioDataEntrega->SetDataSet(Q_ExcecoesUsuarioDataEntrega);
  cxgExcecoesDataEntrega = make<TcxGrid>("cxgExcecoesDataEntrega").Parent(excecoes);
  cxgExcecoesDataEntregaDBTV = make<TcxGridDBTableView>("cxgExcecoesDataEntregaDBTV");
  cxgExcecoesDataEntregaDBTV->DataController().SetDataSource(DS_ExcecoesUsuarioDataEntrega);
  // Read-only, since a user name enters the list through the search of the add button, which
  // offers registered names not yet listed.
  Coluna(cxgExcecoesDataEntregaDBTV, "USUARIO", "Usuário", false);
  cxgExcecoesDataEntrega->SetActiveView(cxgExcecoesDataEntregaDBTV);
  SpeedButton45 = Botao(excecoes, "SpeedButton45", "Inclui Exceção");
  SpeedButton45->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::SpeedButton45Click);
  SpeedButton46 = Botao(excecoes, "SpeedButton46", "Exclui Exceção");
  SpeedButton46->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::SpeedButton46Click);

  // Horário Digitação
  dbchkAtivaHorario = Marca(horario, "dbchkAtivaHorario", "Ativar regra de horário para Digitação de Pedidos",
                            "ATIVA_HORARIO_PEDIDOS");
  dbchkAtivaHorario->OnClick = [this](TObject*) { HabilitaHorarioDigitacao(); };
  cxdbedtHoraInicial = make<TcxDBTimeEdit>("cxdbedtHoraInicial").Parent(horario).DataSource(ds).DataField("HORA_INICIAL");
  cxdbedtHoraFinal = make<TcxDBTimeEdit>("cxdbedtHoraFinal").Parent(horario).DataSource(ds).DataField("HORA_FINAL");
  TGroupBox* grupoExcecoes = make<TGroupBox>("GroupBoxExcecoesHorario").Parent(horario).Caption("Exceções");
  // The hours are date values here, unlike the day fractions of the delivery rule. The two DESC_
  // columns format them as hours and minutes for the grid.
  ListaDetalhe::Prepara(Q_ExcecoesUsuarioPedidos,
                        "SELECT E.ID_USUARIO_EXCECAO_HORARIO, E.CODIGO_EMPRESA, E.USUARIO, E.HORARIO_INICIAL,\n"
                        "       E.HORARIO_FINAL, TO_CHAR(E.HORARIO_INICIAL, 'HH24:MI') DESC_HORARIO_INICIAL,\n"
                        "       TO_CHAR(E.HORARIO_FINAL, 'HH24:MI') DESC_HORARIO_FINAL\n"
                        "  FROM ZELOR_VEN.USUARIO_EXCECAO_HORARIO E\n"
                        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.USUARIO_EXCECAO_HORARIO", "ID_USUARIO_EXCECAO_HORARIO",
                        "ZELOR_VEN.SQ_USUARIO_EXCECAO_HORARIO", false);
  // The formatted hours do not exist in the table, so they are flagged apart from the columns to
  // be written.
  Q_ExcecoesUsuarioPedidos->AfterOpen = [this](TDataSet& d) {
    SetFlagKey(&d, {"ID_USUARIO_EXCECAO_HORARIO"});
    SetFlagField(&d, {"DESC_HORARIO_INICIAL", "DESC_HORARIO_FINAL"}, 0);
  };
  // Last check of an exception before it is accepted. While the rule is switched off nothing is
  // tested, so a row can then be posted with empty hours.
  Q_ExcecoesUsuarioPedidos->BeforePost = [this](TDataSet& d) {
    if (!dbchkAtivaHorario->Checked()) return;
    // Shows the reason and stops the post. Abort raises, so nothing after a call to recusa runs
    // and each test below can rely on the earlier ones having passed.
    auto recusa = [](const char* texto, TMsgDlgType tipo) {
      MessageDlg(texto, tipo, Buttons({mbOK}));
      Abort();
    };
    TField& inicial = d.FieldByName("HORARIO_INICIAL");
    TField& final = d.FieldByName("HORARIO_FINAL");
    // The null tests come before the comparisons because a null read as a number would take part
    // in them as an ordinary value and give the wrong message.
    if (inicial.IsNull())
      recusa("Foi ativado a regra de horário para digitação de pedidos, e o Horário Inicial não foi configurado, por "
             "favor verifique!",
             mtWarning);
    if (final.IsNull())
      recusa("Foi ativado a regra de horário para digitação de pedidos, e o Horário Final não foi configurado, por "
             "favor verifique!",
             mtWarning);
    // Both ends are compared as numbers, with the time as a fraction of the day. On one same date,
    // 22:00 to 06:00 compares 0.25 with about 0.917 and is refused, so a window cannot run past
    // midnight.
    if (final.AsFloat() < inicial.AsFloat())
      recusa("Hora inicial não pode ser maior que hora final. Por favor verifique!", mtError);
    // An empty window, with both ends at the same moment, has its own message, since it passes the
    // test above.
    if (final.AsFloat() == inicial.AsFloat())
      recusa("Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!", mtError);
  };
  DS_ExcecoesUsuarioPedidos = make<TDataSource>("DS_ExcecoesUsuarioPedidos");
  DS_ExcecoesUsuarioPedidos->SetDataSet(Q_ExcecoesUsuarioPedidos);
  cxgExcecoes = make<TcxGrid>("cxgExcecoes").Parent(grupoExcecoes);
  cxgExcecoesDBTV = make<TcxGridDBTableView>("cxgExcecoesDBTV");
  cxgExcecoesDBTV->DataController().SetDataSource(DS_ExcecoesUsuarioPedidos);
  // Rows are changed through the exceptions dialog, which the three buttons below open, and not
  // typed into the grid.
  cxgExcecoesDBTV->OptionsData.Editing = false;
  Coluna(cxgExcecoesDBTV, "USUARIO", "Usuário", false);
  Coluna(cxgExcecoesDBTV, "DESC_HORARIO_INICIAL", "Hora Inicial", false);
  Coluna(cxgExcecoesDBTV, "DESC_HORARIO_FINAL", "Hora Final", false);
  cxgExcecoes->SetActiveView(cxgExcecoesDBTV);
  btnAdicionarHorarioPedido = Botao(grupoExcecoes, "btnAdicionarHorarioPedido", "Inclui Exceção");
  btnAdicionarHorarioPedido->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAdicionarHorarioPedidoClick);
  btnExcluirHorarioPedido = Botao(grupoExcecoes, "btnExcluirHorarioPedido", "Exclui Exceção");
  btnExcluirHorarioPedido->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluirHorarioPedidoClick);
  btnAtualizaHorarioPedido = Botao(grupoExcecoes, "btnAtualizaHorarioPedido", "Altera Item");
  btnAtualizaHorarioPedido->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAtualizaHorarioPedidoClick);

  // Cancelamento Pedido
  chkCancelarAutPedidos = Marca(cancelamento, "chkCancelarAutPedidos",
                                "Cancelar Automaticamente Pedidos não Adicionados em Romaneio", "CANCELAR_AUT_PEDIDOS");
  chkCancelarAutPedidos->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::chkCancelarAutPedidosClick);
  edtDiasCancelamento = Edita(cancelamento, "edtDiasCancelamento", "DIAS_CANCELAMENTO_PEDIDO");
  // Bound to the text form of the hour. The numeric field beside it in the record is written when
  // the control is left, so the two are brought into line by the exit handler and not by the
  // binding.
  edtHorarioCancelamentoPedido = Edita(cancelamento, "edtHorarioCancelamentoPedido", "DESC_HR_EXECUCAO_CANCEL_PED");
  edtHorarioCancelamentoPedido->SetEditMask("!90:00;1;_");
  edtHorarioCancelamentoPedido->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtHorarioCancelamentoPedidoExit);
  grbExcecaoAgentes = make<TGroupBox>("grbExcecaoAgentes").Parent(cancelamento).Caption("Exceção por Agente de Venda");
  // The left join keeps an exception visible even when its agent is not found in REPRESENTANTE;
  // the name is then empty.
  ListaDetalhe::Prepara(Q_ExcecaoPorAgenteVendas,
                        "SELECT E.ID_PARAMETROS_EXCECAO_AGT_CAN, E.CODIGO_EMPRESA, E.CODIGO_REPRESENTANTE,\n"
                        "       E.DIAS_CANCELAMENTO, R.NOME_FANTASIA\n"
                        "  FROM ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN E\n"
                        "  LEFT JOIN ZELOR_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = E.CODIGO_REPRESENTANTE\n"
                        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                        " ORDER BY E.CODIGO_REPRESENTANTE",
                        "ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN", "ID_PARAMETROS_EXCECAO_AGT_CAN",
                        "ZELOR_VEN.SQ_PARAMETROS_EXCECAO_AGT_CAN");
  // Keeps the handler already on the query and runs it first, then gives the new row zero days, so
  // that the column is not left empty until the user types a number. The capture reads the handler
  // at this moment and calls it without a test, so this must stay after Prepara and there must be
  // a handler to keep.
  Q_ExcecaoPorAgenteVendas->AfterInsert = [anterior = Q_ExcecaoPorAgenteVendas->AfterInsert](TDataSet& d) {
    anterior(d);
    d.FieldByName("DIAS_CANCELAMENTO").SetAsInteger(0);
  };
  // NOME_FANTASIA comes from the joined table, so it is shown but must not be part of what is
  // written to the exceptions table.
  Q_ExcecaoPorAgenteVendas->AfterOpen = [this](TDataSet& d) {
    SetFlagKey(&d, {"ID_PARAMETROS_EXCECAO_AGT_CAN"});
    SetFlagField(&d, {"NOME_FANTASIA"}, 0);
  };
  DS_ExcecaoPorAgenteVendas = make<TDataSource>("DS_ExcecaoPorAgenteVendas");
  DS_ExcecaoPorAgenteVendas->SetDataSet(Q_ExcecaoPorAgenteVendas);
  cxgExcecaoAgentes = make<TcxGrid>("cxgExcecaoAgentes").Parent(grbExcecaoAgentes);
  cxgExcecaoAgentesDBTV = make<TcxGridDBTableView>("cxgExcecaoAgentesDBTV");
  cxgExcecaoAgentesDBTV->DataController().SetDataSource(DS_ExcecaoPorAgenteVendas);
  Coluna(cxgExcecaoAgentesDBTV, "CODIGO_REPRESENTANTE", "Código", false);
  Coluna(cxgExcecaoAgentesDBTV, "NOME_FANTASIA", "Razão Social", false);
  // The only column of this grid open to editing: the agent is chosen by the add button, and then
  // its number of days is typed here.
  cxgExcecaoAgentesDBTVDIAS_CANCELAMENTO = Coluna(cxgExcecaoAgentesDBTV, "DIAS_CANCELAMENTO", "Dias Cancelamento", true);
  cxgExcecaoAgentesDBTVDIAS_CANCELAMENTO->Properties().DecimalPlaces = 0;
  cxgExcecaoAgentes->SetActiveView(cxgExcecaoAgentesDBTV);
  btnAdicionarExcecaoAgente = Botao(grbExcecaoAgentes, "btnAdicionarExcecaoAgente");
  btnAdicionarExcecaoAgente->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAdicionarExcecaoAgenteClick);
  btnExcluirExcecaoAgente = Botao(grbExcecaoAgentes, "btnExcluirExcecaoAgente");
  btnExcluirExcecaoAgente->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluirExcecaoAgenteClick);

  // The record is loaded already: these rules follow it from the start.
  chkEspecieCobranca->OnClick(chkEspecieCobranca);
  // The handler is called by hand because the record was loaded before the handler existed, so no
  // click has reached it.
  ckbContaCorrenteFlexUtiliza->OnClick(ckbContaCorrenteFlexUtiliza);
  // These rules are handed over under a name instead of being called directly here. Each reads the
  // current state of its box or field, so repeating one gives the same result. The cancellation
  // rule ignores its sender, so passing this is enough.
  DefinePasso("HabilitaUsuariosFormaExpedicao", [this] { HabilitaUsuariosFormaExpedicao(); });
  DefinePasso("chkCancelarAutPedidosClick", [this] { chkCancelarAutPedidosClick(this); });
  DefinePasso("HabilitaExcecoesDataEntrega", [this] { HabilitaExcecoesDataEntrega(); });
  DefinePasso("HabilitaHorarioDigitacao", [this] { HabilitaHorarioDigitacao(); });
  DefinePasso("HabilitaNotificacaoLiberacaoPreco", [this] { HabilitaNotificacaoLiberacaoPreco(); });
}

// ------------------------------------------------------------- order entry

bool TF_ParametrosVendaDetalhe::ExisteInconsistenciaNumeroTabela(bool Descentralizada, double codigo_empresa) {
  // Looks for price tables that share a number and stops the action when there are any. The check
  // matters just for a change in progress, so it returns false at once when the record is not
  // being edited. Repeated numbers end in Abort, which raises: the caller learns of them by the
  // exception and not by a true result.
  if (!Editando(F_ParametrosVenda->MainTable)) return false;
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  // With DESCENTRALIZADA at 1 the DECODE limits the search to the given company; at 0 it compares
  // the column with itself and takes every company. Number 5 used once in company 1 and once in
  // company 2 counts 1 in the first case and is accepted, but counts 2 in the second and lists
  // both tables. The analytic count keeps one line per table, so that each can be named in the
  // message.
  q.SQL().SetText(
      "SELECT X.NUMERO_TABELA || ' - ' || X.DESCRICAO TABELA\n"
      "  FROM (SELECT TB.NUMERO_TABELA, TB.DESCRICAO,\n"
      "               COUNT(*) OVER (PARTITION BY TB.NUMERO_TABELA) QTDE\n"
      "          FROM ZELOR_VEN.TABELA_PRECO TB\n"
      "         WHERE TB.CODIGO_EMPRESA = DECODE(:DESCENTRALIZADA, 1, :CODIGO_EMPRESA, TB.CODIGO_EMPRESA)) X\n"
      " WHERE X.QTDE > 1\n"
      " ORDER BY X.NUMERO_TABELA, X.DESCRICAO");
  q.ParamByName("DESCENTRALIZADA").SetAsInteger(Descentralizada ? 1 : 0);
  q.ParamByName("CODIGO_EMPRESA").SetAsFloat(codigo_empresa);
  q.Open();
  if (q.IsEmpty()) return false;
  std::string texto = "As Tabelas à seguir estão com número idênticos:";
  // One line per table, ordered by number, so tables sharing a number appear together.
  for (q.First(); !q.Eof(); q.Next()) texto += "\r-> " + q.FieldByName("TABELA").AsString();
  texto += "\r\r";
  texto += Descentralizada ? "Você não pode ter \"Tabelas de Preço\" com mesmo número na mesma Empresa marcando a "
                             "opção \"Filtrar Tabela de Preço por Empresa\"."
                           : "Você não pode ter \"Tabelas de Preço\" com mesmo número desmarcando a opção \"Filtrar "
                             "Tabela de Preço por Empresa\".";
  Application->MessageBox(texto, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  // Raises without a further message, the reason having just been shown. The return after it is
  // there for the signature.
  Abort();
  return false;
}

void TF_ParametrosVendaDetalhe::chkTabelaPrecoDescentralizadaClick(TObject*) {
  // Only a user's click: a record loaded under the box runs nothing.
  if (!F_ParametrosVenda || !chkTabelaPrecoDescentralizada->Focused()) return;
  // The result is not read, because repeated numbers leave this method through the exception. The
  // box's own state is passed, and not the record's field, which need not hold the new value yet.
  ExisteInconsistenciaNumeroTabela(chkTabelaPrecoDescentralizada->Checked(), Campo("CODIGO_EMPRESA").AsFloat());
}

// Opens or closes the automatic text together with its box. The look of the controls is set in
// both cases, but the code and its description are erased just when the box is off and the record
// is already being edited. Without that test, showing a record with the box cleared would try to
// change its fields. The main form is tested before its table is touched.
void TF_ParametrosVendaDetalhe::HabilitaNotificacaoLiberacaoPreco() {
  const bool liga = ckbUtilizaNotificacaoLiberacaoPreco->Checked();
  edtAutoTextoLiberacaoPreco->SetColor(liga ? clWindow : clBtnFace);
  edtAutoTextoLiberacaoPreco->SetReadOnly(!liga);
  btnAutoTextoLiberacaoPreco->SetEnabled(liga);
  if (liga || !F_ParametrosVenda || !Editando(F_ParametrosVenda->MainTable)) return;
  Campo("ID_AUTO_TEXTO_LIBERACAO_PRECO").Clear();
  Campo("DESC_AUTO_TEXTO_LIB_PRECO").Clear();
}

// Keeps the permitted users closed while the expedition form is not locked. Deleting also needs a
// row, and the query is tested for being open before its rows are asked about. AfterOpen repeats
// the delete condition whenever the list is read again.
void TF_ParametrosVendaDetalhe::HabilitaUsuariosFormaExpedicao() {
  const bool liga = dbchk_bloqueia_formaexpedicao->Checked();
  btn_adicionarUsuarioExpedicao->SetEnabled(liga);
  btn_ExcluirUsuarioExpedicao->SetEnabled(liga && Q_UsuarioFormaExpedicao->Active() &&
                                          !Q_UsuarioFormaExpedicao->IsEmpty());
  cxGRD_UsuarioFormaExpedicao->SetEnabled(liga);
}

void TF_ParametrosVendaDetalhe::btn_adicionarUsuarioExpedicaoClick(TObject*) {
  // The parameter is created on the search form's own query before Open, because the statement
  // below refers to it. The search leaves out users already on this company's list, so the same
  // name is not offered twice.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT F.USERNAME \"Usuário\" FROM ZELOR_RH.FUNCIONARIO F\n"
      " WHERE TRIM(F.USERNAME) IS NOT NULL\n"
      "   AND NOT EXISTS (SELECT 1 FROM ZELOR_VEN.USUARIO_FORMA_EXPEDICAO U\n"
      "                    WHERE U.USUARIO = F.USERNAME AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
      " ORDER BY F.USERNAME",
      1, 1, 1, pgWordSearch, "");
  // A null answer means nothing was chosen, and it is tested before the transaction is started.
  if (v.IsNull()) return;
  TFDQuery* q = Q_UsuarioFormaExpedicao;
  db::Connection& conexao = *q->Connection;
  // Insertion, sending and rereading share one transaction, so a failure in any of these steps
  // leaves the table as it was. Post just puts the row in the dataset's cache, ApplyUpdates sends
  // it to the database and CommitUpdates clears the cache's list of pending changes. The list is
  // read again before the commit, so an error there also undoes the insertion.
  conexao.StartTransaction();
  try {
    q->Insert();
    q->FieldByName("USUARIO").SetValue(v);
    q->Post();
    q->ApplyUpdates();
    q->CommitUpdates();
    ListaDetalhe::Reabre(q);
    conexao.Commit();
  } catch (...) {
    // The database is rolled back first, then the pending row is thrown out of the cache and the
    // list reread. Without CancelUpdates the refused row would stay pending and go out again with
    // the next user added.
    conexao.Rollback();
    q->CancelUpdates();
    ListaDetalhe::Reabre(q);
    // The user is told why nothing was added.
    throw;
  }
}

void TF_ParametrosVendaDetalhe::btn_ExcluirUsuarioExpedicaoClick(TObject*) {
  // Without a current row there is nothing to confirm; the query is tested for being open first,
  // because IsEmpty needs an open one.
  if (!Q_UsuarioFormaExpedicao->Active() || Q_UsuarioFormaExpedicao->IsEmpty()) return;
  ListaDetalhe::ExcluiConfirmando(Q_UsuarioFormaExpedicao, "Deseja excluir o registro?", mtConfirmation);
}

// ------------------------------------------------------------- delivery dates

void TF_ParametrosVendaDetalhe::cxDBCheckBox1PropertiesEditValueChanged(TObject*) {
  // A user's change only: a record loaded or cancelled under the box runs nothing.
  if (!Visible() || !ckbValidarDataEntregaPedido->Focused() || mudandoDataEntrega_) return;
  // Writing the field, or cancelling the record further down, can change the box and fire this
  // event again while it is still running. The flag makes that inner call return at once.
  mudandoDataEntrega_ = true;
  // Clears the flag on every way out, exceptions included. If a statement below failed and the
  // flag stayed set, the box would no longer react for as long as the editor is open.
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{mudandoDataEntrega_};
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // The record holds the box's state before the rule reads it.
  const int ligado = ckbValidarDataEntregaPedido->Checked() ? 1 : 0;
  // The null test is needed for a cleared box over a field that was never filled: it makes an
  // explicit 0 be written where the number alone could look equal already. The record is put into
  // editing just when there is something to write.
  if (Inteiro("VALIDAR_DATA_ENTREGA_PEDIDO") != ligado || Campo("VALIDAR_DATA_ENTREGA_PEDIDO").IsNull()) {
    EditaRegistro();
    Campo("VALIDAR_DATA_ENTREGA_PEDIDO").SetAsInteger(ligado);
  }
  // Switching the rule on first makes sure that the default week exists and then loads the tabs,
  // in that order, so that the grid has rows to show. The block commits by itself: the week is in
  // the database before the record is saved, and cancelling the record does not remove it.
  if (ligado == 1) {
    Q_InserirDataEntregaGeral->ParamByName("CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
    Q_InserirDataEntregaGeral->ExecSQL();
    HabilitaExcecoesDataEntrega();
  } else if (Q_TabelaHorariosDataEntrega->Active() && !Q_TabelaHorariosDataEntrega->IsEmpty()) {
    // The question is asked when the variant on screen has rows, but the deletion covers the whole
    // company: general rows, regions and lines alike, since the statement filters by company
    // alone.
    if (MessageDlg("Atenção! Está operação irá excluir toda a parametrização de Data Entrega. Deseja continuar?",
                   mtWarning, Buttons({mbYes, mbNo})) == mrYes) {
      TParams p;
      p.CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
      Global_Library->DBXConnection->ExecSQL(
          "DELETE FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA", &p);
      // The field already holds 0 here, so this closes both queries and disables the buttons. The
      // tabs are cleared afterwards because that path leaves them in place.
      HabilitaExcecoesDataEntrega();
      tabControlDataEntrega->Tabs()->Clear();
    } else {
      // Every pending change of the record goes, the box's with them.
      t->Cancel();
      // Cancelling leaves the record in browse state, so it is opened again for the user to go on
      // editing.
      t->Edit();
    }
  }
  // The kind of variant, region or line, may be changed just while the general tab stands alone.
  // With one region added there are two tabs, and switching to line would read that region's
  // number as a line. After a full deletion there are no tabs, and the choice is closed too.
  rdgTipoValidacaoData->SetEnabled(tabControlDataEntrega->Tabs()->Count() == 1);
}

// Follows the record's field and not the check box, so whoever changes the box must write the
// field first. When the rule is off it closes the queries and stops. When it is on it loads the
// tabs at the general one, and the tab change then sets the add and delete buttons again for the
// tab selected.
void TF_ParametrosVendaDetalhe::HabilitaExcecoesDataEntrega() {
  const bool liga = Inteiro("VALIDAR_DATA_ENTREGA_PEDIDO") == 1;
  btnExcluirExcecaoRegiaoVenda->SetEnabled(liga);
  btnAdicionarExcecaoRegiaoVenda->SetEnabled(liga);
  tabControlDataEntrega->SetEnabled(liga);
  if (!liga) {
    Q_TabelaHorariosDataEntrega->Close();
    Q_DescricaoAbaDataEntrega->Close();
    return;
  }
  CarregaAbasDataEntrega(0);
}

// Rebuilds the tabs from the database and selects one of them. Selecionar is the region's or
// line's own number, not a tab position; zero means the general tab. The query is closed first so
// that it runs again with the company of the current record and sees rows just added or deleted.
void TF_ParametrosVendaDetalhe::CarregaAbasDataEntrega(double Selecionar) {
  TFDQuery* abas = Q_DescricaoAbaDataEntrega;
  abas->Close();
  abas->ParamByName("CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
  abas->Open();
  TStrings* tabs = tabControlDataEntrega->Tabs();
  tabs->Clear();
  int escolhida = 0;
  for (abas->First(); !abas->Eof(); abas->Next()) {
    // INDICE is the wanted position, limited to the number of tabs so far, because inserting
    // beyond the end is not valid. With rows 0, 1 and 2 in order each tab lands at its own index;
    // an index of 2 arriving when there is one tab goes to position 1.
    const int indice = std::min(abas->FieldByName("INDICE").AsInteger(), tabs->Count());
    tabs->Insert(indice, abas->FieldByName("DESCRICAO").AsString());
  }
  // The second pass turns the number into a position: if Sul has number 12 and INDICE 2,
  // Selecionar 12 selects the third tab. When nothing matches, escolhida keeps 0, the general tab.
  for (abas->First(); !abas->Eof(); abas->Next())
    if (abas->FieldByName("SEQUENCIAL").AsFloat() == Selecionar) escolhida = abas->FieldByName("INDICE").AsInteger();
  tabControlDataEntrega->SetTabIndex(escolhida < tabs->Count() ? escolhida : 0);
  // Called directly so that the rows are loaded whether or not setting the index in code raises
  // the change event, and also when the index is the same as before but the tabs are new.
  tabControlDataEntregaChange(tabControlDataEntrega);
  tabControlDataEntrega->Repaint();
}

// Shows the weekday rows of the selected tab. The position is translated to a region or line
// number through the tab query; when it is closed or has no such position the number stays 0,
// which means the general rows.
void TF_ParametrosVendaDetalhe::tabControlDataEntregaChange(TObject*) {
  double variante = 0;
  TFDQuery* abas = Q_DescricaoAbaDataEntrega;
  if (abas->Active() && abas->Locate("INDICE", Variant(tabControlDataEntrega->TabIndex())))
    variante = abas->FieldByName("SEQUENCIAL").AsFloat();
  TFDQuery* q = Q_TabelaHorariosDataEntrega;
  // The validation type tells what the number is: "R" makes it a region and anything else a line.
  // The other parameter gets zero, so region 12 is passed as 12 and 0, and the general tab as 0
  // and 0. The query is closed first so that it runs again with the new values.
  const bool regiao = Campo("TIPO_VALIDACAO_DATA_ENTREGA").AsString() == "R";
  q->Close();
  q->ParamByName("CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
  q->ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(regiao ? variante : 0);
  q->ParamByName("SEQUENCIAL_LINHA").SetAsFloat(regiao ? 0 : variante);
  q->Open();
  btnAdicionarExcecaoRegiaoVenda->SetEnabled(true);
  // The general rows have number 0 and cannot be removed with this button; they go when the whole
  // rule is switched off.
  btnExcluirExcecaoRegiaoVenda->SetEnabled(variante > 0);
}

void TF_ParametrosVendaDetalhe::btnAdicionarExcecaoRegiaoVendaClick(TObject*) {
  // The variant's rows need the record written, as the editor's save writes it.
  if (Editando(F_ParametrosVenda->MainTable)) GravaEContinua();
  // Tested after the save and not before it, so that the state the button has by then decides
  // whether the search opens.
  if (btnAdicionarExcecaoRegiaoVenda->Enabled()) {
    const bool regiao = Campo("TIPO_VALIDACAO_DATA_ENTREGA").AsString() == "R";
    F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
    // The two searches do not return the same thing: for a region the first column is its key, for
    // a line it is the code the user knows. Both leave out variants that already have rows for
    // this company, so an existing one is not copied over again.
    Variant v = F_PesquisaGlobalXE->Open(
        regiao ? "SELECT RV.SEQUENCIAL_REGIAO_VENDA \"Código\", RV.NOME \"Descrição\"\n"
                 "  FROM ZELOR_FIN.REGIAO_VENDA RV\n"
                 " WHERE NOT EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED D\n"
                 "                    WHERE D.SEQUENCIAL_REGIAO_VENDA = RV.SEQUENCIAL_REGIAO_VENDA\n"
                 "                      AND D.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                 " ORDER BY RV.NOME"
               : "SELECT L.CODIGO_LINHA \"Código\", L.DESCRICAO \"Descrição\"\n"
                 "  FROM ZELOR_VEN.LINHA L\n"
                 " WHERE NOT EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED D\n"
                 "                    WHERE D.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA\n"
                 "                      AND D.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                 " ORDER BY L.DESCRICAO",
        1, 2, 2, pgWordSearch, "");
    if (!v.IsNull()) {
      double escolhida = TextoParaValor(VarToStr(v), 0);
      if (!regiao) {
        Variant linha = BuscaValorCampo("ZELOR_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", v);
        escolhida = linha.IsNull() ? 0 : TextoParaValor(linha.AsString(), 0);
      }
      TFDQuery* ins = Q_InserirExcecaoDataEntrega;
      ins->ParamByName("CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
      ins->ParamByName("SEQUENCIAL_REGIAO_VENDA").SetAsFloat(regiao ? escolhida : 0);
      ins->ParamByName("SEQUENCIAL_LINHA").SetAsFloat(regiao ? 0 : escolhida);
      ins->ExecSQL();
      // The block has written and committed the copied week, so the tabs are read again with the
      // new variant selected, ready for its hours to be changed.
      CarregaAbasDataEntrega(escolhida);
    }
  }
  // With the first variant there are two tabs, so the type is locked from here on.
  rdgTipoValidacaoData->SetEnabled(tabControlDataEntrega->Tabs()->Count() == 1);
}

void TF_ParametrosVendaDetalhe::btnExcluirExcecaoRegiaoVendaClick(TObject*) {
  // The name is just for the question. If the tab is not found in the query it stays empty and the
  // question is still asked.
  std::string descricao;
  if (Q_DescricaoAbaDataEntrega->Active() &&
      Q_DescricaoAbaDataEntrega->Locate("INDICE", Variant(tabControlDataEntrega->TabIndex())))
    descricao = Q_DescricaoAbaDataEntrega->FieldByName("DESCRICAO").AsString();
  if (MessageDlg("Deseja excluir a Exceção por Região Venda (" + descricao + ")?", mtConfirmation,
                 Buttons({mbYes, mbNo})) != mrYes)
    return;
  // The general tab, at position 0, is refused here even after a yes. The rows must also be
  // loaded, because the variant's key is read from one of them.
  if (tabControlDataEntrega->TabIndex() > 0 && Q_TabelaHorariosDataEntrega->Active() &&
      !Q_TabelaHorariosDataEntrega->IsEmpty()) {
    const bool regiao = Campo("TIPO_VALIDACAO_DATA_ENTREGA").AsString() == "R";
    // A column name cannot be a bound parameter, so it is joined to the text, but it is one of
    // these two constants. The key and the company go as parameters.
    const char* coluna = regiao ? "SEQUENCIAL_REGIAO_VENDA" : "SEQUENCIAL_LINHA";
    TParams p;
    p.CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
    p.CreateParam(ftFloat, "VARIANTE").SetAsFloat(Q_TabelaHorariosDataEntrega->FieldByName(coluna).AsFloat());
    Global_Library->DBXConnection->ExecSQL(std::string("DELETE FROM ZELOR_VEN.PARAMETROS_DT_ENTREGA_PED "
                                                       "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND ") +
                                               coluna + " = :VARIANTE",
                                           &p);
    // The selected tab no longer exists, so the tabs are rebuilt at the general one; their count
    // then decides whether the type can be changed again.
    CarregaAbasDataEntrega(0);
  }
  rdgTipoValidacaoData->SetEnabled(tabControlDataEntrega->Tabs()->Count() == 1);
}

void TF_ParametrosVendaDetalhe::SpeedButton45Click(TObject*) {
  // The statement offers users who are not yet exempt in this company. The insertion itself is
  // done by the shared helper.
  ListaDetalhe::AdicionaUsuario(Q_ExcecoesUsuarioDataEntrega,
                                "SELECT F.USERNAME \"Usuário\" FROM ZELOR_RH.FUNCIONARIO F\n"
                                " WHERE F.USERNAME IS NOT NULL\n"
                                "   AND NOT EXISTS (SELECT 1 FROM ZELOR_VEN.USUARIO_EXCECAO_DT_ENTREGA U\n"
                                "                    WHERE U.USUARIO = F.USERNAME AND U.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
                                1, 1);
}

void TF_ParametrosVendaDetalhe::SpeedButton46Click(TObject*) {
  if (!Q_ExcecoesUsuarioDataEntrega->Active() || Q_ExcecoesUsuarioDataEntrega->IsEmpty()) return;
  ListaDetalhe::ExcluiConfirmando(Q_ExcecoesUsuarioDataEntrega, "Deseja excluir o registro?", mtConfirmation);
}

// ------------------------------------------------------------- entry window

void TF_ParametrosVendaDetalhe::HabilitaHorarioDigitacao() {
  // The general window and its exceptions open and close together. The same box also decides
  // whether BeforePost tests an exception's hours, so switching the rule off stops both the
  // editing and the tests.
  const bool liga = dbchkAtivaHorario->Checked();
  for (TControl* c : std::initializer_list<TControl*>{cxdbedtHoraInicial, cxdbedtHoraFinal, btnAdicionarHorarioPedido,
                                                      btnExcluirHorarioPedido, btnAtualizaHorarioPedido, cxgExcecoes})
    c->SetEnabled(liga);
}

namespace {
// The window exceptions' dialog, owned by the editor for one action.
template <class Acao>
void ComExcecoesHorario(TF_ParametrosVendaDetalhe* editor, TFDQuery* q, Acao&& acao) {
  // The dialog lives for one action and is destroyed at the end of this function, also when the
  // action raises. AfterConstruction is called by hand here and has to come before the dialog is
  // used. The list is read again after the action; an exception skips that step and goes on to the
  // caller.
  std::unique_ptr<TF_ParametrosVendaDetalheExcecoesHorario> d(new TF_ParametrosVendaDetalheExcecoesHorario(editor, q));
  d->AfterConstruction();
  acao(*d);
  ListaDetalhe::Reabre(q);
}
}  // namespace

void TF_ParametrosVendaDetalhe::btnAdicionarHorarioPedidoClick(TObject*) {
  // The exceptions belong to the company's record, so a new one has to be saved before a row can
  // refer to it. If the save raises, the dialog does not open.
  if (Inserindo()) GravaEContinua();
  ComExcecoesHorario(this, Q_ExcecoesUsuarioPedidos, [this](auto& d) { d.NovoRegistro(Q_ExcecoesUsuarioPedidos); });
}

void TF_ParametrosVendaDetalhe::btnAtualizaHorarioPedidoClick(TObject*) {
  // There must be a current row, since the dialog changes the one the query stands on.
  if (!Q_ExcecoesUsuarioPedidos->Active() || Q_ExcecoesUsuarioPedidos->IsEmpty()) return;
  ComExcecoesHorario(this, Q_ExcecoesUsuarioPedidos, [this](auto& d) { d.AlteraRegistro(Q_ExcecoesUsuarioPedidos); });
}

void TF_ParametrosVendaDetalhe::btnExcluirHorarioPedidoClick(TObject*) {
  // Tested before the dialog is built, so that nothing is created when there is no row to delete.
  if (!Q_ExcecoesUsuarioPedidos->Active() || Q_ExcecoesUsuarioPedidos->IsEmpty()) return;
  ComExcecoesHorario(this, Q_ExcecoesUsuarioPedidos,
                     [this](auto& d) { d.ExcluiRegistro(Q_ExcecoesUsuarioPedidos, true, 0); });
}

// ------------------------------------------------------------- automatic cancellation

void TF_ParametrosVendaDetalhe::chkCancelarAutPedidosClick(TObject*) {
  // Used both as the click handler and as a named step, so it depends on the box alone and not on
  // the sender. It changes just the state and colour of the controls: the hour, the days and the
  // agents' exceptions stay stored when the box is cleared.
  const bool liga = chkCancelarAutPedidos->Checked();
  for (TDBEdit* e : {edtHorarioCancelamentoPedido, edtDiasCancelamento}) {
    e->SetEnabled(liga);
    e->SetColor(liga ? clWindow : clBtnFace);
  }
  grbExcecaoAgentes->SetEnabled(liga);
  btnAdicionarExcecaoAgente->SetEnabled(liga);
  btnExcluirExcecaoAgente->SetEnabled(liga);
}

// An empty text is accepted and goes on to GravaHora. A wrong hour is reported and Abort raises,
// so the numeric field is not written and keeps its earlier value.
void TF_ParametrosVendaDetalhe::edtHorarioCancelamentoPedidoExit(TObject*) {
  const std::string texto = edtHorarioCancelamentoPedido->Text();
  if (!texto.empty() && !ListaDetalhe::HoraValida(texto)) {
    MessageDlg(kHoraInvalida, mtError, Buttons({mbOK}));
    Abort();
  }
  // Writes the number that goes with the text shown, into a field of the same record.
  ListaDetalhe::GravaHora(edtHorarioCancelamentoPedido, Campo("HR_EXECUCAO_JOB_CANCEL_PEDIDO"));
}

void TF_ParametrosVendaDetalhe::btnAdicionarExcecaoAgenteClick(TObject*) {
  // The parameter lets the search leave out agents who already have an exception in this company.
  // The join with V_ENTIDADE also leaves out agents whose entity is not found there.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT R.CODIGO_REPRESENTANTE \"Código\", R.NOME_FANTASIA \"Nome\"\n"
      "  FROM ZELOR_FIN.REPRESENTANTE R, ZELOR_VEN.V_ENTIDADE E\n"
      " WHERE E.ID_ENTIDADE = R.ID_ENTIDADE\n"
      "   AND NOT EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS_EXCECAO_AGENTE_CAN X\n"
      "                    WHERE X.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE\n"
      "                      AND X.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
      " ORDER BY R.CODIGO_REPRESENTANTE",
      1, 2, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  TFDQuery* q = Q_ExcecaoPorAgenteVendas;
  // Insert fires the handler set when the tab was built, which gives the row zero days; the user
  // then types the real number in the grid.
  q->Insert();
  q->FieldByName("CODIGO_REPRESENTANTE").SetValue(v);
  // The name comes from a join that is read when the query opens, so for a new row it is looked up
  // and filled in by hand. It is for display and is flagged apart from the written columns.
  q->FieldByName("NOME_FANTASIA").SetValue(
      BuscaValorCampo("ZELOR_FIN.REPRESENTANTE", "NOME_FANTASIA", "CODIGO_REPRESENTANTE", v));
  q->Post();
}

void TF_ParametrosVendaDetalhe::btnExcluirExcecaoAgenteClick(TObject*) {
  // The open test comes first for the same reason as in the other lists: an unopened query has no
  // rows to ask about.
  if (!Q_ExcecaoPorAgenteVendas->Active() || Q_ExcecaoPorAgenteVendas->IsEmpty()) return;
  ListaDetalhe::ExcluiConfirmando(Q_ExcecaoPorAgenteVendas, "Deseja excluir registro?", mtConfirmation);
}
