// The expedition tab: its vertical grid of rules with their sub-levels, the
// drop-down lists the rows choose from, and the rows that open the
// exceptions and work-station dialogs.
#include <map>
#include <memory>

#include "platform/rtl/SysUtils.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheEstacoesTrabalhoExpedicao.h"
#include "sales_parameters/U_ParametrosVendaDetalheExcecoes.h"

namespace {

// Prefix of the grid's row names: the row of column PESO_LIMITE_EXPEDICAO is called
// cxDBVerticalGrid1PESO_LIMITE_EXPEDICAO. Creation and lookup both depend on it.
const char* const kGrade = "cxDBVerticalGrid1";

// Null, blank and non-numeric values all become 0, so an unset switch counts as off; the text " 1
// " gives 1.
int ComoInteiro(const Variant& v) { return v.IsNull() ? 0 : StrToIntDef(Trim(VarToStr(v)), 0); }

// Joins with ';' the distinct aliases of the company's stations whose permission column is 1, such
// as "A;B"; no match gives an empty string. The column name is concatenated because SQL cannot
// bind an identifier, so pass only fixed names, as the two callers below do.
std::string Estacoes(double empresa, const char* coluna) {
  ConsultaSessao c;
  c.q.SQL().SetText(std::string("SELECT DISTINCT B.NOME_ALIAS\n"
                                "  FROM ZELOR_PCP.PARAMETRO_BALANCA B, ZELOR_VEN.PARAMETROS_ESTACAO_EXPEDICAO E\n"
                                " WHERE E.ID_PARAMETRO_BALANCA = B.ID_PARAMETRO_BALANCA\n"
                                "   AND B.CODIGO_EMPRESA = :EMPRESA\n"
                                "   AND E.") +
                    coluna + " = 1\n ORDER BY B.NOME_ALIAS");
  c.q.ParamByName("EMPRESA").SetAsFloat(empresa);
  c.q.Open();
  std::string r;
  for (; !c.q.Eof(); c.q.Next()) r += (r.empty() ? "" : ";") + c.q.Fields()[0].AsString();
  return r;
}

}  // namespace

// Gives null when no row was built for the column or the component is of another type. Several
// callers dereference the result directly, so a column renamed in the row table must be renamed in
// those calls as well.
TcxDBEditorRow* TF_ParametrosVendaDetalhe::LinhaExpedicao(const std::string& Coluna) const {
  return dynamic_cast<TcxDBEditorRow*>(FindComponent(kGrade + Coluna));
}

std::string TF_ParametrosVendaDetalhe::BuscaEstacoesTrabalhoCaixaria(double CodigoEmpresa) {
  return Estacoes(CodigoEmpresa, "PERMITE_CAIXARIA");
}

std::string TF_ParametrosVendaDetalhe::BuscaEstacoesTrabalhoCarneOsso(double CodigoEmpresa) {
  return Estacoes(CodigoEmpresa, "PERMITE_CARNE_COM_OSSO");
}

