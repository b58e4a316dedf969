// The freight tab's road freight bills: the natures of the bills and of
// their entry notes, the payable and receivable titles they produce, the
// electronic bill's data with its issuer and collection instruction.
// Nothing here writes to the database: the columns go with the record.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Begins with a space because the party's description goes in front of it, as in "Atenção! Esse
// Emitente (Guia Frete)".
const char* const kInativo = " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
// Stored in the description column itself, in place of a company name, when the local company code
// is null.
const char* const kEmpresaDoTitulo = "A Empresa Local será a mesma do título";
// Carriers that issue transport documents, as the issuer's list and exit name them.
const char* const kTransportadoraEmitente = "E.ID_ENTIDADE = TR.ID_ENTIDADE AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1";

// Selects what the shared exit handler does once the user leaves a code field.
enum class Saida {
  Descricao,     // the description, no message; an empty code changes nothing
  EmpresaLocal,  // as Descricao, and an empty code says the title's company is used
  Parte,         // as Descricao, then the party behind the code must be active
};

// One row for each code field that has a search button. The loop in CriaAbaFreteDocumento turns a
// row into its label, edit, button, description text and exit handler, so a new field of this kind
// is added as a row here rather than as more code.
struct Pesquisa {
  // The address of the form's member, not the control: the control does not exist when the table
  // is built, and the loop stores it through this pointer.
  TDBEdit** Edit;
  const char* NomeEdit;
  TSpeedButton** Botao;
  const char* NomeBotao;
  int Pagina;  // into the tab's pages, below
  // Null where no label is created. Those rows sit on the payable and receivable title pages,
  // which receive Label35, Label65 and Label66 instead.
  const char* Rotulo;
  // Column of the record that holds the code; Descricao below names the one that holds its
  // readable text.
  const char* Coluna;
  const char* Descricao;
  // Statement of the search window, separate from the lookup made on exit, which uses Tabela,
  // Campo, Chave and Condicao.
  const char* Lista;
  int ColunaPesquisa;
  int Operador;  // 1 "Iniciado", 2 "Finalizado", 3 "Contendo"
  Saida Tipo;
  // Null means that the loop attaches no exit handler, and the row's field must get its own
  // afterwards.
  const char* Tabela;
  const char* Campo;
  const char* Chave;
  // Extra filter for the lookup on exit. The outgoing category passes "ativa = 1", so typing the
  // code of an inactive category does not bring its description.
  const char* Condicao;
  // Must be set on rows of type Parte: the exit handler builds a std::string from it, which is not
  // allowed with a null pointer.
  const char* Parte;  // who is inactive, in the refusal's words
};

// Shared by the four nature fields, inside and outside the state, for bills and for entry notes.
const char* const kNaturezas =
    "SELECT CODIGO_NATUREZA_OPERACAO \"Código\", NOME \"Natureza Operação\" FROM ZELOR_MAT.NATUREZA_OPERACAO "
    "ORDER BY NOME";
const char* const kEmpenhos =
    "SELECT CODIGO_EMPENHO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_GER.EMPENHO "
    "WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1";
const char* const kEmpresas = "SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM ZELOR_FIS.EMPRESA";
const char* const kCategoriasEntrada =
    "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Categoria\" FROM ZELOR_MAT.CATEGORIA_NOTA_ENTRADA "
    "WHERE ATIVA = 1";
// The join leaves out suppliers whose entity does not appear in V_ENTIDADE.
const char* const kFornecedores =
    "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Fornecedor\" FROM ZELOR_MAT.FORNECEDOR F, "
    "ZELOR_VEN.V_ENTIDADE E WHERE E.ID_ENTIDADE = F.ID_ENTIDADE";

}  // namespace

