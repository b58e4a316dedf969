/*
 * Prints the invoices of a family of forms that differ only in the positions, widths and switches
 * held in a FormaGrupo. ImprimeGrupo turns such a form into a Layout whose header, body and foot
 * callbacks ImprimeNotas calls for each note. A non-zero capacity selects the continuous body,
 * which turns pages, and zero selects the one-page body with its row limit. The parts pass state
 * through NotaAtual: the header sets the suframa flag, and the body leaves the current line, the
 * row count and the freight type for later steps. The item query opened by the body stays open for
 * the foot.
 */
#include "printing/outbound_invoice/GrupoDornivex.h"

#include <memory>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/ImpressaoNotaSaidaDornivex.h"

namespace nota_saida {
namespace {

// Each string becomes its own SQL line, so words at the joins cannot run together. The query is
// not opened here, and the caller owns it.
std::unique_ptr<TQuery> Consulta(std::initializer_list<std::string> linhas) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  for (const std::string& l : linhas) q->SQL().Add(l);
  return q;
}

std::string Tag(const FormaGrupo& f, const char* resto) { return std::string("SELECT ") + f.tag + " " + resto; }

std::string Montante(double v, int largura) { return AlinhaDireita(FormatFloat(kValor, v), largura); }

// Letters a capital without accents, 80 characters a line: at most three on
// the one-page forms, which keep the text; a continuous form prints it all
// and leaves it empty.
void ValorPorExtenso(NotaAtual& n, const FormaGrupo& f) {
  TF_Nota_Faturada& t = n.tela;
  t.Extenso1->SetValor(n.Valor("valor_total"));
  t.TextoExtenso = MaiusculasSemAcentos(t.Extenso1->Extenso());
  n.linha = f.linhaExtenso;
  // A 170-character text on a continuous form gives 1 + 2 = 3 pieces of 80, 80 and 10. At exactly
  // 160 the third piece is empty and the loop stops on it.
  const int pedacos = f.capacidade ? 1 + Length(t.TextoExtenso) / 80 : 3;
  for (int i = 0; i < pedacos; ++i) {
    const std::string parte = Copy(t.TextoExtenso, 1 + 80 * i, 80);
    if (Trim(parte).empty()) break;
    // Moving only between pieces leaves the current line on the last one printed, which Titulos
    // uses when its places are relative.
    if (i > 0) ++n.linha;
    n.rd.Imp(n.linha, f.colunaExtenso, parte);
  }
  if (f.capacidade) t.TextoExtenso.clear();
}

void Titulos(NotaAtual& n, const FormaGrupo& f) {
  TQuery& fatura = *n.tela.Q_Fatura;
  fatura.Close();
  fatura.ParamByName("Sequencial_Nota_Saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  fatura.Open();
  Campos t(fatura);
  size_t impressos = 0;
  // Titles beyond the places the form offers are not printed.
  for (fatura.First(); !fatura.Eof() && impressos < f.titulos.size(); fatura.Next(), ++impressos) {
    const FormaGrupo::LugarTitulo& lugar = f.titulos[impressos];
    const std::array<int, 3>& c = lugar.colunas;
    // With relative places the line is an offset: 2 with the current line at 20 prints on 22. The
    // current line must therefore be settled before the titles run.
    const int l = lugar.linha + (f.titulosRelativos ? n.linha : 0);
    // The number the marking stores, in preview too.
    n.rd.Imp(l, c[0], NumeroTituloNota(t["numero_titulo"].AsString(), n.numero));
    n.rd.Imp(l, c[1], t["data_vencimento"].AsString());
    n.rd.Imp(l, c[2], Montante(t["valor"].AsFloat(), 10));
  }
  fatura.Close();
}

void LinhaProduto(NotaAtual& n, const FormaGrupo& f, Campos& i) {
  const ColunasProduto& c = f.produto;
  const int l = n.linha;
  const std::string quantidade = AlinhaDireita(FormatFloat("00#.###", i["QUANTIDADE"].AsFloat()), c.larguraQuantidade);
  n.rd.Imp(l, c.codigo, Direita(FormatFloat("#######", i["CODIGO_PRODUTO"].AsFloat()), 7));
  n.rd.Imp(l, c.descricao, Copy(i["DESCRICAO"].AsString(), 1, 40));
  // A zero quantity leaves its own column blank.
  if (i["QUANTIDADE"].AsFloat() != 0) n.rd.Imp(l, c.quantidade, quantidade);
  // Column 0 means the form has no classification column.
  if (c.classificacao) n.rd.Imp(l, c.classificacao, Copy(i["CODIGO_CLASSIFICACAO"].AsString(), 1, 5));
  n.rd.Imp(l, c.situacao, i["CODIGO_SITUACAO_TRIBUTARIA"].AsString());
  n.rd.Imp(l, c.unidade, Copy(i["CODIGO_UNIDADE_MEDIDA"].AsString(), 1, 3));
  // Without a billing unit the weight column shows the net weight; with one it repeats the
  // quantity.
  n.rd.Imp(l, c.peso, i["CODIGO_UNIDADE_MEDIDA_FATURAM"].IsNull()
                          ? AlinhaDireita(FormatFloat("#####.00", i["PESO_LIQUIDO"].AsFloat()), c.larguraPeso)
                          : quantidade);
  n.rd.Imp(l, c.unitario, Direita(FormatFloat(kValor, i["VALOR_UNITARIO"].AsFloat()), 10));
  n.rd.Imp(l, c.total, Direita(FormatFloat(kValor, i["TOTAL_ITEM"].AsFloat()), 10));
  // The rate is left out when the header found the customer's SUFRAMA registration valid for this
  // note.
  if (!n.suframa) n.rd.Imp(l, c.aliquota, FormatFloat("#0.0", i["ALIQUOTA_ICMS"].AsFloat()));
}

// Continuous forms: every body line passes the page check before it prints;
// the carried total adds each product and text row's TOTAL_ITEM, whatever
// its sign, and nothing else.
void CorpoContinuo(NotaAtual& n, const FormaGrupo& f) {
  TQuery& itens = AbreItens(n);
  Campos item(itens);
  n.linha = f.linhaCorpo;
  n.linhasPagina = 0;
  n.transporte = 0;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // This may turn the page and move the current line, so it must come before anything reads
    // n.linha. With a capacity of 40, the 41st line triggers the turn, and the new page's count
    // restarts at 2: the carried total and this row.
    n.LinhaCorpo();
    n.tipoFrete = item["tipo_frete"].AsString();
    if (!item["codigo_produto"].IsNull()) {
      LinhaProduto(n, f, item);
      // Added after the row is printed, so a page turn carries only the rows already on paper.
      n.transporte += item["TOTAL_ITEM"].AsFloat();
    } else if (item["observacao_corpo"].IsNull()) {
      n.rd.Imp(n.linha, f.colunaTexto, Copy(item["DESCRICAO"].AsString(), 1, f.tamanhoTexto));
      const double total = item["TOTAL_ITEM"].AsFloat();
      // A zero or negative total is not shown beside its text, though it still enters the carried
      // total below.
      if (total > 0) n.rd.Imp(n.linha, f.colunaValorTexto, Direita(FormatFloat(kValor, total), 10));
      n.transporte += total;
    } else {
      // ImprimeObservacaoCorpo: nothing for what follows a final carriage return.
      std::vector<std::string> linhas = LinhasObservacao(item["observacao_corpo"].AsString());
      // "A\rB\r" splits into A, B and an empty line, which is dropped. A lone empty line stays, so
      // the list is never empty.
      if (linhas.size() > 1 && linhas.back().empty()) linhas.pop_back();
      for (size_t i = 0; i < linhas.size(); ++i) {
        // The first piece uses the line already taken for the row; only later pieces claim a new
        // one, each with its own page check.
        if (i > 0) n.LinhaCorpo();
        n.rd.Imp(n.linha, f.colunaObsCorpo, linhas[i]);
      }
      const double desconto = item["DESCONTO_SUFRAMA"].AsFloat();
      // Lands beside the last piece of the observation, and does not enter the carried total.
      if (desconto != 0) n.rd.Imp(n.linha, f.colunaValorTexto, Direita(FormatFloat(kValor, desconto), 10));
    }
  }
}

void ObservacoesContinuo(NotaAtual& n, const FormaGrupo& f) {
  if (f.linhaAntesObservacoes) ++n.linha;
  TQuery& obs = AbreObservacoes(n);
  Campos o(obs);
  for (obs.First(); !obs.Eof(); obs.Next()) {
    std::string resto = JuntaLinhas(o["OBSERVACAO"].AsString());
    // A text of 300 characters takes three lines of 143, 143 and 14. A remainder of blanks ends
    // the loop without using a line.
    while (!Trim(resto).empty()) {
      n.LinhaCorpo();
      n.rd.Imp(n.linha, f.colunaObservacao, Copy(resto, 1, 143));
      resto = Copy(resto, 144, Length(resto));
    }
  }
}

// Runs after the item rows because the freight query needs the freight type they leave in the
// note. The itemised tax line is printed only for a company in MS on a form of the CifForaDeMS
// kind; other cases that print get the CIF sentence.
void FreteContinuo(NotaAtual& n, const FormaGrupo& f, const std::string& ufEmpresa) {
  if (f.frete == LinhaFreteContinua::Nenhuma) return;
  const double frete = n.Valor("FRETE");
  const bool ms = f.frete == LinhaFreteContinua::CifForaDeMS && ufEmpresa == "MS";
  double aliquota = 0;
  if (f.frete == LinhaFreteContinua::CifForaDeMS) {
    // ImprimeNotas opens Q_Frete only after the body, so at this point it must be opened here for
    // the current note.
    TQuery& q = *n.tela.Q_Frete;
    q.Close();
    q.ParamByName("sequencial_nota_saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
    q.ParamByName("TIPO_FRETE").SetAsString(n.tipoFrete);
    q.Open();
    // No freight row means a rate of zero, not an error.
    aliquota = q.Eof() ? 0 : q.FieldByName("ALIQUOTA_ICMS").AsFloat();
  }
  // Tested before LinhaCorpo, so a note without freight neither uses a line nor risks a page turn.
  if (!(frete > 0)) return;
  n.LinhaCorpo();
  if (!ms) {
    n.rd.Imp(n.linha, 11, "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                              FormatFloat("#,###,##0.00", frete));
    return;
  }
  n.rd.Imp(n.linha, 11, "Base Cálculo FRETE:");
  n.rd.Imp(n.linha, 30, AlinhaDireita(FormatFloat("#,###,##0.00", frete), 9));
  n.rd.Imp(n.linha, 42, "Valor ICMS Frete:");
  // A freight of 200 at a rate of 12 gives 200 * 12 / 100 = 24.
  n.rd.Imp(n.linha, 58, AlinhaDireita(FormatFloat("##,##0.00", frete * aliquota / 100), 9));
  n.rd.Imp(n.linha, 67, " Aliq:");
  n.rd.Imp(n.linha, 74, FormatFloat("##0.00", aliquota));
}

// The one-page body. Rows print even past the limit; ImprimeNotas compares linhasCorpo with it
// once the whole body is done and refuses the note then. Every line used here must therefore be
// counted.
void Corpo(NotaAtual& n, const FormaGrupo& f) {
  TQuery& itens = AbreItens(n);
  Campos item(itens);
  n.linha = f.linhaCorpo;
  n.linhasCorpo = 0;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // Moved before printing, so the first row lands one line below linhaCorpo.
    ++n.linha;
    ++n.linhasCorpo;
    n.tipoFrete = item["tipo_frete"].AsString();
    if (!item["codigo_produto"].IsNull()) {
      LinhaProduto(n, f, item);
    } else if (item["observacao_corpo"].IsNull()) {
      n.rd.Imp(n.linha, f.colunaTexto, Copy(item["DESCRICAO"].AsString(), 1, f.tamanhoTexto));
      const double total = item["TOTAL_ITEM"].AsFloat();
      if (total > 0) n.rd.Imp(n.linha, f.colunaValorTexto, Direita(FormatFloat(kValor, total), 10));
    } else {
      const std::vector<std::string> linhas = LinhasObservacao(item["observacao_corpo"].AsString());
      for (size_t i = 0; i < linhas.size(); ++i) {
        n.rd.Imp(n.linha, f.colunaTexto, linhas[i]);
        // Advancing only between pieces leaves the current line on the last one, where the
        // discount goes. Here an empty piece after a final carriage return is kept and takes a
        // counted line.
        if (i + 1 < linhas.size()) {
          ++n.linha;
          ++n.linhasCorpo;
        }
      }
      const double desconto = item["DESCONTO_SUFRAMA"].AsFloat();
      if (desconto != 0) n.rd.Imp(n.linha, f.colunaValorTexto, Direita(FormatFloat(kValor, desconto), 10));
    }
  }
}

void Observacoes(NotaAtual& n, const FormaGrupo& f) {
  ++n.linha;
  TQuery& obs = AbreObservacoes(n);
  Campos o(obs);
  for (obs.First(); !obs.Eof(); obs.Next()) {
    const std::string texto = JuntaLinhas(o["OBSERVACAO"].AsString());
    // At most three pieces of each observation are printed; with a piece of 100, characters from
    // 301 on are left out. Each printed piece leaves the current line just below it, ready for the
    // next text or the freight.
    for (int parte = 0; parte < 3; ++parte) {
      const std::string pedaco = Copy(texto, 1 + parte * f.pedacoObservacao, f.pedacoObservacao);
      if (pedaco.empty()) continue;
      n.rd.Imp(n.linha, f.colunaTexto, pedaco);
      ++n.linha;
      ++n.linhasCorpo;
    }
  }
}

void LinhaFrete(NotaAtual& n, const FormaGrupo& f) {
  // A short body gets a blank line before the freight. With 18 counted rows the freight becomes
  // the 19th; with 19 it follows directly as the 20th, still within the limit of 20; with 20 it
  // makes 21 and the note is refused.
  if (n.linhasCorpo < 19) ++n.linha;
  const double frete = n.Valor("FRETE");
  if (frete > 0) {
    ++n.linhasCorpo;
    n.rd.Imp(n.linha, f.colunaTexto,
             "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ " +
                 FormatFloat("#,###,##0.00", frete));
  }
}

void Produtor(NotaAtual& n, const FormaGrupo& f) {
  const std::string texto = LinhaProdutor(n.tela, f.produtorNorte);
  if (texto.empty()) return;
  // A piece size of zero prints the whole text on one line; otherwise up to three pieces go on
  // consecutive lines.
  if (!f.pedacoProdutor) {
    n.rd.Imp(f.linhaProdutor, f.colunaProdutor, texto);
    return;
  }
  const std::string junto = JuntaLinhas(texto);
  int linha = f.linhaProdutor;
  for (int parte = 0; parte < 3; ++parte) {
    const std::string pedaco = Copy(junto, 1 + parte * f.pedacoProdutor, f.pedacoProdutor);
    if (pedaco.empty()) continue;
    n.rd.Imp(linha++, f.colunaProdutor, pedaco);
  }
}

// The form's own statements, prepared once a run and opened for each note.
struct Consultas {
  std::unique_ptr<TQuery> config, codigos, motorista;
  explicit Consultas(const FormaGrupo& f)
      : config(Consulta({Tag(f, "C.tabela_pauta"), "FROM zelor.config_zelor C"})),
        codigos(ConsultaClassificacoes(f.tag)),
        motorista(Consulta({Tag(f, "R.SEQUENCIAL_ROMANEIO,"), "R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA",
                            "FROM ZELOR_VEN.ROMANEIO R,", "ZELOR_RH.FUNCIONARIO F",
                            "WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO",
                            "AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO"})) {}
};

// Walks the item rows the body left open and looks each product up in the configured price table.
// Products whose table price is above the invoiced unit price are listed in blocks that fill
// downwards, then move right.
void PautaFiscal(NotaAtual& n, const FormaGrupo& f, Consultas& c) {
  TQuery* config = c.config.get();
  config->Close();
  config->Open();
  // Without a configuration row the lookup uses table 0.
  const double tabela = config->Eof() ? 0 : config->FieldByName("tabela_pauta").AsFloat();
  TQuery& itens = *n.tela.Q_Item_Nota;
  TQuery& pauta = *n.tela.Q_VerificaPauta;
  Campos item(itens);
  int linha = f.linhaCabecalhoPauta, conta = 0;
  int colunaCodigo = f.colunaCodigoPauta, colunaPreco = f.colunaPrecoPauta;
  bool titulada = false;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    pauta.Close();
    pauta.ParamByName("Sequencial_Produto").SetValue(item["Sequencial_Produto"].Value());
    pauta.ParamByName("Sequencial_Tabela_Preco").SetAsFloat(tabela);
    pauta.Open();
    if (pauta.Eof()) continue;
    const double preco = pauta.FieldByName("PRECO").AsFloat();
    // A price equal to the invoiced one is not listed.
    if (!(preco > item["VALOR_UNITARIO"].AsFloat())) continue;
    ++conta;
    // At most twelve products are listed. The line test holds only on a form that leaves no room
    // below the heading, because a full block resets the line at once.
    if (linha >= f.ultimaLinhaPauta || conta > 12) continue;
    ++linha;
    // True for the first row of each block, which is when the column heading is due. The title
    // above it prints once, over the first block.
    if (linha - 1 == f.linhaCabecalhoPauta) {
      if (!titulada) n.rd.Imp(f.linhaTituloPauta, f.colunaCodigoPauta, "Pauta Fiscal:");
      titulada = true;
      n.rd.Imp(f.linhaCabecalhoPauta, colunaCodigo, "Produto   Valor Pauta");
    }
    n.rd.Imp(linha, colunaCodigo, AlinhaDireita(item["CODIGO_PRODUTO"].AsString(), 7));
    n.rd.Imp(linha, colunaPreco, AlinhaDireita(FormatFloat("#,###,##0.00", preco), 12));
    if (linha + 1 > f.ultimaLinhaPauta) {
      linha = f.linhaCabecalhoPauta;
      colunaCodigo += f.passoPauta;
      colunaPreco += f.passoPauta;
    }
  }
  pauta.Close();
}

void SuframaOuResumo(NotaAtual& n, const FormaGrupo& f, Consultas& c) {
  // A valid SUFRAMA note shows its registration in place of both the tax summary and the price
  // list.
  if (n.suframa) {
    if (!n.campos["SUFRAMA"].IsNull())
      n.rd.Imp(f.linhaSuframa, f.colunaSuframa, "CADASTRO SUFRAMA Nº " + n.Texto("SUFRAMA"));
    return;
  }
  if (n.Texto("UF_CLIENTE").empty()) return;
  // Q_Parametros was opened for the company by ImprimeNotas just before the foot. The summary
  // prints only when the base percentage is zero, while the price list below does not depend on
  // it.
  if (n.tela.Q_Parametros->FieldByName("PERCENTUAL_BASE").AsFloat() == 0)
    ImprimeResumo(n, {f.linhaResumo, f.colunasResumo, f.larguraObsResumo, f.geometria.linhas});
  if (f.pauta) PautaFiscal(n, f, c);
}

void Classificacoes(NotaAtual& n, const FormaGrupo& f, Consultas& consultas) {
  ImprimeClassificacoes(n, *consultas.codigos, f.linhaCodigos + 1, f.colunasCodigos, f.maxCodigos, f.geometria.linhas);
}

void Motorista(NotaAtual& n, const FormaGrupo& f, Consultas& consultas) {
  TQuery* q = consultas.motorista.get();
  q->Close();
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(n.campos["SEQUENCIAL_ROMANEIO"].Value());
  q->Open();
  // The join returns nothing when the shipment or its driver is not found, and the form's place
  // then stays blank.
  if (q->Eof()) return;
  n.rd.Imp(f.linhaMotorista, f.colunaMotorista,
           Copy("Motorista: " + q->FieldByName("NOME_MOTORISTA").AsString(), 1, f.tamanhoMotorista));
}

// Merrowin's foot: the products again, each on the line of its place among the body rows.
void Pe(NotaAtual& n) {
  n.rd.Imp(70, 11, Copy(n.Texto("NOME_CLIENTE"), 1, 52));
  n.rd.Imp(70, 75, Copy(n.Texto("SEQUENCIAL_ROMANEIO") + "/" + FormatFloat("000000", n.numero), 1, 52));
  n.rd.Imp(70, 114, n.Texto("DATA_EMISSAO"));
  TQuery& itens = *n.tela.Q_Item_Nota;
  Campos i(itens);
  int linha = 71;
  for (itens.First(); !itens.Eof(); itens.Next()) {
    // Counted before text rows are skipped, so products keep their places: product, text, product
    // print on 72 and 74.
    ++linha;
    if (i["codigo_produto"].IsNull()) continue;
    n.rd.Imp(linha, 9, Direita(FormatFloat("#######", i["CODIGO_PRODUTO"].AsFloat()), 7));
    n.rd.Imp(linha, 17, Copy(i["DESCRICAO"].AsString(), 1, 70));
    n.rd.Imp(linha, 101, Direita(FormatFloat("#####.00", i["PESO_LIQUIDO"].AsFloat()), 7));
    n.rd.Imp(linha, 108, Direita(FormatFloat(kValor, i["VALOR_UNITARIO"].AsFloat()), 10));
    n.rd.Imp(linha, 122, Direita(FormatFloat(kValor, i["TOTAL_ITEM"].AsFloat()), 10));
  }
}

}  // namespace

