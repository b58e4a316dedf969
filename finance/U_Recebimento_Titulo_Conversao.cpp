/*
 * Turns the titles gathered for a settlement into new titles of the same total value. The origin
 * rows belong to F_Recebimento_Titulo and are read through its query; the new rows live in
 * Q_Titulo_Destino, a cached query edited one record at a time by the detail form. Adding a title
 * proposes the value still uncovered, and each post passes through the checks in BeforePost. OK
 * compares both totals, then records the conversion, its items and the settlement of the origins,
 * while Cancel undoes both sides. The detail form must be shown before a post, because it loads
 * the account plan setting that BeforePost reads.
 */
#include "finance/U_Recebimento_Titulo_Conversao.h"

#include <memory>

#include "finance/U_RRelatorioNotaPromissoria.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using finance::AbreSQL;
using finance::ExecutaSQL;

namespace {

// The single column list behind both the INSERT and the UPDATE of a new title. A field missing
// here is never written by those statements, so joined descriptions and CODIGO_ESPECIE stay out:
// they belong to other tables.
const char* const kColunasTitulo[] = {
    "SEQUENCIAL_TITULO_RECEBER", "CODIGO_EMPENHO", "CODIGO_CLIENTE", "DATA_EMISSAO", "DATA_VENCIMENTO_ORIGINAL",
    "DATA_VENCIMENTO", "VALOR", "NUMERO_TITULO", "MULTA", "MORA_DIARIA", "DESCONTO", "DATA_DESCONTO",
    "SEQUENCIAL_ESPECIE_TITULO", "ORIGEM", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA", "NUMERO_TITULO_BANCO",
    "ABATIMENTO", "DESPESAS", "CODIGO_EMPRESA_ORIGEM", "CODIGO_INDICE", "CODIGO_BANCO", "JUROS", "JUROS_BANCO",
    "JUROS_CHEQUE", "JUROS_DINHEIRO", "OBSERVACAO", "SITUACAO", "CODIGO_EMPRESA_LOCAL", "ID_ESPECIE_COBRANCA"};

// Joins the columns with a prefix on each and a separator between them. Lista("", ", ") yields
// "SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPENHO, ..." and Lista(":", ", ") yields
// ":SEQUENCIAL_TITULO_RECEBER, :CODIGO_EMPENHO, ...". Both walk the same array, so names and
// parameters keep the same order.
std::string Lista(const char* prefixo, const char* separador) {
  std::string r;
  for (const char* c : kColunasTitulo) r += (r.empty() ? "" : separador) + std::string(prefixo) + c;
  return r;
}

}  // namespace

