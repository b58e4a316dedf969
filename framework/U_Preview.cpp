/*
 * Shows a prepared report in a maximised modal window with page navigation, zoom and printing.
 * TppViewer holds the layout and the current page and announces changes through OnPageChange and
 * OnStatusChange, which the form uses to update the page box and the status label. Rendering is
 * tied to the focus: FormShow clears Executed_, and the first entry into NumEdit1 renders the
 * report. Buttons, menu items and keys then act on the viewer, and its page changes go through
 * GotoPage.
 */
#include "framework/U_Preview.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_Preview* F_Preview = nullptr;

// The text is stored before the event fires, because the handler reads it back from Status.
void TppViewer::SetStatus(std::string s) {
  Status = std::move(s);
  if (OnStatusChange) OnStatusChange(this);
}

// Prepares the layout and goes to the first page. Without a report it returns early and leaves the
// viewer as it was.
void TppViewer::Render() {
  if (!Report) return;
  SetStatus("Gerando o relatório...");
  layout_ = Report->Prepare();
  rendered_ = true;
  // No real page has number 0, so GotoPage(1) counts as a change and OnPageChange fires even if
  // page 1 was showing before.
  page_ = 0;
  GotoPage(1);
}

// Any number is accepted and brought into range: with 5 pages, 9 becomes 5 and 0 becomes 1. The
// status is refreshed on every call, the event only when the page differs.
void TppViewer::GotoPage(int page) {
  // At least 1, because std::clamp needs an upper bound that is not below the lower one, even for
  // a layout without pages.
  const int ultima = std::max(1, PageCount());
  page = std::clamp(page, 1, ultima);
  const bool mudou = page != page_;
  page_ = page;
  if (mudou && OnPageChange) OnPageChange(this);
  SetStatus("Página " + std::to_string(page_) + " de " + std::to_string(PageCount()));
}

void TppViewer::Print() {
  // The dialog's page limits come from PageCount, so the layout has to exist first. Render returns
  // quietly without a report, which is why Report is tested only afterwards.
  if (!rendered_) Render();
  if (!Report) return;
  // The report pack's print dialog comes first; cancelling it prints nothing.
  TPrintDialog dialogo(nullptr);
  dialogo.SetOptions(poPageNums);
  dialogo.SetMinPage(1);
  dialogo.SetMaxPage(std::max(1, PageCount()));
  dialogo.SetFromPage(1);
  dialogo.SetToPage(std::max(1, PageCount()));
  if (!dialogo.Execute()) return;
  Report->Print();
}

