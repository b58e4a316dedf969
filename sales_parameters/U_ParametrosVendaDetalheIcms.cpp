// The ICMS tab of the sales-parameters editor: the payable titles of the
// ICMS guide and of the advance ICMS, and the rule that ties a cost object
// to its accounting account under the unified chart of accounts.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheFornecedorUF.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// One account's cost-centre control and its linked cost objects: their
// number, and the object with its description when there is just one.
const char* const kColunasConta =
    "       C.POSSUI_CENTRO_CUSTO possui_centro_custo,\n"
    "       (SELECT COUNT(*) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
    "         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) possui_objeto_custo,\n"
    "       CASE WHEN (SELECT COUNT(*) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
    "                   WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) = 1\n"
    "            THEN (SELECT MAX(L.CODIGO_OBJETO_CUSTO) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
    "                   WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) END codigo_objeto_custo,\n"
    "       C.CODIGO_CONTA_CONTABIL codigo_conta_contabil,\n"
    "       C.CONTA conta,\n"
    "       O.DESCRICAO descricao\n";

// Finds the account through the commitment's ID_CONTA_CONTABIL. The cost object is an outer join
// so that the account row survives without a single linked object. With objects 7 and 9 linked,
// MAX alone would give 9, but HAVING COUNT(*) = 1 rejects the group, the subquery yields null and
// the description stays null.
std::string TextoContaContabil() {
  return std::string("SELECT E.CODIGO_EMPENHO codigo_empenho,\n") + kColunasConta +
         "  FROM ZELOR_GER.EMPENHO E\n"
         "  JOIN ZELOR_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = E.ID_CONTA_CONTABIL\n"
         "  LEFT JOIN ZELOR_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO =\n"
         "       (SELECT MAX(L.CODIGO_OBJETO_CUSTO) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
         "         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL\n"
         "        HAVING COUNT(*) = 1)\n"
         " WHERE E.CODIGO_EMPENHO = :codigo_empenho";
}

// Returns the same columns, but starts from the account code. An account matches if it belongs to
// the given company or to one that lists it as a branch: with branch 12 registered in FILIAL under
// company 3, asking for 12 also finds accounts of company 3.
std::string TextoContaContabilAnt() {
  return std::string("SELECT\n") + kColunasConta +
         "  FROM ZELOR_FIS.CONTA_CONTABIL C\n"
         "  LEFT JOIN ZELOR_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO =\n"
         "       (SELECT MAX(L.CODIGO_OBJETO_CUSTO) FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
         "         WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL\n"
         "        HAVING COUNT(*) = 1)\n"
         " WHERE C.CONTA = :conta\n"
         "   AND (C.CODIGO_EMPRESA = :codigo_empresa\n"
         "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F\n"
         "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))";
}

const char* const kTiposTitulo =
    "SELECT CODIGO_ESPECIE \"Espécie Titulo\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.ESPECIE_TITULO";

// Locks or frees a cost-object edit and its button.
void LiberaObjeto(TDBEdit* edit, TSpeedButton* botao, bool liga) {
  // Both controls switch together, since a locked edit with a live button would still let the
  // lookup change the object.
  edit->SetEnabled(liga);
  botao->SetEnabled(liga);
  edit->SetColor(liga ? clWindow : clMenu);
}

}  // namespace

