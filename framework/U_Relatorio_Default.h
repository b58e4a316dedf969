#pragma once
// The banded base report page: an A4 page with the current company's logo,
// a title and the standard footer, from which the listing pages derive. Its
// elements are placed in screen units, 718 of them between the margins of a
// portrait page, and laid out by the printing layer's banded-report model.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/DB.h"
#include "platform/rtl/StringList.h"
#include "platform/print/DataSetRows.h"
#include "platform/print/Report.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"

class TQRBand;

// What every element of a band has: a box in screen units, a font, an alignment.
class TQRPrintable : public TComponent {
 public:
  TQRPrintable(TComponent* owner, TQRBand* band);
  ~TQRPrintable() override;
  const char* ClassName() const override { return "TQRPrintable"; }
  TQRBand* Band() const { return band_; }
  double Left = 0, Top = 0, Width = 0, Height = 17;
  bool Enabled = true;
  bool AutoSize = true;
  bool Transparent = false;
  print::report::Font Font;
  TAlignment Alignment = taLeftJustify;
  // Called with the text about to print; may change it.
  std::function<void(TQRPrintable& Sender, std::string& Value)> OnPrint;

 private:
  TQRBand* band_;
};

class TQRLabel : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  const char* ClassName() const override { return "TQRLabel"; }
  std::string Caption;
};

class TQRDBText : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  const char* ClassName() const override { return "TQRDBText"; }
  TDataSet* DataSet = nullptr;
  std::string DataField;
};

// Lines of text that wrap within the box; the band grows to hold them.
class TQRRichText : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  const char* ClassName() const override { return "TQRRichText"; }
  TStringList Lines;
};

enum TQRSysDataType { qrsDate, qrsDateTime, qrsPageNumber };
class TQRSysData : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  const char* ClassName() const override { return "TQRSysData"; }
  TQRSysDataType Data = qrsDateTime;
  std::string Text;
};

class TQRImage : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  const char* ClassName() const override { return "TQRImage"; }
  TPicture Picture;
  bool Stretch = false;
};

// A horizontal line across its box.
class TQRShape : public TQRPrintable {
 public:
  using TQRPrintable::TQRPrintable;
  const char* ClassName() const override { return "TQRShape"; }
};

enum TQRBandType {
  rbPageHeader, rbColumnHeader, rbDetail, rbPageFooter, rbGroupHeader, rbGroupFooter, rbSummary, rbSubDetail
};

class TQRBand : public TComponent {
 public:
  TQRBand(TComponent* owner, TQRBandType type);
  const char* ClassName() const override { return "TQRBand"; }
  TQRBandType BandType;
  double Height = 40;
  double Width = 718;
  TColor Color = clWhite;
  bool Enabled = true;
  // A line along the band's top edge.
  bool TopLine = false;
  // Elements in the order they were added.
  const std::vector<TQRPrintable*>& Elements() const { return elements_; }
  // Where the report pack puts an element appended to the band.
  double NextLeft() const;
  // Takes an element out before it is freed on its own.
  void Remove(TQRPrintable* element);
  // Before each print, with the elements as they stand; PrintBand false skips it.
  std::function<void(TQRBand& Sender, bool& PrintBand)> BeforePrint;
  // After each print.
  std::function<void(TQRBand& Sender, bool BandPrinted)> AfterPrint;

 private:
  friend class TQRPrintable;
  std::vector<TQRPrintable*> elements_;
};

// A group of the report's rows: the header prints when Expression's field
// changes, FooterBand at the break.
class TQRGroup : public TQRBand {
 public:
  explicit TQRGroup(TComponent* owner) : TQRBand(owner, rbGroupHeader) {}
  const char* ClassName() const override { return "TQRGroup"; }
  std::string Expression;
  TQRBand* FooterBand = nullptr;
};

// Rows of their own printed after each row of the report: a header, a band
// per row of DataSet, a footer.
class TQRSubDetail : public TQRBand {
 public:
  explicit TQRSubDetail(TComponent* owner) : TQRBand(owner, rbSubDetail) {}
  const char* ClassName() const override { return "TQRSubDetail"; }
  TDataSet* DataSet = nullptr;
  TQRBand* HeaderBand = nullptr;
  TQRBand* FooterBand = nullptr;
  bool PrintIfEmpty = true;
};

enum TPrinterOrientation { poPortrait, poLandscape };

class TF_Relatorio_Default : public TComponent {
 public:
  explicit TF_Relatorio_Default(TComponent* owner);
  ~TF_Relatorio_Default() override;
  const char* ClassName() const override { return "TF_Relatorio_Default"; }

  TQRBand* QRBand2;
  TQRImage* QRImage1;
  TQRLabel* QRLabel1;
  TQRShape* QRShape1;
  TQRBand* QRBand4;
  TQRShape* QRShape2;
  TQRLabel* QRLabel4;
  TQRLabel* QRLabel5;
  TQRSysData* QRSysData1;
  TQRLabel* QRLabel6;
  TQRSysData* QRSysData2;

  std::string ReportTitle;
  TPrinterOrientation Orientation() const { return orientation_; }
  void SetOrientation(TPrinterOrientation o);
  bool PrintIfEmpty = false;
  // The rows the detail band prints; none: the page prints once without rows.
  TDataSet* DataSet = nullptr;

  // The report's before-print event.
  void F_Relatorio_DefaultBeforePrint(TObject* Sender);
  std::function<void(TObject*)> BeforePrint;

  // The bands as the printing layer lays them out.
  print::report::LaidOut Prepare();
  void Preview();
  void Print();
  // The PDF a person opens (whole or not at all).
  void SavePdf(const std::string& path);

 protected:
  std::vector<TQRBand*> bands_;
  // A band of a descendant, in printing order; sub-details bring their header
  // and footer, groups their footer.
  void AdicionaBanda(TQRBand* banda);
  // A descendant's own bands and events, added after the designed bands.
  virtual void CompletaRelatorio(print::report::TBandedReport& relatorio) { (void)relatorio; }
  // A column just placed after the others: once the columns outgrow a
  // portrait page the page turns to landscape; a column that still does not
  // fit is left out (and freed).
  void EncaixaColuna(TQRBand* cabecalho, TQRBand* detalhe, TQRLabel* titulo, TQRDBText* dado);
  // Millimetres per screen unit.
  static double Mm(double units);

 private:
  print::report::TBandedReport Build(std::vector<std::unique_ptr<print::DataSetRows>>& rows);
  TPrinterOrientation orientation_ = poPortrait;
};
