// The sales-parameter record through the list screen's main query: which
// rows it loads, what a new record starts with, and that a save writes every
// base column and no description column.
#include <set>

#include "platform/rtl/Strings.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaRegistro.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

class Registro : public teste::Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    for (int e : {1, 2, 3}) Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (" + std::to_string(e) + ")");
    Conecta();
  }
  void TearDown() override {
    delete F_ParametrosVenda;
    F_ParametrosVenda = nullptr;
    Banco::TearDown();
  }
  TFDQuery& Lista() {
    if (!F_ParametrosVenda) ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
    F_ParametrosVenda->btnLocalizaClick(nullptr);
    return *F_ParametrosVenda->MainTable;
  }
  std::vector<int> Empresas() {
    std::vector<int> e;
    TFDQuery& t = Lista();
    for (t.First(); !t.Eof(); t.Next()) e.push_back(t.FieldByName("CODIGO_EMPRESA").AsInteger());
    return e;
  }
  ui::UseApplication app{Tarvolib::LibApplication()};
};

bool Exibicao(const std::string& nome) {
  for (const std::string& c : ParametrosVenda::CamposExibicao())
    if (SameText(c, nome)) return true;
  return false;
}

TEST_F(Registro, ListShowsThePermittedCompaniesInOrderWithTheMultiCteAccountRule) {
  EXPECT_EQ(Empresas(), (std::vector<int>{1, 2}));  // company 3 is not VENDAS's
  EXPECT_EQ(Lista().FieldByName("RAZAO_SOCIAL").AsString(), "Frigorífico Um");
  EXPECT_EQ(Lista().FieldByName("EMPRESA_LOCAL").AsString(), "A Empresa Local será a mesma do título");
  EXPECT_EQ(Lista().FieldByName("TIPO_VALIDACAO_DATA_ENTREGA").AsString(), "R");  // read through NVL
  EXPECT_EQ(Lista().FieldByName("SEPARACAO_PRODUTOS_POR_LOTE").AsInteger(), 0);
  EXPECT_FALSE(Lista().FieldByName("SEPARACAO_PRODUTOS_POR_LOTE").IsNull());
  // An account of the company itself, of a company that has it as branch, or of an unrelated one.
  Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (10, 1, '10')");
  Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (11, 3, '11')");
  Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA) VALUES (12, 3, '12')");
  Exec("INSERT INTO ZELOR_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (3, 2)");
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 10 WHERE CODIGO_EMPRESA = 1");
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 11 WHERE CODIGO_EMPRESA = 2");
  EXPECT_EQ(Empresas(), (std::vector<int>{1, 2}));
  Exec("DELETE FROM ZELOR_FIS.FILIAL");
  EXPECT_EQ(Empresas(), (std::vector<int>{1}));
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 0 WHERE CODIGO_EMPRESA = 2");
  EXPECT_EQ(Empresas(), (std::vector<int>{1, 2}));
}

TEST_F(Registro, ColumnsFlagsAndDescriptions) {
  TFDQuery& t = Lista();
  EXPECT_EQ(ParametrosVenda::CamposExibicao().size(), 189u);
  EXPECT_EQ(t.FieldCount(), 512 + 1 + 189);  // PERMISSAO_ESTACAO_EXPEDICAO is read twice
  EXPECT_NE(t.FindField("PERMISSAO_ESTACAO_EXPEDICAO"), nullptr);
  EXPECT_EQ(t.FieldByName("CODIGO_EMPRESA").ProviderFlags, unsigned(pfInUpdate | pfInWhere | pfInKey));
  for (int i = 0; i < t.FieldCount(); ++i) {
    const TField& f = t.Fields()[i];
    EXPECT_FALSE(f.ProviderFlags & pfInWhere && f.FieldName() != "CODIGO_EMPRESA") << f.FieldName();
    if (Exibicao(f.FieldName())) {
      EXPECT_EQ(f.ProviderFlags, 0u) << f.FieldName();
    }
  }
  EXPECT_EQ(t.FieldByName("VALOR_MINIMO_BOLETO").DisplayFormat, "R$###,###,##0.00");
  // Descriptions of the codes a row holds.
  Exec("INSERT INTO ZELOR_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (5, 'Câmara Fria', 1)");
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ALMOXARIFADO_PADRAO = 5, ALMOXARIFADO_PRODUTO_1 = 5, "
       "HR_EXECUCAO_MAIOR_ACUMULO = 0.270833333333 WHERE CODIGO_EMPRESA = 1");
  Lista();
  EXPECT_EQ(t.FieldByName("DESCRICAO_ALMOXARIFADO").AsString(), "Câmara Fria");
  EXPECT_EQ(t.FieldByName("CODIGO_ALMOX_PRODUTO_01").AsInteger(), 5);
  EXPECT_EQ(t.FieldByName("DESCRICAO_DBLINK01").AsString(), "DBLink não cadastrado!");
  EXPECT_TRUE(t.FieldByName("DESCRICAO_DBLINK02").IsNull());
  EXPECT_EQ(t.FieldByName("DESC_HR_EXECUCAO_MAC").AsString(), "06:30");
}

