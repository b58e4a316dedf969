#include "printing/outbound_invoice/FrameNotaSaida.h"

#include <memory>

#include "framework/U_LibraryDB.h"
#include "platform/oracle/Engine.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace nota_saida {
namespace {

oracle::Session* SessaoBiblioteca() {
  TDatabase* base = TDatabase::Find("Data_Base");
  if (!base || !base->Handle()) throw EDatabaseError("Data_Base: a conexão com o banco de dados não está aberta.");
  return base->Handle();
}

std::unique_ptr<TQuery> Consulta() {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  return q;
}

void Executa(const char* sql) {
  std::unique_ptr<TQuery> q = Consulta();
  q->SQL().Add(sql);
  q->ExecSQL();
}

// Printed or cancelled: the note keeps its number and nothing is written.
bool Guardada(const std::string& situacao) { return situacao == "I" || situacao == "C"; }

// A host first number never reuses one a printed invoice of the company holds
// in that series: numbers from `de` to `ate` are free, or the run is refused
// with the company's last printed number.
void ConfereNumerosLivres(double empresa, const std::string& serie, double primeiro, double de, double ate) {
  std::unique_ptr<TQuery> q = Consulta();
  q->SQL().Add("SELECT COUNT(*) USADAS FROM ZELOR_MAT.NOTA_SAIDA");
  q->SQL().Add(" WHERE CODIGO_EMPRESA = :empresa AND SERIE = :serie AND SITUACAO = 'I'");
  q->SQL().Add("   AND NOTA_SAIDA BETWEEN :de AND :ate");
  q->ParamByName("empresa").SetAsFloat(empresa);
  q->ParamByName("serie").SetAsString(serie);
  q->ParamByName("de").SetAsFloat(de);
  q->ParamByName("ate").SetAsFloat(ate);
  q->Open();
  if (q->FieldByName("USADAS").AsFloat() == 0) return;
  q->Close();
  q->SQL().Clear();
  q->SQL().Add("SELECT MAX(NOTA_SAIDA) ULTIMA FROM ZELOR_MAT.NOTA_SAIDA");
  q->SQL().Add(" WHERE CODIGO_EMPRESA = :empresa AND SERIE = :serie AND SITUACAO = 'I'");
  q->ParamByName("empresa").SetAsFloat(empresa);
  q->ParamByName("serie").SetAsString(serie);
  q->Open();
  LiberaNumeracao();
  MessageDlg("O número inicial " + FormatFloat("0", primeiro) + " já foi usado: a última nota impressa da empresa " +
                 FormatFloat("0", empresa) + " é " + FormatFloat("0", q->FieldByName("ULTIMA").AsFloat()) + ".",
             mtWarning, Buttons({mbOK}));
  Abort();
}

// Before anything is written: the numbers a host first number gives the run
// (one per note still to be numbered) are free in each company and series.
void ConfereNumeroInicial(TF_Nota_Faturada& tela, TQuery& notas, Campos& campos) {
  double ate = tela.NumeroInicial - 1;
  struct Grupo {
    double empresa;
    std::string serie;
  };
  std::vector<Grupo> grupos;
  for (notas.First(); !notas.Eof(); notas.Next()) {
    if (Guardada(campos["SITUACAO"].AsString())) continue;
    ++ate;
    Grupo g{campos["codigo_empresa"].AsFloat(), campos["serie_categoria"].AsString()};
    bool novo = true;
    for (const Grupo& h : grupos) novo = novo && !(h.empresa == g.empresa && h.serie == g.serie);
    if (novo) grupos.push_back(g);
  }
  notas.First();
  for (const Grupo& g : grupos) ConfereNumerosLivres(g.empresa, g.serie, tela.NumeroInicial, tela.NumeroInicial, ate);
}

void MarcaNota(TF_Nota_Faturada& tela, Campos& nota) {
  TQuery& q = *tela.Q_Atualiza_NotaC;
  q.Close();
  q.ParamByName("nota").SetAsFloat(tela.NumeroNota);
  q.ParamByName("empresa").SetAsFloat(nota["codigo_empresa"].AsFloat());
  q.ParamByName("sequencial_pedido").SetAsFloat(nota["sequencial_pedido"].AsFloat());
  q.ParamByName("sequencial_nota_saida").SetAsFloat(nota["sequencial_nota_saida"].AsFloat());
  q.ParamByName("serie").SetAsString(nota["serie_categoria"].AsString());
  q.ParamByName("especie").SetAsString(nota["especie_categoria"].AsString());
  q.ExecSQL();
}

// Whatever ends a note, its report leaves the process: a report still open
// when the note's scope ends is discarded.
struct RelatorioDaNota {
  TRDprint& rd;
  ~RelatorioDaNota() { rd.Discard(); }
};

}  // namespace

