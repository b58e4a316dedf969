/*
 * Runs a customer debt recalculation held in a stored package, from a dialog whose base class
 * fixes the sequence and whose two descendants supply the dates and the call. A click on B_OK
 * drops the focus, asks DatasValidas, and only then shows the waiting panel and calls Executa.
 * DatasValidas reads its edits through LeData, which ends the click by Abort when a date is
 * missing. Executa reads the same edits again without testing them, so it relies on that check
 * having passed. The customer code travels as a double from the spin edit to the CLIENTE
 * parameter.
 */
#include "sales_parameters/U_ParametrosVendaDetalheReprocessar.h"

#include <cmath>

#include "platform/db/FDClient.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_Zelor7.h"

TF_ParametrosVendaDetalheReprocessarBase::TF_ParametrosVendaDetalheReprocessarBase(TComponent* owner)
    : TCF_Single_FormXE(owner) {
  edtClienteMac = make<TcxSpinEdit>("edtClienteMac")
                      .OnKeyDown(this, &TF_ParametrosVendaDetalheReprocessarBase::edtClienteMacKeyDown)
                      .OnExit(this, &TF_ParametrosVendaDetalheReprocessarBase::edtClienteMacExit);
  edtClienteMac->Properties().DecimalPlaces = 0;
  edtClienteMac->SetValue(0);
  btn_ClienteMac = make<TSpeedButton>("btn_ClienteMac").OnClick(this, &TF_ParametrosVendaDetalheReprocessarBase::btn_ClienteMacClick);
  lblClienteMac = make<TLabel>("lblClienteMac").Caption("<Todos>");
  B_OK = BotaoBarra("B_OK", "&Reprocessar", "Fechar a janela");
  B_OK->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalheReprocessarBase::B_OKClick);
  pnlAguarde = make<TPanel>("pnlAguarde").Caption("Reprocessando, aguarde...").Visible(false);
}

TDateTime TF_ParametrosVendaDetalheReprocessarBase::DataBase() { return TDateTime(std::floor(DataServidor().Val)); }

void TF_ParametrosVendaDetalheReprocessarBase::edtClienteMacKeyDown(TObject*, uint16_t& Key, TShiftState) {
  // 114 is the key code of F3, which thus does the same as a click on the search button.
  if (Key == 114) btn_ClienteMac->Click();
}

void TF_ParametrosVendaDetalheReprocessarBase::btn_ClienteMacClick(TObject*) {
  edtClienteMac->SetFocus();
  Variant v = F_PesquisaGlobalXE->Open(
      "SELECT CODIGO_CLIENTE \"Código\", RAZAO_SOCIAL \"Razão Social\", NOME_FANTAZIA \"Fantasia\"\n"
      "  FROM ZELOR_FIN.CLIENTE\n"
      " ORDER BY CODIGO_CLIENTE",
      1, 2, 3, pgWordSearch, "");
  if (v.IsNull()) return;
  edtClienteMac->SetValue(v.AsFloat());
  // Setting the value from code does not leave the field, so the exit handler is called here to
  // refresh the name.
  edtClienteMacExit(edtClienteMac);
}

void TF_ParametrosVendaDetalheReprocessarBase::edtClienteMacExit(TObject*) {
  const double codigo = edtClienteMac->Value();
  if (codigo == 0) {
    lblClienteMac->SetCaption("<Todos>");
    return;
  }
  Variant nome = BuscaValorCampo("ZELOR_FIN.CLIENTE", "NOME_FANTAZIA", "CODIGO_CLIENTE", Variant(codigo));
  lblClienteMac->SetCaption(nome.IsNull() ? "" : nome.AsString());
}

TDateTime TF_ParametrosVendaDetalheReprocessarBase::LeData(TcxDateEdit* edit) {
  TDateTime d = edit->Date();
  // Zero or less counts as no date. Abort raises a silent exception that unwinds through
  // DatasValidas and B_OKClick, so the return below is reached only with a positive date.
  if (d.Val <= 0) {
    MessageDlg("Informe uma data válida.", mtInformation, Buttons({mbOK}));
    edit->SetFocus();
    Abort();
  }
  return d;
}

