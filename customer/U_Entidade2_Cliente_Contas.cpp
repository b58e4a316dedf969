// The registry's Contabilidade tab: the customer's own ledger account, its
// accounts per company and per order category, and the analytic account the
// database creates under a synthetic one.
#include "customer/GradeColunas.h"
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "customer/U_Entidade2ClienteContaCategoria.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

using namespace entidade::abas;

namespace {

void Erro(const std::string& t) { MessageDlg(t, mtError, Buttons({mbOK})); }
void Aviso(const std::string& t) { MessageDlg(t, mtWarning, Buttons({mbOK})); }

// Last level, active and released for customers.
const char* const kContaDeCliente =
    "ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0 AND C.ATIVA = 1 AND EXISTS (SELECT 1 "
    "FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE L WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)";

// The current company's group: itself, the companies it is a branch of, and its branches.
const char* const kGrupoAtual =
    "(SELECT :EMPRESA FROM DUAL UNION SELECT F.CODIGO_EMPRESA FROM ZELOR_FIS.FILIAL F "
    "WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA OR F.CODIGO_EMPRESA = :EMPRESA)";

std::unique_ptr<TQuery> Le(const std::string& sql, std::initializer_list<std::pair<const char*, Variant>> binds) {
  auto q = NovaConsulta({sql});
  for (auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
  q->Open();
  return q;
}

// "S" answers of the customer-account routines for the current company.
bool PacoteDiz(const char* funcao, const Variant& cliente) {
  auto q = Le(std::string("SELECT ZELOR_FIS.PKG_PARAMETRO_CLIENTE.") + funcao +
                        "(:EMPRESA, :CLIENTE) FROM DUAL",
                    {{"EMPRESA", EmpresaAtual()}, {"CLIENTE", cliente}});
  return !q->IsEmpty() && q->Fields()[0].AsString() == "S";
}

// Accounts the user may pick for customers (of the company, when one is given).
int ContasDisponiveis(const Variant& empresa) {
  auto q = Le(std::string("SELECT COUNT(*) FROM ZELOR_FIS.CONTA_CONTABIL C WHERE ") + kContaDeCliente +
                        " AND (NVL(:EMPRESA, 0) = 0 OR C.CODIGO_EMPRESA = :EMPRESA)",
                    {{"EMPRESA", empresa}});
  return q->Fields()[0].AsInteger();
}

void AvisaSemContas(const Variant& empresa) {
  if (ContasDisponiveis(empresa) == 0)
    MessageDlg("Atenção: Usuário sem permissão, Por Favor verifique nos parâmetros contábeis Aba \"Contas de "
               "Entidades\".",
               mtInformation, Buttons({mbOK}));
}

// The automatic-account types of the current company's group, first one first.
std::unique_ptr<TQuery> TiposParametrizados() {
  return Le(std::string("SELECT DISTINCT P.TIPO_CLASSIFICACAO_CLIENTE FROM ZELOR_FIS.PARAMETROS P "
                              "WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = '1' AND P.UTILIZA_CONTAS_ANALITICAS = 1 "
                              "AND P.CODIGO_EMPRESA IN ") +
                      kGrupoAtual,
                  {{"EMPRESA", EmpresaAtual()}});
}

std::string NomeTipo(const std::string& t) {
  static const std::pair<const char*, const char*> nomes[] = {
      {"D", "Despesas"}, {"R", "Receitas"}, {"C", "Custo"}, {"A", "Ativo"}, {"P", "Passivo"}};
  for (auto [c, n] : nomes)
    if (t == c) return n;
  return t;
}

// The company's name when it owns a chart of accounts; Null otherwise.
Variant EmpresaComPlano(const Variant& empresa) {
  auto q = Le("SELECT E.RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA AND EXISTS "
                    "(SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)",
                    {{"EMPRESA", empresa}});
  return q->IsEmpty() ? Variant(Null) : q->Fields()[0].Value();
}

}  // namespace

void TF_Entidade2_Cliente::MontaAbaContabilidade() {
  tsContabilidade = make<TTabSheet>("tsContabilidade").PageControl(PageControl1).Caption("Contabilidade");
  make<TLabel>("lbContaContabil").Parent(tsContabilidade).Caption("Conta Contábil");
  DBEdit2 = make<TDBEdit>("DBEdit2").Parent(tsContabilidade).DataSource(dsCliente).DataField("CONTA")
                .CharCase(ecUpperCase).OnExit(this, &TF_Entidade2_Cliente::DBEdit2Exit);
  b_conta_contabil = make<TSpeedButton>("b_conta_contabil").Parent(tsContabilidade)
                         .OnClick(this, &TF_Entidade2_Cliente::b_conta_contabilClick);
  DBEdit2->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3 && b_conta_contabil->Enabled()) b_conta_contabil->Click();
  };
  make<TDBEdit>("dbeDescricaoConta").Parent(tsContabilidade).DataSource(dsCliente).DataField("DESCRICAO_CONTA")
      .ReadOnly(true);

  Q_ParametroConta = make<TQuery>("Q_ParametroConta").Database("Data_Base").Sql(
      R"(SELECT P.ID_PARAMETRO_CLIENTE, P.CODIGO_CLIENTE, P.CODIGO_EMPRESA, P.CODIGO_CONTA_CONTABIL,
       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, C.CONTA, C.DESCRICAO DESCRICAO_CONTA
  FROM ZELOR_FIS.PARAMETRO_CLIENTE P, ZELOR_FIS.EMPRESA E, ZELOR_FIS.CONTA_CONTABIL C
 WHERE E.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA
   AND C.CODIGO_CONTA_CONTABIL(+) = P.CODIGO_CONTA_CONTABIL
   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY P.ID_PARAMETRO_CLIENTE)");
  Q_ParametroConta->CachedUpdates = true;
  UPD_ParametroConta = make<TUpdateSQL>("UPD_ParametroConta");
  UPD_ParametroConta->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIS.PARAMETRO_CLIENTE (ID_PARAMETRO_CLIENTE, CODIGO_CLIENTE, CODIGO_EMPRESA, "
      "CODIGO_CONTA_CONTABIL) VALUES (:ID_PARAMETRO_CLIENTE, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :CODIGO_CONTA_CONTABIL)");
  UPD_ParametroConta->ModifySQL.SetText(
      "UPDATE ZELOR_FIS.PARAMETRO_CLIENTE SET CODIGO_EMPRESA = :CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL = "
      ":CODIGO_CONTA_CONTABIL WHERE ID_PARAMETRO_CLIENTE = :OLD_ID_PARAMETRO_CLIENTE");
  UPD_ParametroConta->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIS.PARAMETRO_CLIENTE WHERE ID_PARAMETRO_CLIENTE = :OLD_ID_PARAMETRO_CLIENTE");
  Q_ParametroConta->SetUpdateObject(UPD_ParametroConta);
  // Rows come only from "Adiciona": the grid's own insert keys add nothing.
  Q_ParametroConta->BeforeInsert = [this](TDataSet& d) {
    if (Q_ParametroConta->Tag == 0) Abort();
    d.Last();
  };
  Q_ParametroConta->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_PARAMETRO_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_FIS.SQ_PARAMETRO_CLIENTE"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    Q_ParametroConta->Tag = 0;
  };
  Q_ParametroConta->BeforePost = [](TDataSet& d) {
    if (Vazio(&d, "CODIGO_EMPRESA")) {
      d.Cancel();
      Abort();
    }
    const Variant nome = EmpresaComPlano(d.FieldByName("CODIGO_EMPRESA").Value());
    if (Nulo(nome)) {
      Erro("Empresa inexistente ou não possui Plano de Contas cadastrado!");
      Abort();
    }
    d.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(nome);
    if (Vazio(&d, "CONTA")) {
      d.Cancel();
      Abort();
    }
    auto c = Le("SELECT C.CODIGO_CONTA_CONTABIL, C.DESCRICAO, C.ATIVA, "
                      "ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) FILHOS "
                      "FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND C.CODIGO_EMPRESA = :EMPRESA",
                      {{"CONTA", Variant(d.FieldByName("CONTA").AsString())},
                       {"EMPRESA", d.FieldByName("CODIGO_EMPRESA").Value()}});
    if (c->IsEmpty()) {
      Erro("Conta inexistente ou não cadastrada para esta empresa!");
      Abort();
    }
    if (c->FieldByName("FILHOS").AsFloat() > 0) {
      Erro("A conta não é do último nível !");
      Abort();
    }
    if (!c->FieldByName("ATIVA").IsNull() && c->FieldByName("ATIVA").AsInteger() == 0) {
      Erro("Conta Contábil informada está desativada!");
      Abort();
    }
    d.FieldByName("DESCRICAO_CONTA").SetValue(c->FieldByName("DESCRICAO").Value());
    d.FieldByName("CODIGO_CONTA_CONTABIL").SetValue(c->FieldByName("CODIGO_CONTA_CONTABIL").Value());
  };
  Q_ParametroConta->AfterPost = GravaJa;
  Q_ParametroConta->AfterDelete = GravaJa;
  DS_ParametroConta = make<TDataSource>("DS_ParametroConta").DataSet(Q_ParametroConta);
  DS_ParametroConta->OnDataChange = [this](TDataSource&, TField*) {
    SpeedButton22->SetEnabled(Q_ParametroConta->Active() && !Q_ParametroConta->IsEmpty());
  };
  make<TGroupBox>("gbPorEmpresa").Parent(tsContabilidade).Caption("Por Empresa");
  DBGrid15 = make<TDBGrid>("DBGrid15").Parent(tsContabilidade).DataSource(DS_ParametroConta);
  customer::Colunas(DBGrid15, {{"CODIGO_EMPRESA", "Empresa"},
                               {"RAZAO_SOCIAL_EMPRESA", "Razão Social"},
                               {"CONTA", "Conta"},
                               {"DESCRICAO_CONTA", "Descrição"}});
  DBGrid15->Columns()[1]->SetReadOnly(true);
  DBGrid15->Columns()[3]->SetReadOnly(true);
  DBGrid15->OnColExit = ui::Bind(this, &TF_Entidade2_Cliente::DBGrid15ColExit);
  DBGrid15->OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { DBGrid15KeyDown(s, k, sh); };
  SpeedButton21 = make<TSpeedButton>("SpeedButton21").Parent(tsContabilidade).Caption("Adiciona")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton21Click);
  SpeedButton22 = make<TSpeedButton>("SpeedButton22").Parent(tsContabilidade).Caption("Excluir")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton22Click);

  Q_CategoriaSaida = make<TQuery>("Q_CategoriaSaida").Database("Data_Base").Sql(
      R"(SELECT CC.SEQUENCIAL_CONTA_CATEGORIA, CC.SEQUENCIAL_CATEGORIA_PEDIDO, CC.CODIGO_CLIENTE,
       CC.CODIGO_CONTA_CONTABIL, CC.ID_HISTORICO, CC.CODIGO_EMPRESA, C.DESCRICAO desc_conta_contabil,
       C.CONTA numero_conta, CP.DESCRICAO desc_categoria, H.CODIGO_HISTORICO codigo_historico,
       H.DESCRICAO desc_historico, E.RAZAO_SOCIAL razao_social_empresa
  FROM ZELOR_VEN.CONTA_CATEGORIA CC, ZELOR_FIS.CONTA_CONTABIL C, ZELOR_VEN.CATEGORIA_PEDIDO CP,
       ZELOR_FIS.HISTORICO H, ZELOR_FIS.EMPRESA E
 WHERE C.CODIGO_CONTA_CONTABIL(+) = CC.CODIGO_CONTA_CONTABIL
   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = CC.SEQUENCIAL_CATEGORIA_PEDIDO
   AND H.ID_HISTORICO(+) = CC.ID_HISTORICO
   AND E.CODIGO_EMPRESA(+) = CC.CODIGO_EMPRESA
   AND CC.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY CC.CODIGO_EMPRESA, CC.SEQUENCIAL_CATEGORIA_PEDIDO)");
  Q_CategoriaSaida->CachedUpdates = true;
  UPD_CategoriaSaida = make<TUpdateSQL>("UPD_CategoriaSaida");
  UPD_CategoriaSaida->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, SEQUENCIAL_CATEGORIA_PEDIDO, CODIGO_CLIENTE, "
      "CODIGO_CONTA_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA) VALUES (:SEQUENCIAL_CONTA_CATEGORIA, "
      ":SEQUENCIAL_CATEGORIA_PEDIDO, :CODIGO_CLIENTE, :CODIGO_CONTA_CONTABIL, :ID_HISTORICO, :CODIGO_EMPRESA)");
  UPD_CategoriaSaida->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.CONTA_CATEGORIA SET SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO, "
      "CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, ID_HISTORICO = :ID_HISTORICO, CODIGO_EMPRESA = :CODIGO_EMPRESA "
      "WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA");
  UPD_CategoriaSaida->DeleteSQL.SetText(
      "DELETE FROM ZELOR_VEN.CONTA_CATEGORIA WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA");
  Q_CategoriaSaida->SetUpdateObject(UPD_CategoriaSaida);
  Q_CategoriaSaida->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("SEQUENCIAL_CONTA_CATEGORIA").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_CONTA_CATEGORIA"));
  };
  Q_CategoriaSaida->BeforePost = [](TDataSet& d) {
    TF_Entidade2ClienteContaCategoria* f = F_Entidade2ClienteContaCategoria;
    auto recusa = [&](const char* texto, TDBEdit* TF_Entidade2ClienteContaCategoria::*campo) {
      Erro(texto);
      if (f && campo && (f->*campo)->CanFocus()) (f->*campo)->SetFocus();
      Abort();
    };
    if (Vazio(&d, "SEQUENCIAL_CATEGORIA_PEDIDO"))
      recusa("É necessário informar a categoria do pedido!", &TF_Entidade2ClienteContaCategoria::dbeCategoria);
    if (Nulo(BuscaValorCampo("ZELOR_VEN.CATEGORIA_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                             "", d.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").Value())))
      recusa("Categoria do pedido não cadastrada!", &TF_Entidade2ClienteContaCategoria::dbeCategoria);
    if (Vazio(&d, "NUMERO_CONTA"))
      recusa("A conta contábil deve ser informada!", &TF_Entidade2ClienteContaCategoria::dbeConta);
    // An account of the row's company or of the company it is a branch of.
    auto c = Le("SELECT C.CODIGO_CONTA_CONTABIL, C.ATIVA, "
                      "ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) FILHOS "
                      "FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA "
                      "AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE L "
                      "WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) "
                      "AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA "
                      "FROM ZELOR_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
                      {{"CONTA", Variant(d.FieldByName("NUMERO_CONTA").AsString())},
                       {"EMPRESA", TF_Entidade2ClienteContaCategoria::EmpresaDaLinha()}});
    if (c->IsEmpty())
      recusa("Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!",
             &TF_Entidade2ClienteContaCategoria::dbeConta);
    if (!c->FieldByName("ATIVA").IsNull() && c->FieldByName("ATIVA").AsInteger() == 0)
      recusa("Conta Contábil informada está desativada!!", &TF_Entidade2ClienteContaCategoria::dbeConta);
    if (c->FieldByName("FILHOS").AsFloat() == 1)
      recusa("Conta Contábil informada não é de último nível!!", &TF_Entidade2ClienteContaCategoria::dbeConta);
    d.FieldByName("CODIGO_CONTA_CONTABIL").SetValue(c->FieldByName("CODIGO_CONTA_CONTABIL").Value());
    if (!Vazio(&d, "CODIGO_HISTORICO")) {
      const Variant h = BuscaValorCampo("ZELOR_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "",
                                        d.FieldByName("CODIGO_HISTORICO").Value());
      if (Nulo(h)) recusa("Histórico não cadastrado!!", &TF_Entidade2ClienteContaCategoria::dbeHistorico);
      d.FieldByName("ID_HISTORICO").SetValue(h);
    } else {
      d.FieldByName("ID_HISTORICO").Clear();
    }
    if (!Vazio(&d, "CODIGO_EMPRESA") &&
        (Le("SELECT ZELOR.PERMISSAO_EMPRESA(:EMPRESA) FROM DUAL", {{"EMPRESA", d.FieldByName("CODIGO_EMPRESA").Value()}})
                 ->Fields()[0]
                 .AsInteger() != 1 ||
         Nulo(EmpresaComPlano(d.FieldByName("CODIGO_EMPRESA").Value()))))
      recusa("A Empresa informada não possui plano de contas cadastrado ou o usuário não tem permissão para usá-la!!",
             nullptr);
  };
  Q_CategoriaSaida->OnUpdateError = [](TDataSet&, EDatabaseError& E, TUpdateKind, TUpdateAction& acao) {
    Application->MessageBox(Pos("ZELOR_VEN.VEN1755_0007", E.Message()) > 0 ? "Esta Categoria de Entrada já está cadastrada."
                                                                            : "Erro durante a gravação dos dados.",
                            "Mensagem", MB_ICONWARNING);
    acao = uaAbort;
  };
  DS_CategoriaSaida = make<TDataSource>("DS_CategoriaSaida").DataSet(Q_CategoriaSaida);
  DS_CategoriaSaida->OnDataChange = [this](TDataSource&, TField*) {
    Sb_ExcluiContaCategoria->SetEnabled(Q_CategoriaSaida->Active() && !Q_CategoriaSaida->IsEmpty());
  };
  make<TGroupBox>("gbPorCategoria").Parent(tsContabilidade).Caption("Por Categoria de Saída");
  DBGrid18 = make<TDBGrid>("DBGrid18").Parent(tsContabilidade).DataSource(DS_CategoriaSaida).ReadOnly(true);
  customer::Colunas(DBGrid18, {{"RAZAO_SOCIAL_EMPRESA", "Empresa"},
                               {"SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria Pedido"},
                               {"DESC_CATEGORIA", "Descrição"},
                               {"NUMERO_CONTA", "Conta Contábil"},
                               {"DESC_CONTA_CONTABIL", "Descrição"},
                               {"DESC_HISTORICO", "Histórico"}});
  SpeedButton23 = make<TSpeedButton>("SpeedButton23").Parent(tsContabilidade).Caption("Adiciona")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton23Click);
  SpeedButton19 = make<TSpeedButton>("SpeedButton19").Parent(tsContabilidade).Caption("Modifica")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton19Click);
  Sb_ExcluiContaCategoria = make<TSpeedButton>("Sb_ExcluiContaCategoria").Parent(tsContabilidade).Caption("Excluir")
                                .OnClick(this, &TF_Entidade2_Cliente::Sb_ExcluiContaCategoriaClick);
  // The grid's menu presses the buttons below it, when they are enabled.
  TPopupMenu* menu = make<TPopupMenu>("PopupMenu18");
  make<TMenuItem>("Adiciona18").Menu(menu).Caption("Adiciona").OnClick([this](TObject*) {
    if (SpeedButton23->Enabled()) SpeedButton23->Click();
  });
  make<TMenuItem>("Excluir18").Menu(menu).Caption("Excluir").OnClick([this](TObject*) {
    if (Sb_ExcluiContaCategoria->Enabled()) Sb_ExcluiContaCategoria->Click();
  });
  DBGrid18->SetPopupMenu(menu);

  Pnl_ContaAnalitica = make<TPanel>("Pnl_ContaAnalitica").Parent(tsContabilidade)
                           .Caption("Criar Conta Analítica Automaticamente").Visible(false);
  Edt_ContaSintetica = make<TEdit>("Edt_ContaSintetica").Parent(Pnl_ContaAnalitica).CharCase(ecUpperCase)
                           .OnExit(this, &TF_Entidade2_Cliente::Edt_ContaSinteticaExit);
  SpB_ContaSintetica = make<TSpeedButton>("SpB_ContaSintetica").Parent(Pnl_ContaAnalitica)
                           .OnClick(this, &TF_Entidade2_Cliente::SpB_ContaSinteticaClick);
  Edt_ContaSintetica->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key == VK_F3) SpB_ContaSintetica->Click();
  };
  SpB_ConfirmaContaAnalitica = make<TSpeedButton>("SpB_ConfirmaContaAnalitica").Parent(Pnl_ContaAnalitica)
                                   .Caption("Confirma").Hint("Criar Conta Analítica de Cliente automaticamente.")
                                   .ShowHint(true).OnClick(this, &TF_Entidade2_Cliente::SpB_ConfirmaContaAnaliticaClick);
  Lbl_ContaAnalitica = make<TLabel>("Lbl_ContaAnalitica").Parent(Pnl_ContaAnalitica).Caption("");
}

