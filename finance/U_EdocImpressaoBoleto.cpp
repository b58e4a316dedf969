/*
 * Issues bank slips for open receivable titles: it reuses a stored PDF or builds a new one, stores
 * it, notifies the client by e-mail and prints the batch as one file. GerarBoleto drives the run
 * over Q_Impressao_Boleto_Laser, and the methods it calls read the row that query stands on. The
 * agency data, the bank fields and the slip number must therefore be set for a row before
 * PreencheBoleto copies them into the shared gbBoleto. Accounts marked for the automation
 * component take another path, which prints through that component and ends the run. The functions
 * outside the class give out the same title SQL, bank observation and text substitution.
 */
#include "finance/U_EdocImpressaoBoleto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "finance/U_MensagemNossoNumero.h"
#include "finance/U_PlugBoleto.h"
#include "finance/U_Rel_DivergenciaHomologacao.h"
#include "finance/U_ValidacaoHomologacaoBoleto.h"
#include "framework/Rotinas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Notify.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Secrets.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

// The due date printed on the slip.
const std::string kVencimento =
    "CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' "
    "THEN NVL(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) ELSE T.DATA_VENCIMENTO END";
// The due date without the OPCAO_VALOR = 2 case. DATA_VENCIMENTO_HSBC is built from it, so that
// text keeps the title's own date even when the slip itself shows the base date.
const std::string kVencimentoFat =
    "CASE WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN NVL(T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) "
    "ELSE T.DATA_VENCIMENTO END";
// Option 0 is the face value, 1 the open amount and other values the amount updated to DATA_BASE.
// For option 1, a title with index 1 or no index is worked out for today instead of for DATA_BASE.
// A null result becomes 0.
const std::string kValor =
    "NVL(CASE :OPCAO_VALOR WHEN 0 THEN T.VALOR WHEN 1 THEN ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO("
    "T.SEQUENCIAL_TITULO_RECEBER, CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN TRUNC(SYSDATE) ELSE :DATA_BASE END) "
    "ELSE ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END, 0)";
// Collection address when its street is filled in, else the main one.
const std::string kCobranca = "TRIM(CL.ENDERECO_COBRANCA) IS NOT NULL";
// The number of the document: the order's, the note's or the title's.
const std::string kNumero =
    "NVL(CASE B.NUMERO_DOCUMENTO_BOLETO WHEN 'P' THEN TO_CHAR(REL.NUMERO_PEDIDO) WHEN 'N' THEN TO_CHAR(REL.NOTA_SAIDA) END, "
    "T.NUMERO_TITULO)";

// The slip observation: the account's own when it uses one, else the bank's.
const char* const kObservacaoBanco =
    "SELECT CASE WHEN C.UTILIZA_OBSERVACAO_BOLETO = 1 THEN C.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END OBSERVACAO_BOLETO, "
    "CASE WHEN C.UTILIZA_OBSERVACAO_BOLETO = 1 THEN NVL(C.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END GERAR_OBS_PADRAO_VARIAVEIS "
    "FROM (SELECT :BANCO CODIGO FROM DUAL) K LEFT JOIN ZELOR_FIN.BANCO B ON B.CODIGO_BANCO = K.CODIGO "
    "LEFT JOIN ZELOR_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE";

// Returns the title query with its WHERE left open at the end, so a caller can append its own AND
// or an ORDER BY. The two CRITERIO filters are SQL comments until they are switched on; with both
// off the query covers the unpaid titles at large. DATA_BASE and OPCAO_VALOR must be bound
// whatever the filter, because the date and amount expressions use them.
std::string ConsultaTitulos() {
  // These are the table aliases used in the joins below and must match them. CC is the title's own
  // account or, when it has none, the bank's default one; COR is the correspondent account and is
  // null for a title without one.
  const std::string conta = "CC", correspondente = "COR";
  // Bank and account are LEFT JOINs, so a title lacking them still returns a row and
  // ConfereBancoConta can name the problem. The collection kind is an inner join on type CO, which
  // drops titles of other types. REL is grouped with MIN to one row per title, so a title tied to
  // several notes or orders does not come out twice; the lowest number of each stands for the
  // rest.
  return
      "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, " + kNumero + " NUMERO_TITULO, T.NUMERO_TITULO_BANCO, " +
      kVencimento + " DATA_VENCIMENTO, TO_CHAR(" + kVencimentoFat + ", 'DDMMYY') DATA_VENCIMENTO_HSBC, " + kValor +
      " VALOR, T.DESCONTO, T.DATA_DESCONTO, T.MORA_DIARIA, T.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, CL.RAZAO_SOCIAL, "
      "REPLACE(REPLACE(REPLACE(CL.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE, "
      "CL.ENDERECO || ', ' || CL.NUMERO || ' ' || CL.BAIRRO ENDERECO_BAIRRO_CLIENTE, "
      "'CEP: ' || CL.CEP_COBRANCA || ' - ' || CL.CIDADE_COBRANCA CEP_CIDADE_CLIENTE, "
      "NVL(EC.CEP, EM.CEP) || ' ' || NVL2(EC.CEP, EC.CIDADE, EM.CIDADE) || ' ' || NVL2(EC.CEP, EC.UF, EM.UF) COMPLEMENTO_CEDENTE, "
      "CASE WHEN " + kCobranca + " THEN CL.ENDERECO_COBRANCA ELSE CL.ENDERECO || ', ' || CL.NUMERO END ENDERECO, "
      "CASE WHEN " + kCobranca + " THEN CL.BAIRRO_COBRANCA ELSE CL.BAIRRO END BAIRRO, "
      "ZELOR.SO_NUMERO(CASE WHEN " + kCobranca + " THEN CL.CEP_COBRANCA ELSE CL.CEP END) CEP, "
      "CL.TIPO_PESSOA TIPO_INSCRICAO, CL.RAZAO_SOCIAL NOME_CLIENTE, "
      "T.CODIGO_CLIENTE || '/' || REL.CODIGO_REPRESENTANTE CODIGO_CLIENTE_REPRESENTANTE, CL.UF, T.CODIGO_EMPRESA, "
      "EM.CGC CNPJ, EM.RAZAO_SOCIAL NOME_EMPRESA, REL.CODIGO_REPRESENTANTE, T.CODIGO_CLIENTE, "
      "CASE WHEN " + kCobranca + " THEN NVL(CL.CIDADE_COBRANCA, CL.CIDADE) ELSE CL.CIDADE END CIDADE, "
      "E.VALOR_MINIMO VALOR_MINIMO_BOLETO, " + conta + ".NAO_EMITE_BOLETO_FATURAMENTO, E.TAXA_ADICIONAL, "
      "' ' INSTRUCAO, ' ' OBSERVACAO_ESPECIE, "
      "CASE WHEN CL.PERCENTUAL_MORA_DIARIA IS NOT NULL THEN CL.PERCENTUAL_MORA_DIARIA ELSE E.PERCENTUAL_MORA_DIARIA END / 100 MORA, "
      "B.CODIGO_BANCO, NVL2(T.SEQ_CONTA_CORRESPONDENTE, BCOR.LOCAL_PAGAMENTO, B.LOCAL_PAGAMENTO) LOCAL_PAGAMENTO, "
      "E.CODIGO_CARTEIRA CARTEIRA, CA.CARTEIRA_IMPRESSAO, CA.ESPECIE_BOLETO, " + conta + ".NOME NOME_CEDENTE, " +
      conta + ".IMPRIME_ENDERECO_CEDENTE, "
      "CASE WHEN " + conta + ".IMPRIME_ENDERECO_CEDENTE = 1 THEN " + conta + ".ENDERECO || ',' || " + conta +
      ".NUMERO || ' - ' || " + conta + ".BAIRRO || ' - ' || " + conta + ".CIDADE || ' - ' || " + conta +
      ".UF || ' - CEP: ' || " + conta + ".CEP ELSE NVL(EC.ENDERECO, EM.ENDERECO) || ', ' || NVL(EC.BAIRRO, EM.BAIRRO) END ENDERECO_CEDENTE, "
      "NVL2(T.SEQ_CONTA_CORRESPONDENTE, " + correspondente + ".IMPRIME_SACADOR_AVALISTA, " + conta +
      ".IMPRIME_SACADOR_AVALISTA) IMPRIME_SACADOR_AVALISTA, "
      "NVL2(T.SEQ_CONTA_CORRESPONDENTE, " + correspondente + ".SACADOR_AVALISTA, " + conta + ".SACADOR_AVALISTA) SACADOR_AVALISTA, "
      "NVL(NVL2(T.SEQ_CONTA_CORRESPONDENTE, " + correspondente + ".CPF_CNPJ_AVALISTA, " + conta +
      ".CPF_CNPJ_AVALISTA), EM.CGC) SACADOR_AVALISTA_CNPJ, " +
      conta + ".USO_BANCO_COBRANCA, " + conta + ".IMPRIME_DIGITO_VERIFICADOR, " + conta + ".NOSSO_NUMERO_REGRA_PADRAO, " +
      conta + ".ACEITE_COBRANCA, "
      "CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN TO_CHAR(B.CODIGO_EMPRESA_BANCO) ELSE " + conta + ".CODIGO_CEDENTE END CODIGO_CEDENTE, "
      "CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.DIGITO_EMPRESA_BANCO ELSE " + conta + ".DIGITO_CEDENTE END DIGITO_CEDENTE, " +
      conta + ".CODIGO_EMPRESA_BANCO, " + conta + ".IDENTIFICACAO_EMPRESA_COBRANCA, " + conta +
      ".SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, " + conta + ".NUMERO_CONTA CONTA_CORRENTE_DEFAULT, " + conta +
      ".DIGITO_CONTA DIGITO_CONTA_CORRENTE_DEFAULT, " + conta + ".ID_TIPO_CONTA TIPO_CONTA, "
      "NVL(BD.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO, E.MULTA, REL.NOTA_SAIDA, REL.SEQUENCIAL_NOTA_SAIDA, "
      "T.SEQ_CONTA_CORRESPONDENTE, T.BANCO_CORRESPONDENTE, "
      "(SELECT MAX(IC.COMPLEMENTO) FROM ZELOR_FIN.INSTRUCAO_CLIENTE IC WHERE IC.CODIGO_CLIENTE = CL.CODIGO_CLIENTE) COMPLEMENTO, "
      "NVL((SELECT SUM(TO_NUMBER(NVL(REPLACE(REPLACE(IT.COMPLEMENTO, ' ', ''), ',', '.'), '0')) * "
      "CASE WHEN ICO.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END) FROM ZELOR_FIN.INSTRUCAO_TITULO IT "
      "JOIN ZELOR_FIN.INSTRUCAO_COBRANCA ICO ON ICO.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA "
      "WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND ICO.CAMPO_MODIFICACAO = 'A' "
      "AND ICO.TIPO_COMPLEMENTO = 'N' AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.INSTRUCAO_BANCO IB "
      "WHERE IB.CODIGO_BANCO = T.CODIGO_BANCO AND IB.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA "
      "AND IB.NAO_ENVIAR = 1)), 0) DESCONTO_ABATIMENTO, "
      "NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO, NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA, "
      "CASE WHEN B.CODIGO_BANCO = 756 THEN '001' ELSE ZELOR_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER) END PARCELA, "
      "NVL(CA.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA, " + conta + ".UTILIZA_COBREBEMX, T.ID_ESPECIE_COBRANCA, "
      "NULL EMAIL_FINANCEIRO, NVL(" + conta + ".CIP, '000') CIP, T.NUMERO_TITULO NUMERO_DOCUMENTO, "
      "ROUND(T.VALOR * NVL(T.MULTA, 0) / 100, 2) VALOR_MULTA, "
      "NVL(NVL2(T.SEQ_CONTA_CORRESPONDENTE, " + correspondente + ".BOLETO_RESPONSABILIDADE, " + conta +
      ".BOLETO_RESPONSABILIDADE), 'B') BOLETO_RESPONSABILIDADE, CA.DIAS_PROTESTO, "
      "TC.CODIGO_CONVENIO_PAGAMENTO, " + conta + ".LINHA_DIGITAVEL_RECIB_PAGADOR, T.SUPPLIER_CODIGO_AUTORIZACAO, "
      "TC.CODIGO_OPERACAO OPERACAO_DAYCOVAL, NVL(TC.CODIGO_CEDENTE, BD.CODIGO_CEDENTE) CODIGO_CEDENTE_DAYCOVAL, "
      "NVL(TC.DIGITO_CEDENTE, BD.DIGITO_CEDENTE) DIGITO_CEDENTE_DAYCOVAL, " + conta + ".NOME_BENEFICIARIO, "
      "B.NUMERO_DOCUMENTO_BOLETO, E.IMPRESSAO_VENCIMENTO_FAT, E.PERCENTUAL_MORA_DIARIA, " + conta + ".NOSSO_NUMERO_INI, " +
      conta + ".NOSSO_NUMERO_FIM, " + conta + ".PREFIXO_BOLETO, " + conta + ".QUANTIDADE_RESTA_MSG, " + conta +
      ".FLAG_MENSAGEM, NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO, "
      "CASE WHEN CA.DIAS_PROTESTO > 0 THEN TO_CHAR(" + kVencimento + " + CA.DIAS_PROTESTO, 'DD/MM/RRRR') END DATA_PROTESTO, "
      "ROUND(" + kValor + " * NVL(T.DESCONTO, 0) / 100, 2) VALOR_DESCONTO, "
      "TO_CHAR(" + kVencimento + ", 'DDD') || SUBSTR(TO_CHAR(" + kVencimento + ", 'YYYY'), 4, 1) VENCIMENTO_JULIANO, "
      "ZELOR_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(B.CODIGO_BANCO, CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN "
      "TO_CHAR(B.CODIGO_EMPRESA_BANCO) || B.DIGITO_EMPRESA_BANCO ELSE " + conta + ".CODIGO_CEDENTE || " + conta +
      ".DIGITO_CEDENTE END) CODIGO_CEDENTE_FORMATADO "
      "FROM ZELOR_FIN.TITULO_RECEBER T "
      "JOIN ZELOR_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA AND E.TIPO = 'CO' "
      "JOIN ZELOR_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
      "JOIN ZELOR_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
      "LEFT JOIN ZELOR_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO "
      "LEFT JOIN ZELOR_FIN.CONTA_CORRENTE BD ON BD.SEQUENCIAL_CONTA_CORRENTE = B.SEQ_CONTA_CORRENTE_DEFAULT "
      "LEFT JOIN ZELOR_FIN.CONTA_CORRENTE TC ON TC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
      "LEFT JOIN ZELOR_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = "
      "NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQ_CONTA_CORRENTE_DEFAULT) "
      "LEFT JOIN ZELOR_FIN.CONTA_CORRENTE COR ON COR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE "
      "LEFT JOIN ZELOR_FIN.BANCO BCOR ON BCOR.CODIGO_BANCO = T.BANCO_CORRESPONDENTE "
      "LEFT JOIN ZELOR_FIN.CARTEIRA CA ON CA.ID_CARTEIRA = E.CODIGO_CARTEIRA "
      "LEFT JOIN ZELOR_FIS.EMPRESA EC ON EC.CODIGO_EMPRESA = CC.CODIGO_EMPRESA "
      "LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, MIN(N.NOTA_SAIDA) NOTA_SAIDA, "
      "MIN(N.SEQUENCIAL_NOTA_SAIDA) SEQUENCIAL_NOTA_SAIDA, MIN(P.NUMERO_PEDIDO) NUMERO_PEDIDO, "
      "MIN(P.CODIGO_REPRESENTANTE) CODIGO_REPRESENTANTE FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER R "
      "LEFT JOIN ZELOR_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO "
      "LEFT JOIN ZELOR_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = NVL(R.SEQUENCIAL_NOTA_SAIDA, "
      "(SELECT MIN(N2.SEQUENCIAL_NOTA_SAIDA) FROM ZELOR_MAT.NOTA_SAIDA N2 WHERE N2.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO)) "
      "WHERE 1 = 1 /*CRITERIO-01(R) AND N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/ "
      "GROUP BY R.SEQUENCIAL_TITULO_RECEBER) REL ON REL.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
      "WHERE T.DATA_BAIXA IS NULL "
      "/*CRITERIO-00(R) AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 10) CRITERIO-00(R)*/ "
      "/*CRITERIO-01(R) AND REL.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 9) CRITERIO-01(R)*/";
}

