#pragma once
// Cells and blocks every outbound invoice layout prints the same way: a cell
// is a line, a column and how its text comes from the note.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printing/outbound_invoice/FrameNotaSaida.h"

namespace nota_saida {

extern const char* const kValor;  // "###,###,##0.00"

using TextoNota = std::function<std::string(const NotaAtual&)>;

struct Celula {
  int linha;
  int coluna;
  TextoNota texto;
  int estilo = 0;
};

void Imprime(NotaAtual& n, int linha, int coluna, const std::string& texto, int estilo = 0);
// An empty cell is not written at all.
void ImprimeCelulas(NotaAtual& n, const std::vector<Celula>& celulas);

TextoNota Campo(const char* nome);
TextoNota Valor(const char* nome);
TextoNota Fixo(const char* texto);

bool Estrangeiro(const NotaAtual& n);
// A tax number cut from its digits as a company's (00.000.000/0000-00) or a
// person's (000.000.000-00), without padding; empty without digits.
std::string FormataDocumento(const std::string& numero, bool empresa);
// The customer's tax number as the form shows it; "00.000.000/0000-00" abroad.
std::string DocumentoCliente(const NotaAtual& n);
std::string InscricaoCliente(const NotaAtual& n);
std::string NaturezaOperacao(const NotaAtual& n);
bool SuframaValida(const NotaAtual& n);
// The freight of the totals: "0,00" when the parameters hide it.
std::string FreteTotais(const NotaAtual& n);

// Filled on the left with blanks to the width.
std::string Direita(const std::string& texto, int largura);
// The body observation: one printed line per carriage return, line feeds dropped.
std::vector<std::string> LinhasObservacao(const std::string& texto);

// The query's text cleared and set to `texto`, unless it holds it already.
void UsaTexto(TQuery& q, const std::string& texto);
// Q_Observacao on the note, with the dealer text when the shipment has dealer notes or lots.
TQuery& AbreObservacoes(NotaAtual& n);
// Q_Item_Nota with the text of Q_Item_Nota_Frig, on the note.
TQuery& AbreItens(NotaAtual& n);

// The tax summary (Q_Resumo), a row a line from the line after `linha`:
// nature, base, observation, tax and rate at the five columns. Rows past
// `ultimaLinha` are cut, with a warning in the report; the current line ends
// on the last row printed.
struct LugarResumo {
  int linha;
  std::array<int, 5> colunas;
  int larguraObs;
  int ultimaLinha;
};
void ImprimeResumo(NotaAtual& n, const LugarResumo& lugar);

// The note's classification codes ("code-NCM"), as many a line as columns
// from `linha` on, at most `maximo` (0: all); codes past `ultimaLinha` are
// cut, with a warning in the report.
std::unique_ptr<TQuery> ConsultaClassificacoes(const char* tag);
void ImprimeClassificacoes(NotaAtual& n, TQuery& q, int linha, const std::vector<int>& colunas, int maximo,
                           int ultimaLinha);

}  // namespace nota_saida
