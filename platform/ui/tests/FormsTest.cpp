// Forms: creation, modal runs and their closing, focus, keys, the application object.
#include <gtest/gtest.h>

#include <thread>

#include "platform/ui/Dump.h"
#include "platform/ui/tests/Fixture.h"

using namespace uitest;
namespace t = ui::testing;

namespace {

// The form under test. SetUp creates it, and its OnDestroy sets this pointer back to null, so a
// test may delete it or let it be released.
TF_Teste* F_Teste = nullptr;

// Its OnCreate reads its own global instance, as the system's screens do.
class TF_LeGlobal;
TF_LeGlobal* F_LeGlobal = nullptr;
class TF_LeGlobal : public TForm {
 public:
  explicit TF_LeGlobal(TComponent* owner) : TForm(owner) {
    // Records whether the global already pointed at this form when OnCreate ran. It stays false if
    // the creator assigns the global after construction has finished.
    OnCreate = [this](TObject*) { sawItself = F_LeGlobal == this; };
  }
  bool sawItself = false;
};

// Each test starts with F_Teste created but not shown, so the event log already holds
// "FormCreate". Tests that compare the whole log either clear it first or count that entry.
class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Events().clear();
    // Application outlives a test, and the hooks installed below capture locals by reference.
    // Without this reset the next test could call a hook whose variables are gone.
    Application->OnException = nullptr;
    Application->CreateForm(F_Teste);
    // Tells the form which global to clear in OnDestroy. The release tests rely on this when they
    // check F_Teste for null.
    F_Teste->global = &F_Teste;
  }
  void TearDown() override {
    // Harmless when the test already freed the form, since the global is then null.
    delete F_Teste;
    // Drains whatever the test left queued, so that it does not run inside the next test.
    Application->ProcessMessages();
  }
  t::Session s;
};

// Covers both ways to create a form with a global: Application->CreateForm, where Application
// becomes the owner, and ui::Create with no owner and the address of the global.
TEST_F(FormsTest, CreateFormSetsTheGlobalBeforeOnCreate) {
  Application->CreateForm(F_LeGlobal);
  EXPECT_TRUE(F_LeGlobal->sawItself);
  EXPECT_EQ(F_LeGlobal->Owner(), Application);
  delete F_LeGlobal;
  // This class does not clear its global. A stale pointer could equal the new form's address if
  // the memory were reused, and the second check would then pass by accident.
  F_LeGlobal = nullptr;
  ui::Create<TF_LeGlobal>(nullptr, &F_LeGlobal);
  EXPECT_TRUE(F_LeGlobal->sawItself);
  delete F_LeGlobal;
  // The single entry comes from the form made in SetUp; TF_LeGlobal logs nothing.
  EXPECT_EQ(Joined(), "FormCreate");
}

TEST_F(FormsTest, ComponentsAreOrderedFoundByNameAndFreedByTheirOwner) {
  TF_Teste& f = *F_Teste;
  EXPECT_EQ(f.Components(0), f.PopupMenu3);
  EXPECT_EQ(f.Components(1), f.Sair1);
  // Spelled in lower case on purpose: the lookup by name ignores case.
  EXPECT_EQ(f.FindComponent("edit2"), f.Edit2);
  EXPECT_EQ(f.FindComponent("Nada"), nullptr);
  EXPECT_EQ(f.Edit1->Parent(), f.Panel1);
  EXPECT_EQ(f.Panel1->ControlCount(), 2);
  // Class names are the platform's, and so are the class trees.
  EXPECT_STREQ(f.Sair1->ClassName(), "TMenuItem");
  EXPECT_STREQ(f.B_Localiza->ClassName(), "TSpeedButton");
  EXPECT_STREQ(f.Memo1->ClassName(), "TMemo");
  EXPECT_NE(dynamic_cast<TGraphicControl*>(f.B_Localiza), nullptr);
  EXPECT_NE(dynamic_cast<TCustomEdit*>(f.Memo1), nullptr);
  EXPECT_NE(dynamic_cast<TButtonControl*>(f.CheckBox1), nullptr);
  // A duplicate name under one owner is refused, and nothing is left behind.
  int before = f.ComponentCount();
  // The name is checked on creation, so the throw has to undo the half-made edit. The two counts
  // below would show one still listed by its owner or its parent.
  EXPECT_THROW(f.make<TEdit>("Edit1"), Exception);
  EXPECT_EQ(f.ComponentCount(), before);
  EXPECT_EQ(f.Panel1->ControlCount(), 2);
  // Freeing a control takes it out of its parent and its owner.
  delete f.Edit2;
  EXPECT_EQ(f.Panel1->ControlCount(), 1);
  EXPECT_EQ(f.FindComponent("Edit2"), nullptr);
  // The member still held the address of the freed edit, so it is cleared before the form is torn
  // down.
  f.Edit2 = nullptr;
}

