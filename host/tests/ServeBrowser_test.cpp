// zelor-host serve on the demo database, used from a headless browser: a
// print export chosen in the menu, its questions answered in the page, the
// report offered as a file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/tests/ServeProcess.h"
#include "platform/ui/web/testing/Browser.h"

namespace {

using ui::web::testing::Browser;

class ServeBrowser : public servetest::Serve {};

TEST_F(ServeBrowser, APrintExportRunsFromTheMenuAndItsReportIsOffered) {
  const std::string program = Browser::Find();
  if (program.empty()) GTEST_SKIP() << "no browser found: install chromium (scripts/setup) to run the browser tests";
  Start({"serve"});
  int port = 0;
  std::string token, url;
  ASSERT_TRUE(Address(port, token, url));
  Browser b(program, std::string(SERVE_TEST_OUTPUT) + "/serve-browser.log");
  b.Open(url);
  ASSERT_TRUE(b.WaitFor("document.querySelector(\"#menu button[data-entry='ex_ImpressaoNotaSaidaPelvoran']\")"));
  b.Click("#menu button[data-entry='ex_ImpressaoNotaSaidaPelvoran']");
  // The host asks for the notes' keys, then the printing component for its set-up.
  ASSERT_TRUE(b.WaitFor("document.querySelector('.dialog input')"));
  b.Click(".dialog input");
  b.Type("1");
  b.Click(".dialog button[data-r='1']");
  ASSERT_TRUE(b.WaitFor("document.querySelector(\".dialog[data-kind='setup']\")"));
  b.Screenshot(std::string(SERVE_TEST_OUTPUT) + "/print-setup.png");
  b.Click(".dialog button[data-r='1']");
  ASSERT_TRUE(b.WaitFor("document.querySelectorAll('#downloads a').length >= 1", std::chrono::seconds(20)));
  EXPECT_EQ(b.Eval("fetch(document.querySelector('#downloads a').href).then(r => r.status + ' ' + "
                   "r.headers.get('content-type'))"),
            "200 application/pdf");
  // Again, previewed: the preview's pages are offered from its dialog.
  b.Click("#menu button[data-entry='ex_ImpressaoNotaSaidaPelvoran']");
  ASSERT_TRUE(b.WaitFor("document.querySelector('.dialog input')"));
  b.Click(".dialog input");
  b.Type("2");
  b.Click(".dialog button[data-r='1']");
  ASSERT_TRUE(b.WaitFor("document.querySelector(\".dialog[data-kind='setup']\")"));
  b.Click(".dialog button[data-r='6']");
  ASSERT_TRUE(b.WaitFor("document.querySelector(\".dialog[data-kind='preview'] a\")?.textContent.endsWith('.pdf')"));
  EXPECT_EQ(b.Eval("fetch(document.querySelector(\".dialog[data-kind='preview'] a\").href).then(r => r.status)"), 200);
  b.Click(".dialog button[data-r='2']");
  ASSERT_TRUE(b.WaitFor("!document.querySelector('.dialog')"));

  kill(pid_, SIGTERM);
  const int status = Wait();
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
