/*
 * Lets the user write an SQL condition and a sort order for a list query, and returns the
 * resulting command as text. Filtro loads the field lists and parameter values from the query,
 * then B_OKClick builds the command, tests it on Query1 and only then accepts the dialog. The
 * operator buttons turn the selected field and a typed value into SQL and append it to MemoWhere,
 * which stays freely editable. The memo and the chosen sort fields live in the controls, so they
 * carry over from one call of Filtro to the next. SQL_MAINTABLE, CONDICAO_EXTRA and
 * PARAMETROS_EXTRA have to be set before Filtro is called.
 */
#include "framework/C_FiltroGlobal.h"

#include <algorithm>

#include "framework/U_ClausulaSQL.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"

TF_FiltroGlobal* F_FiltroGlobal = nullptr;

namespace {

bool Numerico(const TField& f) { return db::IsNumericType(f.DataType()); }

}  // namespace

TF_FiltroGlobal::TF_FiltroGlobal(TComponent* owner) : TForm(owner) {
  SetCaption("Filtro");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Align(alTop).Height(37);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ButtonHeight(26).ShowCaptions(true);
  B_OK = make<TSpeedButton>("B_OK").Parent(ToolBar1).Caption("&OK").Flat(true).OnClick(this, &TF_FiltroGlobal::B_OKClick);
  B_Cancela = make<TSpeedButton>("B_Cancela").Parent(ToolBar1).Caption("&Cancela").Flat(true)
                  .OnClick(this, &TF_FiltroGlobal::B_CancelaClick);
  PageControl1 = make<TPageControl>("PageControl1").Align(alClient);
  TabSheet1 = make<TTabSheet>("TabSheet1").PageControl(PageControl1).Caption("Critério de Seleção");
  Label1 = make<TLabel>("Label1").Parent(TabSheet1).Caption("Campos disponíveis");
  ListFieldWhere = make<TListBox>("ListFieldWhere").Parent(TabSheet1).Sorted(true)
                       .OnDblClick(this, &TF_FiltroGlobal::ListFieldWhereDblClick);
  GroupBox1 = make<TGroupBox>("GroupBox1").Parent(TabSheet1).Caption("Operadores");
  // Makes a comparison button. The title and operator are copied into the handler, which outlives
  // this constructor; SpeedButton3, for example, appends the result of Expressao("Valor igual a",
  // "="). The hint is shown only if its text is not empty.
  auto comparacao = [this](const char* nome, const char* caption, const char* hint, const char* titulo,
                           const char* operador) {
    return make<TSpeedButton>(nome).Parent(GroupBox1).Caption(caption).Hint(hint).ShowHint(hint[0] != 0)
        .OnClick([this, t = std::string(titulo), o = std::string(operador)](TObject*) { Acrescenta(Expressao(t, o)); });
  };
  SpeedButton3 = comparacao("SpeedButton3", "=", "Igual", "Valor igual a", "=");
  SpeedButton6 = comparacao("SpeedButton6", "<>", "Diferente", "Diferente de", "<>");
  SpeedButton14 = comparacao("SpeedButton14", "<", "Menor", "Menor que", "<");
  SpeedButton16 = comparacao("SpeedButton16", ">", "Maior", "Maior que", ">");
  SpeedButton13 = comparacao("SpeedButton13", "<=", "Menor ou Igual", "Menor ou igual a", "<=");
  SpeedButton15 = comparacao("SpeedButton15", ">=", "Maior ou Igual", "Maior ou igual a", ">=");
  auto like = [this](const char* nome, const char* caption, int opcao) {
    return make<TSpeedButton>(nome).Parent(GroupBox1).Caption(caption)
        .OnClick([this, opcao](TObject*) { Acrescenta(ExpressaoLike(opcao)); });
  };
  SpeedButton7 = like("SpeedButton7", "Iniciado por", 1);
  SpeedButton11 = like("SpeedButton11", "Contendo", 2);
  SpeedButton10 = like("SpeedButton10", "Finalizado por", 3);
  SpeedButton12 = make<TSpeedButton>("SpeedButton12").Parent(GroupBox1).Caption("Período")
                      .OnClick(this, &TF_FiltroGlobal::SpeedButton12Click);
  // These buttons append their text as it is. The blanks around it keep a word such as AND from
  // running into the condition before or after it.
  auto texto = [this](const char* nome, const char* caption, const char* hint, const char* acrescenta) {
    return make<TSpeedButton>(nome).Parent(GroupBox1).Caption(caption).Hint(hint).ShowHint(hint[0] != 0)
        .OnClick([this, a = std::string(acrescenta)](TObject*) { Acrescenta(a); });
  };
  SpeedButton9 = texto("SpeedButton9", "E", "", " AND ");
  SpeedButton8 = texto("SpeedButton8", "OU", "", " OR ");
  SpeedButton4 = texto("SpeedButton4", "(", "Abre Parênteses", " ( ");
  SpeedButton5 = texto("SpeedButton5", ")", "Fecha Parênteses", " ) ");
  Label2 = make<TLabel>("Label2").Parent(TabSheet1).Caption("Critério");
  SpeedButton1 = make<TSpeedButton>("SpeedButton1").Parent(TabSheet1).Caption("&Limpar")
                     .OnClick(this, &TF_FiltroGlobal::SpeedButton1Click);
  SpeedButton2 = make<TSpeedButton>("SpeedButton2").Parent(TabSheet1).Caption("&Restaurar")
                     .OnClick(this, &TF_FiltroGlobal::SpeedButton2Click);
  MemoWhere = make<TMemo>("MemoWhere").Parent(TabSheet1).Font(TFont{"MS Sans Serif", 10, clNavy, 0});
  TabSheet2 = make<TTabSheet>("TabSheet2").PageControl(PageControl1).Caption("Classificação");
  Label3 = make<TLabel>("Label3").Parent(TabSheet2).Caption("Campos disponíveis");
  ListFieldOrder = make<TListBox>("ListFieldOrder").Parent(TabSheet2).Sorted(true)
                       .OnDblClick(this, &TF_FiltroGlobal::ListFieldOrderDblClick);
  B_adiciona = make<TButton>("B_adiciona").Parent(TabSheet2).Caption("&Adiciona >>")
                   .OnClick(this, &TF_FiltroGlobal::B_adicionaClick);
  B_Remove = make<TButton>("B_Remove").Parent(TabSheet2).Caption("<< &Remove")
                 .OnClick(this, &TF_FiltroGlobal::B_RemoveClick);
  ckDesc = make<TCheckBox>("ckDesc").Parent(TabSheet2).Caption("Decrescente");
  Label4 = make<TLabel>("Label4").Parent(TabSheet2).Caption("Classificar por");
  ListFieldOrderSelect = make<TListBox>("ListFieldOrderSelect").Parent(TabSheet2)
                             .OnDblClick(this, &TF_FiltroGlobal::ListFieldOrderSelectDblClick);
  // Serves only for the trial run in B_OKClick, so testing a criterion does not disturb the list's
  // own query.
  Query1 = make<TQuery>("Query1");
  Query1->DatabaseName = "Data_Base";
  PageControl1->SetActivePage(TabSheet1);
}