TEST_F(FormsTest, FreeingTheFormRunsOnDestroyWhileItsComponentsStillExist) {
  delete F_Teste;  // OnDestroy reads Edit1 and clears the global
  EXPECT_EQ(F_Teste, nullptr);
  // The name after the colon is read from Edit1 inside the handler, so it shows that the component
  // was still alive at that moment.
  EXPECT_EQ(Events().back(), "FormDestroy:Edit1");
}

// Runs the same form modally twice. The callback given to ExpectModal plays the user while
// ShowModal is waiting, and ShowModal returns once the form has closed.
TEST_F(FormsTest, ModalRunEventOrderAndResultAfterTheHandlerReturns) {
  s.ExpectModal<TF_Teste>([&](TF_Teste& f) {
    EXPECT_TRUE(f.Visible());
    EXPECT_EQ(Screen->ActiveForm(), &f);
    t::Click(f.B_OK);
  });
  int r = F_Teste->ShowModal();
  EXPECT_EQ(r, mrOk);
  EXPECT_FALSE(F_Teste->Visible());
  // In the focus part, Panel1 is entered before Edit1, and on the way to B_OK Edit1 is left before
  // Panel1. "still-open" is logged by the click handler itself, and the close query comes after
  // it: setting a modal result does not close the form until the handler has returned.
  EXPECT_EQ(Joined(),
            "FormCreate FormShow FormActivate Panel1 Edit1 Edit1 Panel1 B_OK B_OKClick:still-open FormCloseQuery "
            "FormClose");
  // Shown again: OnShow and OnActivate again, OnCreate not.
  Events().clear();
  s.ExpectModal<TF_Teste>([](TF_Teste& f) { f.Close(); });
  EXPECT_EQ(F_Teste->ShowModal(), mrCancel);
  // B_OK kept the focus from the first run, so the second showing enters it directly, without
  // Panel1 or Edit1. Close without a modal result ends the run as mrCancel.
  EXPECT_EQ(Joined(), "FormShow FormActivate B_OK FormCloseQuery FormClose");
  s.Verify();
}

// A result set in OnShow ends the run before any user action. No modal expectation is registered,
// so asking the session would raise a failure instead of returning mrYes.
TEST_F(FormsTest, ModalResultSetWhileShowingClosesAtOnce) {
  F_Teste->OnShow = [](TObject* f) { static_cast<TCustomForm*>(f)->SetModalResult(mrYes); };
  EXPECT_EQ(F_Teste->ShowModal(), mrYes);  // the session is never asked
  EXPECT_EQ(Screen->ActiveForm(), nullptr);
  // A message box that no expectation covers raises InteractionFailure, and Show lets it out to
  // the caller even though it started in an event handler.
  EXPECT_THROW(
      {
        F_Teste->OnShow = [](TObject*) { ShowMessage("no"); };
        F_Teste->Show();
      },
      ui::InteractionFailure);
}