// Assembles the freight page in three steps: existing page controls and labels are moved into
// place, the table creates the searchable fields, and the plain columns follow. pgcFrete,
// pgcNaturezaFrete, the three labels, GroupBox25 and DBCheckBox57 are used here without being
// created, so they must exist before this runs.
void TF_ParametrosVendaDetalhe::CriaAbaFreteDocumento() {
  // Without the main form there is no data source, and the controls that take ds are built with a
  // null one.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  // Both page controls are found by component name. A different name or type gives null, and their
  // pages are read a few lines below, so they must already exist as named.
  pgcEntradasCTRC = dynamic_cast<TPageControl*>(FindComponent("pgcEntradasCTRC"));
  pgcSaidasCTRC = dynamic_cast<TPageControl*>(FindComponent("pgcSaidasCTRC"));
  GroupBox24 = make<TGroupBox>("GroupBox24").Parent(tsFrete).Caption("Frete CTRC").Align(alClient);
  pgcFrete->SetParent(GroupBox24);
  TTabSheet* pagarTitulos = pgcEntradasCTRC->Pages(0);
  TTabSheet* pagarNotas = pgcEntradasCTRC->Pages(1);
  TTabSheet* receberTitulo = pgcSaidasCTRC->Pages(0);
  TTabSheet* receberNotas = pgcSaidasCTRC->Pages(1);
  TTabSheet* observacao = pgcFrete->Pages(2);
  TTabSheet* cte = pgcFrete->Pages(3);
  // Pesquisa::Pagina is an index into this array: 0 and 1 are the nature pages, 2 payable titles,
  // 3 payable notes, 4 the receivable title, 5 receivable notes and 6 the electronic bill.
  // Reordering it would move fields to the wrong page without any error. The observation page is
  // absent because it has no searchable field.
  TWinControl* paginas[] = {pgcNaturezaFrete->Pages(0), pgcNaturezaFrete->Pages(1), pagarTitulos, pagarNotas,
                            receberTitulo, receberNotas, cte};
  auto rotulo = [this](TWinControl* pai, const std::string& nome, const char* caption) {
    return make<TLabel>(nome).Parent(pai).Caption(caption).Get();
  };
  Label35->SetParent(pagarTitulos);
  Label65->SetParent(receberTitulo);
  Label66->SetParent(receberTitulo);

  // Reading the first row: DBEdit21 goes on page 0 and edits CFOP_FRETE_DE. Its button searches
  // kNaturezas, starting on column 2 with operator 1, "Iniciado". On exit, NOME is looked up where
  // CODIGO_NATUREZA_OPERACAO equals the code and is stored in DESC_NATUREZA_DE.
  const Pesquisa pesquisas[] = {
      {&DBEdit21, "DBEdit21", &SpeedButton12, "SpeedButton12", 0, "Dentro do Estado", "CFOP_FRETE_DE",
       "DESC_NATUREZA_DE", kNaturezas, 2, 1, Saida::Descricao, "ZELOR_MAT.NATUREZA_OPERACAO", "NOME",
       "CODIGO_NATUREZA_OPERACAO", "", nullptr},
      {&DBEdit22, "DBEdit22", &SpeedButton10, "SpeedButton10", 0, "Fora do Estado", "CFOP_FRETE_FE",
       "DESC_NATUREZA_FE", kNaturezas, 2, 1, Saida::Descricao, "ZELOR_MAT.NATUREZA_OPERACAO", "NOME",
       "CODIGO_NATUREZA_OPERACAO", "", nullptr},
      {&DBEdit24, "DBEdit24", &SpeedButton13, "SpeedButton13", 1, "Dentro do Estado", "CFOP_NOTA_FRETE_DE",
       "DESC_NATUREZA_DE_N", kNaturezas, 2, 1, Saida::Descricao, "ZELOR_MAT.NATUREZA_OPERACAO", "NOME",
       "CODIGO_NATUREZA_OPERACAO", "", nullptr},
      {&DBEdit25, "DBEdit25", &SpeedButton14, "SpeedButton14", 1, "Fora do Estado", "CFOP_NOTA_FRETE_FE",
       "DESC_NATUREZA_FE_N", kNaturezas, 2, 1, Saida::Descricao, "ZELOR_MAT.NATUREZA_OPERACAO", "NOME",
       "CODIGO_NATUREZA_OPERACAO", "", nullptr},
      {&DBEdit31, "DBEdit31", &SpeedButton17, "SpeedButton17", 2, nullptr, "EMPENHO_FRETE", "DESC_EMPENHO_FRETE",
       kEmpenhos, 2, 2, Saida::Descricao, "ZELOR_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", nullptr},
      {&DBEdit35, "DBEdit35", &SpeedButton20, "SpeedButton20", 2, "Código Empresa Local", "CODIGO_EMPRESA_LOCAL",
       "EMPRESA_LOCAL", kEmpresas, 2, 2, Saida::EmpresaLocal, "ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
       "", nullptr},
      {&DBEdit32, "DBEdit32", &SpeedButton18, "SpeedButton18", 2, "Fornecedor do Frete", "FORNECEDOR_FRETE",
       "DESC_FORNECEDOR_FRETE", kFornecedores, 2, 2, Saida::Parte, "ZELOR_MAT.FORNECEDOR", "RAZAO_SOCIAL",
       "CODIGO_FORNECEDOR", "", "Atenção! Esse Fornecedor do Frete"},
      {&DBEdit33, "DBEdit33", &SpeedButton19, "SpeedButton19", 2, "Fornecedor Nota/Titulo", "FORNECEDOR_TITULO_FRETE",
       "DESC_FORNECEDOR_TITULO_FRETE", kFornecedores, 2, 2, Saida::Parte, "ZELOR_MAT.FORNECEDOR", "RAZAO_SOCIAL",
       "CODIGO_FORNECEDOR", "", "Atenção! Esse Fornecedor Nota/Título"},
      {&DBEdit53, "DBEdit53", &SpeedButton26, "SpeedButton26", 2, "Fornecedor para Importação",
       "FORNECEDOR_IMPORT_FRETE", "DESC_FORNECEDOR_IMPORT_FRETE", kFornecedores, 2, 2, Saida::Parte,
       "ZELOR_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", "Atenção! Esse Fornecedor para Importação"},
      {&DBEdit29, "DBEdit29", &SpeedButton15, "SpeedButton15", 3, "Categoria Venda", "CATEGORIA_FRETE_VENDA",
       "DESC_CATEGORIA_FRETE_VENDA", kCategoriasEntrada, 2, 2, Saida::Descricao, "ZELOR_MAT.CATEGORIA_NOTA_ENTRADA",
       "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA", "", nullptr},
      {&DBEdit30, "DBEdit30", &SpeedButton16, "SpeedButton16", 3, "Categoria Transferência",
       "CATEGORIA_FRETE_TRANSFERENCIA", "DESC_CATEGORIA_FRETE_TRANSF", kCategoriasEntrada, 2, 2, Saida::Descricao,
       "ZELOR_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA", "", nullptr},
      {&DBEdit71, "DBEdit71", &SpeedButton36, "SpeedButton36", 4, "Código Empresa Local",
       "CODIGO_EMPRESA_LOCAL_RECEBER", "EMPRESA_LOCAL_RECEBER", kEmpresas, 2, 2, Saida::EmpresaLocal,
       "ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", nullptr},
      {&DBEdit59, "DBEdit59", &SpeedButton29, "SpeedButton29", 4, "Moeda", "CODIGO_INDICE_TITULO_FRETE",
       "DESC_INDICE_TITULO_FRETE", "SELECT CODIGO_INDICE \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.INDICE", 2,
       1, Saida::Descricao, "ZELOR_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", nullptr},
      {&DBEdit60, "DBEdit60", &SpeedButton30, "SpeedButton30", 4, nullptr, "EMPENHO_RECEBER_DE_FRETE",
       "DESC_EMPENHO_REC_DE_FRETE", kEmpenhos, 2, 1, Saida::Descricao, "ZELOR_GER.EMPENHO", "DESCRICAO",
       "CODIGO_EMPENHO", "", nullptr},
      {&DBEdit61, "DBEdit61", &SpeedButton31, "SpeedButton31", 4, nullptr, "EMPENHO_RECEBER_FE_FRETE",
       "DESC_EMPENHO_REC_FE_FRETE", kEmpenhos, 2, 1, Saida::Descricao, "ZELOR_GER.EMPENHO", "DESCRICAO",
       "CODIGO_EMPENHO", "", nullptr},
      {&DBEdit62, "DBEdit62", &SpeedButton32, "SpeedButton32", 4, "Objeto de Custo", "OBJETO_CUSTO_RECEBER_FRETE",
       "DESC_OBJETO_CUSTO_REC_FRETE",
       "SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_GER.OBJETO_CUSTO WHERE ATIVO = 1", 2,
       1, Saida::Descricao, "ZELOR_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", nullptr},
      {&DBEdit63, "DBEdit63", &SpeedButton33, "SpeedButton33", 4, "Espécie Cobrança", "ESPECIE_COBRANCA_FRETE",
       "DESC_ESPECIE_COBRANCA_FRETE",
       "SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.ESPECIE_COBRANCA", 2, 1,
       Saida::Descricao, "ZELOR_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", nullptr},
      {&DBEdit64, "DBEdit64", &SpeedButton34, "SpeedButton34", 4, "Agente", "CODIGO_AGENTE_RECEBER_FRETE",
       "NOME_AGENTE_RECEBER_FRETE",
       "SELECT R.CODIGO_REPRESENTANTE \"Código\", R.RAZAO_SOCIAL \"Descrição\" FROM ZELOR_FIN.REPRESENTANTE R, "
       "ZELOR_VEN.V_ENTIDADE E WHERE E.ID_ENTIDADE = R.ID_ENTIDADE",
       2, 1, Saida::Parte, "ZELOR_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "",
       "Atenção! Esse Agente (Guia Frete)"},
      {&DBEdit89, "DBEdit89", &SpeedButton38, "SpeedButton38", 4, "Espécie Título", "SEQUENCIAL_ESPECIE_TIT_FRETE",
       "DESC_ESPECIE_COB_TIT_FRETE",
       "SELECT SEQUENCIAL_ESPECIE_TITULO \"Código\", DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Espécie\" "
       "FROM ZELOR_FIN.ESPECIE_TITULO",
       2, 1, Saida::Descricao, "ZELOR_FIN.ESPECIE_TITULO", "DESCRICAO", "SEQUENCIAL_ESPECIE_TITULO", "", nullptr},
      {&DBEdit58, "DBEdit58", &SpeedButton28, "SpeedButton28", 5, "Categoria Saída", "CATEGORIA_FRETE_SAIDA",
       "DESC_CATEGORIA_FRETE_SAIDA",
       "SELECT SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", DESCRICAO \"Categoria\" FROM ZELOR_VEN.CATEGORIA_PEDIDO "
       "WHERE ATIVA = 1",
       2, 2, Saida::Descricao, "ZELOR_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO", "ativa = 1",
       nullptr},
      {&edtEmitente, "edtEmitente", &btnEmitente, "btnEmitente", 6, "Emitente", "CODIGO_EMITENTE", "RAZAO_EMITENTE",
       "SELECT E.CODIGO_ENTIDADE \"Código\", E.NOME \"Razão Social\", E.CPF_CNPJ \"CNPJ\", E.FANTASIA \"Nome "
       "Fantasia\" FROM ZELOR_VEN.V_ENTIDADE E, ZELOR_VEN.TRANSPORTADORA TR WHERE E.ID_ENTIDADE = TR.ID_ENTIDADE "
       "AND TR.GERAR_CONHECIMENTO_TRANSPORTE = 1 ORDER BY E.NOME",
       2, 3, Saida::Descricao, nullptr, nullptr, nullptr, nullptr, nullptr},
      {&edtInstCobranca, "edtInstCobranca", &btnInstCobranca, "btnInstCobranca", 6, "Inst. de Cobrança",
       "CODIGO_INSTRUCAO_COBRANCA", "DESC_INSTRUCAO_COBRANCA",
       "SELECT CODIGO_INSTRUCAO_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.INSTRUCAO_COBRANCA "
       "WHERE TIPO_COMPLEMENTO = 'D' AND CAMPO_MODIFICACAO = 'D' AND ATUALIZA_TITULO = 1 "
       "ORDER BY CODIGO_INSTRUCAO_COBRANCA DESC",
       2, 3, Saida::Descricao, nullptr, nullptr, nullptr, nullptr, nullptr},
  };
  // Creates the controls of a row, links its search and, where a lookup table is given, attaches
  // the shared exit handler.
  for (const Pesquisa& p : pesquisas) {
    TWinControl* pai = paginas[p.Pagina];
    // Names are derived from the edit's: DBEdit21 gets lblDBEdit21 here and txtDBEdit21 for its
    // description.
    if (p.Rotulo) rotulo(pai, std::string("lbl") + p.NomeEdit, p.Rotulo);
    TDBEdit* e = Edita(pai, p.NomeEdit, p.Coluna);
    *p.Edit = e;
    *p.Botao = Botao(pai, p.NomeBotao);
    // Bound to the description column, so it shows what the exit handler stores without being set
    // directly.
    make<TDBText>(std::string("txt") + p.NomeEdit).Parent(pai).DataSource(ds).DataField(p.Descricao);
    TCampoPesquisa c;
    // Copied into a string that the lambda owns, so the search does not depend on the loop's
    // variables.
    const std::string lista = p.Lista;
    c.SQL = [lista] { return lista; };
    c.DefaultField = p.ColunaPesquisa;
    c.DefaultOperator = p.Operador;
    // The test works because the form's member was assigned through p.Edit just above: on the
    // instruction's row, both pointers are the same.
    c.FocaEdit = e != edtInstCobranca;  // the instruction's search leaves the focus where it is
    c.Liga(e, *p.Botao);
    if (!p.Tabela) continue;  // the issuer and the instruction have their own checks
    // The handler runs long after this method has returned and the local table is gone, so it
    // captures a copy of the row. The texts inside the copy remain valid because they are string
    // literals.
    const Pesquisa q = p;
    // Fills the description from the code and, for a party, refuses one whose entity is not
    // active.
    e->OnExit = [this, q](TObject*) {
      TField& codigo = Campo(q.Coluna);
      TField& descricao = Campo(q.Descricao);
      if (codigo.IsNull()) {
        if (q.Tipo == Saida::EmpresaLocal) descricao.SetAsString(kEmpresaDoTitulo);
        return;
      }
      // An unknown code gives no message: the value returned by the lookup replaces the previous
      // description, so an old name does not stay beside a new code.
      descricao.SetValue(BuscaValorCampo(q.Tabela, q.Campo, q.Chave, codigo.Value(), q.Condicao));
      // The activity check is skipped for other kinds of field, for a code without a description
      // and for code 0.
      if (q.Tipo != Saida::Parte || Trim(descricao.AsString()).empty() || codigo.AsFloat() == 0) return;
      // A second lookup with the same table and key, this time for the entity, since activity is
      // recorded for the entity and not for the supplier or agent code.
      const Variant id = BuscaValorCampo(q.Tabela, "ID_ENTIDADE", q.Chave, codigo.Value());
      // A party without an entity is checked as entity 0. Any answer other than 1 counts as
      // inactive.
      if (EntidadeAtiva(id.IsNull() ? 0 : TextoParaValor(id.AsString(), 0)) != 1) {
        MessageDlg(std::string(q.Parte) + kInativo, mtError, Buttons({mbOK}));
        // Ends the exit event with a silent exception, so the user sees just the message above.
        Abort();
      }
    };
  }
  edtInstCobranca->SetCharCase(ecUpperCase);
  // The issuer and the instruction have no lookup table in their rows, so their handlers are
  // attached here, once the loop has created the edits.
  edtEmitente->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtEmitenteExit);
  edtInstCobranca->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::edtInstCobrancaExit);
  // The issuer's button does nothing while it is disabled.
  btnEmitente->OnClick = [this, escolhe = btnEmitente->OnClick](TObject* s) {
    // escolhe is the previous click handler, copied by the capture before the assignment replaces
    // it; without that copy the search would be lost.
    if (btnEmitente->Enabled()) escolhe(s);
  };

  // Plain columns.
  rotulo(pagarNotas, "lblDBEdit26", "Espécie");
  DBEdit26 = Edita(pagarNotas, "DBEdit26", "ESPECIE_NOTA_FRETE");
  rotulo(pagarNotas, "lblDBEdit27", "Série");
  DBEdit27 = Edita(pagarNotas, "DBEdit27", "SERIE_NOTA_FRETE");
  rotulo(pagarNotas, "lblDBEdit28", "Observação");
  DBEdit28 = Edita(pagarNotas, "DBEdit28", "OBSERVACAO_NOTA_FRETE");
  DBCheckBox41 = Marca(receberTitulo, "DBCheckBox41", "Gerar Título Receber de Terceiros", "GERAR_RECEBER_FRETE_TERCEIRO");
  CKB_ICMSPagoTomador =
      Marca(receberNotas, "CKB_ICMSPagoTomador", "ICMS pago pelo tomador do serviço", "ICMS_PAGO_TOMADOR");
  DBCheckBox24 = Marca(receberNotas, "DBCheckBox24", "Credita ICMS", "CREDITA_ICMS_FRETE");
  DBEdit74 = Edita(observacao, "DBEdit74", "OBSERVACAO_CTRC");
  DBCheccValidaMotorista = Marca(cte, "DBCheccValidaMotorista", "Valida Campos Obrigatórios do Motorista",
                                 "OBRIGATORIO_MOTORISTA_CTE");
  DBCheckBox75 = Marca(cte, "DBCheckBox75", "Valida Campos Obrigatórios do Veículo", "OBRIGATORIO_VEICULO_CTE");
  rotulo(GroupBox25, "lblDBEdit77", "Versão Processo");
  DBEdit77 = Edita(GroupBox25, "DBEdit77", "VERSAO_PROCESSO_CTE");
  rotulo(GroupBox25, "lblDBEdit76", "Versão XML");
  DBEdit76 = Edita(GroupBox25, "DBEdit76", "VERSAO_LAYOUT_CTE");
  rotulo(GroupBox25, "lblDBEdit80", "Modelo");
  DBEdit80 = Edita(GroupBox25, "DBEdit80", "MODELO_CTE");
  // Values pair with items by position: "1 - Produção" stores 1 and "2 - Homologação" stores 2.
  cxDBRadioGroup5 = make<TDBRadioGroup>("cxDBRadioGroup5").Parent(GroupBox25).Caption("Identificação Ambiente")
                        .DataSource(ds).DataField("IDENTIFICACAO_AMBIENTE_CTE")
                        .Items({"1 - Produção", "2 - Homologação"})
                        .With([](TDBRadioGroup& r) { r.SetValues({"1", "2"}); });
  DBCheckBox58 = Marca(GroupBox25, "DBCheckBox58", "Imprime DACTE de Conferência", "IMPRIME_DACTE_CONFERENCIA");
  TGroupBox* serie = make<TGroupBox>("GroupBoxSerieCTe").Parent(GroupBox25).Caption("Série Frete CT-e");
  rotulo(serie, "lblDBEdit84", "Série");
  DBEdit84 = Edita(serie, "DBEdit84", "SERIE_CTE");
  DBCheckBox56 = Marca(tsFrete, "DBCheckBox56", "Controle de CTRC por Empresa", "CONTROLA_CTRC_EMPRESA");
  // Docked at the bottom of the same page whose remaining space GroupBox24 fills, so the two do
  // not overlap.
  DBCheckBox56->SetAlign(alBottom);
  DBCheckBox57->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox57Click);
}

