/*
 * Translates a page designed as bands of positioned elements into the printing layer's report,
 * then lays it out, previews, prints or saves it. Elements register themselves with their band on
 * construction, and descendants add bands to bands_ behind the standard header and footer.
 * Prepare, Preview, Print and SavePdf each call Build afresh, so changes made to the design
 * between two calls take effect. Build returns a report holding raw pointers to the row adapters
 * and to the design bands, which must therefore outlive it.
 */
#include "framework/U_Relatorio_Default.h"

#include <algorithm>

#include "framework/U_LibraryDB.h"

namespace {

print::report::Align Alinhamento(TAlignment a) {
  switch (a) {
    case taRightJustify: return print::report::Align::Right;
    case taCenter: return print::report::Align::Center;
    default: return print::report::Align::Left;
  }
}

// rbDetail is handled by the default branch. The header and footer of a sub-detail do not get
// their kind here; Build assigns SubHeader and SubFooter itself.
print::report::BandKind Tipo(TQRBandType t) {
  switch (t) {
    case rbPageHeader: return print::report::BandKind::PageHeader;
    case rbColumnHeader: return print::report::BandKind::ColumnHeader;
    case rbPageFooter: return print::report::BandKind::PageFooter;
    case rbGroupHeader: return print::report::BandKind::GroupHeader;
    case rbGroupFooter: return print::report::BandKind::GroupFooter;
    case rbSummary: return print::report::BandKind::Summary;
    case rbSubDetail: return print::report::BandKind::SubDetail;
    default: return print::report::BandKind::Detail;
  }
}

print::report::Font Fonte(const char* nome, double tamanho, bool negrito = false) {
  print::report::Font f;
  f.name = nome;
  f.size = tamanho;
  f.bold = negrito;
  return f;
}

// The 718 units of a portrait line map to 190 mm, so a 60 unit band becomes about 15.9 mm high.
double Milimetros(double units) { return units * 190.0 / 718.0; }

// A band's elements as the printing layer takes them, as they stand now.
std::vector<print::report::Element> Elementos(const TQRBand* b) {
  std::vector<print::report::Element> out;
  if (b->TopLine) {
    print::report::Element linha;
    linha.kind = print::report::Element::Line;
    linha.width = Milimetros(b->Width);
    out.push_back(linha);
  }
  for (TQRPrintable* p : b->Elements()) {
    if (!p->Enabled) continue;
    print::report::Element e;
    e.left = Milimetros(p->Left), e.top = Milimetros(p->Top), e.width = Milimetros(p->Width),
    e.height = Milimetros(p->Height);
    e.font = p->Font;
    e.align = Alinhamento(p->Alignment);
    if (auto* l = dynamic_cast<const TQRLabel*>(p)) {
      e.kind = print::report::Element::Label;
      e.text = l->Caption;
    } else if (auto* d = dynamic_cast<const TQRDBText*>(p)) {
      e.kind = print::report::Element::DataText;
      e.field = d->DataField;
    } else if (auto* r = dynamic_cast<const TQRRichText*>(p)) {
      e.kind = print::report::Element::Memo;
      // The separator goes before every line but the first: "a" and "b" give "a\nb", with no
      // trailing break.
      for (int i = 0; i < r->Lines.Count(); ++i) e.text += (i ? "\n" : "") + r->Lines.Strings(i);
    } else if (auto* s = dynamic_cast<const TQRSysData*>(p)) {
      e.kind = s->Data == qrsPageNumber ? print::report::Element::PageNumber
               : s->Data == qrsDate     ? print::report::Element::SysDate
                                        : print::report::Element::SysDateTime;
      e.text = s->Text;
    } else if (auto* i = dynamic_cast<const TQRImage*>(p)) {
      // An image without a picture is dropped altogether, so nothing is passed on for it and its
      // OnPrint is not attached.
      if (i->Picture.Empty()) continue;
      e.kind = print::report::Element::Image;
      e.image.assign(i->Picture.Data().begin(), i->Picture.Data().end());
    } else if (dynamic_cast<const TQRShape*>(p)) {
      e.kind = print::report::Element::Line;
      e.height = 0;
    }
    // The closure keeps the design element's address, so that element must stay alive until the
    // output is finished.
    if (p->OnPrint) e.onPrint = [p](print::report::Element& el) { p->OnPrint(*p, el.text); };
    out.push_back(std::move(e));
  }
  return out;
}

// The band's events; its elements are read again each time it prints, so an
// event's changes show.
void Liga(print::report::Band& band, TQRBand* b) {
  band.elements = Elementos(b);
  // The event runs before the elements are read, so captions it sets appear in this very print.
  // Enabled is tested after the event too, which lets a handler suppress the band either through
  // its flag or by disabling the band.
  band.beforePrint = [b](print::report::Band& pb) {
    bool imprime = true;
    if (b->BeforePrint) b->BeforePrint(*b, imprime);
    pb.elements = Elementos(b);
    return imprime && b->Enabled;
  };
  if (b->AfterPrint) band.afterPrint = [b](print::report::Band&) { b->AfterPrint(*b, true); };
}

}  // namespace