TF_Recebimento_Titulo_Conversao::TF_Recebimento_Titulo_Conversao(TComponent* owner) : TFilter(owner) {
  SetCaption("Detalhes Recebimento");
  // Sums the work table in the database, not the rows held by the origin query, so it must be
  // closed and reopened to notice a change, and it sees a deletion only once that has been
  // applied.
  Q_Total = make<TQuery>("Q_Total").Database("Data_Base").Sql("SELECT /*PRG# 8003*/ SUM(VALOR_BRUTO) VALOR\n  FROM WORK_RECEBIMENTO");
  // The lookups are outer joins, so a title with no representative, bill kind or index row still
  // appears. The filter on key -1 lets the query supply the field layout, while the rows
  // themselves come from inserts.
  Q_Titulo_Destino = make<TQuery>("Q_Titulo_Destino").Database("Data_Base").Sql(R"(SELECT T.*, ES.CODIGO_ESPECIE,
       SUBSTR(ZELOR_FIN.DESCRICAO_REPRESENTANTE(NVL(T.CODIGO_REPRESENTANTE, 0)), 1, 40) RAZAO_SOCIAL_REPRESENTANTE,
       EP.DESCRICAO DESCRICAO_EMPENHO, EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,
       ES.DESCRICAO DESCRICAO_ESPECIE_TITULO, I.DESCRICAO DESCRICAO_INDICE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA
  FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_TITULO ES, ZELOR_GER.EMPENHO EP, ZELOR_FIS.EMPRESA EM,
       ZELOR_FIN.INDICE I, ZELOR_FIN.CLIENTE C, ZELOR_FIN.ESPECIE_COBRANCA EC
 WHERE ES.SEQUENCIAL_ESPECIE_TITULO(+) = T.SEQUENCIAL_ESPECIE_TITULO
   AND EP.CODIGO_EMPENHO(+) = T.CODIGO_EMPENHO
   AND EM.CODIGO_EMPRESA(+) = T.CODIGO_EMPRESA
   AND I.CODIGO_INDICE(+) = T.CODIGO_INDICE
   AND C.CODIGO_CLIENTE(+) = T.CODIGO_CLIENTE
   AND EC.ID_ESPECIE_COBRANCA(+) = T.ID_ESPECIE_COBRANCA
   AND T.SEQUENCIAL_TITULO_RECEBER = -1)");
  // Posts stay in memory until ApplyUpdates. The query joins several tables, so the update object
  // below names the one table that is written.
  Q_Titulo_Destino->CachedUpdates = true;
  Upd_Titulo_Destino = make<TUpdateSQL>("Upd_Titulo_Destino");
  Upd_Titulo_Destino->InsertSQL.SetText("INSERT INTO ZELOR_FIN.TITULO_RECEBER (" + Lista("", ", ") + ")\nVALUES (" +
                                        Lista(":", ", ") + ")");
  std::string sets;
  for (const char* c : kColunasTitulo) sets += (sets.empty() ? "" : ", ") + std::string(c) + " = :" + c;
  // The OLD_ parameter carries the key as it was before the edit, so the right row is found even
  // though the SET list also assigns the key.
  Upd_Titulo_Destino->ModifySQL.SetText("UPDATE ZELOR_FIN.TITULO_RECEBER SET " + sets +
                                        "\n WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
  Upd_Titulo_Destino->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :OLD_SEQUENCIAL_TITULO_RECEBER");
  Q_Titulo_Destino->SetUpdateObject(Upd_Titulo_Destino);
  Q_Titulo_Destino->AfterInsert = [this](TDataSet& d) { Q_Titulo_DestinoAfterInsert(d); };
  Q_Titulo_Destino->BeforePost = [this](TDataSet& d) { Q_Titulo_DestinoBeforePost(d); };
  DS_Titulo_Destino = make<TDataSource>("DS_Titulo_Destino").DataSet(Q_Titulo_Destino);
  Label_Cliente = make<TLabel>("Label_Cliente");
  // Reads a member of F_Recebimento_Titulo while constructing, so that form must already exist
  // when this dialog is created.
  DBGrid_Origem = make<TDBGrid>("DBGrid_Origem").DataSource(F_Recebimento_Titulo->DS_Recebimento_Titulo).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_RECEBER", "Chave"},
                               {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Titulo"},
                               {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR_BRUTO", "Valor"}}) {
    TColumn* c = DBGrid_Origem->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  B_Exclui_Origem = make<TSpeedButton>("B_Exclui_Origem").Caption("E&xclui")
                        .OnClick(this, &TF_Recebimento_Titulo_Conversao::B_Exclui_OrigemClick);
  Label_Total = make<TLabel>("Label_Total");
  DBGrid_Destino = make<TDBGrid>("DBGrid_Destino").DataSource(DS_Titulo_Destino).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair{"CODIGO_EMPRESA", "Empresa"}, {"SEQUENCIAL_TITULO_RECEBER", "Chave"},
                               {"CODIGO_ESPECIE", "Espécie"}, {"NUMERO_TITULO", "Número Título"},
                               {"DATA_VENCIMENTO", "Vencimento"}, {"VALOR", "Valor"}}) {
    TColumn* c = DBGrid_Destino->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  DBGrid_Destino->OnDblClick = ui::Bind(this, &TF_Recebimento_Titulo_Conversao::B_ModificaClick);
  B_Adiciona = make<TSpeedButton>("B_Adiciona").Caption("&Adiciona").OnClick(this, &TF_Recebimento_Titulo_Conversao::B_AdicionaClick);
  B_Modifica = make<TSpeedButton>("B_Modifica").Caption("&Modifica").OnClick(this, &TF_Recebimento_Titulo_Conversao::B_ModificaClick);
  B_Exclui = make<TSpeedButton>("B_Exclui").Caption("&Exclui").OnClick(this, &TF_Recebimento_Titulo_Conversao::B_ExcluiClick);
  B_Imprime = make<TSpeedButton>("B_Imprime").Caption("Im&prime").OnClick(this, &TF_Recebimento_Titulo_Conversao::B_ImprimeClick);
  Label_Total_Destino = make<TLabel>("Label_Total_Destino").Caption("0.00");
  MenuDosBotoes(this, "PopupMenu1", DBGrid_Origem, {{"Exclui1", B_Exclui_Origem, ShortCut(VK_DELETE, ssCtrl)}});
  MenuDosBotoes(this, "PopupMenu2", DBGrid_Destino,
                {{"Adiciona2", B_Adiciona, VK_INSERT}, {"Modifica2", B_Modifica, VK_RETURN},
                 {"Exclui2", B_Exclui, ShortCut(VK_DELETE, ssCtrl)}});
  OnShow = ui::Bind(this, &TF_Recebimento_Titulo_Conversao::FormShow);
  // Must come after DS_Titulo_Destino is built: the detail form's constructor takes that data
  // source from its owner and binds its edits to it. Created earlier, it would bind to a pointer
  // not yet set.
  F_Detalhe = ui::Create<TF_Recebimento_Titulo_Conversao_Detalhe>(this);
}

// The customer comes from the current origin row. When the name lookup gives null, the caption
// shows just the code and the dash.
void TF_Recebimento_Titulo_Conversao::FormShow(TObject*) {
  TQuery& w = *F_Recebimento_Titulo->Q_Recebimento_Titulo;
  const Variant cliente = w.FieldByName("CODIGO_CLIENTE").Value();
  const Variant nome = BuscaValorCampo("ZELOR_FIN.CLIENTE", "razao_social", "codigo_cliente", "", cliente);
  Label_Cliente->SetCaption(w.FieldByName("CODIGO_CLIENTE").AsString() + " - " + (nome.IsNull() ? "" : nome.AsString()));
  Q_Total->Close();
  Q_Total->Open();
  Label_Total->SetCaption(FormatFloat(",0.00", Q_Total->Fields()[0].AsFloat()));
}

// Adds up VALOR over the new titles again instead of keeping a running sum, so it is right after
// an insert, an edit or a deletion, and also when the detail form was cancelled.
void TF_Recebimento_Titulo_Conversao::TotalDestino() {
  Label_Total_Destino->SetCaption(FormatFloat(",0.00", finance::SomaCampo(*Q_Titulo_Destino, "VALOR")));
}

// Removes one origin title from the conversion, after confirmation, and commits that at once. It
// does not wait for OK.
void TF_Recebimento_Titulo_Conversao::B_Exclui_OrigemClick(TObject*) {
  TQuery& w = *F_Recebimento_Titulo->Q_Recebimento_Titulo;
  if (w.IsEmpty()) Abort();
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  TDatabase* db = TDatabase::Find("Data_Base");
  // A transaction that is already open is joined rather than nested, and the Commit below then
  // ends that one too.
  if (!db->InTransaction()) db->StartTransaction();
  try {
    w.Delete();
    w.ApplyUpdates();
    db->Commit();
  } catch (...) {
    if (db->InTransaction()) db->Rollback();
    // Rethrown after the rollback so the caller learns of the failure, and the cache and the total
    // below are left as they were.
    throw;
  }
  // The cached change is dropped only after the database commit. Doing it earlier would lose the
  // pending deletion if the commit failed.
  w.CommitUpdates();
  Q_Total->Close();
  Q_Total->Open();
  Label_Total->SetCaption(FormatFloat(",0.00", Q_Total->Fields()[0].AsFloat()));
}

void TF_Recebimento_Titulo_Conversao::B_AdicionaClick(TObject*) {
  Q_Total->Close();
  Q_Total->Open();
  // The part of the origin total that no new title covers yet. It must be set before NovoRegistro,
  // whose insert triggers AfterInsert, which reads it. With origins of 1000.00 and new titles of
  // 600.00, the next title is proposed at 400.00.
  valor_novo_titulo = Q_Total->Fields()[0].AsFloat() - finance::SomaCampo(*Q_Titulo_Destino, "VALOR");
  F_Detalhe->NovoRegistro(Q_Titulo_Destino);
  TotalDestino();
}

void TF_Recebimento_Titulo_Conversao::B_ModificaClick(TObject*) {
  // A double click on the empty grid also arrives here, so there may be no record to edit.
  if (Q_Titulo_Destino->IsEmpty()) return;
  F_Detalhe->AlteraRegistro(Q_Titulo_Destino);
  TotalDestino();
}

void TF_Recebimento_Titulo_Conversao::B_ExcluiClick(TObject*) {
  if (Q_Titulo_Destino->IsEmpty()) return;
  F_Detalhe->ExcluiRegistro(Q_Titulo_Destino);
  TotalDestino();
}

// Fills a new title from the origin query's current row, leaving the due dates for the user to
// enter. The caller must have set valor_novo_titulo beforehand.
void TF_Recebimento_Titulo_Conversao::Q_Titulo_DestinoAfterInsert(TDataSet& d) {
  TQuery& w = *F_Recebimento_Titulo->Q_Recebimento_Titulo;
  // The key is drawn at insert time, not at save time, so giving up the record leaves a gap in the
  // sequence. The title number starts as the same figure: key 12345 gives the text "12345".
  const double chave = ProximoSequencial("zelor_fin.sq_titulo_receber");
  d.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(chave);
  d.FieldByName("NUMERO_TITULO").SetAsString(FormatFloat("0", chave));
  for (const char* c : {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "CODIGO_EMPRESA_ORIGEM"})
    d.FieldByName(c).SetValue(w.FieldByName("CODIGO_EMPRESA").Value());
  d.FieldByName("ORIGEM").SetAsString("D");
  d.FieldByName("SITUACAO").SetAsString("AB");  // the column's own default: the statement writes every column
  for (const char* c : {"CODIGO_INDICE", "CODIGO_CLIENTE", "CODIGO_EMPENHO", "CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA"})
    d.FieldByName(c).SetValue(w.FieldByName(c).Value());
  // The new title is issued on the date of the settlement, not on today's date.
  d.FieldByName("DATA_EMISSAO").SetValue(w.FieldByName("DATA").Value());
  for (const char* c : {"MULTA", "MORA_DIARIA", "DESCONTO", "ABATIMENTO", "DESPESAS"}) d.FieldByName(c).SetAsFloat(0);
  d.FieldByName("NUMERO_TITULO_BANCO").SetAsString(".");
  std::unique_ptr<TQuery> especie =
      AbreSQL("SELECT /*PRG# 8003*/ descricao FROM zelor_fin.especie_titulo\n WHERE codigo_especie = 'NPR' ");
  // The kind is preset only if its code is registered; otherwise the field stays empty for the
  // user. Only code and description are set here, since BeforePost finds the matching key.
  if (!especie->IsEmpty()) {
    d.FieldByName("CODIGO_ESPECIE").SetAsString("NPR");
    d.FieldByName("DESCRICAO_ESPECIE_TITULO").SetValue(especie->Fields()[0].Value());
  }
  // Never proposes a negative value: origins of 1000.00 against new titles of 1100.00 leave
  // -100.00, and the field gets 0.
  d.FieldByName("VALOR").SetAsFloat(valor_novo_titulo > 0 ? valor_novo_titulo : 0);
}

// Runs on each post, for new and edited titles alike. It resolves the kind's key and then
// validates the account. Abort raises a silent exception, so the post does not happen and the user
// sees only the message already shown.
void TF_Recebimento_Titulo_Conversao::Q_Titulo_DestinoBeforePost(TDataSet& d) {
  std::unique_ptr<TQuery> especie = AbreSQL(
      "SELECT sequencial_especie_titulo FROM ZELOR_FIN.ESPECIE_TITULO WHERE Codigo_Especie = :especie",
      [&](TQuery& q) { q.ParamByName("especie").SetAsString(d.FieldByName("CODIGO_ESPECIE").AsString()); });
  // An unknown kind code does not stop the post; it clears the key, so the one from a previous
  // code cannot remain.
  if (especie->IsEmpty()) d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").Clear();
  else d.FieldByName("SEQUENCIAL_ESPECIE_TITULO").SetValue(especie->Fields()[0].Value());
  // Filled by the detail form's FormShow, so it holds the setting as read when that form was last
  // shown.
  const int unificado = F_Detalhe->plano_contas_unificado;
  std::unique_ptr<TQuery> grupo = AbreSQL(R"(select /*PRG# 8003*/ g.tipo from zelor_ger.empenho e, zelor_ger.grupo_empenho g
 where g.codigo_grupo_empenho = e.codigo_grupo_empenho
   and e.codigo_empenho = :codigo_empenho
   and g.tipo in ('R','I') )",
                                          [&](TQuery& q) {
                                            q.ParamByName("codigo_empenho").SetValue(d.FieldByName("CODIGO_EMPENHO").Value());
                                          });
  if (grupo->IsEmpty()) {
    // The setting changes only the wording, as the rule is the same under either name.
    MessageDlg(unificado != 0
                   ? "A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !"
                   : "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !",
               mtError, Buttons({mbOK}));
    Abort();
  }
  // Just the value 1 turns on the account check; other non-zero values affect the message above
  // but not this step.
  if (unificado == 1 && !d.FieldByName("CODIGO_EMPENHO").IsNull()) {
    // The code must be active, be of financial type 1 and match an account whose number is the
    // same code as text. That account must belong to the title's company, or to a company that has
    // it as a branch, and possui_filhos must return 0 for it.
    std::unique_ptr<TQuery> conta = AbreSQL(R"(SELECT 1
  FROM zelor_ger.empenho e, zelor_fis.conta_contabil c
 WHERE e.codigo_empenho = :codigo_empenho
   AND e.ativo = 1
   AND e.tipo_empenho_financeiro = 1
   AND c.conta = TO_CHAR(e.codigo_empenho)
   AND (c.codigo_empresa = :empresa
        OR c.codigo_empresa IN (SELECT f.codigo_empresa FROM zelor_fis.filial f WHERE f.codigo_empresa_filial = :empresa))
   AND zelor_fis.pkg_conta_contabil.possui_filhos(c.codigo_conta_contabil) = 0)",
                                            [&](TQuery& q) {
                                              q.ParamByName("codigo_empenho").SetValue(d.FieldByName("CODIGO_EMPENHO").Value());
                                              q.ParamByName("empresa").SetValue(d.FieldByName("CODIGO_EMPRESA").Value());
                                            });
    if (conta->IsEmpty()) {
      MessageDlg("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
                 "configurá-la no cadastro de Plano de Contas! ",
                 mtError, Buttons({mbOK}));
      Abort();
    }
  }
}