// Returns the new command but neither changes nor opens MainTable; that is left to the caller. The
// pointer is kept in MTable, because ValorParaCampo looks up field types there while the dialog is
// open.
std::string TF_FiltroGlobal::Filtro(TQuery* MainTable, bool Oculto) {
  MTable = MainTable;
  ParametersValues.clear();
  ParametersCount = MTable->Params().Count();
  for (int i = 0; i < ParametersCount; ++i) ParametersValues.push_back(MTable->Params()[i]);
  // The extra condition's values replace those an earlier filter left.
  for (const TParam& extra : PARAMETROS_EXTRA) {
    // Names are compared without regard to case. If the query has parameters A and B and the
    // extras are b and C, the result is A, the extra b in place of B, and then C.
    auto mesmo = std::find_if(ParametersValues.begin(), ParametersValues.end(),
                              [&](const TParam& p) { return SameText(p.Name, extra.Name); });
    if (mesmo != ParametersValues.end())
      *mesmo = extra;
    else
      ParametersValues.push_back(extra);
  }
  ParametersCount = static_cast<int>(ParametersValues.size());
  ListFieldWhere->Clear();
  ListFieldOrder->Clear();
  const TStrings& escolhidos = *ListFieldOrderSelect->Items();
  for (int i = 0; i < MTable->FieldCount(); ++i) {
    const std::string nome = MTable->Fields()[i].FieldName();
    ListFieldWhere->Items()->Add(nome);
    // Sort fields chosen in an earlier run are still in the other list, so they are not offered
    // twice. A chosen "NOME desc" keeps NOME out just as a plain "NOME" does.
    if (escolhidos.IndexOf(nome) < 0 && escolhidos.IndexOf(nome + " desc") < 0) ListFieldOrder->Items()->Add(nome);
  }
  // Keeps the criterion as it was on entry, for SpeedButton2Click to put back.
  StrWhere = MemoWhere->Text();
  // The hidden run goes through the same checks as a click on OK. If they fail, Abort leaves this
  // method by exception and no command is returned.
  if (Oculto) {
    B_OKClick(this);
    return ResultCommand;
  }
  if (ShowModal() == mrOk) return ResultCommand;
  // After a cancel the caller gets the text the query already has, so assigning the result changes
  // nothing.
  return MTable->SQL().Text();
}

