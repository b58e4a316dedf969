// The invoicing tab: the rules grid with its parent and child rows and its
// three search rows, the invoice kinds and series, the expedition file's
// e-mail text and the invoice notes.
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Builds the invoicing tab in code and answers its events. CriaAbaFaturamento creates or reuses
// the grid rows, ties parent rows to their children, and adds the data-bound fields of the other
// pages. Values go into the current record of F_ParametrosVenda's main table through Campo, and
// the queries here do nothing but read. A search row takes its value from a search window or from
// typed text, and the table kBuscas describes both ways. Enabling a dependent row and clearing its
// column are handled together, with the clearing limited to a record in edit or insert state.
struct Opcao {
  const char* Texto;
  Variant Valor;
};

// A search row: what its button lists, and how a typed text is looked up.
struct Busca {
  const char* Coluna;       // the column the cell shows
  // Equal to Coluna for the titles' kind, where the code itself is shown. In the other two
  // searches this is a separate id column that the grid row does not show.
  const char* Chave;        // the key the choice or the typed text sets (may be the shown column)
  const char* Lista;        // the search's statement
  int Preset, Operador;     // the search's preset column and operator (1 "Iniciado", 2 "Finalizado")
  const char* PorChave;     // the shown text of a chosen key
  // The column order matters: the validation takes field 0 as the key and field 1 as the stored
  // text.
  const char* PorTexto;     // the key and the stored text of a typed one
  // Shown when a typed text matches no row, just before the validation is aborted.
  const char* Aviso;
};

// The order must match the captions array in CriaAbaFaturamento, which is read with the same
// index. The row handlers keep references to these entries long after that method has returned,
// which works because the table has static storage.
const Busca kBuscas[] = {
    {"DESCRICAO_TERMO_COMPROMISSO", "ID_DOCUMENTO_TERMO_COMPROMISSO",
     "SELECT M.ID_MODELO_DOCUMENTO \"Código\", M.DESCRICAO \"Descrição\"\n"
     "  FROM ZELOR.MODELO_DOCUMENTO M\n"
     " WHERE EXISTS (SELECT 1 FROM ZELOR.MODELO_DOCUMENTO_PARAMETRO P\n"
     "                WHERE P.ID_MODELO_DOCUMENTO = M.ID_MODELO_DOCUMENTO\n"
     "                  AND P.NOME = 'SEQUENCIAL_ROMANEIO')\n"
     " ORDER BY M.ID_MODELO_DOCUMENTO",
     1, 2,
     "SELECT M.DESCRICAO FROM ZELOR.MODELO_DOCUMENTO M\n"
     " WHERE M.ID_MODELO_DOCUMENTO = :CHAVE\n"
     "   AND EXISTS (SELECT 1 FROM ZELOR.MODELO_DOCUMENTO_PARAMETRO P\n"
     "                WHERE P.ID_MODELO_DOCUMENTO = M.ID_MODELO_DOCUMENTO\n"
     "                  AND P.NOME = 'SEQUENCIAL_ROMANEIO')",
     "SELECT ID_MODELO_DOCUMENTO, DESCRICAO FROM ZELOR.MODELO_DOCUMENTO WHERE UPPER(DESCRICAO) = UPPER(:TEXTO)",
     "Termo Compromisso não cadastrado !"},
    {"CODIGO_ESPECIE_MEIA_NOTA", "CODIGO_ESPECIE_MEIA_NOTA",
     "SELECT CODIGO_ESPECIE \"Espécie Titulo\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.ESPECIE_TITULO", 1, 2,
     "SELECT DESCRICAO FROM ZELOR_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :CHAVE",
     "SELECT CODIGO_ESPECIE, DESCRICAO FROM ZELOR_FIN.ESPECIE_TITULO WHERE UPPER(CODIGO_ESPECIE) = UPPER(:TEXTO)",
     "Espécie Titulo não cadastrado !"},
    {"DESCRICAO_ESPECIE_COBRANCA", "ESPECIE_COBRANCA_MEIA_NOTA",
     "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.ESPECIE_COBRANCA", 2, 1,
     "SELECT DESCRICAO FROM ZELOR_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :CHAVE",
     "SELECT ID_ESPECIE_COBRANCA, DESCRICAO FROM ZELOR_FIN.ESPECIE_COBRANCA WHERE UPPER(DESCRICAO) = UPPER(:TEXTO)",
     "Espécie Cobrança não cadastrado !"},
};

