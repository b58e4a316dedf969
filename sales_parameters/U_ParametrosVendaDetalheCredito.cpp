// The credit and collection tab of the sales-parameters editor: blocking,
// unblocking, largest debt and reminders with their hours and enabling
// rules, the collection users, and the credit analysis with its permissions,
// approval tiers and tier users, each written as soon as it is posted.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheListas.h"
#include "sales_parameters/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"
#include "sales_parameters/U_ParametrosVendaDetalheReprocessar.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Default for ROTINA_BLOQUEIO_INADIMPLENCIA, written into the record when the routine edit is
// blank on entry or when blocking for default is ticked.
const char* const kRotinaPadrao = "ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA";

// True while a row is being changed or added, the two states in which there is something to post.
// Callers test it before Post.
bool Editando(TDataSet* q) { return q->State() == dsEdit || q->State() == dsInsert; }

// Sets every control of the list to the same state. The enabling rules call it twice when a nested
// field must end up closed although its outer box is ticked.
void Liga(std::initializer_list<TControl*> controles, bool liga) {
  for (TControl* c : controles) c->SetEnabled(liga);
}

// A dialog of the tab, shown modally and released when it closes.
template <class D>
void Mostra(TComponent* dono) {
  // The unique_ptr destroys the dialog when the function is left, also when ShowModal throws, so
  // the form passed as owner does not collect old dialogs.
  std::unique_ptr<D> d(ui::Create<D>(dono));
  d->ShowModal();
}

// Appends one bound column to the view. Columns are appended in call order, so the order of the
// calls sets the order in the grid; the result is returned for callers that later hide the column
// or hook its editor.
TcxGridDBColumn* Coluna(TcxGridDBTableView* v, const char* campo, const char* caption, bool editavel) {
  TcxGridDBColumn* c = v->CreateColumn();
  c->DataBinding.FieldName = campo;
  c->SetCaption(caption);
  c->Options.Editing = editavel;
  return c;
}

}  // namespace

