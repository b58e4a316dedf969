// The service invoices of the manual-invoice screen, on a 64-line form of
// 165 columns: items on lines 22 to 45 of each page, the observation and the
// tax on the last. The electronic-invoice records are marked only once the
// run's report was printed, in one commit.
#include "printing/outbound_invoice/ImpressaoNotaSaidaAvulsaServicoMoskedas.h"

#include <memory>
#include <vector>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/Celulas.h"

namespace nota_saida {
namespace {

constexpr int kLargura = 140;  // a body observation line

// One run over the host's listed notes: Roda opens a single report, prints each note through Nota,
// closes the report and then hands the printed sequence numbers to Marca. linha_ and cabecalho_
// are shared by the printing methods: linha_ is the next line to write, and cabecalho_ tells
// VerificaPagina whether the current note already has a page with its header.
class Servico {
 public:
  Servico(TF_Nota_Avulsa& tela, TRDprint& rd) : tela_(tela), rd_(rd), notas_(*tela.Q_NotaSaida), n_(notas_) {}

  void Roda() {
    rd_.TamanhoQteLinhas = 64;
    rd_.TamanhoQteColunas = 165;
    rd_.TamanhoQteLPP = Oito;
    rd_.FonteTamanhoPadrao = S20cpp;
    rd_.UsaGerenciadorImpr = true;
    rd_.Abrir();
    // A cancelled set-up prints and marks nothing.
    if (!rd_.Setup()) return;
    // Filled after each note is printed and read once the report is closed, so a failure midway
    // leaves the whole run unmarked. An empty list also tells that there was nothing to print.
    std::vector<double> impressas;
    try {
      notas_.Close();
      notas_.Open();
      notas_.First();
      while (!notas_.Eof()) {
        // The run's output is named by its first and last invoice numbers.
        if (impressas.empty()) rd_.DocumentNumber = n_["NOTA_SAIDA"].AsFloat();
        else rd_.DocumentNumberFinal = n_["NOTA_SAIDA"].AsFloat();
        Nota();
        impressas.push_back(n_["sequencial_nota_saida"].AsFloat());
        notas_.Next();
        // The page turn between notes belongs here, not to Nota, whose first header prints on the
        // page already open. Testing after Next keeps a blank page from following the last note.
        if (!notas_.Eof()) rd_.NovaPagina();
      }
      notas_.Close();
    } catch (...) {
      rd_.Discard();
      throw;
    }
    // No notes: no report.
    if (impressas.empty()) {
      rd_.Discard();
      return;
    }
    // Taken before the report closes. A run that went to the preview marks no note.
    const bool previa = rd_.OpcoesPreview.Preview;
    rd_.Fechar();
    if (!previa) Marca(impressas);
  }

 private:
  std::string T(const char* campo) { return n_[campo].AsString(); }
  static std::string R(const char* mascara, double v, int largura) {
    return AlinhaDireita(FormatFloat(mascara, v), largura);
  }

  void Nota() {
    cabecalho_ = false;
    // 55 lies beyond the last item line, 45, so the check below is forced to print the header.
    // With cabecalho_ false it does so without turning the page.
    linha_ = 55;
    VerificaPagina();
    TQuery& itens = *tela_.Q_Itens;
    itens.Close();
    itens.ParamByName("sequencial_nota_saida").SetAsFloat(n_["sequencial_nota_saida"].AsFloat());
    itens.Open();
    Campos i(itens);
    linha_ = 22;
    for (itens.First(); !itens.Eof(); itens.Next()) {
      const std::string descricao = JuntaLinhas(RemoveAcentos(i["DESCRICAO"].AsString()));
      rd_.Imp(linha_, 1, AlinhaDireita(i["CODIGO_PRODUTO"].AsString(), 7));
      // A zero quantity leaves its column blank instead of printing 000.
      if (i["QUANTIDADE"].AsFloat() != 0) rd_.Imp(linha_, 20, R("00#.###", i["QUANTIDADE"].AsFloat(), 7));
      rd_.Imp(linha_, 31, Copy(descricao, 1, 84));
      // The description goes on in pieces starting at 85, 169 and 253, so at most 336 characters
      // print. One of 200 characters takes three lines, the last holding characters 169 to 200.
      for (int inicio = 85; inicio <= 253 && Length(descricao) >= inicio; inicio += 84) {
        ++linha_;
        VerificaPagina();
        rd_.Imp(linha_, 31, Copy(descricao, inicio, 84));
      }
      // Printed after the description, so the prices stand beside its last piece, on the new page
      // when the description crossed one.
      rd_.Imp(linha_, 124, R(kValor, i["VALOR_UNITARIO"].AsFloat(), 10));
      rd_.Imp(linha_, 150, R(kValor, i["VALOR_TOTAL"].AsFloat(), 10));
      ++linha_;
      VerificaPagina();
    }
    itens.Close();
    linha_ = std::max(linha_, 47);
    Observacao();
    linha_ = std::max(linha_, 54);
    TQuery& tributos = *tela_.Q_Tributacao;
    tributos.Close();
    tributos.ParamByName("sequencial_nota_saida").SetAsFloat(n_["sequencial_nota_saida"].AsFloat());
    tributos.Open();
    // Without tax rows the amounts print as zero.
    const auto valor = [&](const char* campo) { return tributos.Eof() ? 0.0 : tributos.FieldByName(campo).AsFloat(); };
    rd_.Imp(linha_, 30, R(kValor, valor("BASE_CALCULO"), 7));
    rd_.Imp(linha_, 48, R("00#.###", valor("ALIQUOTA"), 7));
    rd_.Imp(linha_, 79, R(kValor, valor("IMPOSTO_DEBITADO"), 10));
    tributos.Close();
    rd_.Imp(linha_, 150, R(kValor, n_["VALOR_TOTAL"].AsFloat(), 10));
  }