TF_Preview::TF_Preview(TComponent* owner) : TForm(owner) {
  SetCaption("Visualização");
  SetWindowState(wsMaximized);
  SetPosition(poScreenCenter);
  ppViewer1 = make<TppViewer>("ppViewer1").Align(alClient);
  ppViewer1->OnPageChange = ui::Bind(this, &TF_Preview::ppViewer1PageChange);
  ppViewer1->OnStatusChange = ui::Bind(this, &TF_Preview::ppViewer1StatusChange);
  Panel1 = make<TPanel>("Panel1").Align(alBottom);
  L_Status = make<TLabel>("L_Status").Parent(Panel1).Font(TFont{"MS Sans Serif", 8, clWindowText, fsBold});
  Label1 = make<TLabel>("Label1").Parent(Panel1);
  ToolBar1 = make<TToolBar>("ToolBar1").Align(alTop).ShowCaptions(true);
  B_Sair = make<TSpeedButton>("B_Sair").Parent(ToolBar1).Caption("&Sair").Hint("Fechar a janela")
               .OnClick(this, &TF_Preview::B_SairClick);
  B_Imprime = make<TSpeedButton>("B_Imprime").Parent(ToolBar1).Caption("&Imprime").Hint("Imprimir o relatório")
                  .OnClick(this, &TF_Preview::B_ImprimeClick);
  ToolButton7 = make<TToolButton>("ToolButton7").Parent(ToolBar1).Style(tbsDivider);
  Panel4 = make<TPanel>("Panel4").Parent(ToolBar1);
  Panel2 = make<TPanel>("Panel2").Parent(ToolBar1);
  NumEdit1 = make<TNumEdit>("NumEdit1").Parent(Panel2).Hint("Ir para a página ...").TabStop(true)
                 .OnEnter(this, &TF_Preview::NumEdit1Enter).OnExit(this, &TF_Preview::NumEdit1Exit)
                 .OnKeyDown(this, &TF_Preview::NumEdit1KeyDown);
  NumEdit1->SetDecimals(0);
  NumEdit1->SetAlignment(taCenter);
  NumEdit1->SetValue(1);
  SpeedButton3 = make<TSpeedButton>("SpeedButton3").Parent(Panel2).Hint("Primeira página")
                     .OnClick(this, &TF_Preview::SpeedButton3Click);
  SpeedButton4 = make<TSpeedButton>("SpeedButton4").Parent(Panel2).Hint("Página anterior")
                     .OnClick(this, &TF_Preview::SpeedButton4Click);
  SpeedButton5 = make<TSpeedButton>("SpeedButton5").Parent(Panel2).Hint("Próxima página")
                     .OnClick(this, &TF_Preview::SpeedButton5Click);
  SpeedButton6 = make<TSpeedButton>("SpeedButton6").Parent(Panel2).Hint("Última página")
                     .OnClick(this, &TF_Preview::SpeedButton6Click);
  Label2 = make<TLabel>("Label2").Parent(Panel2).Caption("Paginação");
  Panel3 = make<TPanel>("Panel3").Parent(ToolBar1);
  Label3 = make<TLabel>("Label3").Parent(Panel3).Caption("Zoom");
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Imprime1 = make<TMenuItem>("Imprime1").Menu(PopupMenu1).Caption("Imprime").ShortCut(16464)
                 .OnClick(this, &TF_Preview::Imprime1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Irparapgina1 = make<TMenuItem>("Irparapgina1").Menu(PopupMenu1).Caption("Ir para página ...").ShortCut(16455)
                     .OnClick(this, &TF_Preview::Irparapgina1Click);
  Zoom1 = make<TMenuItem>("Zoom1").Menu(PopupMenu1).Caption("Zoom").ShortCut(16474).OnClick(this, &TF_Preview::Zoom1Click);
  N3 = make<TMenuItem>("N3").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("Sair").ShortCut(27).OnClick(this, &TF_Preview::Sair1Click);
  AdrockComboBox1 = make<TComboBox>("AdrockComboBox1").Parent(Panel3).Hint("Zoom").Style(csDropDownList)
                        .Items({"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%",
                                "100%", "150%"})
                        .OnChange(this, &TF_Preview::AdrockComboBox1Change);
  // The focus must start in NumEdit1, as its OnEnter renders the report. With another control
  // first, the viewer would stay empty until the page box was entered or something was printed.
  SetActiveControl(NumEdit1);
  OnShow = ui::Bind(this, &TF_Preview::FormShow);
}

// Blocks until the window closes. The viewer keeps the bare pointer, so the report must outlive
// the call.
void TF_Preview::Execute(print::report::TBandedReport* Report) {
  ppViewer1->Report = Report;
  ShowModal();
}

void TF_Preview::FormShow(TObject*) {
  // Cleared at each showing, so that a form used again renders its new report.
  Executed_ = false;
  AdrockComboBox1->SetItemIndex(0);
  // Matches item 0, "Largura da Página", so the list and the viewer start in agreement.
  ppViewer1->ZoomSetting = zsPageWidth;
}

void TF_Preview::NumEdit1Enter(TObject*) {
  // The box gets the focus back after each zoom change, and the report must not be generated again
  // each time.
  if (Executed_) return;
  ppViewer1->Render();
  // Set only after Render returns, so an exception there leaves the next entry free to try again.
  Executed_ = true;
}

// Leaving the box is what jumps to the typed page; the Enter key calls this too. GotoPage handles
// numbers out of range.
void TF_Preview::NumEdit1Exit(TObject*) { ppViewer1->GotoPage(static_cast<int>(NumEdit1->Value())); }

void TF_Preview::NumEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift) {
  TScrollBarState& v = ppViewer1->VertScrollBar;
  TScrollBarState& h = ppViewer1->HorzScrollBar;
  // Lowest scroll position: with a Range of 1000 and a ClientHeight of 400 it is 600, and 0 when
  // the page fits the window.
  const int fundo = std::max(0, v.Range - ppViewer1->ClientHeight);
  switch (Key) {
    case VK_RETURN: NumEdit1Exit(Sender); break;
    case VK_PRIOR:
      if (v.Position != 0) {
        v.Position = std::max(0, v.Position - 10 * v.Increment);
      } else {
        ppViewer1->PriorPage();
        v.Position = fundo;
      }
      break;
    case VK_NEXT:
      // Scrolls by ten increments and turns the page only from the very bottom. With fundo 600 and
      // Increment 8, position 560 goes to min(600, 640) = 600, and the next press opens the
      // following page at its top.
      if (v.Position != fundo) {
        v.Position = std::min(fundo, v.Position + 10 * v.Increment);
      } else {
        ppViewer1->NextPage();
        v.Position = 0;
      }
      break;
    case VK_END:
      // Ctrl must be the only modifier held; any other combination moves within the page.
      if (Shift == ssCtrl) ppViewer1->LastPage();
      else v.Position = fundo;
      break;
    case VK_HOME:
      if (Shift == ssCtrl) ppViewer1->FirstPage();
      else v.Position = 0;
      break;
    case VK_LEFT: h.Position -= h.Increment; break;
    case VK_RIGHT: h.Position += h.Increment; break;
    case VK_UP: v.Position -= v.Increment; break;
    case VK_DOWN: v.Position += v.Increment; break;
    default: break;
  }
}

