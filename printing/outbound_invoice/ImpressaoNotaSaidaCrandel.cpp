// impressao_nota_saida_crandel and impressao_nota_saida_crandelnorte: the
// two plants' forms, all notes of a run in one report with a page each. Each
// note is numbered under the lock, its page written to the pending printer
// file, then marked; the marking's commit ends the lock.
#include "printing/outbound_invoice/ImpressaoNotaSaidaCrandel.h"

#include <cstdlib>
#include <memory>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "printing/outbound_invoice/Celulas.h"

namespace nota_saida {
namespace {

// Prints the notes listed by the host's query on one of two forms: FormaCrandel holds the
// positions and switches, and the class Crandel holds the steps common to both. Roda opens the
// report and sends each record through Nota, which numbers it, lays out its page and marks it.
// Inside Pagina the order counts, because Itens leaves the next free row, the freight type and the
// last quantity for Observacoes and Totais to use. The query objects belong to the host and are
// shared by the notes of a run, so each step closes a query, binds the current note's keys and
// opens it again.
constexpr int k10 = print::Estilo::Cpi10, k12 = print::Estilo::Cpi12, k17 = print::Estilo::Cpi17;

// A variable that is unset and one that is set but empty both give padrao, which must not be null
// because a string is built from it.
std::string Ambiente(const char* nome, const char* padrao) {
  const char* v = std::getenv(nome);
  return v && *v ? v : padrao;
}

// The layout of one form, as page rows and columns. A style of 0 selects the printer's default
// pitch. norte does more than mark the form: it also picks the printer object, the dialog, some
// texts and cuts, and whether due dates are printed.
struct FormaCrandel {
  bool norte;
  int colunas;
  int estilo;  // the pitch of most texts: 10 cpi, or the default
  int linhaNumero, linhaNatureza, linhaCliente, linhaEndereco, linhaCidade, linhaSelo;
  std::array<int, 4> colunasEndereco;  // address, district, postal code, exit date
  std::array<int, 5> colunasCidade;    // city, phone, state, registration, server time
  int colunaEmissao, tamanhoNatureza;
  int linhaItens;
  std::array<int, 9> colunasItem;
  const char* formatoCodigo;
  int tamanhoUnidade, estiloItem;
  int linhaAposItens;  // for up to 10 rows; one more for 11 or 12, two more above
  int linhaObservacoes, linhaTotais, linhaTransporte, linhaVolumes;
  std::array<int, 4> colunasTransporte, colunasTransporte2;
  int linhaObsNota, ultimaObsNota, linhaProdutor, linhaCanhoto;
};

// The values fill the fields by position, so a field added or moved in the struct shifts the ones
// after it, often without a compile error. Here 3, 8, 11, 13, 15, 16 are the rows from linhaNumero
// to linhaSelo, and the closing 53, 56, 57, 62 run from linhaObsNota to linhaCanhoto.
const FormaCrandel kCrandel{false, 96, k10, 3, 8, 11, 13, 15, 16, {2, 53, 73, 85}, {2, 38, 57, 62, 86}, 85, 25, 19,
                            {1, 7, 51, 55, 57, 65, 72, 83, 94}, "####", 2, k12, 35, 39, 41, 46, 50, {2, 56, 59, 75},
                            {2, 48, 71, 75}, 53, 56, 57, 62};
const FormaCrandel kCrandelNorte{true, 166, 0, 2, 7, 10, 12, 14, 15, {2, 52, 73, 86}, {2, 37, 56, 62, 86}, 86, 28, 23,
                                 {1, 7, 50, 54, 56, 64, 72, 83, 94}, "#####", 3, 0, 34, 38, 40, 45, 49, {2, 55, 59, 75},
                                 {2, 48, 70, 75}, 52, 55, 56, 61};

// Builds a closed query from its SQL lines. It is created with no owner, so the unique_ptr alone
// frees it.
std::unique_ptr<TQuery> Consulta(std::initializer_list<const char*> linhas) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

// Wraps the text at 61 columns and cuts it at the line breaks. The result has at least one
// element: an empty text gives one empty line, and a break at the very end adds an empty last one.
// Imp prints nothing for such a line, but the callers still use up a row for it.
std::vector<std::string> Quebra(const std::string& texto) {
  std::vector<std::string> linhas;
  const std::string quebrado = WrapText(JuntaLinhas(texto), "\n", " \t", 61);
  size_t inicio = 0;
  while (inicio <= quebrado.size()) {
    const size_t fim = quebrado.find('\n', inicio);
    linhas.push_back(quebrado.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
    if (fim == std::string::npos) break;
    inicio = fim + 1;
  }
  return linhas;
}

// One run of one form. It keeps references to the host's screen and to the form, so both must
// outlive it; only the queries made by Consulta are its own.
class Crandel {
 public:
  Crandel(TF_Nota_Faturada& tela, const FormaCrandel& f)
      : tela_(tela),
        f_(f),
        rd_(f.norte ? *tela.RDprint : *tela.RDprint4),
        notas_(*tela.Q_Imprime_Nota),
        campos_(notas_),
        n_{tela, rd_, notas_, campos_, 0, 0, 1, 0, false, {}, nullptr, 0, 0},
        inscricao_(Consulta({"Select zelor.formata_rg_inscricao(:inscricao, :tipo_pessoa, :uf ) "
                             "INSCRICAO_ESTADUAL_CLIENTE From DUAL "})),
        cobranca_(Consulta({"Select 1 ", "  from zelor_ven.pedido p,", "       zelor_fin.especie_cobranca e",
                            " where p.sequencial_pedido = :sequencial_pedido ",
                            "   and p.id_especie_cobranca = e.id_especie_cobranca", "   and e.tipo = 'CO' "})) {}

  void Roda() {
    const Variant calculo = LeConfiguracao("calculo_faturamento");
    // The null test comes first, so an absent setting just leaves metodoE_ false and the item
    // query keeps its own SQL.
    metodoE_ = !calculo.IsNull() && calculo.AsString() == "METODO_E";
    // The company the user works in does not change during a run.
    empresa_ = EmpresaAtual();
    if (!f_.norte && !tela_.PrintDialog1->Execute()) return;
    rd_.TamanhoQteLinhas = 66;
    rd_.TamanhoQteColunas = f_.colunas;
    rd_.FonteTamanhoPadrao = S12cpp;
    rd_.Abrir();
    // A cancelled set-up ends the run before any note is read.
    if (f_.norte && !rd_.Setup()) Abort();
    try {
      AbreNotas(tela_);
      // The page break comes before each note but the first, so three notes make two breaks and no
      // blank page follows the last one.
      for (bool primeira = true; !notas_.Eof(); primeira = false) {
        if (!primeira) rd_.NovaPagina();
        Nota();
        notas_.Next();
      }
    } catch (...) {
      // The pages of the notes already marked reach the printer; a failed note's never do.
      try {
        LiberaNumeracao();
      } catch (...) {
        // the run's own failure is the one to report
      }
      notas_.Close();
      rd_.FecharGravadas();
      // The inner handler has ended by now, so the bare throw raises the exception caught first,
      // not one from LiberaNumeracao.
      throw;
    }
    notas_.Close();
    rd_.Fechar();
  }

 private:
  // Numbers, prints and marks the current record. When NumeroInicial is above zero the host's
  // count is kept here: a new note printed as 500 leaves 501 for the next, while a note with a
  // stored number, say 431, puts back the count that stood before it.
  void Nota() {
    // Read before Numera, because NumeroNota holds this note's number afterwards.
    const double numeroDaVez = tela_.NumeroNota;
    const bool guardada = numeracao_.Numera(tela_, campos_, !f_.norte);
    n_.numero = tela_.NumeroNota;
    // The first note's number goes to DocumentNumber and each later one overwrites
    // DocumentNumberFinal, so notes 500, 501 and 502 leave 500 and 502.
    if (rd_.DocumentNumber == 0) rd_.DocumentNumber = n_.numero;
    else rd_.DocumentNumberFinal = n_.numero;
    Pagina();
    // Comes before the marking: if laying out or writing the page throws, Q_Atualiza_Nota is not
    // run for this note.
    rd_.GravaPaginas();
    if (guardada) {
      // A printed note keeps its number and the host's count goes on where it was.
      if (tela_.NumeroInicial > 0) tela_.NumeroNota = numeroDaVez;
      return;
    }
    TQuery& q = *tela_.Q_Atualiza_Nota;
    q.Close();
    q.ParamByName("nota").SetAsFloat(tela_.NumeroNota);
    q.ParamByName("empresa").SetAsFloat(V("codigo_empresa"));
    q.ParamByName("sequencial_pedido").SetAsFloat(V("sequencial_pedido"));
    q.ParamByName("sequencial_nota_saida").SetAsFloat(V("sequencial_nota_saida"));
    q.ExecSQL();
    // Reached only once the update has succeeded, so a failed marking does not use up a number.
    if (tela_.NumeroInicial > 0) tela_.NumeroNota = tela_.NumeroNota + 1;
  }

  std::string T(const char* campo) const { return n_.Texto(campo); }
  double V(const char* campo) const { return n_.Valor(campo); }
  // Empty texts are dropped here, so callers can pass a blank field without testing it.
  void Imp(int linha, int coluna, const std::string& texto, int estilo) {
    if (texto.empty()) return;
    if (estilo) rd_.ImpF(linha, coluna, texto, estilo);
    else rd_.Imp(linha, coluna, texto);
  }
  void Imp(int linha, int coluna, const std::string& texto) { Imp(linha, coluna, texto, f_.estilo); }

  // The number in six digits; a longer one (Crandel's form) by its last six, in the default pitch.
  void Numero(int linha, int coluna, int estilo) {
    const std::string texto = FormatFloat("0", n_.numero);
    if (f_.norte || texto.size() <= 6) Imp(linha, coluna, FormatFloat("000000", n_.numero), estilo);
    else Imp(linha, coluna, texto.substr(texto.size() - 6), 0);
  }

  void Pagina() {
    Imp(f_.linhaNumero, 60, "XX");
    Numero(f_.linhaNumero, 86, f_.estilo);
    const std::string natureza = T("CODIGO_NATUREZA_OPERACAO");
    const std::string descricao = Copy(T("DESCRICAO_NATUREZA_OPERACAO"), 1, f_.tamanhoNatureza);
    Imp(f_.linhaNatureza, 2, f_.norte ? descricao : natureza + "-" + descricao);
    Imp(f_.linhaNatureza, 30, natureza);
    Imp(f_.linhaCliente, 2, T("NOME_ENTIDADE_CLIENTE"));
    Imp(f_.linhaCliente, 62, FormataDocumento(T("CGC_CLIENTE"), T("TIPO_PESSOA") == "J"));
    Imp(f_.linhaCliente, f_.colunaEmissao, T("DATA_EMISSAO"));
    const auto& e = f_.colunasEndereco;
    Imp(f_.linhaEndereco, e[0], T("ENDERECO_CLIENTE"));
    Imp(f_.linhaEndereco, e[1], T("BAIRRO_CLIENTE"));
    Imp(f_.linhaEndereco, e[2], T("CEP_CLIENTE"));
    Imp(f_.linhaEndereco, e[3], T("DATA_SAIDA"));
    const auto& c = f_.colunasCidade;
    // Five characters keep hours and minutes, 14:37 out of 14:37:05. Crandel's form has the time
    // on row 14, one above its city row; on the other form the city row is itself 14.
    Imp(f_.norte ? f_.linhaCidade : 14, c[4], Copy(TimeToStr(DataServidor()), 1, 5), 0);
    Imp(f_.linhaCidade, c[0], T("CIDADE_CLIENTE"));
    Imp(f_.linhaCidade, c[1], T("FONE_CLIENTE"));
    Imp(f_.linhaCidade, c[2], T("UF_CLIENTE"));
    // A select from DUAL without a condition returns one row, so the field is read with no test
    // for an empty result.
    inscricao_->Close();
    inscricao_->ParamByName("inscricao").SetAsString(T("INSCRICAO_ESTADUAL_CLIENTE"));
    inscricao_->ParamByName("tipo_pessoa").SetAsString(T("TIPO_PESSOA"));
    inscricao_->ParamByName("uf").SetAsString(T("UF_CLIENTE"));
    inscricao_->Open();
    Imp(f_.linhaCidade, c[3], inscricao_->FieldByName("INSCRICAO_ESTADUAL_CLIENTE").AsString());
    // The parameters as the host (or the previous note) left them.
    if (tela_.Q_Parametros->Active() && tela_.Q_Parametros->FieldByName("utiliza_selo_fiscal").AsFloat() == 1)
      Imp(f_.linhaSelo, 10, "ESTA NF ACOMPANHA SELO FISCAL N. " + T("SELO_FISCAL"));

    Itens();
    Observacoes();
    Totais();
    ObservacoesDaNota();
    Produtor();
    // The stub's second row is linhaCanhoto + 2, which is 64 or 63 here; on a 66-line page
    // linhaCanhoto can be at most 64.
    Imp(f_.linhaCanhoto, 54, "RG:", f_.norte ? 0 : k12);
    Numero(f_.linhaCanhoto, 86, f_.norte ? 0 : k12);
    Imp(f_.linhaCanhoto + 2, 20, T("NOME_CLIENTE"), f_.norte ? 0 : k12);
    Imp(f_.linhaCanhoto + 2, 75, "R$ " + FormatFloat(kValor, V("valor_total")), f_.norte ? 0 : k12);
  }

  void Itens() {
    TQuery& itens = *tela_.Q_Item_Nota;
    itens.Close();
    // The SQL text has to be settled before the parameter is bound and the query opened.
    if (metodoE_) UsaTexto(itens, tela_.Q_Item_Nota_MetodoC->SQL().Text());
    itens.ParamByName("sequencial_nota_saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    itens.Open();
    Campos i(itens);
    const auto& c = f_.colunasItem;
    const int s = f_.estiloItem;
    int linha = f_.linhaItens, linhas = 0;
    // Cleared for each note, so one without items does not inherit the quantity of the note
    // before.
    quantidadeUltima_ = 0;
    for (itens.First(); !itens.Eof(); itens.Next(), ++linha, ++linhas) {
      Imp(linha, c[0], AlinhaDireita(FormatFloat(f_.formatoCodigo, i["CODIGO_PRODUTO"].AsFloat()), 5), s);
      Imp(linha, c[1], Copy(i["DESCRICAO"].AsString(), 1, 40), s);
      Imp(linha, c[2], i["CODIGO_SITUACAO_TRIBUTARIA"].AsString(), s);
      Imp(linha, c[3], Copy(i["CODIGO_UNIDADE_MEDIDA"].AsString(), 1, f_.tamanhoUnidade), s);
      Imp(linha, c[4], AlinhaDireita(FormatFloat("00#.###", i["QUANTIDADE"].AsFloat()), 7), s);
      Imp(linha, c[5], AlinhaDireita(FormatFloat("#####.00", i["PESO_LIQUIDO"].AsFloat()), 6), s);
      Imp(linha, c[6], AlinhaDireita(FormatFloat("###,##0.00", i["VALOR_UNITARIO"].AsFloat()), 8), s);
      Imp(linha, c[7], AlinhaDireita(FormatFloat(kValor, i["TOTAL_ITEM"].AsFloat()), 10), s);
      Imp(linha, c[8], FormatFloat("#0", i["ALIQUOTA_ICMS"].AsFloat()), s);
      // Each row overwrites these two, so Totais sees the values of the last item in the query's
      // order.
      n_.tipoFrete = i["TIPO_FRETE"].AsString();
      quantidadeUltima_ = i["QUANTIDADE"].AsFloat();
    }
    // Ten rows move the line down as nine do, never leaving it inside the body.
    n_.linha = linhas <= 10 ? f_.linhaAposItens : linhas <= 12 ? f_.linhaAposItens + 1 : f_.linhaAposItens + 2;
  }

  void Observacoes() {
    // Stands before the early return, so it also runs for notes that have no body text.
    AbreObservacoes(n_);
    if (n_.campos["OBSERVACOES_CORPO"].IsNull()) return;
    for (const std::string& l : Quebra(T("OBSERVACOES_CORPO"))) Imp(n_.linha++, 11, l, 0);
  }

  void Totais() {
    TQuery& parametros = *tela_.Q_Parametros;
    // Left open on purpose of the next page: the seal test in Pagina runs before this point and
    // reads what is open then.
    parametros.Close();
    parametros.ParamByName("CODIGO_EMPRESA").SetValue(empresa_);
    parametros.Open();
    TQuery& frete = *tela_.Q_Frete;
    frete.Close();
    frete.ParamByName("sequencial_nota_saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    // Uses the freight type that Itens stored, so Totais cannot be moved ahead of it.
    frete.ParamByName("TIPO_FRETE").SetAsString(n_.tipoFrete);
    frete.Open();
    TQuery& peso = *tela_.Q_PesoNota;
    peso.Close();
    peso.ParamByName("sequencial_nota_saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    peso.Open();

    Imp(f_.linhaObservacoes, 40, T("observacoes"), 0);
    const int t = f_.linhaTotais;
    Imp(t, 8, FormatFloat(kValor, V("BASE_ICMS")));
    Imp(t, 24, FormatFloat(kValor, V("IMPOSTO_ICMS")));
    Imp(t, 50, "0,00");
    Imp(t, 70, "0,00");
    Imp(t, 82, FormatFloat(kValor, V("total_produtos")));
    Imp(t + 2, 8, FreteTotais(n_));
    Imp(t + 2, 24, "0,00");
    Imp(t + 2, 50, FormatFloat(kValor, V("despesas_acessorias")));
    Imp(t + 2, 70, FormatFloat(kValor, V("VALOR_TOTAL_IPI")));
    Imp(t + 2, 82, FormatFloat(kValor, V("valor_total")));
    const auto& c = f_.colunasTransporte;
    Imp(f_.linhaTransporte, c[0], T("razao_social_transportadora"));
    Imp(f_.linhaTransporte, c[1], T("tipo_frete"));
    Imp(f_.linhaTransporte, c[2], T("PLACA_VEICULO"));
    std::string cgc = T("cgc_transportadora");
    // Only a text of exactly 14 characters is punctuated: 12345678000195 becomes
    // 12.345.678/0001-95. An empty or already punctuated one passes unchanged.
    if (!f_.norte && cgc.size() == 14)
      cgc = cgc.substr(0, 2) + "." + cgc.substr(2, 3) + "." + cgc.substr(5, 3) + "/" + cgc.substr(8, 4) + "-" +
            cgc.substr(12, 2);
    Imp(f_.linhaTransporte, c[3], cgc);
    const auto& d = f_.colunasTransporte2;
    Imp(f_.linhaTransporte + 2, d[0], T("endereco_transportadora"));
    const std::string cidade = T("cidade_transportadora");
    Imp(f_.linhaTransporte + 2, d[1], f_.norte ? cidade : Copy(cidade, 1, 18));
    Imp(f_.linhaTransporte + 2, d[2], T("uf_transportadora"));
    Imp(f_.linhaTransporte + 2, d[3], T("inscricao_estadual_transp"));
    Imp(f_.linhaVolumes, 10, T("quantidade_volumes"));
    // A last item with a quantity above 1 prints DIVERSOS in place of the note's own kind of
    // volume.
    Imp(f_.linhaVolumes, 20, quantidadeUltima_ <= 1 ? T("especie_volumes") : std::string("DIVERSOS"));
    Imp(f_.linhaVolumes, 67, FormatFloat("###.000", peso.FieldByName("peso_bruto").AsFloat()));
    Imp(f_.linhaVolumes, 84, FormatFloat("###.000", peso.FieldByName("peso_liquido").AsFloat()));
  }

  // Prints the rows of Q_Observacao, which is not opened here and must be open already.
  void ObservacoesDaNota() {
    TQuery& obs = *tela_.Q_Observacao;
    int linha = f_.linhaObsNota;
    for (obs.First(); !obs.Eof(); obs.Next())
      for (const std::string& l : Quebra(obs.FieldByName("observacao").AsString())) {
        // Rows 53 to 56, or 52 to 55 on the other form, allow four lines. The break leaves only
        // the inner loop; later records are still visited, but each stops at its first line.
        if (linha > f_.ultimaObsNota) break;  // the form has no room below
        Imp(linha++, 2, l, k17);
      }
    if (f_.norte) Vencimentos();
  }

  // Company 1 counts up to category 209 and not from 210 on; company 2 counts whatever the
  // category. Produtor tests the same conditions itself, so a change here must be made there too.
  bool ComProdutor() const {
    const double empresa = V("Codigo_Empresa");
    return (empresa == 1 && V("Categoria_pedido_nota") < 210) || empresa == 2;
  }

  void Produtor() {
    const double empresa = V("Codigo_Empresa");
    const int s = f_.norte ? 0 : k12;
    if (empresa == 1 && V("Categoria_pedido_nota") < 210) {
      Imp(f_.linhaProdutor, 1, f_.norte ? "GADO ABATIDO NO FRIGORIFICO CRANDEL LTDA " : "GADO ABATIDO NO FRIGOIFICO CRANDEL LTDA ", s);
      Imp(f_.linhaProdutor + 1, 1,
          Ambiente("ZELOR_CRANDEL_CIDADE_1", "POMERAST/SP") + " - CNPJ " + Ambiente("ZELOR_CRANDEL_CNPJ_1", ""), s);
    } else if (empresa == 2) {
      Imp(f_.linhaProdutor, 1, "GADO ABATIDO NO FRIGORIFICO SORVANE LTDA ", s);
      Imp(f_.linhaProdutor + 1, 1,
          Ambiente("ZELOR_CRANDEL_CIDADE_2", "TAMBOREL/SP") + " - CNPJ " + Ambiente("ZELOR_CRANDEL_CNPJ_2", ""), s);
    }
  }

  // Prints the due dates only when the order's kind of charge is of type CO; otherwise the first
  // query has no row and the method returns.
  void Vencimentos() {
    cobranca_->Close();
    cobranca_->ParamByName("sequencial_pedido").SetAsFloat(V("sequencial_pedido"));
    cobranca_->Open();
    if (cobranca_->Eof()) return;
    TQuery& fatura = *tela_.Q_Fatura;
    fatura.Close();
    fatura.ParamByName("Sequencial_Nota_Saida").SetAsFloat(V("SEQUENCIAL_NOTA_SAIDA"));
    fatura.Open();
    std::string texto = "Venc. ";
    for (fatura.First(); !fatura.Eof(); fatura.Next()) texto += fatura.FieldByName("data_vencimento").AsString() + "  ";
    // Row 57 is the second producer row of this form, so when Produtor has printed there the due
    // dates go to 55, just above its first row.
    Imp(ComProdutor() ? 55 : 57, 1, texto, k17);
  }

  TF_Nota_Faturada& tela_;
  const FormaCrandel& f_;
  TRDprint& rd_;
  TQuery& notas_;
  Campos campos_;
  // Built from tela_, rd_, notas_ and campos_. Members are initialised in the order they are
  // declared, so this one must stay below those four.
  NotaAtual n_;
  std::unique_ptr<TQuery> inscricao_, cobranca_;
  Numeracao numeracao_{""};
  bool metodoE_ = false;
  Variant empresa_;
  double quantidadeUltima_ = 0;
};

}  // namespace
}  // namespace nota_saida

// The pointer is tested before it is dereferenced. The Crandel object is a temporary that lives
// until Roda returns or throws, and its own queries are freed with it.
void impressao_nota_saida_crandel(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada) throw Exception("impressao_nota_saida_crandel: a tela de notas faturadas não foi informada.");
  nota_saida::Crandel(*F_Nota_Faturada, nota_saida::kCrandel).Roda();
}

void impressao_nota_saida_crandelnorte(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada)
    throw Exception("impressao_nota_saida_crandelnorte: a tela de notas faturadas não foi informada.");
  nota_saida::Crandel(*F_Nota_Faturada, nota_saida::kCrandelNorte).Roda();
}
