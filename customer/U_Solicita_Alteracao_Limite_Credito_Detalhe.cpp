/*
 * Edits one credit-limit request while showing the customer's limits, debts and balance. The
 * request fields have no data of their own: LigaLista binds them to the list's data source, so
 * typing changes the list's MainTable directly. The situation panel reads Q_Situacao_Cliente,
 * which FormShow loads for the record's customer. FormShow and DadosCliente lock controls
 * according to the record, and FormClose unlocks them because the same form instance serves the
 * next request.
 */
#include "customer/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "customer/U_Solicita_Alteracao_Limite_Credito.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe = nullptr;

namespace {

// These screens never bind the order category, so the tolerance is 0.
const char* const kSituacaoCliente = R"(SELECT X.*, NVL(X.VALOR_DEBITO_FINANCEIRO, 0) + NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DEBITO_TOTAL,
       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)
         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO
  FROM (SELECT C.CODIGO_CLIENTE, S.DESCRICAO DESCRICAO_SITUACAO,
               UPPER(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', '')) INSCRICAO_ESTADUAL,
               C.UF, C.TIPO_PESSOA, C.CGC_MATRIZ, C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE,
               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,
               NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM ZELOR_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE,
               ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,
               ZELOR_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,
               ZELOR_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,
               NVL(NVL(ZELOR_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) *
                   (SELECT CP.TOLERANCIA FROM ZELOR_VEN.CATEGORIA_PEDIDO CP
                     WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO) / 100, 0) VALOR_TOLERANCIA_CTG
          FROM ZELOR_FIN.CLIENTE C, ZELOR_FIN.SITUACAO_CLIENTE S
         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE
           AND S.SEQUENCIAL_SITUACAO_CLIENTE(+) = C.SEQUENCIAL_SITUACAO_CLIENTE) X)";

// Money columns that get a display format after each opening; a name listed here must also be a
// column of kSituacaoCliente. With credit 10000, tolerance 0, financial debt 3000 and pending
// orders 2000, VALOR_DEBITO_TOTAL is 5000 and VALOR_DISPONIVEL_EXIBICAO is 10000 + 0 - 3000 - 2000
// = 5000.
const char* const kValores[] = {"VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE", "VALOR_CREDITO_TOTAL",
                                "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_TOLERANCIA_CTG",
                                "VALOR_DEBITO_TOTAL", "VALOR_DISPONIVEL_EXIBICAO"};

}  // namespace