// Tries three ways to keep a modal form open, one after another in a single run: a refusing close
// query, the action caNone, and an exception in OnClose. After each the run must go on, until the
// close box finally ends it.
TEST_F(FormsTest, CloseQueryCloseActionAndErrorsWhileClosingKeepTheFormOpen) {
  s.ExpectModal<TF_Teste>([&](TF_Teste& f) {
    f.allowClose = false;
    t::Click(f.B_OK);
    EXPECT_FALSE(f.ModalRunEnded());
    // A refused close also puts the modal result back to 0. If B_OK's value stayed, the run would
    // still count as ended.
    EXPECT_EQ(f.ModalResult(), 0);
    f.allowClose = true;
    f.closeAction = caNone;
    t::Key(VK_ESCAPE);  // Sair1 -> B_Sair -> Close -> mrCancel -> caNone
    EXPECT_FALSE(f.ModalRunEnded());
    f.OnClose = [](TObject*, TCloseAction&) { throw Exception("falhou ao fechar"); };
    t::Click(f.B_OK);
    EXPECT_FALSE(f.ModalRunEnded());
    // With no OnClose handler the earlier caNone is no longer applied, so the close box can end
    // the run with mrCancel.
    f.OnClose = nullptr;
    t::CloseBox(&f);
  });
  // Registered after the modal run because it is consumed inside it, when OnClose raises. The full
  // stop is added by the error box; the exception text has none.
  s.ExpectErrorBox("falhou ao fechar.");
  EXPECT_EQ(F_Teste->ShowModal(), mrCancel);
  s.Verify();
}

// A form that is already visible cannot be shown modally, hence the Hide before the second
// attempt. An exception from the user's script leaves ShowModal, which must first hide the form
// and drop it as the current modal form.
TEST_F(FormsTest, ShowModalRefusesAVisibleFormAndCleansUpAfterAnException) {
  F_Teste->Show();
  EXPECT_THROW(F_Teste->ShowModal(), EInvalidOperation);
  F_Teste->Hide();
  s.ExpectModal<TF_Teste>([](TF_Teste&) { throw Exception("no meio"); });
  EXPECT_THROW(F_Teste->ShowModal(), Exception);
  EXPECT_FALSE(F_Teste->Visible());
  EXPECT_EQ(Application->ModalForm(), nullptr);
}

// An ordinary close hides a modeless form and keeps the object, so it can be shown again. With
// caFree the deletion is queued, because the click handler is still running on a child of that
// form.
TEST_F(FormsTest, ModelessCloseHidesAndCaFreeReleasesAfterTheEvent) {
  F_Teste->Show();
  EXPECT_TRUE(F_Teste->Active());
  t::Click(F_Teste->B_Sair);
  EXPECT_FALSE(F_Teste->Visible());
  F_Teste->Show();
  F_Teste->closeAction = caFree;
  t::Click(F_Teste->B_Sair);
  ASSERT_NE(F_Teste, nullptr);  // still there until messages are processed
  Application->ProcessMessages();
  EXPECT_EQ(F_Teste, nullptr);  // OnDestroy cleared it
}

// The release is requested during the run, and messages are processed there too, yet the form has
// to stay until ShowModal is finished with it. The ProcessMessages call after the run then frees
// it.
TEST_F(FormsTest, ReleaseDuringAModalRunFreesTheFormOnlyAfterTheRun) {
  s.ExpectModal<TF_Teste>([](TF_Teste& f) {
    f.Release();
    Application->ProcessMessages();  // the form must survive its own run
    f.Close();
  });
  F_Teste->ShowModal();
  ASSERT_NE(F_Teste, nullptr);
  Application->ProcessMessages();
  EXPECT_EQ(F_Teste, nullptr);
}

// ------------------------------------------------------------------- focus

