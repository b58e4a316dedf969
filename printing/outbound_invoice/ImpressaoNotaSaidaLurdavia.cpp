// U_Impressao_Nota_Saida_Lurdavia: Lurdavia's 68-line form, 137 columns at
// 17 characters per inch (its widest fields end there), through RDprint1.
#include "printing/outbound_invoice/ImpressaoNotaSaidaLurdavia.h"

#include <cstdlib>
#include <memory>

#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "printing/outbound_invoice/Celulas.h"
#include "printing/outbound_invoice/FrameNotaSaida.h"

namespace nota_saida {
namespace {

// One row per note; the fields of the host's own note query the form does
// not print are left out.
const char* const kNotasLurdavia =
    R"(SELECT /*PRG#4492*/ NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SITUACAO,
       NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.FRETE,
       NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES,
       NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, NOTA_SAIDA.VALOR_ICMS_FRETE, NOTA_SAIDA.SEQUENCIAL_PEDIDO,
       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE,
       CLIENTE.CODIGO_CLIENTE, CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,
       DECODE(PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL, NULL, CLIENTE.ENDERECO || ' ' || CLIENTE.NUMERO,
              PROPRIEDADE_RURAL.ENDERECO) ENDERECO_CLIENTE,
       DECODE(PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL, NULL, CLIENTE.BAIRRO, PROPRIEDADE_RURAL.BAIRRO) BAIRRO_CLIENTE,
       DECODE(PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL, NULL, CLIENTE.CIDADE, PROPRIEDADE_RURAL.CIDADE) CIDADE_CLIENTE,
       DECODE(CLIENTE.UF, 'EX', NULL, NVL(PROPRIEDADE_RURAL.CNPJ, CLIENTE.CGC)) CGC_CLIENTE,
       DECODE(CLIENTE.UF, 'EX', NULL, NVL(PROPRIEDADE_RURAL.INSCRICAO_ESTADUAL, CLIENTE.INSCRICAO_ESTADUAL))
         INSCRICAO_ESTADUAL_CLIENTE,
       DECODE(CLIENTE.UF, 'EX', NULL, NVL(PROPRIEDADE_RURAL.TELEFONE, CLIENTE.FONE)) FONE_CLIENTE,
       DECODE(CLIENTE.UF, 'EX', NULL, NVL(PROPRIEDADE_RURAL.CEP, CLIENTE.CEP)) CEP_CLIENTE,
       DECODE(CLIENTE.UF, 'EX', NULL, NVL(PROPRIEDADE_RURAL.UF, CLIENTE.UF)) UF_CLIENTE,
       PEDIDO.CODIGO_EMPRESA, PEDIDO.NUMERO_PEDIDO, PEDIDO.PEDIDO_CLIENTE PEDIDO_cliente, PEDIDO.OBSERVACAO_NOTA,
       REPRESENTANTE.CODIGO_REPRESENTANTE || '-' || REPRESENTANTE.NOME_FANTASIA REPRESENTANTE_FANTASIA,
       ROMANEIO.TIPO_TRANSPORTE, ROMANEIO.PLACA_VEICULO,
       DECODE(TRANSPORTADORA.CODIGO_TRANSPORTADORA, NULL, 'O PROPRIO',
              NVL(ENTIDADE_TRANSPORTADORA.NOME, TRANSPORTADORA.RAZAO_SOCIAL)) RAZAO_SOCIAL_TRANSPORTADORA,
       NVL(ENTIDADE_TRANSPORTADORA.ENDERECO || ' ' || ENTIDADE_TRANSPORTADORA.NUMERO,
           TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO) ENDERECO_TRANSPORTADORA,
       NVL(ENTIDADE_TRANSPORTADORA.CIDADE, TRANSPORTADORA.CIDADE) CIDADE_TRANSPORTADORA,
       NVL(ENTIDADE_TRANSPORTADORA.UF, TRANSPORTADORA.UF) UF_TRANSPORTADORA,
       NVL(ENTIDADE_TRANSPORTADORA.CPF_CNPJ, TRANSPORTADORA.CGC) CGC_TRANSPORTADORA,
       NVL(ENTIDADE_TRANSPORTADORA.RG_INSCRICAO, TRANSPORTADORA.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_TRANSP,
       ZELOR_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,
       ZELOR_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,
       ZELOR_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,
       ZELOR_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,
       ZELOR_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,
       ZELOR_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO)";

// Kept apart from the column list so that Roda can slip one more column in between, and left open
// at the end for the note list and the ORDER BY. The (+) joins keep a note that has no rural
// property or carrier; the plain joins to client, entity, ROMANEIO and order category drop a note
// that lacks a match.
const char* const kDeNotasLurdavia = R"(
  FROM ZELOR_MAT.NOTA_SAIDA NOTA_SAIDA,
       ZELOR_VEN.PEDIDO PEDIDO,
       ZELOR_FIN.CLIENTE CLIENTE,
       ZELOR_VEN.ENTIDADE ENTIDADE,
       ZELOR_COOP.PROPRIEDADE_RURAL PROPRIEDADE_RURAL,
       ZELOR_VEN.TRANSPORTADORA TRANSPORTADORA,
       ZELOR_VEN.ENTIDADE ENTIDADE_TRANSPORTADORA,
       ZELOR_VEN.ROMANEIO ROMANEIO,
       ZELOR_FIN.REPRESENTANTE REPRESENTANTE,
       ZELOR_VEN.CATEGORIA_PEDIDO CATEGORIA_PEDIDO,
       ZELOR_FIN.ESPECIE_COBRANCA ESPECIE_COBRANCA
 WHERE PEDIDO.SEQUENCIAL_PEDIDO(+) = NOTA_SAIDA.SEQUENCIAL_PEDIDO
   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE
   AND ENTIDADE.ID_ENTIDADE = CLIENTE.ID_ENTIDADE
   AND PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL(+) = NOTA_SAIDA.ID_PROPRIEDADE_RURAL
   AND TRANSPORTADORA.CODIGO_TRANSPORTADORA(+) = NOTA_SAIDA.CODIGO_TRANSPORTADORA
   AND ENTIDADE_TRANSPORTADORA.ID_ENTIDADE(+) = TRANSPORTADORA.ID_ENTIDADE
   AND ROMANEIO.SEQUENCIAL_ROMANEIO = NOTA_SAIDA.SEQUENCIAL_ROMANEIO
   AND REPRESENTANTE.CODIGO_REPRESENTANTE = PEDIDO.CODIGO_REPRESENTANTE
   AND CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO
   AND ESPECIE_COBRANCA.ID_ESPECIE_COBRANCA = PEDIDO.ID_ESPECIE_COBRANCA)";

constexpr int kLinhasPagina = 20;

// The query has no owner component, so the unique_ptr returned is what frees it. It comes back
// closed; the caller sets the parameters and opens it.
std::unique_ptr<TQuery> Consulta(std::initializer_list<const char*> linhas) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  for (const char* l : linhas) q->SQL().Add(l);
  return q;
}