// Builds the tab in three steps: create the controls page by page, attach the handlers, then run
// the enabling rules once. It also uses controls it does not create, such as chkJob,
// chkAtivarAcumulo, edtHrExec, DBCheckBox4 and the two tier grids, as well as the queries, so
// those must exist before the call. pgcCredito must already have its five pages, in the order read
// here.
void TF_ParametrosVendaDetalhe::CriaAbaCredito() {
  // Without the main form the data source is null and the controls that use it are created
  // unbound; the handlers that touch the record on leaving an hour edit or entering the routine
  // edit test for the same case.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* bloqueio = pgcCredito->Pages(0);
  TTabSheet* acumulo = pgcCredito->Pages(1);
  tbsAnaliseCredito = pgcCredito->Pages(2);
  TTabSheet* cobranca = pgcCredito->Pages(3);
  TTabSheet* lembrete = pgcCredito->Pages(4);
  // Creates an hour edit tied to two columns: the edit shows campo, while on exit HoraSaida passes
  // the typed hour on for colunaHora. The handler copies the pointers because it outlives this
  // call, so colunaHora has to be a string literal or something that lives as long.
  auto hora = [this](TWinControl* pai, const char* nome, const char* campo, const char* colunaHora) {
    TDBEdit* e = Edita(pai, nome, campo);
    // In this mask the first hour digit may be left out and the other three are required. The 1
    // keeps the colon in the text, so 18:30 is read as five characters and an untouched edit does
    // not read as empty text.
    e->SetEditMask("!90:00;1;_");
    e->OnExit = [this, e, colunaHora](TObject*) { HoraSaida(e, colunaHora); };
    return e;
  };
  // A " Serviço " group: the job's number and its last and next run.
  auto servico = [this, ds](TWinControl* pai, const char* nome, std::initializer_list<const char*> campos) {
    // Each text is named after its column, as in DBText_NUMERO_JOB_PONTUALIDADE. Component names
    // must be unique within their owner, so a column may appear in one group only.
    TGroupBox* g = make<TGroupBox>(nome).Parent(pai).Caption(" Serviço ").Get();
    for (const char* campo : campos)
      make<TDBText>(std::string("DBText_") + campo).Parent(g).DataSource(ds).DataField(campo);
    return g;
  };

  // Bloqueio / Desbloqueio Cliente
  chkAtivarControlePontualidade = Marca(bloqueio, "chkAtivarControlePontualidade",
                                        "Ativar Controle de Política Pontualidade  ", "ATIVA_POLITICA_PONTUALIDADE");
  TGroupBox* sPontualidade = servico(bloqueio, "GroupBoxServicoPontualidade",
                                     {"NUMERO_JOB_PONTUALIDADE", "DESC_ULTIMA_EXEC_PONTUALIDADE",
                                      "DESC_PROXIMA_EXEC_PONTUALIDADE"});
  edtHoraPontualidade =
      hora(sPontualidade, "edtHoraPontualidade", "DESC_HR_EXECUCAO_PONTUALIDADE", "HR_EXECUCAO_JOB_PONTUALIDADE");
  DBEdit101 = Edita(bloqueio, "DBEdit101", "LIMITE_ATRASO_BLOQUEIO");
  DBEdit103 = Edita(bloqueio, "DBEdit103", "MOTIVO_AUTO_BLOQUEIO");
  chkAlterarSituacaoInadimplencia =
      Marca(bloqueio, "chkAlterarSituacaoInadimplencia", "Alterar para", "ALTERAR_SITUACAO_BLOQUEIO_AUT");
  DBEdit3 = Edita(bloqueio, "DBEdit3", "CODIGO_SITUACAO");
  B_Situacao = Botao(bloqueio, "B_Situacao");
  make<TDBText>("DBText2").Parent(bloqueio).DataSource(ds).DataField("DESCRICAO_SITUACAO");
  edtRotinaInadimplencia = Edita(bloqueio, "edtRotinaInadimplencia", "ROTINA_BLOQUEIO_INADIMPLENCIA");
  edtRotinaInadimplencia->SetCharCase(ecUpperCase);
  dbChkBloqueioEmRede = Marca(bloqueio, "dbChkBloqueioEmRede", "Bloqueio em Rede de Lojas", "BLOQUEIO_REDE");
  chkExecutaBloqueioDiasUteis = Marca(bloqueio, "chkExecutaBloqueioDiasUteis",
                                      "Executa Bloqueio Somente em Dias Úteis", "EXECUTA_BLOQUEIO_DIAS_UTEIS");
  TGroupBox* sInadimplencia =
      servico(bloqueio, "GroupBoxServicoInadimplencia",
              {"NUMERO_JOB_INADIMPLENCIA", "DESC_ULTIMA_EXEC_INADIMPLE", "DESC_PROXIMA_EXEC_INADIMPLE"});
  edtHoraInadimplencia =
      hora(sInadimplencia, "edtHoraInadimplencia", "DESC_HR_EXECUCAO_INADIMPLE", "HORA_BLOQUEIO_INADIMPLENCIA");
  edtUltimaCompraRealizada = Edita(bloqueio, "edtUltimaCompraRealizada", "ULTIMA_COMPRA_REALIZADA");
  edtQtdDiasDesbloqueado = Edita(bloqueio, "edtQtdDiasDesbloqueado", "QUANTIDADE_DIAS_DESBLOQUEADO");
  chkAlterarSituacaoInatividade =
      Marca(bloqueio, "chkAlterarSituacaoInatividade", "Alterar para", "ALTERAR_SITUACAO_BLOQUEIO_INA");
  DBEdit56 = Edita(bloqueio, "DBEdit56", "CODIGO_SITUACAO_INATIVO");
  btnSituacaoInativo = Botao(bloqueio, "btnSituacaoInativo");
  make<TDBText>("DBText31").Parent(bloqueio).DataSource(ds).DataField("DESCRICAO_SITUACAO_INATIVO");
  TGroupBox* sInatividade =
      servico(bloqueio, "GroupBoxServicoInatividade",
              {"NUMERO_JOB_INATIVIDADE", "DESC_ULTIMA_EXEC_INATIVIDADE", "DESC_PROXIMA_EXEC_INATIVIDADE"});
  edtHoraInatividade =
      hora(sInatividade, "edtHoraInatividade", "DESC_HR_EXECUCAO_INATIVIDADE", "HORA_BLOQUEIO_INATIVIDADE");
  chkDesbloqueioPorInadimplencia = Marca(bloqueio, "chkDesbloqueioPorInadimplencia",
                                         "Ativar Desbloqueio por Inadimplência", "PROCESSA_AUTO_DESBLOQUEIO");
  DBEdit7 = Edita(bloqueio, "DBEdit7", "MOTIVO_AUTO_DESBLOQUEIO");
  chkAlterarSituacaoDesbloqueio =
      Marca(bloqueio, "chkAlterarSituacaoDesbloqueio", "Alterar para", "ALTERAR_SITUACAO_DESBLOQUEIO");
  DBEdit8 = Edita(bloqueio, "DBEdit8", "CODIGO_SITUACAO_DESBLOQUEIO");
  SpeedButton2 = Botao(bloqueio, "SpeedButton2");
  make<TDBText>("DBText4").Parent(bloqueio).DataSource(ds).DataField("DESCRICAO_SITUACAO_DESBLOQUEIO");
  DBCheckBox10 = Marca(bloqueio, "DBCheckBox10", "Desbloqueio em Rede de Lojas", "DESBLOQUEIO_REDE");
  TGroupBox* outros = make<TGroupBox>("GroupBoxOutrosControles").Parent(bloqueio).Caption(" Outros Controles ");
  DBEdit83 = Edita(outros, "DBEdit83", "COD_SIT_CLI_PRECAD");
  btn_sitcliprecad = Botao(outros, "btn_sitcliprecad");
  make<TDBText>("DBText58").Parent(outros).DataSource(ds).DataField("DESC_SIT_CLI_PRECAD");
  // DBCheckBox4 already exists and is only moved into this group; its binding and handlers stay as
  // they were.
  DBCheckBox4->SetParent(outros);

  // Maior Acúmulo (CISP) / Maior Exposição Cliente
  btn_Empresas = Botao(acumulo, "btn_Empresas", "Empresas");
  btn_Reprocessar = Botao(acumulo, "btn_Reprocessar", "Reprocessar");
  TGroupBox* sAcumulo = servico(acumulo, "GroupBoxServicoMaiorAcumulo",
                                {"NUMERO_JOB_MAIOR_ACUMULO", "DESC_ULTIMA_EXEC_MAC", "DESC_PROXIMA_EXEC_MAC"});
  edtHrExec->SetParent(sAcumulo);
  // Unmasked: the save asks for an hour when this edit is empty.
  edtHrExec->OnExit = [this](TObject*) { HoraSaida(edtHrExec, "HR_EXECUCAO_MAIOR_ACUMULO"); };
  chkAtivarAcumuloMEC = Marca(acumulo, "chkAtivarAcumuloMEC", "Ativar Processamento do Maior Exposição Cliente",
                              "PROCESSA_MAIOR_EXPOSICAO");
  btn_EmpresasMEC = Botao(acumulo, "btn_EmpresasMEC", "Empresas");
  btn_ReprocessarMEC = Botao(acumulo, "btn_ReprocessarMEC", "Reprocessar");
  TGroupBox* sExposicao = servico(acumulo, "GroupBoxServicoMaiorExposicao",
                                  {"NUMERO_JOB_MAIOR_EXPOSICAO", "DESC_ULTIMA_EXEC_MEC", "DESC_PROXIMA_EXEC_MEC"});
  edtHrExecMEC = hora(sExposicao, "edtHrExecMEC", "DESC_HR_EXECUCAO_MEC", "HR_EXECUCAO_MAIOR_EXPOSICAO");
  btn_Empresas->SetHint("Incluir Empresas que participam do Crédito/Cobrança");
  btn_EmpresasMEC->SetHint("Incluir Empresas que participam do Crédito/Cobrança");
  btn_Reprocessar->SetHint("Reprocessar Maior Acúmulo");
  btn_ReprocessarMEC->SetHint("Reprocessar Maior Exposição Cliente");
  btn_Reprocessar->OnClick = [this](TObject*) { Mostra<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>(this); };
  btn_ReprocessarMEC->OnClick = [this](TObject*) { Mostra<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>(this); };
  // One handler serves both Empresas buttons, since the two processes use the same list of
  // participating companies. The query is closed and opened again before the dialog is shown, so
  // the list is read at that moment.
  auto empresas = [this](TObject*) {
    std::unique_ptr<TF_ParametrosVendaDetalheParticipaCreditoCobranca> d(
        ui::Create<TF_ParametrosVendaDetalheParticipaCreditoCobranca>(this));
    d->Q_EmpresaFilial->Close();
    d->Q_EmpresaFilial->Open();
    d->ShowModal();
  };
  btn_Empresas->OnClick = empresas;
  btn_EmpresasMEC->OnClick = empresas;

  // Acompanhamento de Cobrança
  DBPermiteExcluir = Marca(cobranca, "DBPermiteExcluir", "Permitir exclusão pelo usuário que criou",
                           "BO_PERMITE_USUARIO_EXCLUIR");
  DBPermiteOutroExcluir = Marca(cobranca, "DBPermiteOutroExcluir", "Permitir que outros usuários excluam comentários",
                                "BO_PERMITE_OUTROS_EXCLUIR");
  // The collection users matter only when others may delete comments, so the buttons that maintain
  // the list follow this box. The list itself stays visible, in a read-only grid.
  DBPermiteOutroExcluir->OnClick = [this](TObject*) {
    Liga({btn_Add_Usuario, btn_Del_Usuario}, DBPermiteOutroExcluir->Checked());
  };
  // A row of this list is identified by company and user together, so both columns are named as
  // the key.
  ListaDetalhe::Prepara(QParametroUsuarioCobranca,
                        "SELECT * FROM ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA", "CODIGO_EMPRESA;USUARIO", "");
  // After a deletion the change is applied first and the list read again second. In the opposite
  // order the reopening would come before the deletion had been applied.
  QParametroUsuarioCobranca->AfterDelete = [](TDataSet& d) {
    ListaDetalhe::Aplica(d);
    ListaDetalhe::Reabre(static_cast<TFDQuery*>(&d));
  };
  DS_ParametroUsuarioCobranca = make<TDataSource>("DS_ParametroUsuarioCobranca");
  DS_ParametroUsuarioCobranca->SetDataSet(QParametroUsuarioCobranca);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(cobranca).ReadOnly(true);
  DBGrid1->SetDataSource(DS_ParametroUsuarioCobranca);
  btn_Add_Usuario->SetCaption("Inclui Usuário");
  btn_Del_Usuario->SetCaption("Exclui Usuário");
  btn_Add_Usuario->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btn_Add_UsuarioClick);
  btn_Del_Usuario->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btn_Del_UsuarioClick);

  // Lembrete Vencimento
  edtHoraLembreteTitulo =
      hora(lembrete, "edtHoraLembreteTitulo", "DESC_HORA_NOTIF_LEMBRETE_TIT", "HORA_NOTIFICACAO_LEMBRETE_TIT");
  edtAutoTextoLembrete = Edita(lembrete, "edtAutoTextoLembrete", "ID_AUTO_TEXTO");
  btnAutoTextoLembrete = Botao(lembrete, "btnAutoTextoLembrete");
  // The reminder's hour, auto text and lookup button open and close together with the job box. The
  // edits also change colour, since a disabled edit with a white background looks as if it could
  // be filled in.
  chkJob->OnClick = [this](TObject*) {
    const bool liga = chkJob->Checked();
    for (TDBEdit* e : {edtHoraLembreteTitulo, edtAutoTextoLembrete}) {
      e->SetEnabled(liga);
      e->SetColor(liga ? clWindow : clBtnFace);
    }
    btnAutoTextoLembrete->SetEnabled(liga);
  };

  // Lookups of the situations and of the reminder's auto text.
  auto situacao = [this](TDBEdit* e, TSpeedButton* b, const char* codigo, const char* descricao) {
    TCampoPesquisa c;
    c.SQL = [] {
      return std::string("SELECT codigo_situacao \"Código\", descricao \"Descrição\" FROM ZELOR_FIN.SITUACAO_CLIENTE");
    };
    c.DefaultField = 2;
    c.DefaultOperator = 1;
    c.Liga(e, b);
    e->OnExit = [this, codigo, descricao](TObject*) {
      CampoPesquisa::Simples(Campo(codigo), Campo(descricao), "ZELOR_FIN.SITUACAO_CLIENTE", "DESCRICAO",
                             "CODIGO_SITUACAO");
    };
  };
  situacao(DBEdit3, B_Situacao, "CODIGO_SITUACAO", "DESCRICAO_SITUACAO");
  situacao(DBEdit56, btnSituacaoInativo, "CODIGO_SITUACAO_INATIVO", "DESCRICAO_SITUACAO_INATIVO");
  situacao(DBEdit8, SpeedButton2, "CODIGO_SITUACAO_DESBLOQUEIO", "DESCRICAO_SITUACAO_DESBLOQUEIO");
  situacao(DBEdit83, btn_sitcliprecad, "COD_SIT_CLI_PRECAD", "DESC_SIT_CLI_PRECAD");
  TCampoPesquisa autoTexto;
  autoTexto.SQL = [] {
    return std::string(
        "/*PRG #4087*/ SELECT ATXT.ID_AUTO_TEXTO \"Código\", ATXT.NOME \"Descrição\", ATXT.ASSUNTO \"Assunto\"\n"
        "  FROM ZELOR.AUTO_TEXTO ATXT WHERE ATXT.ID_PROCESSO_NOTIFICACAO = 1 ORDER BY ATXT.ID_AUTO_TEXTO");
  };
  autoTexto.DefaultField = 2;
  autoTexto.DefaultOperator = 1;
  autoTexto.Liga(edtAutoTextoLembrete, btnAutoTextoLembrete);
  edtAutoTextoLembrete->OnExit = [this](TObject*) {
    TField& codigo = Campo("ID_AUTO_TEXTO");
    // An empty or zero code means that no auto text is chosen. The old description is cleared and
    // the lookup skipped, because DescricaoExigida would otherwise treat the missing code as one
    // to be found.
    if (codigo.IsNull() || codigo.AsFloat() == 0) {
      Campo("DESC_AUTO_TEXTO_TITULO").Clear();
      return;
    }
    // The condition on ID_PROCESSO_NOTIFICACAO repeats the one in the search above, so a typed
    // code is held to the same texts that the list offers. Change the two together.
    ListaDetalhe::DescricaoExigida(edtAutoTextoLembrete, codigo, Campo("DESC_AUTO_TEXTO_TITULO"), "ZELOR.AUTO_TEXTO",
                                   "NOME", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 1",
                                   "ATENÇÃO! Auto Texto não localizado. Por favor verifique.");
  };

  // Enabling rules, applied once here as for unticked boxes.
  chkAtivarControlePontualidade->OnClick = [this](TObject*) {
    const bool liga = chkAtivarControlePontualidade->Checked();
    edtHoraPontualidade->SetEnabled(liga);
    edtHoraPontualidade->SetColor(liga ? clWindow : clBtnFace);
  };
  chkAtivarBloqueioPorInadimplencia->OnClick = [this](TObject*) {
    const bool liga = chkAtivarBloqueioPorInadimplencia->Checked();
    // Ticking the box fills in the default routine through the edit's own OnEnter, so that the
    // rule for a blank routine is kept in one place. OnEnter is assigned further down, but before
    // this handler first runs in the loop below.
    if (liga) edtRotinaInadimplencia->OnEnter(edtRotinaInadimplencia);
    Liga({dbChkBloqueioEmRede, DBEdit103, DBEdit101, edtHoraInadimplencia, chkAlterarSituacaoInadimplencia,
          chkExecutaBloqueioDiasUteis, edtRotinaInadimplencia},
         liga);
    // The situation fields are closed here whatever the state of the outer box; the click on the
    // nested "Alterar para" box opens them. This line has to follow the general switch. The
    // inactivity and unblocking rules use the same pattern.
    Liga({DBEdit3, B_Situacao}, false);
  };
  edtRotinaInadimplencia->OnEnter = [this](TObject*) {
    // The default never replaces a routine already typed: only a text that is empty after trimming
    // goes on. A main table that is not open is left alone, since there is no record to write to.
    if (!F_ParametrosVenda || !F_ParametrosVenda->MainTable->Active() || !Trim(edtRotinaInadimplencia->Text()).empty())
      return;
    // The record must be in edit state before the field is assigned, because a dataset refuses
    // field changes while it is only browsing.
    EditaRegistro();
    Campo("ROTINA_BLOQUEIO_INADIMPLENCIA").SetAsString(kRotinaPadrao);
  };
  chkAlterarSituacaoInadimplencia->OnClick = [this](TObject*) {
    Liga({DBEdit3, B_Situacao}, chkAlterarSituacaoInadimplencia->Checked());
  };
  chkAtivarBloqueioInatividade->OnClick = [this](TObject*) {
    Liga({chkAlterarSituacaoInatividade, edtHoraInatividade, edtUltimaCompraRealizada, edtQtdDiasDesbloqueado},
         chkAtivarBloqueioInatividade->Checked());
    Liga({DBEdit56, btnSituacaoInativo}, false);
  };
  chkAlterarSituacaoInatividade->OnClick = [this](TObject*) {
    Liga({DBEdit56, btnSituacaoInativo}, chkAlterarSituacaoInatividade->Checked());
  };
  chkDesbloqueioPorInadimplencia->OnClick = [this](TObject*) {
    Liga({DBCheckBox10, DBEdit7, chkAlterarSituacaoDesbloqueio}, chkDesbloqueioPorInadimplencia->Checked());
    Liga({DBEdit8, SpeedButton2}, false);
  };
  chkAlterarSituacaoDesbloqueio->OnClick = [this](TObject*) {
    Liga({DBEdit8, SpeedButton2}, chkAlterarSituacaoDesbloqueio->Checked());
  };
  auto rede = [this](TObject*) { DBChkValidarExistenciaTitulosVencidos->SetVisible(DBCheckBox10->Checked()); };
  DBCheckBox10->OnClick = rede;
  dbChkBloqueioEmRede->OnClick = rede;
  chkAtivarAcumulo->OnClick = [this](TObject*) { validarBotaoMaiorAcumulo(); };
  chkAtivarAcumuloMEC->OnClick = [this](TObject*) {
    Liga({btn_EmpresasMEC, btn_ReprocessarMEC, edtHrExecMEC}, chkAtivarAcumuloMEC->Checked());
  };
  // Runs the rules once so the controls start in a state that matches their boxes. The nested
  // "Alterar para" boxes are left out because the outer handlers already close their fields. The
  // largest-debt rule follows by its own method, and the credit-analysis rule is applied when its
  // page is shown.
  for (TCustomCheckBox* c : std::initializer_list<TCustomCheckBox*>{
           chkAtivarControlePontualidade, chkAtivarBloqueioPorInadimplencia, chkAtivarBloqueioInatividade,
           chkDesbloqueioPorInadimplencia, chkAtivarAcumuloMEC, DBPermiteOutroExcluir, chkJob})
    c->OnClick(c);
  validarBotaoMaiorAcumulo();

  // Registers two of the rules as named steps, so they can be run again by name. Each step reads
  // OnClick when it runs, so it calls the handler assigned at that time rather than a copy taken
  // here.
  DefinePasso("chkJobClick", [this] { chkJob->OnClick(chkJob); });
  DefinePasso("chkAtivarControlePontualidadeClick",
              [this] { chkAtivarControlePontualidade->OnClick(chkAtivarControlePontualidade); });

  // Análise Crédito
  TTabSheet* analise = tbsAnaliseCredito;
  chkAtivarControleAnaliseCredito = Marca(analise, "chkAtivarControleAnaliseCredito",
                                          "Ativar Controle de Análise de Crédito", "ATIVAR_CONTROLE_ANALI_CREDITO");
  chkAtivarControleAnaliseCredito->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::chkAtivarControleAnaliseClick);
  // Items and values are matched by position, so both lists need the same length and order. The
  // stored value is not always the index: in the first group, "Utiliza" is item 0 but stores 1,
  // while in the other two "Somente Vistar" is item 1 and stores 1.
  auto radio = [this, ds](const char* nome, const char* caption, const char* campo,
                          std::initializer_list<std::string_view> itens, std::initializer_list<std::string_view> valores) {
    return make<TDBRadioGroup>(nome).Parent(tbsAnaliseCredito).Caption(caption).DataSource(ds).DataField(campo)
        .Items(itens).With([valores](TDBRadioGroup& r) { r.SetValues(valores); })
        .Get();
  };
  RG_AlcadaParaAprovacao =
      radio("RG_AlcadaParaAprovacao", "Alçadas para Aprovação", "ALCADA_APROVAR_AVFINANCEIRA", {"Utiliza", "Não Utiliza"},
            {"1", "0"});
  RG_DesbloqueioManualInadimplentes =
      radio("RG_DesbloqueioManualInadimplentes", "Desbloqueio Manual Inadimplentes", "APROVAR_DESBLOQ_INADIMPLENTE",
            {"Não Aprovar", "Somente Vistar", "Necessita Aprovação"}, {"0", "1", "2"});
  RG_DesbloqueioManualInativos =
      radio("RG_DesbloqueioManualInativos", "Desbloqueio Manual Inativos", "APROVAR_DESBLOQUEIO_INATIVOS",
            {"Não Aprovar", "Somente Vistar", "Necessita Aprovação"}, {"0", "1", "2"});
  SpB_CopiarRegrasAnaliseCredito = Botao(analise, "SpB_CopiarRegrasAnaliseCredito", "Copiar Regras");
  SpB_CopiarRegrasAnaliseCredito->SetHint(
      "Copia as configurações de Análise de Crédito para todas as Empresas do Grupo Matriz/Filial");
  SpB_CopiarRegrasAnaliseCredito->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::SpB_CopiarRegrasAnaliseCreditoClick);
  TGroupBox* limites = make<TGroupBox>("GroupBoxLimitesCredito").Parent(analise).Caption("Limites de Crédito");
  btnAdicionaAnaliseCredito = Botao(limites, "btnAdicionaAnaliseCredito", "Adiciona");
  btnAdicionaAnaliseCredito->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAdicionaAnaliseCreditoClick);
  btnExcluiAnaliseCredito = Botao(limites, "btnExcluiAnaliseCredito", "Exclui");
  btnExcluiAnaliseCredito->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::EvExcluirAnaliseCredityoClick);
  ListaDetalhe::Prepara(Q_AnaliseCredito,
                        "SELECT * FROM ZELOR_VEN.PERMISSAO_ANALISE_CREDITO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.PERMISSAO_ANALISE_CREDITO", "ID_PERMISSAO_CREDITO",
                        "ZELOR_VEN.SQ_PERMISSAO_ANALISE_CREDITO");
  // The handler already on the query is captured before it is replaced and is called first, so its
  // work on a new row is kept. The two permissions then start at 0, which gives a new user neither
  // right until a column is ticked.
  Q_AnaliseCredito->AfterInsert = [anterior = Q_AnaliseCredito->AfterInsert](TDataSet& d) {
    anterior(d);
    d.FieldByName("SOLICITAR_CREDITO").SetAsInteger(0);
    d.FieldByName("APROVAR_CREDITO").SetAsInteger(0);
  };
  DS_AnaliseCredito = make<TDataSource>("DS_AnaliseCredito");
  DS_AnaliseCredito->SetDataSet(Q_AnaliseCredito);
  gridAnaliseCredito = make<TcxGrid>("gridAnaliseCredito").Parent(limites);
  gridAnaliseCreditoDBTV = make<TcxGridDBTableView>("gridAnaliseCreditoDBTV");
  gridAnaliseCreditoDBTV->DataController().SetDataSource(DS_AnaliseCredito);
  Coluna(gridAnaliseCreditoDBTV, "USUARIO", "Usuário", false);
  Coluna(gridAnaliseCreditoDBTV, "SOLICITAR_CREDITO", "Solicitar", true);
  colAprovarCredito = Coluna(gridAnaliseCreditoDBTV, "APROVAR_CREDITO", "Aprovar", true);
  gridAnaliseCredito->SetActiveView(gridAnaliseCreditoDBTV);

  // Starts hidden; ExibeAlcadasAprovacao shows it when the record works with approval tiers.
  Pn_AlcadaParaAprovacao = make<TPanel>("Pn_AlcadaParaAprovacao").Parent(analise).Visible(false);
  TGroupBox* alcadas = make<TGroupBox>("GroupBoxAlcadas").Parent(Pn_AlcadaParaAprovacao).Caption("Alçadas Para Aprovação");
  Grid_Alcadas = cxGridAlcadas;
  Grid_Alcadas->SetParent(alcadas);
  Grid_UsuarioAutorizados = cxGridUsuariosAutorizados;
  Grid_UsuarioAutorizados->SetParent(alcadas);
  // A small in-memory table that pairs the stored OPERACAO codes with their descriptions: A for
  // approval and V for a mere sighting. It is opened and closed along with the tiers, and new tier
  // users start with A.
  QR_TipoOperacao = make<TClientDataSet>("QR_TipoOperacao");
  QR_TipoOperacao->FieldDefs().Add("CODIGO", ftString, 2);
  QR_TipoOperacao->FieldDefs().Add("DESCRICAO", ftString, 55);
  QR_TipoOperacao->SetRows({{Variant("A"), Variant("Aprovação")}, {Variant("V"), Variant("Visto")}});

  TFDQuery* faixas = Qr_Alcada_Limite_Credito;
  // The tiers are read without a company condition, so the same tiers appear whichever company's
  // record is open. Ordering by the initial value shows the ranges in ascending order.
  ListaDetalhe::Prepara(faixas,
                        "SELECT ID_ALCADA_LIMITE_CREDITO, VALOR_INICIAL, VALOR_FINAL\n"
                        "  FROM ZELOR_VEN.ALCADA_LIMITE_CREDITO\n"
                        " ORDER BY VALOR_INICIAL",
                        "ZELOR_VEN.ALCADA_LIMITE_CREDITO", "ID_ALCADA_LIMITE_CREDITO",
                        "ZELOR_VEN.SQ_ALCADA_LIMITE_CREDITO");
  // The display format is set after each opening, when the fields are sure to be there. It forces
  // two decimals and a digit before the decimal sign, so half a unit shows a leading zero.
  faixas->AfterOpen = [this](TDataSet& d) {
    for (const char* c : {"VALOR_INICIAL", "VALOR_FINAL"}) d.FieldByName(c).DisplayFormat = "##,###,##0.00";
    QR_TipoOperacao->Close();
    QR_TipoOperacao->Open();
  };
  // The users belong to the current tier, so their query must not stay open once the tiers are
  // closed. The operation list goes with them.
  faixas->AfterClose = [this](TDataSet&) {
    Qr_Alcada_Limite_Credito_Usuario->Close();
    QR_TipoOperacao->Close();
  };
  faixas->AfterScroll = [this](TDataSet& d) {
    // Moving to another tier reloads its users. While the controls are disabled, code is walking
    // through the rows, and a query for each row passed would be wasted.
    if (d.ControlsDisabled()) return;
    ListaDetalhe::Reabre(Qr_Alcada_Limite_Credito_Usuario);
  };
  faixas->BeforePost = [this](TDataSet& d) {
    // Abort raises the silent exception, so recusa does not return and the post is given up with
    // the row still in edit. That is why the checks below need no return of their own.
    auto recusa = [](const std::string& texto) {
      MessageDlg(texto, mtWarning, Buttons({mbOK}));
      Abort();
    };
    TField& inicial = d.FieldByName("VALOR_INICIAL");
    TField& final = d.FieldByName("VALOR_FINAL");
    if (inicial.IsNull()) recusa("Atenção! É obrigatório informar o Valor Inicial da Alçada.");
    if (final.IsNull()) recusa("Atenção! É obrigatório informar o Valor Final da Alçada.");
    // Equal limits are accepted: 1000 to 1000 is a valid tier, while 2000 to 1000 is refused. The
    // null checks come first so that a missing limit gets its own message and is not compared as a
    // number.
    if (inicial.AsFloat() > final.AsFloat())
      recusa("Atenção! O Valor Final [ " + final.AsString() + " ] não pode ser Menor que Valor Inicial [ " +
             inicial.AsString() + " ].");
    // The overlap check comes before the parent record is saved, so a refused tier does not cause
    // the pending changes of the sales parameters to be written.
    ValidaFaixaAlcada();
    if (F_ParametrosVenda->MainTable->State() == dsEdit) GravaEContinua();
  };

  TFDQuery* usuarios = Qr_Alcada_Limite_Credito_Usuario;
  ListaDetalhe::Prepara(usuarios,
                        "SELECT ID_ALCADA_LIMITE_CREDITO_USUAR, ID_ALCADA_LIMITE_CREDITO, USUARIO, OPERACAO\n"
                        "  FROM ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO\n"
                        " WHERE ID_ALCADA_LIMITE_CREDITO = :ID_ALCADA_LIMITE_CREDITO\n"
                        " ORDER BY USUARIO",
                        "ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO", "ID_ALCADA_LIMITE_CREDITO_USUAR",
                        "ZELOR_VEN.SQ_ALCADA_LIMITE_CREDITO_USUAR");
  // Binds the users to the current tier at each opening. With the tiers closed the parameter is
  // null, and since a comparison with null is never true in SQL, the list comes back empty.
  usuarios->BeforeOpen = [this](TDataSet& d) {
    static_cast<TFDQuery&>(d).ParamByName("ID_ALCADA_LIMITE_CREDITO")
        .SetValue(Qr_Alcada_Limite_Credito->Active() ? Qr_Alcada_Limite_Credito->FieldByName("ID_ALCADA_LIMITE_CREDITO").Value()
                                                     : Variant(Null));
  };
  // A user row needs the id of its tier. A tier still being inserted is therefore posted first,
  // and if its checks refuse it, the exception also stops the insertion of the user.
  usuarios->BeforeInsert = [this](TDataSet&) {
    if (Qr_Alcada_Limite_Credito->State() == dsInsert) Qr_Alcada_Limite_Credito->Post();
  };
  // The earlier handler runs first, then the row receives its operation and the id of the tier it
  // belongs to. Resetting ValidaUsuario to N means that the name about to be typed still has to be
  // checked.
  usuarios->AfterInsert = [this, anterior = usuarios->AfterInsert](TDataSet& d) {
    anterior(d);
    d.FieldByName("OPERACAO").SetAsString("A");
    d.FieldByName("ID_ALCADA_LIMITE_CREDITO")
        .SetValue(Qr_Alcada_Limite_Credito->FieldByName("ID_ALCADA_LIMITE_CREDITO").Value());
    ValidaUsuario = "N";
  };
  usuarios->BeforePost = [this](TDataSet& d) {
    auto recusa = [](const char* texto) {
      MessageDlg(texto, mtWarning, Buttons({mbOK}));
      Abort();
    };
    if (Trim(d.FieldByName("USUARIO").AsString()).empty()) recusa("Atenção! É obrigatório informar o Usuário.");
    if (Trim(d.FieldByName("OPERACAO").AsString()).empty()) recusa("Atenção! É obrigatório informar a Operação.");
    // Typing in the grid, picking from the list and closing the operation list all end in a Post,
    // so the check placed here covers each of them, even when the column has already validated the
    // text.
    ValidaUsuarioAlcada(d.FieldByName("USUARIO").AsString());
    if (F_ParametrosVenda->MainTable->State() == dsEdit) GravaEContinua();
  };
  // This assignment takes the place of any AfterPost the query had, so it has to call Aplica
  // itself; without that call a posted user would not be applied at once.
  usuarios->AfterPost = [this](TDataSet& d) {
    ListaDetalhe::Aplica(d);
    ValidaUsuario = "N";
  };
  View_Alcadas->OptionsData.Inserting = true;
  Coluna(View_Alcadas, "ID_ALCADA_LIMITE_CREDITO", "ID", false);
  Coluna(View_Alcadas, "VALOR_INICIAL", "Valor Inicial", true);
  Coluna(View_Alcadas, "VALOR_FINAL", "Valor Final", true);
  View_UsuarioAutorizados->OptionsData.Inserting = true;
  View_UsuarioAutorizadosUSUARIO = Coluna(View_UsuarioAutorizados, "USUARIO", "Usuário", true);
  View_UsuarioAutorizadosOPERACAO = Coluna(View_UsuarioAutorizados, "OPERACAO", "Operação", true);
  TcxCustomEditProperties& usuario = View_UsuarioAutorizadosUSUARIO->Properties();
  usuario.OnButtonClick = [this](TObject*) { SelecionaUsuarioAlcadaLista(); };
  // A refused name sets ValidaUsuario to S, which keeps OnValidate from refusing the same text
  // again. Changing the value sets it back to N, so the new name is checked.
  usuario.OnEditValueChanged = [this](TObject*) { ValidaUsuario = "N"; };
  // Leaving the user cell checks the name and posts the row at once. Typing " maria " is trimmed
  // and checked as maria, the empty field and the editor both receive MARIA, and Post then runs
  // the BeforePost checks. An empty text skips the check here, and BeforePost refuses the row if
  // its USUARIO field is still blank.
  usuario.OnValidate = [this](TObject*, Variant& valor, std::string&, bool&) {
    TFDQuery* q = Qr_Alcada_Limite_Credito_Usuario;
    if (ValidaUsuario != "N" || !Editando(q)) return;
    const std::string texto = Trim(VarToStr(valor));
    if (!texto.empty()) ValidaUsuarioAlcada(texto);
    // Database users are kept in upper case.
    const std::string usuario = UpperCase(texto);
    if (Trim(q->FieldByName("USUARIO").AsString()).empty()) q->FieldByName("USUARIO").SetAsString(usuario);
    valor = Variant(usuario.c_str());
    q->Post();
  };
  // Choosing an operation posts the row without waiting for the cursor to leave it. If the user
  // has not been filled in yet, BeforePost refuses the row and says so.
  View_UsuarioAutorizadosOPERACAO->Properties().OnCloseUp = [this](TObject*) {
    if (Editando(Qr_Alcada_Limite_Credito_Usuario)) Qr_Alcada_Limite_Credito_Usuario->Post();
  };
  SelecionaUsuarioAlcada = [this] { SelecionaUsuarioAlcadaLista(); };
  // Item 0 is "Utiliza", so the comparison yields 1 and shows the tiers; any other index yields 0
  // and hides them. The index cannot be passed directly because the stored value for item 0 is 1.
  RG_AlcadaParaAprovacao->OnClick = [this](TObject*) { ExibeAlcadasAprovacao(RG_AlcadaParaAprovacao->ItemIndex() == 0); };
  pgcCredito->OnChange = ui::Bind(this, &TF_ParametrosVendaDetalhe::EvAtivaAnaliseCreditoChange);
}

