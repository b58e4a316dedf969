// Date, time and number editors.
#include <gtest/gtest.h>

#include "platform/ui/Editors.h"
#include "platform/ui/tests/Fixture.h"

namespace t = ui::testing;

namespace {

// A screen with one of each editor, none bound to data, so the tests see the editors' own
// conversion between text and value.
class TF_Editores : public TForm {
 public:
  explicit TF_Editores(TComponent* owner) : TForm(owner) {
    Dias = make<TSpinEdit>("Dias").Value(30);
    Data = make<TDateEdit>("Data");
    Valor = make<TCurrencyEdit>("Valor");
    cxData = make<TcxDateEdit>("cxData");
    cxHora = make<TcxTimeEdit>("cxHora");
    cxValor = make<TcxCurrencyEdit>("cxValor");
    cxMarca = make<TcxCheckBox>("cxMarca").Caption("Notificação");
    cxGrupo = make<TcxRadioGroup>("cxGrupo");
    cxGrupo->Properties().Items.Add("Sim");
    cxGrupo->Properties().Items.Add("Não");
    // Values pairs with Items by index: "Sim" stands for "S" and "Não" for "N". Both lists must
    // keep the same order.
    cxGrupo->Properties().Values = {Variant("S"), Variant("N")};
  }
  TSpinEdit* Dias;
  TDateEdit* Data;
  TCurrencyEdit* Valor;
  TcxDateEdit* cxData;
  TcxTimeEdit* cxHora;
  TcxCurrencyEdit* cxValor;
  TcxCheckBox* cxMarca;
  TcxRadioGroup* cxGrupo;
};

class EditorsTest : public ::testing::Test {
 protected:
  void SetUp() override { f = ui::Create<TF_Editores>(nullptr); }
  void TearDown() override { delete f; }
  t::Session s;
  TF_Editores* f = nullptr;
};

TEST_F(EditorsTest, SpinAndUtilityEditorsConvertTheirText) {
  EXPECT_EQ(f->Dias->Value(), 30);
  f->Dias->SetMinValue(1);
  f->Dias->SetMaxValue(31);
  f->Dias->SetValue(40);
  // The 40 is brought down to the maximum of 31 and not refused.
  EXPECT_EQ(f->Dias->Text(), "31");
  EXPECT_EQ(f->Data->Date(), 0.0);
  // Date 0.0 means no date, shown as the bare mask with blanks for the digits.
  EXPECT_EQ(f->Data->Text(), "  /  /    ");
  f->Data->SetDate(EncodeDate(2024, 3, 5));
  EXPECT_EQ(f->Data->Text(), "05/03/2024");
  EXPECT_EQ(f->Data->Date(), EncodeDate(2024, 3, 5));
  f->Valor->SetValue(1234.5);
  // Text is the form for typing, without thousands separators; DisplayText adds them.
  EXPECT_EQ(f->Valor->Text(), "1234,50");
  EXPECT_EQ(f->Valor->DisplayText(), "1.234,50");
  f->Show();
  t::EnterText(f->Valor, "12.5a");  // "." becomes the decimal comma; a letter is refused
  EXPECT_EQ(f->Valor->Value(), 12.5);
  // The single beep belongs to the refused letter; the converted point makes none.
  EXPECT_EQ(s.Beeps(), 1);
}

TEST_F(EditorsTest, GridPackEditorsHoldAValueAndValidateWhatAUserTypes) {
  int changed = 0;
  f->cxData->Properties().OnEditValueChanged = [&](TObject*) { ++changed; };
  EXPECT_TRUE(f->cxData->EditValue().IsNull());
  f->cxData->SetDate(EncodeDate(2024, 1, 31));
  EXPECT_EQ(f->cxData->Text(), "31/01/2024");
  // Setting the date from code raises the change event too, and once only.
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(f->cxHora->Text(), "00:00");
  f->cxHora->SetText("9:30");
  EXPECT_EQ(f->cxHora->Text(), "09:30");
  f->cxValor->Properties().DisplayFormat = ",0.00";
  f->cxValor->SetValue(1500);
  EXPECT_EQ(f->cxValor->Text(), "1.500,00");
  EXPECT_FALSE(f->cxMarca->Checked());
  f->cxMarca->SetChecked(true);
  EXPECT_EQ(VarToStr(f->cxMarca->EditValue()), "1");
  f->cxGrupo->SetItemIndex(1);
  EXPECT_EQ(VarToStr(f->cxGrupo->EditValue()), "N");
  // The reverse way: the stored value "S" is looked up in Values and selects item 0.
  f->cxGrupo->SetEditValue(Variant("S"));
  EXPECT_EQ(f->cxGrupo->ItemIndex(), 0);
  EXPECT_EQ(f->cxGrupo->ControlCount(), 0);

  // A user's typing is validated on leaving; a failure keeps the focus.
  f->Show();
  f->cxHora->Properties().OnValidate = [](TObject*, Variant& v, std::string& error, bool& failed) {
    // The limit is 18:00, so the 19:00 typed below fails and the text set here goes to the error
    // box.
    if (v.AsDateTime() > EncodeTime(18, 0, 0, 0)) failed = true, error = "informe uma hora";
  };
  t::ClickInto(f->cxHora);
  t::Type("19:00");
  s.ExpectErrorBox("informe uma hora.");
  t::Click(f->cxValor);
  EXPECT_TRUE(f->cxHora->Focused());
  // Leaving is tried a second time and the editor still holds 19:00, so validation runs again and
  // needs its own expectation.
  s.ExpectErrorBox("informe uma hora.");
  t::Click(f->cxMarca);
  EXPECT_TRUE(f->cxHora->Focused());
  // The box was checked from code earlier, so a click that got through would have cleared it.
  EXPECT_TRUE(f->cxMarca->Checked());  // the click never happened
  s.Verify();
}

}  // namespace