// The number lock lasts until the marking commits; a note that is not marked
// (preview, refused, failed) gives it back with nothing written. Going back to
// the savepoint taken before the lock frees it and keeps whatever a host
// transaction open before the run had pending.
void LiberaNumeracao() {
  if (SessaoBiblioteca()->HoldsTableLock()) Executa("ROLLBACK TO SAVEPOINT NUMERACAO_NOTA");
}

namespace {
std::unique_ptr<TQuery> Consulta(std::initializer_list<std::string> linhas) {
  std::unique_ptr<TQuery> q = Consulta();
  for (const std::string& l : linhas) q->SQL().Add(l);
  return q;
}
}  // namespace

Numeracao::Numeracao(const std::string& tag)
    : savepoint_(Consulta({"SAVEPOINT NUMERACAO_NOTA"})),
      trava_(Consulta({tag.empty() ? std::string("Begin ") : "Begin " + tag,
                       "lock table zelor_mat.nota_saida_sequencia in exclusive mode; ", "End; "})),
      proxima_(Consulta({tag.empty() ? std::string("Select Max(sequencia_nota) + 1 proxima_nota ")
                                     : "Select " + tag + " Max(sequencia_nota) + 1 proxima_nota ",
                         "  from zelor_mat.nota_saida_sequencia ", " where codigo_empresa = :empresa "})),
      estado_(Consulta({"SELECT SITUACAO, NOTA_SAIDA FROM ZELOR_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial"})) {}

Numeracao::~Numeracao() = default;

void Numeracao::Trava() {
  savepoint_->ExecSQL();
  trava_->ExecSQL();
}

double Numeracao::Proxima(double empresa) {
  proxima_->Close();
  proxima_->ParamByName("empresa").SetAsFloat(empresa);
  proxima_->Open();
  TField& proxima = proxima_->FieldByName("proxima_nota");
  if (proxima.IsNull())
    throw Exception("Não há numeração de notas fiscais para a empresa " + FormatFloat("0", empresa) + ".");
  const double numero = proxima.AsFloat();
  proxima_->Close();
  return numero;
}

EstadoNota Numeracao::Estado(double sequencial) {
  estado_->Close();
  estado_->ParamByName("sequencial").SetAsFloat(sequencial);
  estado_->Open();
  EstadoNota e{estado_->FieldByName("SITUACAO").AsString(), estado_->FieldByName("NOTA_SAIDA").AsFloat()};
  estado_->Close();
  return e;
}

bool Numeracao::Numera(TF_Nota_Faturada& tela, Campos& campos, bool pulaSeisZeros) {
  if (Guardada(campos["SITUACAO"].AsString())) {
    tela.NumeroNota = campos["NOTA_SAIDA"].AsFloat();
    return true;
  }
  Trava();
  // Under the lock: a run that printed this note meanwhile gave it its number.
  const EstadoNota agora = Estado(campos["SEQUENCIAL_NOTA_SAIDA"].AsFloat());
  if (Guardada(agora.situacao)) {
    LiberaNumeracao();
    tela.NumeroNota = agora.numero;
    return true;
  }
  if (tela.NumeroInicial == 0) {
    tela.NumeroNota = Proxima(campos["Codigo_Empresa"].AsFloat());
    if (pulaSeisZeros) tela.NumeroNota = SemSeisZeros(tela.NumeroNota);
  } else {
    ConfereNumerosLivres(campos["codigo_empresa"].AsFloat(), campos["serie_categoria"].AsString(), tela.NumeroInicial,
                         tela.NumeroNota, tela.NumeroNota);
  }
  return false;
}

double SemSeisZeros(double numero) {
  const std::string texto = FormatFloat("0", numero);
  return texto.size() > 6 && texto.compare(texto.size() - 6, 6, "000000") == 0 ? numero + 1 : numero;
}

TQuery& AbreNotas(TF_Nota_Faturada& tela) {
  TQuery& notas = *tela.Q_Imprime_Nota;
  notas.Close();
  notas.SQL().Clear();
  notas.SQL().SetText(tela.SQLImprimeNota);
  notas.SQL().Add(" AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0)");
  notas.SQL().Add(" ORDER BY NOTA_SAIDA.NOTA_SAIDA");
  notas.Open();
  notas.First();
  return notas;
}

TField& Campos::operator[](const char* nome) {
  auto achado = achados_.find(nome);
  if (achado != achados_.end()) return *achado->second;
  TField& campo = dataSet_.FieldByName(nome);
  achados_.emplace(nome, &campo);
  return campo;
}

void NotaAtual::LinhaCorpo() {
  ++linha;
  ++linhasCorpo;
  ++linhasPagina;
  if (layout && layout->continuacao.capacidade > 0) VerificaTransporte(*this);
}