TQuery* NovaQuery(TComponent* owner, const std::string& nome, const std::string& sql) {
  // The query is handed to its owner, as VCL components are, so no delete follows here. It is
  // returned closed, and callers bind parameters before opening it.
  auto* q = new TQuery(owner);
  q->SetName(nome);
  q->DatabaseName = "Data_Base";
  q->SQL().SetText(sql);
  return q;
}

std::string Texto(TDataSet& d, const char* campo) {
  // A column the query does not return reads the same as a null one, as empty text. A misspelt
  // column name therefore raises no error here.
  TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : "";
}
double Numero(TDataSet& d, const char* campo) {
  // Null and missing columns read as 0. Where 0 and "no value" must differ, as for an optional
  // account, test Nulo first.
  TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0;
}
bool Nulo(TDataSet& d, const char* campo) {
  TField* f = d.FindField(campo);
  return !f || f->IsNull();
}
bool Vazio(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
// Rounds to the nearest whole number, so a value held as 2.9999999 gives 3, where a plain cast
// would give 2.
int Inteiro(TDataSet& d, const char* campo) { return static_cast<int>(std::lround(Numero(d, campo))); }
TDateTime Data(TDataSet& d, const char* campo) {
  TField* f = d.FindField(campo);
  // Zero stands for "no date" and is also what PreencheBoleto uses to clear the slip's date
  // fields.
  if (!f || f->IsNull()) return TDateTime(0);
  if (f->DataType() == ftString) {
    // a computed date may come back as the database's text
    int a = 0, m = 0, dia = 0;
    // Scanning stops after three numbers, so "2024-03-15 00:00:00" gives 15 March 2024 and the
    // time is dropped. Text in another shape falls through to the field's own conversion.
    if (std::sscanf(f->AsString().c_str(), "%d-%d-%d", &a, &m, &dia) == 3) return EncodeDate(a, m, dia);
  }
  return f->AsDateTime();
}

std::string Primeiros(const std::string& s, int n) { return Copy(s, 1, n); }

std::string FormataCodigo(const std::string& codigo, int digitos) {
  // Goes through a number to pad with zeros: "123" with 9 digits gives "000000123". Text that is
  // not a number gives all zeros, and a code longer than the width is not cut.
  const double n = StrToFloatDef(Trim(codigo), 0);
  return FormatFloat(std::string(digitos, '0'), n);
}

std::string ValorTexto(double v) { return FloatToStr(v); }

std::string DataTexto(TDataSet& d, const char* campo) {
  // Null gives empty text, so a tag for a missing date disappears from the observation.
  // DATA_PROTESTO, for one, already leaves the query as day-first text and is returned unchanged.
  if (Nulo(d, campo)) return "";
  TField* f = d.FindField(campo);
  // a text column holds the date as the database wrote it
  if (f->DataType() == ftString) return f->AsString();
  return FormatDateTime("dd/mm/yyyy", f->AsDateTime());
}

}  // namespace

std::string SubstituiVariaveisBoleto(TDataSet& t, std::string texto, int GerarObsPadrao, int OpcaoValor,
                                     int& ObservacaoValorAbatimento, int& ObservacaoDiasProtesto) {
  // Replaces the tags in an observation with the title's figures. The two output flags tell the
  // caller whether the text asked for the allowance and for the protest days; PreencheBoleto uses
  // the first to avoid giving the allowance twice.
  const double titulo = Numero(t, "SEQUENCIAL_TITULO_RECEBER");
  auto troca = [&](const std::string& de, const std::string& para) { texto = StringReplace(texto, de, para, {rfReplaceAll}); };
  // a replacement that fails leaves the text as it was
  auto tenta = [&](const std::string& de, const std::function<std::string()>& valor) {
    try {
      troca(de, valor());
    } catch (const std::exception&) {
    }
  };
  // Runs before the other replacements, so tags still in the text it returns are handled below.
  // The flags are also read from this result and not from the text passed in.
  texto = SubstituiVariaveisRelacionadas(titulo, std::move(texto));
  const double abatimento = Numero(t, "DESCONTO_ABATIMENTO");
  // Looked up before the tag is replaced; afterwards there would be nothing left to find.
  ObservacaoValorAbatimento = texto.find("<valor abatimento>") != std::string::npos ? 1 : 0;
  // With the standard text on, the tag grows into a full sentence, or vanishes when there is no
  // allowance or the option is not 0. Otherwise it becomes the bare figure, and the wording around
  // it must make sense even for a zero amount.
  if (GerarObsPadrao == 1)
    troca("<valor abatimento>", abatimento <= 0 || OpcaoValor != 0 ? ""
                                    : " Conceder Abatimento de R$" + FormatFloat(",0.00", abatimento) + " sobre o Valor do Título");
  else
    troca("<valor abatimento>", FormatFloat(",0.00", abatimento));
  const auto dinheiro = [&](const char* campo) { return FormatFloat("####0.00", Numero(t, campo)); };
  troca("<valor_multa>", dinheiro("VALOR_MULTA"));
  const double dias = Numero(t, "DIAS_PROTESTO");
  // Set under the same rule as the allowance flag, before the tag goes.
  ObservacaoDiasProtesto = texto.find("<dias protesto>") != std::string::npos ? 1 : 0;
  // With 5 days the tag becomes "Sujeito a Protesto após 5 dias do Vencimento" in standard mode
  // and just "5" otherwise. Zero days remove it in the first case and print "0" in the second.
  if (GerarObsPadrao == 1)
    troca("<dias protesto>", dias <= 0 ? "" : "Sujeito a Protesto após " + FloatToStr(dias) + " dias do Vencimento");
  else
    troca("<dias protesto>", FloatToStr(dias));
  // The same amount as the spelling with an underscore above. The query works it out from the
  // title's own rate: 1000 at a rate of 2 gives 20.00.
  troca("<valor multa>", dinheiro("VALOR_MULTA"));
  troca("<multa>", dinheiro("MULTA"));
  // Prints the same column as <multa>: the rate of the collection kind, not the amount that <valor
  // multa> gives.
  troca("<percentual multa>", dinheiro("MULTA"));
  troca("<valor mora diaria>", dinheiro("MORA_DIARIA"));
  troca("<percentual mora diaria>", dinheiro("PERCENTUAL_MORA_DIARIA"));
  troca("<valor desconto>", dinheiro("VALOR_DESCONTO"));
  troca("<percentual desconto>", dinheiro("DESCONTO"));
  // Dates go through tenta because reading them can throw. The tag then stays visible in the text
  // and the remaining replacements still run.
  tenta("<data desconto>", [&] { return DataTexto(t, "DATA_DESCONTO"); });
  tenta("<data protesto>", [&] { return DataTexto(t, "DATA_PROTESTO"); });
  return texto;
}

