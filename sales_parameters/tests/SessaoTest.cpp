// The connection text, the session's set-up after every connect, the role
// password and the small database routines, in-process.
#include <unistd.h>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "sales_parameters/U_Zelor7.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using teste::Banco;

// One connection text and its expected outcome; the company is compared only when the text is
// expected to connect.
struct CasoTexto {
  const char* nome;
  std::string texto;  // "{db}" stands for the database path
  bool conecta;
  int empresa;
};

class Sessao : public Banco {
 protected:
  // Works on its own copy of the text, so the table keeps the marker and the path is filled in for
  // each case.
  std::string Monta(std::string t) const {
    const std::string marca = "{db}";
    for (size_t p; (p = t.find(marca)) != std::string::npos;) t.replace(p, marca.size(), db.database->Path());
    return t;
  }
};

TEST_F(Sessao, ConnectionTexts) {
  // Lines may end in CRLF, LF or CR, names match in either case, and the first of two equal names
  // wins. A company that is not a whole number counts as 0: "1a" does, and so does "2=3", since
  // everything after the first equals sign is the value.
  const CasoTexto casos[] = {
      {"complete", "SERVER NAME={db}\r\nUSER NAME=VENDAS\r\nPASSWORD=segredo\r\nDEFAULT COMPANY=2\r\n", true, 2},
      {"names in other case, LF lines", "server name={db}\nuser name=VENDAS\npassword=segredo\ndefault company=1", true,
       1},
      {"no company", "SERVER NAME={db}\rUSER NAME=VENDAS\rPASSWORD=segredo", true, 0},
      {"company with letters", "SERVER NAME={db}\nUSER NAME=VENDAS\nPASSWORD=segredo\nDEFAULT COMPANY=1a", true, 0},
      {"first of repeated names", "SERVER NAME={db}\nUSER NAME=VENDAS\nUSER NAME=OUTRO\nPASSWORD=segredo\nPASSWORD=x",
       true, 0},
      {"value after the first equals sign", "SERVER NAME={db}\nUSER NAME=VENDAS\nPASSWORD=segredo\nDEFAULT COMPANY=2=3",
       true, 0},
      {"no password", "SERVER NAME={db}\nUSER NAME=VENDAS\nDEFAULT COMPANY=1", false, 0},
      {"no user", "SERVER NAME={db}\nPASSWORD=segredo", false, 0},
      {"wrong password", "SERVER NAME={db}\nUSER NAME=VENDAS\nPASSWORD=errada", false, 0},
      {"empty text", "", false, 0},
  };
  for (const CasoTexto& c : casos) {
    SCOPED_TRACE(c.nome);
    // The library takes the text in the 8-bit Windows code page, while the strings here are UTF-8.
    const std::string texto = rtl::Utf8ToCp1252(Monta(c.texto));
    if (c.conecta) {
      ASSERT_NO_THROW(Tarvolib::DBSyncXE(texto.c_str()));
      EXPECT_TRUE(Global_Library->DBXConnection->Connected());
      EXPECT_EQ(UsuarioBanco(), "VENDAS");
      EXPECT_EQ(EmpresaAtual().AsInteger(), c.empresa);
    } else {
      try {
        Tarvolib::DBSyncXE(texto.c_str());
        ADD_FAILURE() << "connected";
      } catch (const Exception& e) {
        // The "no user" text contains the real password, and the refusal must not repeat it.
        EXPECT_EQ(std::string(e.Message()).find("segredo"), std::string::npos);
      }
      // Earlier cases had connected, so this also shows that a refused text does not leave the
      // previous session open.
      EXPECT_FALSE(Global_Library->DBXConnection->Connected());
    }
  }
}