// The largest-debt counterpart of the chkAtivarAcumuloMEC rule. It is a method because both the
// click and the initial setup call it.
void TF_ParametrosVendaDetalhe::validarBotaoMaiorAcumulo() {
  Liga({btn_Empresas, btn_Reprocessar, edtHrExec}, chkAtivarAcumulo->Checked());
}

// Common exit of all hour edits. With no open main table there is no hour column to write to, so
// the call ends before Campo is used.
void TF_ParametrosVendaDetalhe::HoraSaida(TDBEdit* Edit, const char* ColunaHora) {
  if (!F_ParametrosVenda || !F_ParametrosVenda->MainTable->Active()) return;
  ListaDetalhe::GravaHora(Edit, Campo(ColunaHora));
}

void TF_ParametrosVendaDetalhe::btn_Add_UsuarioClick(TObject*) {
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT USERNAME \"Usuário\" FROM DBA_USERS WHERE ACCOUNT_STATUS = 'OPEN' AND DEFAULT_TABLESPACE = 'USERS'", 1, 1,
      2, pgWordSearch, "");
  // A null result means that nothing was chosen. Returning before Insert leaves no half-filled row
  // behind.
  if (v.IsNull()) return;
  QParametroUsuarioCobranca->Insert();
  QParametroUsuarioCobranca->FieldByName("CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  QParametroUsuarioCobranca->FieldByName("USUARIO").SetValue(v);
  QParametroUsuarioCobranca->Post();
}