  // One printed line per carriage return, each wrapped at 140 characters, so
  // a long text prints once and whole.
  void Observacao() {
    if (n_["OBSERVACOES_CORPO"].IsNull()) return;
    const std::vector<std::string> linhas = LinhasObservacao(T("OBSERVACOES_CORPO"));
    for (size_t l = 0; l < linhas.size(); ++l) {
      const std::string& texto = linhas[l];
      // The test for 1 lets an empty line pass once, so it keeps its place on the paper without
      // printing. A line of 300 characters prints from 1, 141 and 281.
      for (int inicio = 1; inicio == 1 || inicio <= Length(texto); inicio += kLargura) {
        if (inicio > 1) ++linha_;
        if (!texto.empty()) rd_.Imp(linha_, 2, Copy(texto, inicio, kLargura));
      }
      // The line moves only between two texts, so linha_ ends on the last one used, not below it.
      if (l + 1 < linhas.size()) ++linha_;
    }
  }

  void VerificaPagina() {
    if (linha_ <= 45) return;
    if (cabecalho_) rd_.NovaPagina();
    Cabecalho();
    cabecalho_ = true;
    linha_ = 22;
  }

  void Cabecalho() {
    rd_.Imp(13, 2, AlinhaEsquerda(T("DESCRICAO_NATUREZA_OPERACAO"), 30));
    rd_.Imp(13, 42, T("CODIGO_NATUREZA_OPERACAO"));
    rd_.Imp(13, 60, FormatDateTime("dd/mm/yyyy", n_["DATA_EMISSAO"].AsDateTime()));
    rd_.ImpF(13, 140, T("NOTA_SAIDA"), print::Estilo::Cpi17);
    rd_.Imp(16, 13, T("NOME_CLIENTE"));
    rd_.Imp(17, 13, T("ENDERECO_CLIENTE"));
    rd_.Imp(17, 100, T("CIDADE_CLIENTE"));
    rd_.Imp(17, 150, T("UF_CLIENTE"));
    rd_.Imp(18, 13, FormataDocumento(T("CNPJ_CLIENTE"), T("tipo_pessoa") == "J"));
    rd_.Imp(18, 75, T("INSCRICAO_ESTADUAL_CLIENTE"));
  }

  // Every printed note's record, or none.
  void Marca(const std::vector<double>& notas) {
    TDatabase* base = TDatabase::Find("Data_Base");
    if (!base) throw EDatabaseError("Data_Base: a conexão com o banco de dados não está aberta.");
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    for (const char* l : {" UPDATE zelor_nfe.nota_fiscal t", "    SET t.situacao = 'A' ",
                          "  WHERE t.id_nota_fiscal in (  SELECT s.id_nota_fiscal ",
                          "                                 FROM zelor_mat.nota_saida s  ",
                          "                                WHERE s.sequencial_nota_saida = :sequencial_nota_saida ) "})
      q.SQL().Add(l);
    // If the host already has a transaction open, the updates join it, and both commit and
    // rollback are left to the host.
    const bool propria = !base->InTransaction();
    if (propria) base->StartTransaction();
    try {
      for (double nota : notas) {
        q.ParamByName("sequencial_nota_saida").SetAsFloat(nota);
        q.ExecSQL();
      }
      if (propria) base->Commit();
    } catch (...) {
      // A failure on one note undoes the updates of the earlier ones too, and the caller still
      // gets the error.
      if (propria && base->InTransaction()) base->Rollback();
      throw;
    }
  }

  TF_Nota_Avulsa& tela_;
  TRDprint& rd_;
  // Must stay declared before n_, which is built from it in the constructor.
  TQuery& notas_;
  Campos n_;
  int linha_ = 0;
  bool cabecalho_ = false;
};

}  // namespace
}  // namespace nota_saida

void impressao_nota_saida_avulsa_servico_Moskedas(TF_Nota_Avulsa* F_Nota_Avulsa, TRDprint* RDprint) {
  if (!F_Nota_Avulsa || !RDprint)
    throw Exception("impressao_nota_saida_avulsa_servico_Moskedas: a tela de notas manuais e o componente de "
                    "impressão devem ser informados.");
  nota_saida::Servico(*F_Nota_Avulsa, *RDprint).Roda();
}
