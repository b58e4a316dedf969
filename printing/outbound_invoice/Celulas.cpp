/*
 * Turns a note's fields into text and places it on the form by line and column. A layout lists its
 * cells as data, each with a function that produces its text, and ImprimeCelulas runs them against
 * the current note. The rest are blocks shared by layouts: functions that point a host query at
 * the note and hand it back open, and printers that walk a query and stop at the form's last line.
 * The fields come through n.campos, so the notes query must stay on the note while these run.
 */
#include "printing/outbound_invoice/Celulas.h"

#include <memory>

#include "framework/Rotinas.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace nota_saida {

const char* const kValor = "###,###,##0.00";

void Imprime(NotaAtual& n, int linha, int coluna, const std::string& texto, int estilo) {
  if (estilo) n.rd.ImpF(linha, coluna, texto, estilo);
  else n.rd.Imp(linha, coluna, texto);
}

void ImprimeCelulas(NotaAtual& n, const std::vector<Celula>& celulas) {
  for (const Celula& c : celulas) {
    const std::string texto = c.texto(n);
    if (!texto.empty()) Imprime(n, c.linha, c.coluna, texto, c.estilo);
  }
}

// Only the pointer is kept, so the name must outlive the cell. Campos also looks names up by
// address, which makes a string literal the right argument.
TextoNota Campo(const char* nome) {
  return [nome](const NotaAtual& n) { return n.Texto(nome); };
}
TextoNota Valor(const char* nome) {
  return [nome](const NotaAtual& n) { return FormatFloat(kValor, n.Valor(nome)); };
}
TextoNota Fixo(const char* texto) {
  return [texto](const NotaAtual&) { return std::string(texto); };
}

bool Estrangeiro(const NotaAtual& n) { return n.Texto("tipo_pessoa") == "E"; }

// Cut from the digits as they come, without padding; a number without
// digits prints nothing rather than bare separators.
std::string FormataDocumento(const std::string& numero, bool empresa) {
  // Digits 12345678000195 give 12.345.678/0001-95 for a company. A short number keeps its
  // separators: 12345 as a person's gives 123.45.-, because Copy past the end yields nothing.
  const std::string d = SomenteNumeros(numero);
  if (d.empty()) return "";
  if (empresa)
    return Copy(d, 1, 2) + "." + Copy(d, 3, 3) + "." + Copy(d, 6, 3) + "/" + Copy(d, 9, 4) + "-" + Copy(d, 13, 2);
  return Copy(d, 1, 3) + "." + Copy(d, 4, 3) + "." + Copy(d, 7, 3) + "-" + Copy(d, 10, 2);
}

std::string DocumentoCliente(const NotaAtual& n) {
  if (Estrangeiro(n)) return "00.000.000/0000-00";
  return FormataDocumento(n.Texto("CGC_CLIENTE"), n.Texto("tipo_pessoa") == "J");
}

std::string InscricaoCliente(const NotaAtual& n) {
  return Estrangeiro(n) ? std::string("ISENTO") : n.Texto("INSCRICAO_ESTADUAL_CLIENTE");
}

std::string NaturezaOperacao(const NotaAtual& n) {
  const std::string c = Trim(n.Texto("CODIGO_NATUREZA_OPERACAO"));
  // The first character is split off as the group: 5102 prints as 5.102.
  return Copy(c, 1, 1) + "." + Copy(c, 2, 15);
}

bool SuframaValida(const NotaAtual& n) {
  TField& validade = n.campos["DATA_VALIDADE_SUFRAMA"];
  // The null tests come before the dates are compared. A note issued on the expiry day itself
  // still qualifies.
  return n.Valor("VALIDA_SUFRAMA") != 0 && !n.campos["SUFRAMA"].IsNull() && !validade.IsNull() &&
         n.campos["DATA_EMISSAO"].AsDateTime() <= validade.AsDateTime();
}

std::string FreteTotais(const NotaAtual& n) {
  // Q_Parametros and Q_Frete are opened by ImprimeNotas between the body and the foot, so this
  // belongs in foot cells only. Both conditions must hold to hide the freight: with tipo_frete 1
  // the amount prints whatever the parameter says.
  const bool semFrete = n.tela.Q_Parametros->FieldByName("imprime_frete_nota").AsFloat() == 0 &&
                        n.tela.Q_Frete->FieldByName("tipo_frete").AsFloat() != 1;
  return semFrete ? std::string("0,00") : FormatFloat(kValor, n.Valor("frete"));
}

std::string Direita(const std::string& texto, int largura) { return CompletaEsquerda(texto, largura); }

std::vector<std::string> LinhasObservacao(const std::string& texto) {
  // Starting with one line means the result is never empty: no text gives one empty line, and a
  // text ending in a carriage return gives an empty last line.
  std::vector<std::string> linhas(1);
  for (char c : RemoveAcentos(texto)) {
    if (c == '\r') linhas.emplace_back();
    else if (c != '\n') linhas.back() += c;
  }
  return linhas;
}

namespace {
// A query the host has not opened counts as zero, and its field is then not looked up.
bool Contagem(TQuery* q, const char* campo) { return q->Active() && q->FieldByName(campo).AsFloat() > 0; }
}  // namespace

void UsaTexto(TQuery& q, const std::string& texto) {
  // The same text again: its parameters and prepared statement still serve.
  if (q.SQL().Text() == texto) return;
  q.SQL().Clear();
  q.SQL().SetText(texto);
}

