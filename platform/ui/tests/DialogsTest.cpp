// Boxes, input boxes and dialogs through the interaction service.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/ui/tests/Fixture.h"

namespace t = ui::testing;

namespace {

// Expectations are queued first and the calls then meet them in the same order. The recorded
// messages are checked afterwards, to show how both box functions end up in one common form.
TEST(Dialogs, EveryBoxIsRecordedVerbatimWithItsKindCaptionAndButtons) {
  t::Session s;
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
  // The caption comes first here, while Application->MessageBox takes the text first.
  s.ExpectBox("Mensagem", "Deseja gravar os dados?", MB_YESNOCANCEL | MB_ICONQUESTION).Answer(IDNO);
  s.ExpectShowMessage("Tipo Cadastro não encontrado!");
  s.ExpectBox(".:: Advertência ::.", "O Campo CEP não pode ser nulo! ", MB_OK | MB_ICONWARNING);
  EXPECT_EQ(MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})), mrYes);
  EXPECT_EQ(Application->MessageBox("Deseja gravar os dados?", "Mensagem", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  ShowMessage("Tipo Cadastro não encontrado!");
  // No answer was scripted for this box, and its single button gives IDOK.
  EXPECT_EQ(Application->MessageBox("O Campo CEP não pode ser nulo! ", ".:: Advertência ::.", MB_OK | MB_ICONWARNING),
            IDOK);
  s.Verify();
  auto m = s.Messages();
  // An assertion and not an expectation, because the lines below index up to m[3].
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].kind, mtConfirmation);
  EXPECT_EQ(m[0].caption, "Confirmation");
  EXPECT_EQ(m[0].answer, mrYes);
  // The flags of MessageBox are translated: the question icon becomes mtConfirmation, and
  // MB_YESNOCANCEL the matching button set.
  EXPECT_EQ(m[1].kind, mtConfirmation);
  EXPECT_EQ(m[1].buttons, Buttons({mbYes, mbNo, mbCancel}));
  EXPECT_EQ(m[1].answer, IDNO);
  EXPECT_EQ(m[2].api, ui::MessageRecord::Api::ShowMessage);
  EXPECT_EQ(m[3].kind, mtWarning);
  EXPECT_EQ(m[3].text, "O Campo CEP não pode ser nulo! ");  // the trailing blank kept
}

TEST(Dialogs, InputBoxReturnsTheDefaultWhenCancelled) {
  t::Session s;
  s.ExpectInput("Condições Especiais", "").Cancel();
  s.ExpectInput("Motivo", "Motivo: ").Answer("cliente pediu");
  // InputBox cannot report a cancel; the caller just gets back the default it passed in.
  // InputQuery tells the two apart through its result.
  EXPECT_EQ(InputBox("Condições Especiais", "", "5,00%"), "5,00%");
  std::string motivo;
  EXPECT_TRUE(InputQuery("Motivo", "Motivo: ", motivo));
  EXPECT_EQ(motivo, "cliente pediu");
  EXPECT_EQ(s.Messages().back().value, "cliente pediu");
  s.Verify();
}

