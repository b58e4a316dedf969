// The group's forms, checked at the cells their position tables name.
#include <gtest/gtest.h>

#include "platform/print/Render.h"
#include "printing/outbound_invoice/GrupoDornivex.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"
#include "printing/outbound_invoice/tests/Fixture.h"

namespace invoice_test {
namespace {

using oracle::Value;
using Layout = void (*)(TF_Nota_Faturada*&);

// Prints notes on the group's forms and checks their cells, row limits, the choice of form and the
// marking afterwards. Produtos builds the catalogue, classification and price rows that the foot
// blocks read, while tests that need only item rows use the fixture's InsereProdutos. Roda
// separates the listed notes from the note the screen stands on, because the list decides what is
// printed and the current note decides which form prints it. One test skips Roda and hands an
// altered form straight to ImprimeGrupo.
class DornivexTest : public InvoiceFixture {
 protected:
  void SetUp() override {
    InvoiceFixture::SetUp();
    for (int empresa : {2, 4, 5}) {
      S().Exec("INSERT INTO ZELOR_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:E, 'Planta ' || :E)",
               {{"E", Value::Int(empresa)}});
      // Each counter starts at a thousand times the company code, so a printed number such as
      // 002001 or 004001 shows which company's sequence was used.
      S().Exec("INSERT INTO ZELOR_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (:E, :E * 1000)",
               {{"E", Value::Int(empresa)}});
    }
    S().Exec("UPDATE ZELOR_VEN.PARAMETROS SET PERCENTUAL_BASE = 0");
  }

  // The host's call on `seqs`, standing on `atual` (0: the first listed; -1: on no note).
  void Roda(Layout layout, const std::vector<int>& seqs, int atual = 0) {
    GravaChaves(S(), seqs);
    tela_->PreparaImpressao(atual > 0 ? atual : 0);
    // The query is closed after the preparation, so the keys stay listed while the screen has no
    // current note.
    if (atual < 0) tela_->Q_Nota_Fiscal->Close();
    TF_Nota_Faturada* F_Nota_Faturada = tela_.get();
    layout(F_Nota_Faturada);
  }

  // `quantos` catalogue products on the note, each priced `acima` over its
  // unit price in the fiscal price table 80, classification code = its place.
  void Produtos(int seq, int quantos, double acima = 1) {
    // Several notes in one test call this method, so the old row is removed first and a single
    // configuration row pointing at table 80 remains.
    S().Exec("DELETE FROM ZELOR.CONFIG_ZELOR");
    S().Exec("INSERT INTO ZELOR.CONFIG_ZELOR (ID_CONFIG_ZELOR, TABELA_PAUTA) VALUES (1, 80)");
    for (int i = 1; i <= quantos; ++i) {
      // One key serves all the rows of a product: note 1 with product 2 gives 102. Keys of
      // different notes stay apart up to 99 products a note.
      const int id = seq * 100 + i;
      S().Exec("INSERT INTO ZELOR_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM) "
               "VALUES (:ID, :I, 2013000 + :I)", {{"ID", Value::Int(id)}, {"I", Value::Int(i)}});
      S().Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, ID_CLASSIFICACAO_FISCAL) "
               "VALUES (:ID, 1019 + :I, :ID)", {{"ID", Value::Int(id)}, {"I", Value::Int(i)}});
      S().Exec("INSERT INTO ZELOR_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) "
               "VALUES (:ID, :SEQ, :ID)", {{"ID", Value::Int(id)}, {"SEQ", Value::Int(seq)}});
      // The price is the unit price 38,90 plus `acima`, so by default the fiscal price is 39,90.
      S().Exec("INSERT INTO ZELOR_VEN.ITEM_PRECO (ID_ITEM_PRECO, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
               "VALUES (:ID, 80, :ID, 38.9 + :A)", {{"ID", Value::Int(id)}, {"A", Value::Num(acima)}});
    }
    InsereProdutos(S(), seq, quantos);
    // Rebuilds the key from the note and ORDEM to link each item to its catalogue row, so it runs
    // after the items exist and relies on ORDEM counting from 1.
    S().Exec("UPDATE ZELOR_MAT.ITEM_NOTA_SAIDA SET ID_ITEM_SAIDA_PRODUTO = SEQUENCIAL_NOTA_SAIDA * 100 + ORDEM "
             "WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ", {{"SEQ", Value::Int(seq)}});
  }