void TF_Entidade2_Cliente::CriaContabilidade() {
  ui::Create<TF_Entidade2ClienteContaCategoria>(Application, &F_Entidade2ClienteContaCategoria);
  AbrePorCliente(Q_ParametroConta);
}

void TF_Entidade2_Cliente::MostraContabilidade() { AbrePorCliente(Q_CategoriaSaida); }

void TF_Entidade2_Cliente::EntraContabilidade() {
  if (PageControl1->ActivePage() == tsContabilidade && SpeedButton21->Enabled()) {
    // The form's show switched every control on; the delete buttons follow their lists.
    DS_ParametroConta->OnDataChange(*DS_ParametroConta, nullptr);
    DS_CategoriaSaida->OnDataChange(*DS_CategoriaSaida, nullptr);
  }
  AtualizaPainelContaAnalitica();
}

void TF_Entidade2_Cliente::DBEdit2Exit(TObject*) {
  if (!EmEdicao()) return;
  if (Vazio(qryCliente, "CONTA")) {
    qryCliente->FieldByName("DESCRICAO_CONTA").Clear();
    return;
  }
  auto c = Le(std::string("SELECT C.DESCRICAO FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND ") +
                        kContaDeCliente,
                    {{"CONTA", Variant(qryCliente->FieldByName("CONTA").AsString())}});
  const Variant d = c->IsEmpty() ? Variant(Null) : c->Fields()[0].Value();
  qryCliente->FieldByName("DESCRICAO_CONTA").SetValue(d);
  if (Nulo(d)) {
    Aviso("Conta não parametrizada, ou não existe no Quilbrex");
    if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    Abort();
  }
}