// Creates the tab's controls first, then the two account queries, and last the lookups and exit
// handlers that use them. tsICMS, GroupBox20 and the advance-ICMS controls moved into GroupBox22
// are used here without being created, so they must exist before the call.
void TF_ParametrosVendaDetalhe::CriaAbaIcms() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  (void)ds;
  GroupBox4 = make<TGroupBox>("GroupBox4").Parent(tsICMS).Caption("Parâmetros para Pagamento da Guia de ICMS");
  DBEdit12 = Edita(GroupBox4, "DBEdit12", "FORNECEDOR_ICMS");
  b_fornecedor_icms = Botao(GroupBox4, "b_fornecedor_icms");
  DBEdit14 = Edita(GroupBox4, "DBEdit14", "EMPENHO_ICMS");
  b_empenho_icms = Botao(GroupBox4, "b_empenho_icms");
  DBEdit15 = Edita(GroupBox4, "DBEdit15", "OBJETO_CUSTO_ICMS");
  SpeedButton6 = Botao(GroupBox4, "SpeedButton6");
  DBEdit17 = Edita(GroupBox4, "DBEdit17", "CODIGO_ESPECIE");
  b_especie_icms = Botao(GroupBox4, "b_especie_icms");

  quadroStAntecipado = make<TGroupBox>("quadroStAntecipado").Parent(GroupBox20).Caption("Dados do Título a Pagar");
  DBEdit88 = Edita(quadroStAntecipado, "DBEdit88", "EMPRESA_LOCAL_ICMSST_ANT");
  b_empresa_local_ant = Botao(quadroStAntecipado, "b_empresa_local_ant");
  b_configurarUF = make<TButton>("b_configurarUF").Parent(quadroStAntecipado).Caption("&Configurar por UF...")
                       .Hint("Abre tela de Configuração de fornecedor por UF").Get();
  // The global form is read at the click, not while the tab is built, so it may be created later
  // but must exist by then.
  b_configurarUF->OnClick = [this](TObject*) { F_FornecedorUF->ShowModal(); };
  DBEdit85 = Edita(quadroStAntecipado, "DBEdit85", "CONTA");
  b_conta_ant = Botao(quadroStAntecipado, "b_conta_ant");
  DBEdit86 = Edita(quadroStAntecipado, "DBEdit86", "OBJETO_CUSTO_ICMSST_ANT");
  b_objeto_custo = Botao(quadroStAntecipado, "b_objeto_custo");
  DBEdit87 = Edita(quadroStAntecipado, "DBEdit87", "CODIGO_ESPECIE_ANT");
  b_especie_ant = Botao(quadroStAntecipado, "b_especie_ant");
  Marca(GroupBox20, "DBCheckBox67", "Exibir Base Cálculo e Valor ICMS Antecipado nos Dados Adicionais do Danfe",
        "EXIBIR_ICMS_ANTECIPADO_DANFE");
  GroupBox22 = make<TGroupBox>("GroupBox22").Parent(GroupBox20).Caption("Dados do Título a Receber");
  for (TControl* c : std::initializer_list<TControl*>{DBcheckIncluiICMSAntecipado, DBCheckBox68, Label106, DBEdit98})
    c->SetParent(GroupBox22);
  DBcheckIncluiICMSAntecipado->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBcheckIncluiICMSAntecipadoClick);
  DBCheckBox68->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox68Click);

  Q_ContaContabil = NovaConsulta(this, "Q_ContaContabil");
  Q_ContaContabil->SQL().SetText(TextoContaContabil());
  Q_ContaContabilAnt = NovaConsulta(this, "Q_ContaContabilAnt");
  Q_ContaContabilAnt->SQL().SetText(TextoContaContabilAnt());

  // Lookups.
  auto pesquisa = [](TDBEdit* e, TSpeedButton* b, std::function<std::string()> sql, int resultado, int coluna,
                     int operador, bool daEmpresa) {
    // The text is held as a function so that a lookup can choose its SQL from the state of the
    // record. The result column is a position in the SELECT counted from 1: the account lookup
    // passes 2 because its list is description first, account second.
    TCampoPesquisa c;
    c.SQL = std::move(sql);
    c.ResultField = resultado;
    c.DefaultField = coluna;
    c.DefaultOperator = operador;
    // Set for the account lookup alone, as its text is the one here that names :CODIGO_EMPRESA.
    // The value is read when the parameter callback runs, so it follows the current record.
    if (daEmpresa)
      c.Parametros = [](TFDQuery& q) {
        q.Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
      };
    c.Liga(e, b);
  };
  // The closure keeps just the pointer, so the text passed in must live as long as the lookup, as
  // string literals do.
  auto fixo = [](const char* sql) { return [sql] { return std::string(sql); }; };
  // The inner join leaves out suppliers that have no row in V_ENTIDADE.
  pesquisa(DBEdit12, b_fornecedor_icms,
           fixo("SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\"\n"
                "  FROM ZELOR_MAT.FORNECEDOR F, ZELOR_VEN.V_ENTIDADE E\n"
                " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE AND F.SITUACAO = 'A'"),
           1, 2, 1, false);
  pesquisa(DBEdit14, b_empenho_icms,
           fixo("SELECT CODIGO_EMPENHO \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_GER.EMPENHO\n"
                " WHERE ATIVO = 1 AND TIPO_EMPENHO_FINANCEIRO = 1"),
           1, 2, 2, false);
  pesquisa(DBEdit15, SpeedButton6,
           [this] {
             // Refreshes the account query for the commitment now in the record, so the count
             // tested below belongs to it. The call also puts the record in edit mode and may
             // fill, clear or lock the object. With 3 linked objects the list is limited to those
             // 3; with 0 or 1 it offers all active objects.
             if (plano_contas_unificado == 1) verifica_conta_contabil(Campo("EMPENHO_ICMS").Value());
             if (plano_contas_unificado == 1 && Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty() &&
                 Q_ContaContabil->FieldByName("possui_objeto_custo").AsInteger() > 1)
               return std::string(
                   "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Objeto de Custo\"\n"
                   "  FROM ZELOR_GER.OBJETO_CUSTO O, ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L, ZELOR_GER.EMPENHO E\n"
                   " WHERE O.ATIVO = 1 AND L.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                   "   AND L.CODIGO_CONTA_CONTABIL = E.ID_CONTA_CONTABIL AND E.CODIGO_EMPENHO = :EMPENHO_ICMS");
             return std::string("SELECT CODIGO_OBJETO_CUSTO \"Código\", DESCRICAO \"Objeto de Custo\"\n"
                                "  FROM ZELOR_GER.OBJETO_CUSTO WHERE ATIVO = 1");
           },
           1, 2, 2, false);
  TCampoPesquisa* nada = nullptr;
  (void)nada;
  pesquisa(DBEdit17, b_especie_icms, fixo(kTiposTitulo), 1, 1, 2, false);
  pesquisa(DBEdit88, b_empresa_local_ant,
           fixo("SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM ZELOR_FIS.EMPRESA\n"
                " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM ZELOR.EMPRESAS_PERMITIDAS)"),
           1, 1, 2, false);
  // Only accounts without child accounts are offered. The active and finance-visible conditions
  // are tested again in DBEdit85Exit, because an account can also be typed without the lookup.
  pesquisa(DBEdit85, b_conta_ant,
           fixo("SELECT C.DESCRICAO \"Descrição\", C.CONTA \"Conta\"\n"
                "  FROM ZELOR_FIS.CONTA_CONTABIL C\n"
                " WHERE C.ATIVA = 1 AND C.VISIVEL_FINANCEIRO = 1\n"
                "   AND (C.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                "        OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F\n"
                "                                 WHERE F.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))\n"
                "   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"),
           2, 2, 1, true);
  pesquisa(DBEdit86, b_objeto_custo,
           [this] {
             // Same choice as in the guide's list, driven by the advance-ICMS account. Here the
             // account's key is written into the text instead of being bound. The cast to an
             // integer matters: 1234.0 becomes "1234", while to_string on the double would give
             // "1234.000000".
             if (plano_contas_unificado == 1) verifica_conta_contabil_st_antecipado(Campo("CONTA").Value());
             if (plano_contas_unificado == 1 && Q_ContaContabilAnt->Active() && !Q_ContaContabilAnt->IsEmpty() &&
                 Q_ContaContabilAnt->FieldByName("possui_objeto_custo").AsInteger() > 1)
               return "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\"\n"
                      "  FROM ZELOR_GER.OBJETO_CUSTO O, ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO L\n"
                      " WHERE O.ATIVO = 1 AND L.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
                      "   AND L.CODIGO_CONTA_CONTABIL = " +
                      std::to_string(static_cast<long long>(
                          Q_ContaContabilAnt->FieldByName("codigo_conta_contabil").AsFloat())) +
                      "\n ORDER BY O.CODIGO_OBJETO_CUSTO";
             return std::string("SELECT DESCRICAO \"Descrição\", CODIGO_OBJETO_CUSTO \"Código\"\n"
                                "  FROM ZELOR_GER.OBJETO_CUSTO WHERE ATIVO = 1");
           },
           2, 2, 1, false);
  pesquisa(DBEdit87, b_especie_ant, fixo(kTiposTitulo), 1, 1, 2, false);
  // The guide's cost-object list names the commitment as a bound value.
  SpeedButton6->OnClick = [this, anterior = SpeedButton6->OnClick](TObject* s) {
    F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "EMPENHO_ICMS").SetAsFloat(
        Campo("EMPENHO_ICMS").AsFloat());
    anterior(s);
  };

  // Exit checks.
  DBEdit12->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit12Exit);
  DBEdit14->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit14Exit);
  DBEdit85->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit85Exit);
  // Builds an exit handler that copies the description of a code into its companion field. The
  // inner closure captures the names by value because it runs long after this helper has returned.
  auto descricao = [this](TDBEdit* e, const char* codigo, const char* nome, const char* tabela, const char* coluna,
                          const char* chave) {
    e->OnExit = [this, codigo, nome, tabela, coluna, chave](TObject*) {
      if (Campo(codigo).IsNull()) return;
      Campo(nome).SetValue(BuscaValorCampo(tabela, coluna, chave, Campo(codigo).Value()));
    };
  };
  descricao(DBEdit15, "OBJETO_CUSTO_ICMS", "DESCRICAO_OBJETO_ICMS", "ZELOR_GER.OBJETO_CUSTO", "DESCRICAO",
            "CODIGO_OBJETO_CUSTO");
  descricao(DBEdit17, "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_ICMS", "ZELOR_FIN.ESPECIE_TITULO", "DESCRICAO",
            "CODIGO_ESPECIE");
  descricao(DBEdit86, "OBJETO_CUSTO_ICMSST_ANT", "NOME_OBJETO_CST_ANT", "ZELOR_GER.OBJETO_CUSTO", "DESCRICAO",
            "CODIGO_OBJETO_CUSTO");
  descricao(DBEdit87, "CODIGO_ESPECIE_ANT", "DESCRICAO_ESPECIE_ANT", "ZELOR_FIN.ESPECIE_TITULO", "DESCRICAO",
            "CODIGO_ESPECIE");
  // A company that is not found leaves an empty name, so the name of an earlier code does not
  // linger.
  DBEdit88->OnExit = [this](TObject*) {
    Variant nome = BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA",
                                   Campo("EMPRESA_LOCAL_ICMSST_ANT").Value());
    Campo("EMPRESA_ICMS_ANT").SetAsString(nome.IsNull() ? "" : nome.AsString());
  };

  // Each step reads its code from the record when it runs, not when it is registered.
  DefinePasso("verifica_conta_contabil", [this] { verifica_conta_contabil(Campo("EMPENHO_ICMS").Value()); });
  DefinePasso("verifica_conta_contabil_st_antecipado",
              [this] { verifica_conta_contabil_st_antecipado(Campo("CONTA").Value()); });
}