void TF_ParametrosVendaDetalheReprocessarBase::B_OKClick(TObject*) {
  // Taking the focus away makes the edit being typed in finish its entry before its value is read
  // below.
  SetActiveControl(nullptr);
  const TDateTime hoje = Date();
  if (!DatasValidas(hoje)) Abort();
  pnlAguarde->SetVisible(true);
  try {
    Executa(edtClienteMac->Value());
  } catch (...) {
    // The panel must go away on failure too; the rethrow keeps the error visible and skips the
    // success message.
    pnlAguarde->SetVisible(false);
    throw;
  }
  pnlAguarde->SetVisible(false);
  MessageDlg("Reprocessamento concluído com sucesso!", mtInformation, Buttons({mbOK}));
}

// ---------------------------------------------------------------- accumulation

TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::TF_ParametrosVendaDetalheReprocessarMaiorAcumulo(TComponent* owner)
    : TF_ParametrosVendaDetalheReprocessarBase(owner) {
  SetCaption("Reprocessar Maior Acúmulo");
  make<TLabel>("lblPeriodo").Caption("Período");
  edtDataInicial = make<TcxDateEdit>("edtDataInicial");
  make<TLabel>("lblAte").Caption("até");
  edtDataFinal = make<TcxDateEdit>("edtDataFinal");
  // Back to the last finished business day: Sunday 3, Monday and Tuesday 4, else 2.
  const TDateTime base = DataBase();
  const int dia = DayOfWeek(base);  // 1 = Sunday
  // For example, a Monday goes back 4 days to Thursday, a Tuesday 4 to Friday, and a Wednesday 2
  // to Monday.
  const int recua = dia == 1 ? 3 : (dia == 2 || dia == 3) ? 4 : 2;
  edtDataInicial->SetDate(TDateTime(base.Val - recua));
  edtDataFinal->SetDate(edtDataInicial->Date());
}

bool TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::DatasValidas(TDateTime hoje) {
  const TDateTime inicial = LeData(edtDataInicial), final_ = LeData(edtDataFinal);
  // Floor drops the time, so whole days are compared: with today at 45000, 44999.9 passes and
  // 45000.0 is refused.
  if (std::floor(inicial.Val) >= std::floor(hoje.Val) || std::floor(final_.Val) >= std::floor(hoje.Val)) {
    MessageDlg("Não é permitido reprocessar datas igual ou superior a data de hoje. Por favor, informe outro período e "
               "repita a operação!",
               mtInformation, Buttons({mbOK}));
    return false;
  }
  return true;
}

void TF_ParametrosVendaDetalheReprocessarMaiorAcumulo::Executa(double cliente) {
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().Add(" BEGIN ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE(:CLIENTE, :DATA_INICIO, :DATA_FIM);");
  // The commit sits in the same block after the calculation, so an error raised by the calculation
  // skips it.
  q.SQL().Add("  COMMIT; end;");
  q.ParamByName("CLIENTE").SetAsFloat(cliente);
  q.ParamByName("DATA_INICIO").SetAsDate(edtDataInicial->Date());
  q.ParamByName("DATA_FIM").SetAsDate(edtDataFinal->Date());
  q.ExecSQL();
}

// ------------------------------------------------------------------- exposure

TF_ParametrosVendaDetalheReprocessarMaiorExposicao::TF_ParametrosVendaDetalheReprocessarMaiorExposicao(
    TComponent* owner)
    : TF_ParametrosVendaDetalheReprocessarBase(owner) {
  SetCaption("Reprocessar Maior Exposição Cliente");
  make<TLabel>("lblDataBase").Caption("Data Base");
  edtDataBase = make<TcxDateEdit>("edtDataBase");
  edtDataBase->SetDate(DataBase());
}

bool TF_ParametrosVendaDetalheReprocessarMaiorExposicao::DatasValidas(TDateTime hoje) {
  // Today itself is accepted here, unlike in the accumulation dialog, so the default from DataBase
  // can be run as it stands.
  if (std::floor(LeData(edtDataBase).Val) > std::floor(hoje.Val)) {
    MessageDlg("Atenção! Não é permitido reprocessar informando uma Data maior que a data do sistema.", mtInformation,
               Buttons({mbOK}));
    return false;
  }
  return true;
}

void TF_ParametrosVendaDetalheReprocessarMaiorExposicao::Executa(double cliente) {
  ConsultaSessao consulta;
  TFDQuery& q = consulta.q;
  q.SQL().Add(" BEGIN ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO(:CLIENTE, :DATA_BASE);");
  q.SQL().Add("  COMMIT; end;");
  q.ParamByName("CLIENTE").SetAsFloat(cliente);
  q.ParamByName("DATA_BASE").SetAsDate(edtDataBase->Date());
  q.ExecSQL();
}