// Builds two panels with different data. Controls on Panel_Situacao get their source here; those
// on Panel_Solicitacao name only a field and stay unbound until LigaLista runs.
TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(TComponent* owner)
    : TF_DetailGrid5(owner) {
  SetCaption("Detalhes Solicitação de Limite de Crédito");
  Q_Situacao_Cliente = make<TQuery>("Q_Situacao_Cliente").Database("data_base").Sql(kSituacaoCliente);
  Q_Situacao_Cliente->AfterOpen = [](TDataSet& d) {
    for (const char* c : kValores) d.FieldByName(c).DisplayFormat = "#,###,###,##0.00";
  };
  DS_Situacao_Cliente = make<TDataSource>("DS_Situacao_Cliente").DataSet(Q_Situacao_Cliente);

  Panel_Situacao = make<TPanel>("Panel_Situacao").Align(alTop).Caption("Situação do Cliente");
  make<TLabel>("lbColunaCliente").Parent(Panel_Situacao).Caption("Cliente");
  lbColunaRede = make<TLabel>("lbColunaRede").Parent(Panel_Situacao).Caption("Rede");
  auto valor = [&](const char* nome, const char* campo) {
    return make<TDBText>(nome).Parent(Panel_Situacao).DataSource(DS_Situacao_Cliente).DataField(campo).Get();
  };
  // Each row is a label, the customer's field and the field for the "Rede" column. Only the order
  // limit has a separate group figure; the other rows show the same field in both columns.
  for (auto [rotulo, cliente, rede] :
       {std::tuple{"Limite p/ Pedido", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"},
        {"Limite Crédito", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
        {"Tolerância Categ.", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG"},
        {"Débito", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
        {"Pedidos Pendentes", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO"},
        {"Saldo", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"}}) {
    make<TLabel>(std::string("lb") + cliente).Parent(Panel_Situacao).Caption(rotulo);
    valor((std::string("db") + cliente).c_str(), cliente);
    // Kept in a list so that FormShow can show or hide the whole "Rede" column at once. The name
    // joins both field names behind "dbRede", which keeps it distinct from the customer control's
    // name.
    ValoresRede.push_back(valor((std::string("dbRede") + cliente + rede).c_str(), rede));
  }
  lbSituacaoCliente = valor("lbSituacaoCliente", "DESCRICAO_SITUACAO");

  Panel_Solicitacao = make<TPanel>("Panel_Solicitacao").Align(alClient);
  make<TLabel>("lbEstaSolicitacao").Parent(Panel_Solicitacao).Caption("Esta Solicitação");
  for (auto [nome, rotulo] : {std::pair{"lbSituacao", "Situação"}, {"lbRotuloSolicitadoPor", "Solicitado Por"},
                              {"lbRotuloAprovadoPor", "Aprovado Por"}, {"lbRotuloOrigem", "Origem"}})
    make<TLabel>(nome).Parent(Panel_Solicitacao).Caption(rotulo);
  lbInfoSituacao = make<TDBText>("lbInfoSituacao").Parent(Panel_Solicitacao).DataField("INFO_SITUACAO");
  make<TLabel>("lbCodigo").Parent(Panel_Solicitacao).Caption("Código");
  DBE_Codigo = make<TDBEdit>("DBE_Codigo").Parent(Panel_Solicitacao).DataField("CODIGO_CLIENTE")
                   .OnExit(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit);
  B_ProcuraCliente = make<TSpeedButton>("B_ProcuraCliente").Parent(Panel_Solicitacao)
                         .OnClick(this, &TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick);
  lbCGC = make<TLabel>("lbCGC").Parent(Panel_Solicitacao).Caption("CNPJ ");
  // Read-only because this value, like the two names below, comes from the customer record through
  // DBE_CodigoExit.
  DBE_CGC = make<TDBEdit>("DBE_CGC").Parent(Panel_Solicitacao).DataField("CGC").ReadOnly(true);
  lbRazaoSocial = make<TLabel>("lbRazaoSocial").Parent(Panel_Solicitacao).Caption("Razão Social ");
  DBE_RazaoSocial = make<TDBEdit>("DBE_RazaoSocial").Parent(Panel_Solicitacao).DataField("RAZAO_SOCIAL").ReadOnly(true);
  make<TLabel>("lbNomeFantasia").Parent(Panel_Solicitacao).Caption("Nome Fantasia");
  DBE_NomeFantasia = make<TDBEdit>("DBE_NomeFantasia").Parent(Panel_Solicitacao).DataField("NOME_FANTAZIA").ReadOnly(true);
  make<TLabel>("lbValorSolicitado").Parent(Panel_Solicitacao).Caption("Limite Solicitado");
  DBE_ValorSolicitado = make<TDBEdit>("DBE_ValorSolicitado").Parent(Panel_Solicitacao).DataField("VALOR_SOLICITADO");
  make<TLabel>("lbMotivo").Parent(Panel_Solicitacao).Caption("Motivo");
  DBE_Motivo = make<TDBEdit>("DBE_Motivo").Parent(Panel_Solicitacao).DataField("MOTIVO").MaxLength(128);
  for (auto [nome, campo] : {std::pair{"lbSolicitadoPor", "USUARIO"}, {"lbDataSituacao", "DATA_SITUACAO"},
                             {"lbAprovadoPor", "USUARIO_APROVACAO"}, {"lbOrigem", "ORIGEM_SOLICITACAO"}})
    make<TDBText>(nome).Parent(Panel_Solicitacao).DataField(campo);
  FirstTabField = DBE_Codigo;
}

// Must run before the form is shown. It finds the controls by type among the direct children of
// Panel_Solicitacao, so a TDBEdit or TDBText added to that panel is bound without further code,
// while one placed inside a nested panel would be missed.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::LigaLista(TF_Solicita_Alteracao_Limite_Credito* Lista) {
  lista_ = Lista;
  for (int i = 0; i < Panel_Solicitacao->ControlCount(); ++i) {
    TControl* c = Panel_Solicitacao->Controls(i);
    if (auto* e = dynamic_cast<TDBEdit*>(c)) e->SetDataSource(Lista->DS_MainTable);
    if (auto* t = dynamic_cast<TDBText*>(c)) t->SetDataSource(Lista->DS_MainTable);
  }
}

// Any other kind, including an empty one, changes nothing, so the labels and mask of the previous
// customer remain.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::RotulosPessoa(const std::string& tipo) {
  if (tipo == "F") {
    lbCGC->SetCaption("CPF ");
    lbRazaoSocial->SetCaption("Nome ");
    // The 0 in the second part keeps the punctuation out of the stored text: digits 12345678901
    // show as 123.456.789-01, while the field holds digits only.
    DBE_CGC->SetEditMask("999.999.999-99;0;_");
  } else if (tipo == "J") {
    lbCGC->SetCaption("CNPJ ");
    lbRazaoSocial->SetCaption("Razão Social ");
    DBE_CGC->SetEditMask("99.999.999/9999-99;0;_");
  }
}

// Opens the editor on a new request for a customer the caller has already chosen. It reopens the
// list's query with whatever parameters that query holds, and throws if LigaLista has not run,
// since there would be no table to insert into.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(double ACodigoCliente, const std::string& AOrigem) {
  if (!lista_) throw Exception("A lista de solicitações não foi criada.");
  MainTable = lista_->MainTable;
  MainTable->Close();
  MainTable->Open();
  MainTable->Insert();
  MainTable->FieldByName("CODIGO_CLIENTE").SetAsFloat(ACodigoCliente);
  // Has to follow Insert, whose AfterInsert handler sets ORIGEM to "MA"; set earlier, the caller's
  // code would be lost.
  MainTable->FieldByName("ORIGEM").SetAsString(AOrigem);
  // Fills in the customer's name and tax number, as leaving the code field would. It needs the
  // record to be in insert state already.
  DBE_CodigoExit(DBE_Codigo);
  // The customer is fixed by the caller, so neither the code nor a further new record may be
  // chosen here. FormClose undoes this.
  for (TControl* c : std::initializer_list<TControl*>{B_Novo, DBE_Codigo, B_ProcuraCliente}) c->SetEnabled(false);
  Novo1->SetEnabled(false);
  ShowModal();
}

// Puts the amount into the edit as formatted text, so 1500 shows as 1,500.00 with the separators
// of the local settings. A null value is read as 0.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::ConfiguraMascaraValorSolicitado() {
  if (!MainTable) return;
  DBE_ValorSolicitado->SetText(FormatFloat("###,###,##0.00", MainTable->FieldByName("VALOR_SOLICITADO").AsFloat()));
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(TObject* Sender) {
  TF_DetailGrid5::FormShow(Sender);
  // Takes the list's table when none has been assigned yet. Without either there is no record to
  // show, and the rest is skipped.
  if (!MainTable && lista_) MainTable = lista_->MainTable;
  if (!MainTable) return;
  RotulosPessoa(MainTable->FieldByName("TIPO_PESSOA").AsString());
  // An existing request keeps its customer, because the list's UPDATE does not write
  // CODIGO_CLIENTE.
  if (MainTable->State() == dsEdit) {
    if (Panel_Situacao->CanFocus()) Panel_Situacao->SetFocus();
    for (TControl* c : std::initializer_list<TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo}) c->SetEnabled(false);
    Novo1->SetEnabled(false);
    // An approved request can be viewed but not changed: its value, reason and save button are
    // disabled too.
    if (MainTable->FieldByName("SITUACAO").AsString() == "A")
      for (TControl* c : std::initializer_list<TControl*>{DBE_ValorSolicitado, DBE_Motivo, B_Grava}) c->SetEnabled(false);
  }
  Q_Situacao_Cliente->Close();
  // On a new request without a customer the code is null, which matches no row, so the situation
  // panel stays blank.
  Q_Situacao_Cliente->ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  Q_Situacao_Cliente->Open();
  lbInfoSituacao->Font().Color = MainTable->FieldByName("INFO_SITUACAO").AsString() == "Pendente" ? clRed : clNavy;
  // The group column makes sense only for a customer with a head-office tax number in CGC_MATRIZ.
  // Emptiness is tested first, as there may be no customer row to read.
  const bool rede = !Q_Situacao_Cliente->IsEmpty() && !Q_Situacao_Cliente->FieldByName("CGC_MATRIZ").IsNull();
  lbColunaRede->SetVisible(rede);
  for (TDBText* t : ValoresRede) t->SetVisible(rede);
  // The code field is enabled only while a customer may still be chosen, so the cursor starts
  // there on a free new request and is left alone otherwise.
  if (DBE_Codigo->Enabled() && DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
  ConfiguraMascaraValorSolicitado();
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(TObject* Sender, TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // caNone means the form stays open, so its locks must stay as well.
  if (Action == caNone) return;
  // Covers every control that FormShow or DadosCliente may have disabled. One left out would
  // remain locked for the next request; a control newly locked there has to be added here.
  for (TControl* c : std::initializer_list<TControl*>{DBE_Codigo, B_ProcuraCliente, B_Novo, DBE_ValorSolicitado,
                                                      DBE_Motivo, B_Grava})
    c->SetEnabled(true);
  B_ProcuraCliente->SetVisible(true);
  Novo1->SetEnabled(true);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_ProcuraClienteClick(TObject*) {
  // A disabled code field means the customer is fixed, so the search must not replace it.
  if (!DBE_Codigo->Enabled()) return;
  if (DBE_Codigo->CanFocus()) DBE_Codigo->SetFocus();
  const Variant v = PesquisaClienteSolicitacao();
  if (v.IsNull() || v.IsEmpty()) return;
  MainTable->FieldByName("CODIGO_CLIENTE").SetValue(v);
  // Setting the field from code does not make the user leave the edit, so the lookup is started
  // here.
  DBE_CodigoExit(DBE_Codigo);
}

// Looks up the typed code and copies the customer's data into the request record for display. An
// unknown or null code finds no row and clears those fields.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_CodigoExit(TObject*) {
  if (!MainTable) return;
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA FROM ZELOR_FIN.CLIENTE "
                  "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE");
  q.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").Value());
  q.Open();
  // Fields can be written only while the record is being inserted or edited; when merely browsing,
  // leaving the code field must change nothing.
  if (MainTable->State() != dsInsert && MainTable->State() != dsEdit) return;
  for (const char* c : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
    MainTable->FieldByName(c).SetAsString(q.IsEmpty() ? "" : q.FieldByName(c).AsString());
  // Without a customer the kind is empty, and RotulosPessoa then keeps the labels and mask as they
  // are.
  RotulosPessoa(q.IsEmpty() ? "" : q.FieldByName("TIPO_PESSOA").AsString());
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_GravaClick(TObject* Sender) { TF_DetailGrid5::B_GravaClick(Sender); }
