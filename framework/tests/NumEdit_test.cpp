// The numeric edit as a user types into it and leaves it (Brazilian settings).
#include <gtest/gtest.h>

#include <memory>

#include "platform/components/NumEdit.h"
#include "platform/ui/testing/Testing.h"

namespace t = ui::testing;

namespace {

// Edit2 is there so the focus can go somewhere else: tests leave edValor by clicking Edit2 or
// tabbing to it.
struct Tela : TForm {
  explicit Tela(TComponent* o) : TForm(o) {
    edValor = make<TNumEdit>("edValor");
    Edit2 = make<TEdit>("Edit2");
  }
  TNumEdit* edValor;
  TEdit* Edit2;
};

class NumEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    tela_.reset(ui::Create<Tela>(nullptr));
    tela_->Show();
    ed_ = tela_->edValor;
  }
  // Declared ahead of tela_, so the session exists before SetUp builds the form and is destroyed
  // after it.
  std::unique_ptr<t::Session> s_ = std::make_unique<t::Session>();
  std::unique_ptr<Tela> tela_;
  // Borrowed from the form; valid for as long as tela_ holds it.
  TNumEdit* ed_ = nullptr;
};

TEST_F(NumEdit, Typing) {
  // A full decimal part makes room by dropping its last digit: 5 typed at caret 3 of "12,34" gives
  // "12,534", kept as "12,53" with the caret at 4. At the very end nothing can be pushed out, so
  // the key beeps.
  struct Caso {
    const char* nome;
    uint8_t decimais;
    const char* texto;
    int caret, selecao;
    const char* teclas;
    const char* esperado;
    int caretEsperado;  // -1: not checked
    int bips;
  } casos[] = {
      {"ponto vira a vírgula", 2, "12", 2, 0, ".", "12,", 3, 0},
      {"sem decimais o separador bipa", 0, "12", 2, 0, ",", "12", -1, 1},
      {"letra recusada", 2, "12", 2, 0, "a", "12", -1, 1},
      {"menos no zero", 2, "0,00", 1, 0, "-", "0,00", 1, 0},
      {"menos no positivo", 2, "12,50", 2, 0, "-", "-12,50", 3, 0},
      {"menos no negativo", 2, "-12,50", 3, 0, "-", "12,50", 2, 0},
      {"menos com tudo selecionado substitui", 2, "12,00", 0, 5, "-", "-", -1, 0},
      {"parte decimal cheia, no fim", 2, "12,34", 5, 0, "5", "12,34", -1, 1},
      {"logo após a vírgula", 2, "12,34", 3, 0, "5", "12,53", 4, 0},
      {"entre o 3 e o 4", 2, "12,34", 4, 0, "5", "12,35", 5, 0},
      {"separador corta o texto", 2, "12345", 1, 0, ",", "1,23", 2, 0},
      {"separador existente leva o caret", 2, "12,34", 0, 0, ",9", "12,93", 4, 0},
      {"nada à frente do sinal", 2, "-5", 0, 0, "7", "-5", -1, 1},
      // Backspace in a full decimal part deletes one character only.
      {"backspace na parte decimal cheia", 2, "12,34", 4, 0, "\b", "12,4", 3, 0},
  };
  // The click comes before the loop because entering the field rewrites and selects its text,
  // which would undo what a case sets up.
  t::ClickInto(ed_);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The session counts beeps over the whole test, so each case compares against its own starting
    // count.
    const int antes = s_->Beeps();
    // Must precede SetText: changing the decimals rewrites the text already there.
    ed_->SetDecimals(c.decimais);
    ed_->SetText(c.texto);
    ed_->SetSelStart(c.caret);
    ed_->SetSelLength(c.selecao);
    t::Type(c.teclas);
    EXPECT_EQ(ed_->Text(), c.esperado);
    if (c.caretEsperado >= 0) {
      EXPECT_EQ(ed_->SelStart(), c.caretEsperado);
    }
    EXPECT_EQ(s_->Beeps() - antes, c.bips);
  }
}

// Dots and stray characters are skipped, the first comma starts the decimals and later ones are
// ignored: "R$ 3,5,7" reads as 3,57. A minus counts in front but not between digits, so "1-2" is
// 12.
TEST_F(NumEdit, ValueFromTheText) {
  struct Caso {
    const char* texto;
    double valor;
  } casos[] = {{"", 0},       {"edValor", 0}, {"1.234,56", 1234.56}, {"-1,5", -1.5},
               {"abc", 0},    {"-0", 0},      {"1-2", 12},           {"R$ 3,5,7", 3.57}};
  for (const Caso& c : casos) {
    ed_->SetText(c.texto);
    EXPECT_DOUBLE_EQ(ed_->Value(), c.valor) << c.texto;
  }
}

TEST_F(NumEdit, ShownFormattedUnlessFocused) {
  // Thousands are grouped in DisplayText just while the field lacks the focus, so the focus is
  // parked on Edit2 first.
  t::ClickInto(tela_->Edit2);
  EXPECT_EQ(ed_->Decimals(), 2);
  EXPECT_EQ(ed_->Alignment(), taRightJustify);
  EXPECT_TRUE(ed_->ShowSeparator());
  ed_->SetValue(1234.5);
  EXPECT_EQ(ed_->Text(), "1234,50");
  EXPECT_EQ(ed_->DisplayText(), "1.234,50");
  ed_->SetShowSeparator(false);
  EXPECT_EQ(ed_->DisplayText(), "1234,50");
  ed_->SetShowSeparator(true);
  // Entering rewrites the text plainly, tells the change, selects it all.
  ed_->SetText("1.234,5");
  int mudancas = 0;
  // Attached after SetText, so the single count comes from entering the field.
  ed_->OnChange = [&](TObject*) { ++mudancas; };
  t::ClickInto(ed_);
  EXPECT_EQ(ed_->Text(), "1234,50");
  EXPECT_EQ(ed_->DisplayText(), "1234,50");
  EXPECT_EQ(mudancas, 1);
  EXPECT_EQ(ed_->SelLength(), 7);
  // A second click places the caret.
  t::ClickInto(ed_);
  EXPECT_EQ(ed_->SelLength(), 0);
  ed_->SetDecimals(3);
  EXPECT_EQ(ed_->Text(), "1234,500");
}

TEST_F(NumEdit, OutOfRangeKeepsTheFocus) {
  int saidas = 0, foraDaFaixa = 0;
  ed_->OnExit = [&](TObject*) { ++saidas; };
  // A minimum of 5 with a maximum of 0 fails for every value.
  ed_->SetMinValue(5);
  ed_->SetValue(7);
  t::ClickInto(ed_);
  t::Tab();
  EXPECT_TRUE(ed_->Focused());
  EXPECT_EQ(s_->Beeps(), 1);
  // All of "7,00" is selected again after the refused exit.
  EXPECT_EQ(ed_->SelLength(), 4);
  // With a handler attached the handler runs in place of the beep, which is why the beep count
  // stays at 1 below.
  ed_->OnOutOfRange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, ed_);
    ++foraDaFaixa;
  };
  t::Tab();
  EXPECT_EQ(foraDaFaixa, 1);
  EXPECT_EQ(s_->Beeps(), 1);
  // OnExit stays silent on both refused exits; it runs once the focus really moves.
  EXPECT_EQ(saidas, 0);
  // Within the range the exit completes.
  ed_->SetMaxValue(10);
  t::Tab();
  EXPECT_TRUE(tela_->Edit2->Focused());
  EXPECT_EQ(saidas, 1);
}

}  // namespace