  // EXPECT does not stop the test, so front() still needs at least one document. The local list
  // holds pointers, and the returned reference is to the document itself.
  const print::Document& Unico() {
    const auto impressos = Impressos();
    EXPECT_EQ(impressos.size(), 1u);
    return *impressos.front();
  }
};

TEST_F(DornivexTest, GroupFormPrintsItsBlocksAtTheirCells) {
  InsereNota(S(), {.seq = 1, .empresa = 2});
  // 100 characters and more in words: the first title on line 26.
  S().Exec("UPDATE ZELOR_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1234567.89, HORA_SAIDA = '07:45', SIF = '2207'");
  // The amounts run from 100 to 600, so each title can be found again by its value after its
  // number has changed.
  for (int t = 1; t <= 6; ++t) InsereTitulo(S(), 1, "T-" + std::to_string(t), "10/04/2026", 100 * t);
  Produtos(1, 2);
  S().Exec("UPDATE ZELOR_MAT.ITEM_NOTA_SAIDA SET CODIGO_UNIDADE_MEDIDA_FATURAM = 'CX', QUANTIDADE = 12 WHERE ORDEM = 2");
  Roda(impressao_nota_saida_dornivex, {1});
  const print::Document& d = Unico();
  EXPECT_EQ(Em(d, 4, 98), "002001");
  // The amount in words is cut after 80 characters even inside a word; the remaining 21 go to the
  // next line.
  EXPECT_EQ(Em(d, 25, 14), "UM MILHAO DUZENTOS E TRINTA E QUATRO MIL QUINHENTOS E SESSENTA E SETE REAIS E OI");
  EXPECT_EQ(Em(d, 26, 14), "TENTA E NOVE CENTAVOS");
  EXPECT_EQ(tela_->TextoExtenso, "UM MILHAO DUZENTOS E TRINTA E QUATRO MIL QUINHENTOS E SESSENTA E SETE REAIS E OITENTA E NOVE CENTAVOS");
  // The titles carry the number the marking stores; five of six print.
  EXPECT_EQ(Em(d, 26, 101), "2001-1");
  EXPECT_EQ(Em(d, 30, 101), "2001-5");
  EXPECT_EQ(Em(d, 31, 101), "<nada>");
  EXPECT_EQ(Em(d, 21, 140), "07:45");
  // Billed by weight: the weight; billed in a unit: the quantity, twice.
  EXPECT_EQ(Em(d, 33, 97), " 320,50");
  // Item 2 is billed in CX, so its quantity 12 replaces the weight that item 1 shows in column 97.
  EXPECT_EQ(Em(d, 34, 60), "    012");
  EXPECT_EQ(Em(d, 34, 97), "    012");
  EXPECT_EQ(Em(d, 33, 149), "12,0");
  EXPECT_EQ(Em(d, 71, 2), "MERCADORIA PRODUZIDA POR FRIGORIFICO QUINDARO S/A SIF 2207");
  // The entry joins the classification code and its NCM: the first product gives 1 and 2013000 +
  // 1.
  EXPECT_EQ(Em(d, 77, 84), "1-2013001");
  EXPECT_EQ(Em(d, 86, 104), "Valor Total: 1.234.567,89");
  // The sixth title finds no room on the form but is renumbered all the same.
  EXPECT_EQ(Scalar("SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER WHERE VALOR = 600").text, "2001-6");
}

TEST_F(DornivexTest, PriceListAndClassificationCodesStopAtTheirLimits) {
  InsereNota(S(), {.seq = 1, .empresa = 2});
  // Thirteen products exceed both limits: the price list takes twelve, in three columns of four
  // lines, and the code list eight, four to a line.
  Produtos(1, 13);
  Roda(impressao_nota_saida_dornivex, {1});
  const print::Document& d = Unico();
  EXPECT_EQ(Em(d, 72, 2), "Pauta Fiscal:");
  for (int coluna : {2, 26, 50}) EXPECT_EQ(Em(d, 73, coluna), "Produto   Valor Pauta") << coluna;
  EXPECT_EQ(Em(d, 74, 2), "   1020");
  EXPECT_EQ(Em(d, 77, 50), "   1031");  // the twelfth
  EXPECT_EQ(Em(d, 74, 74), "<nada>");
  EXPECT_EQ(Em(d, 78, 132), "8-2013008");
  // A ninth code would start here.
  EXPECT_EQ(Em(d, 79, 84), "<nada>");
}

