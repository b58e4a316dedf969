// U_Impressao_Nota_Saida_Brostine: Brostine's 66-line form. After the
// printer dialog each note is a report of its own under its stored number,
// carried over pages of 17 rows numbered "Folha nn / mm", and marked printed
// whatever its state.
#include "printing/outbound_invoice/ImpressaoNotaSaidaBrostine.h"

#include <memory>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/Celulas.h"

namespace nota_saida {
namespace {

constexpr int kLinhasPagina = 17;
constexpr int k12 = print::Estilo::Cpi12, k17 = print::Estilo::Cpi17, k5 = print::Estilo::Expandido;

// The query has no owner component, so the returned pointer alone frees it. It comes back closed,
// with its parameters still to be set.
std::unique_ptr<TQuery> Consulta(std::initializer_list<const char*> linhas) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

// A carrier's number is formatted only when it has digits to format.
std::string DocumentoTransportadora(const NotaAtual& n) {
  const std::string cgc = n.Texto("CGC_TRANSPORTADORA");
  if (cgc == "." || SomenteNumeros(cgc).empty()) return cgc;
  // Types other than J and F leave the number as it is stored.
  const std::string tipo = n.Texto("TIPO_PESSOA_TRANSP");
  if (tipo == "J") return FormataCNPJ(cgc);
  if (tipo == "F") return FormataCPF(cgc);
  return cgc;
}

// Prints each note in two passes over the same body. Corpo first runs with contando_ set, when
// nothing is printed and only pagina_ advances; its result goes to paginas_, and the second run
// prints with the total known for the sheet numbers. Pe then fills the foot of the last page and
// Marca records the printing. n_.linha is the print line shared by all of them, also with the
// helpers that take n_.
class Brostine {
 public:
  // The five queries are built once and serve every note of the run: each use closes the query and
  // sets its parameters again.
  explicit Brostine(TF_Nota_Faturada& tela)
      : tela_(tela),
        rd_(*tela.RDprint),
        notas_(*tela.Q_Imprime_Nota),
        campos_(notas_),
        n_{tela, rd_, notas_, campos_, 0, 0, 1, 0, false, {}, nullptr, 0, 0},
        contrato_(Consulta({"SELECT /*PRG#7592*/ ZELOR_PCP.NUMERO_CONTRATO(N.SEQUENCIAL_NOTA_SAIDA) NUMERO_CONTRATO ",
                            "  FROM ZELOR_MAT.NOTA_SAIDA N", " WHERE N.SEQUENCIAL_NOTA_SAIDA =:seq_nota_saida"})),
        observacaoPedido_(Consulta({" select /*PRG#7592*/ REPLACE(observacao_nota,CHR(13),'') observacao from "
                                    "zelor_ven.pedido ",
                                    "  where sequencial_pedido = :sequencial "})),
        classificacoes_(ConsultaClassificacoes("/*PRG#7592*/")),
        numeracao_(Consulta({"select /*PRG#7592*/ controla_numeracao_nota, serie from zelor_ven.parametros ",
                             " where codigo_empresa = :empresa "})),
        marca_(Consulta({" BEGIN ", " UPDATE /*PRG#7592*/ ZELOR_MAT.NOTA_SAIDA ", "    SET SITUACAO = 'I', ",
                         "        SERIE    = :serie  ", "  WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida; ",
                         " UPDATE /*PRG#7592*/ ZELOR_VEN.PEDIDO ", "    SET DATA_IMPRESSAO_NOTA = SYSDATE ",
                         "  WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido; ", " COMMIT; ", " END; "})) {}

  void Roda() {
    // Asked once for the whole run. Cancelling leaves before any note is read, printed or marked.
    if (!tela_.PrintDialog1->Execute()) return;
    rd_.TamanhoQteLinhas = 66;
    rd_.TamanhoQteColunas = 160;
    rd_.TamanhoQteLPP = Seis;
    rd_.FonteTamanhoPadrao = S20cpp;
    rd_.UsaGerenciadorImpr = true;
    AbreNotas(tela_);
    while (!notas_.Eof()) {
      rd_.Abrir();
      try {
        Nota();
        rd_.Fechar();
      } catch (...) {
        // The failed note's report never reaches the printer.
        rd_.Discard();
        throw;
      }
      notas_.Next();
    }
    notas_.Close();
  }

