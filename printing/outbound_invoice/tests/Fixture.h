#pragma once
// A small invoicing world for the outbound layouts: companies, customers,
// notes with their items, titles and observations, the host's screen on the
// test's session and a user at the set-up and preview dialogs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "erpdb/Erpdb.h"
#include "host/TF_Nota_Faturada.h"
#include "platform/db/DBTables.h"
#include "platform/print/Printer.h"
#include "platform/ui/Interaction.h"

namespace invoice_test {

// Answers the printing component's dialogs and keeps every message shown.
class Usuario : public IInteraction {
 public:
  bool preview = false;
  bool cancelaSetup = false;
  bool cancelaImpressora = false;  // the host's printer dialog
  int setups = 0;
  std::vector<std::string> mensagens;
  std::vector<TMsgDlgType> tipos;
  // Runs at each set-up dialog, with its count from 1 (another workstation acting meanwhile).
  std::function<void(int)> aoSetup;

  int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons) override {
    mensagens.push_back(text);
    tipos.push_back(type);
    return mrOk;
  }
  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    mensagens.push_back(text);
    return mrOk;
  }
  void ShowMessage(const std::string& text) override { mensagens.push_back(text); }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  bool ExecuteDialog(DialogRequest& request) override {
    if (request.kind == "TRDprint.Setup") {
      ++setups;
      if (aoSetup) aoSetup(setups);
      if (cancelaSetup) return false;
      request.values["Preview"] = preview ? "1" : "0";
      return true;
    }
    if (request.kind == "print") return !cancelaImpressora;
    return false;  // the preview window is closed without printing
  }
  int ShowModal(TCustomForm&) override { return mrCancel; }
};

// Fills the common rows of a test database: company 1 with its numbering row
// at `ultimaNota`, its parameters, a category, natures, a carrier and three
// customers (1 company "J", 2 person "F", 3 foreign "E").
void Cadastros(oracle::Session& s, double ultimaNota = 100);

struct Nota {
  int seq;
  int notaSaida = 0;       // stored (provisional) number: the print order
  std::string situacao = "A";
  int cliente = 1;
  double frete = 0;
  int quantidadeVolumes = 42;
  int empresa = 1;
};
void InsereNota(oracle::Session& s, const Nota& n);
void InsereProdutos(oracle::Session& s, int seq, int quantos);
void InsereItemTexto(oracle::Session& s, int seq, int ordem, const std::string& descricao, double total);
void InsereObsCorpo(oracle::Session& s, int seq, int ordem, const std::string& texto);
void InsereTitulo(oracle::Session& s, int seq, const std::string& numero, const std::string& vencimento, double valor);
void InsereObservacao(oracle::Session& s, int seq, int ordem, const std::string& texto);
void GravaChaves(oracle::Session& s, const std::vector<int>& seqs);

class InvoiceFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The host's call: key list, screen members, the export's layout.
  void Imprime(const std::vector<int>& seqs);

  oracle::Session& S() { return *db_.session; }
  oracle::Value Scalar(const std::string& sql) { return db_.session->Scalar(sql); }
  double Numero(const std::string& sql) {
    oracle::Value v = Scalar(sql);
    return v.kind == oracle::Value::Kind::Integer ? static_cast<double>(v.integer) : v.number;
  }
  const std::vector<print::Document>& Docs() const { return capture_->Documents(); }
  std::vector<const print::Document*> Impressos() const;
  // The text of the last run written at exactly that line and column of the first page, or null.
  static const print::TextRun* Run(const print::Document& d, int linha, int coluna);
  static std::string Em(const print::Document& d, int linha, int coluna);

  erpdb::TestDatabase db_;
  std::unique_ptr<TDatabase> base_;
  std::unique_ptr<TF_Nota_Faturada> tela_;
  Usuario usuario_;
  std::shared_ptr<print::CaptureSink> capture_ = std::make_shared<print::CaptureSink>();
};

}  // namespace invoice_test