void TF_Entidade2_Cliente::b_conta_contabilClick(TObject*) {
  AvisaSemContas(Variant(0));
  if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
  if (!F_PesquisaGlobal) return;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(std::string(R"(SELECT DISTINCT C.DESCRICAO "Descrição", C.CONTA "Conta", C.CLASSIFICACAO "Classificação"
  FROM ZELOR_FIS.CONTA_CONTABIL C
 WHERE UPPER(C.DESCRICAO) LIKE :WordSearch AND )") + kContaDeCliente + "\n ORDER BY C.CLASSIFICACAO");
  F_PesquisaGlobal->WordSearch = true;
  F_PesquisaGlobal->ResultField = 2;
  const Variant v = F_PesquisaGlobal->Open();
  if (Nulo(v)) return;
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->FieldByName("CONTA").SetAsString(v.AsString());
  DBEdit2Exit(DBEdit2);
}

void TF_Entidade2_Cliente::SpeedButton21Click(TObject*) {
  if (!Vazio(qryCliente, "CONTA")) {
    Aviso("Para adicionar as contas por Empresa o campo \"Conta Contábil\" não pode conter informação.");
    Abort();
  }
  if (!SpeedButton21->Enabled()) return;
  if (qryCliente->IsEmpty() && !EmEdicao()) qryCliente->Insert();
  if (EmEdicao() && !GravaDadosCliente()) return;
  Q_ParametroConta->Tag = 1;
  Q_ParametroConta->Append();
  if (DBGrid15->CanFocus()) DBGrid15->SetFocus();
  DBGrid15->SetSelectedIndex(0);
}

void TF_Entidade2_Cliente::SpeedButton22Click(TObject*) {
  if (!SpeedButton22->Enabled() || Q_ParametroConta->IsEmpty()) return;
  if (Application->MessageBox("Deseja excluir o registro?", "Mensagem", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  Q_ParametroConta->Delete();
}

void TF_Entidade2_Cliente::DBGrid15ColExit(TObject*) {
  TQuery* q = Q_ParametroConta;
  if (!Editando(q)) return;
  TField* campo = DBGrid15->SelectedField();
  if (!campo) return;
  if (campo->FieldName() == "CODIGO_EMPRESA") {
    if (Vazio(q, "CODIGO_EMPRESA")) {
      q->Cancel();
      return;
    }
    const Variant nome = EmpresaComPlano(q->FieldByName("CODIGO_EMPRESA").Value());
    if (Nulo(nome)) {
      Erro("Empresa inexistente ou não possui Plano de Contas cadastrado!");
      Abort();
    }
    q->FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(nome);
    return;
  }
  if (campo->FieldName() != "CONTA" || Vazio(q, "CONTA")) return;
  auto c = Le(std::string("SELECT C.CODIGO_CONTA_CONTABIL, C.DESCRICAO, C.ATIVA, "
                                "ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) FILHOS "
                                "FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND C.CODIGO_EMPRESA = :EMPRESA "
                                "AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE L "
                                "WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)"),
                    {{"CONTA", Variant(q->FieldByName("CONTA").AsString())},
                     {"EMPRESA", q->FieldByName("CODIGO_EMPRESA").Value()}});
  if (c->IsEmpty()) {
    Erro("Conta inexistente ou não cadastrada para esta empresa!");
    Abort();
  }
  if (c->FieldByName("FILHOS").AsFloat() > 0) {
    Erro("A conta não é do último nível !");
    Abort();
  }
  if (!c->FieldByName("ATIVA").IsNull() && c->FieldByName("ATIVA").AsInteger() == 0) {
    Erro("Conta Contábil informada está desativada!");
    Abort();
  }
  q->FieldByName("DESCRICAO_CONTA").SetValue(c->FieldByName("DESCRICAO").Value());
  q->FieldByName("CODIGO_CONTA_CONTABIL").SetValue(c->FieldByName("CODIGO_CONTA_CONTABIL").Value());
  q->Post();
}

void TF_Entidade2_Cliente::DBGrid15KeyDown(TObject*, uint16_t& Key, TShiftState) {
  TQuery* q = Q_ParametroConta;
  if (Key != VK_F3 || !Editando(q) || !F_PesquisaGlobal5) return;
  TField* campo = DBGrid15->SelectedField();
  if (!campo) return;
  if (campo->FieldName() == "CODIGO_EMPRESA") {
    const Variant v = F_PesquisaGlobal5->Open(R"(SELECT E.CODIGO_EMPRESA "Código", E.RAZAO_SOCIAL "Razão Social"
  FROM ZELOR_FIS.EMPRESA E
 WHERE EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA))",
                                              1, 2, 1, pgWordSearch, "Razão Social");
    if (Nulo(v)) return;
    q->FieldByName("CODIGO_EMPRESA").SetValue(v);
    q->FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(EmpresaComPlano(v));
    return;
  }
  if (campo->FieldName() != "CONTA") return;
  const Variant empresa = q->FieldByName("CODIGO_EMPRESA").Value();
  AvisaSemContas(empresa);
  // The company is the row's number, not text the user typed.
  const std::string codigo = FormatFloat("0", Nulo(empresa) ? 0 : empresa.AsFloat());
  const Variant v = F_PesquisaGlobal5->Open(
      std::string(R"(SELECT C.CONTA "Código", C.CLASSIFICACAO "Classificação", C.DESCRICAO "Descrição"
  FROM ZELOR_FIS.CONTA_CONTABIL C
 WHERE C.CODIGO_EMPRESA = )") + codigo + R"(
   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0
   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_CLIENTE L WHERE L.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL))",
      1, 2, 1, pgWordSearch, "Classificação");
  if (Nulo(v)) return;
  q->FieldByName("CONTA").SetValue(v);
  auto c = Le("SELECT C.DESCRICAO, C.CODIGO_CONTA_CONTABIL FROM ZELOR_FIS.CONTA_CONTABIL C "
                    "WHERE C.CONTA = :CONTA AND C.CODIGO_EMPRESA = :EMPRESA",
                    {{"CONTA", Variant(v.AsString())}, {"EMPRESA", empresa}});
  if (!c->IsEmpty()) {
    q->FieldByName("DESCRICAO_CONTA").SetValue(c->Fields()[0].Value());
    q->FieldByName("CODIGO_CONTA_CONTABIL").SetValue(c->Fields()[1].Value());
  }
  if (Editando(q)) q->Post();
  DBGrid15->SetSelectedIndex(0);
}

