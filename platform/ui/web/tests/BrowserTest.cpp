// The browser view in a real, headless browser: a screen opened from the
// menu, typed into, its box answered, its grid scrolled and its menu used.
#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/web/Server.h"
#include "platform/ui/web/testing/Browser.h"
#include "platform/ui/web/tests/Demo.h"

namespace {

using ui::web::testing::Browser;

const std::string kOutput = WEB_TEST_OUTPUT;

class BrowserView : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = Browser::Find();
    if (program_.empty()) GTEST_SKIP() << "no browser found: install chromium (scripts/setup) to run the browser tests";
    ui::web::ServerOptions o;
    o.hub.title = "Teste <i>web</i>";
    o.hub.downloadFolder = kOutput + "/files";
    o.hub.menu.push_back({"demo", "Clientes", [this] {
                            std::unique_ptr<webtest::TF_Demo> f(new webtest::TF_Demo(nullptr, 100000));
                            f->AfterConstruction();
                            f->ShowModal();
                            shownName_ = f->Edit_Nome->Text();
                            closed_ = true;
                          }});
    server_ = std::make_unique<ui::web::Server>(std::move(o), Application);
    server_->Start();
    browser_ = std::make_unique<Browser>(
        program_, kOutput + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".browser.log");
    browser_->Open(server_->Url());
  }
  void TearDown() override {
    browser_.reset();
    if (server_) server_->Stop();
  }
  bool Wait(const std::string& script) { return browser_->WaitFor(script); }

  std::string program_;
  std::unique_ptr<ui::web::Server> server_;
  std::unique_ptr<Browser> browser_;
  std::string shownName_;
  bool closed_ = false;
};

TEST_F(BrowserView, AScreenFromTheMenuTakesInputAnswersABoxAndScrollsItsGrid) {
  Browser& b = *browser_;
  ASSERT_TRUE(Wait("document.querySelector('#menu button')"));
  // The title is the page's text, not markup.
  EXPECT_EQ(b.Eval("document.title"), "Teste <i>web</i>");
  b.Click("#menu button");
  ASSERT_TRUE(Wait("document.querySelector('.window .wtitle span')?.textContent === 'Clientes <b>demo</b>'"));

  // Texts of the model show as text, in an edit and in a grid cell.
  EXPECT_EQ(b.Eval("document.querySelector('input.edit').value"), "<script>alert(1)</script>");
  ASSERT_TRUE(Wait("[...document.querySelectorAll('.grid td')].some(td => td.textContent === '<b>Frigorífico</b>')"));
  EXPECT_EQ(b.Eval("document.querySelectorAll('.window b, .window i, script').length"), 1);  // only the page's script

  // The label sits just before its edit; typing goes through the screen's edit.
  EXPECT_EQ(b.Eval("document.querySelector('input.edit').previousElementSibling.textContent"), "Nome:");
  b.Click("input.edit");
  ASSERT_TRUE(Wait("document.querySelector('input.edit').classList.contains('focused')"));
  b.Type("Ana Lúcia");
  ASSERT_TRUE(Wait("document.querySelector('input.edit').value === 'Ana Lúcia'"));
  // Enter moves on, by the screen's own rule.
  b.Press("Enter");
  ASSERT_TRUE(Wait("document.querySelectorAll('input.edit')[1].classList.contains('focused')"));

  // A confirmation box of the screen, answered in the page.
  b.Click("button.ctl.button");
  ASSERT_TRUE(Wait("document.querySelector('.dialog')?.textContent.includes('Gravar o registro?')"));
  EXPECT_EQ(b.Eval("document.querySelector('.dialog .dtitle').textContent"), "Confirmation");
  b.Click(".dialog button[data-r='6']");
  ASSERT_TRUE(Wait("!document.querySelector('.dialog') && [...document.querySelectorAll('span.label')].some(l => l.textContent === 'Resposta 6')"));

  // The grid holds only a window of its 100,000 rows, and scrolling brings the rows there.
  EXPECT_LT(b.Eval("document.querySelectorAll('.grid tbody tr').length").get<int>(), 250);
  b.Eval("(() => { const g = document.querySelector('.grid'); g.scrollTop = 50000 * 22; return true; })()");
  ASSERT_TRUE(Wait("[...document.querySelectorAll('.grid td')].some(td => td.textContent === 'Linha 50000')"));
  EXPECT_LT(b.Eval("document.querySelectorAll('.grid tbody tr').length").get<int>(), 250);

  // A row clicked, then its pop-up menu.
  b.Click(".grid tr[data-row='50001'] td:nth-child(2)");
  ASSERT_TRUE(Wait("document.querySelector(\".grid tr[data-row='50001']\")?.classList.contains('cur')"));
  b.RightClick(".grid tr[data-row='50001'] td:nth-child(2)");
  ASSERT_TRUE(Wait("document.querySelector('.popup .item')"));
  EXPECT_EQ(b.Eval("document.querySelector('.popup .item .sc').textContent"), "Ctrl+M");
  b.Click(".popup .item");
  ASSERT_TRUE(Wait("[...document.querySelectorAll('span.label')].some(l => l.textContent === 'Marcado Linha 50001')"));
  b.Screenshot(kOutput + "/browser-view.png");

  // The close box ends the modal run.
  b.Click(".window .wtitle button");
  ASSERT_TRUE(Wait("!document.querySelector('.window') || document.querySelector('.window').hidden"));
  server_->Stop();
  EXPECT_TRUE(closed_);
  EXPECT_EQ(shownName_, "Ana Lúcia");
}

TEST_F(BrowserView, ClosingTheTabEndsItsModalRunAsACancel) {
  Browser& b = *browser_;
  ASSERT_TRUE(Wait("document.querySelector('#menu button')"));
  b.Click("#menu button");
  ASSERT_TRUE(Wait("document.querySelector('.window')"));
  b.Click("button.ctl.button");  // a box is open when the tab goes
  ASSERT_TRUE(Wait("document.querySelector('.dialog')"));
  EXPECT_EQ(server_->SessionCount(), 1u);
  b.Eval("(() => { window.stop(); location.href = 'about:blank'; return true; })()");
  for (int i = 0; i < 100 && server_->SessionCount() > 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(server_->SessionCount(), 0u);
  EXPECT_TRUE(closed_);
}

}  // namespace