// The order of the steps matters. The grid and the two existing rows get their names first, then
// the row table is turned into rows, and only then are handlers attached, because attaching one
// looks its row up by name and dereferences it.
void TF_ParametrosVendaDetalhe::CriaAbaExpedicao() {
  TcxDBVerticalGrid* g = DBVerticalGrid_Expedicao;
  // The save and close checks find the grid and its rows by these names.
  g->SetName(kGrade);
  // These two rows already exist as members. Under the common naming scheme the loop further down
  // finds them and reuses them instead of creating a second row for the same column.
  DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST->SetName(std::string(kGrade) + "UTILIZA_ETIQUETA_RAST");
  DBVerticalGrid_ExpedicaoLAYOUT_ETQ_CLIENTE_EXPEDICAO->SetName(std::string(kGrade) + "LAYOUT_ETQ_CLIENTE_EXPEDICAO");
  // Detached from their present place so that the loop can attach them again in table order.
  for (TcxCustomRow* r : std::initializer_list<TcxCustomRow*>{DBVerticalGrid_ExpedicaoUTILIZA_ETIQUETA_RAST,
                                                              DBVerticalGrid_ExpedicaoLAYOUT_ETQ_CLIENTE_EXPEDICAO})
    r->SetParent(nullptr);

  // Sets up one drop-down source: stores the SQL, keeps any changes in memory through
  // CachedUpdates and assigns the new data source to the member passed by reference. The query is
  // not opened here.
  auto lista = [this](TFDQuery* q, TDataSource*& ds, const char* nome, const char* sql) {
    q->SQL().SetText(sql);
    q->CachedUpdates = true;
    ds = make<TDataSource>(nome);
    ds->SetDataSet(q);
  };
  lista(Q_LayoutEtiqueta, DS_LayoutEtiqueta, "DS_LayoutEtiqueta",
        "SELECT /*PRG#4512*/ ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.LAYOUT_EXP WHERE ATIVO = 1");
  lista(Q_LayoutEtiquetaClienteOsso, DS_LayoutEtiquetaClienteOsso, "DS_LayoutEtiquetaClienteOsso",
        "SELECT /*PRG#4512*/ ID_LAYOUT_EXP \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_VEN.LAYOUT_EXP WHERE ATIVO = 1");
  lista(Q_AutoTexto, DS_AutoTexto, "DS_AutoTexto",
        "SELECT /*PRG #4087*/ ATXT.ID_AUTO_TEXTO \"Código\", ATXT.NOME \"Descrição\", ATXT.ASSUNTO \"Assunto\"\n"
        "  FROM ZELOR.AUTO_TEXTO ATXT WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 5 ORDER BY ATXT.ID_AUTO_TEXTO");
  lista(Q_TipoMovimentacao, DS_TipoMovimentacao, "DS_TipoMovimentacao",
        "SELECT T.CODIGO_TIPO_MOVIMENTACAO \"Código\", T.DESCRICAO \"Descrição\", T.OPERACAO \"Operação\"\n"
        "  FROM ZELOR_MAT.TIPO_MOVIMENTACAO T WHERE T.OPERACAO = 'E' ORDER BY T.DESCRICAO");
  lista(Q_Camaras, DS_Camaras, "DS_Camaras",
        "SELECT DESCRICAO \"Descrição\", ID_CAMARA \"Código\" FROM ZELOR_MAT.CAMARA WHERE ATIVO = 1");
  // Unlike the two layout lists above, this one offers just the layouts marked NOVO_LAYOUT = 1.
  lista(Q_Layout, DS_Layout, "DS_Layout",
        "SELECT /*PRG#4512*/ DESCRICAO \"Descrição\", ID_LAYOUT_EXP \"Código\" FROM ZELOR_VEN.LAYOUT_EXP "
        "WHERE ATIVO = 1 AND NOVO_LAYOUT = 1");

  // Keyed by the full path, not the caption, so a category is created once and equal captions
  // under different parents stay apart.
  std::map<std::string, TcxCategoryRow*> categorias;
  int n = 0;
  // Returns the category for a path, creating it on first use. "Controle
  // Logística>E-mail>Divergência de Tara" is cut at the last '>': the caption is "Divergência de
  // Tara" and the parent is looked up as "Controle Logística>E-mail". That parent must already be
  // registered, otherwise at() throws std::out_of_range. An empty path gives null.
  auto categoria = [&](const std::string& caminho) -> TcxCategoryRow* {
    if (caminho.empty()) return nullptr;
    if (auto it = categorias.find(caminho); it != categorias.end()) return it->second;
    const size_t corte = caminho.rfind('>');
    TcxCategoryRow* pai = corte == std::string::npos ? nullptr : categorias.at(caminho.substr(0, corte));
    // Numbered in order of first use, so inserting a category in the table shifts the names of
    // those after it; the first, "Tipo Expedição", gets the suffix CategoryRow1.
    TcxCategoryRow* c = make<TcxCategoryRow>(std::string(kGrade) + "CategoryRow" + std::to_string(++n));
    c->Properties.Caption = corte == std::string::npos ? caminho : caminho.substr(corte + 1);
    c->SetParent(g, pai);
    categorias[caminho] = c;
    return c;
  };
  // One entry of the row table. Categoria must not be null, since it is turned into a std::string.
  // A null Coluna means the entry creates its category and no row, and then Caption and Editor are
  // ignored. Opcoes pairs each displayed text with the value to store.
  struct Linha {
    const char* Categoria;  // path with '>'; empty: under the previous row (a sub-level)
    const char* Caption;
    const char* Coluna;
    TcxRowEditor Editor;
    std::vector<std::pair<const char*, Variant>> Opcoes;
  };
  using E = TcxRowEditor;
  // The type of an option's value is part of the table: V("0") is text while Variant(0) is a
  // number, as in FORMA_CONFERENCIA_EMBARQUE against TIPO_TAMANHO_CARRINHO.
  auto V = [](const char* s) { return Variant(s); };
  // The order here is the order in which rows are attached to the grid. An entry with an empty
  // category must follow its parent, with nothing but other sub-levels between: both
  // DIRETORIO_ARQUIVO_ARMAZENAGEM and TIPO_MOV_DEV_ARMAZEM hang under UTILIZA_REMESSA_ARMAZENAGEM.
  // Category texts are compared exactly, so the trailing space in "Separação>Ordem Separação " has
  // to be the same in every entry, or a second category would appear.
  const std::vector<Linha> linhas = {
      {"Tipo Expedição", "Tipo Expedição", "TIPO_EXPEDICAO", E::Radio, {{"Leitor", V("L")}, {"Balança", V("B")}}},
      {"Tipo Expedição", "Utiliza Etiqueta Rastreabilidade", "UTILIZA_ETIQUETA_RAST", E::Switch, {}},
      {"Tipo Balança", "Tipo Balança", "TIPO_BALANCA_EXPEDICAO", E::Radio, {{"Líder", V("L")}, {"Toledo", V("T")}}},
      {"Execução Fechamento", "Execução Fechamento", "FECHAMENTO_EXPEDICAO", E::Radio,
       {{"Expedição", V("E")}, {"Faturamento", V("F")}}},
      {"Execução Fechamento", "Utiliza Controle de Certificado", "UTILIZA_CONTROLE_CSN", E::Switch, {}},
      {"Outros", "Imprime Etiqueta Automático", "IMPRESSAO_ETIQUETA_AUTOMATICO", E::Switch, {}},
      {"Outros", "Exibe Opção \"Não Aceita o Produto e Encerra\", nas Mensagens de Peso fora do limite",
       "EXIBE_OPCAO_NAO_ACEITA_ENCERRA", E::Switch, {}},
      {"Outros", "Imprime o Peso Bruto no Romaneio de Expedição", "IMPRIME_PESO_BRUTO_ROMANEIO", E::Switch, {}},
      {"Outros", "Solicita Placa do Caminhão na Expedição", "SOLICITA_PLACA_EXPEDICAO", E::Switch, {}},
      {"Outros", "Bloqueia Expedição de Produtos com Data Validade inferior ao prazo de entrega",
       "TRAVA_DATA_VALIDADE_EXPEDICAO", E::Switch, {}},
      {"", "A partir de quantos dias:  ", "LIMITE_DIAS_ENTREGA", E::Spin, {}},
      {"Outros", "Expede Produto de Terceiro", "EXPEDE_PRODUTO_TERCEIRO", E::Switch, {}},
      {"Outros", "Validar Data Produção", "UTILIZA_DATA_PRODUCAO_RECEPCAO", E::Switch, {}},
      {"Outros", "Desabilitar Estabilização Balança na Pesagem  Manual", "DESAB_ESTABILIZACAO_PESAGEM", E::Switch, {}},
      {"Outros", "Imprimir Data de Abate na Expedição", "IMPRIMIR_DATA_ABATE_ETIQUETA", E::Switch, {}},
      {"Outros", "Validar Sexo do Produto com Etiqueta da Rastreabilidade", "VALIDAR_SEXO_PRODUTO_EXPEDICAO",
       E::Switch, {}},
      {"Outros", "Informar Data Abate na Expedição por Balança", "SOLICITA_DATA_ABATE", E::Switch, {}},
      {"Outros", "Manter Marcado \"F4 - Leitura Etiqueta\" na Expedição após cada Pesagem",
       "MANTER_MARCADO_F4_EXPEDICAO", E::Switch, {}},
      {"Outros", "Imprimir os Itens da Composição no Relatório de Conferência Expedição", "EXIBE_PROD_EXPEDICAO",
       E::Switch, {}},
      {"Outros", "Imprimir itens \"Pai\" da composição no Mapa Entrega/Comprovante Entrega",
       "EXIBE_PROD_PAI_COMPOSICAO", E::Switch, {}},
      {"Outros", "Revalidar Valor Pedido Mínimo no Encerramento da Expedição", "REVALIDAR_VALOR_PEDIDO_MIN_EXP",
       E::Switch, {}},
      {"Outros", "Ativar o processo simplificado de expedição manual no faturamento", "EXPEDICAO_MANUAL_SIMPLIFICADA",
       E::Switch, {}},
      {"Peso", "Mínimo (%)", "PESO_MINIMO_EXPEDICAO", E::Spin, {}},
      {"Peso", "Máximo (%)", "PESO_MAXIMO_EXPEDICAO", E::Spin, {}},
      {"Peso", "Limite (%)", "PESO_LIMITE_EXPEDICAO", E::Spin, {}},
      {"Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida", "Forma de Impressão",
       "IMPRIME_ETQ_CLIENTE_EXPEDICAO", E::Radio,
       {{"Não Imprime", V("N")}, {"Conforme Cadastro do Produto", V("P")},
        {"Conforme Opção do Usuário (Manual)", V("U")}}},
      {"Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida", "Layout Etiqueta",
       "LAYOUT_ETQ_CLIENTE_EXPEDICAO", E::ComboBox, {}},
      {"Imprimir Etiqueta de Identificação do Cliente a cada caixa Expedida",
       "Utiliza Layout Específico para Carne com Osso", "UTILIZA_LAYOUT_CARNE_OSSO_EXP", E::Switch, {}},
      {"", "Layout Etiqueta", "LAYOUT_CLIENTE_CARNE_OSSO", E::ComboBox, {}},
      {"Controle Logística", nullptr, nullptr, E::Text, {}},
      {"Controle Logística>E-mail", nullptr, nullptr, E::Text, {}},
      {"Controle Logística>E-mail>Divergência de Tara", "Auto Texto", "ID_AUTO_TEXTO_TARA_LOGISTICA", E::ComboBox, {}},
      {"Controle Logística>E-mail>Divergência de Tara", "Destinatário", "EMAIL_DEST_TARA_LOGISTICA", E::Text, {}},
      {"Controle Logística>E-mail>Capacidade Excedida", "Auto Texto", "ID_AUTO_TEXTO_EXPED_LOGISTICA", E::ComboBox, {}},
      {"Controle Logística>E-mail>Capacidade Excedida", "Destinatário", "EMAIL_DEST_EXPED_LOGISTICA", E::Text, {}},
      {"Controle Logística>Controle FIFO/ FEFO", "Quantidade dias Alerta", "DIAS_ALERTA_PEPS", E::Text, {}},
      {"Controle Logística>Controle FIFO/ FEFO", "Quantidade dias Bloqueio", "DIAS_BLOQUEIO_PEPS", E::Text, {}},
      {"Controle Logística>Controle FIFO/ FEFO", "Considerar caixas de devoluções no controle",
       "INCLUIR_DEVOLUCAO_PEPS", E::Switch, {}},
      {"Armazenagem Terceiros", "Mov. Entrada Estoque Armazem", "TIPO_MOV_ARMAZENAGEM", E::ComboBox, {}},
      {"Armazenagem Terceiros", "Remessa Armazenagem Central Logística", "UTILIZA_REMESSA_ARMAZENAGEM", E::Switch, {}},
      {"", "Diretório Padrão Troca Arquivos", "DIRETORIO_ARQUIVO_ARMAZENAGEM", E::Text, {}},
      {"", "Mov. Devolução Estoque Armazenagem", "TIPO_MOV_DEV_ARMAZEM", E::ComboBox, {}},
      {"Controle Balanção", nullptr, nullptr, E::Text, {}},
      {"Controle Balanção>Balanção X Carregamento", "Limite Peso Menor (Kg)", "PESO_MINIMO_BALANCAO", E::Text, {}},
      {"Controle Balanção>Balanção X Carregamento", "Limite Peso Maior (Kg)", "PESO_MAXIMO_BALANCAO", E::Text, {}},
      {"Controle Balanção>Balanção X Carregamento", "Limite Tara Maior (Kg)", "TARA_MAXIMA_BALANCAO", E::Text, {}},
      {"Controle Balanção>Balanção X Carregamento", "Limite Tara Menor (Kg)", "TARA_MINIMA_BALANCAO", E::Text, {}},
      {"Controle Balanção>Balanção X Carregamento", "Peso Médio Pallet (Kg)", "PESO_MEDIO_PALLET", E::Text, {}},
      {"Controle Balanção>Balanção X Carregamento", "Peso Médio Gancho (Kg)", "PESO_MEDIO_GANCHO", E::Text, {}},
      {"Controle Balanção>Diversos", "Tolerância Tara (%)", "PERCENTUAL_TOLERANCIA_TARA", E::Text, {}},
      {"Controle Balanção>Diversos", "Tolerância Carga sobre Capacidade (%)", "PERCENTUAL_TOLERANCIA_CARGA", E::Text, {}},
      {"Controle Balanção>Diversos", "Permite Selecionar a Pesagem em mais de um Romaneio",
       "PERMITE_PESAGEM_MULT_ROMANEIO", E::Switch, {}},
      {"Expedição Tendal", "Utilizar Confirmação de Peso na Expedição de Tendal", "CONFIRMA_PESO_EXPEDICAO_TENDAL",
       E::Switch, {}},
      {"Separação", nullptr, nullptr, E::Text, {}},
      {"Separação>Ordem Separação ", "Utiliza Área de Separação", "UTILIZA_AREA_SEPARACAO", E::Switch, {}},
      {"", "Câmara", "ID_CAMARA_SEPARACAO", E::ComboBox, {}},
      {"Separação>Ordem Separação ", "Dividir Processo de Separação (Peso Fixo e Variável)",
       "DIVIDIR_PROCESSO_SEPARACAO", E::Switch, {}},
      {"Separação>Ordem Separação ", "Dividir processo por Grupo de Separação", "DIVIDIR_SEPARACAO_POR_GRUPO",
       E::Switch, {}},
      {"Separação>Ordem Separação ", "Layout Etiqueta Carrinho", "ID_LAYOUT_ETQ_CARRINHO", E::ComboBox, {}},
      {"Separação>Ordem Separação ", "Layout Etiqueta Cliente", "ID_LAYOUT_ETQ_CLIENTE", E::ComboBox, {}},
      {"Separação>Ordem Separação ", "Tamanho Carrinho (Peso Fixo)", "TIPO_TAMANHO_ETIQUETA_LOTE", E::Radio,
       {{"Único", Variant(0)}, {"A Cada", Variant(1)}}},
      {"", "Quantidade (Ítens)", "QUANTIDADE_ITENS_ETQ_LOTE", E::Spin, {}},
      {"Separação>Ordem Separação ", "Separação de Produtos por Lote", "SEPARACAO_PRODUTOS_POR_LOTE", E::Radio,
       {{"Somente codbar EAN", Variant(0)}, {"Codbar EAN ou Manual", Variant(1)}, {"Somente Manual", Variant(2)}}},
      {"Separação>Ordem Separação ", "Tamanho Carrinho (Peso Variável)", "TIPO_TAMANHO_CARRINHO", E::Radio,
       {{"Único", Variant(0)}, {"A Cada", Variant(1)}}},
      {"", "Quantidade (Ítens)", "QUANTIDADE_ITENS_CARRINHO", E::Spin, {}},
      {"Separação>Embarque", "Utiliza etiqueta de Identificação do Veículo", "UTILIZA_ETIQUETA_VEICULO", E::Switch, {}},
      {"", "Layout Etiqueta", "ID_LAYOUT_ETQ_CAMINHAO", E::ComboBox, {}},
      {"Separação>Embarque", "Forma Conferência", "FORMA_CONFERENCIA_EMBARQUE", E::Radio,
       {{"Contagem", V("0")}, {"Leitura de Etiquetas", V("1")}}},
      {"Permissão por Estação de Trabalho", "Utiliza Permissão por Estação de Trabalho", "PERMISSAO_ESTACAO_EXPEDICAO",
       E::Switch, {}},
  };
  // The last row placed directly under a category, which is the parent for the sub-levels that
  // follow it.
  TcxDBEditorRow* anterior = nullptr;
  for (const Linha& l : linhas) {
    // Called before the null check on purpose: entries without a column exist to register a parent
    // category that deeper paths need later.
    TcxCategoryRow* cat = categoria(l.Categoria);
    if (!l.Coluna) continue;
    const std::string nome = std::string(kGrade) + l.Coluna;
    // Finds the two rows renamed above. The field binding is set just for rows created here, while
    // caption, editor and options are applied to both kinds.
    auto* r = dynamic_cast<TcxDBEditorRow*>(FindComponent(nome));
    if (!r) {
      r = make<TcxDBEditorRow>(nome);
      r->Properties.DataBinding.FieldName = l.Coluna;
    }
    r->Properties.Caption = l.Caption;
    r->Properties.Editor = l.Editor;
    // Items and Values grow together, so the text at one index always belongs to the value at the
    // same index.
    for (const auto& [texto, valor] : l.Opcoes) {
      r->Properties.EditProperties.Items.Add(texto);
      r->Properties.EditProperties.Values.push_back(valor);
    }
    const bool subnivel = !*l.Categoria;
    // The cast gives both branches a common pointer type. The first entry of the table has a
    // category, so a sub-level never meets a null parent.
    r->SetParent(g, subnivel ? static_cast<TcxCustomRow*>(anterior) : cat);
    // Sub-levels do not become the parent themselves, which is what lets several of them share
    // one.
    if (!subnivel) anterior = r;
  }
  LinhaExpedicao("PESO_LIMITE_EXPEDICAO")->Properties.EditProperties.DecimalPlaces = 2;

  // Rows with effects beyond writing their value.
  auto efeito = [this](const char* coluna, std::function<void(int)> f) {
    // Attaches f to the row's change event and hands it the row's value as an integer, with null
    // as 0. The assignment replaces an earlier handler, so a column can have one effect; put
    // further actions into the same lambda.
    TcxDBEditorRow* r = LinhaExpedicao(coluna);
    r->Properties.EditProperties.OnEditValueChanged = [r, f](TObject*) { f(ComoInteiro(r->Value())); };
  };
  // Fields of a dataset can be written only while it is editing or inserting. The effects test
  // this before they touch the record, so in browse state they change just the look of the rows.
  auto emEdicao = [this] {
    TFDQuery* t = F_ParametrosVenda->MainTable;
    return t->State() == dsEdit || t->State() == dsInsert;
  };
  // Writes whatever value it is given, not necessarily zero, and does nothing outside edit or
  // insert.
  auto zera = [this, emEdicao](const char* coluna, const Variant& v) {
    if (emEdicao()) Campo(coluna).SetValue(v);
  };
  // Attached directly because efeito would turn the letters "L" and "B" into 0. With "L" the
  // traceability row is hidden and its field set to 0, so a hidden switch does not stay on; with
  // "B" the row is shown and its value left alone.
  LinhaExpedicao("TIPO_EXPEDICAO")->Properties.EditProperties.OnEditValueChanged = [this, zera](TObject*) {
    const bool leitor = Campo("TIPO_EXPEDICAO").AsString() == "L";
    LinhaExpedicao("UTILIZA_ETIQUETA_RAST")->SetVisible(!leitor);
    if (leitor) zera("UTILIZA_ETIQUETA_RAST", Variant(0));
  };
  // The sex check depends on the traceability label: any value but 1 hides its row and resets the
  // field to 0.
  efeito("UTILIZA_ETIQUETA_RAST", [this, zera](int v) {
    LinhaExpedicao("VALIDAR_SEXO_PRODUTO_EXPEDICAO")->SetVisible(v == 1);
    if (v != 1) zera("VALIDAR_SEXO_PRODUTO_EXPEDICAO", Variant(0));
  });
  // Changing either row recalculates automatic label printing from the scale type alone: "L" gives
  // 0, while "T" or an empty type gives 1. This also replaces a value the user chose by hand.
  for (const char* c : {"TIPO_BALANCA_EXPEDICAO", "FECHAMENTO_EXPEDICAO"})
    LinhaExpedicao(c)->Properties.EditProperties.OnEditValueChanged = [this, zera](TObject*) {
      zera("IMPRESSAO_ETIQUETA_AUTOMATICO", Variant(Campo("TIPO_BALANCA_EXPEDICAO").AsString() != "L" ? 1 : 0));
    };
  // Switches the day limit on or off with its parent; the stored number of days is kept.
  efeito("TRAVA_DATA_VALIDADE_EXPEDICAO", [this](int v) { HabilitaLinha(LinhaExpedicao("LIMITE_DIAS_ENTREGA"), v != 0); });
  // Turning the remittance off disables both sub-levels and clears the directory; the return
  // movement keeps its value.
  efeito("UTILIZA_REMESSA_ARMAZENAGEM", [this, emEdicao](int v) {
    HabilitaLinha(LinhaExpedicao("DIRETORIO_ARQUIVO_ARMAZENAGEM"), v != 0);
    HabilitaLinha(LinhaExpedicao("TIPO_MOV_DEV_ARMAZEM"), v != 0);
    if (v == 0 && emEdicao()) Campo("DIRETORIO_ARQUIVO_ARMAZENAGEM").Clear();
  });
  // Four parents that each govern one sub-level: a non-zero parent enables it, 0 disables it and
  // clears its field. For TIPO_TAMANHO_CARRINHO, 0 is "Único" and 1 is "A Cada", so a quantity is
  // kept only for "A Cada".
  for (auto [pai, filho] : {std::pair{"UTILIZA_AREA_SEPARACAO", "ID_CAMARA_SEPARACAO"},
                            std::pair{"UTILIZA_ETIQUETA_VEICULO", "ID_LAYOUT_ETQ_CAMINHAO"},
                            std::pair{"TIPO_TAMANHO_CARRINHO", "QUANTIDADE_ITENS_CARRINHO"},
                            std::pair{"TIPO_TAMANHO_ETIQUETA_LOTE", "QUANTIDADE_ITENS_ETQ_LOTE"}})
    efeito(pai, [this, filho, emEdicao](int v) {
      HabilitaLinha(LinhaExpedicao(filho), v != 0);
      if (v == 0 && emEdicao()) Campo(filho).Clear();
    });
  // The exceptions row follows the switch at once, and accepts editing only for exactly 1.
  efeito("CONFIRMA_PESO_EXPEDICAO_TENDAL", [this](int v) { VG_EXCECOESEditorRow->Options.Editing = v == 1; });
  // One switch governs both station rows, so they are enabled and disabled together.
  efeito("PERMISSAO_ESTACAO_EXPEDICAO", [this](int v) {
    VG_ESTACOES_TRABALHO_CAIXARIAEditorRow->Options.Editing = v == 1;
    VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow->Options.Editing = v == 1;
  });
  // The handlers above answer to edits. This named step sets the sub-level states from the values
  // already in the record.
  DefinePasso("HabilitaDesabilitaSubNiveisExpedicao", [this] { HabilitaDesabilitaSubNiveisExpedicao(); });

  // The rows of the two dialogs: read-only texts with a button. Nothing stores the
  // bone-in stations' text, so that row is read-only like its twin.
  VG_EXCECOESEditorRow->Properties.Caption = "Exceções";
  VG_ESTACOES_TRABALHO_CAIXARIAEditorRow->Properties.Caption = "Estações de Trabalho Caixaria";
  VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow->Properties.Caption = "Estações de Trabalho Carne com Osso";
  for (TcxDBEditorRow* r : {VG_EXCECOESEditorRow, VG_ESTACOES_TRABALHO_CAIXARIAEditorRow,
                            VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow})
    r->Properties.Editor = TcxRowEditor::ButtonEdit;
  // The click handler tests the switch again itself, so it does not depend on the row's Editing
  // flag.
  VG_EXCECOESEditorRow->Properties.EditProperties.OnButtonClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::VG_EXCECOESButtonClick);
  // The argument reaches the dialog as v_caixaria and is the sole difference between the two
  // station buttons.
  VG_ESTACOES_TRABALHO_CAIXARIAEditorRow->Properties.EditProperties.OnButtonClick = [this](TObject*) {
    EstacoesTrabalhoClick(1);
  };
  VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow->Properties.EditProperties.OnButtonClick = [this](TObject*) {
    EstacoesTrabalhoClick(0);
  };
  // The rows edit nothing: a typed text is dropped as the cell is left.
  for (TcxDBEditorRow* r : {VG_EXCECOESEditorRow, VG_ESTACOES_TRABALHO_CAIXARIAEditorRow,
                            VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow})
    r->Properties.EditProperties.OnValidate = [r](TObject*, Variant& texto, std::string&, bool&) { texto = r->Value(); };

  b_Expandir = make<TSpeedButton>("b_Expandir").Parent(tsExpedicao).Get();
  b_Expandir->OnClick = [this](TObject*) { DBVerticalGrid_Expedicao->FullExpand(); };
  b_Retrair = make<TSpeedButton>("b_Retrair").Parent(tsExpedicao).Get();
  b_Retrair->OnClick = [this](TObject*) { DBVerticalGrid_Expedicao->FullCollapse(); };

  // Only the text is set here; LeExcecoesExpedicao binds the company and opens the query. Each
  // product comes back as one string, code and description joined by a hyphen.
  Q_ExcecoesExpedicao->SQL().SetText(
      "SELECT P.CODIGO_PRODUTO || '-' || P.DESCRICAO EXCECOES\n"
      "  FROM ZELOR_VEN.PARAMETRO_EXPEDICAO_TENDAL T, ZELOR_VEN.PRODUTO P\n"
      " WHERE T.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
      "   AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      " ORDER BY P.CODIGO_PRODUTO");
}

