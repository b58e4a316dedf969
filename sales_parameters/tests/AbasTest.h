#pragma once
// The editor's tabs driven as a user would on company 1's record: a list
// open on the companies' records, the editor shown by "Altera" (or "Novo"),
// and a way to reach any control through its tabs.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/DBGrids.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/tests/Fixture.h"

namespace teste {

class Abas : public Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, HR_EXECUCAO_MAIOR_ACUMULO, IMPRIME_ETQ_CLIENTE_EXPEDICAO, "
         "CODIGO_BAIXA_CANCELAMENTO_NOTA, CODIGO_INSTRUCAO_CANCELAMENTO) VALUES (1, 0.25, 'N', 1, 1)");
    for (auto [id, usuario, ativa] : {std::tuple{10, "ANA", 1}, std::tuple{11, "BRUNO", 1}, std::tuple{12, "", 0}}) {
      Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (" +
           std::to_string(id) + ", " + std::to_string(id) + ", 'Parte " + std::to_string(id) + "', '" +
           std::to_string(id) + "', " + std::to_string(ativa) + ")");
      if (*usuario)
        Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (" +
             std::to_string(id) + ", " + std::to_string(id) + ", 'F', '" + usuario + "')");
    }
    db.database->CreateUser("ANA", "x");
    db.database->CreateUser("BRUNO", "x");
    Conecta();
    ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
    F_ParametrosVenda->Show();
  }
  void TearDown() override {
    delete F_ParametrosVenda;
    F_ParametrosVenda = nullptr;
    Banco::TearDown();
  }
  // The editor on company 1's record (or a new one, filled as the save
  // checks ask); whatever the driver leaves unsaved is given up when it returns.
  void Edita(const std::function<void(TF_ParametrosVendaDetalhe&)>& driver, bool novo = false) {
    ui::testing::Session s;
    sessao = &s;
    s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
      if (novo) CamposObrigatorios(*F_ParametrosVenda->MainTable);
      driver(f);
      if (f.ModalRunEnded()) return;
      TFDQuery* t = F_ParametrosVenda->MainTable;
      if (t->State() == dsEdit || t->State() == dsInsert) t->Cancel();
      ui::testing::Click(f.B_Sair);
    });
    ui::testing::Click(novo ? F_ParametrosVenda->btnNovo : F_ParametrosVenda->btnAltera);
    s.Verify();
    sessao = nullptr;
  }
  // Brings the control's tabs to the front, outermost first.
  static void VaiPara(TControl* c) {
    std::vector<TTabSheet*> abas;
    for (TControl* x = c; x; x = x->Parent())
      if (auto* t = dynamic_cast<TTabSheet*>(x)) abas.insert(abas.begin(), t);
    for (TTabSheet* t : abas)
      if (t->PageControl()->ActivePage() != t) ui::testing::ChooseTab(t->PageControl(), t);
  }
  // Types into the edit and leaves it for `depois`.
  static void Digita(TCustomEdit* e, const std::string& texto, TWinControl* depois) {
    VaiPara(e);
    ui::testing::EnterText(e, texto);
    VaiPara(depois);
    ui::testing::ClickInto(depois);
  }
  // The search dialog: its first column's rows, and the row whose first
  // column is `escolha` chosen (empty: cancelled).
  void Pesquisa(std::vector<std::string>* linhas, const std::string& escolha) {
    sessao->ExpectModal<TF_PesquisaGlobalXE>([linhas, escolha](TF_PesquisaGlobalXE& p) {
      std::vector<std::string> vistas;
      for (p.cdsMain->First(); !p.cdsMain->Eof(); p.cdsMain->Next()) vistas.push_back(p.cdsMain->Fields()[0].AsString());
      if (linhas) *linhas = vistas;
      if (escolha.empty()) {
        ui::testing::Click(p.B_Cancela);
        return;
      }
      ASSERT_TRUE(p.cdsMain->Locate(p.cdsMain->Fields()[0].FieldName(), Variant(escolha.c_str()))) << escolha;
      ui::testing::Click(p.B_OK);
    });
  }
  TField& Campo(const char* nome) { return F_ParametrosVenda->MainTable->FieldByName(nome); }
  std::string Conta(const std::string& tabela, const std::string& onde = "1 = 1") {
    return Texto1("SELECT COUNT(*) FROM " + tabela + " WHERE " + onde);
  }
  ui::UseApplication app{Tarvolib::LibApplication()};
  ui::testing::Session* sessao = nullptr;
};

}  // namespace teste