void TF_Entidade2_Cliente::SpeedButton23Click(TObject*) {
  if (!SpeedButton23->Enabled()) return;
  if (qryCliente->IsEmpty() && !EmEdicao()) qryCliente->Insert();
  if (EmEdicao() && !GravaDadosCliente()) return;
  F_Entidade2ClienteContaCategoria->NovoRegistro(Q_CategoriaSaida);
}

void TF_Entidade2_Cliente::SpeedButton19Click(TObject*) {
  if (!SpeedButton23->Enabled() || Q_CategoriaSaida->IsEmpty()) return;
  if (EmEdicao() && !GravaDadosCliente()) return;
  F_Entidade2ClienteContaCategoria->AlteraRegistro(Q_CategoriaSaida);
}

void TF_Entidade2_Cliente::Sb_ExcluiContaCategoriaClick(TObject*) {
  if (!Sb_ExcluiContaCategoria->Enabled() || Q_CategoriaSaida->IsEmpty()) return;
  F_Entidade2ClienteContaCategoria->ExcluiRegistro(Q_CategoriaSaida, true, 0);
}

void TF_Entidade2_Cliente::Edt_ContaSinteticaExit(TObject*) {
  const std::string texto = Trim(Edt_ContaSintetica->Text());
  if (texto.empty()) {
    Lbl_ContaAnalitica->SetCaption("");
    return;
  }
  auto recusa = [this](const std::string& t) {
    Aviso(t);
    if (Edt_ContaSintetica->CanFocus()) Edt_ContaSintetica->SetFocus();
    Lbl_ContaAnalitica->SetCaption("");
    Abort();
  };
  auto c = Le("SELECT C.DESCRICAO, C.ATIVA, C.TIPO_CLASSIFICACAO, "
                    "ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) FILHOS "
                    "FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA",
                    {{"CONTA", Variant(texto)}});
  if (c->IsEmpty()) recusa("Atenção! Conta não cadastrada.");
  if (!c->FieldByName("ATIVA").IsNull() && c->FieldByName("ATIVA").AsInteger() == 0)
    recusa("Atenção! Conta cadastrada e não ativa.");
  if (c->FieldByName("FILHOS").AsFloat() == 0) recusa("Atenção! A conta não é Sintética.");
  auto tipos = TiposParametrizados();
  const std::string tipoConta = Trim(c->FieldByName("TIPO_CLASSIFICACAO").AsString());
  if (!tipos->IsEmpty()) {
    const std::string tipo = Trim(tipos->Fields()[0].AsString());
    if (tipo != tipoConta)
      recusa("Atenção! O Tipo da Conta Sintética Informada \"" + NomeTipo(tipoConta) +
             "\" não é o mesmo tipo de conta parametrizado em Parâmetros Contábil, Aba Contas Contábeis/Conta Analítica "
             "Automática/Cliente \"" +
             NomeTipo(tipo) + "\".");
  }
  Lbl_ContaAnalitica->SetCaption(c->FieldByName("DESCRICAO").AsString());
}