// The list goes into the SQL text: only keys, a comma between them.
bool ListaDeNumeros(const std::string& lista) {
  // True while the last character that was not a space is a digit. A comma needs it and clears it,
  // so "12, 15" passes, while "12,,15", ",12" and "12," fail. An empty list gives false, which is
  // why Roda tests for empty separately.
  bool digito = false;
  for (char c : lista) {
    if (c >= '0' && c <= '9') digito = true;
    else if (c == ',' && digito) digito = false;
    else if (c != ' ') return false;
  }
  return digito;
}

// Its plain decimal text, its last six characters when longer.
std::string NumeroImpresso(double numero) {
  // The mask leaves no decimals and pads nothing: 42 stays "42", while 1234567 is cut to "234567".
  const std::string t = FormatFloat("0", numero);
  return t.size() > 6 ? t.substr(t.size() - 6) : t;
}

std::string R(const char* mascara, double v, int largura) { return AlinhaDireita(FormatFloat(mascara, v), largura); }

// One printing run over the host screen's own queries and printer. Roda loads the notes and opens
// the printer; Nota then numbers, composes, writes and marks each one, and Compoe lays out its
// pages. Fields such as numero_ and documento_ belong to the current note and are set again before
// each header is printed.
class Execucao {
 public:
  Execucao(TF_Nota_Faturada& tela, const FormaLurdavia& forma)
      : tela_(tela),
        forma_(forma),
        rd_(*tela.RDprint1),
        notas_(*tela.Q_Imprime_Nota),
        n_(notas_),
        pessoa_(Consulta({"select tipo_pessoa from zelor_fin.cliente where codigo_cliente = :codigo_cliente"})),
        titulos_(Consulta(
            {" SELECT  T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO, decode(C.IMPRESSAO_VENCIMENTO_FAT, 'O', "
             "T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO, ",
             "         T.VALOR,   R.SEQUENCIAL_NOTA_SAIDA",
             " FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER R, ZELOR_FIN.TITULO_RECEBER T, ZELOR.CONFIG_ZELOR C ",
             " WHERE T.SEQUENCIAL_TITULO_RECEBER  =  R.SEQUENCIAL_TITULO_RECEBER ",
             " AND   R.SEQUENCIAL_PEDIDO     = :SEQUENCIAL_PEDIDO ", " ORDER BY T.DATA_VENCIMENTO  "})),
        posto_(PostoFiscalLurdavia()) {}