TEST_F(FormsTest, SetFocusRulesAndTheActiveControlOfAFormNotActive) {
  TF_Teste& f = *F_Teste;
  EXPECT_FALSE(f.Edit2->CanFocus());  // the form is not shown
  EXPECT_THROW(f.Edit2->SetFocus(), EInvalidOperation);
  f.SetActiveControl(f.Edit2);  // a design-time ActiveControl: only recorded
  Events().clear();
  f.Show();
  // The recorded control takes the focus on showing, in place of Edit1, which gets it in the other
  // tests. Its container is entered first.
  EXPECT_EQ(Joined(), "FormShow FormActivate Panel1 Edit2");
  EXPECT_TRUE(f.Edit2->Focused());
  f.Edit1->SetVisible(false);
  EXPECT_THROW(f.Edit1->SetFocus(), EInvalidOperation);
  f.Panel1->SetEnabled(false);  // a disabled container: its controls cannot take the focus
  // CanFocus also looks at the containers above a control, while Enabled reports the control's own
  // flag. That is why Edit2 is still enabled here but cannot take the focus.
  EXPECT_FALSE(f.Edit2->CanFocus());
  EXPECT_TRUE(f.Edit2->Enabled());
  EXPECT_EQ(f.ActiveControl(), nullptr);  // the focused control went with it
}

// The log reads as moves. Edit1 to Edit2 stays inside Panel1, so the panel is silent; Edit2 to
// Memo1 leaves the edit and then the panel.
TEST_F(FormsTest, ExitAndEnterRunForEveryContainerLeftAndEntered) {
  TF_Teste& f = *F_Teste;
  f.Show();
  Events().clear();
  f.Edit2->SetFocus();
  f.Memo1->SetFocus();
  f.SetActiveControl(nullptr);
  EXPECT_EQ(Joined(), "Edit1 Edit2 Edit2 Panel1 Memo1");
  EXPECT_EQ(f.ActiveControl(), nullptr);
}

// A raising exit handler stops the move whether it came from SetFocus, NextDlgCtl or a click. The
// first two pass the exception to the calling code; a click is a user action, so the application's
// hook gets it.
TEST_F(FormsTest, AnExitHandlerThatRaisesCancelsTheMoveAndPropagates) {
  TF_Teste& f = *F_Teste;
  f.Show();
  f.Edit1->OnExit = [&](TObject*) {
    // This call runs inside the exit of the same control, so the focus code must accept being
    // entered again here without running the handler endlessly.
    f.Edit1->SetFocus();  // the refusal idiom: focus back, then abort
    throw Exception("código inválido");
  };
  EXPECT_THROW(f.B_OK->SetFocus(), Exception);
  EXPECT_TRUE(f.Edit1->Focused());
  EXPECT_THROW(f.NextDlgCtl(), Exception);
  EXPECT_TRUE(f.Edit1->Focused());
  // A user's click on a button: the failing exit reaches the exception hook,
  // the click does not happen.
  std::string hooked;
  Application->OnException = [&](TObject*, const std::exception& e) { hooked = e.what(); };
  Events().clear();
  t::Click(f.B_OK);
  EXPECT_EQ(hooked, "código inválido");
  // No B_OKClick is logged: the focus has to move to the button before it is clicked, and that
  // move failed.
  EXPECT_EQ(Joined(), "");
  EXPECT_FALSE(f.Modal());
  // Clicking a speed button leaves the focus and the pending exit in the edit.
  f.Edit1->OnExit = [](TObject*) { Events().push_back("Edit1Exit"); };
  t::Click(f.B_Localiza);
  // The click is logged before the exit, which shows that a speed button does not take the focus
  // first. The edit and its panel are left afterwards, when the active control becomes null.
  EXPECT_EQ(Joined(), "B_LocalizaClick Edit1Exit Panel1");
  EXPECT_EQ(f.ActiveControl(), nullptr);
}