// Each cell is looked up once, by the position it had on entry, so two entries can swap a pair of
// cells. Cells without an entry stay where they are.
void MoveCelulas(std::vector<Celula>& celulas, const Lugares& para) {
  for (Celula& c : celulas) {
    auto p = para.find({c.linha, c.coluna});
    if (p == para.end()) continue;
    c.linha = p->second.first;
    c.coluna = p->second.second;
  }
}

// Fixo keeps only the pointer, so the texts must outlive the cells; literals do.
std::vector<Celula> Repete(int linha, const std::vector<std::pair<int, const char*>>& colunas) {
  std::vector<Celula> r;
  for (const auto& [coluna, texto] : colunas) r.push_back({linha, coluna, Fixo(texto)});
  return r;
}

// Returns 0 when the host's query is closed or at its end, the key is null, or the note is not in
// the database. In those cases uf is left untouched. The company table is joined only when the
// caller asks for the state.
double EmpresaNotaAtual(TF_Nota_Faturada& tela, const char* tag, std::string* uf) {
  TQuery& atual = *tela.Q_Nota_Fiscal;
  if (!atual.Active() || atual.Eof()) return 0;
  TField& chave = atual.FieldByName("SEQUENCIAL_NOTA_SAIDA");
  if (chave.IsNull()) return 0;
  auto q = uf ? Consulta({std::string(" SELECT ") + tag + " ns.codigo_empresa, e.uf", "   FROM zelor_mat.nota_saida ns,",
                          "        zelor_fis.empresa e", "  WHERE ns.sequencial_nota_saida = :nota_saida",
                          "   and  e.codigo_empresa = ns.codigo_empresa"})
              : Consulta({std::string("SELECT ") + tag + " codigo_empresa", "FROM zelor_mat.nota_saida",
                          "WHERE sequencial_nota_saida = :nota_saida"});
  q->ParamByName("nota_saida").SetAsFloat(chave.AsFloat());
  q->Open();
  if (q->Eof()) return 0;
  if (uf) *uf = q->FieldByName("uf").AsString();
  return q->FieldByName("codigo_empresa").AsFloat();
}