  void Roda() {
    if (!tela_.RDprint1) throw Exception("A tela de notas faturadas não tem o componente de impressão RDprint1.");
    notas_.Close();
    notas_.SQL().Clear();
    // Only keys reach the SQL text; an empty list fails in the database, as it always did.
    if (!tela_.ListaNotas.empty() && !ListaDeNumeros(tela_.ListaNotas))
      throw Exception("A lista de notas a imprimir não é uma lista de números separados por vírgulas: \"" +
                      tela_.ListaNotas + "\". Nada foi impresso.");
    // The CNPJ_PR column exists in the result only when the form asks for it, so any code reading
    // it must test the same flag first, as Compoe does.
    notas_.SQL().SetText(std::string(kNotasLurdavia) + (forma_.cnpjPropriedade ? ",\n       PROPRIEDADE_RURAL.CNPJ CNPJ_PR" : "") +
                         kDeNotasLurdavia);
    notas_.SQL().Add(" AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (" + tela_.ListaNotas + ")");
    notas_.SQL().Add(" ORDER BY NOTA_SAIDA.NOTA_SAIDA");
    notas_.Open();
    notas_.First();
    // The host's first number is not advanced from note to note: with several
    // notes they would all print the same number.
    if (tela_.NumeroInicial != 0 && notas_.RecordCount() > 1) {
      // Runs before the printer is opened and before the try block, so the query has to be closed
      // here; the handler below is never reached.
      notas_.Close();
      MessageDlg("Com um número inicial informado, imprima uma nota por vez: " + IntToStr(notas_.RecordCount()) +
                     " notas foram escolhidas. Nada foi impresso.",
                 mtWarning, Buttons({mbOK}));
      Abort();
    }

    // Page size and pitch are set before Abrir. The columns used throughout the class count on 137
    // to a line, and its lines on 68 to a page.
    rd_.FonteTamanhoPadrao = S17cpp;
    rd_.TamanhoQteColunas = 137;
    rd_.TamanhoQteLinhas = 68;
    rd_.TamanhoQteLPP = Oito;
    rd_.Abrir();
    try {
      // A new page is asked for between notes only, so the run neither starts nor ends with a
      // blank one.
      bool primeira = true;
      while (!notas_.Eof()) {
        if (!primeira) rd_.NovaPagina();
        primeira = false;
        Nota();
        notas_.Next();
      }
    } catch (...) {
      // The pages of the notes already marked reach the printer; a failed note's never do.
      try {
        // The inner try keeps a second failure from replacing the first. When its handler ends,
        // the outer exception is current again, and the bare throw at the end passes that one on.
        LiberaNumeracao();
      } catch (...) {
        // the run's own failure is the one to report
      }
      notas_.Close();
      rd_.FecharGravadas();
      throw;
    }
    notas_.Close();
    rd_.Fechar();
  }