// Of the titles' kind the shown column is the code itself; its description is beside it.
const char* Descricao(const Busca& b) {
  // A null result is the signal for the plain case, in which the shown column holds the text and
  // the key lies elsewhere. The handlers branch on it, so a new search that shows its own code
  // must be added here too.
  return std::string_view(b.Coluna) == "CODIGO_ESPECIE_MEIA_NOTA" ? "DESCRICAO_ESPECIE_MEIA_NOTA" : nullptr;
}

// The filter on process 7 is the same one dbedtAutoTextoExit applies, so the codes offered here
// pass that check. The outer join keeps an auto text in the list even when its process has no row.
const char* const kAutoTexto =
    "SELECT A.ID_AUTO_TEXTO \"Código\", A.NOME \"Nome\", A.ASSUNTO \"Assunto\", A.MENSAGEM \"Mensagem\",\n"
    "       A.ID_PROCESSO_NOTIFICACAO \"Id Processo Notificação\", P.DESCRICAO \"Descrição\"\n"
    "  FROM ZELOR.AUTO_TEXTO A, ZELOR.PROCESSO_NOTIFICACAO P\n"
    " WHERE A.ID_PROCESSO_NOTIFICACAO = P.ID_PROCESSO_NOTIFICACAO(+)\n"
    "   AND A.ID_PROCESSO_NOTIFICACAO = 7";

// Null, blank and non-numeric values all become 0. For example \" 1 \" gives 1 and \"A\" gives 0,
// so callers can compare without testing for null first.
int ComoInteiro(const Variant& v) { return v.IsNull() ? 0 : StrToIntDef(Trim(VarToStr(v)), 0); }

}  // namespace

// Finds a row by the naming rule that CriaAbaFaturamento uses: the grid's name followed by the
// column. The result is null when no such row exists, and the enabling methods below use it
// without a test, so the rows must be built before those run.
TcxDBEditorRow* TF_ParametrosVendaDetalhe::LinhaFaturamento(const std::string& Coluna) const {
  return dynamic_cast<TcxDBEditorRow*>(FindComponent("DBVerticalGrid_Faturamento" + Coluna));
}

// The row stays visible in both states. Editing is switched at the row and at its editor, and the
// styles follow so that a locked row looks different in header and content.
void TF_ParametrosVendaDetalhe::HabilitaLinha(TcxDBEditorRow* Linha, bool Habilita) {
  Linha->Options.Editing = Habilita;
  Linha->Properties.EditProperties.ReadOnly = !Habilita;
  Linha->Styles.Content = Habilita ? cxStyle2 : cxStyle3;
  Linha->Styles.Header = Habilita ? cxStyle34 : cxStyle3;
}