// Returns only for companies other than 4 and 5, and the caller then goes on with its own form.
// That includes the 0 EmpresaNotaAtual gives when it finds no note.
void EntregaAPlanta(TF_Nota_Faturada*& tela, double empresa) {
  // The host relies on the abort after a plant's form printed the call.
  if (empresa == 4) {
    impressao_nota_saida_dornivex_merrowin(tela);
    Abort();
  }
  if (empresa == 5) {
    impressao_nota_saida_dornivex_qorvanel(tela);
    Abort();
  }
}

// An empty result means there is nothing to print: no current note, or no SIF on it. Companies
// without a fixed producer name use their own registered name, as does company 9 unless
// produtorNorte is set.
std::string LinhaProdutor(TF_Nota_Faturada& tela, bool produtorNorte) {
  TQuery& atual = *tela.Q_Nota_Fiscal;
  if (!atual.Active() || atual.Eof() || atual.FieldByName("SIF").IsNull()) return "";
  const double empresa = atual.FieldByName("CODIGO_EMPRESA").AsFloat();
  const std::string produtor = empresa == 2   ? std::string("FRIGORIFICO QUINDARO S/A")
                               : empresa == 6 ? std::string("IND. COM. ALIM. VERSIMBEL LTDA")
                               : empresa == 9 && produtorNorte ? std::string("HASKILDE IND. COM. ALIM. LTDA.")
                                              : atual.FieldByName("RAZAO_SOCIAL_EMPRESA").AsString();
  return "MERCADORIA PRODUZIDA POR " + produtor + " SIF " + atual.FieldByName("SIF").AsString();
}

