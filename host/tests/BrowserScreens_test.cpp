// The framework's screens in a real, headless browser, as a person at the
// host would use them: a list filtered by typing, a record editor opened
// from it, a value changed and saved through the confirmation box.
#include <gtest/gtest.h>

#include <memory>

#include "erpdb/Erpdb.h"
#include "framework/C_DetailGrid2.h"
#include "framework/C_EntryGrid2.h"
#include "framework/tests/DataBase.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/web/Server.h"
#include "platform/ui/web/testing/Browser.h"

namespace {

using ui::web::testing::Browser;

// The macro comes from the build; the browser's log and the screenshots go to this folder.
const std::string kOutput = BROWSER_TEST_OUTPUT;

// The record editor of the companies.
class TF_Empresa_Detalhe_Web : public TF_DetailGrid2 {
 public:
  // The data source is left without a dataset here. Whoever opens the editor must set one first,
  // as the list's B_Altera does with its own query.
  explicit TF_Empresa_Detalhe_Web(TComponent* owner) : TF_DetailGrid2(owner) {
    SetCaption("Empresa");
    DS_Detalhe = make<TDataSource>("DS_Detalhe");
    Label_Codigo = make<TLabel>("Label_Codigo").Caption("Código");
    DBEdit_Codigo = make<TDBEdit>("DBEdit_Codigo").DataSource(DS_Detalhe).DataField("CODIGO_EMPRESA");
    Label_Razao = make<TLabel>("Label_Razao").Caption("Razão social");
    DBEdit_Razao = make<TDBEdit>("DBEdit_Razao").DataSource(DS_Detalhe).DataField("RAZAO_SOCIAL");
    // Tying a label to its edit also decides the place in the page: the test expects the label's
    // element right before the edit's.
    Label_Codigo->SetFocusControl(DBEdit_Codigo);
    Label_Razao->SetFocusControl(DBEdit_Razao);
    FirstTabField = DBEdit_Razao;
  }
  // These are plain pointers to components created through make; this class never deletes them.
  TDataSource* DS_Detalhe;
  TLabel* Label_Codigo;
  TDBEdit* DBEdit_Codigo;
  TLabel* Label_Razao;
  TDBEdit* DBEdit_Razao;
};

// The list of the companies, with a search edit: Enter filters by the name typed.
class TF_Empresas_Web : public TF_EntryGrid2 {
 public:
  // Builds the list from the query outwards: query, update statement, data source, then the grid
  // that shows it. The handlers capture this, so they may run only while the form lives.
  explicit TF_Empresas_Web(TComponent* owner) : TF_EntryGrid2(owner) {
    SetCaption("Empresas");
    Q_Empresa = make<TQuery>("Q_Empresa");
    Q_Empresa->DatabaseName = "Data_Base";
    // Edits wait in the dataset's cache until they are applied, and are then written with the
    // statement of UPD_Empresa.
    Q_Empresa->CachedUpdates = true;
    // The order by code is what gives the grid the row sequence the test compares.
    Q_Empresa->SQL().SetText("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF FROM ZELOR_FIS.EMPRESA\r\nORDER BY CODIGO_EMPRESA");
    UPD_Empresa = make<TUpdateSQL>("UPD_Empresa");
    // OLD_CODIGO_EMPRESA is the value before the edit, so the row is still found when the code
    // itself was changed.
    UPD_Empresa->ModifySQL.SetText(
        "UPDATE ZELOR_FIS.EMPRESA SET CODIGO_EMPRESA = :CODIGO_EMPRESA, RAZAO_SOCIAL = :RAZAO_SOCIAL, UF = :UF "
        "WHERE CODIGO_EMPRESA = :OLD_CODIGO_EMPRESA");
    Q_Empresa->SetUpdateObject(UPD_Empresa);
    DS_Empresa = make<TDataSource>("DS_Empresa").DataSet(Q_Empresa);
    Label_Busca = make<TLabel>("Label_Busca").Caption("Nome");
    Edit_Busca = make<TEdit>("Edit_Busca");
    Label_Busca->SetFocusControl(Edit_Busca);
    // Keys other than Enter pass through untouched. Typing Filial and Enter gives the condition
    // RAZAO_SOCIAL LIKE 'Filial%'. QuotedStr doubles a quote inside the text, so a name with an
    // apostrophe stays one literal.
    Edit_Busca->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
      if (Key != VK_RETURN) return;
      AplicaFiltro("RAZAO_SOCIAL LIKE " + QuotedStr(Edit_Busca->Text() + "%"));
    };
    DBGrid1 = make<TDBGrid>("DBGrid1").DataSource(DS_Empresa).Align(alClient);
    // Neither member is declared here: they hand the query and the grid to the base class.
    MainTable = Q_Empresa;
    Grid = DBGrid1;
    // Each click makes a new editor, destroyed when the handler ends, so AlteraRegistro must not
    // return while the window is in use. The editor shares the list's query and therefore opens on
    // the list's current row.
    B_Altera->OnClick = [this](TObject*) {
      std::unique_ptr<TF_Empresa_Detalhe_Web> editor(ui::Create<TF_Empresa_Detalhe_Web>(nullptr));
      editor->DS_Detalhe->SetDataSet(Q_Empresa);
      editor->AlteraRegistro(Q_Empresa);
    };
  }
  TQuery* Q_Empresa;
  TUpdateSQL* UPD_Empresa;
  TDataSource* DS_Empresa;
  TLabel* Label_Busca;
  TEdit* Edit_Busca;
  TDBGrid* DBGrid1;
};

class BrowserScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a browser SetUp ends here, but TearDown still runs, with the server, the browser and
    // the list all null.
    program_ = Browser::Find();
    if (program_.empty()) GTEST_SKIP() << "no browser found: install chromium (scripts/setup) to run the browser tests";
    db_ = erpdb::CreateTestDatabase();
    // base_ receives a plain pointer to the session, which db_ goes on owning, so base_ has to go
    // first.
    base_ = AdotaDataBase(db_.session.get());
    // Two of the four names begin with "Filial", so the filter has rows both to keep and to drop.
    // The commit makes them visible to other connections.
    db_.session->Exec(
        "begin insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (1, 'Matriz', 'SP');"
        " insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (2, 'Filial Norte', 'RJ');"
        " insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (3, 'Filial Sul', 'RS');"
        " insert into ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF) values (4, 'Depósito', 'SP'); commit; end;");
    ui::web::ServerOptions o;
    // The form is created only when the menu entry is chosen, not when the server starts. The
    // fixture keeps the pointer and deletes it.
    o.hub.menu.push_back({"empresas", "Empresas", [this] {
                            lista_ = ui::Create<TF_Empresas_Web>(nullptr);
                            lista_->Show();
                          }});
    server_ = std::make_unique<ui::web::Server>(std::move(o), Application);
    server_->Start();
    browser_ = std::make_unique<Browser>(program_, kOutput + "/browser-screens.log");
    browser_->Open(server_->Url());
  }
  // The order matters: the browser goes first and the server stops next, so that no request can
  // reach the list when it is deleted; the database it reads is released last. Only server_ is
  // tested because the other steps accept null.
  void TearDown() override {
    browser_.reset();
    if (server_) server_->Stop();
    delete lista_;
    base_.reset();
  }
  // The page changes some time after a click or key. Callers wrap this in ASSERT_TRUE so that no
  // step acts on a page that has not reached its state.
  bool Wait(const std::string& script) { return browser_->WaitFor(script); }
  // The rows of the list's grid, as the page shows them.
  std::string GridText() {
    // Cell 1, counted from 0, is the second column, RAZAO_SOCIAL. Rows are joined with a bar, so
    // one comparison checks names, number and order.
    return browser_->Eval("[...document.querySelectorAll('.grid tbody tr[data-row]')].map(r => r.children[1].textContent).join('|')")
        .get<std::string>();
  }

  std::string program_;
  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<ui::web::Server> server_;
  std::unique_ptr<Browser> browser_;
  // Null until the menu entry is chosen; deleted in TearDown.
  TF_Empresas_Web* lista_ = nullptr;
};

