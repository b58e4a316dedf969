/*
 * Gives each invoice test its own database, host screen, simulated user and captured printer.
 * SetUp builds them and stores the common rows; the test then adds notes with their items, titles
 * and observations through the Insere functions. Imprime replaces the key list and runs the
 * Pelvoran layout, after which Impressos, Run and Em read back what was captured. The rows of a
 * note are tied together by its seq, which also serves as the order's key.
 */
#include "printing/outbound_invoice/tests/Fixture.h"

#include "printing/outbound_invoice/ImpressaoNotaSaidaPelvoran.h"

namespace invoice_test {

using oracle::Value;

void Cadastros(oracle::Session& s, double ultimaNota) {
  s.Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Teste')");
  // The row holds the last number used, so with the default of 100 the first note printed gets
  // 101.
  s.Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (1, :N)",
         {{"N", Value::Num(ultimaNota)}});
  s.Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_FRETE_NOTA) VALUES (1, 1)");
  s.Exec("INSERT INTO ZELOR_MAT.CATEGORIA_NOTA (ID_CATEGORIA_NOTA, DESCRICAO, SERIE, ESPECIE) VALUES (1, 'Venda', '1', 'NF')");
  // The description is longer than the 40 characters the header prints of it, so the cut shows in
  // the output.
  s.Exec("INSERT INTO ZELOR_FIS.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO) "
         "VALUES ('5101', 'Venda de produção do estabelecimento para consumidor final')");
  s.Exec("INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO, "
         "CIDADE, UF) VALUES (1, 'Transportes Pantanal Ltda', '03.114.556/0001-20', '28.331.208-4', 'Rodovia BR-163', "
         "'Campo Grande', 'MS')");
  // One code serves as entity id, entity code and customer code, so Nota::cliente alone selects
  // the person type and the form of the tax number.
  struct Cliente {
    int codigo;
    const char *tipo, *nome, *cgc, *ie;
  } clientes[] = {{1, "J", "Açougue Boi Gordo Ltda", "10.020.030/0001-13", "283.123.456"},
                  {2, "F", "José da Silva", "123.456.789-01", "ISENTO PF"},
                  {3, "E", "Carnes del Sur SA", "99887766", "AR-1"}};
  for (const Cliente& c : clientes) {
    s.Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ) "
           "VALUES (:C, :C, :NOME, :TIPO, :CGC)",
           {{"C", Value::Int(c.codigo)}, {"NOME", Value::Str(c.nome)}, {"TIPO", Value::Str(c.tipo)}, {"CGC", Value::Str(c.cgc)}});
    s.Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, INSCRICAO_ESTADUAL, "
           "ENDERECO, BAIRRO, CIDADE, CEP, UF, FONE) VALUES (:C, :C, :NOME, :TIPO, :CGC, :IE, 'Rua das Palmeiras', "
           "'Centro', 'Campo Grande', '79002-000', 'MS', '(67) 3321-0001')",
           {{"C", Value::Int(c.codigo)}, {"NOME", Value::Str(c.nome)}, {"TIPO", Value::Str(c.tipo)},
            {"CGC", Value::Str(c.cgc)}, {"IE", Value::Str(c.ie)}});
  }
}

// Derives the linked numbers from seq: note 1 gets order 7301 and romaneio 501. The amounts are
// constants, so a test that passes a freight changes FRETE but not VALOR_TOTAL, which stays at
// 12617.45.
void InsereNota(oracle::Session& s, const Nota& n) {
  s.Exec("INSERT INTO ZELOR_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA) VALUES (:SEQ, 7300 + :SEQ, :EMP)",
         {{"SEQ", Value::Int(n.seq)}, {"EMP", Value::Int(n.empresa)}});
  s.Exec(R"(INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, SEQUENCIAL_PEDIDO,
  SEQUENCIAL_ROMANEIO, ID_CATEGORIA_NOTA, CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_SAIDA,
  BASE_ICMS, IMPOSTO_ICMS, TOTAL_PRODUTOS, FRETE, DESPESAS_ACESSORIAS, VALOR_TOTAL_IPI, VALOR_TOTAL, TIPO_FRETE,
  CODIGO_TRANSPORTADORA, PLACA_VEICULO, QUANTIDADE_VOLUMES, ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO)
VALUES (:SEQ, :EMP, :NOTA, :SIT, :SEQ, 500 + :SEQ, 1, :CLI, '5101', TO_DATE('10/03/2026', 'DD/MM/YYYY'),
  TO_DATE('11/03/2026', 'DD/MM/YYYY'), 12467.45, 1496.09, 12467.45, :FRETE, 12.5, 0, 12617.45, 2, 1, 'HRT-4411',
  :VOL, 'CAIXAS', 'FRIGOTESTE', 812.4, 780.25))",
         {{"SEQ", Value::Int(n.seq)}, {"EMP", Value::Int(n.empresa)}, {"NOTA", Value::Int(n.notaSaida)},
          {"SIT", Value::Str(n.situacao)}, {"CLI", Value::Int(n.cliente)}, {"FRETE", Value::Num(n.frete)},
          {"VOL", Value::Int(n.quantidadeVolumes)}});
}

// Item keys are seq * 1000 + order, so item 3 of note 2 is 2003. Orders start at 1 on each call: a
// text or observation row added to the same note needs an order above quantos, or its key repeats.
// Product codes start at 1020.
void InsereProdutos(oracle::Session& s, int seq, int quantos) {
  for (int i = 1; i <= quantos; ++i)
    s.Exec(R"(INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO,
  DESCRICAO, CODIGO_CLASSIFICACAO, CODIGO_SITUACAO_TRIBUTARIA, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO,
  TOTAL_ITEM, ALIQUOTA_ICMS)
VALUES (:SEQ * 1000 + :I, :SEQ, :I, 1019 + :I, 'Contrafilé bovino resfriado', '02013000', '000', 'KG', 320.5, 38.9,
  12467.45, 12))",
           {{"SEQ", Value::Int(seq)}, {"I", Value::Int(i)}});
}

