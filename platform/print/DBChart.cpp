/*
 * Fills chart series from a data set and hands a copy of them to print::chart for drawing.
 * RefreshData walks the rows into each series' Style.points, and ToChart copies those with the
 * titles and flags. Print and RenderPng do not read the data set, so RefreshData has to run first.
 */
#include "platform/print/DBChart.h"

#include "platform/db/DB.h"

TChartSeries::TChartSeries(TComponent* owner, print::chart::Kind kind) : TComponent(owner) { Style.kind = kind; }
TChartSeries::~TChartSeries() = default;

void TChartSeries::RefreshData() {
  Style.points.clear();
  // The points are already cleared, so an absent or inactive source leaves the series empty
  // instead of showing old rows.
  if (!DataSource || !DataSource->Active()) return;
  DataSource->First();
  while (!DataSource->Eof()) {
    print::chart::Point p;
    if (!XValuesField.empty()) {
      TField& f = DataSource->FieldByName(XValuesField);
      p.x = f.IsNull() ? 0 : f.AsFloat();
    } else {
      // Without an x field the row number, from 0, serves as x, so an ascending sort keeps row
      // order.
      p.x = static_cast<double>(Style.points.size());
    }
    TField& y = DataSource->FieldByName(YValuesField);
    p.y = y.IsNull() ? 0 : y.AsFloat();
    if (!XLabelsSource.empty()) p.label = DataSource->FieldByName(XLabelsSource).AsString();
    Style.points.push_back(std::move(p));
    DataSource->Next();
  }
  DataSource->First();
}

TDBChart::TDBChart(TComponent* owner) : TWinControl(owner) {}
TDBChart::~TDBChart() = default;

void TDBChart::RefreshData() {
  for (TChartSeries* s : series_) s->RefreshData();
  Invalidate();
}

print::chart::Chart TDBChart::ToChart() const {
  print::chart::Chart c;
  c.title = Title;
  c.foot = Foot;
  c.leftAxisTitle = LeftAxisTitle;
  c.valueFormat = ValueFormat;
  c.legendVisible = LegendVisible;
  c.legendPercent = LegendPercent;
  c.view3D = View3D;
  c.view3DPercent = View3DPercent;
  for (const TChartSeries* s : series_) c.series.push_back(s->Style);
  return c;
}

void TDBChart::Print() { print::chart::Print(ToChart(), Title); }

std::string TDBChart::RenderPng(int dpi) const { return print::chart::RenderPng(ToChart(), dpi); }
