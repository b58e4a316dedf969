#pragma once
// The frame every outbound invoice layout runs against the host's
// invoiced-notes screen: page geometry, the notes query, one report per note
// with its set-up dialog, numbering under the lock, the layout's own parts,
// the row limit, marking and closing. A layout gives its geometry and parts.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/TF_Nota_Faturada.h"

namespace nota_saida {

struct Geometria {
  int linhas = 66;
  int colunas = 160;
  TTamanhoLPP lpp = Seis;
  TFonteTamanho fonte = S20cpp;
  bool gerenciador = true;
};

// The fields of an open data set, each found by name once: the same field
// objects serve every row until the data set is opened again.
class Campos {
 public:
  explicit Campos(TDataSet& dataSet) : dataSet_(dataSet) {}
  TField& operator[](const char* nome);

 private:
  TDataSet& dataSet_;
  // By the name's address: layouts name fields by literals.
  std::unordered_map<const char*, TField*> achados_;
};

struct Layout;

// The note being printed and the layout's per-note state.
struct NotaAtual {
  TF_Nota_Faturada& tela;
  TRDprint& rd;
  TQuery& nota;           // the notes query on the current note
  Campos& campos;         // its fields
  double numero = 0;      // the invoice number printed on it
  int linha = 0;          // current line
  int colunaTitulo = 1;   // where the next title starts
  int linhasCorpo = 0;    // counted rows, compared with the row limit
  bool suframa = false;   // hides the ICMS rate of the product rows
  std::string tipoFrete;  // tipo_frete of the last body row read
  const Layout* layout = nullptr;
  int linhasPagina = 0;   // body lines on the current page (continuous forms)
  double transporte = 0;  // carried total of the note's rows so far (continuous forms)

  // Moves to the next body line: one more counted row and, on a continuous
  // form, the page check before anything is printed on it.
  void LinhaCorpo();

  std::string Texto(const char* campo) const { return campos[campo].AsString(); }
  double Valor(const char* campo) const { return campos[campo].AsFloat(); }
};

// A continuous form carries a long note over pages: a full page ends with
// the carried total and its boxes crossed out, the next repeats the header.
struct Continuacao {
  int capacidade = 0;                                  // body lines of a page; 0: one page only
  std::function<void(NotaAtual&)> preencheAsteriscos;  // crosses out the boxes of a continued page
};

struct Layout {
  Geometria geometria;
  Continuacao continuacao;
  // The host screen's printing component the layout prints through.
  TRDprint* TF_Nota_Faturada::*componente = &TF_Nota_Faturada::RDprint;
  int limiteLinhas = 13;                          // counted rows allowed; 0: no limit
  std::string tagNumeracao;                       // tag of the numbering statements, if the layout has one
  std::function<void(NotaAtual&)> cabecalho;      // header
  std::function<void(NotaAtual&)> corpo;          // titles, body rows, observations, freight line
  std::function<void(NotaAtual&)> rodape;         // totals, carrier, volumes
};

// Runs the layout for every note of the key list (CHAVE 0). A refused note
// ends the run with its message and a silent abort, as does a cancelled
// set-up dialog; notes before it stay printed and marked.
//
// Numbering, per note: an invoice already printed ('I') or cancelled ('C')
// prints its stored number and writes nothing. Any other note takes the
// numbering lock and has its state read again under it (another run may have
// printed it meanwhile), then the number: the company's next one, or the
// host's first number (NumeroInicial) counting up, refused when a printed
// note of the company already holds it. The lock is held until the marking
// commits; the marking runs only after the document was delivered, so an
// invoice whose printing failed is never recorded as printed. Whatever ends
// a note, its report is closed: delivered, or discarded.
void ImprimeNotas(TF_Nota_Faturada& tela, const Layout& layout);

// Before a body line of a continuous form: when the page is full, the carried
// total, the crossed-out boxes, a new page with the header and "DE
// TRANSPORTE" with the total; the waiting line then prints after it.
void VerificaTransporte(NotaAtual& n);

// The numbering lock is taken after a savepoint: LiberaNumeracao goes back
// to it (nothing written, the lock freed), a marking's commit ends it.
void LiberaNumeracao();
struct EstadoNota {
  std::string situacao;
  double numero = 0;
};

// A run's numbering statements, prepared once (the tag marks the lock and
// the next-number query of layouts that have one).
class Numeracao {
 public:
  explicit Numeracao(const std::string& tag);
  ~Numeracao();
  // Numbers the current note of the notes query as ImprimeNotas does: false
  // when it was numbered under the lock (held until a marking commits or
  // LiberaNumeracao); true when printed or cancelled already, its stored
  // number in NumeroNota and nothing to write. With `pulaSeisZeros` a drawn
  // number ending in six zeros is skipped.
  bool Numera(TF_Nota_Faturada& tela, Campos& campos, bool pulaSeisZeros = false);

 private:
  void Trava();
  double Proxima(double empresa);    // the company's next number, read under the lock
  EstadoNota Estado(double sequencial);  // the note as the database holds it now
  std::unique_ptr<TQuery> savepoint_, trava_, proxima_, estado_;
};

// Q_Imprime_Nota on the host's SQLImprimeNota, the notes of the key list
// (CHAVE 0) by number, open on the first.
TQuery& AbreNotas(TF_Nota_Faturada& tela);

// The number after it when its text is longer than six and ends in six zeros
// (a printed six-digit number is never "000000").
double SemSeisZeros(double numero);

// A receivable title's number as the marking leaves it: the invoice number
// followed by the part of the old number from its first "-" on.
std::string NumeroTituloNota(const std::string& numeroTitulo, double numeroNota);

}  // namespace nota_saida