 private:
  void Nota() {
    tela_.NumeroNota = n_.Valor("NOTA_SAIDA");
    n_.numero = tela_.NumeroNota;
    rd_.DocumentNumber = n_.numero;
    numero_ = FormatFloat("000000", n_.numero);
    // A first pass counts the pages the note really takes.
    contando_ = true;
    paginas_ = 0;
    Corpo();
    // Corpo sets pagina_ back to 1 when it starts, so the count has to be saved before the second
    // pass.
    paginas_ = pagina_;
    contando_ = false;
    Corpo();
    Pe();
    Marca();
  }

  // The body and foot print through here, which is what keeps the counting pass silent. A direct
  // call to rd_ must test contando_ itself, as the page turn does.
  void Imp(int linha, int coluna, const std::string& texto, int estilo = 0) {
    if (contando_ || texto.empty()) return;
    if (estilo) rd_.ImpF(linha, coluna, texto, estilo);
    else rd_.Imp(linha, coluna, texto);
  }
  std::string T(const char* campo) const { return n_.Texto(campo); }
  double V(const char* campo) const { return n_.Valor(campo); }

  // Runs twice for each note, so every counter a page break depends on is reset here. One left
  // over from the first pass would make the printed pages differ from the counted ones.
  void Corpo() {
    pagina_ = 1;
    Cabecalho(false);
    if (tela_.Q_Parametros->FieldByName("utiliza_selo_fiscal").AsFloat() == 1)
      Imp(16, 10, "ESTA NF ACOMPANHA SELO FISCAL N. " + T("SELO_FISCAL"));
    TQuery& itens = AbreItens(n_);
    Campos item(itens);
    n_.linha = 18;
    transportar_ = false;
    naPagina_ = 0;
    acumulado_ = 0;
    permitido_ = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
      // The last item's value is the one that stays, and Pe uses it to open the freight query.
      n_.tipoFrete = item["TIPO_FRETE"].AsString();
      VerificaQuebraPagina();
      const bool produto = !item["CODIGO_PRODUTO"].IsNull();
      // Rows without a product are either body text or a plain description with an optional total.
      // Text counts its own rows, as it may take several; the other two kinds count one here.
      if (!produto && !item["OBSERVACAO_CORPO"].IsNull()) {
        ImprimeTextoCorpo(item["OBSERVACAO_CORPO"].AsString());
      } else if (!produto) {
        ++naPagina_;
        Imp(n_.linha, 14, Copy(item["DESCRICAO"].AsString(), 1, 40));
        if (item["TOTAL_ITEM"].AsFloat() > 0) Imp(n_.linha, 126, Direita(FormatFloat(kValor, item["TOTAL_ITEM"].AsFloat()), 10));
      } else {
        ++naPagina_;
        Produto(item);
      }
      // Added after the row is printed, so a break ahead of the next row carries just the rows
      // already on paper.
      acumulado_ += item["TOTAL_ITEM"].AsFloat();
    }
  }

  void Cabecalho(bool continuacao) {
    Imp(3, 103, "XX", k12);
    Imp(3, 144, numero_, k5);
    Imp(8, 1, Copy(T("DESCRICAO_NATUREZA_OPERACAO"), 1, 40), k17);
    Imp(8, 56, NaturezaOperacao(n_));
    Imp(11, 1, T("NOME_CLIENTE"));
    Imp(11, 104, DocumentoCliente(n_));
    Imp(11, continuacao ? 148 : 146, T("DATA_EMISSAO"));
    Imp(13, 1, T("ENDERECO_CLIENTE"));
    Imp(13, 80, T("BAIRRO_CLIENTE"));
    Imp(13, 124, T("CEP_CLIENTE"));
    Imp(13, 146, T("DATA_SAIDA"));
    Imp(15, 1, T("CIDADE_CLIENTE"));
    Imp(15, 66, T("FONE_CLIENTE"));
    Imp(15, 97, T("UF_CLIENTE"));
    Imp(15, 106, InscricaoCliente(n_));
  }