TEST_F(Registro, NewRecordDefaults) {
  TFDQuery& t = Lista();
  t.Insert();
  EXPECT_EQ(t.FieldByName("IDENTIFICACAO_AMBIENTE_NFE").AsInteger(), 1);
  EXPECT_EQ(t.FieldByName("IDENTIFICACAO_AMBIENTE_CTE").AsInteger(), 2);
  EXPECT_DOUBLE_EQ(t.FieldByName("HORA_NOTIFICACAO_LEMBRETE_TIT").AsFloat(), 0.25);
  EXPECT_DOUBLE_EQ(t.FieldByName("HR_EXECUCAO_JOB_CANCEL_PEDIDO").AsFloat(), 0.25);
  EXPECT_EQ(t.FieldByName("TARA_RECEPCAO").AsString(), "B");
  EXPECT_EQ(t.FieldByName("DISTRIBUICAO_MARCHANT").AsString(), "D");
  EXPECT_EQ(t.FieldByName("ESPECIE").AsString(), "NF");
  EXPECT_EQ(t.FieldByName("EXIBIR_PEDIDO_NOTA_AVULSA").AsInteger(), 0);
  EXPECT_TRUE(t.FieldByName("RETENCAO_ICMS_FRETE_ALIQUOTA").IsNull());
  EXPECT_EQ(t.FieldByName("UTILIZA_NOTIFICACAO_LIB_PRECO").AsInteger(), 0);
  EXPECT_TRUE(t.FieldByName("CODIGO_EMPRESA").IsNull());  // the editor asks for it
  t.Cancel();
}