void TF_FiltroGlobal::B_OKClick(TObject*) {
  const std::string criterio = MemoWhere->Text();
  const ClausulaSQL::ComandoFiltro comando = ClausulaSQL::MontaComando(
      SQL_MAINTABLE, criterio, CONDICAO_EXTRA, ListFieldOrderSelect->Items()->CommaText());
  // Stored before the checks below, but Filtro returns it only when they have passed: a failure
  // raises an exception before mrOk is set.
  ResultCommand = comando.resultado;
  // Shows the message and raises the silent abort exception, so nothing after a call to it runs.
  // In a modal run the dialog stays open with the criterion still in the memo for correction.
  auto falha = [](const std::string& erro) {
    MessageDlg("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r" + erro, mtError,
               Buttons({mbOK}));
    Abort();
  };
  // The criterion is free text, but it stays one condition of this query.
  if (const std::string erro = ClausulaSQL::VerificaCondicao(criterio); !erro.empty())
    falha("Critério inválido: " + erro + ".");
  std::string erro;
  try {
    Query1->Close();
    Query1->SQL().SetText(comando.teste);
    // The values go in after the SQL text, from which the query derives its parameters. A stored
    // value whose name does not occur in the test command is skipped.
    for (const TParam& p : ParametersValues)
      if (TParam* destino = Query1->Params().FindParam(p.Name)) *destino = p;
    Query1->Open();
    Query1->Close();
  } catch (const EAbort&) {
    // An abort or a failed interaction is passed on unchanged. These handlers must stay ahead of
    // the general one, which would report such an exception as an error in the criterion.
    throw;
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const std::exception& e) {
    erro = e.what();
  }
  if (!erro.empty()) falha(erro);
  SetModalResult(mrOk);
}

void TF_FiltroGlobal::B_CancelaClick(TObject*) { SetModalResult(mrCancel); }
void TF_FiltroGlobal::SpeedButton1Click(TObject*) { MemoWhere->Clear(); }
// Brings back the criterion saved by Filtro, also after SpeedButton1Click has emptied the memo.
void TF_FiltroGlobal::SpeedButton2Click(TObject*) { MemoWhere->SetText(StrWhere); }
void TF_FiltroGlobal::ListFieldWhereDblClick(TObject*) {}
void TF_FiltroGlobal::ListFieldOrderDblClick(TObject*) { B_adiciona->Click(); }
void TF_FiltroGlobal::ListFieldOrderSelectDblClick(TObject*) { B_Remove->Click(); }

// Moves the selected field to the end of the sort list, which is not sorted, so the order of
// adding is the order of precedence. With ckDesc checked, DATA becomes "DATA desc". The name is
// copied before the entry is deleted.
void TF_FiltroGlobal::B_adicionaClick(TObject*) {
  const int i = ListFieldOrder->ItemIndex();
  if (i < 0) return;
  const std::string nome = (*ListFieldOrder->Items())[i];
  ListFieldOrderSelect->Items()->Add(ckDesc->Checked() ? nome + " desc" : nome);
  ListFieldOrder->Items()->Delete(i);
  ListFieldOrder->SetItemIndex(-1);
}

void TF_FiltroGlobal::B_RemoveClick(TObject*) {
  const int i = ListFieldOrderSelect->ItemIndex();
  if (i < 0) return;
  std::string nome = (*ListFieldOrderSelect->Items())[i];
  // Takes off the five characters of " desc" so that the plain field name goes back: "NOME desc"
  // has 9 characters, and the first 4 give NOME.
  if (EndsText(" desc", nome)) nome = Copy(nome, 1, Length(nome) - 5);
  ListFieldOrder->Items()->Add(nome);
  ListFieldOrderSelect->Items()->Delete(i);
  ListFieldOrderSelect->SetItemIndex(-1);
}

std::string TF_FiltroGlobal::CampoSelecionado() const {
  const int i = ListFieldWhere->ItemIndex();
  return i < 0 ? std::string() : (*ListFieldWhere->Items())[i];
}