  void Produto(Campos& i) {
    const int l = n_.linha;
    // Goods sold by KG show the net weight in the quantity column and have the quantity added to
    // the description; other units show the quantity itself, or a blank when it is zero.
    const bool kg = i["CODIGO_UNIDADE_MEDIDA"].AsString() == "KG";
    const double quantidade = i["QUANTIDADE"].AsFloat();
    Imp(l, 2, Direita(FormatFloat("#######", i["CODIGO_PRODUTO"].AsFloat()), 7));
    Imp(l, 14, Copy(i["DESCRICAO"].AsString(), 1, 40) + (kg ? " - " + FormatFloat("00#.###", quantidade) : ""));
    Imp(l, 70, Copy(i["CODIGO_CLASSIFICACAO"].AsString(), 1, 4));
    Imp(l, 77, i["CODIGO_SITUACAO_TRIBUTARIA"].AsString());
    Imp(l, 85, Copy(i["CODIGO_UNIDADE_MEDIDA"].AsString(), 1, 3));
    if (kg) Imp(l, 91, Direita(FormatFloat("#,###,###.000", i["PESO_LIQUIDO"].AsFloat()), 12));
    else if (quantidade != 0) Imp(l, 94, Direita(FormatFloat("00#.###", quantidade), 7));
    Imp(l, 106, Direita(FormatFloat("###,###,##0.0000", i["VALOR_UNITARIO"].AsFloat()), 10));
    Imp(l, 126, Direita(FormatFloat(kValor, i["TOTAL_ITEM"].AsFloat()), 10));
    Imp(l, 140, FormatFloat("#0.0", i["ALIQUOTA_ICMS"].AsFloat()));
  }

  void LinhaFinal() {
    Imp(63, 40, Copy("Cliente: " + T("NOME_CLIENTE"), 1, 60));
    Imp(63, 105, "Valor Total: " + FormatFloat(kValor, V("VALOR_TOTAL")));
    Imp(63, 144, numero_, k5);
  }

  // A full page closes with the carried total and opens the next, whatever
  // the row count foretold; then the line moves on.
  void VerificaQuebraPagina() {
    if (naPagina_ >= kLinhasPagina - permitido_) {
      transportar_ = true;
      ++n_.linha;
      Imp(n_.linha, 28, "A TRANSPORTAR....    " + FormatFloat("##,###,##0.00", acumulado_));
      Imp(39, 12, "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");
      const char* const a = "******";
      // The boxes for totals, carrier and volumes are crossed out on a continued page, as Pe fills
      // them only on the last one.
      for (int linha : {42, 44})
        for (int c : {12, 44, 80, 110, 138}) Imp(linha, c, a);
      Imp(47, 2, "****************");
      Imp(47, 94, "**");
      Imp(47, 102, "********");
      Imp(47, 128, "********");
      Imp(49, 2, "****************");
      Imp(49, 82, "****************");
      Imp(49, 120, "***");
      Imp(49, 128, "*********");
      Imp(51, 5, "***");
      Imp(51, 20, "*****");
      Imp(51, 116, "*******");
      Imp(51, 142, "*******");
      Imp(59, 2, Folha(pagina_) + " - Continua...");
      LinhaFinal();
      ++pagina_;
      // The counting pass advances pagina_ but must not add paper to the report.
      if (!contando_) rd_.NovaPagina();
      Cabecalho(true);
      n_.linha = 18;
      naPagina_ = 0;
    }
    // Runs with or without a break, so n_.linha is on a free row when the caller prints.
    ++n_.linha;
    if (transportar_ && acumulado_ > 0) {
      Imp(n_.linha, 10, "DE TRANSPORTE .....  " + FormatFloat(kValor, acumulado_));
      permitido_ = 1;
      transportar_ = false;
      ++n_.linha;
    }
  }

  std::string Folha(int pagina) const {
    return "Folha " + FormatFloat("00", pagina) + " / " + FormatFloat("00", paginas_);
  }

  void ImprimeLinhaPendente(std::string& pedaco, bool avanca) {
    if (pedaco.empty()) return;
    if (avanca) ++n_.linha;
    Imp(n_.linha, 1, pedaco);
    pedaco.clear();
  }

