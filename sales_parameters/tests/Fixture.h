#pragma once
// A private database with two companies, a user of the sales module with a
// known password, the role-password file, and the library loaded and
// connected through its own connection text, as the host does.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "erpdb/Erpdb.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Paths.h"
#include "platform/ui/Forms.h"
#include "platform/ui/testing/Testing.h"
#include "sales_parameters/Tarvolib.h"
#include "sales_parameters/U_Global_Library.h"

namespace teste {

inline const char* kSenhaPapel = "ABCDEFGHIJKLMNOPQRSTUVWXYZ123";

// A role-password file only its owner reads, named by ZELOR_ROLE_PASSWORDS.
inline std::string ArquivoSenhas(const std::string& linha, bool doBanco = false) {
  const std::string path =
      rtl::TempFolder() + (doBanco ? "zelor_roles_db_" : "zelor_roles_") + std::to_string(::getpid()) + ".txt";
  std::ofstream(path) << linha << "\n";
  ::chmod(path.c_str(), 0600);
  if (!doBanco) ::setenv("ZELOR_ROLE_PASSWORDS", path.c_str(), 1);
  return path;
}

// What the save checks ask of every record: the invoice cancellation's
// settlement kind and instruction, and rural-producer series in range (a new
// record starts with them out of it).
inline void CamposObrigatorios(TDataSet& registro) {
  registro.FieldByName("CODIGO_BAIXA_CANCELAMENTO_NOTA").SetAsInteger(1);
  registro.FieldByName("CODIGO_INSTRUCAO_CANCELAMENTO").SetAsInteger(1);
  registro.FieldByName("SERIE_NFE_ENT_PRODUTOR_RURAL").SetAsString("920");
  registro.FieldByName("SERIE_NFE_SAI_PRODUTOR_RURAL").SetAsString("969");
}

class Banco : public ::testing::Test {
 protected:
  void SetUp() override {
    ArquivoSenhas(std::string("ZELOR_USER=") + kSenhaPapel);
    // The database checks the role against its own copy of the setting.
    oracle::DatabaseOptions opcoes;
    opcoes.rolePasswordFile = ArquivoSenhas(std::string("ZELOR_USER=") + kSenhaPapel, true);
    opcoes.passwordHashIterations = 10;
    db = erpdb::CreateTestDatabase("ZELOR_TESTE", opcoes);
    db.database->CreateUser("VENDAS", "segredo");
    db.database->GrantRole("ZELOR_USER", "VENDAS");
    host.SetHandle(db.session.get());
    Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Um')");
    Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'Frigorífico Dois')");
    Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Frigorífico Três')");
    // The user's permitted companies are those of its employee record.
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (900, 900, 'Vendas', '1')");
    Exec("INSERT INTO ZELOR_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, USERNAME) VALUES (900, 900, 'Vendas', 'VENDAS')");
    Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (1, 900, 1)");
    Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) VALUES (2, 900, 2)");
    Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR) VALUES (1)");
    Tarvolib::Load();
  }
  void TearDown() override {
    Tarvolib::LibExit();
    Tarvolib::Unload();
    host.SetHandle(nullptr);
  }
  std::string Texto(const std::string& empresa = "1") const {
    return "SERVER NAME=" + db.database->Path() + "\r\nUSER NAME=VENDAS\r\nPASSWORD=segredo\r\nDEFAULT COMPANY=" +
           empresa + "\r\n";
  }
  void Conecta(const std::string& empresa = "1") { Tarvolib::DBSyncXE(Texto(empresa).c_str()); }
  int64_t Exec(const std::string& sql) { return db.session->Exec(sql); }
  oracle::Value Scalar(const std::string& sql) { return db.session->Scalar(sql); }
  std::string Texto1(const std::string& sql) { return oracle::ValueToText(Scalar(sql)); }

  erpdb::TestDatabase db;
  TDatabase host;  // the host's own session on the same database
};

}  // namespace teste
