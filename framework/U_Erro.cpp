/*
 * Shows an error to the user in one of two ways, chosen by the text of the exception. Translate
 * normally asks the database for a readable message, puts it in the memo and keeps the original
 * text for the copy command. A text containing CTB_ONLINE goes to MostraInconsistencias instead,
 * which records the inconsistencies, shows them in their own form and clears them afterwards.
 */
#include "framework/U_Erro.h"

#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

TF_Erro* F_Erro = nullptr;

namespace {
std::string MensagemDe(const std::exception& E) {
  if (auto* ex = dynamic_cast<const Exception*>(&E)) return ex->Message();
  return E.what();
}

void ExecutaBloco(const std::string& bloco) {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().Add(bloco);
  q.ExecSQL();
}
}  // namespace

TF_Erro::TF_Erro(TComponent* owner) : TForm(owner) {
  SetCaption("Mensagem");
  SetBorderStyle(bsNone);
  SetColor(clWhite);
  SetPosition(poScreenCenter);
  TFont azul;
  azul.Color = clNavy;
  TFont botao = azul;
  botao.Style = fsBold;
  Image1 = make<TImage>("Image1").Align(alClient).Stretch(true);
  SpeedButton1 = make<TSpeedButton>("SpeedButton1").Caption("&OK").Flat(true).Font(botao)
                     .OnClick(this, &TF_Erro::SpeedButton1Click);
  Image2 = make<TImage>("Image2");
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  Copiarinformaestcnicas1 = make<TMenuItem>("Copiarinformaestcnicas1").Parent(PopupMenu1)
                                .Caption("Copiar informações técnicas")
                                .OnClick(this, &TF_Erro::Copiarinformaestcnicas1Click);
  Fechar1 = make<TMenuItem>("Fechar1").Parent(PopupMenu1).Caption("Fechar").ShortCut(VK_RETURN)
                .OnClick(this, &TF_Erro::SpeedButton1Click);
  Memo1 = make<TMemo>("Memo1").ReadOnly(true).Color(clWhite).Font(azul).PopupMenu(PopupMenu1);
}

void TF_Erro::Translate(TObject*, const std::exception& E) {
  const std::string mensagem = MensagemDe(E);
  if (mensagem.find("CTB_ONLINE") != std::string::npos) {
    MostraInconsistencias();
    return;
  }
  // Kept in the form because the copy command reads it while the dialog is open. The CTB_ONLINE
  // path returns before this and leaves the former text.
  sMensagemTecnica = mensagem;
  {
    // The inner block destroys the query before ShowModal, so no cursor stays open while the user
    // reads.
    TQuery q(this);
    q.DatabaseName = "Data_Base";
    q.SQL().Add("select zelor.pkg_erro.mensagem_erro(:1) mensagem from dual");
    q.ParamByName("1").SetAsString(mensagem);
    q.Open();
    Memo1->SetText(q.FieldByName("mensagem").AsString());
  }
  ShowModal();
}

void TF_Erro::MostraInconsistencias() {
  ExecutaBloco(std::string("BEGIN") + "  ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
  // Runs on success and on failure alike. The global pointer is cleared before the form is
  // deleted, so nothing can reach a form that is being destroyed; the recorded rows go last, once
  // the form's query is gone.
  auto libera = [] {
    TF_ProcessarContabilizacaoInconsistencia* f = F_ProcessarContabilizacaoInconsistencia;
    F_ProcessarContabilizacaoInconsistencia = nullptr;
    delete f;
    ExecutaBloco(std::string("BEGIN") + "  ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                 "  DELETE ZELOR_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
  };
  try {
    Application->CreateForm(F_ProcessarContabilizacaoInconsistencia);
    TQuery* q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
    // Closed first so that Open reads the rows recorded just above, even if the query was already
    // open.
    q->Close();
    q->Open();
    if (!q->IsEmpty()) F_ProcessarContabilizacaoInconsistencia->ShowModal();
  } catch (...) {
    libera();
    throw;
  }
  libera();
}

// Serves both the OK button and the Fechar menu item; setting a modal result is what ends
// ShowModal in Translate.
void TF_Erro::SpeedButton1Click(TObject*) { SetModalResult(mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(TObject*) {
  TStringList texto;
  texto.Add("****** Mensagem Exibida ******");
  texto.Add(Memo1->Text());
  texto.Add("");
  texto.Add("****** Mensagem Técnica ******");
  texto.Add(sMensagemTecnica);
  Clipboard()->SetAsText(texto.Text());
}
