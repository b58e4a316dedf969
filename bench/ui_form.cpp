// Creating, showing modally and freeing a screen of 200 controls: the cost a
// list screen pays every time it opens a record editor.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace {

class TF_Bench : public TForm {
 public:
  explicit TF_Bench(TComponent* owner) : TForm(owner) {
    SetCaption("Bench");
    SetKeyPreview(true);
    auto* menu = make<TPopupMenu>("PopupMenu1").Get();
    make<TMenuItem>("Sair1").Parent(menu).Caption("&Sair").ShortCut(VK_ESCAPE);
    SetPopupMenu(menu);
    auto* bar = make<TToolBar>("ToolBar1").Get();
    for (int i = 0; i < 10; ++i)
      make<TSpeedButton>("B_" + std::to_string(i)).Parent(bar).Caption("&Botão").Hint("dica").OnClick(
          this, &TF_Bench::Clicked);
    auto* pages = make<TPageControl>("PageControl1").Get();
    // Starts at 11 for the toolbar and its ten buttons. Each group box then adds itself and five
    // sets of label, edit and check box, 16 in all, so the total is 11 + 4 * 3 * 16 = 203.
    int n = 11;
    for (int p = 0; p < 4; ++p) {
      auto* sheet = make<TTabSheet>("Tab" + std::to_string(p)).PageControl(pages).Caption("Página").Get();
      for (int g = 0; g < 3; ++g, ++n) {
        auto* box = make<TGroupBox>("Grupo" + std::to_string(p) + "_" + std::to_string(g)).Parent(sheet).Get();
        for (int k = 0; k < 5; ++k, n += 3) {
          // Page, group and row together make the names distinct, from 0_0_0 to 3_2_4.
          std::string id = std::to_string(p) + "_" + std::to_string(g) + "_" + std::to_string(k);
          make<TLabel>("Label" + id).Parent(box).Caption("Campo");
          make<TEdit>("Edit" + id).Parent(box).Text("valor").OnExit(this, &TF_Bench::Clicked);
          make<TCheckBox>("Check" + id).Parent(box).Caption("Marca");
        }
      }
    }
    // The modal result set here is what OkInteraction hands back after its click.
    B_OK = make<TButton>("B_OK").Caption("&OK").OnClick([this](TObject*) { SetModalResult(mrOk); });
    count = n;
  }
  // Does nothing on purpose: the ten tool buttons and sixty edits carry a bound handler without
  // adding work of their own to the timing.
  void Clicked(TObject*) {}
  TButton* B_OK;
  int count = 0;
};

// Presses OK as a user would: the modal run ends after the click.
class OkInteraction : public ui::DefaultInteraction {
 public:
  int ShowModal(TCustomForm& form) override {
    // The cast is unchecked, so this service may be installed only while the modal forms shown are
    // TF_Bench.
    static_cast<TF_Bench&>(form).B_OK->SetFocus();
    static_cast<TF_Bench&>(form).B_OK->Click();
    Application->ModalStep();
    return form.ModalResult();
  }
};

void BM_CreateShowModalFree(benchmark::State& state) {
  OkInteraction service;
  SetInteraction(&service);
  int controls = 0;
  for (auto _ : state) {
    auto* f = ui::Create<TF_Bench>(Application);
    // Read before the form is deleted, for the counter reported after the loop.
    controls = f->count;
    benchmark::DoNotOptimize(f->ShowModal());
    delete f;
  }
  state.counters["controls"] = controls;
  // The service lives on this function's stack, so it is uninstalled before returning.
  SetInteraction(nullptr);
}
BENCHMARK(BM_CreateShowModalFree)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
