/*
 * Declares a viewer control that keeps a laid-out report with a current page number, and the form
 * that hosts it among its tool bar, page entry box, zoom combo and popup menu. The viewer's
 * navigation methods are thin wrappers over GotoPage, so the page limits are applied in one place.
 * The viewer tells its owner about page and status changes through two notify events, and the form
 * declares a handler for each.
 */
#pragma once
// The report preview window: a laid-out banded report with paging, page
// number entry, zoom, keyboard scrolling and printing.
#include <functional>
#include <string>

#include "platform/components/NumEdit.h"
#include "platform/print/Report.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

// One scroll bar of the viewer's scroll box.
struct TScrollBarState {
  // Plain values with no checks of their own: assigning Position does not compare it with Range.
  int Position = 0;
  int Range = 0;
  int Increment = 8;
};

enum TppZoomSetting { zsPageWidth, zsWholePage, zsPercentage };

// The viewer: the pages of a report and the page on screen.
class TppViewer : public TCustomControl {
 public:
  explicit TppViewer(TComponent* owner) : TCustomControl(owner) {}
  UI_CLASS(TppViewer)
  print::report::TBandedReport* Report = nullptr;
  // The report's pages, once rendered.
  const print::report::LaidOut& Pages() const { return layout_; }
  // False until a render has happened; before that the layout is empty, so PageCount is 0 while
  // AbsolutePageNo already answers 1.
  bool Rendered() const { return rendered_; }
  void Render();
  int PageCount() const { return static_cast<int>(layout_.pages.size()); }
  int AbsolutePageNo() const { return page_; }
  // Beyond the last page: the last page; before the first: the first.
  void GotoPage(int page);
  void FirstPage() { GotoPage(1); }
  void PriorPage() { GotoPage(page_ - 1); }
  // Needs no check against PageCount, because GotoPage brings an excess page back: on page 5 of 5
  // it asks for 6 and stays on 5.
  void NextPage() { GotoPage(page_ + 1); }
  void LastPage() { GotoPage(PageCount()); }
  void Print();
  // Public fields without setters, so assigning a zoom setting or percentage runs no code by
  // itself.
  TppZoomSetting ZoomSetting = zsPageWidth;
  int ZoomPercentage = 100;
  TScrollBarState HorzScrollBar, VertScrollBar;
  int ClientHeight = 600;
  std::string Status;
  TNotifyEvent OnPageChange, OnStatusChange;

 private:
  void SetStatus(std::string s);
  print::report::LaidOut layout_;
  bool rendered_ = false;
  int page_ = 1;
};

class TF_Preview : public TForm {
 public:
  explicit TF_Preview(TComponent* owner);

  // The control pointers have no initial value here, so the constructor has to set each one before
  // a handler can use it.
  TppViewer* ppViewer1;
  TPanel* Panel1;
  TLabel* L_Status;
  TLabel* Label1;
  TToolBar* ToolBar1;
  TSpeedButton* B_Imprime;
  TToolButton* ToolButton7;
  TSpeedButton* B_Sair;
  TPanel* Panel4;
  TPanel* Panel2;
  TSpeedButton* SpeedButton3;
  TSpeedButton* SpeedButton4;
  TSpeedButton* SpeedButton5;
  TSpeedButton* SpeedButton6;
  TNumEdit* NumEdit1;
  TLabel* Label2;
  TPanel* Panel3;
  TLabel* Label3;
  TPopupMenu* PopupMenu1;
  TMenuItem* Imprime1;
  TMenuItem* N1;
  TMenuItem* Irparapgina1;
  TMenuItem* Zoom1;
  TMenuItem* N3;
  TMenuItem* Sair1;
  TComboBox* AdrockComboBox1;

  void Execute(print::report::TBandedReport* Report);
  bool Executed() const { return Executed_; }

  void FormShow(TObject* Sender);
  void NumEdit1Enter(TObject* Sender);
  void NumEdit1Exit(TObject* Sender);
  // Key arrives by reference, so a change made in the handler is seen by the code that raised the
  // event.
  void NumEdit1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
  void ppViewer1PageChange(TObject* Sender);
  void ppViewer1StatusChange(TObject* Sender);
  void AdrockComboBox1Change(TObject* Sender);
  void SpeedButton3Click(TObject* Sender);
  void SpeedButton4Click(TObject* Sender);
  void SpeedButton5Click(TObject* Sender);
  void SpeedButton6Click(TObject* Sender);
  void B_ImprimeClick(TObject* Sender);
  void B_SairClick(TObject* Sender);
  void Imprime1Click(TObject* Sender);
  void Sair1Click(TObject* Sender);
  void Irparapgina1Click(TObject* Sender);
  void Zoom1Click(TObject* Sender);

 private:
  bool Executed_ = false;
};

extern TF_Preview* F_Preview;