TEST(Dialogs, FileFolderAndPrintDialogsCarryTheirValuesBothWays) {
  t::Session s;
  // Owns the dialogs created below and frees them when the test ends.
  TComponent owner(nullptr);
  auto* open = new TOpenPictureDialog(&owner);
  open->SetFilter("Bitmaps (*.bmp)|*.bmp|Jpg (*.jpg)|*.jpg|(*.*)|*.*");
  open->SetDefaultExt("*.bmp");
  s.ExpectDialog("openpicture")
      .Inspect([](const DialogRequest& r) {
        EXPECT_EQ(r.values.at("Filter"), "Bitmaps (*.bmp)|*.bmp|Jpg (*.jpg)|*.jpg|(*.*)|*.*");
        EXPECT_EQ(r.values.at("DefaultExt"), "*.bmp");
      })
      .Answer("/tmp/foto.bmp");
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName(), "/tmp/foto.bmp");
  auto* save = new TSaveDialog(&owner);
  s.ExpectDialog("save").Cancel();
  EXPECT_FALSE(save->Execute());
  auto* print = new TPrintDialog(&owner);
  s.ExpectDialog("print").Answer({{"FromPage", "2"}, {"ToPage", "3"}, {"PrintRange", "2"}});
  EXPECT_TRUE(print->Execute());
  EXPECT_EQ(print->FromPage(), 2);
  // Answers travel as text, so the "2" given for PrintRange has to be converted to the enumeration
  // value.
  EXPECT_EQ(print->PrintRange(), prPageNums);
  // The directory goes in as the starting point and comes back as the choice.
  std::string dir = "/home";
  s.ExpectDialog("folder").Answer("/tmp/destino");
  EXPECT_TRUE(SelectDirectory("Destino", "", dir, sdAllowCreate | sdPrompt));
  EXPECT_EQ(dir, "/tmp/destino");
  s.Verify();
}

TEST(Dialogs, TheDefaultAndScriptedServicesAnswerWithoutAUser) {
  ui::ScriptedInteraction script;
  script.quiet = true;
  // One queue serves the different kinds of interaction, so the order must match the calls below:
  // message, input, file dialog, modal form.
  script.answers = {"No", "texto", "file=/tmp/a.txt", "ok"};
  // The service is a local object, so it must be uninstalled before the test returns.
  SetInteraction(&script);
  EXPECT_EQ(MessageDlg("Pergunta?", mtConfirmation, Buttons({mbYes, mbNo})), mrNo);
  std::string v;
  EXPECT_TRUE(InputQuery("C", "P", v));
  EXPECT_EQ(v, "texto");
  TOpenDialog d(nullptr);
  EXPECT_TRUE(d.Execute());
  EXPECT_EQ(d.FileName(), "/tmp/a.txt");
  TForm* f = ui::Create<TForm>(nullptr);
  EXPECT_EQ(f->ShowModal(), mrOk);
  delete f;
  // An empty queue answers as the default service: OK/Yes, cancel, close.
  EXPECT_EQ(MessageDlg("Outra?", mtConfirmation, Buttons({mbYes, mbNo})), mrYes);
  // Two messages, one input, one file dialog and one modal form.
  EXPECT_EQ(script.transcript.size(), 5u);
  EXPECT_EQ(script.transcript[0], "MessageDlg confirmation \"Pergunta?\"");
  SetInteraction(nullptr);
  // The cast holds because passing nullptr has just put the default service back.
  ui::DefaultInteraction& def = static_cast<ui::DefaultInteraction&>(Interaction());
  def.quiet = true;
  TForm* g = ui::Create<TForm>(nullptr);
  EXPECT_EQ(g->ShowModal(), mrCancel);
  delete g;
  // The default service is shared with other tests, so its setting is put back.
  def.quiet = false;
}

TEST(Dialogs, ASessionLeftWithExpectationsFailsTheTest) {
  // The inner braces end the session's life inside the checked statement, since its destructor is
  // what reports the unmet expectation.
  EXPECT_NONFATAL_FAILURE(
      {
        ui::testing::Session left;
        left.ExpectShowMessage("nunca mostrada");
      },
      "ShowMessage \"nunca mostrada\"");
}

// Names are accepted bare or with the "mr" or "ID" prefix, "ok" in lower case too, and digits as
// the number itself. An unknown word gives -1.
TEST(Dialogs, ParseAnswerReadsNamesAndNumbers) {
  struct {
    const char* in;
    int out;
  } cases[] = {{"Yes", mrYes}, {"mrNo", mrNo}, {"IDCANCEL", mrCancel}, {"6", 6}, {"ok", mrOk}, {"talvez", -1}};
  for (auto c : cases) EXPECT_EQ(ui::ParseAnswer(c.in), c.out) << c.in;
}

}  // namespace