void VerificaTransporte(NotaAtual& n) {
  const Continuacao& c = n.layout->continuacao;
  if (n.linhasPagina <= c.capacidade) return;
  const std::string total = std::string(11, ' ') + FormatFloat("##,###,##0.00", n.transporte);
  n.rd.Imp(n.linha, 10, "A TRANSPORTAR...." + total);
  if (c.preencheAsteriscos) c.preencheAsteriscos(n);
  n.rd.NovaPagina();
  n.layout->cabecalho(n);  // the header sets the current line and empties the page count
  ++n.linha;
  n.rd.Imp(n.linha, 10, "DE TRANSPORTE...." + total);
  n.linhasPagina = 2;
  ++n.linha;
}

std::string NumeroTituloNota(const std::string& numeroTitulo, double numeroNota) {
  const int traco = Pos("-", numeroTitulo);
  return FormatFloat("0", numeroNota) + (traco > 0 ? Copy(numeroTitulo, traco) : std::string());
}

void ImprimeNotas(TF_Nota_Faturada& tela, const Layout& layout) {
  TRDprint* componente = tela.*layout.componente;
  if (!componente) throw Exception("A tela de notas faturadas não tem o componente de impressão do layout.");
  TRDprint& rd = *componente;
  rd.TamanhoQteLinhas = layout.geometria.linhas;
  rd.TamanhoQteColunas = layout.geometria.colunas;
  rd.TamanhoQteLPP = layout.geometria.lpp;
  rd.FonteTamanhoPadrao = layout.geometria.fonte;
  rd.UsaGerenciadorImpr = layout.geometria.gerenciador;

  TQuery& notas = AbreNotas(tela);
  Campos campos(notas);
  Numeracao numeracao(layout.tagNumeracao);
  // The company the user works in does not change during a run.
  const Variant empresa = EmpresaAtual();
  if (tela.NumeroInicial > 0) ConfereNumeroInicial(tela, notas, campos);

  while (!notas.Eof()) {
    rd.Abrir();
    RelatorioDaNota relatorio{rd};
    // A cancelled set-up dialog abandons the report: the note is neither
    // numbered nor marked, and the run ends as the user asked.
    if (!rd.Setup()) {
      notas.Close();
      Abort();
    }
    rd.OpcoesPreview.BotaoImprimir = rd.OpcoesPreview.Preview ? Desabilitado : Ativo;

    NotaAtual atual{tela, rd, notas, campos, 0, 0, 1, 0, false, {}, &layout};
    const double numeroDaVez = tela.NumeroNota;
    bool guardada = false;
    try {
      guardada = numeracao.Numera(tela, campos);
      atual.numero = tela.NumeroNota;
      rd.DocumentNumber = atual.numero;

      if (layout.cabecalho) layout.cabecalho(atual);
      if (layout.corpo) layout.corpo(atual);
      if (layout.limiteLinhas > 0 && atual.linhasCorpo > layout.limiteLinhas) {
        LiberaNumeracao();
        MessageDlg("A nota possui mais itens que o permitido!", mtInformation, Buttons({mbOK}));
        Abort();
      }

      TQuery& parametros = *tela.Q_Parametros;
      parametros.Close();
      parametros.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
      parametros.Open();
      TQuery& frete = *tela.Q_Frete;
      frete.Close();
      frete.ParamByName("sequencial_nota_saida").SetAsFloat(campos["SEQUENCIAL_NOTA_SAIDA"].AsFloat());
      frete.ParamByName("TIPO_FRETE").SetAsString(atual.tipoFrete);
      frete.Open();

      if (layout.rodape) layout.rodape(atual);

      if (!rd.OpcoesPreview.Preview && !guardada) {
        // Delivered first, recorded after: an invoice the printer never got is not marked.
        rd.Fechar();
        try {
          MarcaNota(tela, campos);
        } catch (Exception& e) {
          // The form is already on paper: whoever holds it must know its number was not recorded.
          e.SetMessage("A nota fiscal " + FormatFloat("0", tela.NumeroNota) + " foi impressa, mas não foi registrada: " +
                       e.Message());
          throw;
        }
        if (tela.NumeroInicial > 0) tela.NumeroNota = tela.NumeroNota + 1;
      } else {
        LiberaNumeracao();
        if (guardada && tela.NumeroInicial > 0) tela.NumeroNota = numeroDaVez;
        rd.Fechar();
      }
      notas.Next();
    } catch (...) {
      try {
        LiberaNumeracao();
      } catch (...) {
        // the run's own failure is the one to report
      }
      throw;
    }
  }
  notas.Close();
}

}  // namespace nota_saida
