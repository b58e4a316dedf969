// Routines the sales-parameters editor calls: the companies a user may see,
// hours shown from their fraction of a day, and the credit reprocessing of
// the largest accumulation and exposure (each run leaves a row of its own).
#include <cmath>
#include <cstdio>
#include <string>

#include "erpdb/packages/Packages.h"

namespace erpdb::packages {
namespace {

using oracle::Args;
using oracle::OraType;
using oracle::Session;
using oracle::Value;

Value DateOrNull(const Args& a, size_t i) { return a.IsNull(i) ? Value::Null() : a[i]; }

}  // namespace

void RegisterZelorVenParametros(oracle::Registry& r) {
  // 1 when the connected user may see the company, else 0.
  r.Function("ZELOR.PERMISSAO_EMPRESA", {{"P_CODIGO_EMPRESA", OraType::Number}}, OraType::Number,
             [](Session& s, Args& a) {
               Value v = s.Scalar(
                   "SELECT COUNT(*) FROM ZELOR.EMPRESAS_PERMITIDAS WHERE USUARIO = USER AND CODIGO_EMPRESA = :E",
                   {{"E", Value::Num(a.Number(0))}});
               return Value::Int(oracle::ValueToNumber(v) > 0 ? 1 : 0);
             });

  // "HH:MM" of a fraction of a day; Null stays Null.
  r.Function("ZELOR.CONVERTE_NUMERO_EM_HORAS", {{"P_NUMERO", OraType::Number}}, OraType::Varchar2,
             [](Session&, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               long minutos = std::lround(a.Number(0) * 1440.0);
               if (minutos < 0) minutos = 0;
               char buf[32];
               std::snprintf(buf, sizeof buf, "%02ld:%02ld", minutos / 60, minutos % 60);
               return Value::Str(buf);
             });

  // 1 when another account of the chart hangs under this one (its code a prefix), else 0.
  r.Function("ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", {{"P_CODIGO_CONTA_CONTABIL", OraType::Number}},
             OraType::Number, [](Session& s, Args& a) {
               Value v = s.Scalar(
                   "SELECT COUNT(*) FROM ZELOR_FIS.CONTA_CONTABIL F, ZELOR_FIS.CONTA_CONTABIL P "
                   "WHERE P.CODIGO_CONTA_CONTABIL = :C AND F.CODIGO_CONTA_CONTABIL <> P.CODIGO_CONTA_CONTABIL "
                   "AND F.CONTA LIKE P.CONTA || '.%'",
                   {{"C", Value::Num(a.Number(0))}});
               return Value::Int(oracle::ValueToNumber(v) > 0 ? 1 : 0);
             });

  r.Procedure("ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE",
              {{"P_CLIENTE", OraType::Number}, {"P_DATA_INICIO", OraType::Date}, {"P_DATA_FIM", OraType::Date}},
              [](Session& s, Args& a) {
                s.Exec("INSERT INTO ZELOR_FIN.CLIENTE_MAIOR_ACUMULO (CODIGO_CLIENTE, DATA_INICIO, DATA_FIM, "
                       "DATA_PROCESSAMENTO) VALUES (:C, :I, :F, SYSDATE)",
                       {{"C", Value::Num(a.Number(0))}, {"I", DateOrNull(a, 1)}, {"F", DateOrNull(a, 2)}});
                return Value();
              });
  r.Procedure("ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO",
              {{"P_CLIENTE", OraType::Number}, {"P_DATA_BASE", OraType::Date}}, [](Session& s, Args& a) {
                s.Exec("INSERT INTO ZELOR_FIN.CLIENTE_MAIOR_EXPOSICAO (CODIGO_CLIENTE, DATA_BASE, "
                       "DATA_PROCESSAMENTO) VALUES (:C, :B, SYSDATE)",
                       {{"C", Value::Num(a.Number(0))}, {"B", DateOrNull(a, 1)}});
                return Value();
              });
}

}  // namespace erpdb::packages
