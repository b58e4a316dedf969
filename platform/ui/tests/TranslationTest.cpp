// The translation dispatcher, its components and the grid localizer.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "platform/ui/Translation.h"
#include "platform/ui/tests/Fixture.h"

namespace {

// A form whose translations cover the cases tested below: lists of three texts, with Portuguese
// first and some later entries left empty. The names given to AddCaption and AddHint are those of
// the form's own components.
class TF_Traduzida : public TForm {
 public:
  explicit TF_Traduzida(TComponent* owner) : TForm(owner) {
    PopupMenu1 = make<TPopupMenu>("PopupMenu1");
    Sair1 = make<TMenuItem>("Sair1").Parent(PopupMenu1).Caption("&Sair");
    Grava1 = make<TMenuItem>("Grava1").Parent(PopupMenu1).Caption("&Grava");
    B_Sair = make<TSpeedButton>("B_Sair").Caption("&Sair").Hint("Fechar a janela");
    siLang = make<TsiLang>("siLang_F_DetailGrid5");
    siLang->AddCaption("Sair1", {"&Sair", "&Salir", "E&xit"});
    siLang->AddCaption("B_Sair", {"&Sair", "&Salir", "E&xit"});
    siLang->AddCaption("Grava1", {"&Grava", "", ""});
    siLang->AddHint("B_Sair", {"Fechar a janela", "", "Close the window"});
    siLang->AddString("IDS_0", {"Deseja excluir registro?", "Desea borrar el registro?", "Do you delete record?"});
    siLang->AddString("IDS_1", {"Dados alterados. Deseja gravar o registro?", "", "Do you save record?"});
  }
  TPopupMenu* PopupMenu1;
  TMenuItem *Sair1, *Grava1;
  TSpeedButton* B_Sair;
  TsiLang* siLang;
};

// Languages count from 1, so with three of them 4 is refused. Setting the language rewrites the
// captions and hints of the forms bound to the dispatcher, while GetText looks its string up on
// request.
TEST(Translation, SwitchingTheDispatcherReappliesEveryBoundComponent) {
  TComponent dataModule(nullptr);
  // Owned by the data module but deleted by hand further down; the owner must then forget it, or
  // it would be freed twice.
  auto* dispatcher = new TsiLangDispatcher(&dataModule);
  dispatcher->SetName("siLangDispatcher_Main");
  EXPECT_EQ(dispatcher->LangCount(), 3);
  EXPECT_EQ(dispatcher->ActiveLanguage(), 1);
  auto* a = ui::Create<TF_Traduzida>(nullptr);
  auto* b = ui::Create<TF_Traduzida>(nullptr);
  a->siLang->SetDispatcher(dispatcher);
  b->siLang->SetDispatcher(dispatcher);
  dispatcher->SetActiveLanguage(2);
  for (auto* f : {a, b}) {
    EXPECT_EQ(f->Sair1->Caption(), "&Salir");
    EXPECT_EQ(f->B_Sair->Caption(), "&Salir");
    EXPECT_EQ(f->Grava1->Caption(), "&Grava");        // empty translation: the Portuguese text
    EXPECT_EQ(f->B_Sair->Hint(), "Fechar a janela");  // likewise
    EXPECT_EQ(f->siLang->GetText("IDS_0"), "Desea borrar el registro?");
    EXPECT_EQ(f->siLang->GetText("IDS_1"), "Dados alterados. Deseja gravar o registro?");
  }
  dispatcher->SetActiveLanguage(3);
  EXPECT_EQ(a->B_Sair->Caption(), "E&xit");
  EXPECT_EQ(a->B_Sair->Hint(), "Close the window");
  EXPECT_EQ(a->siLang->GetTextOrDefault("IDS_1"), "Do you save record?");
  EXPECT_THROW(dispatcher->SetActiveLanguage(4), EInvalidOperation);
  // The language change after this would reach into freed memory if the form's component stayed
  // registered with the dispatcher.
  delete b;  // a freed form leaves the dispatcher
  dispatcher->SetActiveLanguage(1);
  EXPECT_EQ(a->B_Sair->Caption(), "&Sair");
  // A form bound later takes the active language at once.
  dispatcher->SetActiveLanguage(2);
  auto* c = ui::Create<TF_Traduzida>(nullptr);
  c->siLang->SetDispatcher(dispatcher);
  EXPECT_EQ(c->Sair1->Caption(), "&Salir");
  delete dispatcher;  // the forms outlive it unharmed
  // Deleting the dispatcher clears the link in the components, so freeing the forms afterwards
  // does not touch it.
  EXPECT_EQ(c->siLang->Dispatcher(), nullptr);
  delete a;
  delete c;
}

// Before a file is loaded, and for a key the file lacks, Translate gives an empty string.
TEST(Translation, LocalizerReadsItsLanguagesFromTheIniFile) {
  std::string path = ::testing::TempDir() + "traducaodevexpress.ini";
  {
    // The inner scope closes the stream, so the text is on disk before the localizer reads it.
    std::ofstream out(path);
    out << "[Português]\ncxSDateToday=Hoje\n[Español]\ncxSDateToday=Hoy\n[English]\ncxSDateToday=Today\n";
  }
  TcxLocalizer loc(nullptr);
  EXPECT_EQ(loc.Translate("cxSDateToday"), "");
  loc.LoadFromFile(path);
  EXPECT_EQ(loc.LanguageCount(), 3);
  // The index counts from zero in file order, unlike the dispatcher's languages: 1 is the second
  // section, [Español].
  loc.SetLanguageIndex(1);
  loc.SetActive(true);
  EXPECT_EQ(loc.Translate("cxSDateToday"), "Hoy");
  EXPECT_EQ(loc.Translate("cxSNone"), "");
  loc.SetLanguageIndex(9);  // beyond the file's languages: the last
  EXPECT_EQ(loc.Translate("cxSDateToday"), "Today");
  std::remove(path.c_str());
  // The file has just been removed, so loading it again must raise.
  EXPECT_THROW(loc.LoadFromFile(path), Exception);
}

}  // namespace