// Decides the guide's cost object from the commitment's account. With cost-centre control 1 and
// one linked object, say 42, the record receives 42 and the edit is locked. With control on and 0
// or 3 objects, the user chooses. With control 0, the object is cleared and locked. The lookup and
// DBEdit14Exit call it only under the unified chart of accounts.
void TF_ParametrosVendaDetalhe::verifica_conta_contabil(const Variant& codigo_empenho) {
  // Closing first makes Open run the query again with the new commitment instead of keeping the
  // earlier rows.
  Q_ContaContabil->Close();
  Q_ContaContabil->ParamByName("codigo_empenho").SetValue(codigo_empenho);
  Q_ContaContabil->Open();
  // The record must be in edit mode before the field writes below, whichever branch is taken.
  EditaRegistro();
  const int centro = Q_ContaContabil->FieldByName("possui_centro_custo").AsInteger();
  if (centro == 1 && Q_ContaContabil->FieldByName("possui_objeto_custo").AsInteger() == 1) {
    Campo("OBJETO_CUSTO_ICMS").SetValue(Q_ContaContabil->FieldByName("codigo_objeto_custo").Value());
    Campo("DESCRICAO_OBJETO_ICMS").SetValue(Q_ContaContabil->FieldByName("descricao").Value());
    LiberaObjeto(DBEdit15, SpeedButton6, false);
    return;
  }
  // The object already in the record is kept; only the controls are freed.
  if (centro != 0) {
    LiberaObjeto(DBEdit15, SpeedButton6, true);
    return;
  }
  Campo("OBJETO_CUSTO_ICMS").Clear();
  Campo("DESCRICAO_OBJETO_ICMS").Clear();
  LiberaObjeto(DBEdit15, SpeedButton6, false);
}