// Prints only the title selected in the grid.
void TF_Recebimento_Titulo_Conversao::B_ImprimeClick(TObject*) {
  if (Q_Titulo_Destino->IsEmpty()) return;
  // List 0 is emptied first so keys from an earlier use do not stay beside this one, and the key
  // is stored before the report's query is opened.
  LimpaClausulaIn(0);
  GravaClausulaIn(0, Q_Titulo_Destino->FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
  // Created without an owner, so the unique_ptr alone frees the report, also when opening or
  // previewing throws.
  std::unique_ptr<TF_RRelatorioNotaPromissoria> relatorio(new TF_RRelatorioNotaPromissoria(nullptr));
  relatorio->Q_Relatorio->Close();
  relatorio->Q_Relatorio->Open();
  relatorio->Preview();
}

// Checks the two sides, writes the conversion and then closes the dialog. Either refusal returns
// without setting a modal result, so the user can correct the rows and try again.
void TF_Recebimento_Titulo_Conversao::B_OKClick(TObject*) {
  TQuery& w = *F_Recebimento_Titulo->Q_Recebimento_Titulo;
  // Stops only when both sides are empty. If just one is, the comparison of totals below decides.
  if (Q_Titulo_Destino->IsEmpty() && w.IsEmpty()) {
    MessageDlg("Dados inválidos ! Processo Cancelado.", mtError, Buttons({mbOK}));
    return;
  }
  Q_Total->Close();
  Q_Total->Open();
  // The totals are compared as text with two decimals, so binary rounding cannot cause a false
  // difference: 0.1 + 0.2 sums to 0.30000000000000004, yet reads "0.30" just like a plain 0.3.
  const std::string origem = FormatFloat(",##0.00", Q_Total->Fields()[0].AsFloat());
  const std::string destino = FormatFloat(",##0.00", finance::SomaCampo(*Q_Titulo_Destino, "VALOR"));
  if (origem != destino) {
    MessageDlg("Valores do(s) Recebimento(s) e do(s) Títulos(s) não podem ser diferentes !\rProcessamento Cancelado.",
               mtWarning, Buttons({mbOK}));
    return;
  }
  // All writes go into one callback, so header, items and settlements are handed over as a single
  // unit of work.
  finance::PostaEmUmaTransacao([&] {
    const double conversao = ProximoSequencial("zelor_fin.sq_conversao_titulo_receber");
    ExecutaSQL("INSERT INTO /*PRG# 8003*/ zelor_fin.conversao_titulo_receber(sequencial_conversao, data, codigo_cliente) \n"
               "     VALUES(:sequencial_conversao, :data, :codigo_cliente) ",
               [&](TQuery& q) {
                 q.ParamByName("sequencial_conversao").SetAsFloat(conversao);
                 // Date and customer are read here from the current origin row, before the item
                 // loops start moving the cursor.
                 q.ParamByName("data").SetValue(w.FieldByName("DATA").Value());
                 q.ParamByName("codigo_cliente").SetValue(w.FieldByName("CODIGO_CLIENTE").Value());
               });
    // Inserts one item row per record of the given set. The column name is pasted into the SQL and
    // also names the parameter, so it must be a fixed name from the code, as in both calls below.
    // Two origins and three new titles give five item rows, each filling one of the two title
    // columns.
    auto item = [&](const char* coluna, TDataSet& ds) {
      for (ds.First(); !ds.Eof(); ds.Next())
        ExecutaSQL(std::string("INSERT INTO /*PRG# 8003*/ zelor_fin.item_conversao_receber(sequencial_item_conversao, "
                               "sequencial_conversao, ") +
                       coluna + ") \n     VALUES(zelor_fin.sq_item_conversao_receber.nextval, :sequencial_conversao, :" +
                       coluna + ") ",
                   [&](TQuery& q) {
                     q.ParamByName("sequencial_conversao").SetAsFloat(conversao);
                     q.ParamByName(coluna).SetValue(ds.FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
                   });
    };
    item("sequencial_titulo_origem", w);
    item("sequencial_titulo_destino", *Q_Titulo_Destino);
    // The origin titles are settled by the conversion: a settlement of the
    // conversion kind each, which the settled movements list.
    std::vector<Variant> origens;
    // Starts again from the first row because the item loop above left this same query at its end.
    for (w.First(); !w.Eof(); w.Next()) {
      finance::InsereRecebimentoFatura(w);
      origens.push_back(w.FieldByName("SEQUENCIAL_TITULO_RECEBER").Value());
    }
    // Back to the first row, so that date and settlement type come from it and not from wherever
    // the loop stopped.
    w.First();
    finance::AtualizaBaixaTitulos(origens, w.FieldByName("DATA").Value(), w.FieldByName("CODIGO_TIPO_BAIXA").Value());
  });
  SetModalResult(mrOk);  // posted: no second OK, whatever the refresh does
  F_Recebimento_Titulo->b_executaClick(this);
}

// Undoes the dialog in order: an open transaction is rolled back first, then pending changes to
// the origins are dropped, and last the new titles are removed.
void TF_Recebimento_Titulo_Conversao::B_CancelaClick(TObject*) {
  if (TDatabase* db = TDatabase::Find("Data_Base"); db && db->InTransaction()) db->Rollback();
  TQuery& w = *F_Recebimento_Titulo->Q_Recebimento_Titulo;
  if (w.UpdatesPending()) w.CancelUpdates();
  try {
    // Deletes record by record instead of just dropping the cache, so that titles already written
    // to the table are removed too, through DeleteSQL when the updates are applied.
    while (!Q_Titulo_Destino->IsEmpty()) {
      Q_Titulo_Destino->First();
      Q_Titulo_Destino->Delete();
    }
    Q_Titulo_Destino->ApplyUpdates();
    Q_Titulo_Destino->CommitUpdates();
  } catch (...) {
    // Drops the cached deletions, so the titles are back in the grid. The rethrow skips the modal
    // result below, and the dialog stays open.
    Q_Titulo_Destino->CancelUpdates();
    throw;
  }
  SetModalResult(mrCancel);
}

// Builds the edits over the dialog's data source, then wires all code fields from one table, so a
// new code field needs only an edit and a row in that table.
TF_Recebimento_Titulo_Conversao_Detalhe::TF_Recebimento_Titulo_Conversao_Detalhe(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Recebimento");
  // With any other owner the cast gives null, and the edits are created without a data source
  // instead of failing.
  auto* dialogo = dynamic_cast<TF_Recebimento_Titulo_Conversao*>(owner);
  TDataSource* ds = dialogo ? dialogo->DS_Titulo_Destino : nullptr;
  Panel_Dados = make<TPanel>("Panel_Dados").Align(alClient);
  auto campo = [&](const char* nome, const char* dado) {
    return static_cast<TDBEdit*>(make<TDBEdit>(nome).Parent(Panel_Dados).DataSource(ds).DataField(dado));
  };
  DBEdit_Numero = campo("DBEdit_Numero", "NUMERO_TITULO");
  Label_Cliente = make<TLabel>("Label_Cliente").Parent(Panel_Dados);
  DBEdit_Empenho = campo("DBEdit_Empenho", "CODIGO_EMPENHO");
  Label_Empenho_Caption = make<TLabel>("Label_Empenho_Caption").Parent(Panel_Dados).Caption("Empenho");
  DBEdit_Banco = campo("DBEdit_Banco", "CODIGO_BANCO");
  DBEdit_Empresa = campo("DBEdit_Empresa", "CODIGO_EMPRESA");
  DBEdit_Especie = campo("DBEdit_Especie", "CODIGO_ESPECIE");
  DBEdit_Representante = campo("DBEdit_Representante", "CODIGO_REPRESENTANTE");
  DBEdit_Especie_Cobranca = campo("DBEdit_Especie_Cobranca", "ID_ESPECIE_COBRANCA");
  DBEdit_Empresa_Local = campo("DBEdit_Empresa_Local", "CODIGO_EMPRESA_LOCAL");
  DBEdit_Emissao = campo("DBEdit_Emissao", "DATA_EMISSAO");
  DBEdit_Vencimento_Original = campo("DBEdit_Vencimento_Original", "DATA_VENCIMENTO_ORIGINAL");
  DBEdit_Vencimento_Original->OnExit =
      ui::Bind(this, &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_Vencimento_OriginalExit);
  DBEdit_Vencimento = campo("DBEdit_Vencimento", "DATA_VENCIMENTO");
  DBEdit_Valor = campo("DBEdit_Valor", "VALOR");
  DBEdit_Multa = campo("DBEdit_Multa", "MULTA");
  DBEdit_Mora = campo("DBEdit_Mora", "MORA_DIARIA");
  DBEdit_Desconto = campo("DBEdit_Desconto", "DESCONTO");
  DBEdit_Desconto->OnExit = ui::Bind(this, &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_DescontoExit);
  DBEdit_Data_Desconto = campo("DBEdit_Data_Desconto", "DATA_DESCONTO");
  DBEdit_Data_Desconto->OnEnter = ui::Bind(this, &TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_Data_DescontoEnter);
  DBEdit_Indice = campo("DBEdit_Indice", "CODIGO_INDICE");
  DBEdit_Despesas = campo("DBEdit_Despesas", "DESPESAS");
  DBEdit_Numero_Banco = campo("DBEdit_Numero_Banco", "NUMERO_TITULO_BANCO");
  DBMemo_Observacao = make<TDBMemo>("DBMemo_Observacao").Parent(Panel_Dados).DataSource(ds).DataField("OBSERVACAO");
  DBEdit_Origem = campo("DBEdit_Origem", "ORIGEM");
  // The origin is set by the program, "D" for titles created here, so the user can see it but not
  // type over it.
  DBEdit_Origem->SetReadOnly(true);
  Label_Empresa = make<TLabel>("Label_Empresa").Parent(Panel_Dados);
  Label_Banco = make<TLabel>("Label_Banco").Parent(Panel_Dados);
  FirstTabField = DBEdit_Empresa_Local;
  // Shared by both company fields. Only companies for which PERMISSAO_EMPRESA returns 1 are
  // offered in the search.
  const std::string empresas = "Select /*PRG# 8004*/ razao_social \"Empresa\", codigo_empresa \"Código\" FROM ZELOR_FIS.Empresa\n"
                               "WHERE razao_social like :wordsearch\n  AND ZELOR.PERMISSAO_EMPRESA(Empresa.Codigo_Empresa)=1 ";
  const std::string empresa = "SELECT RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO";
  // Each row holds the edit, its button, the search SQL, the result column with the code, whether
  // the SQL uses :wordsearch, the SQL that reads the description, and where that goes: a field or
  // a label, exactly one of the two. The column must follow the SELECT order: 2 where the code
  // comes second, 1 for the billing kind, which lists it first.
  codigos = {
      {DBEdit_Empresa_Local, nullptr, empresas, 2, true, empresa, "RAZAO_SOCIAL_EMPRESA_ORIGEM", nullptr},
      {DBEdit_Empresa, nullptr, empresas, 2, true, empresa, nullptr, Label_Empresa},
      {DBEdit_Especie, nullptr,
       "SELECT Descricao \"Descrição\", Codigo_Especie \"Código\" FROM ZELOR_FIN.ESPECIE_TITULO ORDER BY Descricao", 2, false,
       "SELECT DESCRICAO FROM ZELOR_FIN.ESPECIE_TITULO WHERE CODIGO_ESPECIE = :CODIGO", "DESCRICAO_ESPECIE_TITULO", nullptr},
      {DBEdit_Representante, nullptr,
       "SELECT Razao_Social \"Nome\", Codigo_Representante \"Código\" FROM ZELOR_FIN.Representante\n"
       "WHERE Razao_Social like :wordsearch ORDER BY Razao_Social",
       2, true, "SELECT SUBSTR(RAZAO_SOCIAL, 1, 40) FROM ZELOR_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :CODIGO",
       "RAZAO_SOCIAL_REPRESENTANTE", nullptr},
      {DBEdit_Empenho, nullptr,
       "SELECT E.Descricao \"Descrição\", E.Codigo_Empenho \"Código\" FROM ZELOR_GER.EMPENHO E, ZELOR_GER.GRUPO_EMPENHO G\n"
       "WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO AND G.TIPO IN ('R','I') AND E.Descricao like :wordsearch\n"
       "ORDER BY E.Codigo_Empenho",
       2, true, "SELECT DESCRICAO FROM ZELOR_GER.EMPENHO WHERE CODIGO_EMPENHO = :CODIGO", "DESCRICAO_EMPENHO", nullptr},
      {DBEdit_Especie_Cobranca, nullptr,
       "SELECT Id_Especie_Cobranca \"Código\", Descricao \"Descrição\" FROM ZELOR_FIN.ESPECIE_COBRANCA\n"
       "WHERE Descricao like :wordsearch ORDER BY Descricao",
       1, true, "SELECT DESCRICAO FROM ZELOR_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :CODIGO",
       "DESCRICAO_ESPECIE_COBRANCA", nullptr},
      {DBEdit_Banco, nullptr,
       "SELECT Nome \"Nome\", Codigo_Banco \"Código\" FROM ZELOR_FIN.Banco WHERE Nome like :wordsearch ORDER BY Nome", 2, true,
       "SELECT NOME FROM ZELOR_FIN.BANCO WHERE CODIGO_BANCO = :CODIGO", nullptr, Label_Banco},
      {DBEdit_Indice, nullptr, "SELECT Descricao \"Descrição\", Codigo_Indice \"Código\" FROM ZELOR_FIN.Indice", 2, false,
       "SELECT DESCRICAO FROM ZELOR_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO", "DESCRICAO_INDICE", nullptr},
  };
  for (Codigo& c : codigos) {
    c.botao = make<TSpeedButton>("b_" + c.campo->Name()).Parent(Panel_Dados);
    // The position in the table is captured instead of the loop reference, so the handlers look
    // the entry up afresh when they run. The third row, DBEdit_Especie, gets index 2.
    const size_t i = static_cast<size_t>(&c - codigos.data());
    c.botao->OnClick = [this, i](TObject*) { CodigoPesquisa(codigos[i]); };
    // Keeps an exit handler the edit may already have and runs it first, so this wiring adds to it
    // rather than replacing it.
    c.campo->OnExit = [this, i, anterior = c.campo->OnExit](TObject* s) {
      if (anterior) anterior(s);
      CodigoExit(codigos[i]);
    };
    PesquisaComF3(c.campo, c.botao);
  }
}

// Refreshes the description beside a code. A null or unknown code leaves the text empty, which
// clears the old description instead of leaving it next to the wrong code.
void TF_Recebimento_Titulo_Conversao_Detalhe::CodigoExit(const Codigo& c) {
  if (!MainTable) return;
  const TField& codigo = MainTable->FieldByName(c.campo->DataField());
  std::string texto;
  if (!codigo.IsNull()) {
    std::unique_ptr<TQuery> q = AbreSQL(c.leitura, [&](TQuery& x) { x.ParamByName("CODIGO").SetValue(codigo.Value()); });
    if (!q->IsEmpty()) texto = q->Fields()[0].AsString();
  }
  if (c.rotulo) {
    // A label can be updated at any time, but a field can be written only while the record is
    // being edited or inserted, so merely leaving the edit while browsing changes nothing.
    c.rotulo->SetCaption(texto);
  } else if (MainTable->State() == dsEdit || MainTable->State() == dsInsert) {
    MainTable->FieldByName(c.destino).SetAsString(texto);
  }
  if (c.campo == DBEdit_Indice && !codigo.IsNull()) {
    // Money shows in the index's own mask.
    std::unique_ptr<TQuery> m = AbreSQL("SELECT MASCARA FROM ZELOR_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO",
                                        [&](TQuery& x) { x.ParamByName("CODIGO").SetValue(codigo.Value()); });
    const std::string mascara = m->IsEmpty() ? "" : m->Fields()[0].AsString();
    // An index without a mask leaves the current display formats in place. The mask changes how
    // the amounts are shown, not what is stored.
    if (!mascara.empty())
      for (const char* f : {"VALOR", "MULTA", "DESPESAS"}) MainTable->FieldByName(f).DisplayFormat = mascara;
  }
}

// Runs the shared search form with this row's SQL. The query text, result column and word search
// flag must all be set before Open, since the form is reused by every code field.
void TF_Recebimento_Titulo_Conversao_Detalhe::CodigoPesquisa(const Codigo& c) {
  TQuery* q = F_PesquisaGlobal->Query;
  q->Close();
  q->SQL().SetText(c.pesquisa);
  F_PesquisaGlobal->ResultField = c.coluna;
  F_PesquisaGlobal->WordSearch = c.palavra;
  const Variant r = F_PesquisaGlobal->Open();
  // Null means nothing was chosen, so the record is neither changed nor put into edit mode.
  if (r.IsNull()) return;
  if (MainTable->State() != dsEdit && MainTable->State() != dsInsert) MainTable->Edit();
  MainTable->FieldByName(c.campo->DataField()).SetValue(r);
  // Assigning the field from code does not fire the edit's OnExit, so the description is refreshed
  // explicitly.
  CodigoExit(c);
}

void TF_Recebimento_Titulo_Conversao_Detalhe::FormShow(TObject* Sender) {
  FirstTabField = DBEdit_Empresa_Local;
  TF_DetailGrid2::FormShow(Sender);
  if (MainTable) Label_Cliente->SetCaption(MainTable->FieldByName("RAZAO_SOCIAL_CLIENTE").AsString());
  // Read again at each showing. Besides the caption below, BeforePost relies on it to decide
  // whether the account is checked.
  plano_contas_unificado = finance::Configuracao("plano_contas_unificado");
  Label_Empenho_Caption->SetCaption(plano_contas_unificado != 0 ? "Conta Contábil" : "Empenho");
  DBEdit_Data_Desconto->SetEnabled(MainTable && MainTable->FieldByName("DESCONTO").AsFloat() != 0);
}

// For a new title the due date simply follows the original one, so its edit is disabled and focus
// skips on to the index. For an existing title nothing is copied, which keeps a due date that was
// changed later.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_Vencimento_OriginalExit(TObject*) {
  if (!MainTable || MainTable->State() != dsInsert) return;
  MainTable->FieldByName("DATA_VENCIMENTO").SetValue(MainTable->FieldByName("DATA_VENCIMENTO_ORIGINAL").Value());
  DBEdit_Vencimento->SetEnabled(false);
  // Asking CanFocus first avoids the exception SetFocus raises on a hidden or disabled control.
  if (DBEdit_Indice->CanFocus()) DBEdit_Indice->SetFocus();
}

void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_DescontoExit(TObject*) {
  // A discount date has meaning only with a discount, so the edit opens or closes with the value
  // just entered.
  DBEdit_Data_Desconto->SetEnabled(MainTable && MainTable->FieldByName("DESCONTO").AsFloat() != 0);
}

// Turns the user away when the discount is zero: any old date is cleared and focus moves on to the
// expenses.
void TF_Recebimento_Titulo_Conversao_Detalhe::DBEdit_Data_DescontoEnter(TObject*) {
  if (!MainTable || MainTable->FieldByName("DESCONTO").AsFloat() != 0) return;
  MainTable->FieldByName("DATA_DESCONTO").Clear();
  if (DBEdit_Despesas->CanFocus()) DBEdit_Despesas->SetFocus();
  // Disabled only after focus has moved, since this edit is the one being entered.
  DBEdit_Data_Desconto->SetEnabled(false);
}
