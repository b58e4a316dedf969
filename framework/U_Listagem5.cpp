/*
 * Builds the column listing from a data grid or from a grid view. The CriaRelatorio overloads take
 * the dataset from their source, choose an alignment for each column and hand it to Coluna, which
 * creates the header label and the bound text as a pair. DataSet must be set before Coluna runs,
 * because the text is bound to it there.
 */
#include "framework/U_Listagem5.h"

TF_Listagem5* F_Listagem5 = nullptr;

namespace {

bool Numero(TFieldType t) {
  switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftLargeint:
      return true;
    default:
      return false;
  }
}

}  // namespace

TF_Listagem5::TF_Listagem5(TComponent* owner) : TF_Relatorio_Default5(owner) {
  SetName("F_Listagem5");
  QRBand2->Height = 66;
  QRShape2->Enabled = false;
  ShapeRodape->Enabled = false;
  QRBand4->TopLine = true;
  DetailBand1 = new TQRBand(this, rbDetail);
  DetailBand1->SetName("DetailBand1");
  DetailBand1->Height = 17;
  ColumnHeaderBand1 = new TQRBand(this, rbColumnHeader);
  ColumnHeaderBand1->SetName("ColumnHeaderBand1");
  ColumnHeaderBand1->Color = clSilver;
  ColumnHeaderBand1->Height = 20;
  // The header stands before the detail here, although the detail band was created first.
  bands_ = {QRBand2, ColumnHeaderBand1, DetailBand1, QRBand4};
}

void TF_Listagem5::Coluna(const std::string& caption, const std::string& campo, int largura, TAlignment alinhamento) {
  const double left = ColumnHeaderBand1->NextLeft();
  auto* titulo = new TQRLabel(this, ColumnHeaderBand1);
  titulo->Left = left;
  titulo->Caption = caption;
  titulo->AutoSize = false;
  titulo->Width = largura;
  titulo->Font.bold = true;
  titulo->Transparent = true;
  titulo->Alignment = alinhamento;
  auto* dado = new TQRDBText(this, DetailBand1);
  dado->DataSet = DataSet;
  dado->DataField = campo;
  dado->AutoSize = false;
  dado->Left = titulo->Left;
  dado->Width = titulo->Width;
  dado->Alignment = alinhamento;
  // Runs last, when position and width of both controls are final.
  EncaixaColuna(ColumnHeaderBand1, DetailBand1, titulo, dado);
}

void TF_Listagem5::CriaRelatorio(TDBGrid* Grid) {
  DataSet = Grid ? Grid->DataSet() : nullptr;
  if (!DataSet) return;
  for (int i = 0; i < Grid->Columns().Count(); ++i) {
    TColumn* c = Grid->Columns()[i];
    TField* f = DataSet->FindField(c->FieldName());
    // A column whose name matches no field of the dataset gives a null field and is left-aligned.
    Coluna(c->Title().Caption, c->FieldName(), c->Width(), f && Numero(f->DataType()) ? taRightJustify : taLeftJustify);
  }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBTableView* cxGridTV) {
  DataSet = cxGridTV ? cxGridTV->DataController().DataSet() : nullptr;
  if (!DataSet) return;
  for (int i = 0; i < cxGridTV->ColumnCount(); ++i) {
    TcxGridDBColumn* c = cxGridTV->Columns(i);
    TField* f = DataSet->FindField(c->DataBinding.FieldName);
    // Wider than the data grid rule: a ftString column goes right here but left in the TDBGrid
    // overload.
    const bool direita =
        f && (Numero(f->DataType()) || f->DataType() == ftString || f->DataType() == ftDateTime);
    Coluna(c->Caption(), c->DataBinding.FieldName, c->Width(), direita ? taRightJustify : taLeftJustify);
  }
}

void TF_Listagem5::CriaRelatorio(TcxGridDBBandedTableView* cxGridBDTV) {
  // The cast selects the table view overload; without it the call would pick this same overload
  // and recurse without end.
  CriaRelatorio(static_cast<TcxGridDBTableView*>(cxGridBDTV));
}
