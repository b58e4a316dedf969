#include "printing/outbound_invoice/GrupoDornivex.h"

#include <memory>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace nota_saida {
namespace {

std::unique_ptr<TQuery> Consulta(std::initializer_list<std::string> linhas) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  for (const std::string& l : linhas) q->SQL().Add(l);
  return q;
}

std::string Tag(const FormaGrupo& f, const char* resto) { return std::string("SELECT ") + f.tag + " " + resto; }

std::string Montante(double v, int largura) { return AlinhaDireita(FormatFloat(kValor, v), largura); }

// Letters a capital without accents, 80 characters a line, at most three.
void ValorPorExtenso(NotaAtual& n) {
  TF_Nota_Faturada& t = n.tela;
  t.Extenso1->SetValor(n.Valor("valor_total"));
  t.TextoExtenso = MaiusculasSemAcentos(t.Extenso1->Extenso());
  n.linha = 25;
  for (int inicio : {1, 81, 161}) {
    const std::string parte = Copy(t.TextoExtenso, inicio, 80);
    if (parte.empty()) break;
    if (inicio > 1) ++n.linha;
    n.rd.Imp(n.linha, 14, parte);
  }
}

void Titulos(NotaAtual& n, const FormaGrupo& f) {
  TQuery& fatura = *n.tela.Q_Fatura;
  fatura.Close();
  fatura.ParamByName("Sequencial_Nota_Saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  fatura.Open();
  Campos t(fatura);
  size_t impressos = 0;
  for (fatura.First(); !fatura.Eof() && impressos < f.titulos.size(); fatura.Next(), ++impressos) {
    const FormaGrupo::LugarTitulo& lugar = f.titulos[impressos];
    const std::array<int, 3>& c = lugar.colunas;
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
  const std::string quantidade = Direita(FormatFloat("00#.###", i["QUANTIDADE"].AsFloat()), 7);
  n.rd.Imp(l, c.codigo, Direita(FormatFloat("#######", i["CODIGO_PRODUTO"].AsFloat()), 7));
  n.rd.Imp(l, c.descricao, Copy(i["DESCRICAO"].AsString(), 1, 40));
  if (i["QUANTIDADE"].AsFloat() != 0) n.rd.Imp(l, c.quantidade, quantidade);
  if (c.classificacao) n.rd.Imp(l, c.classificacao, Copy(i["CODIGO_CLASSIFICACAO"].AsString(), 1, 5));
  n.rd.Imp(l, c.situacao, i["CODIGO_SITUACAO_TRIBUTARIA"].AsString());
  n.rd.Imp(l, c.unidade, Copy(i["CODIGO_UNIDADE_MEDIDA"].AsString(), 1, 3));
  n.rd.Imp(l, c.peso, i["CODIGO_UNIDADE_MEDIDA_FATURAM"].IsNull()
                          ? Direita(FormatFloat("#####.00", i["PESO_LIQUIDO"].AsFloat()), 7)
                          : quantidade);
  n.rd.Imp(l, c.unitario, Direita(FormatFloat(kValor, i["VALOR_UNITARIO"].AsFloat()), 10));
  n.rd.Imp(l, c.total, Direita(FormatFloat(kValor, i["TOTAL_ITEM"].AsFloat()), 10));
  if (!n.suframa) n.rd.Imp(l, c.aliquota, FormatFloat("#0.0", i["ALIQUOTA_ICMS"].AsFloat()));
}

void Corpo(NotaAtual& n, const FormaGrupo& f) {
  TQuery& itens = AbreItens(n);
  Campos item(itens);
  n.linha = f.linhaCorpo;
  n.linhasCorpo = 0;
  for (itens.First(); !itens.Eof(); itens.Next()) {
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
  const std::string texto = LinhaProdutor(n.tela);
  if (texto.empty()) return;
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

// The tax summary has as many rows as the note's natures and rates; rows past
// the form's last line are not printed rather than spilt onto the next form.
void Resumo(NotaAtual& n, const FormaGrupo& f) {
  TQuery& resumo = *n.tela.Q_Resumo;
  resumo.Close();
  resumo.ParamByName("Sequencial_nota_saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  resumo.Open();
  Campos r(resumo);
  int linha = f.linhaResumo;
  const std::array<int, 5>& c = f.colunasResumo;
  for (resumo.First(); !resumo.Eof(); resumo.Next()) {
    if (++linha > f.geometria.linhas) break;
    n.rd.Imp(linha, c[0], AlinhaDireita(r["CODIGO_NATUREZA_OPERACAO"].AsString(), 7));
    n.rd.Imp(linha, c[1], AlinhaDireita(FormatFloat("#,###,##0.00", r["BASE_CALCULO"].AsFloat()), 12));
    n.rd.Imp(linha, c[2], AlinhaEsquerda(r["OBSERVACAO"].AsString(), f.larguraObsResumo));
    n.rd.Imp(linha, c[3], AlinhaDireita(FormatFloat("#,###,##0.00", r["IMPOSTO_DEBITADO"].AsFloat()), 12));
    n.rd.Imp(linha, c[4], FormatFloat("##0.00", r["Aliquota"].AsFloat()));
  }
  resumo.Close();
}

void PautaFiscal(NotaAtual& n, const FormaGrupo& f) {
  auto config = Consulta({Tag(f, "C.tabela_pauta"), "FROM zelor.config_zelor C"});
  config->Open();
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
    if (!(preco > item["VALOR_UNITARIO"].AsFloat())) continue;
    ++conta;
    if (linha >= f.ultimaLinhaPauta || conta > 12) continue;
    ++linha;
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

void SuframaOuResumo(NotaAtual& n, const FormaGrupo& f) {
  if (n.suframa) {
    if (!n.campos["SUFRAMA"].IsNull())
      n.rd.Imp(f.linhaSuframa, f.colunaSuframa, "CADASTRO SUFRAMA Nº " + n.Texto("SUFRAMA"));
    return;
  }
  if (n.Texto("UF_CLIENTE").empty()) return;
  if (n.tela.Q_Parametros->FieldByName("PERCENTUAL_BASE").AsFloat() == 0) Resumo(n, f);
  PautaFiscal(n, f);
}

void Classificacoes(NotaAtual& n, const FormaGrupo& f) {
  auto q = Consulta({Tag(f, "DISTINCT CF.Codigo_Classificacao Codigo_Classificacao,"), "CF.CODIGO_NCM Classificacao_Fiscal",
                     "FROM Zelor_Fis.Classificacao_Fiscal CF,", "ZELOR_VEN.PRODUTO P,", "ZELOR_VEN.ITEM_SAIDA_PRODUTO NS",
                     "WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal",
                     "AND P.Sequencial_Produto                = NS.Sequencial_Produto",
                     "AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA"});
  q->ParamByName("SEQ_NOTA").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  q->Open();
  Campos c(*q);
  int linha = f.linhaCodigos + 1, lugar = 0;
  for (q->First(); !q->Eof() && lugar < 8; q->Next(), ++lugar) {
    if (lugar == 4) ++linha;
    n.rd.Imp(linha, f.colunasCodigos[lugar % 4],
             c["Codigo_Classificacao"].AsString() + "-" + c["Classificacao_Fiscal"].AsString());
  }
}

void Motorista(NotaAtual& n, const FormaGrupo& f) {
  auto q = Consulta({Tag(f, "R.SEQUENCIAL_ROMANEIO,"), "R.CODIGO_MOTORISTA, F.NOME NOME_MOTORISTA",
                     "FROM ZELOR_VEN.ROMANEIO R,", "ZELOR_RH.FUNCIONARIO F", "WHERE R.CODIGO_MOTORISTA     = F.CODIGO_FUNCIONARIO",
                     "AND R.SEQUENCIAL_ROMANEIO  = :SEQUENCIAL_ROMANEIO"});
  q->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(n.campos["SEQUENCIAL_ROMANEIO"].Value());
  q->Open();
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

double EmpresaNotaAtual(TF_Nota_Faturada& tela, const char* tag) {
  TQuery& atual = *tela.Q_Nota_Fiscal;
  if (!atual.Active() || atual.Eof()) return 0;
  TField& chave = atual.FieldByName("SEQUENCIAL_NOTA_SAIDA");
  if (chave.IsNull()) return 0;
  auto q = Consulta({std::string("SELECT ") + tag + " codigo_empresa", "FROM zelor_mat.nota_saida",
                     "WHERE sequencial_nota_saida = :nota_saida"});
  q->ParamByName("nota_saida").SetAsFloat(chave.AsFloat());
  q->Open();
  return q->Eof() ? 0 : q->FieldByName("codigo_empresa").AsFloat();
}

std::string LinhaProdutor(TF_Nota_Faturada& tela) {
  TQuery& atual = *tela.Q_Nota_Fiscal;
  if (!atual.Active() || atual.Eof() || atual.FieldByName("SIF").IsNull()) return "";
  const double empresa = atual.FieldByName("CODIGO_EMPRESA").AsFloat();
  const std::string produtor = empresa == 2   ? std::string("FRIGORIFICO QUINDARO S/A")
                               : empresa == 6 ? std::string("IND. COM. ALIM. VERSIMBEL LTDA")
                                              : atual.FieldByName("RAZAO_SOCIAL_EMPRESA").AsString();
  return "MERCADORIA PRODUZIDA POR " + produtor + " SIF " + atual.FieldByName("SIF").AsString();
}

void ImprimeGrupo(TF_Nota_Faturada& tela, const FormaGrupo& f) {
  Layout l;
  l.geometria = f.geometria;
  l.limiteLinhas = 20;
  l.cabecalho = [&f](NotaAtual& n) {
    ImprimeCelulas(n, f.cabecalho);
    n.suframa = SuframaValida(n);
  };
  l.corpo = [&f](NotaAtual& n) {
    if (f.extenso) ValorPorExtenso(n);
    Titulos(n, f);
    Corpo(n, f);
    Observacoes(n, f);
    LinhaFrete(n, f);
  };
  l.rodape = [&f](NotaAtual& n) {
    ImprimeCelulas(n, f.totais);
    Produtor(n, f);
    SuframaOuResumo(n, f);
    Classificacoes(n, f);
    Motorista(n, f);
    ImprimeCelulas(n, f.canhoto);
    if (f.pe) Pe(n);
  };
  ImprimeNotas(tela, l);
}

}  // namespace nota_saida