// A focus change made inside an exit handler wins over the move that triggered it. Asking for B_OK
// therefore ends on Memo1 in the first case and stays on Edit1 in the second, with no exception.
TEST_F(FormsTest, AnExitHandlerMayVetoOrRedirectTheMove) {
  TF_Teste& f = *F_Teste;
  f.Show();
  f.Edit1->OnExit = [&](TObject*) { f.Memo1->SetFocus(); };
  f.B_OK->SetFocus();
  EXPECT_TRUE(f.Memo1->Focused());
  f.Memo1->SetFocus();
  f.Edit1->OnExit = [&](TObject*) { f.Edit1->SetFocus(); };  // back without an error
  f.Edit1->SetFocus();
  f.B_OK->SetFocus();
  EXPECT_TRUE(f.Edit1->Focused());
  // Sent to the field to fill first, then refused: the focus is there.
  f.Edit1->OnExit = [&](TObject*) {
    f.Edit2->SetFocus();
    throw EAbort();
  };
  Events().clear();
  EXPECT_THROW(f.B_OK->SetFocus(), EAbort);
  EXPECT_TRUE(f.Edit2->Focused());
  EXPECT_EQ(f.ActiveControl(), f.Edit2);
  // The replaced exit handler logs nothing, and Panel1 holds both edits, so it is neither left nor
  // entered.
  EXPECT_EQ(Joined(), "Edit2");  // its enter handler ran
}

