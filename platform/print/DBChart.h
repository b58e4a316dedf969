#pragma once
// The data-aware chart of the screens: series filled from a data set's
// fields, drawn and printed through print::chart.
#include <memory>
#include <string>
#include <vector>

#include "platform/print/Chart.h"
#include "platform/ui/Controls.h"

class TDataSet;

class TChartSeries : public TComponent {
 public:
  explicit TChartSeries(TComponent* owner, print::chart::Kind kind);
  ~TChartSeries() override;
  const char* ClassName() const override { return "TChartSeries"; }

  TDataSet* DataSource = nullptr;
  std::string XValuesField;  // line series: the x order and position
  std::string YValuesField;  // the value
  std::string XLabelsSource;
  print::chart::Series Style;  // colour, marks, order; points come from the data

  // Reads every row of the data set (from the first) into points; the data
  // set is left on its first row.
  void RefreshData();
  const std::vector<print::chart::Point>& Points() const { return Style.points; }
};

class TLineSeries : public TChartSeries {
 public:
  explicit TLineSeries(TComponent* owner) : TChartSeries(owner, print::chart::Kind::Line) {}
  const char* ClassName() const override { return "TLineSeries"; }
};

class THorizBarSeries : public TChartSeries {
 public:
  explicit THorizBarSeries(TComponent* owner) : TChartSeries(owner, print::chart::Kind::HorizontalBar) {}
  const char* ClassName() const override { return "THorizBarSeries"; }
};

class TDBChart : public TWinControl {
 public:
  explicit TDBChart(TComponent* owner);
  ~TDBChart() override;
  UI_CLASS(TDBChart)

  std::string Title;
  std::string Foot;
  std::string LeftAxisTitle;
  std::string ValueFormat = ",0.00";
  bool LegendVisible = true;
  bool LegendPercent = false;
  bool View3D = true;
  int View3DPercent = 15;

  // Owned by the chart.
  template <class S>
  S* AddSeries() {
    auto* s = new S(this);
    series_.push_back(s);
    return s;
  }
  const std::vector<TChartSeries*>& Series() const { return series_; }
  void RefreshData();
  print::chart::Chart ToChart() const;
  // A4 landscape to the process's printer.
  void Print();
  std::string RenderPng(int dpi = 72) const;

 private:
  std::vector<TChartSeries*> series_;
};