void TF_Entidade2_Cliente::SpB_ContaSinteticaClick(TObject*) {
  if (Edt_ContaSintetica->CanFocus()) Edt_ContaSintetica->SetFocus();
  if (!F_PesquisaGlobal) return;
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(std::string(R"(SELECT DISTINCT C.DESCRICAO "Descrição", C.CONTA "Conta", C.CLASSIFICACAO "Classificação"
  FROM ZELOR_FIS.CONTA_CONTABIL C
 WHERE C.ATIVA = 1
   AND ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 1
   AND C.TIPO_CLASSIFICACAO IN (SELECT P.TIPO_CLASSIFICACAO_CLIENTE FROM ZELOR_FIS.PARAMETROS P
                                 WHERE P.CRIAR_CONTA_ANALIT_CLIENTE = '1' AND P.UTILIZA_CONTAS_ANALITICAS = 1
                                   AND P.CODIGO_EMPRESA IN )") +
                   kGrupoAtual + R"()
   AND UPPER(C.DESCRICAO) LIKE :WordSearch
 ORDER BY C.CLASSIFICACAO)");
  q->ParamByName("EMPRESA").SetValue(EmpresaAtual());
  F_PesquisaGlobal->WordSearch = true;
  F_PesquisaGlobal->ResultField = 2;
  const Variant v = F_PesquisaGlobal->Open();
  if (Nulo(v)) return;
  Edt_ContaSintetica->SetText(v.AsString());
  Edt_ContaSinteticaExit(Edt_ContaSintetica);
}

void TF_Entidade2_Cliente::SpB_ConfirmaContaAnaliticaClick(TObject*) {
  // 1: the customer row must be in the database before the routine links it.
  if (!EmEdicao()) qryCliente->Edit();
  qryCliente->Post();
  GravaJa(*qryCliente);
  qryCliente->Edit();
  const std::string sintetica = Trim(Edt_ContaSintetica->Text());
  if (sintetica.empty()) {
    Erro("Conta Sintética não foi informada. Por Favor Verifique.");
    Abort();
  }
  if (MessageDlg("Deseja incluir Conta Contábil Automaticamente?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes)
    return;
  const Variant cliente = qryCliente->FieldByName("CODIGO_CLIENTE").Value();
  if (PacoteDiz("EXISTE_CONTA_VINCULADA", cliente) &&
      MessageDlg("Já existe Conta Contábil vinculada a este Cliente! Deseja substituir?", mtConfirmation,
                 Buttons({mbYes, mbNo})) != mrYes)
    Abort();
  try {
    // The block's commit ends the transaction the whole registry works in.
    auto b = NovaConsulta({"BEGIN ZELOR_FIS.PKG_PARAMETRO_CLIENTE.INSERE_CONTA_ANALITICA_CLIENTE(:EMPRESA, :CLIENTE, "
                           ":SINTETICA); COMMIT; END;"});
    b->ParamByName("EMPRESA").SetValue(EmpresaAtual());
    b->ParamByName("CLIENTE").SetValue(cliente);
    b->ParamByName("SINTETICA").SetAsString(sintetica);
    b->ExecSQL();
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const Exception& e) {
    throw Exception("Ocorreu erro ao incluir Conta Contábil Automaticamente \r" + e.Message());
  }
  MessageDlg("Processo realizado com sucesso.", mtInformation, Buttons({mbOK}));
  auto c = Le("SELECT A.CONTA, A.DESCRICAO FROM ZELOR_FIN.CLIENTE L, ZELOR_FIS.CONTA_CONTABIL A "
                    "WHERE A.CODIGO_CONTA_CONTABIL = L.CODIGO_CONTA_CONTABIL AND L.CODIGO_CLIENTE = :CLIENTE",
                    {{"CLIENTE", cliente}});
  if (!c->IsEmpty()) {
    if (!EmEdicao()) qryCliente->Edit();
    qryCliente->FieldByName("CONTA").SetValue(c->Fields()[0].Value());
    qryCliente->FieldByName("DESCRICAO_CONTA").SetValue(c->Fields()[1].Value());
    qryCliente->Post();
    GravaJa(*qryCliente);
    qryCliente->Edit();
  }
  AbrePorCliente(Q_ParametroConta);
  AtualizaPainelContaAnalitica();
}

void TF_Entidade2_Cliente::AtualizaPainelContaAnalitica() {
  const bool visivel = PageControl1->ActivePage() == tsContabilidade && !TiposParametrizados()->IsEmpty();
  Pnl_ContaAnalitica->SetVisible(visivel);
  if (!visivel) return;
  Edt_ContaSintetica->SetText("");
  Lbl_ContaAnalitica->SetCaption("");
  const bool livre = !PacoteDiz("EXISTE_CONTA_CONTABIL_CLIENTE", qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  for (TControl* c : std::initializer_list<TControl*>{Edt_ContaSintetica, SpB_ContaSintetica, SpB_ConfirmaContaAnalitica})
    c->SetEnabled(livre);
  Edt_ContaSintetica->SetColor(livre ? clWindow : clBtnFace);
}