// SUFRAMA, a foreign customer and a reduced base choose the blocks under the totals.
TEST_F(DornivexTest, TaxBlocksFollowSuframaStateAndBase) {
  S().Exec("INSERT INTO ZELOR_VEN.CLIENTE_SUFRAMA (CODIGO_CLIENTE, SUFRAMA, VALIDA_SUFRAMA, DATA_VALIDADE_SUFRAMA) "
           "VALUES (2, '200123456', 1, TO_DATE('31/12/2030', 'DD/MM/YYYY'))");
  // A customer without a UF counts as foreign.
  S().Exec("UPDATE ZELOR_FIN.CLIENTE SET UF = NULL WHERE CODIGO_CLIENTE = 3");
  // The four flags say which blocks must appear: the rate on the item row, the SUFRAMA
  // registration, the tax summary and the price list. A reduced base drops only the summary, while
  // a foreign customer loses the price list as well.
  struct Caso {
    const char* nome;
    int cliente;
    double percentualBase;
    bool aliquota, suframa, resumo, pauta;
  } casos[] = {{"plain", 1, 0, true, false, true, true},
               {"SUFRAMA", 2, 0, false, true, false, false},
               {"foreign", 3, 0, true, false, false, false},
               {"reduced base", 1, 1, true, false, false, true}};
  int seq = 0;
  for (const Caso& c : casos) {
    S().Exec("UPDATE ZELOR_VEN.PARAMETROS SET PERCENTUAL_BASE = :P", {{"P", Value::Num(c.percentualBase)}});
    InsereNota(S(), {.seq = ++seq, .cliente = c.cliente, .empresa = 2});
    Produtos(seq, 1);
    // Earlier cases have already printed, so the test counts from here instead of using Unico.
    const size_t antes = Impressos().size();
    Roda(impressao_nota_saida_dornivex, {seq});
    ASSERT_EQ(Impressos().size(), antes + 1);
    const print::Document& d = *Impressos().back();
    // Comparing two booleans checks absence as strictly as presence, so a block that prints when
    // it should not also fails.
    EXPECT_EQ(Em(d, 33, 149) != "<nada>", c.aliquota) << c.nome;
    EXPECT_EQ(Em(d, 73, 2) == "CADASTRO SUFRAMA Nº 200123456", c.suframa) << c.nome;
    EXPECT_EQ(Em(d, 72, 81) != "<nada>", c.resumo) << c.nome;
    EXPECT_EQ(Em(d, 72, 2) == "Pauta Fiscal:", c.pauta) << c.nome;
  }
}

TEST_F(DornivexTest, RowLimitIsTwentyPerNote) {
  struct Caso {
    int produtos;
    bool imprime;
  } casos[] = {{19, true}, {20, true}, {21, false}};
  int seq = 0;
  for (const Caso& c : casos) {
    ++seq;
    InsereNota(S(), {.seq = seq, .empresa = 2});
    InsereProdutos(S(), seq, c.produtos);
    // Clearing the messages makes the count of one below refer to this case alone.
    usuario_.mensagens.clear();
    const size_t antes = Impressos().size();
    if (c.imprime) {
      Roda(impressao_nota_saida_dornivex, {seq});
      EXPECT_EQ(Impressos().size(), antes + 1) << c.produtos;
    } else {
      EXPECT_THROW(Roda(impressao_nota_saida_dornivex, {seq}), EAbort);
      ASSERT_EQ(usuario_.mensagens.size(), 1u);
      EXPECT_EQ(usuario_.mensagens[0], "A nota possui mais itens que o permitido!");
      // The refused note is the third case, hence the fixed key 3; it must stay unmarked.
      EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 3").text, "A");
    }
  }
}

