/*
 * Turns a data grid into a printable column listing. The constructor adds a header band and a
 * detail band to the inherited page, and CriaRelatorio then places a bold label on the first and a
 * bound text on the second for each visible grid column. The texts read the grid's own dataset, so
 * the listing follows its rows.
 */
#include "framework/U_Listagem.h"

TF_Listagem* F_Listagem = nullptr;

TF_Listagem::TF_Listagem(TComponent* owner) : TF_Relatorio_Default(owner) {
  SetName("F_Listagem");
  QRBand2->Height = 49;
  QRShape1->Enabled = false;
  QRShape2->Enabled = false;
  QRBand4->TopLine = true;
  ColumnHeaderBand1 = new TQRBand(this, rbColumnHeader);
  ColumnHeaderBand1->SetName("ColumnHeaderBand1");
  ColumnHeaderBand1->Color = clSilver;
  ColumnHeaderBand1->Height = 18;
  DetailBand1 = new TQRBand(this, rbDetail);
  DetailBand1->SetName("DetailBand1");
  DetailBand1->Height = 14;
  bands_ = {QRBand2, ColumnHeaderBand1, DetailBand1, QRBand4};
}

// Without a grid or a dataset no column is created. Nothing is cleared first, so a second call
// adds its columns to those already there.
void TF_Listagem::CriaRelatorio(TDBGrid* Grid) {
  DataSet = Grid ? Grid->DataSet() : nullptr;
  if (!DataSet) return;
  for (int i = 0; i < Grid->Columns().Count(); ++i) {
    TColumn* coluna = Grid->Columns()[i];
    if (!coluna->Visible()) continue;
    // Asked before the label joins the band, so that the label cannot count in its own position.
    const double left = ColumnHeaderBand1->NextLeft();
    auto* titulo = new TQRLabel(this, ColumnHeaderBand1);
    titulo->Left = left;
    titulo->Caption = coluna->Title().Caption;
    titulo->AutoSize = false;
    titulo->Width = coluna->Width();
    titulo->Font.bold = true;
    titulo->Transparent = true;
    titulo->Alignment = coluna->Title().Alignment;
    auto* dado = new TQRDBText(this, DetailBand1);
    dado->DataSet = DataSet;
    dado->DataField = coluna->FieldName();
    dado->AutoSize = false;
    dado->Left = titulo->Left;
    dado->Width = titulo->Width;
    dado->Alignment = coluna->Alignment();
    dado->Font.size = 9;
    EncaixaColuna(ColumnHeaderBand1, DetailBand1, titulo, dado);
  }
}
