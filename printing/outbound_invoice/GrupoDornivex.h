#pragma once
// The blocks of the Dornivex group's outbound invoice forms, written once:
// each form of the group is the same blocks at other positions, given by its
// position table.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "printing/outbound_invoice/Celulas.h"

namespace nota_saida {

struct ColunasProduto {
  int codigo, descricao, quantidade;
  int classificacao;  // 0: the form has no classification column
  int situacao, unidade, peso, unitario, total, aliquota;
  int larguraQuantidade = 7, larguraPeso = 7;
};

// The freight line of a continuous form.
enum class LinhaFreteContinua { Cif, CifForaDeMS, Nenhuma };

struct FormaGrupo {
  Geometria geometria;
  const char* tag;                  // tag of the layout's own queries
  const char* tagNumeracao = "";    // tag of the frame's numbering statements
  std::vector<Celula> cabecalho;    // printed right after the numbering
  bool extenso = false;             // the amount in words, 80 characters a line
  int linhaExtenso = 25, colunaExtenso = 14;
  // Titles: the place of each one printed, a line and three columns; with
  // titulosRelativos the line counts from the amount in words' last line.
  struct LugarTitulo {
    int linha;
    std::array<int, 3> colunas;
  };
  std::vector<LugarTitulo> titulos;
  bool titulosRelativos = false;
  int linhaCorpo;  // current line before the first body row
  ColunasProduto produto;
  int colunaTexto, colunaValorTexto, tamanhoTexto = 50;
  int pedacoObservacao;  // observations printed in pieces of this length
  std::vector<Celula> totais;  // totals, carrier, volumes, order
  // Producer line: pedacoProdutor 0 prints it whole on its line, else joined
  // and cut in pieces on consecutive lines.
  int linhaProdutor, colunaProdutor, pedacoProdutor = 0;
  int linhaSuframa, colunaSuframa;
  int linhaResumo;
  std::array<int, 5> colunasResumo;
  int larguraObsResumo;
  // Price list: title line, header line, last line of a pair, first column pair and the step.
  int linhaTituloPauta, linhaCabecalhoPauta, ultimaLinhaPauta;
  int colunaCodigoPauta, colunaPrecoPauta, passoPauta;
  int linhaCodigos;  // the codes print from the line after it
  std::vector<int> colunasCodigos;  // as many a line as columns
  int linhaMotorista, colunaMotorista, tamanhoMotorista;
  std::vector<Celula> canhoto;
  bool pe = false;  // Merrowin's foot: the products again from line 72
  int maxCodigos = 8;  // 0: every code
  bool pauta = true;   // the price list below the fiscal price table
  bool produtorNorte = false;  // company 9 has a producer of its own

  // Continuous forms: body lines a page (0: the one-page forms with their
  // row limit), the boxes crossed out on a continued page, where body
  // observations and observations print, and the freight line.
  int capacidade = 0;
  std::vector<Celula> asteriscos;
  int colunaObsCorpo = 11, colunaObservacao = 14;
  bool linhaAntesObservacoes = false;
  LinhaFreteContinua frete = LinhaFreteContinua::Cif;
};

// Merrowin's form, of which Qorvanel's is a near copy; Continuo's, of which
// Strevald's and Haldrune's are.
FormaGrupo FormaMerrowin();
FormaGrupo FormaContinuo();

// Cells moved from one form's places to another's, found by their place.
using Lugares = std::map<std::pair<int, int>, std::pair<int, int>>;
void MoveCelulas(std::vector<Celula>& celulas, const Lugares& para);
// The same texts at the same columns of a line, one cell each.
std::vector<Celula> Repete(int linha, const std::vector<std::pair<int, const char*>>& colunas);

// The group's frame run with the form's positions. `ufEmpresa` is the state
// of the host's current note's company (the freight line of Continuo).
void ImprimeGrupo(TF_Nota_Faturada& tela, const FormaGrupo& forma, const std::string& ufEmpresa = "");

// The company of the host's current note (0 without one), read as the group's
// layouts do before handing a call over to a plant's form; with `uf`, its
// state too.
double EmpresaNotaAtual(TF_Nota_Faturada& tela, const char* tag, std::string* uf = nullptr);

// The hand-over of the group's layouts: company 4 or 5 prints the call on
// that plant's form and ends it with a silent abort.
void EntregaAPlanta(TF_Nota_Faturada*& tela, double empresa);

// "MERCADORIA PRODUZIDA POR ..." of the host's current note; empty without its SIF.
std::string LinhaProdutor(TF_Nota_Faturada& tela, bool produtorNorte = false);

}  // namespace nota_saida