// Applies the rule of verifica_conta_contabil to the advance ICMS. The account is identified by
// its code together with the record's company, and the account's internal key is stored as well.
// Keep the two methods in step when the rule changes.
void TF_ParametrosVendaDetalhe::verifica_conta_contabil_st_antecipado(const Variant& conta) {
  Q_ContaContabilAnt->Close();
  Q_ContaContabilAnt->ParamByName("conta").SetAsString(VarToStr(conta));
  Q_ContaContabilAnt->ParamByName("codigo_empresa").SetAsFloat(EmpresaDoRegistro());
  Q_ContaContabilAnt->Open();
  EditaRegistro();
  // An account text that converts to zero or less leaves the stored key as it was. For a positive
  // one, the user works with the account code while the record also holds codigo_conta_contabil
  // from the query.
  if (TextoParaValor(VarToStr(conta), 0) > 0)
    Campo("CONTA_CONTABIL_ICMSST_ANT").SetAsFloat(Q_ContaContabilAnt->FieldByName("codigo_conta_contabil").AsFloat());
  const int centro = Q_ContaContabilAnt->FieldByName("possui_centro_custo").AsInteger();
  if (centro == 1 && Q_ContaContabilAnt->FieldByName("possui_objeto_custo").AsInteger() == 1) {
    Campo("OBJETO_CUSTO_ICMSST_ANT").SetValue(Q_ContaContabilAnt->FieldByName("codigo_objeto_custo").Value());
    Campo("NOME_OBJETO_CST_ANT").SetValue(Q_ContaContabilAnt->FieldByName("descricao").Value());
    LiberaObjeto(DBEdit86, b_objeto_custo, false);
    return;
  }
  // Reached with control on but without exactly one linked object, for instance 3: the user picks,
  // and the lookup of DBEdit86 narrows its list to those 3.
  if (centro != 0) {
    LiberaObjeto(DBEdit86, b_objeto_custo, true);
    return;
  }
  Campo("OBJETO_CUSTO_ICMSST_ANT").Clear();
  Campo("NOME_OBJETO_CST_ANT").Clear();
  LiberaObjeto(DBEdit86, b_objeto_custo, false);
}