// Starting from no active control, six steps give Edit2, Edit1, Memo1 and B_OK, then wrap to Edit2
// and Edit1. CheckBox1 is disabled and does not appear.
TEST_F(FormsTest, NextDlgCtlFollowsTabOrderSkipsWhatCannotFocusAndWraps) {
  TF_Teste& f = *F_Teste;
  f.Show();
  f.Edit2->SetTabOrder(0);  // inside Panel1: Edit2 before Edit1
  f.CheckBox1->SetEnabled(false);
  std::vector<std::string> order;
  f.SetActiveControl(nullptr);
  for (int i = 0; i < 6; ++i) {
    f.NextDlgCtl();
    order.push_back(f.ActiveControl()->Name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Edit2", "Edit1", "Memo1", "B_OK", "Edit2", "Edit1"}));
  // Without a tab stop Memo1 is passed over, so the step from Edit1 lands on B_OK.
  f.Memo1->SetTabStop(false);
  f.Edit1->SetFocus();
  f.NextDlgCtl();
  EXPECT_EQ(f.ActiveControl(), f.B_OK);
  // The first flag asks for the backward direction and the second respects tab stops, so the
  // search from B_OK passes Memo1 again and reaches Edit1.
  f.SelectNext(f.B_OK, false, true);
  EXPECT_EQ(f.ActiveControl(), f.Edit1);
}

// -------------------------------------------------------------------- keys

TEST_F(FormsTest, KeyDispatchMenuShortcutsFirstThenPreviewThenControl) {
  TF_Teste& f = *F_Teste;
  f.Show();
  f.OnKeyDown = [](TObject*, uint16_t& k, TShiftState) { Events().push_back("FormKeyDown:" + std::to_string(k)); };
  f.OnKeyPress = [](TObject*, char16_t& k) {
    Events().push_back("FormKeyPress:" + std::to_string(int(k)));
    // Zeroing the character in the form's preview swallows it. For "ax" the edit gets 'a', but 'x'
    // stops here, so no second EditKeyPress is logged and the text stays "a".
    if (k == 'x') k = 0;
  };
  f.Edit1->OnKeyDown = [](TObject*, uint16_t& k, TShiftState) {
    Events().push_back("EditKeyDown");
    k = 0;  // does not stop the character
  };
  f.Edit1->OnKeyPress = [](TObject*, char16_t&) { Events().push_back("EditKeyPress"); };
  f.Edit1->SetFocus();
  Events().clear();
  t::Type("ax");
  EXPECT_EQ(Joined(),
            "FormKeyDown:65 EditKeyDown FormKeyPress:97 EditKeyPress FormKeyDown:88 EditKeyDown FormKeyPress:120");
  // Key-down carries the key code (65 for the A key) and key-press the character (97 for 'a').
  // Clearing the code in the edit's OnKeyDown did not hold the character back.
  EXPECT_EQ(f.Edit1->Text(), "a");
  // Enter in Edit2 is the shortcut of its menu's item: nothing else sees it.
  f.Edit2->SetFocus();
  Events().clear();
  t::Key(VK_RETURN);
  EXPECT_EQ(Joined(), "Pesquisar1");
  // A disabled item still takes its key; nothing runs.
  f.Pesquisar1->SetEnabled(false);
  Events().clear();
  t::Key(VK_RETURN);
  EXPECT_EQ(Joined(), "");
  // In Edit1 (no menu of its own) Enter goes to the form's preview and the edit.
  f.Edit1->SetFocus();
  Events().clear();
  t::Key(VK_RETURN);
  EXPECT_EQ(Joined(), "FormKeyDown:13 EditKeyDown FormKeyPress:13 EditKeyPress");
  // Esc anywhere: the form's menu (Sair1 -> B_Sair).
  Events().clear();
  // The focused edit has no menu with this key, so the form's own menu answers. Neither OnKeyDown
  // handler logs anything.
  t::Key(VK_ESCAPE);
  EXPECT_EQ(Joined(), "B_SairClick FormCloseQuery FormClose");
  EXPECT_FALSE(f.Visible());
}

// Shortcuts are looked up through the menus attached to controls or to the form. This menu is
// owned by the form but attached to nothing, so Ctrl+S finds no item.
TEST_F(FormsTest, AMenuOnNoControlNeverFiresItsShortcuts) {
  TF_Teste& f = *F_Teste;
  auto* orphan = f.make<TPopupMenu>("Main_PopupMenu").Get();
  f.make<TMenuItem>("Grava1").Parent(orphan).ShortCut(ShortCut('S', ssCtrl)).OnClick([](TObject*) {
    Events().push_back("Grava1");
  });
  f.Show();
  Events().clear();
  t::Key('S', ssCtrl);
  EXPECT_EQ(Joined(), "");
  // A shortcut is the key code plus a modifier bit: 'S' is 83 and Ctrl adds 16384, giving 16467.
  // Enter is 13 and Alt adds 32768, giving 32781.
  EXPECT_EQ(ShortCut('S', ssCtrl), 16467);
  EXPECT_EQ(ShortCut(VK_RETURN, ssAlt), 32781);
}

// ChooseMenu stands for a user, so it refuses a disabled item and an item whose menu cannot be
// opened. Such a refusal is an InteractionFailure, and the item's handler does not run.
TEST_F(FormsTest, ChoosingAMenuItemNeedsItReachableAndEnabled) {
  TF_Teste& f = *F_Teste;
  f.Show();
  f.Pesquisar1->SetEnabled(false);
  EXPECT_THROW(t::ChooseMenu(f.Pesquisar1), ui::InteractionFailure);
  f.Pesquisar1->SetEnabled(true);
  f.Edit2->SetVisible(false);  // the only control that carries PopupMenu1
  EXPECT_THROW(t::ChooseMenu(f.Pesquisar1), ui::InteractionFailure);
  f.Edit2->SetVisible(true);
  Events().clear();
  t::ChooseMenu(f.Pesquisar1);
  t::ChooseMenu(f.Sair1);  // the form's own menu
  EXPECT_EQ(Joined(), "Pesquisar1 B_SairClick FormCloseQuery FormClose");
}

// ------------------------------------------------------------------- dialogs

TEST_F(FormsTest, BoxesDeactivateTheFormAndActivateItAgain) {
  F_Teste->Show();
  Events().clear();
  s.ExpectMessage(mtWarning, "Atenção ao campo", Buttons({mbOK}));
  // Set after Show, so the log holds just the pair caused by the box.
  F_Teste->OnDeactivate = [](TObject*) { Events().push_back("FormDeactivate"); };
  MessageDlg("Atenção ao campo", mtWarning, Buttons({mbOK}));
  EXPECT_EQ(Joined(), "FormDeactivate FormActivate");  // no enter or exit
  s.Verify();
}

// The outer run takes the first expectation. Its click on B_OK calls the replaced handler, which
// shows the inner form and so takes the second while the first is still in progress.
TEST_F(FormsTest, NestedModalFormsConsumeExpectationsInOrder) {
  TF_Teste* inner = ui::Create<TF_Teste>(F_Teste);
  inner->SetName("Inner");
  F_Teste->B_OK->OnClick = [&](TObject*) {
    inner->ShowModal();
    F_Teste->SetModalResult(mrYes);
  };
  s.ExpectModal<TF_Teste>([&](TF_Teste& f) {
    // The inner form is not shown yet at this point, so its button is out of the user's reach.
    EXPECT_FALSE(t::CanUserReach(inner->B_OK));
    t::Click(f.B_OK);
  });
  s.ExpectModal<TF_Teste>([&](TF_Teste& f) {
    EXPECT_EQ(&f, inner);
    std::string why;
    EXPECT_FALSE(t::CanUserReach(F_Teste->B_OK, &why));
    EXPECT_NE(why.find("modal form"), std::string::npos);
    EXPECT_THROW(t::Click(F_Teste->B_OK), ui::InteractionFailure);
    t::Click(f.B_OK);
  });
  // The outer result comes from the replaced handler, which sets mrYes after the inner run has
  // returned.
  EXPECT_EQ(F_Teste->ShowModal(), mrYes);
  s.Verify();
}

// Clicks made for the user fail if the form is not shown, the button is disabled or its toolbar is
// hidden. The failure text names the control, its class and the reason.
TEST_F(FormsTest, UserActionsOnWhatAUserCannotReachFailLoudly) {
  TF_Teste& f = *F_Teste;
  EXPECT_THROW(t::Click(f.B_OK), ui::InteractionFailure);  // the form is not shown
  f.Show();
  f.B_Localiza->SetEnabled(false);
  try {
    t::Click(f.B_Localiza);
    FAIL() << "clicked a disabled button";
  } catch (const ui::InteractionFailure& e) {
    EXPECT_NE(std::string(e.what()).find("B_Localiza (TSpeedButton): it is disabled"), std::string::npos);
  }
  f.ToolBar1->SetVisible(false);
  EXPECT_THROW(t::Click(f.B_Sair), ui::InteractionFailure);
  // Code may still click it.
  Events().clear();
  // Calling Click directly skips those checks, so the handler runs even though the button is
  // disabled.
  f.B_Localiza->Click();
  EXPECT_EQ(Joined(), "B_LocalizaClick Edit1 Panel1");
}

TEST_F(FormsTest, UnexpectedOrDifferentBoxesFailTheSession) {
  EXPECT_THROW(MessageDlg("Inesperado", mtError, Buttons({mbOK})), ui::InteractionFailure);
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
  // Text and buttons match the expectation but the kind does not, mtWarning against
  // mtConfirmation, and that alone makes the call fail.
  EXPECT_THROW(MessageDlg("Deseja excluir registro?", mtWarning, Buttons({mbYes, mbNo})), ui::InteractionFailure);
  s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrNo);
  EXPECT_EQ(MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})), mrNo);
  s.ExpectModal("TF_Outra");
  EXPECT_THROW(F_Teste->ShowModal(), ui::InteractionFailure);
  s.ExpectShowMessage("sobrou");
  // Nothing shows this message, so an expectation is left over, and Verify has to report it.
  EXPECT_THROW(s.Verify(), ui::InteractionFailure);
}