void TF_ParametrosVendaDetalhe::btn_Del_UsuarioClick(TObject*) {
  // Delete needs a current row, so a closed or empty list ends here, before the question is asked.
  // After a confirmed deletion, the query's AfterDelete applies it and reads the list again.
  if (!QParametroUsuarioCobranca->Active() || QParametroUsuarioCobranca->IsEmpty()) return;
  if (MessageDlg("Você tem certeza que deseja excluir o registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes)
    return;
  QParametroUsuarioCobranca->Delete();
}

// ------------------------------------------------------------- credit analysis

void TF_ParametrosVendaDetalhe::chkAtivarControleAnaliseClick(TObject*) {
  const bool liga = chkAtivarControleAnaliseCredito->Checked();
  Liga({btnAdicionaAnaliseCredito, btnExcluiAnaliseCredito, gridAnaliseCredito, RG_AlcadaParaAprovacao,
        RG_DesbloqueioManualInadimplentes, RG_DesbloqueioManualInativos, Grid_Alcadas, Grid_UsuarioAutorizados,
        SpB_CopiarRegrasAnaliseCredito},
       liga);
}

// Brings the credit-analysis page into line with the current record each time it becomes the
// active page; changes to the other pages end at the first test. The settings are read from the
// record's fields rather than from the controls.
void TF_ParametrosVendaDetalhe::EvAtivaAnaliseCreditoChange(TObject*) {
  if (pgcCredito->ActivePage() != tbsAnaliseCredito) return;
  ExibeAlcadasAprovacao(Inteiro("ALCADA_APROVAR_AVFINANCEIRA"));
  const bool liga = Inteiro("ATIVAR_CONTROLE_ANALI_CREDITO") == 1;
  Liga({btnAdicionaAnaliseCredito, btnExcluiAnaliseCredito, gridAnaliseCredito, RG_AlcadaParaAprovacao,
        RG_DesbloqueioManualInadimplentes, RG_DesbloqueioManualInativos, Grid_Alcadas, Grid_UsuarioAutorizados,
        SpB_CopiarRegrasAnaliseCredito},
       liga);
  Qr_Alcada_Limite_Credito->Close();
  if (Pn_AlcadaParaAprovacao->Visible()) Qr_Alcada_Limite_Credito->Open();
}

// Switches between the two ways of approving: by tier, with the panel shown, or by user, with the
// Aprovar column of the permissions grid shown. Exactly one of them is visible, and values other
// than 1 select the second. Closing the tiers also closes their users through AfterClose, and
// opening them loads the users again through AfterScroll.
void TF_ParametrosVendaDetalhe::ExibeAlcadasAprovacao(int Exibe) {
  Pn_AlcadaParaAprovacao->SetVisible(Exibe == 1);
  colAprovarCredito->SetVisible(!Pn_AlcadaParaAprovacao->Visible());
  Qr_Alcada_Limite_Credito->Close();
  if (Pn_AlcadaParaAprovacao->Visible()) Qr_Alcada_Limite_Credito->Open();
}

// Refuses a tier that overlaps another one already in the table. It only reads the current row and
// uses a query of its own, so the tier grid keeps its position and its pending edit.
void TF_ParametrosVendaDetalhe::ValidaFaixaAlcada() {
  TFDQuery* faixa = Qr_Alcada_Limite_Credito;
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  // The first two tests find a new limit inside a stored tier; the last two find a stored limit
  // inside the new one. Against a stored 1000 to 2000, a new 1500 to 2500 is caught by its start,
  // and 500 to 3000 by the stored limits. BETWEEN includes both ends, so 2000 to 3000 clashes too,
  // while 2000.01 to 3000 passes.
  q.SQL().SetText(
      "SELECT 1 FROM ZELOR_VEN.ALCADA_LIMITE_CREDITO A\n"
      " WHERE A.ID_ALCADA_LIMITE_CREDITO <> :ID\n"
      "   AND (:INICIAL BETWEEN A.VALOR_INICIAL AND A.VALOR_FINAL\n"
      "     OR :FINAL BETWEEN A.VALOR_INICIAL AND A.VALOR_FINAL\n"
      "     OR A.VALOR_INICIAL BETWEEN :INICIAL AND :FINAL\n"
      "     OR A.VALOR_FINAL BETWEEN :INICIAL AND :FINAL)");
  // The tier's own id is excluded; otherwise changing an existing tier would clash with the values
  // it already has in the table.
  q.ParamByName("ID").SetAsFloat(faixa->FieldByName("ID_ALCADA_LIMITE_CREDITO").AsFloat());
  q.ParamByName("INICIAL").SetAsFloat(faixa->FieldByName("VALOR_INICIAL").AsFloat());
  q.ParamByName("FINAL").SetAsFloat(faixa->FieldByName("VALOR_FINAL").AsFloat());
  q.Open();
  if (q.IsEmpty()) return;
  MessageDlg("Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!", mtWarning, Buttons({mbOK}));
  Abort();
}

// Checks a tier user in two steps: the name must be a database user linked to an employee, and it
// must not already be in the current tier. Returning normally means accepted; a refusal leaves
// through Abort, which also stops the Post or the cell validation that called it. A blank name is
// left to the caller.
void TF_ParametrosVendaDetalhe::ValidaUsuarioAlcada(const std::string& Usuario) {
  if (Trim(Usuario).empty()) return;
  auto recusa = [this](const std::string& texto) {
    // The flag is set before the message is shown and before Abort, since nothing after Abort
    // runs. If OnValidate comes round again with the same text it returns at once, and the user
    // does not get the message twice.
    ValidaUsuario = "S";
    MessageDlg(texto, mtWarning, Buttons({mbOK}));
    Abort();
  };
  {
    // The inner block releases this query before the second one is created. Names are compared in
    // upper case on both sides, so maria finds MARIA.
    ConsultaSessao consulta;
    consulta.q.SQL().SetText(
        "SELECT 1 FROM ALL_USERS U, ZELOR_RH.FUNCIONARIO F\n"
        " WHERE F.USERNAME = U.USERNAME AND F.USERNAME IS NOT NULL AND UPPER(U.USERNAME) = UPPER(:USUARIO)");
    consulta.q.ParamByName("USUARIO").SetAsString(Usuario);
    consulta.q.Open();
    if (consulta.q.IsEmpty()) recusa("Usuário não cadastrado!");
  }
  TFDQuery* faixa = Qr_Alcada_Limite_Credito;
  TFDQuery* usuarios = Qr_Alcada_Limite_Credito_Usuario;
  ConsultaSessao consulta;
  // The duplicate check looks at the current tier only, so one user may belong to several tiers.
  // The row's own id is excluded, which lets an existing row be posted again with the same user,
  // for instance after its operation was changed.
  consulta.q.SQL().SetText(
      "SELECT 1 FROM ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO X\n"
      " WHERE X.ID_ALCADA_LIMITE_CREDITO = :FAIXA AND UPPER(X.USUARIO) = UPPER(:USUARIO)\n"
      "   AND X.ID_ALCADA_LIMITE_CREDITO_USUAR <> :ID");
  consulta.q.ParamByName("FAIXA").SetAsFloat(faixa->FieldByName("ID_ALCADA_LIMITE_CREDITO").AsFloat());
  consulta.q.ParamByName("USUARIO").SetAsString(Usuario);
  consulta.q.ParamByName("ID").SetAsFloat(usuarios->FieldByName("ID_ALCADA_LIMITE_CREDITO_USUAR").AsFloat());
  consulta.q.Open();
  if (!consulta.q.IsEmpty())
    recusa("Usuário " + Usuario + " já cadastrado para a faixa " + faixa->FieldByName("VALOR_INICIAL").AsString() +
           " a " + faixa->FieldByName("VALOR_FINAL").AsString() + "!");
}

// Fills the current user row from a search that leaves out users already in the tier. A row
// already being edited is reused, and a new one is started only when the list is browsing.
void TF_ParametrosVendaDetalhe::SelecionaUsuarioAlcadaLista() {
  TFDQuery* usuarios = Qr_Alcada_Limite_Credito_Usuario;
  if (usuarios->State() == dsBrowse) usuarios->Insert();
  // The tier id is read after Insert because that call may first post a tier still being typed.
  // The parameter must exist before Open, whose SQL refers to it by name.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "ID_ALCADA_LIMITE_CREDITO")
      .SetAsFloat(Qr_Alcada_Limite_Credito->FieldByName("ID_ALCADA_LIMITE_CREDITO").AsFloat());
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT U.USERNAME \"Usuário\", F.NOME \"Nome\" FROM ALL_USERS U, ZELOR_RH.FUNCIONARIO F\n"
      " WHERE F.USERNAME = U.USERNAME AND F.USERNAME IS NOT NULL\n"
      "   AND NOT EXISTS (SELECT 1 FROM ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO X\n"
      "                    WHERE X.ID_ALCADA_LIMITE_CREDITO = :ID_ALCADA_LIMITE_CREDITO\n"
      "                      AND UPPER(X.USUARIO) = UPPER(U.USERNAME))",
      1, 1, 1, pgWordSearch, "");
  // Giving up the search also drops the row, including one that was already being edited before
  // the list was opened.
  if (v.IsNull()) {
    usuarios->Cancel();
    return;
  }
  usuarios->FieldByName("USUARIO").SetValue(v);
  // Posting runs the same BeforePost checks as a typed name, so a user who was added to the tier
  // while the search was open is still refused.
  usuarios->Post();
}

void TF_ParametrosVendaDetalhe::btnAdicionaAnaliseCreditoClick(TObject*) {
  // The company goes in as a parameter of the search, which lists only users without a permission
  // row for that company.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT U.USERNAME \"Usuário\" FROM ALL_USERS U, ZELOR_RH.FUNCIONARIO F\n"
      " WHERE F.USERNAME = U.USERNAME\n"
      "   AND NOT EXISTS (SELECT 1 FROM ZELOR_VEN.PERMISSAO_ANALISE_CREDITO P\n"
      "                    WHERE P.USUARIO = U.USERNAME AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
      1, 1, 1, pgWordSearch, "");
  // The search excludes existing users by exact comparison. This second test looks through the
  // loaded rows without regard to case, so a permission kept as maria also stops MARIA from being
  // added.
  if (!v.IsNull() && Q_AnaliseCredito->Locate("USUARIO", v, loCaseInsensitive)) {
    ShowMessage("Usuário Já Selecionado, Selecione Outro!");
    return;
  }
  if (v.IsNull()) return;
  Q_AnaliseCredito->Insert();
  Q_AnaliseCredito->FieldByName("USUARIO").SetValue(v);
  Q_AnaliseCredito->Post();
}