 private:
  // Numbered under the lock, composed, written, then marked: the marking's
  // commit ends the lock, and a note whose pages were not written is not marked.
  void Nota() {
    // With the host's first number nothing is numbered or marked.
    const bool marcar = tela_.NumeroInicial == 0 && !numeracao_.Numera(tela_, n_, true);
    // Read after the numbering step above, which is handed the screen. With a first number given
    // by the host, that step is skipped and the screen's number is used as it stands.
    numero_ = tela_.NumeroNota;
    // Zero counts as not yet set. For notes 101, 102 and 103 the first becomes DocumentNumber, and
    // DocumentNumberFinal moves to 102 and then 103; a single note leaves the final number alone.
    if (rd_.DocumentNumber == 0) rd_.DocumentNumber = numero_;
    else rd_.DocumentNumberFinal = numero_;

    Compoe();
    rd_.GravaPaginas();
    if (!marcar) return;
    TQuery& q = *tela_.Q_Atualiza_Nota;
    q.Close();
    q.ParamByName("nota").SetAsFloat(tela_.NumeroNota);
    q.ParamByName("empresa").SetAsFloat(n_["CODIGO_EMPRESA"].AsFloat());
    q.ParamByName("sequencial_pedido").SetAsFloat(n_["SEQUENCIAL_PEDIDO"].AsFloat());
    q.ParamByName("sequencial_nota_saida").SetAsFloat(n_["SEQUENCIAL_NOTA_SAIDA"].AsFloat());
    q.ExecSQL();
  }