// Disabling the group blocks the controls inside it, including the series box, but leaves their
// values in the record.
void TF_ParametrosVendaDetalhe::DBCheckBox57Click(TObject*) { GroupBox25->SetEnabled(DBCheckBox57->Checked()); }

// Looks the issuer up among the carriers that issue transport documents, then requires its entity
// to be active. An unknown code ends in a warning and an inactive one in Abort.
void TF_ParametrosVendaDetalhe::edtEmitenteExit(TObject*) {
  TField& codigo = Campo("CODIGO_EMITENTE");
  TField& razao = Campo("RAZAO_EMITENTE");
  if (codigo.IsNull()) {
    razao.Clear();
    return;
  }
  // Two tables are passed as one, and the condition joins them. An entity that is not a carrier,
  // or a carrier whose GERAR_CONHECIMENTO_TRANSPORTE is not 1, is therefore reported as not found.
  const Variant nome = BuscaValorCampo("ZELOR_VEN.ENTIDADE E, ZELOR_VEN.TRANSPORTADORA TR", "E.NOME",
                                       "E.CODIGO_ENTIDADE", codigo.Value(), kTransportadoraEmitente);
  if (nome.IsNull()) {
    razao.Clear();
    MessageDlg("ATENÇÃO! Emitente não localizado, por favor verifique!", mtWarning, Buttons({mbOK}));
    // In the VCL, focusing a control that cannot take focus raises an exception, hence the test.
    if (edtEmitente->CanFocus()) edtEmitente->SetFocus();
    return;
  }
  razao.SetValue(nome);
  // Same tables, key and condition as the name lookup, so the entity checked is the one whose name
  // was just stored.
  const Variant id = BuscaValorCampo("ZELOR_VEN.ENTIDADE E, ZELOR_VEN.TRANSPORTADORA TR", "E.ID_ENTIDADE",
                                     "E.CODIGO_ENTIDADE", codigo.Value(), kTransportadoraEmitente);
  if (EntidadeAtiva(id.IsNull() ? 0 : TextoParaValor(id.AsString(), 0)) != 1) {
    MessageDlg(std::string("Atenção! Esse Emitente (Guia Frete)") + kInativo, mtError, Buttons({mbOK}));
    Abort();
  }
}

// Confirms the typed instruction and stores its description. An empty edit is left without a
// lookup, and an unknown code gives a warning instead of Abort.
void TF_ParametrosVendaDetalhe::edtInstCobrancaExit(TObject*) {
  if (edtInstCobranca->Text().empty()) return;
  // The lookup uses the record's value, while the test above reads the edit's text. Instructions
  // whose CAMPO_MODIFICACAO is not 'D' count as invalid.
  const Variant descricao = BuscaValorCampo("ZELOR_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA",
                                            Campo("CODIGO_INSTRUCAO_COBRANCA").Value(), "CAMPO_MODIFICACAO = 'D'");
  if (descricao.IsNull()) {
    MessageDlg("Instrução de Cobrança inválida ou não cadastrada.", mtWarning, Buttons({mbOK}));
    // Removes the earlier description so that it does not appear next to a code that was not
    // found.
    Campo("DESC_INSTRUCAO_COBRANCA").Clear();
    if (edtInstCobranca->CanFocus()) edtInstCobranca->SetFocus();
    return;
  }
  Campo("DESC_INSTRUCAO_COBRANCA").SetValue(descricao);
}