// The order of the steps counts. Rows are created in display order, children after their parent,
// and the change handlers are attached near the end because they capture child rows that must
// exist by then.
void TF_ParametrosVendaDetalhe::CriaAbaFaturamento() {
  // Without the parent form the source is null and the controls are created unbound. The event
  // handlers below do not repeat this test and need the form to exist.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TcxDBVerticalGrid* grade = DBVerticalGrid_Faturamento;
  TcxCategoryRow* parametros = DBVerticalGrid_FaturamentoCategoryRow1;
  TcxCategoryRow* predominante = DBVerticalGrid_FaturamentoCategoryRow2;
  parametros->Properties.Caption = "Parâmetros Faturamento";
  predominante->Properties.Caption = "Produto Predominante";
  // The rows go in the order they show: the two made with the frame are placed again.
  for (TcxCustomRow* r : std::initializer_list<TcxCustomRow*>{predominante, DBVerticalGrid_FaturamentoNAO_UTILIZA_CONTA_ESPECPADRAO,
                                                              DBVerticalGrid_FaturamentoDATA_INICIO_CONTROLE_FAT})
    r->SetParent(nullptr);

  // Creates a row or takes one that already bears the expected name. Caption and field name are
  // set on new rows alone, so a row made with the frame keeps its own, while parent and editor are
  // set in both cases.
  auto linha = [this, grade](TcxCustomRow* pai, const char* coluna, const char* caption, TcxRowEditor editor) {
    const std::string nome = std::string("DBVerticalGrid_Faturamento") + coluna;
    auto* r = dynamic_cast<TcxDBEditorRow*>(FindComponent(nome));
    if (!r) {
      r = make<TcxDBEditorRow>(nome);
      r->Properties.Caption = caption;
      r->Properties.DataBinding.FieldName = coluna;
    }
    r->SetParent(grade, pai);
    r->Properties.Editor = editor;
    return r;
  };
  auto sim = [&](TcxCustomRow* pai, const char* coluna, const char* caption) {
    return linha(pai, coluna, caption, TcxRowEditor::Switch);
  };
  // Items and Values are parallel lists: the text at one position stands for the value at the same
  // position. Both must be filled together to keep a stored value under its right label.
  auto radio = [&](const char* coluna, const char* caption, std::initializer_list<Opcao> opcoes) {
    TcxDBEditorRow* r = linha(parametros, coluna, caption, TcxRowEditor::Radio);
    for (const Opcao& o : opcoes) {
      r->Properties.EditProperties.Items.Add(o.Texto);
      r->Properties.EditProperties.Values.push_back(o.Valor);
    }
    return r;
  };
  // A child starts locked and stays so until its parent's handler or a named step unlocks it.
  auto filho = [this](TcxDBEditorRow* r) {
    HabilitaLinha(r, false);
    return r;
  };
  // Attaches the reaction to a parent row. The value is read from the row at the moment of the
  // change, and null counts as off because ComoInteiro turns it into 0.
  auto pai = [this](TcxDBEditorRow* r, std::function<void(bool)> muda) {
    r->Properties.EditProperties.OnEditValueChanged = [r, muda](TObject*) { muda(ComoInteiro(r->Value()) != 0); };
  };

  radio("DISTRIBUICAO_MARCHANT", "Distribuição de Marchant",
        {{"Antes da Expedição", Variant("A")}, {"Depois da Expedição", Variant("D")}, {"Manual", Variant("M")}});
  radio("DEVOLUCAO_MERCADORIA", "Devolução Mercadoria", {{"Pedido", Variant("P")}, {"Nota Saída", Variant("N")}});
  // "Entrada" keeps the value of "Ambas": a stored 3 shows as the first of them.
  radio("IMPRIME_TIPO_NOTA", "ImprimeTipo Nota",
        {{"Branco", Variant("0")}, {"Saída", Variant("1")}, {"Entrada", Variant("3")}, {"Ambas", Variant("3")}});
  sim(parametros, "VENCIMENTO_TITULO_DATA_ENTREGA", "Calcular Vencimento Titulo pela Data Entrega do Pedido Venda");
  sim(parametros, "IMPORTA_PESOS_PEDIDO", "Importa Pesos do Pedido no Fechamento de Romaneios sem Leitor");
  sim(parametros, "UTILIZA_PAUTA_TRANSFERENCIA",
      "Faturar Pedido de Categ.  dos Tipos Transf. e  Outras Operações pela Pauta Fiscal");
  sim(parametros, "ATUALIZA_CUSTO_PEDIDO_FATURADO", "Atualizar Custo do Pedido à partir do Custo Médio");
  sim(parametros, "ATUALIZA_TOTAIS_NOTA_FISCAL", "Atualiza os Totais na Nota Fiscal de Saída");
  sim(parametros, "TRAVAR_FAT_VALOR_DIVERGENTE", "Travar Faturamento com Valores Divergentes");
  sim(parametros, "IMP_RASTREAB_COMPROV_ENTREGA", "Imprimir Inf. Rastreabilidade no Comprovante de Entrega");
  // The row is kept in a variable because it serves twice: as parent of the days row below and
  // later as the carrier of the change handler.
  TcxDBEditorRow* canhoto =
      sim(parametros, "IMPRIME_CANHOTO_PENDENTE_FAT", "Imprimir Relação de Canhotos Pendentes por Cliente");
  TcxDBEditorRow* dias = filho(linha(canhoto, "CANHOTO_PENDENTE_DIAS", "Com quantos dias ", TcxRowEditor::Spin));
  dias->Properties.EditProperties.MinValue = 0;
  TcxDBEditorRow* controle =
      sim(parametros, "ATIVAR_CONTROLE_DT_FATURAMENTO", "Ativar Controle Data Faturamento e validar Notas");
  TcxDBEditorRow* dataInicio =
      filho(linha(controle, "DATA_INICIO_CONTROLE_FAT", "A partir da data", TcxRowEditor::Date));
  sim(parametros, "EXIBIR_PEDIDO_NOTA_AVULSA", "Informar Pedido na Nota Avulsa");
  sim(parametros, "IMPRIME_IPI_NOTA", "Imprime IPI Nota");
  TcxDBEditorRow* cota = sim(parametros, "UTILIZA_FATURAMENTO_COTA", "Utiliza Faturamento por Cota");
  TcxDBEditorRow* semCota = filho(sim(cota, "NAO_UTILIZA_CONTA_ESPECPADRAO",
                                      "NÃO utilizar cota para Espécie Cobrança preferencial do cliente"));
  TcxDBEditorRow* limite = sim(parametros, "COTA_FATURAMENTO_ATE", "Limitar Cota de Faturamento até");
  filho(linha(limite, "COTA_QUANTIDADE_DIAS", "A partir de quantos dias:  ", TcxRowEditor::Spin));
  sim(parametros, "UTILIZA_PESO_BRUTO", "Imprime Peso Bruto");
  sim(parametros, "INF_NUMERO_LOTE_PRODUTO", "Informar Número do Lote de Produto")->Properties.Hint =
      "Habilita na tela de Fechamento do Romaneio o campo para informar o número do lote do produto para que seja "
      "impresso na Nota Fiscal";
  sim(parametros, "IMPRIME_RECIBO_PGTO_ENTREGA", "Imprime Recibo de Pgto no Comprovante de Entrega");
  sim(parametros, "UTILIZA_SELO_FISCAL", "Utiliza Selo Fiscal");
  sim(parametros, "PESQUISA_AUTOMATICA_ROMANEIO", "Pesquisa automática de Romaneio no Faturamento");
  // One caption for each entry of kBuscas, in the same order.
  const char* const captions[] = {"Termo Compromisso", "Espécie Titulo", "Espécie Cobrança"};
  for (size_t i = 0; i < std::size(kBuscas); ++i) {
    const Busca& b = kBuscas[i];
    TcxDBEditorRow* r = linha(parametros, b.Coluna, captions[i], TcxRowEditor::ButtonEdit);
    auto& p = r->Properties.EditProperties;
    // Any change of the text makes it due for a lookup again. The flag is a single one shared by
    // the three search rows, and \"S\" means that the last text was already refused.
    p.OnChange = [this](TObject*) { ValidaEspecie = "N"; };
    p.OnButtonClick = [this, &b, grade](TObject*) {
      Variant v = F_PesquisaGlobalXE->Open(b.Lista, 1, b.Preset, b.Operador, pgWordSearch, "");
      // A null result means nothing was chosen, and the record is left untouched, not even put
      // into edit state.
      if (v.IsNull()) return;
      // The open cell editor is dropped first, so that a half-typed text does not compete with the
      // chosen value. The record must then be in edit state before its fields can be set.
      grade->CancelEdit();
      F_ParametrosVenda->dsMainTable->Edit();
      Campo(b.Chave).SetValue(v);
      ConsultaSessao c;
      c.q.SQL().SetText(b.PorChave);
      c.q.ParamByName("CHAVE").SetValue(v);
      c.q.Open();
      // A key that the statement does not find leaves the text null. For the commitment term the
      // statement repeats the condition on SEQUENCIAL_ROMANEIO, so a model without that parameter
      // gets no description.
      const Variant texto = c.q.IsEmpty() ? Variant(Null) : c.q.Fields()[0].Value();
      // For the titles' kind the key assignment above has already filled the shown column, so the
      // text goes to the description beside it. For the other two the text is itself the shown
      // column.
      if (const char* d = Descricao(b))
        Campo(d).SetValue(texto);
      else
        Campo(b.Coluna).SetValue(texto);
    };
    p.OnValidate = [this, &b](TObject*, Variant& texto, std::string&, bool&) {
      TFDQuery* t = F_ParametrosVenda->MainTable;
      // A text already refused is let through here, so the same warning does not come up again
      // while the user leaves the cell. Outside edit or insert state there is nothing to check,
      // and the fields could not be written.
      if (ValidaEspecie != "N" || (t->State() != dsEdit && t->State() != dsInsert)) return;
      const char* d = Descricao(b);
      // Emptying the cell is a valid entry: it removes the key and, where there is one, the
      // separate description. Without this the old key would remain behind an empty cell.
      if (Trim(VarToStr(texto)).empty()) {
        Campo(b.Chave).Clear();
        if (d) Campo(d).Clear();
        texto = Null;
        return;
      }
      ConsultaSessao c;
      c.q.SQL().SetText(b.PorTexto);
      c.q.ParamByName("TEXTO").SetAsString(VarToStr(texto));
      c.q.Open();
      if (c.q.IsEmpty()) {
        MessageDlg(b.Aviso, mtWarning, Buttons({mbOK}));
        // The flag must be set before Abort, which leaves by an exception. The key is cleared as
        // well, so that a refused text does not keep the key of an earlier choice.
        ValidaEspecie = "S";
        Campo(b.Chave).Clear();
        Abort();
      }
      // The texto parameter is a reference and carries the result back to the cell. The lookup
      // ignores case, so a typed \"ab\" that matches a stored \"AB\" comes back as \"AB\". For the
      // titles' kind the code goes back through texto and the description into its own field; for
      // the others the key goes into its field and the description back through texto.
      if (d) {
        texto = c.q.Fields()[0].Value();
        Campo(d).SetValue(c.q.Fields()[1].Value());
      } else {
        Campo(b.Chave).SetValue(c.q.Fields()[0].Value());
        texto = c.q.Fields()[1].Value();
      }
    };
  }
  linha(parametros, "VALOR_PAUTA_FIS", "Valor Pauta FIS", TcxRowEditor::Currency)
      ->Properties.EditProperties.DisplayFormat = "0.00; ,0.00";
  radio("DATA_EMISSAO_IMPOSTOS", "Data Emissão dos Títulos a Pagar de Impostos por data de",
        {{"Faturamento do Romaneio", Variant("F")}, {"Emissão da Nota", Variant("N")}});
  linha(parametros, "HORA_INICIO_FATURAMENTO", "Hora Início Faturamento", TcxRowEditor::Time);
  TcxDBEditorRow* casas = linha(parametros, "CASA_DECIMAL_PESO_NFE", "Casas Decimais Peso na Nota", TcxRowEditor::ComboBox);
  for (const char* c : {"0", "1", "2", "3"}) casas->Properties.EditProperties.Items.Add(c);
  TcxDBEditorRow* saida = radio("HORA_SAIDA_FATURAMENTO", "Hora de Saída Romaneio",
                                {{"Gerar automaticamente", Variant(0)}, {"SEMPRE Informar manualmente", Variant(1)}});
  // Manual entry (1) is accepted only if Fn_CalculoFaturamentoMetodoM returns true. Otherwise the
  // field is put back to 0, the automatic choice, before Abort ends the edit. Choosing 0 returns
  // at once without calling that function.
  saida->Properties.EditProperties.OnValidate = [this](TObject*, Variant& v, std::string&, bool&) {
    if (ComoInteiro(v) != 1 || F_ParametrosVenda->Fn_CalculoFaturamentoMetodoM()) return;
    MessageDlg("Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\"",
               mtWarning, Buttons({mbOK}));
    Campo("HORA_SAIDA_FATURAMENTO").SetAsInteger(0);
    Abort();
  };

  predominante->SetParent(grade);
  // This method sets the text of the two lookup queries and connects their data sources, but does
  // not open them.
  Qr_TipoCarga->SQL().SetText("SELECT CODIGO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIS.V_TIPO_CARGA");
  Qr_ProdutoPredominante->SQL().SetText(
      "SELECT CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\", SEQUENCIAL_PRODUTO\n"
      "  FROM ZELOR_VEN.V_PRODUTO\n"
      " WHERE ATIVO = 'D'");
  DS_TipoCarga = make<TDataSource>("DS_TipoCarga");
  DS_TipoCarga->SetDataSet(Qr_TipoCarga);
  DS_ProdutoPredominante = make<TDataSource>("DS_ProdutoPredominante");
  DS_ProdutoPredominante->SetDataSet(Qr_ProdutoPredominante);
  linha(predominante, "TIPO_CARGA", "Tipo da Carga", TcxRowEditor::Lookup);
  linha(predominante, "SEQ_PRODUTO_PREDOMINANTE", "Produto Predominante", TcxRowEditor::Lookup);
  sim(predominante, "PREENCHER_CEP_AUTOMATICAMENTE", "Preencher CEP Inicial e Final automaticamente");
  // The first two categories exist before this method runs; this third one is created here and
  // placed after them.
  DBVerticalGrid_FaturamentoCategoryRow3 = make<TcxCategoryRow>("DBVerticalGrid_FaturamentoCategoryRow3");
  DBVerticalGrid_FaturamentoCategoryRow3->Properties.Caption = "Fechamento Pedidos Expedição Manual";
  DBVerticalGrid_FaturamentoCategoryRow3->SetParent(grade);
  sim(DBVerticalGrid_FaturamentoCategoryRow3, "CONSISTE_EXPED_PESO_LIQUIDO",
      "Ativar Consistência Peso Líquido x Quantidade e Peso Expedido");

  // Parent rows: their children follow them; the data only while the record is edited.
  auto emEdicao = [this] {
    TFDQuery* t = F_ParametrosVenda->MainTable;
    return t->State() == dsEdit || t->State() == dsInsert;
  };
  pai(canhoto, [this](bool liga) { habilitaQuantidadeDiasPendentes(liga); });
  // Switching on proposes a start date ten days back, so on the 20th the field gets the 10th. A
  // date already there is kept. Switching off clears it, and a later switch-on then proposes a new
  // one.
  pai(controle, [this, dataInicio, emEdicao](bool liga) {
    HabilitaLinha(dataInicio, liga);
    if (!emEdicao()) return;
    if (!liga)
      Campo("DATA_INICIO_CONTROLE_FAT").Clear();
    else if (Campo("DATA_INICIO_CONTROLE_FAT").IsNull())
      Campo("DATA_INICIO_CONTROLE_FAT").SetAsDateTime(Date() - 10);
  });
  // The child is a switch, so turning the parent off writes 0 into it rather than null.
  pai(cota, [this, semCota, emEdicao](bool liga) {
    HabilitaLinha(semCota, liga);
    if (!liga && emEdicao()) Campo("NAO_UTILIZA_CONTA_ESPECPADRAO").SetAsInteger(0);
  });
  pai(limite, [this](bool liga) { HabilitaCotaFaturamentoDias(liga); });
  // These named steps set the child rows from the stored columns, without a change in the grid.
  // Here 1 is the value that unlocks the child; null is expected to read as off like 0.
  DefinePasso("habilitaQuantidadeDiasPendentes",
              [this] { habilitaQuantidadeDiasPendentes(Inteiro("IMPRIME_CANHOTO_PENDENTE_FAT") == 1); });
  DefinePasso("HabilitaCotaFaturamentoDias", [this] { HabilitaCotaFaturamentoDias(Inteiro("COTA_FATURAMENTO_ATE") == 1); });

  // Espécie / Série Notas Fiscais
  TTabSheet* series = pgcFaturamento->Pages(0);
  DBCheckBox22 = make<TDBCheckBox>("DBCheckBox22").Parent(series)
                     .Caption("Ativa controle de numeração de notas por espécie e série").DataSource(ds)
                     .DataField("CONTROLA_NUMERACAO_NOTA")
                     .With([](TDBCheckBox& c) {
                       c.SetValueChecked("1");
                       c.SetValueUnchecked("0");
                     })
                     .Get();
  // One line of the series page: a label and the pair of columns for kind and series.
  struct Serie {
    const char* Rotulo;
    const char* Especie;
    const char* Serie;
  };
  // The pair whose kind column is exactly ESPECIE has to stay in this list. The loop recognises it
  // by that name and fills DBEdit38 and DBEdit11 from it.
  const Serie kSeries[] = {
      {"Nota Saída", "ESPECIE", "SERIE"},
      {"Nota Entrada / Matéria-Prima", "ESPECIE_MATERIA_PRIMA", "SERIE_MATERIA_PRIMA"},
      {"Devolução  Entrada Suprimentos", "ESPECIE_DEVOLUCAO_ENTRADA", "SERIE_DEVOLUCAO_ENTRADA"},
      {"Devolução Entrada  Matéria-Prima", "ESPECIE_DEV_MATERIA_PRIMA", "SERIE_DEV_MATERIA_PRIMA"},
      {"Devolução Saída", "ESPECIE_DEVOLUCAO_SAIDA", "SERIE_DEVOLUCAO_SAIDA"},
      {"Nota  Serviço", "ESPECIE_NFSE", "SERIE_NFSE"},
      {"NF-e Entrada Produtor Rural", "ESPECIE_NFE_ENT_PRODUTOR_RURAL", "SERIE_NFE_ENT_PRODUTOR_RURAL"},
      {"NF-e Saída Produtor Rural", "ESPECIE_NFE_SAI_PRODUTOR_RURAL", "SERIE_NFE_SAI_PRODUTOR_RURAL"},
  };
  for (const Serie& s : kSeries) {
    make<TLabel>(std::string("lbl_") + s.Especie).Parent(series).Caption(s.Rotulo);
    // The outgoing invoice's fields get fixed names and are stored in members, because other code
    // in this class refers to them. The rest are named after their column, for example
    // edt_SERIE_NFSE.
    const bool saida = std::string_view(s.Especie) == "ESPECIE";
    TDBEdit* e = make<TDBEdit>(saida ? std::string("DBEdit38") : std::string("edt_") + s.Especie).Parent(series)
                     .DataSource(ds).DataField(s.Especie).Get();
    TDBEdit* n = make<TDBEdit>(saida ? std::string("DBEdit11") : std::string("edt_") + s.Serie).Parent(series)
                     .DataSource(ds).DataField(s.Serie).Get();
    if (saida) {
      DBEdit38 = e;
      DBEdit11 = n;
    }
  }
  // This relies on the loop having assigned DBEdit11, so it cannot move above it.
  DBEdit11->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit11Exit);

  // Arquivo Expedição
  TGroupBox* email = make<TGroupBox>("GroupBoxArquivoExpedicao").Parent(pgcFaturamento->Pages(2))
                         .Caption("Envia Arquivo da Expedição por E-mail no Faturamento").Get();
  make<TLabel>("lblAutoTexto").Parent(email).Caption("Auto Texto");
  dbedtAutoTexto = make<TDBEdit>("dbedtAutoTexto").Parent(email).DataSource(ds)
                       .DataField("ID_AUTO_TEXTO_EXPED_FAT_EMAIL").Get();
  dbedtAutoTexto->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::dbedtAutoTextoExit);
  spbPesquisarAutoTexto = make<TSpeedButton>("spbPesquisarAutoTexto").Parent(email).Get();
  spbPesquisarAutoTexto->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::spbPesquisarAutoTextoClick);
  // The name is display only and is filled by dbedtAutoTextoExit. It is therefore read-only, left
  // out of the tab order and painted like the form's background.
  dbedtDescAutoTexto = make<TDBEdit>("dbedtDescAutoTexto").Parent(email).DataSource(ds)
                           .DataField("DESC_AUTO_TXT_EXPED_FAT_EMAIL").ReadOnly(true).Get();
  dbedtDescAutoTexto->SetTabStop(false);
  dbedtDescAutoTexto->SetColor(clBtnFace);

  // Observações Nota
  TTabSheet* obs = pgcFaturamento->Pages(8);
  make<TLabel>("lblObservacaoNotaPauta").Parent(obs).Caption("Observação para Notas na Pauta");
  edtObservacaoNotaPauta = make<TDBEdit>("edtObservacaoNotaPauta").Parent(obs).DataSource(ds)
                               .DataField("OBSERVACAO_NOTA_PAUTA").Get();
  make<TLabel>("lblObservacaoCorpoNota").Parent(obs).Caption("Observação Corpo Nota");
  mmObservacaoCorpoNota = make<TDBMemo>("mmObservacaoCorpoNota").Parent(obs).DataSource(ds)
                              .DataField("OBSERVACAO_CORPO_NOTA").Get();
  // Limits the memo to 400 characters of input.
  mmObservacaoCorpoNota->SetMaxLength(400);
  make<TLabel>("lblObservacaoLocalEntrega").Parent(obs).Caption("Observação Local de Entrega");
  edtObservacaoLocalEntrega = make<TDBEdit>("edtObservacaoLocalEntrega").Parent(obs).DataSource(ds)
                                  .DataField("OBSERVACAO_LOCAL_ENTREGA").Get();

  // Pages are addressed by position both here and in PageControl4Change. Inserting or moving a tab
  // shifts those numbers, and both places must be adjusted together.
  pgcFaturamento->OnChange = ui::Bind(this, &TF_ParametrosVendaDetalhe::PageControl4Change);
}