// ---------------------------------------------------------------- helpers

std::string NomeArquivoBoleto(double SequencialTitulo) {
  std::string digitos;
  for (char c : DateTimeToStr(Now()))
    if (c >= '0' && c <= '9') digitos += c;
  return "Tit" + FloatToStr(SequencialTitulo) + digitos + ".pdf";
}

std::string FormataDocumentoAvalista(const std::string& Documento) {
  std::string d;
  for (char c : Documento)
    if (c >= '0' && c <= '9') d += c;
  // No digits at all gives fifteen zeros, while a short number is padded to fourteen: an 11-digit
  // CPF gets three zeros in front. Fourteen digits or more pass unchanged, without their
  // punctuation.
  if (d.empty()) return std::string(15, '0');
  if (d.size() < 14) d = std::string(14 - d.size(), '0') + d;
  return d;
}

// ---------------------------------------------------------------- the form

TF_eDocImpressaoBoleto::TF_eDocImpressaoBoleto(TComponent* owner) : TFilter(owner) {
  SetName("F_eDocImpressaoBoleto");
  Q_Impressao_Boleto_Laser = NovaQuery(this, "Q_Impressao_Boleto_Laser", ConsultaTitulos());
  Q_Parametros = NovaQuery(this, "Q_Parametros",
                           "SELECT VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, DESCONTO_ABATIMENTO_BOLETO FROM ZELOR_VEN.PARAMETROS "
                           "WHERE CODIGO_EMPRESA = :codigo_empresa");
  Q_ParametrosFinanceiro = NovaQuery(this, "Q_ParametrosFinanceiro",
                                     "SELECT IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX FROM ZELOR_FIN.PARAMETROS "
                                     "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  // Under billing method METODO_E, companies 1 and 2 are looked up as 3 and 4, so the issuer
  // printed is not the title's own company. Other methods and companies use the number as given.
  Q_DadosCedente = NovaQuery(
      this, "Q_DadosCedente",
      "SELECT E.RAZAO_SOCIAL CEDENTE, E.CGC, E.ENDERECO, E.CEP, E.BAIRRO, E.CIDADE, E.UF FROM ZELOR_FIS.EMPRESA E "
      "WHERE E.CODIGO_EMPRESA = CASE WHEN (SELECT MAX(CALCULO_FATURAMENTO) FROM ZELOR.CONFIG_ZELOR) = 'METODO_E' "
      "AND :EMPRESA IN (1, 2) THEN :EMPRESA + 2 ELSE :EMPRESA END");
  // A template with two %s marks, the row's tag first and the account parameter second. It is used
  // twice, for the default and for the correspondent account.
  const std::string agencia =
      "SELECT %s, AG.CODIGO_AGENCIA, AG.DIGITO_AGENCIA, C.NUMERO_CONTA, C.DIGITO_CONTA, C.PREFIXO_BOLETO, C.POSTO_AGENCIA "
      "FROM ZELOR_FIN.CONTA_CORRENTE C LEFT JOIN ZELOR_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA "
      "WHERE C.SEQUENCIAL_CONTA_CORRENTE = %s";
  auto parte = [&](const char* tipo, const char* param) {
    std::string s = agencia;
    // The mark is gone once replaced, so the next find lands on the second one. Swapping the two
    // lines would put the parameter where the tag belongs.
    s.replace(s.find("%s"), 2, std::string("'") + tipo + "' TIPO");
    s.replace(s.find("%s"), 2, param);
    return s;
  };
  auto coluna = [](const char* tipo, const char* origem, const char* nome) {
    return std::string("MAX(CASE WHEN TIPO = '") + tipo + "' THEN " + origem + " END) " + nome;
  };
  // Folds the two rows, tagged D and C, into one row with a column set for each. MAX skips nulls,
  // and an aggregate without GROUP BY returns one row even when neither account is found, so its
  // columns can be read without testing for the end.
  Q_AgenciaBoleto = NovaQuery(
      this, "Q_AgenciaBoleto",
      "SELECT " + coluna("D", "CODIGO_AGENCIA", "CODIGO_AGENCIA_DEFAULT") + ", " +
          coluna("D", "DIGITO_AGENCIA", "DIGITO_AGENCIA_DEFAULT") + ", " + coluna("D", "NUMERO_CONTA", "NUMERO_CONTA_DEFAULT") +
          ", " + coluna("D", "DIGITO_CONTA", "DIGITO_CONTA_DEFAULT") + ", " +
          coluna("D", "PREFIXO_BOLETO", "PREFIXO_BOLETO_DEFAULT") + ", " + coluna("D", "POSTO_AGENCIA", "POSTO_AGENCIA") + ", " +
          coluna("C", "CODIGO_AGENCIA", "CODIGO_AGENCIA_CORRESPONDENTE") + ", " +
          coluna("C", "DIGITO_AGENCIA", "DIGITO_AGENCIA_CORRESPONDENTE") + ", " +
          coluna("C", "NUMERO_CONTA", "NUMERO_CONTA_CORRESPONDENTE") + ", " +
          coluna("C", "DIGITO_CONTA", "DIGITO_CONTA_CORRESPONDENTE") + ", " +
          coluna("C", "PREFIXO_BOLETO", "PREFIXO_BOLETO_CORRESPONDENTE") + " FROM (" +
          parte("D", ":SEQUENCIAL_CONTA_CORRENTE") + " UNION ALL " + parte("C", ":SEQ_CONTA_CORRESPONDENTE") + ") X");
  Q_Observacao_Banco = NovaQuery(this, "Q_Observacao_Banco", kObservacaoBanco);
  // The join on ENVIAR_EMAIL_BOLETO = 1 leaves the result empty for a company that does not mail
  // slips. A title related to several notes can return several rows; the notification reads the
  // first.
  qryDadosEmail = NovaQuery(
      this, "qryDadosEmail",
      "SELECT P.ENVIAR_EMAIL_BOLETO, P.ID_AUTO_TEXTO, A.ASSUNTO, A.MENSAGEM, PN.REMETENTE_DEFAULT, PN.ID_PROCESSO_NOTIFICACAO, "
      "C.ID_ENTIDADE, C.RAZAO_SOCIAL, C.CGC CLIENTE_CNPJ, T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, T.DATA_VENCIMENTO, "
      "E.CGC EMPRESA_CNPJ, E.RAZAO_SOCIAL EMPRESA_RAZAO_SOCIAL, E.ENDERECO EMPRESA_ENDERECO, E.CEP EMPRESA_CEP, "
      "E.UF EMPRESA_UF, E.CIDADE EMPRESA_CIDADE, N.NOTA_SAIDA "
      "FROM ZELOR_FIN.TITULO_RECEBER T JOIN ZELOR_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE "
      "JOIN ZELOR_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1 "
      "JOIN ZELOR_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA "
      "LEFT JOIN ZELOR.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = P.ID_AUTO_TEXTO "
      "LEFT JOIN ZELOR.PROCESSO_NOTIFICACAO PN ON PN.ID_PROCESSO_NOTIFICACAO = A.ID_PROCESSO_NOTIFICACAO "
      "LEFT JOIN ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
      "LEFT JOIN ZELOR_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA "
      "WHERE T.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
  qryEntidade = NovaQuery(this, "qryEntidade",
                          "SELECT EN.CODIGO_ENTIDADE, EN.NOME, EE.EMAIL, EE.TIPO_MAIL FROM ZELOR_VEN.ENTIDADE EN "
                          "JOIN ZELOR_VEN.ENTIDADE_EMAIL EE ON EE.ID_ENTIDADE = EN.ID_ENTIDADE "
                          "WHERE EN.ID_ENTIDADE = :id_entidade AND EE.TIPO_MAIL = 'FI' ORDER BY EE.ID_ENTIDADE_EMAIL");
  gbBoleto = new TgbTitulo(this);
  // Called last, since it copies the SQL of the title query created above.
  FormCreate(this);
}

TF_eDocImpressaoBoleto::~TF_eDocImpressaoBoleto() = default;

void TF_eDocImpressaoBoleto::FormCreate(TObject*) {
  Empresa = 0;
  // Zero means the slip belongs to the title. Another value makes GravaBoletoGerado update that
  // item instead of adding a slip to the title.
  ID_SERASA_PEFIN_ITEM = 0;
  // With 0 here, ImprimeBoletosGerados opens the joined file on screen instead of sending it to
  // the printer.
  Imprimir = 1;
  // The untouched query text. AbreTitulos goes back to it on each run, because switching filters
  // and adding the ORDER BY change the live SQL.
  sql_boleto_laser = Q_Impressao_Boleto_Laser->SQL().Text();
  {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText("SELECT CALCULO_FATURAMENTO FROM ZELOR.CONFIG_ZELOR");
    q.Open();
    // The method picks the discount, wallet and instruction rules in PreencheBoleto. Without a
    // configuration row it stays empty and the method-specific branches are skipped.
    Metodo_Faturamento = q.Eof() ? "" : Texto(q, "CALCULO_FATURAMENTO");
  }
  // A setting may come back null or empty; both become empty text, which matches none of the
  // method names compared later.
  auto texto = [](const Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : v.AsString(); };
  Calculo_Mora = texto(LeConfiguracao("calculo_mora"));
  Calculo_Multa = texto(LeConfiguracao("calculo_multa"));
}

void GeraNossoNumeroTitulo(double SequencialTitulo) {
  TDatabase* base = TDatabase::Find("Data_Base");
  if (!base) throw Exception("A base de dados \"Data_Base\" não está aberta.");
  // Starts a transaction only when none is open, yet the commit or rollback below ends whichever
  // one is. Work the caller had pending in its own transaction is therefore committed or undone
  // together with the number.
  if (!base->InTransaction()) base->StartTransaction();
  try {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText(
        "BEGIN zelor_fin.pkg_titulo_receber.geranossonumero(p_sequencial_titulo_receber => :p_sequencial_titulo_receber); END;");
    q.ParamByName("p_sequencial_titulo_receber").SetAsFloat(SequencialTitulo);
    q.ExecSQL();
    if (base->InTransaction()) base->Commit();
  } catch (...) {
    if (base->InTransaction()) base->Rollback();
    // The error goes on to the caller after the rollback, so a slip is not built without its
    // number.
    throw;
  }
}

std::string ConsultaParametrosPlugBoleto() {
  std::string s = ConsultaTitulos();
  // The 16 is the length of "SELECT DISTINCT " with its final space, and that text must stay in
  // the title query or replace would throw. The added SacadoEnderecoPais column is the one the
  // JSON title list looks up by that name.
  s.replace(s.find("SELECT DISTINCT "), 16, "SELECT /*PRG# 9070*/ DISTINCT 'Brasil' SacadoEnderecoPais, ");
  return s + " AND T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER";
}

// The query starts from a single DUAL row, so it returns a row even for an unknown bank, with a
// null observation. Callers must test the column and not just the end of the data.
std::string ConsultaObservacaoBanco() { return kObservacaoBanco; }

std::string ConsultaSolicitaPlugBoleto() {
  return "SELECT TR.SEQUENCIAL_TITULO_RECEBER, TR.VALOR, TR.ID_INTEGRACAO_PLUGBOLETO FROM ZELOR_FIN.TITULO_RECEBER TR "
         "WHERE TR.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER";
}

std::string TF_eDocImpressaoBoleto::ObtemNossoNumero() {
  GeraNossoNumeroTitulo(Numero(*Q_Impressao_Boleto_Laser, "SEQUENCIAL_TITULO_RECEBER"));
  // Read back from the table, because the open title query still holds the value fetched before
  // the package ran.
  return BuscaValorCampo("ZELOR_FIN.TITULO_RECEBER", "NUMERO_TITULO_BANCO", "SEQUENCIAL_TITULO_RECEBER", "",
                         Variant(Numero(*Q_Impressao_Boleto_Laser, "SEQUENCIAL_TITULO_RECEBER")))
      .AsString();
}

void TF_eDocImpressaoBoleto::AbreAgenciaBoleto() {
  TDataSet& t = *Q_Impressao_Boleto_Laser;
  Q_AgenciaBoleto->Close();
  auto liga = [&](const char* param, const char* campo) {
    TParam& p = Q_AgenciaBoleto->ParamByName(param);
    // A missing account is bound as null, not as the 0 that Numero would return. That half of the
    // union then finds no row and its columns come back null.
    if (Nulo(t, campo)) p.Clear();
    else p.SetAsFloat(Numero(t, campo));
  };
  liga("SEQUENCIAL_CONTA_CORRENTE", "SEQ_CONTA_CORRENTE_DEFAULT");
  liga("SEQ_CONTA_CORRESPONDENTE", "SEQ_CONTA_CORRESPONDENTE");
  Q_AgenciaBoleto->Open();
}

// ---------------------------------------------------------------- slip content

TTextosBoleto TF_eDocImpressaoBoleto::PreencheBoleto(int OpcaoValor) {
  // Copies the current row into gbBoleto and returns the texts to store with the slip.
  // PreparaTitulo, AbreParametros and the drawing of the number must come first: the bank fields,
  // agency query, company parameters and NumeroBoletoTitulo are read here and not loaded.
  TDataSet& t = *Q_Impressao_Boleto_Laser;
  TgbTitulo& b = *gbBoleto;
  TTextosBoleto textos;
  const int banco = Inteiro(t, "CODIGO_BANCO");
  const std::string codigoCedente = Texto(t, "CODIGO_CEDENTE");

  // A clean slip per title: nothing of the previous title may reach this one.
  b.Cedente = TgbCedente();
  b.Sacado = TgbPessoa();
  b.SacadoAvalista = TgbPessoa();
  b.EspecieDocumento = edRecibo;
  b.ImprimeComprovanteEntrega = aNao;
  b.AceiteDocumento = adNao;
  b.DataDesconto = b.DataAbatimento = TDateTime(0);
  b.ValorDesconto = b.ValorAbatimento = b.ValorMoraJuros = b.DescontoAbatimento = 0;
  b.Instrucoes.Clear();

  // The query's text wins. Without one, bank 341 gets a fixed sentence and other banks the
  // client's city.
  if (!Nulo(t, "LOCAL_PAGAMENTO")) b.LocalPagamento = Texto(t, "LOCAL_PAGAMENTO");
  else if (banco == 341) b.LocalPagamento = "APÓS O VENCIMENTO PAGUE SOMENTE NO ITAÚ";
  else b.LocalPagamento = Texto(t, "CIDADE");

  b.Cedente.LinhaDigitavelRecibPagador = Texto(t, "LINHA_DIGITAVEL_RECIB_PAGADOR");
  b.DataVencimento = Data(t, "DATA_VENCIMENTO");
  b.DataJuliana = Texto(t, "VENCIMENTO_JULIANO");
  b.Parcela = StrToIntDef(Texto(t, "PARCELA"), 0);
  b.TipoIdentificadorBoleto = Inteiro(t, "TIPO_IDENTIFICADOR_BOLETO");
  b.CobrancaRegistrada = Inteiro(t, "COBRANCA_REGISTRADA");
  // Titles of banks 107 and 741 go out under code 237. From here on `banco` is the title's bank
  // and Banco.Codigo() the one on the slip, and the rules below test one or the other on purpose.
  b.Cedente.ContaBancaria.Banco.SetCodigo(banco == 107 || banco == 741 ? "237" : Texto(t, "CODIGO_BANCO"));
  // Bank 604 uses the beneficiary name even when it is blank. Other banks take the account's name
  // and fall back to the company's.
  if (banco == 604) b.Cedente.Nome = Texto(t, "NOME_BENEFICIARIO");
  else if (!Texto(t, "NOME_CEDENTE").empty()) b.Cedente.Nome = Texto(t, "NOME_CEDENTE");
  else b.Cedente.Nome = Texto(*Q_DadosCedente, "CEDENTE");
  if (Inteiro(t, "IMPRIME_ENDERECO_CEDENTE") == 1) b.Cedente.EnderecoCedente = Texto(t, "ENDERECO_CEDENTE");
  b.Cedente.IdentificacaoEmpresa = Texto(t, "IDENTIFICACAO_EMPRESA_COBRANCA");
  b.Cedente.CodigoEmpresaBanco = Texto(t, "CODIGO_EMPRESA_BANCO");

  // Banks 707 and 224 both take the agreement from the operation code, but 707 also has its own
  // issuer code and digit, which the query fills from the bank's default account when the title's
  // account has none.
  if (banco == 707) {
    b.Cedente.CodigoCedente = FormataCodigo(Texto(t, "CODIGO_CEDENTE_DAYCOVAL"), 9);
    b.Cedente.DigitoCodigoCedente = Texto(t, "DIGITO_CEDENTE_DAYCOVAL");
    b.Cedente.CodigoConvenio = Texto(t, "OPERACAO_DAYCOVAL");
  } else if (banco == 224) {
    b.Cedente.CodigoCedente = FormataCodigo(codigoCedente, 9);
    b.Cedente.DigitoCodigoCedente = Texto(t, "DIGITO_CEDENTE");
    b.Cedente.CodigoConvenio = Texto(t, "OPERACAO_DAYCOVAL");
  } else {
    // Bank 33 pads a code of up to seven characters to 7 and longer ones to 9: "12345" becomes
    // "0012345", while another bank would print "000012345".
    b.Cedente.CodigoCedente = FormataCodigo(codigoCedente, banco == 33 && codigoCedente.size() <= 7 ? 7 : 9);
    b.Cedente.DigitoCodigoCedente = Texto(t, "DIGITO_CEDENTE");
    b.Cedente.CodigoConvenio = Texto(t, "CODIGO_EMPRESA_BANCO");
  }
  // Tests the code as stored. The padded one on the slip has at least nine digits for this bank
  // and would not match.
  b.Cedente.Cedente7posicoes = banco == 104 && codigoCedente.size() == 7;

  TgbContaBancaria& conta = b.Cedente.ContaBancaria;
  conta.NumeroConta = Texto(t, "CONTA_CORRENTE_DEFAULT");
  conta.DigitoConta = Texto(t, "DIGITO_CONTA_CORRENTE_DEFAULT");
  conta.TipoConta = Texto(t, "TIPO_CONTA");
  conta.BancoCorrespondente = Vazio(Banco_Correspondente) ? "" : Banco_Correspondente.AsString();
  conta.UsoBanco = Texto(t, "USO_BANCO_COBRANCA");
  conta.ImprimirDigitoBoleto = Inteiro(t, "IMPRIME_DIGITO_VERIFICADOR");
  conta.CIP = Texto(t, "CIP");
  conta.NossoNumeroRegraPadrao = Inteiro(t, "NOSSO_NUMERO_REGRA_PADRAO");
  conta.BoletoResponsabilidade = Nulo(t, "BOLETO_RESPONSABILIDADE") ? "B" : Texto(t, "BOLETO_RESPONSABILIDADE");
  b.AceiteDocumento = Texto(t, "ACEITE_COBRANCA") == "S" ? adSim : adNao;
  // Replaces the agreement set in the branches above, so it has to come after them.
  if (banco == 246 || banco == 643) b.Cedente.CodigoConvenio = Texto(t, "CODIGO_CONVENIO_PAGAMENTO");
  if (banco == 453) {
    const std::string id = Texto(t, "IDENTIFICACAO_EMPRESA_COBRANCA");
    // The identification packs the contract by position, counted from 1: "ABCD0112345678" gives
    // type "01", number "1234567" and digit "8".
    conta.TipoContrato = Copy(id, 5, 2);
    conta.NumeroContrato = Copy(id, 7, 7);
    conta.DigitoContrato = Copy(id, 14, 1);
  }
  TDataSet& ced = *Q_DadosCedente;
  // For correspondent bank 320 the slip also carries the company's own name, number and address,
  // read from Q_DadosCedente.
  if (conta.BancoCorrespondente == "320") {
    b.Cedente.RazaoSocial = Texto(ced, "CEDENTE");
    b.Cedente.NumeroCPFCGC = NumeroQuinzeDigitos(Texto(ced, "CGC"));
    b.Cedente.Endereco.Rua = Texto(ced, "ENDERECO");
    b.Cedente.Endereco.CEP = Copy(Texto(ced, "CEP"), 1, 8);
    b.Cedente.Endereco.Bairro = Texto(ced, "BAIRRO");
    b.Cedente.Endereco.Cidade = Texto(ced, "CIDADE");
    b.Cedente.Endereco.Estado = Copy(Texto(ced, "UF"), 1, 2);
  }
  if (b.Cedente.ContaBancaria.Banco.Codigo() == "399" && Inteiro(t, "COBRANCA_REGISTRADA") == 0) {
    b.Cedente.Endereco.Rua = Texto(t, "ENDERECO_CEDENTE");
    b.Cedente.Endereco.Complemento = Texto(t, "COMPLEMENTO_CEDENTE");
  }

  TDataSet& ag = *Q_AgenciaBoleto;
  conta.CodigoAgencia = Texto(ag, "CODIGO_AGENCIA_DEFAULT");
  conta.DigitoAgencia = Texto(ag, "DIGITO_AGENCIA_DEFAULT");
  conta.CodigoAgenciaCorrespondente = Texto(ag, "CODIGO_AGENCIA_CORRESPONDENTE");
  conta.DigitoAgenciaCorrespondente = Texto(ag, "DIGITO_AGENCIA_CORRESPONDENTE");
  conta.NumeroContaCorrespondente = Texto(ag, "NUMERO_CONTA_CORRESPONDENTE");
  conta.DigitoContaCorrespondente = Texto(ag, "DIGITO_CONTA_CORRESPONDENTE");
  conta.PostoAgencia = Texto(ag, "POSTO_AGENCIA");
  // The posting code and the agency line are kept on the form because the agency query is closed
  // just below. GerarBoleto empties them at the start of each title, so a reused slip leaves them
  // blank.
  V_PostoAgencia = conta.PostoAgencia;
  V_DadosAgenciaBoleto = conta.CodigoAgencia + "|" + conta.DigitoAgencia + "|" + conta.CodigoAgenciaCorrespondente + "|" +
                         conta.DigitoAgenciaCorrespondente + "|" + conta.NumeroContaCorrespondente + "|" +
                         conta.DigitoContaCorrespondente;
  ag.Close();

  b.DataDocumento = Data(t, "DATA_EMISSAO");
  b.NumeroDocumento = NomeArquivoValido(Texto(t, "NUMERO_TITULO"));
  b.DataProcessamento = Now();
  b.NossoNumero = NumeroBoletoTitulo;

  const std::string bancoTexto = b.Cedente.ContaBancaria.Banco.Codigo();
  const int registrada = Inteiro(t, "COBRANCA_REGISTRADA"), tipoCobranca = Inteiro(t, "TIPO_COBRANCA_CARTEIRA");
  // A print code from the wallet record wins except for bank 741, which has a fixed code, and bank
  // 399 with collection type 0, where registered titles give CSB and the rest CNR. Without a print
  // code the fixed codes by bank come first, and the wallet number is the last resort.
  if (!Nulo(t, "CARTEIRA_IMPRESSAO")) {
    if (banco == 741) b.Carteira = "19";
    else if (banco == 399 && registrada == 1 && tipoCobranca == 0) b.Carteira = "CSB";
    else if (banco == 399 && registrada == 0 && tipoCobranca == 0) b.Carteira = "CNR";
    else b.Carteira = Texto(t, "CARTEIRA_IMPRESSAO");
  } else if (banco == 453) b.Carteira = "CS-46";
  else if (banco == 422 && Metodo_Faturamento == "METODO_H") b.Carteira = "02";
  else if (banco == 399) b.Carteira = registrada == 1 ? "CSB" : "CNR";
  else if (banco == 741) b.Carteira = "19";
  else b.Carteira = Texto(t, "CARTEIRA");

  const double valor = Numero(t, "VALOR");
  b.ValorDocumento = valor;
  // Option 2 already carries the amount updated to the base date, so discount, allowance and daily
  // interest stay at the zeros set above.
  if (OpcaoValor != 2) {
    // These three methods show the discount in the allowance field; the others use the discount
    // field. METODO_E is the one of the three that also passes a date.
    if (Metodo_Faturamento == "METODO_C" || Metodo_Faturamento == "METODO_H" || Metodo_Faturamento == "METODO_E") {
      b.ValorAbatimento = Numero(t, "VALOR_DESCONTO");
      if (Metodo_Faturamento == "METODO_E") b.DataAbatimento = Data(t, "DATA_DESCONTO");
    } else {
      b.DataDesconto = Data(t, "DATA_DESCONTO");
      b.ValorDesconto = Numero(t, "VALOR_DESCONTO");
    }
    // Under METODO_C the stored figure is a percentage: 0.1 on a title of 500 gives 0.50 a day.
    // Otherwise it is already an amount.
    b.ValorMoraJuros = Calculo_Mora == "METODO_C" ? Numero(t, "MORA_DIARIA") / 100 * valor : Numero(t, "MORA_DIARIA");
  }
  b.GeraObsevacaoPadraoVariaveis = 0;
  b.Instrucoes.Clear();

  // the bank observation
  Q_Observacao_Banco->Close();
  const std::string correspondente = conta.BancoCorrespondente;
  // The correspondent bank, when there is one, supplies the observation in place of the title's
  // bank. The account stays the default one in both cases.
  Q_Observacao_Banco->ParamByName("BANCO").SetAsFloat(correspondente.empty() ? Codigo_Banco
                                                                              : StrToFloatDef(correspondente, 0));
  TParam& seq = Q_Observacao_Banco->ParamByName("SEQUENCIAL_CONTA_CORRENTE");
  if (Nulo(t, "SEQ_CONTA_CORRENTE_DEFAULT")) seq.Clear();
  else seq.SetAsFloat(Numero(t, "SEQ_CONTA_CORRENTE_DEFAULT"));
  Q_Observacao_Banco->Open();
  // Cleared here because the substitution that sets them is skipped when there is no observation,
  // and the previous title's answers would remain.
  ObservacaoValorAbatimento = ObservacaoDiasProtesto = 0;
  bool observacao = false;
  if (!Q_Observacao_Banco->Eof() && !Nulo(*Q_Observacao_Banco, "OBSERVACAO_BOLETO")) {
    if (correspondente != "320") b.Instrucoes.Add("  ");
    b.GeraObsevacaoPadraoVariaveis = Inteiro(*Q_Observacao_Banco, "GERAR_OBS_PADRAO_VARIAVEIS");
    textos.Observacao = SubstituiVariaveisBoleto(t, Texto(*Q_Observacao_Banco, "OBSERVACAO_BOLETO"),
                                                 b.GeraObsevacaoPadraoVariaveis, OpcaoValor, ObservacaoValorAbatimento,
                                                 ObservacaoDiasProtesto);
    b.Instrucoes.Add(textos.Observacao);
    observacao = true;
  }
  // The raw text with its tags, unlike textos.Observacao, which has them replaced. It must be read
  // before the query closes.
  V_ObservacaoBoleto = Texto(*Q_Observacao_Banco, "OBSERVACAO_BOLETO");
  Q_Observacao_Banco->Close();

  // Other kinds keep the receipt type set at the top. Some of the method branches below then
  // replace the type with an invoice.
  const std::string especie = Trim(Texto(t, "ESPECIE_BOLETO"));
  if (especie == "DM") b.EspecieDocumento = edDuplicataMercantil;
  else if (especie == "DMI") b.EspecieDocumento = edDuplicataMercantialIndicacao;

  const std::string multa = ValorTexto(Numero(t, "MULTA"));
  if (Metodo_Faturamento == "METODO_B" && Inteiro(t, "EMPRESA_LOCAL") == 1) {
    b.Instrucoes.Add("  ");
    // Above 300 the protest is after 5 days; exactly 300 still falls under the 20-day text.
    b.Instrucoes.Add(valor > 300 ? "PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO" : "PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO");
    b.Instrucoes.Add("  ");
    b.Instrucoes.Add("C.N.P.J./CEDENTE - " + Texto(ced, "CGC"));
    b.Instrucoes.Add("  ");
    // Fills the two lines an observation would normally have added, a blank and the text, so the
    // client line below keeps its place.
    if (!observacao) {
      b.Instrucoes.Add("  ");
      b.Instrucoes.Add("  ");
    }
    b.Instrucoes.Add("(" + Texto(t, "CODIGO_CLIENTE_REPRESENTANTE") + ") (NF: " + ValorTexto(Numero(t, "NOTA_SAIDA")) + ")");
  } else if (Metodo_Faturamento == "METODO_E" && !observacao) {
    if (banco == 453) {
      b.EspecieDocumento = edFatura;
      if (OpcaoValor != 2) b.Instrucoes.Add("Apos o vencimento cobrar " + multa + "%");
      b.Instrucoes.Add("Sujeito a protesto apos 05 dias do vencimento");
    } else if (correspondente != "320") {
      b.EspecieDocumento = edFatura;
      if (banco != 1) {
        if (OpcaoValor != 2) b.Instrucoes.Add("Apos o vencimento cobrar " + multa + "%");
        b.Instrucoes.Add("***Ordem de pagamento nao quita o boleto***");
        if (ObservacaoDiasProtesto == 0) b.Instrucoes.Add("Sujeito a protesto apos 03 dias do vencimento");
      }
    }
  } else if (Metodo_Faturamento == "METODO_H" && banco == 107) {
    b.EspecieDocumento = edFatura;
    if (OpcaoValor != 2)
      b.Instrucoes.Add("Após o vencimento cobrar R$" + FormatFloat(",0.00", Numero(t, "MULTA") * valor) +
                       " diários, referentes a mora.");
    b.Instrucoes.Add("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.");
  }
  if (OpcaoValor == 2) {
    b.Instrucoes.Add("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
    b.Instrucoes.Add("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
  }

  b.Sacado.Nome = Texto(t, "NOME_CLIENTE");
  // A person's number goes as stored; a company's passes through NumeroQuinzeDigitos first.
  if (Texto(t, "TIPO_INSCRICAO") == "F") {
    b.Sacado.TipoInscricao = tiPessoaFisica;
    b.Sacado.NumeroCPFCGC = Texto(t, "CNPJ_CLIENTE");
  } else {
    b.Sacado.TipoInscricao = tiPessoaJuridica;
    b.Sacado.NumeroCPFCGC = NumeroQuinzeDigitos(Texto(t, "CNPJ_CLIENTE"));
  }
  b.Sacado.Endereco.Rua = Texto(t, "ENDERECO");
  b.Sacado.Endereco.CEP = Copy(Texto(t, "CEP"), 1, 8);
  b.Sacado.Endereco.Bairro = Texto(t, "BAIRRO");
  b.Sacado.Endereco.Cidade = Texto(t, "CIDADE");
  b.Sacado.Endereco.Estado = Copy(Texto(t, "UF"), 1, 2);

  // The allowance goes into its field only if the company allows it and the observation did not
  // already show it; otherwise the client would read it twice.
  b.DescontoAbatimento =
      Inteiro(*Q_Parametros, "DESCONTO_ABATIMENTO_BOLETO") == 1 && ObservacaoValorAbatimento == 0 ? Numero(t, "DESCONTO_ABATIMENTO") : 0;
  if (!Vazio(Banco_Correspondente) || Inteiro(t, "IMPRIME_SACADOR_AVALISTA") == 1) {
    b.SacadoAvalista.Nome = Texto(t, "SACADOR_AVALISTA");
    b.SacadoAvalista.NumeroCPFCGC = FormataDocumentoAvalista(Texto(t, "SACADOR_AVALISTA_CNPJ"));
  }
  if (Q_ParametrosFinanceiro->Active() && !Q_ParametrosFinanceiro->Eof())
    b.ImprimeComprovanteEntrega = Inteiro(*Q_ParametrosFinanceiro, "IMPRIME_COMPROVANTE_ENTREGA") == 1 ? aSim : aNao;

  // texts for storage
  textos.LinhaDigitavel = b.CodigoBarra().LinhaDigitavel;
  textos.LocalPagamento = Primeiros(b.LocalPagamento, 70);
  if (!Trim(textos.Observacao).empty()) {
    // Storage has eight instruction columns. An observation is split into sentences and the rest
    // after the eighth is dropped; without one, the first eight instruction lines are used, cut to
    // 70 characters.
    const std::vector<std::string> frases = SentencasObservacao(textos.Observacao);
    for (size_t i = 0; i < frases.size() && i < 8; ++i) textos.LinhasInstrucao[i] = frases[i];
  } else {
    for (int i = 0; i < 8 && i < b.Instrucoes.Count(); ++i) textos.LinhasInstrucao[i] = Primeiros(b.Instrucoes[i], 70);
  }
  return textos;
}

// ---------------------------------------------------------------- the run

void TF_eDocImpressaoBoleto::AbreTitulos(int OpcaoValor, TDateTime DataBase) {
  TQuery& t = *Q_Impressao_Boleto_Laser;
  t.Close();
  // Starting from the saved text keeps a second run from adding another ORDER BY to the first.
  t.SQL().SetText(sql_boleto_laser);
  // Both filters go off before one comes on, so the state does not depend on what the text held.
  // CRITERIO-00 takes the titles listed in CLAUSULA_IN under key 10, so the caller must have put
  // its selection there beforehand.
  AlternaTrechoSQL(t, {"CRITERIO-00", "CRITERIO-01"}, false);
  AlternaTrechoSQL(t, {"CRITERIO-00"}, true);
  t.SQL().SetText(t.SQL().Text() + " ORDER BY t.sequencial_titulo_receber ");
  t.ParamByName("DATA_BASE").SetAsDate(DataBase);
  t.ParamByName("OPCAO_VALOR").SetAsInteger(OpcaoValor);
  t.Open();
}

void TF_eDocImpressaoBoleto::AbreParametros() {
  TQuery& t = *Q_Impressao_Boleto_Laser;
  Q_ParametrosFinanceiro->Close();
  // The parameters come from the row the title query stands on. GerarBoleto calls this once,
  // before its loop, so the first title's company supplies them for the run. The issuer data uses
  // EMPRESA_LOCAL instead of CODIGO_EMPRESA.
  Q_ParametrosFinanceiro->ParamByName("CODIGO_EMPRESA").SetAsFloat(Numero(t, "CODIGO_EMPRESA"));
  Q_ParametrosFinanceiro->Open();
  Q_Parametros->Close();
  Q_Parametros->ParamByName("codigo_empresa").SetAsFloat(Numero(t, "CODIGO_EMPRESA"));
  Q_Parametros->Open();
  Q_DadosCedente->Close();
  Q_DadosCedente->ParamByName("EMPRESA").SetAsFloat(Numero(t, "EMPRESA_LOCAL"));
  Q_DadosCedente->Open();
}

void TF_eDocImpressaoBoleto::ConfereBancoConta() {
  TDataSet& t = *Q_Impressao_Boleto_Laser;
  // A title with a supplier authorization code needs neither bank nor account here. GerarBoleto
  // also looks for its stored slip first, even when asked to generate again.
  if (!Trim(Texto(t, "SUPPLIER_CODIGO_AUTORIZACAO")).empty()) return;
  if (Nulo(t, "CODIGO_BANCO")) {
    MessageDlg("O título referente a nota " + Texto(t, "NOTA_SAIDA") + " não esta relacionado a nenhum banco!", mtError, Buttons({mbOK}));
    // Abort raises the silent VCL exception, so the run stops here without a second message.
    Abort();
  }
  if (Nulo(t, "CONTA_CORRENTE_DEFAULT")) {
    MessageDlg("Não existe Conta Corrente cadastrada no título e nenhuma conta default neste banco!", mtError, Buttons({mbOK}));
    Abort();
  }
}

void TF_eDocImpressaoBoleto::PreparaTitulo() {
  TDataSet& t = *Q_Impressao_Boleto_Laser;
  Seq_Titulo = Numero(t, "SEQUENCIAL_TITULO_RECEBER");
  Codigo_Banco = Numero(t, "CODIGO_BANCO");
  // No correspondent is kept as an empty Variant and not as 0. Vazio depends on this when the
  // number range and the observation's bank are chosen.
  Banco_Correspondente = Nulo(t, "BANCO_CORRESPONDENTE") ? Variant() : Variant(Numero(t, "BANCO_CORRESPONDENTE"));
  conta_correspondente = Nulo(t, "SEQ_CONTA_CORRESPONDENTE") ? Variant() : Variant(Numero(t, "SEQ_CONTA_CORRESPONDENTE"));
  // Comes with the row's other data because PreencheBoleto reads the agency query and then closes
  // it.
  AbreAgenciaBoleto();
}

bool TF_eDocImpressaoBoleto::GerarBoleto(const std::string& Origem, const std::string& Operacao, int OpcaoValor,
                                         TDateTime DataBase, const std::string& Justificativa, bool regerar, bool Enviar,
                                         bool SomenteLinhaDigitavel) {
  TQuery& t = *Q_Impressao_Boleto_Laser;
  TStringList imprimir, instrucoes;
  bool imprimeNoFim = false, resultado = true;

  VDivergenciaHomologacao = false;
  AbreTitulos(OpcaoValor, DataBase);
  t.First();
  if (t.Eof()) {
    MessageDlg("Não há boletos a serem impressos!", mtError, Buttons({mbOK}));
    Abort();
  }
  // Checks the first title before libraries are installed and parameters opened, so a plain data
  // error shows up at once.
  ConfereBancoConta();
  try {
    // A failed installation is reported and the run goes on.
    if (!DLLDisponivel("PDFSplitMerge.DLL") || !DLLDisponivel("pdfkit.dll")) InstalaPDFSplitMerge(false);
  } catch (const Exception&) {
    MessageDlg("É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ", mtError,
               {mbOK});
  }
  AbreParametros();

  for (; !t.Eof(); t.Next()) {
    const double titulo = Numero(t, "SEQUENCIAL_TITULO_RECEBER");
    // every title, not only the first: a later one without bank or account
    // would otherwise draw a number and fail half-way
    ConfereBancoConta();
    // Titles not yet approved stop the whole run, unless the caller wants the payment line alone.
    // The query reads a null status as approved.
    if (Texto(t, "SITUACAO_APROVACAO") != "A" && !SomenteLinhaDigitavel) {
      MessageDlg("Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!",
                 mtError, Buttons({mbOK}));
      Abort();
    }
    const bool enviar = Enviar;
    imprimeNoFim = true;
    V_DadosAgenciaBoleto.clear();
    V_PostoAgencia.clear();
    V_ObservacaoBoleto.clear();
    // A title with a supplier code does not skip the search for a stored slip, even when
    // regeneration is asked for. If none is found, the empty path still leads to building a new
    // one.
    const bool gerar = regerar && Trim(Texto(t, "SUPPLIER_CODIGO_AUTORIZACAO")).empty();
    std::string caminho;
    if (!gerar) caminho = carregarBoleto(titulo);
    if (!caminho.empty()) {
      // Operation N sends a notification for the stored slip; other operations just add it to the
      // print batch.
      if (Operacao == "N") {
        if (GerarNotificacaoEnvioBoleto(titulo, enviar)) resultado = true;
        else resultado = false, imprimeNoFim = false;
      } else {
        resultado = true;
      }
    } else {
      // Must run before the number is drawn and the slip filled: it sets the bank, the
      // correspondent and the agency row the next steps use.
      PreparaTitulo();
      NumeroBoletoTitulo = ObtemNossoNumero();
      // The number range checked belongs to the correspondent bank and account when there is one,
      // otherwise to the title's own.
      if (!Vazio(Banco_Correspondente)) {
        banco_NN = Banco_Correspondente.AsFloat();
        sequencial_conta = Numero(t, "SEQ_CONTA_CORRESPONDENTE");
      } else {
        banco_NN = Codigo_Banco;
        sequencial_conta = Numero(t, "SEQ_CONTA_CORRENTE_DEFAULT");
      }
      VerificaFaixa(banco_NN, sequencial_conta);
      if (Inteiro(t, "UTILIZA_COBREBEMX") == 1) {
        // For bank 104 the component gets the number without its first character: "2123" is passed
        // as "123".
        if (Codigo_Banco == 104 && !NumeroBoletoTitulo.empty()) NumeroBoletoTitulo.erase(0, 1);
        ImprimeBoletoCobreBemX();
        // The component has already printed this title. Abort leaves the run here, so the store,
        // notify and batch steps below belong to the other path.
        Abort();
      }
      const TTextosBoleto textos = PreencheBoleto(OpcaoValor);

      VDivergenciaHomologacao = false;
      // The approved settings are looked up for the account that collects: the correspondent one
      // if present, else the default.
      const double contaHomologada = Nulo(t, "SEQ_CONTA_CORRESPONDENTE") ? Numero(t, "SEQ_CONTA_CORRENTE_DEFAULT")
                                                                         : Numero(t, "SEQ_CONTA_CORRESPONDENTE");
      const double especie = Numero(t, "ID_ESPECIE_COBRANCA");
      // Does nothing when the settings still match. Otherwise it shows the message, prints the
      // report of differences and raises the flag that makes the loop skip the title.
      auto divergencia = [&] {
        if (!ExisteDivergenciaHomologacao(contaHomologada, especie, titulo)) return;
        TF_Rel_DivergenciaHomologacao relatorio(this);
        MessageDlg("Chave inválida! Não é possível gerar o boleto porque a parametrização homologada foi alterada!", mtError, Buttons({mbOK}));
        relatorio.Pr_ImprimeDivergenciaHomologacao(contaHomologada, especie, titulo);
        VDivergenciaHomologacao = true;
      };
      try {
        ValidaHomologacaoBoleto(*this);
      } catch (...) {
        // Shows the differences before the error goes on, so the user sees the cause as well as
        // the refusal.
        divergencia();
        throw;
      }
      divergencia();
      // Nothing is stored, mailed or printed for this title, but the loop goes on to the next. Its
      // number was already drawn above.
      if (VDivergenciaHomologacao) continue;

      try {
        // The order matters: the file must exist before it is stored, and storing comes before the
        // mail so that a client is not notified of a slip that failed to save. An error in either
        // step stops the run.
        caminho = gbBoleto->GerarPDF("X", Origem, &instrucoes);
        GravaBoletoGerado(caminho, Origem, instrucoes, textos, Justificativa, Numero(t, "VALOR"), titulo);
        resultado = true;
        GerarNotificacaoEnvioBoleto(titulo, caminho, enviar);
      } catch (...) {
        resultado = false;
        throw;
      }
    }
    // Stored and new slips join the same batch, in the order of the titles.
    if (!caminho.empty()) imprimir.Add(caminho);
  }
  // The outcome of printing replaces the result gathered in the loop. When the last title's
  // notification failed, printing is skipped and that false is returned.
  if (imprimeNoFim) resultado = ImprimeBoletosGerados(imprimir);
  return resultado;
}

// ---------------------------------------------------------------- stored slips

bool TF_eDocImpressaoBoleto::GravaBoletoGerado(const std::string& Caminho, const std::string& Origem,
                                               const TStrings& Instrucoes, const TTextosBoleto& Textos,
                                               const std::string& Justificativa, double Valor, double SequencialTitulo) {
  const std::string bytes = rtl::ReadFileBytes(Caminho);
  const std::vector<uint8_t> blob(bytes.begin(), bytes.end());
  std::string linhas;
  // The assignment list for the UPDATE: ", LINHA_INSTRUCAO_1 = :L1" and so on to 8. The INSERT
  // needs columns and values apart, so it builds its own two lists with the same parameter names.
  for (int i = 1; i <= 8; ++i) linhas += ", LINHA_INSTRUCAO_" + std::to_string(i) + " = :L" + std::to_string(i);
  // Called after either SQL text is set, because the parameters come from that text. The array
  // counts from 0 and the names from 1, so element 0 goes to L1.
  auto liga = [&](TQuery& q) {
    for (int i = 0; i < 8; ++i) q.ParamByName("L" + std::to_string(i + 1)).SetAsString(Textos.LinhasInstrucao[i]);
  };
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  // An item has a single slip, which is overwritten. A title gets a new row at each generation, so
  // earlier slips stay and carregarBoleto picks the latest.
  if (ID_SERASA_PEFIN_ITEM != 0) {
    q.SQL().SetText("UPDATE ZELOR_FIN.SERASA_PEFIN_ITEM SET BOLETO_IMPRESSO = :BOLETO, NOME_ARQUIVO = :NOME, "
                    "LINHA_DIGITAVEL = :LINHA" + linhas + ", LOCAL_PAGAMENTO = :LOCAL WHERE ID_SERASA_PEFIN_ITEM = :ITEM");
    q.ParamByName("ITEM").SetAsFloat(ID_SERASA_PEFIN_ITEM);
    q.ParamByName("LINHA").SetAsString(Textos.LinhaDigitavel);
    q.ParamByName("LOCAL").SetAsString(Textos.LocalPagamento);
  } else {
    std::string colunas, valores;
    for (int i = 1; i <= 8; ++i) {
      colunas += ", LINHA_INSTRUCAO_" + std::to_string(i);
      valores += ", :L" + std::to_string(i);
    }
    q.SQL().SetText("INSERT INTO ZELOR_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, "
                    "NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, MENSAGEM_COMPLETA, "
                    "JUSTIFICATIVA" + colunas + ") VALUES (ZELOR_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME, :BOLETO, "
                    "USER, SYSDATE, :ORIGEM, :VALOR, :MENSAGEM, :JUSTIFICATIVA" + valores + ")");
    q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    q.ParamByName("ORIGEM").SetAsString(Origem);
    q.ParamByName("VALOR").SetAsFloat(Valor);
    std::string mensagem;
    // The full message keeps the instruction lines in order, with CRLF after each one, the last
    // included.
    for (int i = 0; i < Instrucoes.Count(); ++i) mensagem += Instrucoes[i] + "\r\n";
    q.ParamByName("MENSAGEM").SetAsString(mensagem);
    q.ParamByName("JUSTIFICATIVA").SetAsString(Justificativa);
  }
  // Just the name is stored, without the folder; loading writes the file to the temporary folder
  // of whoever opens it.
  q.ParamByName("NOME").SetAsString(ExtractFileName(Caminho));
  q.ParamByName("BOLETO").SetAsBlob(blob);
  liga(q);
  q.ExecSQL();
  // The title keeps the payment line of its newest slip. For an item the line was already written
  // by the UPDATE above.
  if (ID_SERASA_PEFIN_ITEM == 0) {
    TQuery u(nullptr);
    u.DatabaseName = "Data_Base";
    u.SQL().SetText("UPDATE ZELOR_FIN.TITULO_RECEBER SET LINHA_DIGITAVEL_BOLETO = :LINHA WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO");
    u.ParamByName("LINHA").SetAsString(Textos.LinhaDigitavel);
    u.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    u.ExecSQL();
  }
  // Failures leave as exceptions from the calls above, so a return means both statements ran.
  return true;
}

std::string TF_eDocImpressaoBoleto::carregarBoleto(double SequencialTitulo) {
  // A failure of any kind comes back as an empty path, just like a title without a slip.
  // GerarBoleto answers either by building a new slip.
  try {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    // The newest slip comes first; the id settles two slips created in the same second, which DATE
    // columns cannot tell apart.
    q.SQL().SetText("SELECT BOLETO_IMPRESSO, NOME_ARQUIVO FROM ZELOR_FIN.TITULO_RECEBER_BOLETO "
                    "WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO ORDER BY DATA_CRIACAO DESC, ID_TITULO_RECEBER_BOLETO DESC");
    q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    q.Open();
    if (q.Eof()) return "";
    std::string nome = NomeArquivoGuardado(Texto(q, "NOME_ARQUIVO"));
    // A slip saved without a usable name gets a generated one, since the PDF needs a file name to
    // be written out.
    if (nome.empty()) nome = NomeArquivoBoleto(SequencialTitulo);
    const std::vector<uint8_t> bytes = q.FieldByName("BOLETO_IMPRESSO").AsBytes();
    const std::string caminho = PastaTemporaria() + nome;
    rtl::WriteFileBytes(caminho, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return caminho;
  } catch (const std::exception&) {
    return "";
  }
}

bool TF_eDocImpressaoBoleto::ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar) {
  // False covers both a title without a stored slip and a failure to open or print it, without a
  // message to the user.
  try {
    const std::string caminho = carregarBoleto(SequencialTitulo);
    if (caminho.empty()) return false;
    if (Visualizar) AbreArquivo(caminho);
    else ImprimeArquivo(caminho);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TF_eDocImpressaoBoleto::ImprimeBoletosGerados(const TStrings& Boletos) {
  try {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    // The current database user's own setting decides between screen and printer: "V" opens the
    // file, and anything else, or no employee record, leaves the choice to Imprimir.
    q.SQL().SetText("SELECT MODO_EMISSAO_DOCUMENTO_EDOC FROM ZELOR_RH.FUNCIONARIO WHERE TRIM(USERNAME) = TRIM(USER)");
    q.Open();
    const bool visualiza = !q.Eof() && Texto(q, "MODO_EMISSAO_DOCUMENTO_EDOC") == "V";
    // An empty batch is told to the user but counts as success.
    if (Boletos.Count() == 0) {
      MessageDlg("Nenhum Boleto a Ser Impresso!", mtInformation, Buttons({mbOK}));
      return true;
    }
    // Files no longer on disk are left out, so one lost slip does not keep the others from being
    // joined.
    std::vector<std::string> existentes;
    for (int i = 0; i < Boletos.Count(); ++i)
      if (FileExists(Boletos[i])) existentes.push_back(Boletos[i]);
    const std::string juntos = JuntaPDFs(existentes, "Merge.pdf");
    if (visualiza || Imprimir == 0) AbreArquivo(juntos);
    else ImprimeArquivo(juntos);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TF_eDocImpressaoBoleto::EmailsFinanceirosEntidade(double IdEntidade) {
  qryEntidade->Close();
  qryEntidade->ParamByName("id_entidade").SetAsFloat(IdEntidade);
  qryEntidade->Open();
  std::string emails;
  // Addresses are joined with ";" in the order they were registered. No address gives empty text,
  // which the notification below treats as nobody to send to.
  for (; !qryEntidade->Eof(); qryEntidade->Next()) emails += (emails.empty() ? "" : ";") + Texto(*qryEntidade, "EMAIL");
  qryEntidade->Close();
  return emails;
}

bool TF_eDocImpressaoBoleto::GerarNotificacaoEnvioBoleto(double SequencialTitulo, const std::string& Caminho, bool Enviar) {
  // True also means "nothing to send": not requested, or the company does not mail slips. False is
  // left for a notification that could not be made.
  if (!Enviar) return true;
  {
    TQuery q(nullptr);
    q.DatabaseName = "Data_Base";
    q.SQL().SetText("SELECT COUNT(*) QTDE FROM ZELOR_FIN.TITULO_RECEBER T JOIN ZELOR_FIN.PARAMETROS P ON P.CODIGO_EMPRESA = "
                    "T.CODIGO_EMPRESA AND P.ENVIAR_EMAIL_BOLETO = 1 WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO");
    q.ParamByName("TITULO").SetAsFloat(SequencialTitulo);
    q.Open();
    if (q.FieldByName("QTDE").AsInteger() == 0) return true;
  }
  TQuery& d = *qryDadosEmail;
  d.Close();
  d.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(SequencialTitulo);
  d.Open();
  // This query also joins client and company, so it can be empty even though the count above found
  // the title.
  if (d.Eof()) {
    MessageDlg("ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.", mtWarning, Buttons({mbOK}));
    return true;
  }
  const std::string destinatarios = EmailsFinanceirosEntidade(Numero(d, "ID_ENTIDADE"));
  TF_Notify notify(this);
  // The request stays owned here, while the list below receives a plain pointer. It must outlive
  // the call to notificar, which this scope ensures.
  auto pedido = std::make_unique<TNotificacoes>();
  TStringList lista;
  pedido->chave = Variant(SequencialTitulo);
  pedido->tabela = Variant("ZELOR_FIN.TITULO_RECEBER");
  pedido->remetente = Variant(Texto(d, "REMETENTE_DEFAULT"));
  pedido->destinatario = Variant(destinatarios);
  pedido->assunto = Variant(Texto(d, "ASSUNTO"));
  pedido->mensagem = Variant(Texto(d, "MENSAGEM"));
  pedido->nome = Variant(Texto(d, "RAZAO_SOCIAL"));
  pedido->codigoEmpresa = Variant(Numero(d, "CODIGO_EMPRESA"));
  pedido->idProcesso = Variant(Numero(d, "ID_PROCESSO_NOTIFICACAO"));
  pedido->Entidade->idEntidade = Variant(Numero(d, "ID_ENTIDADE"));
  TEntidade& e = *pedido->Entidade;
  // Tag and column share the name, so the column EMPRESA_CNPJ fills the tag <EMPRESA_CNPJ>.
  for (const char* c : {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP", "EMPRESA_UF", "EMPRESA_CIDADE"})
    e.adicionarTag(Variant(std::string("<") + c + ">"), Variant(Texto(d, c)));
  e.adicionarTag(Variant("<CLIENTE_CNPJ>"), Variant(Texto(d, "CLIENTE_CNPJ")));
  e.adicionarTag(Variant("<CLIENTE_RAZAO_SOCIAL>"), Variant(Texto(d, "RAZAO_SOCIAL")));
  // These client tags are registered with empty values, since no balance or credit figures are
  // read here.
  for (const char* c : {"LISTA_ATRASADOS", "TOTAL_ATRASADOS", "LISTA_VENCER", "TOTAL_VENCER", "LISTA_ABERTOS", "TOTAL_ABERTOS",
                        "LIMITE_CREDITO", "SALDO_LIMITE_CREDITO"})
    e.adicionarTag(Variant(std::string("<CLIENTE_") + c + ">"), Variant(""));
  e.adicionarTag(Variant("<TITULO_DATA_VENCIMENTO>"),
                 Variant(Nulo(d, "DATA_VENCIMENTO") ? "" : DateToStr(d.FieldByName("DATA_VENCIMENTO").AsDateTime())));
  e.adicionarTag(Variant("<TITULO_NUMERO_NOTA>"), Variant(Texto(d, "NOTA_SAIDA")));
  // A slip just generated comes with its path; otherwise the stored one is written out again.
  // Without either, the message goes without an attachment.
  const std::string caminho = Caminho.empty() ? carregarBoleto(SequencialTitulo) : Caminho;
  if (!caminho.empty()) {
    auto* anexo = new TAnexo();
    anexo->nomeArquivo = Variant(ExtractFileName(caminho));
    anexo->caminhoArquivo = Variant(caminho);
    anexo->tamanhoArquivo = Variant(notify.getTamanhoArquivoFormatado(caminho));
    pedido->ListaAnexos->AddObject(ExtractFileName(caminho), anexo);
    e.adicionarTag(Variant("<LISTA_ANEXO>"), Variant(ExtractFileName(caminho)));
  }
  // A missing recipient or sender gives up here, before the request is handed over.
  if (Trim(destinatarios).empty() || Trim(Texto(d, "REMETENTE_DEFAULT")).empty()) return false;
  lista.AddObject(FloatToStr(SequencialTitulo), pedido.get());
  return notify.notificar(&lista);
}

void TF_eDocImpressaoBoleto::VerificaFaixa(double Banco, double Conta) { VerificaFaixaNossoNumero(Banco, Conta); }

// ---------------------------------------------------------------- automation component

namespace {

std::string Ambiente(const char* nome, const char* padrao) {
  const char* v = std::getenv(nome);
  // A variable that is set but empty counts as not set and gives the default.
  return v && *v ? v : padrao;
}

}  // namespace

std::string TF_eDocImpressaoBoleto::BuscaHtmlBoletoCobreBemX(double Banco) {
  TQuery q(nullptr);
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT HTML_BOLETO_COBREBEMX FROM ZELOR_FIN.BANCO WHERE CODIGO_BANCO = :BANCO "
                  "AND HTML_BOLETO_COBREBEMX IS NOT NULL");
  q.ParamByName("BANCO").SetAsFloat(Banco);
  q.Open();
  // Empty text means the bank has no layout of its own, and IncluiDocumentoCobreBemX then picks
  // the component's standard one.
  return q.Eof() ? "" : Texto(q, "HTML_BOLETO_COBREBEMX");
}

void TF_eDocImpressaoBoleto::ImprimeBoletoCobreBemX() {
  CobreBemX = CreateOleObject("CobreBemX.ContaCorrente");
  // The account comes before the document because the document step reads the component's number
  // mask, and printing comes last, once both are in place.
  ConfiguraContaCobreBemX();
  IncluiDocumentoCobreBemX();
  // The component's print hook is set before the call, so the file goes out through the same
  // routine as the other slips.
  TObjetoAutomacao::ImprimeArquivo = [](const std::string& arquivo) { return ImprimeArquivo(arquivo); };
  CobreBemX->Chama("ImprimeBoletosSemPreview");
}

void TF_eDocImpressaoBoleto::ConfiguraContaCobreBemX() {
  TDataSet& t = *Q_Impressao_Boleto_Laser;
  TObjetoAutomacao& c = *CobreBemX;
  // Needs Q_ParametrosFinanceiro open on the company's row, which AbreParametros does earlier in
  // the run.
  if (Nulo(*Q_ParametrosFinanceiro, "CAMINHO_IMAGENS_COBREBEMX")) {
    MessageDlg("É necessário informar o caminho das imagens nos Parâmetros Financeiro! ", mtError, Buttons({mbOK}));
    Abort();
  }
  AbreAgenciaBoleto();
  c.Set("CodigoAgencia", Variant(Texto(*Q_AgenciaBoleto, "CODIGO_AGENCIA_DEFAULT")));
  // A digit is added after a hyphen only when there is one: "1234" with "5" becomes "1234-5", and
  // with a blank digit it stays "1234".
  if (!Trim(Texto(*Q_AgenciaBoleto, "DIGITO_AGENCIA_DEFAULT")).empty())
    c.Set("CodigoAgencia", Variant(VarToStr(c.Get("CodigoAgencia")) + "-" + Texto(*Q_AgenciaBoleto, "DIGITO_AGENCIA_DEFAULT")));
  c.Set("NumeroContaCorrente", Variant(Texto(t, "CONTA_CORRENTE_DEFAULT") + "-" + Texto(t, "DIGITO_CONTA_CORRENTE_DEFAULT")));
  c.Set("CodigoCedente", Variant(Trim(Texto(t, "CODIGO_CEDENTE_FORMATADO"))));
  // Fixed range values. The title's own number is given to the document itself in
  // IncluiDocumentoCobreBemX.
  c.Set("InicioNossoNumero", Variant(std::string("1")));
  c.Set("FimNossoNumero", Variant(std::string("4")));
  c.Set("ProximoNossoNumero", Variant(std::string("2")));
  // the component sends no e-mail here; these are its settings all the same
  const std::string email = "PadroesBoleto.PadroesBoletoEmail.";
  c.Set(email + "SMTP.Servidor", Variant(std::string("localhost")));
  c.Set(email + "SMTP.Porta", Variant(25));
  // User and password come from the environment and the secret store; a missing one becomes empty
  // text and not an error.
  c.Set(email + "SMTP.Usuario", Variant(Ambiente("ZELOR_SLIP_COMPONENT_SMTP_USER", "")));
  c.Set(email + "SMTP.Senha",
        Variant(rtl::ReadSecretFromEnv("ZELOR_SERVICE_SECRETS", "SLIP_COMPONENT_SMTP_PASSWORD").value_or("")));
  const std::string imagens = Ambiente("ZELOR_SLIP_COMPONENT_IMAGES_URL", "http://localhost");
  c.Set(email + "URLImagensCodigoBarras", Variant(imagens + "/imagenscbe/"));
  c.Set(email + "URLLogotipo", Variant(imagens + "/banners/BannerCBE.gif"));
  c.Set(email + "PadroesEmail.Assunto", Variant(std::string("Boleto de Cobrança")));
  c.Set(email + "PadroesEmail.EmailFrom.Endereco", Variant(Texto(t, "EMAIL_FINANCEIRO")));
  c.Set(email + "PadroesEmail.EmailFrom.Nome", Variant(Texto(t, "NOME_EMPRESA")));
  c.Set(email + "PadroesEmail.FormaEnvio", Variant(0));
  std::string pasta = Texto(*Q_ParametrosFinanceiro, "CAMINHO_IMAGENS_COBREBEMX");
  // The folder must end in a backslash, because the logo's file name is appended straight to it:
  // "C:\img" becomes "C:\img\" and then "C:\img\BannerCBX.gif".
  if (pasta.empty() || pasta.back() != '\\') pasta += '\\';
  CaminhoExe = Variant(pasta);
  c.Set("PadroesBoleto.PadroesBoletoImpresso.CaminhoImagensCodigoBarras", Variant(pasta));
  CaminhoExe = Variant(pasta + "BannerCBX.gif");
  c.Set("PadroesBoleto.PadroesBoletoImpresso.ArquivoLogotipo", CaminhoExe);
  c.Set("PadroesBoleto.PadroesBoletoImpresso.MargemSuperior", Variant(3));
}

void TF_eDocImpressaoBoleto::IncluiDocumentoCobreBemX() {
  TDataSet& t = *Q_Impressao_Boleto_Laser;
  TObjetoAutomacao& c = *CobreBemX;
  // Empties the component's list, so that the print call finds this title's document and no
  // earlier one.
  c.Chama("DocumentosCobranca.Clear");
  const std::string html = BuscaHtmlBoletoCobreBemX(Numero(t, "CODIGO_BANCO"));
  const std::string impresso = "PadroesBoleto.PadroesBoletoImpresso.";
  if (!html.empty()) {
    c.Set(impresso + "LayoutBoleto", Variant(std::string("PadraoReciboPersonalizado")));
    c.Set(impresso + "HTMLReciboPersonalizado", Variant(html));
  } else {
    c.Set(impresso + "LayoutBoleto", Variant(std::string("CarnetReciboTopo")));
  }

  Q_Observacao_Banco->Close();
  // Same choice of bank as in PreencheBoleto: the correspondent first, then the title's own.
  Q_Observacao_Banco->ParamByName("BANCO").SetAsFloat(Vazio(Banco_Correspondente) ? Codigo_Banco : Banco_Correspondente.AsFloat());
  TParam& seq = Q_Observacao_Banco->ParamByName("SEQUENCIAL_CONTA_CORRENTE");
  if (Nulo(t, "SEQ_CONTA_CORRENTE_DEFAULT")) seq.Clear();
  else seq.SetAsFloat(Numero(t, "SEQ_CONTA_CORRENTE_DEFAULT"));
  Q_Observacao_Banco->Open();
  // The substitution below is given option 0 whatever option the run has, so the standard
  // allowance sentence can appear here even when the amount printed is the open or updated one.
  ObservacaoValorAbatimento = ObservacaoDiasProtesto = 0;
  std::string observacao;
  if (!Q_Observacao_Banco->Eof() && !Nulo(*Q_Observacao_Banco, "OBSERVACAO_BOLETO"))
    observacao = SubstituiVariaveisBoleto(t, Texto(*Q_Observacao_Banco, "OBSERVACAO_BOLETO"),
                                          Inteiro(*Q_Observacao_Banco, "GERAR_OBS_PADRAO_VARIAVEIS"), 0,
                                          ObservacaoValorAbatimento, ObservacaoDiasProtesto);
  Q_Observacao_Banco->Close();

  // Add returns the new document's index, and the path text built from it reaches that document.
  // The address entry further down works the same way.
  const int indice = c.Chama("DocumentosCobranca.Add").AsInteger();
  std::shared_ptr<TObjetoAutomacao> documento = c.Objeto("DocumentosCobranca[" + std::to_string(indice) + "]");
  TObjetoAutomacao& d = *documento;
  d.Set("NumeroDocumento", Variant(NomeArquivoValido(Texto(t, "NUMERO_DOCUMENTO"))));
  d.Set("NomeSacado", Variant(Texto(t, "NOME_CLIENTE")));
  // The type of person chooses which property receives the number: F fills the CPF one, the rest
  // the CNPJ one.
  d.Set(Texto(t, "TIPO_INSCRICAO") == "F" ? "CPFSacado" : "CNPJSacado", Variant(Texto(t, "CNPJ_CLIENTE")));
  d.Set("EnderecoSacado", Variant(Texto(t, "ENDERECO")));
  d.Set("BairroSacado", Variant(Texto(t, "BAIRRO")));
  d.Set("CidadeSacado", Variant(Texto(t, "CIDADE")));
  d.Set("EstadoSacado", Variant(Texto(t, "UF")));
  d.Set("CepSacado", Variant(Texto(t, "CEP")));
  // Today's date serves as both document and processing date here, whereas PreencheBoleto uses the
  // title's issue date for the document.
  const std::string hoje = FormatDateTime("dd/mm/yyyy", Date());
  d.Set("DataDocumento", Variant(hoje));
  if (!Nulo(t, "DATA_VENCIMENTO")) d.Set("DataVencimento", Variant(FormatDateTime("dd/mm/yyyy", Data(t, "DATA_VENCIMENTO"))));
  d.Set("DataProcessamento", Variant(hoje));
  d.Set("ValorDocumento", Variant(Numero(t, "VALOR")));
  const bool percentualMora = Calculo_Mora == "METODO_C";
  // MORA_DIARIA is passed as stored and the property name says how to read it, as a percentage or
  // as an amount. PreencheBoleto does that conversion itself.
  d.Set(percentualMora ? "PercentualJurosDiaAtraso" : "ValorJurosDiaAtraso", Variant(Numero(t, "MORA_DIARIA")));
  d.Set(Calculo_Multa == "METODO_A" ? "PercentualMultaAtraso" : "valorMultaAtraso", Variant(Numero(t, "MULTA")));
  // The same rule as the allowance in PreencheBoleto: left at zero when the observation already
  // shows it.
  d.Set("ValorDesconto", Variant(Inteiro(*Q_Parametros, "DESCONTO_ABATIMENTO_BOLETO") == 1 && ObservacaoValorAbatimento == 0
                                     ? Numero(t, "DESCONTO_ABATIMENTO")
                                     : 0.0));
  // a percentage of daily interest is kept: clearing it would print no interest
  if (!percentualMora) d.Set("PercentualJurosDiaAtraso", Variant(0.0));
  d.Set("ValorOutrosAcrescimos", Variant(0.0));
  d.Set("PadroesBoleto.Demonstrativo", Variant(std::string()));
  d.Set("PadroesBoleto.InstrucoesCaixa", Variant(observacao));
  const int email = d.Chama("EnderecosEmailSacado.Add").AsInteger();
  std::shared_ptr<TObjetoAutomacao> endereco = d.Objeto("EnderecosEmailSacado[" + std::to_string(email) + "]");
  // The entry carries the client's name with an empty address.
  endereco->Set("Nome", d.Get("NomeSacado"));
  endereco->Set("Endereco", Variant(std::string()));
  for (const char* k : {"Imprime", "EnviaEmail", "GravaRemessa"})
    d.Set(std::string("ControleProcessamentoDocumento.") + k, Variant(0));
  d.Set("NossoNumero", Variant(NumeroBoletoTitulo));
  // The mask property holds a length as text. With a mask of 10, a number of 10 characters is
  // taken to lack its check digit and the component is asked to work it out; one of 11 is taken to
  // include it.
  if (!NumeroBoletoTitulo.empty() &&
      static_cast<double>(Length(NumeroBoletoTitulo)) < StrToFloat(VarToStr(c.Get("MascaraNossoNumero"))) + 1)
    d.Set("CalculaDacNossoNumero", Variant(true));
  // Read back from the component and not from our own field, so the check covers the number it
  // really holds. Empty or zero stops the slip before it is printed.
  const std::string lido = VarToStr(d.Get("NossoNumero"));
  if (lido.empty() || StrToFloat(lido) == 0) {
    MessageDlg("Nosso Número em branco ou Inválido (" + NumeroBoletoTitulo + ")", mtError, Buttons({mbOK}));
    Abort();
  }
}