// Validates in two stages with different outcomes. A missing or inactive supplier is erased and
// the exit goes on; a valid supplier whose entity is inactive keeps its code and name, but the
// exit is aborted.
void TF_ParametrosVendaDetalhe::DBEdit12Exit(TObject*) {
  TField& codigo = Campo("FORNECEDOR_ICMS");
  if (codigo.IsNull()) return;
  // The extra condition makes an inactive supplier come back as null, just like an unknown one,
  // hence the joint message below.
  Variant nome = BuscaValorCampo("ZELOR_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", codigo.Value(),
                                 "SITUACAO = 'A'");
  if (nome.IsNull()) {
    Campo("RAZAO_SOCIAL_FORNECEDOR_ICMS").Clear();
    codigo.Clear();
    MessageDlg("Fornecedor inexistente ou inativo!", mtError, Buttons({mbOK}));
    return;
  }
  Campo("RAZAO_SOCIAL_FORNECEDOR_ICMS").SetValue(nome);
  Variant entidade = BuscaValorCampo("ZELOR_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR", codigo.Value());
  // A supplier without an entity is looked up as entity 0. Any answer other than 1 counts as
  // inactive.
  if (EntidadeAtiva(entidade.IsNull() ? 0 : TextoParaValor(entidade.AsString(), 0)) != 1) {
    MessageDlg("Atenção! Esse Fornecedor (Guia ICMS) encontra-se inativado no Sistema. Verificar o Cadastro de "
               "Entidades! ",
               mtError, Buttons({mbOK}));
    // Abort raises a silent exception, so the user sees just the message above.
    Abort();
  }
}