// Locks or unlocks the days row below the pending receipts switch. Locking also empties the column
// while the record is being edited, so no day count stays behind an option that is off; merely
// viewing a record changes no data.
void TF_ParametrosVendaDetalhe::habilitaQuantidadeDiasPendentes(bool Habilita) {
  HabilitaLinha(LinhaFaturamento("CANHOTO_PENDENTE_DIAS"), Habilita);
  TFDQuery* t = F_ParametrosVenda->MainTable;
  if (!Habilita && (t->State() == dsEdit || t->State() == dsInsert)) Campo("CANHOTO_PENDENTE_DIAS").Clear();
}

// Works like the method above for the quota's number of days, which depends on
// COTA_FATURAMENTO_ATE. Unlocking leaves the column as it is.
void TF_ParametrosVendaDetalhe::HabilitaCotaFaturamentoDias(bool Habilita) {
  HabilitaLinha(LinhaFaturamento("COTA_QUANTIDADE_DIAS"), Habilita);
  TFDQuery* t = F_ParametrosVenda->MainTable;
  if (!Habilita && (t->State() == dsEdit || t->State() == dsInsert)) Campo("COTA_QUANTIDADE_DIAS").Clear();
}

// Prepares a page at the moment it is entered, so its data is not loaded until then. Pages without
// a branch here need no preparation.
void TF_ParametrosVendaDetalhe::PageControl4Change(TObject*) {
  TTabSheet* aba = pgcFaturamento->ActivePage();
  if (aba == pgcFaturamento->Pages(5) && aba->Visible()) {
    // Closing first makes Open run the query again, so each visit to the page shows current rows.
    Q_GeraSaidaEstoque->Close();
    Q_GeraSaidaEstoque->Open();
  } else if (aba == pgcFaturamento->Pages(4)) {
    // While a record is being inserted, entering this page selects the second option, as the index
    // counts from 0. It does so on every entry, not just the first.
    if (Inserindo()) cxDBRadioGroup6->SetItemIndex(1);
    MostraFundeinfra();
  } else if (aba == pgcFaturamento->Pages(7) && aba->Visible()) {
    AbreVolumeProduto(0, 1);
  } else if (aba == pgcFaturamento->Pages(9)) {
    pgcFreteFaturamento->SetActivePageIndex(0);
  }
}