// Rebuilds the text of the exceptions, joined with ';', for the record's company. The string is
// cleared first, so repeated calls do not pile up entries, and a company without exceptions ends
// with an empty text.
void TF_ParametrosVendaDetalhe::LeExcecoesExpedicao() {
  // Closed before the parameter changes, so that Open runs the query again and sees rows the
  // dialog has just written.
  Q_ExcecoesExpedicao->Close();
  Q_ExcecoesExpedicao->ParamByName("CODIGO_EMPRESA").SetAsInteger(Inteiro("CODIGO_EMPRESA"));
  Q_ExcecoesExpedicao->Open();
  ExcecoesExpedicao.clear();
  for (Q_ExcecoesExpedicao->First(); !Q_ExcecoesExpedicao->Eof(); Q_ExcecoesExpedicao->Next())
    ExcecoesExpedicao += (ExcecoesExpedicao.empty() ? "" : ";") + Q_ExcecoesExpedicao->FieldByName("EXCECOES").AsString();
}

// Applies to the record's current values the same parent rules that the change handlers apply to
// edits, but writes no field. A new parent and sub-level pair needs an entry both here and among
// the handlers in CriaAbaExpedicao, or the row's state would differ between loading and editing.
void TF_ParametrosVendaDetalhe::HabilitaDesabilitaSubNiveisExpedicao() {
  // Any non-zero parent counts as on, which also covers the radio rows where 1 means "A Cada".
  auto liga = [this](const char* pai) { return Inteiro(pai) != 0; };
  HabilitaLinha(LinhaExpedicao("LIMITE_DIAS_ENTREGA"), liga("TRAVA_DATA_VALIDADE_EXPEDICAO"));
  HabilitaLinha(LinhaExpedicao("DIRETORIO_ARQUIVO_ARMAZENAGEM"), liga("UTILIZA_REMESSA_ARMAZENAGEM"));
  HabilitaLinha(LinhaExpedicao("TIPO_MOV_DEV_ARMAZEM"), liga("UTILIZA_REMESSA_ARMAZENAGEM"));
  HabilitaLinha(LinhaExpedicao("ID_CAMARA_SEPARACAO"), liga("UTILIZA_AREA_SEPARACAO"));
  HabilitaLinha(LinhaExpedicao("ID_LAYOUT_ETQ_CAMINHAO"), liga("UTILIZA_ETIQUETA_VEICULO"));
  HabilitaLinha(LinhaExpedicao("QUANTIDADE_ITENS_CARRINHO"), liga("TIPO_TAMANHO_CARRINHO"));
  HabilitaLinha(LinhaExpedicao("QUANTIDADE_ITENS_ETQ_LOTE"), liga("TIPO_TAMANHO_ETIQUETA_LOTE"));
  // Unlike the sub-levels above, this row and the next require exactly 1, matching their change
  // handlers.
  VG_EXCECOESEditorRow->Options.Editing = Inteiro("CONFIRMA_PESO_EXPEDICAO_TENDAL") == 1;
  LinhaExpedicao("VALIDAR_SEXO_PRODUTO_EXPEDICAO")->SetVisible(Inteiro("UTILIZA_ETIQUETA_RAST") == 1);
}