TQuery& AbreObservacoes(NotaAtual& n) {
  TF_Nota_Faturada& t = n.tela;
  TQuery& obs = *t.Q_Observacao;
  obs.Close();
  const bool marchant = Contagem(t.Q_VerificaMarchant, "quantidade") || Contagem(t.Q_ItemPedidoLote, "Quantidade");
  // The text goes in before the parameter is bound, since a new text brings new parameters.
  UsaTexto(obs, (marchant ? t.Q_ObservacaoMarchant : t.Q_Observacao_MetodoC)->SQL().Text());
  obs.ParamByName("sequencial_nota_saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  obs.Open();
  return obs;
}

// Q_Item_Nota is left open on purpose: foot blocks walk the same rows again without another query.
TQuery& AbreItens(NotaAtual& n) {
  TQuery& itens = *n.tela.Q_Item_Nota;
  itens.Close();
  UsaTexto(itens, n.tela.Q_Item_Nota_Frig->SQL().Text());
  itens.ParamByName("sequencial_nota_saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  itens.Open();
  return itens;
}

namespace {
// Rows past the form's last line are not printed rather than spilt onto the
// next form; the report says how many were cut.
void AvisaCortadas(NotaAtual& n, const char* lista, int cortadas) {
  if (cortadas > 0)
    n.rd.Aviso("nota " + FormatFloat("000000", n.numero) + ": " + IntToStr(cortadas) + " " + lista +
               " além da última linha do formulário, não impressa(s)");
}
}  // namespace

void ImprimeResumo(NotaAtual& n, const LugarResumo& lugar) {
  TQuery& resumo = *n.tela.Q_Resumo;
  resumo.Close();
  resumo.ParamByName("Sequencial_nota_saida").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  resumo.Open();
  Campos r(resumo);
  int linha = lugar.linha;
  const std::array<int, 5>& c = lugar.colunas;
  int cortadas = 0;
  for (resumo.First(); !resumo.Eof(); resumo.Next()) {
    if (++linha > lugar.ultimaLinha) {
      ++cortadas;
      continue;
    }
    n.rd.Imp(linha, c[0], AlinhaDireita(r["CODIGO_NATUREZA_OPERACAO"].AsString(), 7));
    n.rd.Imp(linha, c[1], AlinhaDireita(FormatFloat("#,###,##0.00", r["BASE_CALCULO"].AsFloat()), 12));
    n.rd.Imp(linha, c[2], AlinhaEsquerda(r["OBSERVACAO"].AsString(), lugar.larguraObs));
    n.rd.Imp(linha, c[3], AlinhaDireita(FormatFloat("#,###,##0.00", r["IMPOSTO_DEBITADO"].AsFloat()), 12));
    n.rd.Imp(linha, c[4], FormatFloat("##0.00", r["Aliquota"].AsFloat()));
  }
  AvisaCortadas(n, "linha(s) do resumo de impostos", cortadas);
  // Cut rows pushed the counter past the form, so it is brought back to the last line.
  n.linha = std::min(linha, lugar.ultimaLinha);
}

// The query is returned unopened and owned by the caller, who can reuse it for each note by
// binding SEQ_NOTA. DISTINCT lists a code once however many items share it.
std::unique_ptr<TQuery> ConsultaClassificacoes(const char* tag) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  for (const std::string& l :
       {std::string("SELECT ") + tag + " DISTINCT CF.Codigo_Classificacao Codigo_Classificacao,",
        std::string("CF.CODIGO_NCM Classificacao_Fiscal"), std::string("FROM Zelor_Fis.Classificacao_Fiscal CF,"),
        std::string("ZELOR_VEN.PRODUTO P,"), std::string("ZELOR_VEN.ITEM_SAIDA_PRODUTO NS"),
        std::string("WHERE CF.Id_Classificacao_Fiscal          = P.Id_Classificacao_Fiscal"),
        std::string("AND P.Sequencial_Produto                = NS.Sequencial_Produto"),
        std::string("AND NS.SEQUENCIAL_NOTA_SAIDA            = :SEQ_NOTA")})
    q->SQL().Add(l);
  return q;
}

void ImprimeClassificacoes(NotaAtual& n, TQuery& q, int linha, const std::vector<int>& colunas, int maximo,
                           int ultimaLinha) {
  q.Close();
  q.ParamByName("SEQ_NOTA").SetAsFloat(n.Valor("SEQUENCIAL_NOTA_SAIDA"));
  q.Open();
  Campos c(q);
  size_t lugar = 0;
  int cortadas = 0;
  // Reaching the maximum ends the loop, so codes beyond it are not in the warning's count.
  for (q.First(); !q.Eof() && (maximo == 0 || lugar < static_cast<size_t>(maximo)); q.Next(), ++lugar) {
    const size_t porLinha = colunas.size();
    // With three columns, places 0 to 2 share the first line and place 3 opens the next. The
    // column list must not be empty, as its size is the divisor.
    if (lugar > 0 && lugar % porLinha == 0) ++linha;
    if (linha > ultimaLinha) {  // never onto the next form
      ++cortadas;
      continue;
    }
    n.rd.Imp(linha, colunas[lugar % porLinha],
             c["Codigo_Classificacao"].AsString() + "-" + c["Classificacao_Fiscal"].AsString());
  }
  AvisaCortadas(n, "classificação(ões) fiscal(is)", cortadas);
}

}  // namespace nota_saida