void TF_ParametrosVendaDetalhe::DBEdit14Exit(TObject*) {
  if (Campo("EMPENHO_ICMS").IsNull()) return;
  Campo("DESCRICAO_EMPENHO_ICMS")
      .SetValue(BuscaValorCampo("ZELOR_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", Campo("EMPENHO_ICMS").Value()));
  // Only under the unified chart of accounts does the commitment's account decide the cost object;
  // otherwise the object fields stay as they are.
  if (plano_contas_unificado == 1) verifica_conta_contabil(Campo("EMPENHO_ICMS").Value());
}

void TF_ParametrosVendaDetalhe::DBEdit85Exit(TObject*) {
  // An emptied account takes its dependent object and names with it, and skips the checks below,
  // which would report it as deactivated.
  if (Trim(DBEdit85->Text()).empty()) {
    EditaRegistro();
    Campo("OBJETO_CUSTO_ICMSST_ANT").Clear();
    Campo("NOME_OBJETO_CST_ANT").Clear();
    Campo("NOME_CONTA_ICMS_ANT").Clear();
    return;
  }
  const Variant conta = Campo("CONTA").Value();
  // Runs before the account is validated, so the object fields may already have changed when one
  // of the checks below aborts.
  if (plano_contas_unificado == 1) verifica_conta_contabil_st_antecipado(conta);
  Variant nome = BuscaValorCampo("ZELOR_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA", Variant(VarToStr(conta).c_str()));
  Campo("NOME_CONTA_ICMS_ANT").SetAsString(nome.IsNull() ? "" : nome.AsString());
  Variant ativa = BuscaValorCampo("ZELOR_FIS.CONTA_CONTABIL", "ATIVA", "CONTA", Variant(VarToStr(conta).c_str()));
  // An unknown account gives null and is handled like a deactivated one. Focus is set before
  // Abort, because nothing after Abort runs.
  if (ativa.IsNull() || TextoParaValor(ativa.AsString(), 0) == 0) {
    MessageDlg("Conta Desativada!!", mtWarning, Buttons({mbOK}));
    DBEdit85->SetFocus();
    Abort();
  }
  Variant visivel =
      BuscaValorCampo("ZELOR_FIS.CONTA_CONTABIL", "VISIVEL_FINANCEIRO", "CONTA", Variant(VarToStr(conta).c_str()));
  // Unknown accounts were stopped above, so null here means that the flag itself is unset, and
  // that is accepted. Only an explicit 0 is refused.
  if (!visivel.IsNull() && TextoParaValor(visivel.AsString(), 0) == 0) {
    MessageDlg("Conta não permitida para Financeiro!!", mtWarning, Buttons({mbOK}));
    DBEdit85->SetFocus();
    Abort();
  }
}

void TF_ParametrosVendaDetalhe::DBcheckIncluiICMSAntecipadoClick(TObject*) {
  // The dependent option is usable only while the main one is both enabled and ticked. This runs
  // even before the form is visible, so the initial state is right too.
  DBCheckBox68->SetEnabled(DBcheckIncluiICMSAntecipado->Enabled() && DBcheckIncluiICMSAntecipado->Checked());
  // While the form is not visible, a change of the box must not put the record in edit mode. Past
  // this point the user has unticked it, so the dependent flag is reset to 0.
  if (!Visible() || DBcheckIncluiICMSAntecipado->Checked()) return;
  EditaRegistro();
  Campo("GERAR_TITULO_RECEBER_SEPARADO").SetAsInteger(0);
}

void TF_ParametrosVendaDetalhe::DBCheckBox68Click(TObject*) {
  // Showing the due-day controls writes nothing to the record, so it needs no visibility test,
  // unlike the branch below.
  if (DBCheckBox68->Checked()) {
    Label106->SetVisible(true);
    DBEdit98->SetVisible(true);
    return;
  }
  if (!Visible()) return;
  EditaRegistro();
  // The due day is cleared before its edit is hidden, so no unseen value stays in the record.
  Campo("DIA_VENCIMENTO_TITULO").Clear();
  Label106->SetVisible(false);
  DBEdit98->SetVisible(false);
}