// The callbacks hold the form by reference, which works because ImprimeNotas finishes the whole
// run before this returns. A callback kept longer would outlive the form.
void ImprimeGrupo(TF_Nota_Faturada& tela, const FormaGrupo& f, const std::string& ufEmpresa) {
  Layout l;
  l.geometria = f.geometria;
  // A continuous form turns the page instead of refusing a long note, so it has no row limit.
  l.limiteLinhas = f.capacidade ? 0 : 20;
  l.tagNumeracao = f.tagNumeracao;
  l.continuacao.capacidade = f.capacidade;
  l.continuacao.preencheAsteriscos = [&f](NotaAtual& n) { ImprimeCelulas(n, f.asteriscos); };
  // ImprimeCabecalhoNota on a continuous form: every page.
  l.cabecalho = [&f](NotaAtual& n) {
    ImprimeCelulas(n, f.cabecalho);
    // Must be set before the body, whose product rows check it. It is worked out again on every
    // header, so no note inherits the previous one's value.
    n.suframa = SuframaValida(n);
    n.linha = f.linhaCorpo;
    n.linhasPagina = 0;
  };
  l.corpo = [&f, ufEmpresa](NotaAtual& n) {
    // Kept ahead of the titles, which may be placed relative to the line this leaves.
    if (f.extenso) ValorPorExtenso(n, f);
    Titulos(n, f);
    if (f.capacidade) {
      CorpoContinuo(n, f);
      ObservacoesContinuo(n, f);
      FreteContinuo(n, f, ufEmpresa);
      return;
    }
    Corpo(n, f);
    Observacoes(n, f);
    LinhaFrete(n, f);
  };
  // Shared ownership, because std::function needs a copyable callable and the queries are held by
  // unique_ptr. One set serves every note of the run.
  auto consultas = std::make_shared<Consultas>(f);
  l.rodape = [&f, consultas](NotaAtual& n) {
    ImprimeCelulas(n, f.totais);
    Produtor(n, f);
    // The tax summary moves the current line, but the steps after it use the form's fixed lines
    // and are not affected.
    SuframaOuResumo(n, f, *consultas);
    Classificacoes(n, f, *consultas);
    Motorista(n, f, *consultas);
    ImprimeCelulas(n, f.canhoto);
    if (f.pe) Pe(n);
  };
  ImprimeNotas(tela, l);
}

}  // namespace nota_saida