TEST_F(BrowserScreens, FilterAListEditARecordAndSaveItThroughTheConfirmation) {
  Browser& b = *browser_;
  ASSERT_TRUE(Wait("document.querySelector('#menu button')"));
  b.Click("#menu button");
  ASSERT_TRUE(Wait("document.querySelectorAll('.grid tbody tr[data-row]').length === 4"));
  EXPECT_EQ(GridText(), "Matriz|Filial Norte|Filial Sul|Depósito");

  // The filter dialog of the framework opens as a modal window of the page; its cancel closes it.
  b.Click("[data-name='F_Empresas_Web'] [data-name='B_Filtro']");
  ASSERT_TRUE(Wait("document.querySelector(\"[data-name='F_FiltroGlobal'] [data-name='MemoWhere']\")"));
  // A join without argument puts commas between the options, which follow the order of the SELECT.
  EXPECT_EQ(b.Eval("[...document.querySelectorAll(\"[data-name='ListFieldWhere'] option\")].map(o => o.textContent).join()"),
            "CODIGO_EMPRESA,RAZAO_SOCIAL,UF");
  b.Screenshot(kOutput + "/filter-dialog.png");
  b.Click("[data-name='F_FiltroGlobal'] [data-name='B_Cancela']");
  // Passes both when the dialog has left the page and when its window is only hidden.
  ASSERT_TRUE(Wait("!document.querySelector(\"[data-name='F_FiltroGlobal']\")?.closest('.window:not([hidden])')"));

  // Type a filter, press Enter: the list shows the rows that match.
  b.Click("[data-name='Edit_Busca']");
  b.Type("Filial");
  // Enter must come after the whole text has arrived, as the filter is built from the edit's
  // content at that moment.
  ASSERT_TRUE(Wait("document.querySelector(\"[data-name='Edit_Busca']\").value === 'Filial'"));
  b.Press("Enter");
  ASSERT_TRUE(Wait("document.querySelectorAll('.grid tbody tr[data-row]').length === 2"));
  EXPECT_EQ(GridText(), "Filial Norte|Filial Sul");

  // The second row, then the editor from the tool bar.
  b.Click(".grid tr[data-row='2'] td:nth-child(2)");
  ASSERT_TRUE(Wait("document.querySelector(\".grid tr[data-row='2']\").classList.contains('cur')"));
  b.Click("[data-name='F_Empresas_Web'] [data-name='B_Altera']");
  // The final space makes this a prefix for selectors of elements inside the editor.
  const std::string editor = "[data-name='F_Empresa_Detalhe_Web'] ";
  ASSERT_TRUE(Wait("document.querySelector(\"" + editor + "[data-name='DBEdit_Razao']\")?.value === 'Filial Sul'"));
  // The label goes before the edit it names.
  EXPECT_EQ(b.Eval("document.querySelector(\"" + editor + "[data-name='DBEdit_Razao']\").previousElementSibling.textContent"),
            "Razão social");

  // Change the name; Tab leaves the edit, which writes its field.
  b.Click(editor + "[data-name='DBEdit_Razao']");
  b.Type("Filial Sul Nova");
  // The comparison is exact, so it also shows that the typed text replaced the old name and was
  // not added to it.
  ASSERT_TRUE(Wait("document.querySelector(\"" + editor + "[data-name='DBEdit_Razao']\").value === 'Filial Sul Nova'"));
  b.Press("Tab");
  b.Screenshot(kOutput + "/record-editor.png");

  // Closing asks whether to save; Yes saves.
  b.Click(editor + "[data-name='B_Sair']");
  ASSERT_TRUE(Wait("document.querySelector('.dialog')?.textContent.includes('Dados alterados. Deseja gravar o registro?')"));
  b.Screenshot(kOutput + "/confirmation.png");
  b.Click(".dialog button[data-r='6']");
  // Both the question and the editor's window must be gone before the list is read.
  ASSERT_TRUE(Wait("!document.querySelector('.dialog') && !document.querySelector(\"" + editor + "\")?.closest('.window:not([hidden])')"));
  // The filter still holds, so company 3 is still row 2.
  ASSERT_TRUE(Wait("document.querySelector(\".grid tr[data-row='2'] td:nth-child(2)\").textContent === 'Filial Sul Nova'"));
  b.Screenshot(kOutput + "/list-after-save.png");

  // Stored: another connection reads it.
  auto other = db_.Connect();
  // A second connection sees only committed data, so this proves more than the grid, which could
  // show a cached edit.
  EXPECT_EQ(other->Scalar("select RAZAO_SOCIAL from ZELOR_FIS.EMPRESA where CODIGO_EMPRESA = 3").text, "Filial Sul Nova");
}

}  // namespace