  // Each carriage return ends a printed line; line feeds are dropped.
  void ImprimeTextoCorpo(const std::string& texto) {
    // Corpo's own check has already moved to a free row, and the check at each carriage return
    // moves again. Stepping back one puts the first text line on that free row: from 25 back to
    // 24, then 25 again.
    --n_.linha;
    std::string pedaco;
    for (char c : texto) {
      if (c == '\r') {
        // An empty line between two returns prints nothing but still takes a row and counts toward
        // the page.
        VerificaQuebraPagina();
        ++naPagina_;
        ImprimeLinhaPendente(pedaco, false);
      } else if (c != '\n') {
        pedaco += c;
      }
    }
    // Text after the last return had no check to move the line, so the line is advanced as the
    // piece prints.
    if (!pedaco.empty()) {
      ++naPagina_;
      ImprimeLinhaPendente(pedaco, true);
    }
  }

  // Prints at most 456 characters, in three pieces of 152. A text of 200 takes two lines, with 152
  // and 48 characters, and the next observation starts on the line after.
  void ImprimeObservacao(const std::string& texto) {
    const std::string junto = JuntaLinhas(texto);
    for (int parte = 0; parte < 3; ++parte) {
      const std::string pedaco = Copy(junto, 1 + 152 * parte, 152);
      if (pedaco.empty()) continue;
      Imp(n_.linha, 1, pedaco);
      ++n_.linha;
    }
  }

  // Looks for text already placed on the line in the last page of the open document. It means
  // something only in the printing pass, since counting places nothing; without a document or page
  // the answer is false.
  bool LinhaOcupada(int linha) const {
    const print::Document* d = print::OpenDocument();
    if (!d || d->pages.empty()) return false;
    for (const print::TextRun& r : d->pages.back().runs)
      if (r.line == linha) return true;
    return false;
  }