TEST_F(Sessao, PathWithAccentsInTheCodePage) {
  // The process number keeps parallel runs apart, and the accented letter puts a non-ASCII
  // character in the folder as well as in the file name.
  const std::string pasta = rtl::TempFolder() + "parâmetros_" + std::to_string(::getpid());
  ForceDirectories(pasta);
  const std::string caminho = pasta + "/vendas_é.db";
  // The host opens that database; the text names it in the 8-bit code page.
  oracle::DatabaseOptions opcoes;
  opcoes.passwordHashIterations = 10;
  auto banco = erpdb::OpenDatabase(caminho, opcoes);
  banco->CreateUser("VENDAS", "segredo");
  banco->CreateRole("ZELOR_USER");
  banco->GrantRole("ZELOR_USER", "VENDAS");
  auto sessao = banco->Connect("VENDAS", "segredo");
  erpdb::CreateSchema(*sessao);
  TDatabase hostAcentos;
  hostAcentos.SetHandle(sessao.get());
  const std::string texto = rtl::Utf8ToCp1252("SERVER NAME=" + caminho + "\nUSER NAME=VENDAS\nPASSWORD=segredo\n");
  // E9 is "é" as a single byte in code page 1252; UTF-8 would use the two bytes C3 A9. Without
  // this check the test could pass on a text that was never converted.
  ASSERT_NE(texto.find('\xE9'), std::string::npos);
  EXPECT_NO_THROW(Tarvolib::DBSyncXE(texto.c_str()));
  // Comparing addresses proves that the library reached the very database object the host opened,
  // and not another one under a misread path.
  EXPECT_EQ(&Global_Library->DBXConnection->Session()->GetDatabase(), banco.get());
  // The library's connection and the host's handle let go of the database first, then the session
  // and the database are released, and only then are the files and the emptied folder removed.
  Global_Library->DBXConnection->Close();
  hostAcentos.SetHandle(nullptr);
  sessao.reset();
  banco.reset();
  DeleteFile(caminho);
  DeleteFile(caminho + ".seq");
  RemoveDir(pasta);
}

