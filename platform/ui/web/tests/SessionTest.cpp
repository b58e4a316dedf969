// A session of the browser view without a browser: the page's messages go in
// as text and the updates come out as text.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/web/Session.h"
#include "platform/ui/web/tests/Demo.h"

namespace {

using nlohmann::json;
using ui::web::Hub;
using ui::web::ScreenLock;
using ui::web::Session;

// Runs a session on the test's own thread, without starting one for it: Handle and Flush do their
// work before they return, and Drain collects what they sent. SetUp takes the form's first update
// out of the queue and keeps it in full_, so a test sees just the messages it caused itself.
class WebSession : public ::testing::Test {
 protected:
  void SetUp() override {
    hub_.log = [this](const std::string& line) { log_.push_back(line); };
    session_ = std::make_unique<Session>(hub_, "s1", Application);
    routing_.Add(session_.get());
    // The lock makes session_ the current session of this thread, so it is taken before the form
    // is made and shown.
    lock_ = std::make_unique<ScreenLock>(*session_);
    form_.reset(new webtest::TF_Demo(nullptr, rows_));
    form_->AfterConstruction();
    form_->Show();
    session_->Flush();
    const std::vector<json> first = Drain();
    // A failure here leaves full_ null and the test body does not run.
    ASSERT_EQ(first.size(), 1u);
    full_ = first[0];
  }
  // The order matters: the form goes while its session is still current, the lock is released
  // while the session it refers to exists, and the routing gives up its pointer before the session
  // is destroyed.
  void TearDown() override {
    form_.reset();
    lock_.reset();
    routing_.Remove(session_.get());
    session_.reset();
  }
  // Everything sent since the last call.
  std::vector<json> Drain() {
    // A wait of 0 makes NextOutgoing return false as soon as the queue is empty, so this never
    // blocks.
    std::vector<json> out;
    std::string m;
    while (session_->NextOutgoing(m, 0)) out.push_back(json::parse(m));
    return out;
  }
  // The check is not fatal, so an empty list still needs a value to return: a null one. On surplus
  // messages the start of the first two is printed.
  json Only(const std::vector<json>& messages) {
    EXPECT_EQ(messages.size(), 1u) << (messages.size() > 1 ? messages[0].dump().substr(0, 300) + "\n" + messages[1].dump().substr(0, 300) : "");
    return messages.empty() ? json() : messages[0];
  }
  // The pointer leads into `update` and is valid only as long as that value lives. A null result
  // is normal for a control that did not change, as updates leave such controls out. The update
  // must have a "controls" member, which a refusal need not have.
  const json* Control(const json& update, const std::string& name) {
    for (const json& c : update["controls"])
      if (c["n"] == name) return &c;
    return nullptr;
  }
  ui::web::Routing routing_;
  Hub hub_;
  std::vector<std::string> log_;
  int rows_ = 1000;
  std::unique_ptr<Session> session_;
  std::unique_ptr<ScreenLock> lock_;
  std::unique_ptr<webtest::TF_Demo> form_;
  json full_;  // the first update: the whole form
};

TEST_F(WebSession, AShownFormIsSentWholeOnceThenOnlyWhatChanges) {
  // A fresh session of its own sees the form whole.
  lock_.reset();
  Session other(hub_, "s2", Application);
  routing_.Add(&other);
  // From here on the thread works for `other`; the fixture's lock was given up first. Being
  // declared later, this lock is also released before `other` is destroyed.
  ScreenLock l(other);
  // The form was shown under the fixture's session, so it is handed over explicitly; `other` has
  // sent nothing of it yet and must send it whole.
  other.Adopt(form_.get());
  other.Flush();
  std::string m;
  ASSERT_TRUE(other.NextOutgoing(m, 0));
  const json full = json::parse(m);
  EXPECT_EQ(full["t"], "update");
  EXPECT_EQ(full["forms"].size(), 1u);
  EXPECT_GE(full["controls"].size(), 13u);
  // Nothing changed, nothing sent.
  other.Flush();
  EXPECT_FALSE(other.NextOutgoing(m, 0));
  // One change, one update with just that control.
  form_->Label_Resposta->SetCaption("Resposta 1");
  // Changes wait for the next Flush, so these two travel in one message with two controls.
  form_->Edit_Cidade->SetText("Santos");
  other.Flush();
  ASSERT_TRUE(other.NextOutgoing(m, 0));
  const json update = json::parse(m);
  ASSERT_EQ(update["controls"].size(), 2u);
  ASSERT_TRUE(Control(update, "Label_Resposta") && Control(update, "Edit_Cidade"));
  EXPECT_EQ((*Control(update, "Label_Resposta"))["cap"], "Resposta 1");
  EXPECT_EQ((*Control(update, "Edit_Cidade"))["t"], "Santos");
  // Neither the focus nor another property of the form itself changed, so no form entry is sent.
  EXPECT_TRUE(update["forms"].empty());
  EXPECT_FALSE(other.NextOutgoing(m, 0));
  // Takes the pointer out of the routing before `other` goes out of scope.
  routing_.Remove(&other);
}

// Handle sends the resulting update itself, which is why no Flush appears here. The steps build on
// each other: the focus set first decides where the typed text goes, and the Enter starts from
// there.
TEST_F(WebSession, EachEventGivesOneUpdateThroughTheScreensOwnRules) {
  const json& full = full_;
  // The page addresses controls by id, so the ids are looked up by name in the first update. 0
  // stands for not found.
  int cidade = 0, ativo = 0, grid = 0;
  for (const json& c : full["controls"]) {
    if (c["n"] == "Edit_Cidade") cidade = c["id"];
    if (c["n"] == "Check_Ativo") ativo = c["id"];
    if (c["n"] == "DBGrid1") grid = c["id"];
  }
  ASSERT_TRUE(cidade && ativo && grid);

  // Set without a Flush, this change leaves together with the answer to the focus event, so there
  // is still one message.
  form_->Edit_Cidade->SetText("Santos");
  session_->Handle(json({{"k", "focus"}, {"id", cidade}}).dump());
  json u = Only(Drain());
  ASSERT_EQ(u["forms"].size(), 1u);
  // The focus is reported on the form's entry, as the id of the focused control.
  EXPECT_EQ(u["forms"][0]["focus"], cidade);

  session_->Handle(R"({"k":"type","text":"Zé"})");
  u = Only(Drain());
  ASSERT_NE(Control(u, "Edit_Cidade"), nullptr);
  EXPECT_EQ((*Control(u, "Edit_Cidade"))["t"], "Zé");  // entering selected the old text

  // Enter: the form's key preview moves the focus on.
  session_->Handle(R"({"k":"key","vk":13,"shift":0})");
  u = Only(Drain());
  ASSERT_EQ(u["forms"].size(), 1u);
  // Check_Ativo was created right after Edit_Cidade and is next in line.
  EXPECT_EQ(u["forms"][0]["focus"], ativo);

  // The grid sends only a window of its rows, and scrolling moves the window.
  const json* g = nullptr;
  for (const json& c : full["controls"])
    if (c["id"] == grid) g = &c;
  ASSERT_NE(g, nullptr);
  // The count tells the page the full number of rows, here 1000, although 40 at most are sent.
  EXPECT_EQ((*g)["count"], rows_);
  EXPECT_LE((*g)["rows"].size(), 40u);
  session_->Handle(json({{"k", "scroll"}, {"id", grid}, {"first", 500}, {"count", 30}}).dump());
  u = Only(Drain());
  ASSERT_EQ(u["controls"].size(), 1u);
  EXPECT_EQ(u["controls"][0]["first"], 500);
  ASSERT_EQ(u["controls"][0]["rows"].size(), 30u);
  // The first row is counted from 1 and cell 1 is NOME, so a window starting at 500 opens with
  // "Linha 500".
  EXPECT_EQ(u["controls"][0]["rows"][0][1], "Linha 500");
  // A window asked beyond the end is clamped to the rows there are.
  session_->Handle(json({{"k", "scroll"}, {"id", grid}, {"first", 990}, {"count", 100000}}).dump());
  u = Only(Drain());
  // Rows 990 to 1000, both included, make 11.
  EXPECT_EQ(u["controls"][0]["rows"].size(), 11u);
  EXPECT_TRUE(log_.empty());
}

TEST_F(WebSession, BadMessagesAreRefusedAndLoggedAndTheSessionGoesOn) {
  // The cases go from text that is no JSON, through wrong types and absent fields, to well-formed
  // messages naming things that do not exist, such as a dialog when none is open, and a text of
  // 5000 characters. The "eval" case uses the delimiter J because its text contains the characters
  // that would end a plain raw string.
  const std::string bad[] = {
      "not json",
      "[1,2]",
      R"({"k":5})",
      R"J({"k":"eval","code":"process.exit()"})J",
      R"({"k":"click"})",
      R"({"k":"click","id":"1"})",
      R"({"k":"click","id":999999})",
      R"({"k":"key","vk":999,"shift":0})",
      R"({"k":"key","vk":13})",
      R"({"k":"answer","dialog":1,"r":6})",
      R"({"k":"run","entry":"nothing"})",
      R"({"k":"page","id":1,"index":0})",
      R"({"k":"menu","id":1,"path":[7]})",
      json({{"k", "type"}, {"text", std::string(5000, 'a')}}).dump(),
  };
  for (const std::string& m : bad) {
    // Cleared for each message, so that the count below proves one log line per refusal.
    log_.clear();
    session_->Handle(m);
    const std::vector<json> out = Drain();
    ASSERT_FALSE(out.empty()) << m;
    EXPECT_EQ(out[0]["t"], "refused") << m;
    ASSERT_EQ(log_.size(), 1u) << m;
    EXPECT_NE(log_[0].find("refused"), std::string::npos);
  }
  // Still serving: a good event works.
  session_->Handle(R"({"k":"type","text":"x"})");
  // A refused message must not leave the session stuck; at(0) throws if no answer came at all.
  EXPECT_EQ(Drain().at(0)["t"], "update");
}

TEST_F(WebSession, APasswordNeverLeavesTheModel) {
  form_->Edit_Cidade->SetPasswordChar('*');
  form_->Edit_Cidade->SetText("senhaç");
  session_->Flush();
  std::string raw;
  ASSERT_TRUE(session_->NextOutgoing(raw, 0));
  // The raw text is searched, not one parsed field, so the password would be found wherever it
  // turned up. The search stops before the "ç", whose written form could differ.
  EXPECT_EQ(raw.find("senha"), std::string::npos);
  const json u = json::parse(raw);
  // One star per character, not per byte: "senhaç" has six characters but seven bytes in UTF-8.
  EXPECT_EQ((*Control(u, "Edit_Cidade"))["t"], "******");
}

TEST_F(WebSession, TextsReachThePageAsData) {
  form_->Edit_Cidade->SetText("</script><script>alert(1)</script>\r\nFim");
  session_->Flush();
  std::string raw;
  ASSERT_TRUE(session_->NextOutgoing(raw, 0));
  // The update is one line of JSON: a line break cannot end the event early.
  EXPECT_EQ(raw.find('\n'), std::string::npos);
  // JSON writes both line-break characters as escapes, and parsing below restores them. The tags
  // come back unchanged as well: this layer carries them as data and does not rewrite them.
  EXPECT_EQ(raw.find('\r'), std::string::npos);
  const json u = json::parse(raw);
  ASSERT_NE(Control(u, "Edit_Cidade"), nullptr);
  EXPECT_EQ((*Control(u, "Edit_Cidade"))["t"], "</script><script>alert(1)</script>\r\nFim");
}

// A lookup box and a navigator over the customers, the states as the list.
class TF_Lookup : public TForm {
 public:
  // Two tables work together: Q holds the customers with a state code, QUF the codes with their
  // names. The lookup box shows NOME from QUF but stores the UF key in the current customer, so
  // "Rio de Janeiro" is saved as "RJ". Both tables are owned by the form.
  explicit TF_Lookup(TComponent* owner) : TForm(owner) {
    Q = new TClientDataSet(this);
    Q->FieldDefs().Add("CLIENTE", ftString, 20);
    Q->FieldDefs().Add("UF", ftString, 2);
    Q->SetRows({{Variant(std::string("Ana")), Variant(std::string("SP"))}, {Variant(std::string("Bia")), Variant(std::string("RJ"))}});
    DS = make<TDataSource>("DS").DataSet(Q);
    QUF = new TClientDataSet(this);
    QUF->FieldDefs().Add("UF", ftString, 2);
    QUF->FieldDefs().Add("NOME", ftString, 30);
    QUF->SetRows({{Variant(std::string("SP")), Variant(std::string("São Paulo"))},
                  {Variant(std::string("RJ")), Variant(std::string("Rio de Janeiro"))}});
    DSUF = make<TDataSource>("DSUF").DataSet(QUF);
    Lookup = make<TDBLookupComboBox>("Lookup").DataSource(DS).DataField("UF").With([this](TDBLookupComboBox& l) {
      l.SetListSource(DSUF);
      l.SetKeyField("UF");
      l.SetListField("NOME");
    });
    Nav = make<TDBNavigator>("Nav").With([this](TDBNavigator& n) { n.SetDataSource(DS); });
    // The list is opened before the customers, so the names are there when the first customer's
    // code is looked up.
    QUF->Open();
    Q->Open();
  }
  TClientDataSet *Q, *QUF;
  TDataSource *DS, *DSUF;
  TDBLookupComboBox* Lookup;
  TDBNavigator* Nav;
};

TEST_F(WebSession, LookupBoxesAndNavigatorsTakeTheirChoices) {
  std::unique_ptr<TF_Lookup> f(ui::Create<TF_Lookup>(nullptr));
  f->Show();
  session_->Flush();
  const json full = Only(Drain());
  const json* lookup = Control(full, "Lookup");
  const json* nav = Control(full, "Nav");
  ASSERT_TRUE(lookup && nav);
  // The page gets the names in the list's row order, and a choice comes back as an index into
  // them. Ana's "SP" is the first row, hence index 0.
  EXPECT_EQ((*lookup)["items"], json({"São Paulo", "Rio de Janeiro"}));
  EXPECT_EQ((*lookup)["idx"], 0);
  const int lookupId = (*lookup)["id"], navId = (*nav)["id"];

  session_->Handle(json({{"k", "choose"}, {"id", lookupId}, {"index", 1}}).dump());
  EXPECT_EQ(f->Q->FieldByName("UF").AsString(), "RJ");
  EXPECT_EQ((*Control(Only(Drain()), "Lookup"))["idx"], 1);

  // The choice above left the customer's record in edit. Cancel drops that change, so the step to
  // the next record starts from an unedited one.
  session_->Handle(json({{"k", "nav"}, {"id", navId}, {"button", static_cast<int>(nbCancel)}}).dump());
  Drain();
  session_->Handle(json({{"k", "nav"}, {"id", navId}, {"button", static_cast<int>(nbNext)}}).dump());
  // Records count from 1: this is Bia.
  EXPECT_EQ(f->Q->RecNo(), 2);
  Drain();
  // No navigator button has this number, so it is refused before it can reach the table.
  session_->Handle(json({{"k", "nav"}, {"id", navId}, {"button", 99}}).dump());
  EXPECT_EQ(Only(Drain())["t"], "refused");
  f.reset();
}

// One control of each kind that takes a choice.
class TF_Escolhas : public TForm {
 public:
  // Both sheets join Pages before the first is made active, so the later switch to index 1 is a
  // real change.
  explicit TF_Escolhas(TComponent* owner) : TForm(owner) {
    Check1 = make<TCheckBox>("Check1").Caption("Ativo");
    Combo1 = make<TComboBox>("Combo1").Items({"SP", "RJ", "MG"});
    Radio1 = make<TRadioGroup>("Radio1").Caption("Tipo").Items({"Física", "Jurídica"});
    List1 = make<TListBox>("List1");
    List1->Items()->Add("Um");
    List1->Items()->Add("Dois");
    Pages = make<TPageControl>("Pages");
    Sheet1 = make<TTabSheet>("Sheet1").Caption("Geral").With([this](TTabSheet& t) { t.SetPageControl(Pages); });
    Sheet2 = make<TTabSheet>("Sheet2").Caption("Outros").With([this](TTabSheet& t) { t.SetPageControl(Pages); });
    Pages->SetActivePage(Sheet1);
  }
  TCheckBox* Check1;
  TComboBox* Combo1;
  TRadioGroup* Radio1;
  TListBox* List1;
  TPageControl* Pages;
  TTabSheet *Sheet1, *Sheet2;
};

TEST_F(WebSession, ChoicesOfEachKindReachTheModelAndComeBack) {
  std::unique_ptr<TF_Escolhas> f(ui::Create<TF_Escolhas>(nullptr));
  f->Show();
  session_->Flush();
  const json full = Only(Drain());
  // The control must be in the first update, as the result is used without a null check.
  auto id = [&](const char* name) { return (*Control(full, name))["id"].get<int>(); };
  EXPECT_EQ((*Control(full, "Pages"))["tabs"].size(), 2u);
  EXPECT_EQ((*Control(full, "Radio1"))["items"], json({"Física", "Jurídica"}));
  // Each case names an event, the control it should change, and the field and value the update
  // should show. The order counts: the two clicks on Check1 turn it on, then off. Each choice
  // differs from the state before it, since an unchanged control would not be sent. The combo
  // reports its text, the page control the id of the active sheet rather than its index.
  const struct {
    json event;
    const char* control;
    const char* key;
    json shown;
  } cases[] = {
      {{{"k", "click"}, {"id", id("Check1")}}, "Check1", "state", 1},
      {{{"k", "click"}, {"id", id("Check1")}}, "Check1", "state", 0},
      {{{"k", "choose"}, {"id", id("Combo1")}, {"index", 2}}, "Combo1", "t", "MG"},
      {{{"k", "choose"}, {"id", id("Radio1")}, {"index", 1}}, "Radio1", "idx", 1},
      {{{"k", "choose"}, {"id", id("List1")}, {"index", 1}}, "List1", "idx", 1},
      {{{"k", "page"}, {"id", id("Pages")}, {"index", 1}}, "Pages", "active", id("Sheet2")},
  };
  for (const auto& c : cases) {
    session_->Handle(c.event.dump());
    const json u = Only(Drain());
    ASSERT_NE(Control(u, c.control), nullptr) << c.event.dump();
    EXPECT_EQ((*Control(u, c.control))[c.key], c.shown) << c.event.dump();
  }
  // The updates show what the page was told; these checks look at the controls themselves.
  EXPECT_EQ(f->Combo1->ItemIndex(), 2);
  EXPECT_EQ(f->Radio1->ItemIndex(), 1);
  EXPECT_EQ(f->Pages->ActivePage(), f->Sheet2);
  // Out of range: refused, nothing chosen.
  session_->Handle(json({{"k", "choose"}, {"id", id("Combo1")}, {"index", 9}}).dump());
  EXPECT_EQ(Drain().at(0)["t"], "refused");
  // Three items allow the indexes 0 to 2; after the refused 9 the earlier choice stands.
  EXPECT_EQ(f->Combo1->ItemIndex(), 2);
  f.reset();
}

TEST_F(WebSession, PicturesGoAsDataAddressesAndOnlyKnownFormats) {
  std::unique_ptr<TForm> f(new TForm(nullptr));
  auto* png = f->make<TImage>("Png").Get();
  auto* unknown = f->make<TImage>("Outro").Get();
  TPicture p;
  // The data starts with the PNG signature, and that content alone gives the image type: no file
  // name or type is passed along.
  p.SetData({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0});
  png->SetPicture(p);
  p.SetData({'<', 's', 'v', 'g', '>'});
  unknown->SetPicture(p);
  f->AfterConstruction();
  f->Show();
  session_->Flush();
  const json u = Only(Drain());
  // Twelve bytes become sixteen base64 characters, without padding.
  EXPECT_EQ((*Control(u, "Png"))["src"], "data:image/png;base64,iVBORw0KGgoAAAAA");
  // The control is still sent, with an empty source, as its data matches no known format.
  EXPECT_EQ((*Control(u, "Outro"))["src"], "");
  f.reset();
}

// Two users, each in a modal run of their own: the first closes while the
// second's run goes on (each session waits on its own thread).
TEST(WebSessions, TwoUsersModalRunsEndIndependently) {
  ui::web::Routing routing;
  Hub hub;
  // The menu entry runs on the threads of both sessions, so the list they share needs a lock.
  std::mutex m;
  std::vector<std::string> ended;
  hub.menu.push_back({"modal", "Modal", [&] {
                        std::unique_ptr<TForm> f(new TForm(nullptr));
                        f->SetCaption("Modal");
                        f->AfterConstruction();
                        f->ShowModal();
                        std::lock_guard<std::mutex> l(m);
                        // Reached once ShowModal has returned, so the list records the order in
                        // which the runs ended, by the id of the session current on that thread.
                        ended.push_back(ScreenLock::Current()->Id());
                      }});
  Session a(hub, "a", Application), b(hub, "b", Application);
  // Both sessions are in the routing before their threads start.
  routing.Add(&a);
  routing.Add(&b);
  a.Start();
  b.Start();
  // Waits for a message of the session that has `text` in it; returns it.
  auto waitFor = [](Session& s, const std::string& text) {
    // Tries up to 100 times, waiting 50 ms at most each time, about five seconds in all. Messages
    // without the text are dropped, so the calls must follow the order in which the messages are
    // sent. A null value means it never came.
    std::string msg;
    for (int i = 0; i < 100; ++i)
      if (s.NextOutgoing(msg, 50) && msg.find(text) != std::string::npos) return json::parse(msg);
    return json();
  };
  // Post, unlike Handle, leaves the work to the session's own thread, so the outcome has to be
  // waited for.
  a.Post(R"({"k":"run","entry":"modal"})");
  const json ua = waitFor(a, "\"modal\":true");
  b.Post(R"({"k":"run","entry":"modal"})");
  const json ub = waitFor(b, "\"modal\":true");
  ASSERT_FALSE(ua.is_null());
  ASSERT_FALSE(ub.is_null());
  // The form's id comes from the update that announced it as modal.
  a.Post(json({{"k", "closeform"}, {"id", ua["forms"][0]["id"]}}).dump());
  EXPECT_FALSE(waitFor(a, "\"on\":false").is_null());  // a's menu run has returned
  {
    std::lock_guard<std::mutex> l(m);
    // The second run is still open here, so a run that had to wait for it would not be listed yet.
    EXPECT_EQ(ended, std::vector<std::string>{"a"});
  }
  b.Post(json({{"k", "closeform"}, {"id", ub["forms"][0]["id"]}}).dump());
  EXPECT_FALSE(waitFor(b, "\"on\":false").is_null());
  // Both sessions are told to end before either thread is waited for, and the routing lets go of
  // them after the threads have finished.
  a.End();
  b.End();
  a.Join();
  b.Join();
  routing.Remove(&a);
  routing.Remove(&b);
  // No lock is needed now: both threads that wrote to the list have been joined.
  EXPECT_EQ(ended, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