// -------------------------------------------------------------- application

TEST_F(FormsTest, HandleExceptionDropsAbortAndUsesTheHookOrTheErrorBox) {
  // HandleException is called from inside a catch block because it takes no exception argument and
  // has to look at the one in flight. The auto parameter keeps the concrete type, so EAbort
  // arrives as EAbort.
  auto raise = [](auto e) {
    try {
      throw e;
    } catch (...) {
      Application->HandleException(nullptr);
    }
  };
  raise(EAbort());  // silent
  s.ExpectErrorBox("Falhou.");
  raise(Exception("Falhou"));
  // The error box adds a full stop when the text lacks one: "Falhou" becomes "Falhou." while this
  // text stays as it is.
  s.ExpectErrorBox("Termina com ponto.");
  raise(Exception("Termina com ponto."));
  std::vector<std::string> hooked;
  Application->OnException = [&](TObject*, const std::exception& e) { hooked.push_back(e.what()); };
  raise(EDatabaseError("ORA-00001: unique constraint"));
  raise(EAbort());
  // The hook receives the raw text with no full stop added, and EAbort is dropped before reaching
  // it.
  EXPECT_EQ(hooked, std::vector<std::string>{"ORA-00001: unique constraint"});
  // A failed interaction passes through even with a hook installed; otherwise the application's
  // own error handling could hide a failing test.
  EXPECT_THROW(raise(ui::InteractionFailure("teste")), ui::InteractionFailure);
  s.Verify();
  auto msgs = s.Messages();
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ(msgs[0].caption, Application->Title());
  EXPECT_EQ(msgs[0].kind, mtError);
}

