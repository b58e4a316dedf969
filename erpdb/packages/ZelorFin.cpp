// Stand-alone routines of the schema ZELOR_FIN: currency rates, the texts the
// lists show for titles, agents and purchases, and sums over receipts.
#include <cmath>
#include <cstdio>
#include <string>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

// The additions or discounts (two columns each) of a receivable title's receipts.
std::string ReceiptSum(const std::string& a, const std::string& b) {
  const std::string cols = "NVL(" + a + ", 0) + NVL(" + b + ", 0)";
  return "SELECT NVL((SELECT SUM(" + cols + ") FROM ZELOR_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO), 0)"
         " + NVL((SELECT SUM(" + cols + ") FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO), 0)"
         " + NVL((SELECT SUM(" + cols + ") FROM ZELOR_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO), 0) FROM DUAL";
}

}  // namespace

void RegisterZelorFinSchema(Registry& r) {
  // The rate of a currency index on a day (today when left out): 1 for the
  // national currency (CONFIG_ZELOR.MOEDA_NACIONAL), else the day's row of
  // ZELOR_FIN.INDICE_COTACAO, which may hold 0 for a day not quoted yet.
  r.Function("ZELOR_FIN.VALOR_INDICE", {In("P_INDICE"), Opt("P_DATA", OraType::Date)}, OraType::Number,
             Guarded("ZELOR_FIN.VALOR_INDICE", [](Session& s, Args& a) -> Value {
               if (a.IsNull(0)) return Value::Null();
               const Value nacional = s.Scalar("SELECT MAX(MOEDA_NACIONAL) FROM ZELOR.CONFIG_ZELOR");
               if (!nacional.IsNull() && NumberOr0(nacional) == a.Number(0)) return Value::Int(1);
               const double dia = std::floor(DayOf(a[1], Today(s)));
               const std::vector<Value> row =
                   Row(s, "SELECT VALOR FROM ZELOR_FIN.INDICE_COTACAO WHERE CODIGO_INDICE = :P_INDICE AND DATA = :P_DIA",
                       {{"P_INDICE", a[0]}, {"P_DIA", Value::DateTime(dia)}});
               if (row.empty()) NotStored("ZELOR_FIN.VALOR_INDICE", "a cotação diária do índice " + a.Text(0));
               return row[0];
             }));

  // Beneficiary of a payable title: the favoured party, else the supplier,
  // else the ledger account of the title.
  SqlFunction(r, "ZELOR_FIN.DESCRICAO_TITULO", {In("P_SEQUENCIAL_TITULO_PAGAR")}, OraType::Varchar2,
              "SELECT NVL(T.RAZAO_SOCIAL_FAVORECIDO, NVL((SELECT F.RAZAO_SOCIAL FROM ZELOR_MAT.FORNECEDOR F "
              "WHERE F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR), (SELECT E.DESCRICAO FROM ZELOR_GER.EMPENHO E "
              "WHERE E.CODIGO_EMPENHO = T.CODIGO_EMPENHO))) FROM ZELOR_FIN.TITULO_PAGAR T "
              "WHERE T.SEQUENCIAL_TITULO_PAGAR = :P_SEQUENCIAL_TITULO_PAGAR");
  // Description of a receivable title: its customer's name, else its ledger account.
  SqlFunction(r, "ZELOR_FIN.DESCRICAO_TITULO_RECEBER", {In("P_TITULO")}, OraType::Varchar2,
              "SELECT NVL((SELECT C.RAZAO_SOCIAL FROM ZELOR_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = T.CODIGO_CLIENTE), "
              "(SELECT E.DESCRICAO FROM ZELOR_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = T.CODIGO_EMPENHO)) "
              "FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_TITULO");
  // An agent's company name; Null for no agent (0).
  SqlFunction(r, "ZELOR_FIN.DESCRICAO_REPRESENTANTE", {In("P_CODIGO_REPRESENTANTE")}, OraType::Varchar2,
              "SELECT RAZAO_SOCIAL FROM ZELOR_FIN.REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :P_CODIGO_REPRESENTANTE");

  // The instalment of a title as three digits: the number between the first
  // '-' of NUMERO_TITULO ('/' read as '-') and the next, "001" without one.
  r.Function("ZELOR_FIN.PARCELA", {In("P_TITULO")}, OraType::Varchar2, Guarded("ZELOR_FIN.PARCELA", [](Session& s, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               const Value numero = s.Scalar(
                   "SELECT NUMERO_TITULO FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO",
                   {{"P_TITULO", a[0]}});
               if (numero.IsNull()) return Value::Null();
               std::string text = oracle::ValueToText(numero);
               for (char& c : text)
                 if (c == '/') c = '-';
               std::string digits;
               const size_t first = text.find('-');
               if (first != std::string::npos)
                 for (size_t i = first + 1; i < text.size() && text[i] != '-'; ++i)
                   if (text[i] >= '0' && text[i] <= '9') digits += text[i];
               long long parcela = 1;
               if (!digits.empty() && digits.size() < 10) parcela = std::stoll(digits);
               char out[16];
               std::snprintf(out, sizeof out, "%03lld", parcela);
               return Value::Str(out);
             }));

  // The portfolio a title is in now: the portfolio of its collection kind.
  SqlFunction(r, "ZELOR_FIN.CARTEIRA_ATUAL", {In("P_TITULO")}, OraType::Varchar2,
              "SELECT TO_CHAR(E.CODIGO_CARTEIRA) FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.ESPECIE_COBRANCA E "
              "WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_TITULO AND E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA");

  // The ledger account number (CONTA) of a commitment for a company,
  // preferring the account linked to the cost object.
  SqlFunction(r, "ZELOR_FIN.PROCURA_CONTA_EMPENHO", {In("P_CODIGO_EMPENHO"), In("P_CODIGO_EMPRESA"), Opt("P_OBJETO_CUSTO")},
              OraType::Varchar2,
              "SELECT NVL((SELECT MIN(C.CONTA) FROM ZELOR_FIS.CONTA_CONTABIL C, ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO O "
              "WHERE C.CODIGO_EMPENHO = :P_CODIGO_EMPENHO AND C.CODIGO_EMPRESA = :P_CODIGO_EMPRESA "
              "AND O.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL AND O.CODIGO_OBJETO_CUSTO = :P_OBJETO_CUSTO), "
              "(SELECT MIN(C.CONTA) FROM ZELOR_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPENHO = :P_CODIGO_EMPENHO "
              "AND C.CODIGO_EMPRESA = :P_CODIGO_EMPRESA)) FROM DUAL");

  // "dd/mm/yyyy - value" of the customer's last purchase; Null without one.
  SqlFunction(r, "ZELOR_FIN.ULTIMA_COMPRA_DATA_VALOR", {In("P_CLIENTE")}, OraType::Varchar2,
              "SELECT TO_CHAR(ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_ULTIMA_COMPRA(:P_CLIENTE), 'DD/MM/YYYY') || ' - ' || "
              "TO_CHAR(ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.VALOR_ULTIMA_COMPRA(:P_CLIENTE), 'FM999G999G990D00') FROM DUAL "
              "WHERE ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.DATA_ULTIMA_COMPRA(:P_CLIENTE) IS NOT NULL");

  // The title's value converted by its profit-and-loss index at the date.
  SqlFunction(r, "ZELOR_FIN.VALOR_TITULO_LUCRO_PERDA", {In("P_TITULO"), Opt("P_DATA", OraType::Date)}, OraType::Number,
              "SELECT ROUND(T.VALOR * ZELOR_FIN.VALOR_INDICE(T.CODIGO_INDICE_LUCRO_PERDA, NVL(:P_DATA, TRUNC(SYSDATE))), 2) "
              "FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_TITULO");

  SqlFunction(r, "ZELOR_FIN.SOMA_ACRESCIMO_RECEBIDO", {In("P_TITULO")}, OraType::Number, ReceiptSum("ACRESCIMO1", "ACRESCIMO2"));
  SqlFunction(r, "ZELOR_FIN.SOMA_DESCONTO_RECEBIDO", {In("P_TITULO")}, OraType::Number, ReceiptSum("DESCONTO1", "DESCONTO2"));
}

}  // namespace erpdb::packages