TQRPrintable::TQRPrintable(TComponent* owner, TQRBand* band) : TComponent(owner), band_(band) {
  // Registration order becomes printing order in Elementos. A null band is allowed and leaves the
  // element outside any band.
  if (band_) band_->elements_.push_back(this);
}

TQRPrintable::~TQRPrintable() = default;

// Only forgets the pointer; the element itself is not freed, and one that is not in the band is
// ignored.
void TQRBand::Remove(TQRPrintable* element) { std::erase(elements_, element); }

TQRBand::TQRBand(TComponent* owner, TQRBandType type) : TComponent(owner), BandType(type) {}

// Measures from the rightmost edge, not from the element added last, and counts disabled elements
// too. An empty band gives 1; one element at 1 with width 120 gives 121 + 10 = 131.
double TQRBand::NextLeft() const {
  double direita = 0;
  bool algum = false;
  for (const TQRPrintable* e : elements_) {
    direita = std::max(direita, e->Left + e->Width);
    algum = true;
  }
  return algum ? direita + 10 : 1;
}

TF_Relatorio_Default::TF_Relatorio_Default(TComponent* owner) : TComponent(owner) {
  SetName("F_Relatorio_Default");
  QRBand2 = new TQRBand(this, rbPageHeader);
  QRBand2->SetName("QRBand2");
  QRBand2->Height = 60;
  QRImage1 = new TQRImage(this, QRBand2);
  QRImage1->SetName("QRImage1");
  QRImage1->Stretch = true;
  QRImage1->Left = 1, QRImage1->Top = 2, QRImage1->Width = 120, QRImage1->Height = 45;
  QRLabel1 = new TQRLabel(this, QRBand2);
  QRLabel1->SetName("QRLabel1");
  QRLabel1->Caption = "Título do Relatório";
  QRLabel1->Font = Fonte("Tahoma", 14);
  QRLabel1->Alignment = taRightJustify;
  QRLabel1->Left = 130, QRLabel1->Top = 14, QRLabel1->Width = 587, QRLabel1->Height = 23;
  QRShape1 = new TQRShape(this, QRBand2);
  QRShape1->SetName("QRShape1");
  QRShape1->Left = 0, QRShape1->Top = 52, QRShape1->Width = 718, QRShape1->Height = 1;

  QRBand4 = new TQRBand(this, rbPageFooter);
  QRBand4->SetName("QRBand4");
  QRBand4->Height = 24;
  QRShape2 = new TQRShape(this, QRBand4);
  QRShape2->SetName("QRShape2");
  QRShape2->Left = 0, QRShape2->Top = 1, QRShape2->Width = 718, QRShape2->Height = 1;
  // Keeps font, top and height equal for the footer's labels, leaving only name, left and width to
  // vary.
  auto rodape = [this](const char* nome, double left, double width) {
    auto* l = new TQRLabel(this, QRBand4);
    l->SetName(nome);
    l->Font = Fonte("Arial", 10);
    l->Left = left, l->Top = 5, l->Width = width, l->Height = 16;
    return l;
  };
  QRLabel4 = rodape("QRLabel4", 1, 220);
  QRLabel4->Caption = "ZELOR - Sistemas Corporativos";
  QRLabel5 = rodape("QRLabel5", 300, 55);
  QRLabel5->Caption = "Emissão:";
  QRSysData1 = new TQRSysData(this, QRBand4);
  QRSysData1->SetName("QRSysData1");
  QRSysData1->Data = qrsDateTime;
  QRSysData1->Font = Fonte("Arial", 10);
  QRSysData1->Left = 357, QRSysData1->Top = 5, QRSysData1->Width = 130, QRSysData1->Height = 16;
  QRLabel6 = rodape("QRLabel6", 600, 50);
  QRLabel6->Caption = "Página:";
  QRSysData2 = new TQRSysData(this, QRBand4);
  QRSysData2->SetName("QRSysData2");
  QRSysData2->Data = qrsPageNumber;
  QRSysData2->Font = Fonte("Arial", 10);
  QRSysData2->Alignment = taRightJustify;
  QRSysData2->Left = 652, QRSysData2->Top = 5, QRSysData2->Width = 65, QRSysData2->Height = 16;

  // Header and footer go in first, so bands that descendants add through AdicionaBanda come after
  // them in Build's loop.
  bands_ = {QRBand2, QRBand4};
  BeforePrint = [this](TObject* s) { F_Relatorio_DefaultBeforePrint(s); };
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

double TF_Relatorio_Default::Mm(double units) { return Milimetros(units); }

void TF_Relatorio_Default::SetOrientation(TPrinterOrientation o) { orientation_ = o; }

void TF_Relatorio_Default::F_Relatorio_DefaultBeforePrint(TObject*) {
  if (!QRImage1->Enabled || QRImage1->Tag != 0) return;
  // Tag marks the logo as already looked up. It is set before the attempt, so a failed or empty
  // lookup is not repeated at the next Build.
  QRImage1->Tag = 1;
  try {
    if (std::unique_ptr<TPicture> logo = LogotipoEmpresa(); logo && !logo->Empty()) QRImage1->Picture = *logo;
  } catch (...) {
    // The page prints with the image as designed.
  }
}

void TF_Relatorio_Default::AdicionaBanda(TQRBand* banda) {
  bands_.push_back(banda);
  // The group's footer is queued right behind its header, so a caller should not add it separately
  // or it would print twice.
  if (auto* g = dynamic_cast<TQRGroup*>(banda); g && g->FooterBand) bands_.push_back(g->FooterBand);
}

// Fills rows with the adapters that the report points to; the caller must keep that vector alive
// for as long as it uses the result.
print::report::TBandedReport TF_Relatorio_Default::Build(std::vector<std::unique_ptr<print::DataSetRows>>& rows) {
  // Has to run before any band is converted, because the event may load the logo and Elementos
  // copies the picture.
  if (BeforePrint) BeforePrint(this);
  print::report::TBandedReport r;
  r.Title = ReportTitle;
  r.Page = print::report::PageSetup::A4();
  if (orientation_ == poLandscape) r.Page.Landscape();
  if (DataSet && DataSet->Active()) {
    rows.push_back(std::make_unique<print::DataSetRows>(*DataSet));
    // The vector may move its unique_ptrs when it grows, but the adapters stay where they are, so
    // this pointer remains valid.
    r.Rows = rows.back().get();
  }
  // A sub-detail's header and footer print with it, not on their own.
  std::vector<const TQRBand*> daSubDetalhe;
  // Absent headers and footers enter this list as null, which is harmless because it is only
  // searched for bands taken from bands_.
  for (TQRBand* b : bands_)
    if (auto* sd = dynamic_cast<TQRSubDetail*>(b)) daSubDetalhe.insert(daSubDetalhe.end(), {sd->HeaderBand, sd->FooterBand});
  bool temDetalhe = false;
  for (TQRBand* b : bands_) {
    if (!b->Enabled || std::find(daSubDetalhe.begin(), daSubDetalhe.end(), b) != daSubDetalhe.end()) continue;
    if (auto* sd = dynamic_cast<TQRSubDetail*>(b)) {
      // Stays null when the sub-detail has no open data set of its own.
      print::DataSetRows* proprias = nullptr;
      if (sd->DataSet && sd->DataSet->Active()) {
        rows.push_back(std::make_unique<print::DataSetRows>(*sd->DataSet));
        proprias = rows.back().get();
      }
      print::report::SubDetailBands& bandas = r.AddSubDetail(proprias);
      bandas.printIfEmpty = sd->PrintIfEmpty;
      // Prepares one of the three sub-bands. The kind is set even for an absent or disabled
      // source, which is then switched off instead of being filled. These bands go through Liga in
      // all cases, so their elements are read again at each print.
      auto monta = [&](print::report::Band& destino, TQRBand* origem, print::report::BandKind tipo) {
        destino.kind = tipo;
        if (!origem || !origem->Enabled) {
          destino.enabled = false;
          return;
        }
        destino.height = Mm(origem->Height);
        Liga(destino, origem);
      };
      monta(bandas.header, sd->HeaderBand, print::report::BandKind::SubHeader);
      monta(bandas.detail, sd, print::report::BandKind::SubDetail);
      monta(bandas.footer, sd->FooterBand, print::report::BandKind::SubFooter);
      continue;
    }
    // Only rbDetail counts here; a page made of headers, footers and sub-details is not emptied by
    // the check at the end.
    temDetalhe = temDetalhe || b->BandType == rbDetail;
    print::report::Band& band = r.AddBand(Tipo(b->BandType), Mm(b->Height));
    if (auto* g = dynamic_cast<TQRGroup*>(b)) band.groupField = g->Expression;
    // Without band events the elements are read once, now; with them, Liga reads them again at
    // every print.
    if (b->BeforePrint || b->AfterPrint) {
      Liga(band, b);
    } else {
      band.elements = Elementos(b);
    }
  }
  // Descendants add their bands before the check for an empty report, so clearing removes theirs
  // as well.
  CompletaRelatorio(r);
  // An empty page is not printed unless asked: no rows, nothing of the detail.
  if (temDetalhe && !PrintIfEmpty && (!r.Rows || DataSet->IsEmpty())) r.Bands.clear();
  return r;
}

print::report::LaidOut TF_Relatorio_Default::Prepare() {
  // Declared before the report so that it is destroyed after it; the report's row pointers lead
  // into this vector. The three methods below depend on the same order.
  std::vector<std::unique_ptr<print::DataSetRows>> rows;
  print::report::TBandedReport r = Build(rows);
  return r.Prepare();
}

void TF_Relatorio_Default::Preview() {
  std::vector<std::unique_ptr<print::DataSetRows>> rows;
  print::report::TBandedReport r = Build(rows);
  r.Preview();
}

void TF_Relatorio_Default::Print() {
  std::vector<std::unique_ptr<print::DataSetRows>> rows;
  print::report::TBandedReport r = Build(rows);
  r.Print();
}

void TF_Relatorio_Default::SavePdf(const std::string& path) {
  std::vector<std::unique_ptr<print::DataSetRows>> rows;
  print::report::TBandedReport r = Build(rows);
  r.SavePdf(path);
}

// Expects the column to be in its bands already, and detalhe to be in bands_, since only those
// bands are widened. The caller must not use titulo or dado afterwards without knowing that the
// column was kept.
void TF_Relatorio_Default::EncaixaColuna(TQRBand* cabecalho, TQRBand* detalhe, TQRLabel* titulo, TQRDBText* dado) {
  // The width the bands gain when the page turns to landscape.
  constexpr double kGanhoPaisagem = 328;
  // A column at 700 with width 100 ends at 800, past 718, so the page turns and the bands grow to
  // 718 + 328 = 1046, where it fits. The orientation test makes this happen once; a second
  // widening would push the footer elements off the page.
  if (dado->Left + dado->Width > detalhe->Width && Orientation() == poPortrait) {
    SetOrientation(poLandscape);
    for (TQRPrintable* p : {static_cast<TQRPrintable*>(QRLabel5), static_cast<TQRPrintable*>(QRSysData1),
                            static_cast<TQRPrintable*>(QRLabel6), static_cast<TQRPrintable*>(QRSysData2)})
      p->Left += kGanhoPaisagem;
    for (TQRBand* b : bands_) b->Width += kGanhoPaisagem;
    QRLabel1->Width += kGanhoPaisagem;
  }
  // Measured again against the width as it now stands: a column ending at 1100 exceeds 1046 even
  // in landscape and is given up.
  if (dado->Left + dado->Width > detalhe->Width) {
    // Both elements leave their bands before being deleted, because their destructor does not
    // unregister them and Elementos would later follow dangling pointers.
    cabecalho->Remove(titulo);
    detalhe->Remove(dado);
    delete titulo;
    delete dado;
  }
}