// Does nothing unless weight confirmation is 1. After the dialog closes the text is read again
// however it was closed, because added and deleted rows have been written by then.
void TF_ParametrosVendaDetalhe::VG_EXCECOESButtonClick(TObject*) {
  if (Inteiro("CONFIRMA_PESO_EXPEDICAO_TENDAL") != 1) return;
  {
    // The inner block destroys the dialog before the text is read again. Abre is called explicitly
    // because the dialog's constructor clears OnShow, so showing it would not open its query.
    std::unique_ptr<TF_ParametrosVendaDetalheExcecoes> d(ui::Create<TF_ParametrosVendaDetalheExcecoes>(this));
    d->Abre();
    d->ShowModal();
  }
  LeExcecoesExpedicao();
}

// Opens the station dialog for boxed goods (1) or bone-in meat (0). A record being edited or
// inserted goes through Grava first; if that throws, the dialog does not open. Edit then puts the
// record back into edit state, so the user can carry on, and a record that was being inserted
// continues as an edit. In browse state both steps are skipped.
void TF_ParametrosVendaDetalhe::EstacoesTrabalhoClick(int Caixaria) {
  TFDQuery* t = F_ParametrosVenda->MainTable;
  if (t->State() == dsEdit || t->State() == dsInsert) {
    Grava();
    t->Edit();
  }
  std::unique_ptr<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao> d(
      ui::Create<TF_ParametrosVendaDetalheEstacoesTrabalhoExpedicao>(this));
  // Must be set before ShowModal: the member starts at 0, so without this line the boxed-goods
  // button would open the bone-in case.
  d->v_caixaria = Caixaria;
  d->ShowModal();
}