// UseApplication swaps the global Application for the length of its scope. A form belongs to the
// application that created it, and keeps reporting there after the scope has ended.
TEST_F(FormsTest, EachLibraryMayKeepItsOwnApplicationAndHook) {
  TApplication library;
  library.SetTitle("Tarvolib");
  std::string hooked;
  library.OnException = [&](TObject*, const std::exception& e) { hooked = e.what(); };
  TF_Teste* own = nullptr;
  {
    ui::UseApplication use(&library);
    EXPECT_EQ(Application, &library);
    library.CreateForm(own);
  }
  EXPECT_NE(Application, &library);
  EXPECT_EQ(own->Owner(), &library);
  // Its forms report to their own application, whichever is in use.
  own->OnClose = [](TObject*, TCloseAction&) { throw Exception("da biblioteca"); };
  // The first close box raises in OnClose, which goes to the library's hook and leaves the form
  // open. With the handler removed, the second one ends the run.
  s.ExpectModal<TF_Teste>([](TF_Teste& f) {
    t::CloseBox(&f);
    f.OnClose = nullptr;
    t::CloseBox(&f);
  });
  own->ShowModal();
  EXPECT_EQ(hooked, "da biblioteca");
  s.Verify();
}  // the library's application frees what it owns

TEST_F(FormsTest, PostFromAnyThreadIsDeliveredByProcessMessages) {
  int got = 0;
  std::thread th([&] {
    for (int i = 0; i < 100; ++i) Application->Post([&got] { ++got; });
  });
  // Joining first means that the hundred messages are queued before processing starts. The
  // handlers then run in ProcessMessages on this thread, so the plain int needs no lock.
  th.join();
  Application->Post([] { throw Exception("no evento"); });
  // An exception in a posted message ends up in the error box and does not leave ProcessMessages.
  s.ExpectErrorBox("no evento.");
  Application->ProcessMessages();
  EXPECT_EQ(got, 100);
  EXPECT_EQ(Application->PendingMessages(), 0u);
  s.Verify();
}

// Looks for fragments, not the whole dump, so new components do not break it. Line breaks and
// leading spaces in the fragments pin the nesting depth, and a failure prints the full dump.
TEST_F(FormsTest, DumpShowsTheTreeWithStates) {
  F_Teste->Show();
  F_Teste->Edit1->SetText("abc");
  F_Teste->B_Sair->SetEnabled(false);
  F_Teste->CheckBox1->SetChecked(true);
  std::string d = ui::DumpForm(*F_Teste);
  EXPECT_NE(d.find("TF_Teste"), std::string::npos) << d;
  EXPECT_NE(d.find("\n    TSpeedButton B_Sair \"&Sair\" disabled\n"), std::string::npos) << d;
  EXPECT_NE(d.find("\n    TEdit Edit1 Text=\"abc\" focused\n"), std::string::npos) << d;
  EXPECT_NE(d.find("TCheckBox CheckBox1 \"Considerar\" checked"), std::string::npos) << d;
  EXPECT_NE(d.find("TPopupMenu PopupMenu3\n  TMenuItem Sair1 \"&Sair\" ShortCut=27"), std::string::npos) << d;
}

}  // namespace