TEST_F(Sessao, RolePasswordMustBeTwentyNineCapitalsOrDigitsAndIsNeverShown) {
  // The first value has 29 characters but in lower case, the second has only 28, and the third
  // continues with a quote and SQL. The fourth is well formed, 26 letters and 3 digits, but stands
  // under another role's name.
  const struct {
    const char* linha;
    const char* trecho;  // in the refusal's text
  } casos[] = {
      {"ZELOR_USER=abcdefghijklmnopqrstuvwxyz123", "29 letras"},
      {"ZELOR_USER=ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "29 letras"},
      {"ZELOR_USER=ABCDEFGHIJKLMNOPQRSTUVWXYZ12' OR 1=1", "29 letras"},
      {"OUTRO_PAPEL=ABCDEFGHIJKLMNOPQRSTUVWXYZ123", "não está configurada"},
      // Well formed but not the role's: the database refuses it, without quoting it.
      {"ZELOR_USER=ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    teste::ArquivoSenhas(c.linha);
    try {
      Conecta();
      ADD_FAILURE() << "connected";
    } catch (const Exception& e) {
      const std::string texto = e.Message();
      EXPECT_NE(texto.find(c.trecho), std::string::npos) << texto;
      // The cut is at the first equals sign, so for the third line the whole value, including its
      // own "1=1", must be absent from the message.
      const std::string senha = std::string(c.linha).substr(std::string(c.linha).find('=') + 1);
      EXPECT_EQ(texto.find(senha), std::string::npos) << texto;
    }
    // The user's own login is valid in these cases; a refused role password alone must be enough
    // to leave the connection closed.
    EXPECT_FALSE(Global_Library->DBXConnection->Connected());
  }
}

// Digits may open the password: it reaches the role quoted, not as a number.
TEST_F(Sessao, RolePasswordStartingWithADigitConnects) {
  const std::string linha = "ZELOR_USER=1BCDEFGHIJKLMNOPQRSTUVWXYZ123";
  // The library's setting and the database's copy must hold the same password before connecting,
  // so both are written first.
  teste::ArquivoSenhas(linha);
  teste::ArquivoSenhas(linha, true);  // the database's copy of the setting
  Conecta();
  EXPECT_TRUE(Global_Library->DBXConnection->Connected());
}

TEST_F(Sessao, SecondSyncConnectsAgainAndSetEmpresaSwitchesTheCompany) {
  Conecta("1");
  // The switch applies to the running session only. The next connect asks for company 1 again and
  // gets it, not the 2 set here.
  Tarvolib::SetEmpresa(2);
  EXPECT_EQ(EmpresaAtual().AsInteger(), 2);
  Conecta("1");
  EXPECT_EQ(EmpresaAtual().AsInteger(), 1);  // a new session starts with its own company
}

TEST_F(Sessao, DatabaseRoutines) {
  Conecta();
  // The arguments are the table, the column wanted, the key column and the key value; here the
  // company's code is looked up by its name.
  EXPECT_EQ(BuscaValorCampo("ZELOR_FIS.EMPRESA", "CODIGO_EMPRESA", "RAZAO_SOCIAL", Variant("Frigorífico Dois")).AsString(),
            "2");
  EXPECT_TRUE(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", Variant(9)).IsNull());
  // The optional last argument is a further condition on top of the key. Company 1 exists but
  // fails "> 1", so the result is Null, just as for the missing company 9.
  EXPECT_TRUE(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", Variant(1), "CODIGO_EMPRESA > 1")
                  .IsNull());
  EXPECT_EQ(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", Variant(1), "CODIGO_EMPRESA < 2")
                .AsString(),
            "Frigorífico Um");
  // A quote in the key value is only a value.
  EXPECT_TRUE(BuscaValorCampo("ZELOR_FIS.EMPRESA", "RAZAO_SOCIAL", "RAZAO_SOCIAL", Variant("x' OR '1'='1")).IsNull());
  EXPECT_FALSE(LeConfiguracao("PLANO_CONTAS_UNIFICADO").IsNull());
  try {
    // The spaces around the name are dropped before use, as the message expected below shows.
    ProximoSequencial("  ZELOR_VEN.SQ_NAO_HA  ");
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Sequence ZELOR_VEN.SQ_NAO_HA não existe!");
  }
  EXPECT_GT(ProximoSequencial("ZELOR_VEN.SQ_PARAMETRO_EXPEDICAO_TENDAL"), 0);
  EXPECT_EQ(LayoutExpAtivo(999), 0);
  EXPECT_EQ(EntidadeAtiva(999), 0);
  ui::testing::Session tela;
  // Category 0 is accepted without a message. Only a code that is set but not found, such as 77,
  // brings up the warning.
  EXPECT_TRUE(CategoriaPedidoAtiva(0));
  tela.ExpectBox("Atenção", "Categoria não cadastrada!", MB_ICONWARNING);
  EXPECT_FALSE(CategoriaPedidoAtiva(77));
  tela.Verify();
  // The fraction is the time of day, so 46000.5 is noon of day 46000. The date must come from the
  // database's clock and not from this machine's.
  db.database->SetClock([] { return 46000.5; });
  EXPECT_DOUBLE_EQ(DataServidor().Val, 46000.5);
}

TEST(Conversoes, HoursTextsNumbersAndMachineName) {
  // A text must have the full "hh:mm" form or it gives 0, so "6:30" does too. Hours and minutes
  // are not checked against their ranges: "25:70" gives 25/24 + 70/1440, about 1.0903 days, while
  // "06:30" gives about 0.2708.
  const struct {
    const char* texto;
    double valor;
  } horas[] = {{"06:30", 6 / 24.0 + 30 / 1440.0}, {"6:30", 0}, {"", 0}, {"__:__", 0}, {"00:00", 0},
               {"23:59", 23 / 24.0 + 59 / 1440.0}, {"25:70", 25 / 24.0 + 70 / 1440.0}, {"ab:cd", 0}};
  for (const auto& h : horas) EXPECT_NEAR(ConverteHorasEmNumero(h.texto), h.valor, 1e-12) << h.texto;
  // The point groups thousands and the comma marks decimals. The second argument is returned when
  // the text is no number, as for "doze".
  EXPECT_DOUBLE_EQ(TextoParaValor("1.234,5", 0), 1234.5);
  EXPECT_DOUBLE_EQ(TextoParaValor("12", 0), 12);
  EXPECT_DOUBLE_EQ(TextoParaValor("doze", 7), 7);
  EXPECT_EQ(SubstituiTexto("a-b-c", "-", "+"), "a+b+c");
  EXPECT_EQ(SubstituiTexto("abc", "", "x"), "abc");
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  // The expected name is the host name cut to 15 characters and put in capitals.
  std::string maquina(host, ::strnlen(host, 15));
  for (char& ch : maquina) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  // With each of these values in ClientName the routine falls back to the machine's own name.
  for (const char* nome : {"abc", "Console", "MS Sans Serif", "a?bcde"}) {
    ::setenv("ClientName", nome, 1);
    EXPECT_EQ(NomeMaquinaCliente(), maquina) << nome;
  }
  ::setenv("ClientName", "caixa07", 1);
  // An accepted client name replaces the machine's and comes back in capitals. The variable is
  // removed afterwards so that it does not affect later tests in this process.
  EXPECT_EQ(NomeMaquinaCliente(), "CAIXA07");
  ::unsetenv("ClientName");
}

}  // namespace
