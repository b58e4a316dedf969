// The browser view's costs per event, measured on the session alone (the
// page's transport adds the loopback's latency on top).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/db/DB.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/web/Escape.h"
#include "platform/ui/web/Session.h"

namespace {

// 20 panels of 4 labels and 5 edits: 200 controls with the form and the panels.
class TF_Campos : public TForm {
 public:
  explicit TF_Campos(TComponent* owner) : TForm(owner) {
    SetCaption("Campos");
    for (int p = 0; p < 20; ++p) {
      auto* panel = make<TPanel>("Panel" + std::to_string(p)).Align(alTop).Get();
      // Numbering by p * 4 + i runs on from panel to panel, Label0 to Label79, so no name repeats;
      // the edits do the same with 5, up to Edit99.
      for (int i = 0; i < 4; ++i) make<TLabel>("Label" + std::to_string(p * 4 + i)).Parent(panel).Caption("Campo");
      for (int i = 0; i < 5; ++i) {
        auto* e = make<TEdit>("Edit" + std::to_string(p * 5 + i)).Parent(panel).Get();
        if (!first) first = e;
      }
    }
  }
  TEdit* first = nullptr;
};

class TF_Grade : public TForm {
 public:
  TF_Grade(TComponent* owner, int rows) : TForm(owner) {
    Q = new TClientDataSet(this);
    // The values in a row below are given in the order of these definitions, so a field added here
    // needs its value at the same place there.
    Q->FieldDefs().Add("CODIGO", ftInteger);
    Q->FieldDefs().Add("NOME", ftString, 40);
    Q->FieldDefs().Add("CIDADE", ftString, 30);
    std::vector<std::vector<Variant>> data;
    data.reserve(static_cast<size_t>(rows));
    for (int i = 1; i <= rows; ++i)
      data.push_back({Variant(i), Variant("Cliente " + std::to_string(i)), Variant(std::string("São Paulo"))});
    Q->SetRows(std::move(data));
    DS = make<TDataSource>("DS").DataSet(Q);
    Grid = make<TDBGrid>("Grid").DataSource(DS).Align(alClient);
    // Opened last, when the rows are in place and the grid is already connected to its source.
    Q->Open();
  }
  TClientDataSet* Q;
  TDataSource* DS;
  TDBGrid* Grid;
};

struct Fixture {
  ui::web::Routing routing;
  ui::web::Hub hub;
  // The session is built with the hub, so the hub must stay declared before it.
  ui::web::Session session{hub, "bench", Application};
  std::unique_ptr<ui::web::ScreenLock> lock;
  Fixture() {
    routing.Add(&session);
    lock = std::make_unique<ui::web::ScreenLock>(session);
  }
  ~Fixture() {
    // Undoes the constructor in reverse: the lock refers to the session and is given up before the
    // session leaves the routing. Left to member destruction, it would be released after the
    // removal.
    lock.reset();
    routing.Remove(&session);
  }
  // The update as it goes onto the stream; its size.
  size_t Take() {
    // Empties the queue, so calling it also discards what earlier steps produced. Sizes are taken
    // after SseEvent has wrapped the message, and so include the framing.
    size_t bytes = 0;
    std::string m;
    while (session.NextOutgoing(m, 0)) bytes += ui::web::SseEvent(m).size();
    return bytes;
  }
};

void BM_KeyPressRoundTrip(benchmark::State& state) {
  Fixture fx;
  std::unique_ptr<TF_Campos> f(new TF_Campos(nullptr));
  f->AfterConstruction();
  f->Show();
  fx.session.Flush();
  // Throws away the first picture of the form; the second Take does the same for the focus change.
  // Without them the byte average would include setup traffic.
  fx.Take();
  f->first->SetFocus();
  fx.session.Flush();
  fx.Take();
  int controls = 0;
  for (int i = 0; i < f->ComponentCount(); ++i) controls += dynamic_cast<TControl*>(f->Components(i)) ? 1 : 0;
  // Alternates between typing a letter and Backspace, so the text returns to its starting length
  // every two passes and does not grow with the iteration count.
  bool type = true;
  size_t bytes = 0;
  for (auto _ : state) {
    fx.session.Handle(type ? R"({"k":"type","text":"a"})" : R"({"k":"key","vk":8,"shift":0})");
    bytes += fx.Take();
    type = !type;
  }
  // One more for the form itself, which is not among its own components: 200 + 1 = 201.
  state.counters["controls"] = controls + 1;
  state.counters["bytes_per_event"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  f.reset();
}
BENCHMARK(BM_KeyPressRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_GridScrollStep(benchmark::State& state) {
  Fixture fx;
  std::unique_ptr<TF_Grade> f(new TF_Grade(nullptr, 100000));
  f->AfterConstruction();
  f->Show();
  fx.session.Flush();
  fx.Take();
  // The grid's id: the form is 1, the data-aware grid the first control after it.
  int grid = 0;
  // Tries ids 1 to 9 and keeps the one whose reply mentions a grid. The inner loop reads all
  // replies to the end, so none is left over to be counted in the timed part.
  for (int id = 1; id < 10 && !grid; ++id) {
    fx.session.Handle(R"({"k":"scroll","id":)" + std::to_string(id) + R"(,"first":2,"count":40})");
    std::string m;
    while (fx.session.NextOutgoing(m, 0))
      if (m.find("\"grid\"") != std::string::npos) grid = id;
  }
  int first = 1;
  size_t bytes = 0;
  for (auto _ : state) {
    // Starts run 31, 61 and so on up to 99931, then return to 1 because 99961 is past the limit.
    // The 40 rows asked for thus stay within the 100,000.
    first = first + 30 > 99960 ? 1 : first + 30;  // one page of 30 visible rows, 5 more each side
    fx.session.Handle(R"({"k":"scroll","id":)" + std::to_string(grid) + R"(,"first":)" + std::to_string(first) +
                      R"(,"count":40})");
    bytes += fx.Take();
  }
  state.counters["rows"] = 100000;
  state.counters["bytes_per_step"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
  f.reset();
}
BENCHMARK(BM_GridScrollStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