// Every base column takes a value unlike the stored one; after the save and
// a reload each reads back, and the descriptions changed alongside never
// reached the statement (they are no columns of the table).
TEST_F(Registro, SaveWritesEveryBaseColumnAndNoDescription) {
  TFDQuery& t = Lista();
  ASSERT_TRUE(t.Locate("CODIGO_EMPRESA", Variant(2)));
  // Whole-number columns store whole numbers: only columns with a scale get a fraction.
  std::set<std::string> comEscala;
  {
    TFDQuery c;
    c.Connection = t.Connection;
    c.SQL().SetText("SELECT COLUMN_NAME FROM ALL_TAB_COLUMNS WHERE OWNER = 'ZELOR_VEN' AND TABLE_NAME = 'PARAMETROS'"
                    " AND DATA_SCALE > 0");
    for (c.Open(); !c.Eof(); c.Next()) comEscala.insert(c.Fields()[0].AsString());
  }
  t.Edit();
  std::vector<std::pair<std::string, Variant>> escritos;
  std::set<std::string> vistos;
  for (int i = 0; i < t.FieldCount(); ++i) {
    TField& f = t.Fields()[i];
    const std::string nome = f.FieldName();
    if (nome == "CODIGO_EMPRESA" || Exibicao(nome) || nome == "PERMISSAO_ESTACAO_EXPEDICAO_1") continue;
    vistos.insert(nome);
    Variant v;
    switch (f.DataType()) {
      case ftShortint: v = Variant(1 + i % 9); break;
      case ftSmallint: v = Variant(100 + i % 900); break;
      case ftInteger: v = Variant(100000 + i); break;
      case ftFloat: v = comEscala.count(nome) ? Variant(i + 0.25) : Variant(1000.0 + i); break;
      case ftTimeStamp:
      case ftDateTime: v = Variant(TDateTime(45000 + i)); break;
      default: {
        std::string s = f.Size() == 1 ? std::string(1, static_cast<char>('A' + i % 26)) : "v" + std::to_string(i);
        if (f.Size() > 0 && static_cast<int>(s.size()) > f.Size()) s = s.substr(s.size() - f.Size());
        v = Variant(s.c_str());
      }
    }
    // A Multi CT-e account of no company of the row would hide it from the list.
    if (nome == "MULTICTE_CONTA_CONTABIL") v = Variant(0);
    f.SetValue(v);
    escritos.emplace_back(nome, f.Value());
  }
  EXPECT_EQ(escritos.size(), 511u);
  // The second read of PERMISSAO_ESTACAO_EXPEDICAO is left as it came; the first one wins.
  t.FieldByName("PERMISSAO_ESTACAO_EXPEDICAO_1").SetAsInteger(7);
  t.FieldByName("RAZAO_SOCIAL").SetAsString("não é gravado");
  t.FieldByName("DESC_HR_EXECUCAO_MAC").SetAsString("99:99");
  // Made-up values: the save-time checks would refuse or re-derive them, and
  // this is about which columns the row writes.
  t.BeforePost = nullptr;
  t.Post();  // the list applies the row and commits
  t.CommitUpdates();
  EXPECT_EQ(Texto1("SELECT RAZAO_SOCIAL FROM ZELOR_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"), "Frigorífico Dois");
  Lista();
  ASSERT_TRUE(t.Locate("CODIGO_EMPRESA", Variant(2)));
  for (const auto& [nome, valor] : escritos)
    EXPECT_EQ(t.FieldByName(nome).AsString(), valor.AsString()) << nome;
  EXPECT_EQ(t.FieldByName("RAZAO_SOCIAL").AsString(), "Frigorífico Dois");
}

}  // namespace

#include "erpdb/demo/DemoDatabase.h"

namespace {

// The demo's two records point every code at a row: each description reads
// something, but for the jobs (none is created yet).
TEST(RegistroDemo, EveryLookupOfTheDemoRecordsIsFilled) {
  teste::ArquivoSenhas(std::string("ZELOR_USER=") + teste::kSenhaPapel);
  const std::string caminho = rtl::TempFolder() + "demo_vendas_" + std::to_string(getpid()) + ".db";
  erpdb::DemoOptions opcoes;
  opcoes.password = "demo";
  erpdb::BuildDemoDatabase(caminho, opcoes);
  {
    auto banco = erpdb::OpenDatabase(caminho);
    auto sessao = banco->Connect("DEMO", "demo");
    TDatabase host;
    host.SetHandle(sessao.get());
    Tarvolib::Load();
    {
      ui::UseApplication app(Tarvolib::LibApplication());
      Tarvolib::DBSyncXE(("SERVER NAME=" + caminho + "\nUSER NAME=DEMO\nPASSWORD=demo\nDEFAULT COMPANY=1").c_str());
      std::unique_ptr<TF_ParametrosVenda> lista(ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda));
      lista->btnLocalizaClick(nullptr);
      TFDQuery& t = *lista->MainTable;
      EXPECT_EQ(t.RecordCount(), 2);
      for (t.First(); !t.Eof(); t.Next())
        for (const std::string& c : ParametrosVenda::CamposExibicao())
          if (c.find("_EXEC_") == std::string::npos) {
            EXPECT_FALSE(t.FieldByName(c).IsNull()) << c << " of " << t.FieldByName("CODIGO_EMPRESA").AsString();
          }
      lista.reset();
      F_ParametrosVenda = nullptr;
    }
    Tarvolib::LibExit();
    Tarvolib::Unload();
    host.SetHandle(nullptr);
  }
  for (const char* s : {"", ".seq"}) DeleteFile(caminho + s);
}

}  // namespace