// Adds at the end of the memo, not at the cursor. An empty text means that no expression was made,
// and the memo is left alone.
void TF_FiltroGlobal::Acrescenta(const std::string& texto) {
  if (!texto.empty()) MemoWhere->SetText(MemoWhere->Text() + texto);
}

// The type of the selected field decides the form: text literal, TO_DATE call or plain number.
// Input that is no valid date or number shows a message and aborts, so callers never append half
// an expression.
std::string TF_FiltroGlobal::ValorParaCampo(const std::string& valor) {
  TField* campo = MTable ? MTable->FindField(CampoSelecionado()) : nullptr;
  const std::string classe = campo ? campo->ClassName() : "";
  if (classe == "TStringField") return ClausulaSQL::LiteralTexto(valor);
  if (classe == "TDateTimeField") {
    TDateTime data;
    if (!TryStrToDate(valor, data)) {
      MessageDlg("Data Inválida!\n\rEstilo válido : DD/MM/AAAA", mtError, Buttons({mbOK}));
      Abort();
    }
    return "TO_DATE('" + FormatDateTime("dd/mm/yyyy", data) + "', 'DD-MM-YYYY')";
  }
  // A number goes into the text only as a number.
  if (campo && Numerico(*campo)) {
    double numero = 0;
    TFormatSettings ponto = TFormatSettings::Default();
    ponto.DecimalSeparator = '.';
    ponto.ThousandSeparator = ',';
    const std::string t = Trim(valor);
    // The default format is tried first, then one with a decimal point. Where the default uses a
    // comma, 1234,5 passes the first test and is written as 1234.5.
    if (!TryStrToFloat(t, numero) && !TryStrToFloat(t, numero, ponto)) {
      MessageDlg("Valor numérico inválido!", mtError, Buttons({mbOK}));
      Abort();
    }
    // Written with a point whatever the default format, since SQL would read a decimal comma as a
    // separator.
    return FloatToStr(numero, ponto);
  }
  // Reached when no field is found or its type is none of those above; the value then goes in as
  // text.
  return ClausulaSQL::LiteralTexto(valor);
}

std::string TF_FiltroGlobal::Expressao(const std::string& titulo, const std::string& operador) {
  const std::string valor = InputBox(titulo, titulo, "");
  const std::string campo = CampoSelecionado();
  if (campo.empty()) {
    MessageDlg("Selecione um campo disponível!", mtError, Buttons({mbOK}));
    return {};
  }
  // An empty answer, which a cancelled prompt also gives, adds no condition.
  if (valor.empty()) return {};
  return " " + ClausulaSQL::NomeEntreAspas(campo) + " " + Trim(operador) + " " + ValorParaCampo(valor);
}

// Raises an exception when no field is selected, unlike Expressao, which shows a message and
// returns an empty text. The value is trimmed before the wildcards are added: " abc " gives abc%
// for option 1, %abc% for 2 and %abc for 3. The pattern is a text literal whatever the field's
// type.
std::string TF_FiltroGlobal::ExpressaoLike(int opcao) {
  const std::string campo = CampoSelecionado();
  if (campo.empty()) throw Exception("Nenhum campo foi selecionado !");
  const char* titulo = opcao == 1 ? "Iniciado por" : opcao == 2 ? "Contendo" : "Finalizado por";
  const std::string valor = Trim(InputBox(titulo, titulo, ""));
  if (valor.empty()) return {};
  const std::string padrao = opcao == 1 ? valor + "%" : opcao == 2 ? "%" + valor + "%" : "%" + valor;
  return " " + ClausulaSQL::NomeEntreAspas(campo) + " like " + ClausulaSQL::LiteralTexto(padrao);
}

void TF_FiltroGlobal::SpeedButton12Click(TObject*) {
  const std::string campo = CampoSelecionado();
  if (campo.empty()) {
    MessageDlg("Selecione um campo disponível!", mtError, Buttons({mbOK}));
    return;
  }
  // Both limits are converted before anything is appended, so an invalid one aborts with the memo
  // unchanged. BETWEEN includes both limits.
  const std::string inicial = ValorParaCampo(InputBox("Valor Inicial", "Valor Inicial", ""));
  const std::string final_ = ValorParaCampo(InputBox("Valor Final", "Valor Final", ""));
  Acrescenta(" " + ClausulaSQL::NomeEntreAspas(campo) + " BETWEEN " + inicial + " AND " + final_);
}