// The company of the note the user stands on chooses the form; the plant's
// form prints every listed note and the call ends with the silent abort.
TEST_F(DornivexTest, HandOverFollowsTheCurrentNote) {
  struct Caso {
    int empresaAtual;  // 0: the current note has no row
    int linhaNumero, colunaNumero;
    bool aborta;
  } casos[] = {{4, 3, 120, true}, {5, 2, 120, true}, {2, 4, 98, false}, {0, 4, 98, false}};
  int seq = 10;
  for (const Caso& c : casos) {
    // The listed note and the current one are different notes, and the listed one is from company
    // 4 in every case. A change of form can therefore only come from the current note.
    const int listada = ++seq;
    int atual = ++seq;
    InsereNota(S(), {.seq = listada, .empresa = 4});
    InsereProdutos(S(), listada, 1);
    if (c.empresaAtual) InsereNota(S(), {.seq = atual, .empresa = c.empresaAtual});
    else atual = -1;
    const size_t antes = Impressos().size();
    // EAbort comes after the printing, so the document is still counted and the listed note is
    // still marked.
    if (c.aborta) EXPECT_THROW(Roda(impressao_nota_saida_dornivex, {listada}, atual), EAbort);
    else Roda(impressao_nota_saida_dornivex, {listada}, atual);
    ASSERT_EQ(Impressos().size(), antes + 1) << c.empresaAtual;
    const print::Document& d = *Impressos().back();
    EXPECT_NE(Em(d, c.linhaNumero, c.colunaNumero), "<nada>") << c.empresaAtual;
    EXPECT_EQ(Scalar("SELECT SITUACAO FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + std::to_string(listada)).text,
              "I");
  }
}

TEST_F(DornivexTest, MerrowinFootOfTwentyRowsEndsOnLine91) {
  InsereNota(S(), {.seq = 1, .empresa = 4});
  InsereProdutos(S(), 1, 19);
  // The twentieth row is a text, so only nineteen products reach the foot.
  InsereItemTexto(S(), 1, 20, "Desconto comercial", 0);
  for (int t = 1; t <= 6; ++t) InsereTitulo(S(), 1, "T-" + std::to_string(t), "10/04/2026", 100 * t);
  Roda(impressao_nota_saida_dornivex_merrowin, {1});
  const print::Document& d = Unico();
  EXPECT_EQ(Em(d, 3, 120), "004001");
  EXPECT_EQ(Em(d, 17, 12), "4001-1");
  EXPECT_EQ(Em(d, 17, 79), "4001-2");
  EXPECT_EQ(Em(d, 19, 79), "4001-5");
  EXPECT_EQ(Em(d, 19, 12), "<nada>");
  EXPECT_EQ(Em(d, 22, 6), "   1020");
  EXPECT_EQ(Em(d, 90, 9), "   1038");  // the nineteenth product
  EXPECT_EQ(Em(d, 91, 9), "<nada>");   // the discount row leaves its line empty
  EXPECT_EQ(Em(d, 70, 75), "501/004001");
}

// A tax summary or code list running past the form's last line is cut there,
// and the report says how much was cut.
TEST_F(DornivexTest, RowsCutAtTheFormsEndAreWarnedInTheReport) {
  InsereNota(S(), {.seq = 1, .empresa = 4});
  Produtos(1, 13);
  // One item at 7 per cent gives the summary a second row beside the rate of the other twelve.
  S().Exec("UPDATE ZELOR_MAT.ITEM_NOTA_SAIDA SET ALIQUOTA_ICMS = 7 WHERE ORDEM = 1");
  // The form is a local copy, so the altered positions do not reach other tests.
  nota_saida::FormaGrupo forma = nota_saida::FormaMerrowin();
  forma.linhaResumo = 95;  // two rows: 96 prints, 97 is past the form
  forma.colunasResumo = {1, 10, 23, 40, 48};
  forma.linhaCodigos = 94;  // 13 codes four a line: 95 and 96 print, 97 and 98 do not
  // Zero lifts the limit on codes: all 13 are laid out, eight print and the other five are counted
  // in the warning.
  forma.maxCodigos = 0;
  forma.pauta = false;
  GravaChaves(S(), {1});
  tela_->PreparaImpressao();
  // Calling ImprimeGrupo directly is what lets the test pass its own form; the keys and the screen
  // are prepared as in Roda.
  nota_saida::ImprimeGrupo(*tela_, forma);
  const print::Document& d = Unico();
  EXPECT_EQ(Em(d, 96, 1), "   5101");
  EXPECT_EQ(Em(d, 96, 102), "8-2013008");
  EXPECT_EQ(d.warnings, (std::vector<std::string>{
                            "nota 004001: 1 linha(s) do resumo de impostos além da última linha do formulário, "
                            "não impressa(s)",
                            "nota 004001: 5 classificação(ões) fiscal(is) além da última linha do formulário, "
                            "não impressa(s)"}));
  for (const print::TextRun& r : d.pages.front().runs) EXPECT_LE(r.line, 96) << r.text;
  const std::string texto = print::RenderText(d);
  // The form feed before AVISO shows that the warnings start on a page of their own.
  EXPECT_NE(texto.find("\fAVISO: nota 004001: 1 linha(s) do resumo"), std::string::npos);
}

}  // namespace
}  // namespace invoice_test