void TF_ParametrosVendaDetalhe::EvExcluirAnaliseCredityoClick(TObject*) {
  if (!Q_AnaliseCredito->Active() || Q_AnaliseCredito->IsEmpty()) return;
  // The base's delete works on its main table: the record's again afterwards, however it ends.
  struct Volta {
    TF_ParametrosVendaDetalhe* f;
    ~Volta() { f->MainTable = F_ParametrosVenda->MainTable; }
  } volta{this};
  ExcluiRegistro(Q_AnaliseCredito, true, 0);
}

// Passes the copy to a stored procedure, giving it the company to copy from and the three approval
// settings. The three settings are all plain integers, so a call with them in the wrong order
// would compile and copy the wrong rules; the parameters below are bound by name.
void TF_ParametrosVendaDetalhe::CopiaRegrasAnaliseCredito(int Alcada, int Inativos, int Inadimplentes,
                                                          double CodigoEmpresa) {
  ConsultaSessao consulta;
  // The COMMIT is part of the block, so the copy is permanent once ExecSQL returns and cannot be
  // rolled back from here. If the procedure raises an error, the COMMIT is not reached and the
  // exception goes to the caller.
  consulta.q.SQL().SetText(
      "BEGIN\n"
      "  ZELOR_VEN.PKG_ALCADA_LIMITE_CREDITO.COPIAR_REGRAS_ANALISE_CREDITO(\n"
      "    P_CODIGO_EMPRESA => :P_CODIGO_EMPRESA,\n"
      "    P_ALCADA_APROVAR_AVFINANCEIRA => :P_ALCADA_APROVAR_AVFINANCEIRA,\n"
      "    P_APROVAR_DESBLOQUEIO_INATIVOS => :P_APROVAR_DESBLOQUEIO_INATIVOS,\n"
      "    P_APROVAR_DESBLOQ_INADIMPLENTE => :P_APROVAR_DESBLOQ_INADIMPLENTE);\n"
      "  COMMIT;\n"
      "END;");
  consulta.q.ParamByName("P_CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
  consulta.q.ParamByName("P_ALCADA_APROVAR_AVFINANCEIRA").SetAsInteger(Alcada);
  consulta.q.ParamByName("P_APROVAR_DESBLOQUEIO_INATIVOS").SetAsInteger(Inativos);
  consulta.q.ParamByName("P_APROVAR_DESBLOQ_INADIMPLENTE").SetAsInteger(Inadimplentes);
  consulta.q.ExecSQL();
}

// Copies the rules in a fixed order: check that there is something to copy, store pending changes,
// ask, then copy. A row in any one of the three lists is enough to go on.
void TF_ParametrosVendaDetalhe::SpB_CopiarRegrasAnaliseCreditoClick(TObject*) {
  auto temLinhas = [](TFDQuery* q) { return q->Active() && !q->IsEmpty(); };
  if (!temLinhas(Q_AnaliseCredito) && !temLinhas(Qr_Alcada_Limite_Credito) &&
      !temLinhas(Qr_Alcada_Limite_Credito_Usuario)) {
    MessageDlg("Não existe parametrização para ser copiada.", mtWarning, Buttons({mbOK}));
    return;
  }
  // The record and the lists are stored before the copy so that it does not run with changes still
  // pending on screen. This happens before the question, so answering No cancels the copy but not
  // the saving.
  if (Editando(F_ParametrosVenda->MainTable)) GravaEContinua();
  for (TFDQuery* q : {Q_AnaliseCredito, Qr_Alcada_Limite_Credito, Qr_Alcada_Limite_Credito_Usuario})
    if (Editando(q)) {
      // Post leaves the list browsing, so Edit puts it back into edit state and the user can go on
      // with the same row. A refusal in a BeforePost leaves through Abort and ends the whole
      // command before the question.
      q->Post();
      q->Edit();
    }
  if (MessageDlg("Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?", mtConfirmation,
                 Buttons({mbYes, mbNo})) != mrYes)
    return;
  try {
    // The settings are read from the record after it was saved. They go in the order tiers,
    // inactive, defaulting, as CopiaRegrasAnaliseCredito declares them.
    CopiaRegrasAnaliseCredito(Inteiro("ALCADA_APROVAR_AVFINANCEIRA"), Inteiro("APROVAR_DESBLOQUEIO_INATIVOS"),
                              Inteiro("APROVAR_DESBLOQ_INADIMPLENTE"), Campo("CODIGO_EMPRESA").AsFloat());
  } catch (const Exception& e) {
    // A failed copy is reported with the database's message and ends here, so the success message
    // below is shown only after ExecSQL has returned normally.
    MessageDlg("Erro ao realizar a copia.\r" + e.Message(), mtError, Buttons({mbOK}));
    return;
  }
  MessageDlg("Copia realizada com sucesso", mtInformation, Buttons({mbOK}));
}