  // Runs after the printing pass, while the last page is the current one. It needs paginas_ and
  // n_.tipoFrete as Corpo left them.
  void Pe() {
    n_.linha = 37;
    TQuery& obs = *tela_.Q_Observacao;
    obs.Close();
    UsaTexto(obs, tela_.Q_Observacao_MetodoC->SQL().Text());
    obs.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    obs.Open();
    // Observations print only when the products' total differs from the ICMS base: 1000.00 against
    // 700.00 prints them, equal amounts print none.
    if (V("TOTAL_PRODUTOS") != V("BASE_ICMS"))
      for (obs.First(); !obs.Eof(); obs.Next()) ImprimeObservacao(obs.FieldByName("OBSERVACAO").AsString());
    if (paginas_ > 1) Imp(39, 12, "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");

    TQuery& parametros = *tela_.Q_Parametros;
    parametros.Close();
    // The parameters are those of the current company, while Marca looks up the numbering by the
    // note's own company.
    parametros.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
    parametros.Open();
    TQuery& frete = *tela_.Q_Frete;
    frete.Close();
    frete.ParamByName("sequencial_nota_saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    frete.ParamByName("TIPO_FRETE").SetAsString(n_.tipoFrete);
    frete.Open();

    Imp(42, 12, FormatFloat(kValor, V("BASE_ICMS")));
    Imp(42, 44, FormatFloat(kValor, V("IMPOSTO_ICMS")));
    Imp(42, 80, "0,00");
    Imp(42, 110, "0,00");
    Imp(42, 138, FormatFloat(kValor, V("TOTAL_PRODUTOS")));
    Imp(44, 12, FreteTotais(n_));
    Imp(44, 44, "0,00");
    Imp(44, 80, FormatFloat(kValor, V("DESPESAS_ACESSORIAS")));
    Imp(44, 110, FormatFloat(kValor, V("VALOR_TOTAL_IPI")));
    Imp(44, 138, FormatFloat(kValor, V("VALOR_TOTAL")));
    Imp(47, 1, T("RAZAO_SOCIAL_TRANSPORTADORA"));
    Imp(47, 94, T("TIPO_FRETE"));
    Imp(47, 102, T("PLACA_VEICULO"), k12);
    Imp(47, 128, DocumentoTransportadora(n_));
    Imp(49, 1, T("ENDERECO_TRANSPORTADORA"));
    Imp(49, 82, T("CIDADE_TRANSPORTADORA"));
    Imp(49, 120, T("UF_TRANSPORTADORA"));
    Imp(49, 128, T("INSCRICAO_ESTADUAL_TRANSP"));
    if (V("QUANTIDADE_VOLUMES") != 0) Imp(51, 5, T("QUANTIDADE_VOLUMES"));
    Imp(51, 20, T("ESPECIE_VOLUMES"));
    Imp(51, 54, T("MARCA"));
    Imp(51, 116, FormatFloat("###.00", V("PESO_BRUTO")));
    Imp(51, 142, FormatFloat("###.00", V("PESO_LIQUIDO")));
    Imp(52, 30, "Pedido No. - " + T("NUMERO_PEDIDO"));

    // An empty client state gives this area to the contract number and the order's observation;
    // otherwise the tax summary may use it.
    if (T("UF_CLIENTE").empty()) {
      n_.linha = 54;
      contrato_->Close();
      contrato_->ParamByName("seq_nota_saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
      contrato_->Open();
      if (!contrato_->Eof()) Imp(52, 60, contrato_->FieldByName("NUMERO_CONTRATO").AsString());
      observacaoPedido_->Close();
      observacaoPedido_->ParamByName("sequencial").SetAsFloat(V("SEQUENCIAL_PEDIDO"));
      observacaoPedido_->Open();
      if (!observacaoPedido_->Eof()) {
        const std::string texto = JuntaLinhas(RemoveAcentos(observacaoPedido_->FieldByName("observacao").AsString()));
        for (int parte = 0; parte < 5 && Length(texto) > 79 * parte; ++parte)
          Imp(54 + parte, 1, Copy(texto, 1 + 79 * parte, 79));
      }
      n_.linha = 58;
    } else if (tela_.Q_Parametros->FieldByName("PERCENTUAL_BASE").AsFloat() == 0) {
      Imp(54, 1, "Nat. Op. Base Calculo ICMS                     Valor do ICMS  Aliquota");
      ImprimeResumo(n_, {54, {1, 10, 23, 48, 65}, 22, 62});
    }
    if (paginas_ > 1) {
      // Below the block before it when that block ended on its line.
      if (LinhaOcupada(n_.linha)) ++n_.linha;
      Imp(n_.linha, 2, Folha(paginas_));
    }
    // Starts one line down so that the classifications don't print over the sheet number.
    ImprimeClassificacoes(n_, *classificacoes_, n_.linha + 1, {1, 18, 34, 50}, 8, 62);
    LinhaFinal();
  }

  void Marca() {
    numeracao_->Close();
    numeracao_->ParamByName("empresa").SetAsFloat(V("CODIGO_EMPRESA"));
    numeracao_->Open();
    // A company without a parameter row counts as not controlling its numbering, and the note is
    // then stored with series "1".
    const bool controla = !numeracao_->Eof() && numeracao_->FieldByName("controla_numeracao_nota").AsInteger() != 0;
    marca_->Close();
    marca_->ParamByName("serie").SetAsString(controla ? numeracao_->FieldByName("serie").AsString() : "1");
    marca_->ParamByName("sequencial_nota_saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    marca_->ParamByName("sequencial_pedido").SetAsFloat(V("SEQUENCIAL_PEDIDO"));
    // The block updates the note and its order and commits by itself, so no transaction is opened
    // around it.
    marca_->ExecSQL();
  }

  // The order of these members matters: campos_ is built from notas_, and n_ from the four before
  // it.
  TF_Nota_Faturada& tela_;
  TRDprint& rd_;
  TQuery& notas_;
  Campos campos_;
  NotaAtual n_;
  std::unique_ptr<TQuery> contrato_, observacaoPedido_, classificacoes_, numeracao_, marca_;
  std::string numero_;
  bool contando_ = false, transportar_ = false;
  // pagina_ is the page being filled and paginas_ the total, known only after the counting pass.
  // naPagina_ counts the rows used on the page, and permitido_ is the row given up to the total
  // brought forward.
  int pagina_ = 1, paginas_ = 0, naPagina_ = 0, permitido_ = 0;
  double acumulado_ = 0;
};

}  // namespace
}  // namespace nota_saida

// The screen is checked before it is used, and the caller's pointer is left unchanged.
void impressao_nota_saida_brostine(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada) throw Exception("impressao_nota_saida_brostine: a tela de notas faturadas não foi informada.");
  nota_saida::Brostine(*F_Nota_Faturada).Roda();
}