// A series left empty or made of blanks is stored as \"-\". With any other text the method returns
// before Edit, so simply passing through the field does not put the record into edit state.
void TF_ParametrosVendaDetalhe::DBEdit11Exit(TObject*) {
  if (!Trim(DBEdit11->Text()).empty()) return;
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("SERIE").SetAsString("-");
}

// Brings the name into line with the auto text's code. It serves as the exit handler and is also
// called after a choice from the search, so both ways go through the same check.
void TF_ParametrosVendaDetalhe::dbedtAutoTextoExit(TObject*) {
  TField& id = Campo("ID_AUTO_TEXTO_EXPED_FAT_EMAIL");
  TField& nome = Campo("DESC_AUTO_TXT_EXPED_FAT_EMAIL");
  if (id.IsNull()) {
    nome.Clear();
    return;
  }
  ConsultaSessao c;
  c.q.SQL().SetText(
      "SELECT A.ID_AUTO_TEXTO, A.NOME\n"
      "  FROM ZELOR.AUTO_TEXTO A, ZELOR.PROCESSO_NOTIFICACAO P\n"
      " WHERE A.ID_PROCESSO_NOTIFICACAO = P.ID_PROCESSO_NOTIFICACAO(+)\n"
      "   AND A.ID_PROCESSO_NOTIFICACAO = 7\n"
      "   AND A.ID_AUTO_TEXTO = :ID");
  c.q.ParamByName("ID").SetValue(id.Value());
  c.q.Open();
  // The process is part of the query's condition, so an unknown code and a code of another process
  // both end here with the same message. Focus returns to the field and Abort stops the method
  // before the name is set.
  if (c.q.IsEmpty()) {
    MessageDlg("Código Auto Texto informado não pertence ao Processo de Notificação 7 - Comercial!", mtError,
               Buttons({mbOK}));
    dbedtAutoTexto->SetFocus();
    Abort();
  }
  nome.SetValue(c.q.FieldByName("NOME").Value());
}

void TF_ParametrosVendaDetalhe::spbPesquisarAutoTextoClick(TObject*) {
  // The search starts on column 2, the name, with operator 1, \"Iniciado\". The value it returns
  // is stored as the auto text's id.
  Variant v = F_PesquisaGlobalXE->Open(kAutoTexto, 1, 2, 1, pgWordSearch, "");
  if (v.IsNull()) return;
  F_ParametrosVenda->dsMainTable->Edit();
  Campo("ID_AUTO_TEXTO_EXPED_FAT_EMAIL").SetValue(v);
  // Setting the field from code does not make the user leave the control, so the exit handler is
  // called directly to fill in the name.
  dbedtAutoTextoExit(dbedtAutoTexto);
}