// Leaves the product code and the body observation null, which sends the row to the plain text
// branch of Corpo; its total is printed only when above zero.
void InsereItemTexto(oracle::Session& s, int seq, int ordem, const std::string& descricao, double total) {
  s.Exec("INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, DESCRICAO, TOTAL_ITEM) "
         "VALUES (:SEQ * 1000 + :I, :SEQ, :I, :D, :T)",
         {{"SEQ", Value::Int(seq)}, {"I", Value::Int(ordem)}, {"D", Value::Str(descricao)}, {"T", Value::Num(total)}});
}

// With no product code and an observation present, the row takes the last branch of Corpo, where
// it may spread over several lines.
void InsereObsCorpo(oracle::Session& s, int seq, int ordem, const std::string& texto) {
  s.Exec("INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO_CORPO) "
         "VALUES (:SEQ * 1000 + :I, :SEQ, :I, :T)",
         {{"SEQ", Value::Int(seq)}, {"I", Value::Int(ordem)}, {"T", Value::Str(texto)}});
}

void InsereTitulo(oracle::Session& s, int seq, const std::string& numero, const std::string& vencimento, double valor) {
  // Counts on through the whole test process, not per note or per test, so keys never repeat but a
  // test cannot expect a particular one.
  static int proximo = 0;
  s.Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_PEDIDO, "
         "SEQUENCIAL_NOTA_SAIDA, DATA_VENCIMENTO, VALOR) VALUES (:ID, :N, :SEQ, :SEQ, TO_DATE(:V, 'DD/MM/YYYY'), :VALOR)",
         {{"ID", Value::Int(++proximo)}, {"N", Value::Str(numero)}, {"SEQ", Value::Int(seq)}, {"V", Value::Str(vencimento)}, {"VALOR", Value::Num(valor)}});
}

void InsereObservacao(oracle::Session& s, int seq, int ordem, const std::string& texto) {
  s.Exec("INSERT INTO ZELOR_MAT.OBSERVACAO_NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ORDEM, OBSERVACAO) VALUES (:SEQ, :O, :T)",
         {{"SEQ", Value::Int(seq)}, {"O", Value::Int(ordem)}, {"T", Value::Str(texto)}});
}

// Clears the list first, so that a second Imprime in one test does not bring back the notes of the
// first.
void GravaChaves(oracle::Session& s, const std::vector<int>& seqs) {
  s.Exec("DELETE FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0");
  for (int seq : seqs)
    s.Exec("INSERT INTO ZELOR.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :N)", {{"N", Value::Int(seq)}});
}

// The screen and the database component hold the raw session pointer owned by db_, and the
// interaction is a plain pointer to a member of this fixture. That fixes the order in which
// TearDown has to let go of them.
void InvoiceFixture::SetUp() {
  oracle::DatabaseOptions options;
  options.passwordHashIterations = 1000;
  db_ = erpdb::CreateTestDatabase("ZELOR_TESTE", options);
  base_ = std::make_unique<TDatabase>(nullptr);
  base_->DatabaseName = "Data_Base";
  base_->SetHandle(db_.session.get());
  S().Exec("BEGIN ZELOR.PKG_ZELOR.SET_EMPRESA(1); END;");
  Cadastros(S());
  tela_ = std::make_unique<TF_Nota_Faturada>(nullptr);
  tela_->UsaSessao(db_.session.get());
  SetInteraction(&usuario_);
  print::SetPrinter(capture_);
}

// Takes the printer and the user out of the global hooks first, then destroys the screen and the
// database component while the session they point to still exists; db_ goes later, with the
// fixture itself.
void InvoiceFixture::TearDown() {
  print::SetPrinter(nullptr);
  SetInteraction(nullptr);
  tela_.reset();
  base_.reset();
}

// The local variable is needed because the layout's function takes a reference to the host's
// pointer, not the pointer's value. A test of another layout has to repeat the first two steps
// itself.
void InvoiceFixture::Imprime(const std::vector<int>& seqs) {
  GravaChaves(S(), seqs);
  tela_->PreparaImpressao();
  TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
  ImpressaoNotaSaidaPelvoran(F_Nota_Faturada);
}

// Leaves out documents that were only previewed; those are still found in Docs(). The pointers
// refer to the captured list, so fetch them again after another print.
std::vector<const print::Document*> InvoiceFixture::Impressos() const {
  std::vector<const print::Document*> r;
  for (const print::Document& d : Docs())
    if (d.Printed()) r.push_back(&d);
  return r;
}

const print::TextRun* InvoiceFixture::Run(const print::Document& d, int linha, int coluna) {
  const print::TextRun* achado = nullptr;
  if (d.pages.empty()) return nullptr;
  // Goes through all the runs without stopping at a match, so when a position is written twice the
  // later text is the one returned.
  for (const print::TextRun& r : d.pages.front().runs)
    if (r.line == linha && r.column == coluna) achado = &r;
  return achado;
}

// The marker tells a position where nothing was written from one where an empty text was.
std::string InvoiceFixture::Em(const print::Document& d, int linha, int coluna) {
  const print::TextRun* r = Run(d, linha, coluna);
  return r ? r->text : "<nada>";
}

}  // namespace invoice_test
