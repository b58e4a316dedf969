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

// The number lock lasts until the marking commits; a note that is not marked
// (preview, refused, failed) gives it back with nothing written.
void LiberaNumeracao() {
  oracle::Session* sessao = SessaoBiblioteca();
  if (sessao->HoldsTableLock()) sessao->Rollback();
}

// Takes the numbering table's lock and reads the company's next number.
// The lock is held until the marking writes that number and commits, so no
// other run can draw it in between.
double ProximaNota(double empresa) {
  std::unique_ptr<TQuery> q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  q->SQL().Add("Begin ");
  q->SQL().Add("lock table zelor_mat.nota_saida_sequencia in exclusive mode; ");
  q->SQL().Add("End; ");
  q->ExecSQL();
  q->Close();
  q->SQL().Clear();
  q->SQL().Add("Select Max(sequencia_nota) + 1 proxima_nota ");
  q->SQL().Add("  from zelor_mat.nota_saida_sequencia ");
  q->SQL().Add(" where codigo_empresa = :empresa ");
  q->ParamByName("empresa").SetAsFloat(empresa);
  q->Open();
  TField& proxima = q->FieldByName("proxima_nota");
  if (proxima.IsNull())
    throw Exception("Não há numeração de notas fiscais para a empresa " + FormatFloat("0", empresa) + ".");
  return proxima.AsFloat();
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

}  // namespace

TField& Campos::operator[](const char* nome) {
  for (const auto& [n, campo] : achados_)
    if (n == nome) return *campo;
  TField& campo = dataSet_.FieldByName(nome);
  achados_.emplace_back(nome, &campo);
  return campo;
}

std::string NumeroTituloNota(const std::string& numeroTitulo, double numeroNota) {
  const int traco = Pos("-", numeroTitulo);
  return FormatFloat("0", numeroNota) + (traco > 0 ? Copy(numeroTitulo, traco) : std::string());
}

void ImprimeNotas(TF_Nota_Faturada& tela, const Layout& layout) {
  TRDprint& rd = *tela.RDprint;
  rd.TamanhoQteLinhas = layout.geometria.linhas;
  rd.TamanhoQteColunas = layout.geometria.colunas;
  rd.TamanhoQteLPP = layout.geometria.lpp;
  rd.FonteTamanhoPadrao = layout.geometria.fonte;
  rd.UsaGerenciadorImpr = layout.geometria.gerenciador;

  TQuery& notas = *tela.Q_Imprime_Nota;
  notas.Close();
  notas.SQL().Clear();
  notas.SQL().SetText(tela.SQLImprimeNota);
  notas.SQL().Add(" AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0)");
  notas.SQL().Add(" ORDER BY NOTA_SAIDA.NOTA_SAIDA");
  notas.Open();
  notas.First();
  Campos campos(notas);

  while (!notas.Eof()) {
    rd.Abrir();
    // A cancelled set-up dialog abandons the report: the note is neither
    // numbered nor marked, and the run ends as the user asked.
    if (!rd.Setup()) {
      notas.Close();
      Abort();
    }
    rd.OpcoesPreview.BotaoImprimir = rd.OpcoesPreview.Preview ? Desabilitado : Ativo;

    NotaAtual atual{tela, rd, notas, campos, 0, 0, 1, 0, false, {}};
    // An invoice already printed keeps its number and is not written again.
    const bool jaImpressa = campos["SITUACAO"].AsString() == "I";
    const double numeroDaVez = tela.NumeroNota;
    bool marcada = false;
    try {
      if (jaImpressa) {
        tela.NumeroNota = campos["NOTA_SAIDA"].AsFloat();
      } else if (tela.NumeroInicial == 0) {
        tela.NumeroNota = ProximaNota(campos["Codigo_Empresa"].AsFloat());
      }
      atual.numero = tela.NumeroNota;

      if (layout.cabecalho) layout.cabecalho(atual);
      if (layout.corpo) layout.corpo(atual);
      if (layout.limiteLinhas > 0 && atual.linhasCorpo > layout.limiteLinhas) {
        LiberaNumeracao();
        MessageDlg("A nota possui mais itens que o permitido!", mtInformation, Buttons({mbOK}));
        Abort();
      }

      TQuery& parametros = *tela.Q_Parametros;
      parametros.Close();
      parametros.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
      parametros.Open();
      TQuery& frete = *tela.Q_Frete;
      frete.Close();
      frete.ParamByName("sequencial_nota_saida").SetAsFloat(campos["SEQUENCIAL_NOTA_SAIDA"].AsFloat());
      frete.ParamByName("TIPO_FRETE").SetAsString(atual.tipoFrete);
      frete.Open();

      if (layout.rodape) layout.rodape(atual);

      if (!rd.OpcoesPreview.Preview && !jaImpressa) {
        MarcaNota(tela, campos);
        marcada = true;
        if (tela.NumeroInicial > 0) tela.NumeroNota = tela.NumeroNota + 1;
      } else {
        LiberaNumeracao();
        if (jaImpressa && tela.NumeroInicial > 0) tela.NumeroNota = numeroDaVez;
      }
      notas.Next();
    } catch (...) {
      if (!marcada) {
        try {
          LiberaNumeracao();
        } catch (...) {
          // the run's own failure is the one to report
        }
        throw;
      }
      // A marked invoice is printed whatever follows.
      rd.Fechar();
      throw;
    }
    rd.Fechar();
  }
  notas.Close();
}

}  // namespace nota_saida