void TF_Preview::ppViewer1PageChange(TObject*) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }
void TF_Preview::ppViewer1StatusChange(TObject*) { L_Status->SetCaption(ppViewer1->Status); }

void TF_Preview::AdrockComboBox1Change(TObject*) {
  const std::string item = AdrockComboBox1->Text();
  if (item == "Largura da Página") {
    ppViewer1->ZoomSetting = zsPageWidth;
  } else if (item == "Página Inteira") {
    ppViewer1->ZoomSetting = zsWholePage;
  } else {
    ppViewer1->ZoomSetting = zsPercentage;
    // Percent items lose their last character before conversion, so "75%" gives 75. Text that is
    // not a number falls back to 100.
    ppViewer1->ZoomPercentage = item == "Tamanho Normal" ? 100 : StrToIntDef(item.substr(0, item.size() - 1), 100);
  }
  // Back to the page box, whose key handler does the scrolling.
  if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TF_Preview::SpeedButton3Click(TObject*) { ppViewer1->FirstPage(); }
void TF_Preview::SpeedButton4Click(TObject*) { ppViewer1->PriorPage(); }
void TF_Preview::SpeedButton5Click(TObject*) { ppViewer1->NextPage(); }
void TF_Preview::SpeedButton6Click(TObject*) { ppViewer1->LastPage(); }
void TF_Preview::B_ImprimeClick(TObject*) { ppViewer1->Print(); }
void TF_Preview::B_SairClick(TObject*) { Close(); }
// Goes through the button, so that menu and toolbar share one handler.
void TF_Preview::Imprime1Click(TObject*) { B_Imprime->Click(); }
void TF_Preview::Sair1Click(TObject*) { B_Sair->Click(); }
// Only moves the focus; the jump follows when the typed number is confirmed with Enter or the box
// is left.
void TF_Preview::Irparapgina1Click(TObject*) {
  if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}
void TF_Preview::Zoom1Click(TObject*) {
  if (AdrockComboBox1->CanFocus()) AdrockComboBox1->SetFocus();
}