  // Lays out one note from header to foot. The row count is taken up front because the page break
  // needs to know whether more rows follow.
  void Compoe() {
    TQuery& itens = *tela_.Q_Item_Nota_Lurdavia;
    itens.Close();
    itens.ParamByName("SEQ_NOTA").SetAsFloat(n_["SEQUENCIAL_NOTA_SAIDA"].AsFloat());
    itens.Open();
    const int total = itens.RecordCount();

    pessoa_->Close();
    pessoa_->ParamByName("codigo_cliente").SetAsFloat(n_["CODIGO_CLIENTE"].AsFloat());
    pessoa_->Open();
    // A client with no row gives an empty type, which counts as not being a company unless the
    // form uses the property's CNPJ and the note has one.
    const std::string tipo = pessoa_->Eof() ? std::string() : pessoa_->FieldByName("tipo_pessoa").AsString();
    const bool empresa = forma_.cnpjPropriedade ? tipo == "J" || !n_["CNPJ_PR"].AsString().empty() : tipo == "J";
    // Kept in a member because Cabecalho prints it again on each continued page.
    documento_ = FormataDocumento(n_["CGC_CLIENTE"].AsString(), empresa);

    Cabecalho();
    Titulo();

    Campos item(itens);
    int linha = 18, naPagina = 0, permitido = 0, restantes = total;
    bool transportar = false;
    double acumulado = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
      // Lowered before the row is printed, so it tells how many rows are still to come; zero means
      // this is the last one.
      --restantes;
      ++linha;
      if (transportar && acumulado != 0) {
        rd_.Imp(linha, 32, "DE TRANSPORTE .....  " + FormatFloat("###,###,##0.00", acumulado));
        permitido = 1;
        transportar = false;
        ++linha;
      }
      ++naPagina;
      if (item["ID_ITEM_SAIDA_PRODUTO"].AsFloat() != 0) {
        Produto(linha, item);
        // Only product rows add to the carried sum. It is never reset between pages, so each
        // carried line shows the note's running total so far.
        acumulado += item["VALOR_TOTAL_PRODUTO"].AsFloat();
      } else if (item["OBSERVACAO"].IsNull()) {
        rd_.Imp(linha, 33, Copy(item["NOME_PRODUTO"].AsString(), 1, 35));
        rd_.Imp(linha, 101, R("###,###,##0.00", item["VALOR_TOTAL_PRODUTO"].AsFloat(), 11));
        ++naPagina;
      } else {
        // An observation takes two lines and counts as two. That can lift naPagina from 19 to 21,
        // which is why the page test uses >= and not equality.
        rd_.Imp(linha, 24, JuntaLinhas(item["OBSERVACAO"].AsString()));
        ++naPagina;
        ++linha;
      }
      // A full page breaks whatever the row count foretold, so no row runs
      // into the foot; after the last row the foot follows on the same page.
      if (naPagina >= kLinhasPagina - permitido && restantes > 0) {
        transportar = true;
        ++linha;
        rd_.Imp(linha, 32, "A TRANSPORTAR....    " + FormatFloat("##,###,##0.00", acumulado));
        // The foot of the full page must be printed before NovaPagina, and the header after it.
        // Continuacao fills the places of the totals with asterisks, since the real ones belong on
        // the last page.
        Continuacao();
        rd_.NovaPagina();
        Cabecalho();
        linha = 18;
        naPagina = 0;
      }
    }
    // Also reached when the note has no items, with linha still 18, so such a note gets its header
    // and foot.
    Pe(linha);
  }

  // Skips empty text, so null fields and optional values can be passed without a test at each
  // call.
  void Imp(int linha, int coluna, const std::string& texto) {
    if (!texto.empty()) rd_.Imp(linha, coluna, texto);
  }
  std::string T(const char* campo) { return n_[campo].AsString(); }

  void Cabecalho() {
    Imp(3, 130, NumeroImpresso(numero_));
    Imp(3, 104, "X");
    Imp(8, 24, Copy(T("DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    Imp(8, 50, T("CODIGO_NATUREZA_OPERACAO"));
    Imp(11, 24, T("CODIGO_CLIENTE") + "- " + T("RAZAO_SOCIAL_CLIENTE"));
    Imp(11, 101, documento_);
    Imp(11, 126, T("DATA_EMISSAO"));
    Imp(13, 24, T("ENDERECO_CLIENTE"));
    Imp(13, 81, T("BAIRRO_CLIENTE"));
    Imp(13, 109, T("CEP_CLIENTE"));
    Imp(13, 126, Copy(T("DATA_SAIDA"), 1, 10));
    Imp(15, 24, T("CIDADE_CLIENTE"));
    Imp(15, 75, T("FONE_CLIENTE"));
    Imp(15, 92, T("UF_CLIENTE"));
    Imp(15, 102, T("INSCRICAO_ESTADUAL_CLIENTE"));
    Imp(15, 126, Copy(T("DATA_SAIDA"), 11, 20));
  }

  // Prints one title only, the first in due-date order, and nothing when there is none. Compoe
  // calls it once, outside Cabecalho, so continued pages do not repeat it.
  void Titulo() {
    titulos_->Close();
    titulos_->ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(n_["SEQUENCIAL_PEDIDO"].AsFloat());
    titulos_->Open();
    if (titulos_->Eof()) return;
    const std::string numero = titulos_->FieldByName("NUMERO_TITULO").AsString();
    // Pos counts from 1 and gives 0 when there is no dash. For note 300, title "4521-2" prints as
    // "300-2"; a title without a dash is joined whole.
    const int traco = Pos("-", numero);
    rd_.Imp(16, 45, "Titulo : " + FormatFloat("0", tela_.NumeroNota) + "-" +
                        (traco > 0 ? Copy(numero, traco + 1) : numero) + "  VENC : " +
                        titulos_->FieldByName("DATA_VENCIMENTO").AsString() + " Valor : " +
                        titulos_->FieldByName("VALOR").AsString());
  }

  void Produto(int l, Campos& i) {
    const FormaLurdavia& f = forma_;
    Imp(l, 20, i["CODIGO_GRUPO"].AsString());
    Imp(l, 24, R("######", i["CODIGO_PRODUTO"].AsFloat(), 7));
    Imp(l, 33, Copy(i["NOME_PRODUTO"].AsString(), 1, 25));
    Imp(l, 60, R("###", i["QUANTIDADE"].AsFloat(), 3));
    Imp(l, 65, "PC");
    Imp(l, f.situacao, i["CODIGO_SITUACAO_TRIBUTARIA"].AsString());
    Imp(l, f.unidade, i["CODIGO_UNIDADE_MEDIDA"].AsString());
    Imp(l, f.peso, R("##0.000#", i["PESO_LIQUIDO"].AsFloat(), 10));
    Imp(l, f.unitario, R("###,###,##0.00", i["VALOR_UNITARIO"].AsFloat(), 10));
    Imp(l, f.total, R("###,###,##0.00", i["VALOR_TOTAL_PRODUTO"].AsFloat(), 11));
    Imp(l, f.aliquota, R("0%", i["ALIQUOTA_ICMS"].AsFloat(), f.larguraAliquota));
    // Column zero means the form has no such column, so the value is left out. The same holds for
    // the IPI amount below.
    if (f.aliquotaIpi) Imp(l, f.aliquotaIpi, R("0%", i["ALIQUOTA_IPI"].AsFloat(), 3));
    if (f.valorIpi) Imp(l, f.valorIpi, R("###,##0.00", i["VALOR_IPI"].AsFloat(), 9));
  }

  // Lines the last page and a continued one print alike.
  void Comuns() {
    Imp(50, 64, "DIVERSAS");
    Imp(50, 83, T("NUMERO_PEDIDO"));
    const std::string pedido = T("PEDIDO_cliente");
    // "S/N" and "-" are entries standing for no client order number, so they print no reference.
    if (pedido != "S/N" && pedido != "-") Imp(51, 55, "Ref. Pedido Nº " + pedido);
    Imp(53, 78, "CODIGO DO POSTO FISCAL: " + posto_);
    Imp(59, 78, T("REPRESENTANTE_FANTASIA"));
    Imp(64, 124, NumeroImpresso(numero_));
  }

  // The foot of a page that is continued: asterisks where Pe prints figures, carrier and volumes.
  // A box moved in Pe should be moved here as well.
  void Continuacao() {
    for (int c : {24, 52, 72, 94, 115}) Imp(41, c, "******");
    for (int c : {24, 52, 94, 115}) Imp(43, c, "******");
    Imp(46, 24, "****************");
    Imp(46, 95, "*******");
    Imp(46, 114, "********");
    Imp(48, 24, "****************");
    Imp(48, 81, "*******");
    Imp(48, 114, "*********");
    Imp(50, 30, "***");
    Imp(50, 46, "*****");
    Imp(50, 102, "*******");
    Imp(50, 119, "*******");
    Comuns();
  }

  // linha is the last body line used, and the order's observation goes on the one after it.
  // Everything else in the foot stands on fixed lines.
  void Pe(int linha) {
    if (!n_["OBSERVACAO_NOTA"].IsNull()) {
      ++linha;
      Imp(linha, 24, JuntaLinhas(T("OBSERVACAO_NOTA")));
    }
    const char* const v = "###,###,##0.00";
    Imp(39, 45, T("OBSERVACOES"));
    Imp(41, 24, R(v, n_["BASE_ICMS"].AsFloat(), 15));
    Imp(41, 41, R(v, n_["IMPOSTO_ICMS"].AsFloat(), 15));
    Imp(41, 72, R(v, n_["BASE_ICMS_SUBSTITUICAO"].AsFloat(), 15));
    Imp(41, 94, R(v, n_["IMPOSTO_ICMS_SUBSTITUICAO"].AsFloat(), 15));
    Imp(41, 105, R(v, n_["TOTAL_PRODUTOS"].AsFloat(), 21));
    Imp(43, 24, R(v, n_["FRETE"].AsFloat(), 15));
    Imp(43, 52, "0,00");
    Imp(43, 94, "0,00");
    Imp(43, 105, R(v, n_["VALOR_TOTAL"].AsFloat(), 21));
    const bool propria = T("TIPO_TRANSPORTE") == "PR";
    if (propria) Imp(44, 65, "CARGA PROPRIA");
    Imp(46, 24, T("RAZAO_SOCIAL_TRANSPORTADORA"));
    if (!propria) Imp(46, 91, T("TIPO_FRETE"));
    Imp(46, 95, T("PLACA_VEICULO"));
    Imp(46, 109, T("UF_TRANSPORTADORA"));
    Imp(46, 114, T("CGC_TRANSPORTADORA"));
    Imp(48, 24, T("ENDERECO_TRANSPORTADORA"));
    Imp(48, 81, T("CIDADE_TRANSPORTADORA"));
    Imp(48, 114, T("INSCRICAO_ESTADUAL_TRANSP"));
    Imp(50, 30, T("QUANTIDADE_VOLUMES"));
    Imp(50, 46, T("ESPECIE_VOLUMES"));
    Imp(50, 102, R("#,##0.000", n_["PESO_BRUTO"].AsFloat(), 9));
    Imp(50, 119, R("#,##0.000", n_["PESO_LIQUIDO"].AsFloat(), 9));
    const double icmsFrete = n_["VALOR_ICMS_FRETE"].AsFloat();
    if (icmsFrete != 0) {
      Imp(58, 24, "ICMS do Frete R$ " + FormatFloat(v, icmsFrete) + " , a ser recolhido em conta");
      Imp(59, 24, " grafica.");
    }
    Comuns();
  }

  TF_Nota_Faturada& tela_;
  const FormaLurdavia& forma_;
  TRDprint& rd_;
  TQuery& notas_;
  // Has to stay declared after notas_, because members are built in the order of declaration and
  // this one is built from that reference.
  Campos n_;
  std::unique_ptr<TQuery> pessoa_, titulos_;
  Numeracao numeracao_{""};
  std::string posto_;
  std::string documento_;
  double numero_ = 0;
};

}  // namespace

std::string PostoFiscalLurdavia() {
  // getenv returns null for an unset variable, and a std::string must not be built from null, so
  // that case becomes empty text.
  const char* v = std::getenv("ZELOR_LURDAVIA_POSTO_FISCAL");
  return v ? v : "";
}

// The Execucao lives only for this statement, so the references it keeps to the screen and the
// form need last no longer than the call.
void ImprimeLurdavia(TF_Nota_Faturada& tela, const FormaLurdavia& forma) { Execucao(tela, forma).Roda(); }

}  // namespace nota_saida

void impressao_nota_saida_lurdavia(TF_Nota_Faturada*& F_Nota_Faturada) {
  if (!F_Nota_Faturada) throw Exception("impressao_nota_saida_lurdavia: a tela de notas faturadas não foi informada.");
  // The last field starts at 133 and is 5 wide, so it ends on column 137, the last one of the line
  // set in Roda. The IPI columns are not given here.
  static const nota_saida::FormaLurdavia forma{false, 89, 93, 95, 107, 122, 133, 5};
  nota_saida::ImprimeLurdavia(*F_Nota_Faturada, forma);
}
