// ZELOR_FIN.PKG_TITULO_RECEBER: the amounts of a receivable title at a date,
// its bank number and its complementary titles. A title's receipts are the
// rows of RECEBIMENTO_TITULO (bank), RECEBIMENTO_TITULO_CHEQUE (cheques) and
// RECEBIMENTO_FATURA (the others, cancellations included); VALOR_BRUTO is the
// part of the title each settles, VALOR_LIQUIDO the money received for it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "erpdb/packages/Routine.h"

namespace erpdb::packages {
namespace {

const std::string kReceipts =
    "(SELECT DATA, VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA FROM ZELOR_FIN.RECEBIMENTO_TITULO "
    "WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO UNION ALL "
    "SELECT DATA, VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE "
    "WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO UNION ALL "
    "SELECT DATA, VALOR_BRUTO, VALOR_LIQUIDO, CODIGO_TIPO_BAIXA FROM ZELOR_FIN.RECEBIMENTO_FATURA "
    "WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO) R";

struct Titulo {
  bool found = false;
  double valor = 0, abatimento = 0, desconto = 0, multa = 0, moraDiaria = 0;
  double vencimento = 0, dataDesconto = -1, dataBaixa = -1;
  bool baixado = false;
  double liquidado = 0;  // part of the title settled up to the date
};

Titulo Read(Session& s, const Value& key, double day) {
  Titulo t;
  // Read in place: a statement lists thousands of titles, each read here.
  static const std::string sql =
      "SELECT T.VALOR, T.ABATIMENTO, T.DESCONTO, T.DATA_DESCONTO, T.MULTA, T.MORA_DIARIA, T.DATA_VENCIMENTO, "
      "T.DATA_BAIXA, (SELECT SUM(R.VALOR_BRUTO) FROM " + kReceipts + " WHERE TRUNC(R.DATA) <= :P_DIA) "
      "FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_TITULO";
  auto st = s.Prepare(sql);
  st->Bind("P_TITULO", key);
  st->Bind("P_DIA", Value::DateTime(day));
  st->Execute();
  if (!st->Fetch()) return t;
  t.found = true;
  t.valor = NumberOr0(st->Get(0));
  t.abatimento = NumberOr0(st->Get(1));
  t.desconto = NumberOr0(st->Get(2));
  t.dataDesconto = DayOf(st->Get(3), -1);
  t.multa = NumberOr0(st->Get(4));
  t.moraDiaria = NumberOr0(st->Get(5));
  t.vencimento = DayOf(st->Get(6), day);
  t.dataBaixa = DayOf(st->Get(7), -1);
  t.baixado = !st->Get(7).IsNull() && t.dataBaixa <= day;
  t.liquidado = NumberOr0(st->Get(8));
  return t;
}

// A statement lists each title's amounts side by side (open, updated,
// settled): the title and its receipts are read once for them all, and read
// again once anything the session sees may have changed.
struct TitleDay {
  int64_t title, day;
  bool operator==(const TitleDay&) const = default;
};
struct TitleDayHash {
  size_t operator()(const TitleDay& k) const {
    return std::hash<int64_t>{}(k.title * 1000003 + k.day);
  }
};
struct Memo {
  uint64_t generation = 0;
  std::unordered_map<TitleDay, Titulo, TitleDayHash> titles;
  int misses = 0;  // titles read one by one since the data last changed
};
constexpr size_t kMemoTitles = 100000;
// A statement that has asked for this many titles one by one is listing a
// customer's titles: the rest of that customer's titles come in one read.
constexpr int kMissesBeforeCustomer = 16;

// Every title of the customer the given title belongs to, at the day, into
// the memo: the same values Read gives, one statement for them all.
void ReadCustomer(Session& s, const Value& key, double day, Memo& memo) {
  static const std::string sql = [] {
    std::string soma;
    for (const char* t : {"RECEBIMENTO_TITULO", "RECEBIMENTO_TITULO_CHEQUE", "RECEBIMENTO_FATURA"})
      soma += std::string(soma.empty() ? "" : " + ") + "NVL((SELECT SUM(R.VALOR_BRUTO) FROM ZELOR_FIN." + t +
              " R WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND TRUNC(R.DATA) <= :P_DIA), 0)";
    return "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.ABATIMENTO, T.DESCONTO, T.DATA_DESCONTO, T.MULTA, "
           "T.MORA_DIARIA, T.DATA_VENCIMENTO, T.DATA_BAIXA, " + soma +
           " FROM ZELOR_FIN.TITULO_RECEBER T WHERE T.CODIGO_CLIENTE = (SELECT C.CODIGO_CLIENTE FROM "
           "ZELOR_FIN.TITULO_RECEBER C WHERE C.SEQUENCIAL_TITULO_RECEBER = :P_TITULO)";
  }();
  auto st = s.Prepare(sql);
  st->Bind("P_TITULO", key);
  st->Bind("P_DIA", Value::DateTime(day));
  st->Execute();
  while (st->Fetch()) {
    const Value& id = st->Get(0);
    const double number = id.kind == Value::Kind::Integer ? static_cast<double>(id.integer)
                          : id.kind == Value::Kind::Number ? id.number
                                                             : NAN;
    if (!(std::fabs(number) < 9e15) || number != std::floor(number)) continue;
    Titulo t;
    t.found = true;
    t.valor = NumberOr0(st->Get(1));
    t.abatimento = NumberOr0(st->Get(2));
    t.desconto = NumberOr0(st->Get(3));
    t.dataDesconto = DayOf(st->Get(4), -1);
    t.multa = NumberOr0(st->Get(5));
    t.moraDiaria = NumberOr0(st->Get(6));
    t.vencimento = DayOf(st->Get(7), day);
    t.dataBaixa = DayOf(st->Get(8), -1);
    t.baixado = !st->Get(8).IsNull() && t.dataBaixa <= day;
    t.liquidado = NumberOr0(st->Get(9));
    memo.titles.emplace(TitleDay{static_cast<int64_t>(number), static_cast<int64_t>(day)}, t);
  }
}

Titulo Load(Session& s, const Value& key, double day) {
  if (key.IsNull()) return {};
  const double number = key.kind == Value::Kind::Integer ? static_cast<double>(key.integer)
                        : key.kind == Value::Kind::Number ? key.number
                                                           : NAN;
  const uint64_t generation = s.DataGeneration();
  if (generation == 0 || !(std::fabs(number) < 9e15) || number != std::floor(number) || !(std::fabs(day) < 1e7))
    return Read(s, key, day);
  std::shared_ptr<void>& slot = s.RoutineMemo("ZELOR_FIN.PKG_TITULO_RECEBER");
  if (!slot) slot = std::make_shared<Memo>();
  Memo& memo = *static_cast<Memo*>(slot.get());
  if (memo.generation != generation || memo.titles.size() >= kMemoTitles) {
    memo.titles.clear();
    memo.generation = generation;
    memo.misses = 0;
  }
  const TitleDay at{static_cast<int64_t>(number), static_cast<int64_t>(day)};
  if (auto it = memo.titles.find(at); it != memo.titles.end()) return it->second;
  if (++memo.misses > kMissesBeforeCustomer) {
    ReadCustomer(s, key, day, memo);
    if (auto it = memo.titles.find(at); it != memo.titles.end()) return it->second;
  }
  const Titulo t = Read(s, key, day);
  memo.titles.emplace(at, t);
  return t;
}

// Face value less rebate and what was settled; 0 once the title is settled.
double Aberto(const Titulo& t) {
  if (t.baixado) return 0;
  return std::max(0.0, Cents(t.valor - t.abatimento - t.liquidado));
}

double DiasAtraso(const Titulo& t, double day) { return std::max(0.0, day - NextBusinessDay(t.vencimento)); }

double Multa(const Titulo& t, double day) { return Aberto(t) > 0 && DiasAtraso(t, day) > 0 ? t.multa : 0; }
double Mora(const Titulo& t, double day) {
  return Aberto(t) > 0 ? Cents(t.moraDiaria * DiasAtraso(t, day)) : 0;
}

using Amount = double (*)(const Titulo&, double);

// A function of a title (and an optional date, today when left out).
void TitleAmount(Registry& r, const std::string& name, bool dateRequired, Amount amount) {
  std::vector<Param> params = {In("P_TITULO"), dateRequired ? In("P_DATA", OraType::Date) : Opt("P_DATA", OraType::Date)};
  r.Function(name, params, OraType::Number, Guarded(name, [amount](Session& s, Args& a) {
               const double day = DayOf(a[1], Today(s));
               const Titulo t = Load(s, a[0], day);
               if (!t.found) return Value::Null();
               return Value::Num(Cents(amount(t, day)));
             }));
}

}  // namespace

void RegisterPkgTituloReceber(Registry& r) {
  const std::string pkg = "ZELOR_FIN.PKG_TITULO_RECEBER.";

  // Open value at the date: VALOR - ABATIMENTO - the part settled until then.
  TitleAmount(r, pkg + "VALOR_ABERTO", false, [](const Titulo& t, double) { return Aberto(t); });
  // The fine (MULTA) once the title is past its business-day due date and open.
  TitleAmount(r, pkg + "VALOR_MULTA", true, Multa);
  // Default interest: MORA_DIARIA per day past the business-day due date.
  TitleAmount(r, pkg + "VALOR_MORA", true, Mora);
  // Open value plus fine and interest, less the discount until DATA_DESCONTO.
  TitleAmount(r, pkg + "VALOR_ATUALIZADO", true, [](const Titulo& t, double day) {
    const double aberto = Aberto(t);
    if (aberto <= 0) return 0.0;
    const double desconto = t.dataDesconto >= 0 && day <= t.dataDesconto ? t.desconto : 0;
    return std::max(0.0, aberto + Multa(t, day) + Mora(t, day) - desconto);
  });

  // The part of the title settled until the date, in the title's own index
  // (receipts are kept in it).
  // A receipt of a title no longer kept still counts.
  const std::string liquidado =
      "SELECT NVL(SUM(R.VALOR_BRUTO), 0) FROM " + kReceipts + " WHERE TRUNC(R.DATA) <= TRUNC(NVL(:P_DATA, SYSDATE))";
  r.Function(pkg + "VALOR_LIQUIDADO", {In("P_TITULO"), In("P_DATA", OraType::Date), Opt("P_INDICE")}, OraType::Number,
             Guarded(pkg + "VALOR_LIQUIDADO", [liquidado](Session& s, Args& a) {
               if (a.IsNull(0)) return Value::Null();
               const Titulo t = Load(s, a[0], DayOf(a[1], Today(s)));
               if (t.found) return Value::Num(t.liquidado);
               return s.Scalar(liquidado, {{"P_TITULO", a[0]}, {"P_DATA", a[1]}});
             }));
  // The money received for the title until the date.
  SqlFunction(r, pkg + "VALOR_RECEBIDO", {In("P_TITULO"), Opt("P_DATA", OraType::Date)}, OraType::Number,
              "SELECT NVL(SUM(R.VALOR_LIQUIDO), 0) FROM " + kReceipts + " WHERE TRUNC(R.DATA) <= TRUNC(NVL(:P_DATA, SYSDATE))");
  // The part written off by cancellation (settlement kinds of TIPO 'N').
  SqlFunction(r, pkg + "VALOR_CANCELADO", {In("P_TITULO")}, OraType::Number,
              "SELECT NVL(SUM(F.VALOR_BRUTO), 0) FROM ZELOR_FIN.RECEBIMENTO_FATURA F, ZELOR_FIN.TIPO_BAIXA B "
              "WHERE F.SEQUENCIAL_TITULO_RECEBER = :P_TITULO AND B.CODIGO_TIPO_BAIXA = F.CODIGO_TIPO_BAIXA "
              "AND B.TIPO = 'N'");

  // The liquidation transaction of the title's write-off of a kind letter:
  // the transactions of write-offs are not kept per title.
  UnkeptFunction(r, pkg + "CODIGO_TRANSACAO", {In("P_TITULO"), In("P_TIPO", OraType::Varchar2)}, OraType::Number,
                 "a transação de liquidação das baixas");

  // 1 when the title carries its account's bank-withdrawal (cancellation) instruction.
  SqlFunction(r, pkg + "POSSUI_RETIRADA_BANCO", {In("P_TITULO")}, OraType::Number,
              "SELECT CASE WHEN EXISTS (SELECT 1 FROM ZELOR_FIN.TITULO_RECEBER T, ZELOR_FIN.CONTA_CORRENTE C, "
              "ZELOR_FIN.INSTRUCAO_TITULO I WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_TITULO "
              "AND C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE "
              "AND I.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
              "AND TO_CHAR(I.CODIGO_INSTRUCAO_COBRANCA) = TO_CHAR(C.INSTRUCAO_COB_CANCELAMENTO)) THEN 1 ELSE 0 END "
              "FROM DUAL");

  // Gives a title without one the next bank number of its account (or of its
  // bank, when the bank numbers its slips itself); a title that has one keeps
  // it. The title row is locked first and the counter raised before it is
  // read, so two sessions never draw the same number; the number is never
  // behind one already on a title of the same counter, and one past the end
  // of the range is refused with nothing changed.
  r.Procedure(pkg + "GERANOSSONUMERO", {In("P_SEQUENCIAL_TITULO_RECEBER")},
              Guarded(pkg + "GERANOSSONUMERO", [](Session& s, Args& a) {
                if (a.IsNull(0)) return Value();
                const Session::Binds t = {{"P_TITULO", a[0]}};
                s.Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NUMERO_TITULO_BANCO "
                       "WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO", t);
                const std::vector<Value> titulo =
                    Row(s,
                        "SELECT T.NUMERO_TITULO_BANCO, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQ_CONTA_CORRENTE_DEFAULT), "
                        "B.CODIGO_BANCO, B.TIPO_NUMERACAO_BOLETO FROM ZELOR_FIN.TITULO_RECEBER T "
                        "LEFT JOIN ZELOR_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO WHERE T.SEQUENCIAL_TITULO_RECEBER = :P_TITULO",
                        t);
                if (titulo.empty()) oracle::RaiseApplicationError(-20001, "Título " + a.Text(0) + " não encontrado.");
                if (!titulo[0].IsNull()) return Value();
                const bool porBanco = !titulo[3].IsNull() && titulo[3].text == "B";
                if (porBanco ? titulo[2].IsNull() : titulo[1].IsNull())
                  oracle::RaiseApplicationError(-20002, "O título " + a.Text(0) + " não tem conta corrente para o nosso número.");
                const std::string tabela = porBanco ? "ZELOR_FIN.BANCO" : "ZELOR_FIN.CONTA_CORRENTE";
                const std::string chave = porBanco ? "CODIGO_BANCO" : "SEQUENCIAL_CONTA_CORRENTE";
                const Session::Binds c = {{"P_CHAVE", porBanco ? titulo[2] : titulo[1]}};
                const std::string usado =
                    "NVL((SELECT MAX(TO_NUMBER(ZELOR.SO_NUMERO(O.NUMERO_TITULO_BANCO))) FROM ZELOR_FIN.TITULO_RECEBER O WHERE O." +
                    std::string(porBanco ? "CODIGO_BANCO" : "SEQUENCIAL_CONTA_CORRENTE") + " = :P_CHAVE), 0)";
                const std::string inicio = porBanco ? "0" : "NVL(NOSSO_NUMERO_INI, 1) - 1";
                s.Exec("UPDATE " + tabela + " SET NUMERO_BOLETO = GREATEST(NVL(NUMERO_BOLETO, 0), " + inicio + ", " + usado +
                           ") + 1 WHERE " + chave + " = :P_CHAVE", c);
                const std::string fim = porBanco ? "NULL" : "NOSSO_NUMERO_FIM";
                const std::vector<Value> conta =
                    Row(s, "SELECT NUMERO_BOLETO, " + fim + " FROM " + tabela + " WHERE " + chave + " = :P_CHAVE", c);
                double numero = 0;
                if (conta.empty()) {
                  numero = NumberOr0(s.Scalar("SELECT " + usado + " FROM DUAL", c)) + 1;
                } else {
                  numero = NumberOr0(conta[0]);
                  if (!conta[1].IsNull() && numero > NumberOr0(conta[1]))
                    oracle::RaiseApplicationError(-20003, "A faixa de nosso número da conta terminou em " +
                                                              std::to_string(static_cast<long long>(NumberOr0(conta[1]))) +
                                                              ": cadastre uma nova faixa.");
                }
                s.Exec("UPDATE ZELOR_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :P_NUMERO WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO",
                       {{"P_NUMERO", Value::Str(std::to_string(static_cast<long long>(numero)))}, {"P_TITULO", a[0]}});
                return Value();
              }));

  // A new title for the open ('VA') or updated ('VT') value of the title,
  // linked to it as a conversion (origin -> destination); the origin stays.
  r.Procedure(
      pkg + "GERA_TITULO_COMPLEMENTAR",
      {In("P_SEQUENCIAL_TITULO_RECEBER"), In("P_NUMERO_TITULO", OraType::Varchar2), In("P_CONTA_CONTABIL"),
       In("P_ESPECIE_COBRANCA"), In("P_BANCO"), In("P_CONTA_CORRENTE"), In("P_DATA_VENCIMENTO", OraType::Date),
       In("P_ORIGEM_PROCESSO", OraType::Varchar2), In("P_TIPO_VALOR", OraType::Varchar2)},
      Guarded(pkg + "GERA_TITULO_COMPLEMENTAR", [pkg](Session& s, Args& a) {
        if (a.IsNull(0)) return Value();
        const std::string tipo = a.Text(8);
        const char* function = tipo == "VT" ? "VALOR_ATUALIZADO(:P_ORIGEM, TRUNC(SYSDATE))" : "VALOR_ABERTO(:P_ORIGEM, TRUNC(SYSDATE))";
        const Value valor = s.Scalar(std::string("SELECT ") + pkg + function + " FROM DUAL", {{"P_ORIGEM", a[0]}});
        if (valor.IsNull())
          oracle::RaiseApplicationError(-20001, "Título " + a.Text(0) + " não encontrado.");
        if (NumberOr0(valor) <= 0)
          oracle::RaiseApplicationError(-20001, "O título " + a.Text(0) + " não possui valor em aberto.");
        const Value destino = s.Scalar("SELECT ZELOR_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL");
        const Value conversao = s.Scalar("SELECT ZELOR_FIN.SQ_CONVERSAO_TITULO_RECEBER.NEXTVAL FROM DUAL");
        const Session::Binds b = {{"P_ORIGEM", a[0]},   {"P_DESTINO", destino},  {"P_CONVERSAO", conversao},
                                  {"P_VALOR", valor},   {"P_NUMERO", a[1]},      {"P_EMPENHO", a[2]},
                                  {"P_ESPECIE", a[3]},  {"P_BANCO", a[4]},       {"P_CONTA", a[5]},
                                  {"P_VENCIMENTO", a[6]}, {"P_ORIGEM_PROCESSO", a[7]}};
        s.Exec("INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, "
               "CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, CODIGO_REPRESENTANTE, NUMERO_TITULO, "
               "CODIGO_EMPENHO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, DATA_EMISSAO, "
               "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, VALOR, ORIGEM, SITUACAO, DATA_CRIACAO, USUARIO_CRIACAO) "
               "SELECT :P_DESTINO, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, SEQUENCIAL_ESPECIE_TITULO, "
               "CODIGO_INDICE, CODIGO_REPRESENTANTE, :P_NUMERO, :P_EMPENHO, :P_ESPECIE, :P_BANCO, :P_CONTA, "
               "TRUNC(SYSDATE), :P_VENCIMENTO, :P_VENCIMENTO, :P_VALOR, :P_ORIGEM_PROCESSO, SITUACAO, SYSDATE, USER "
               "FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :P_ORIGEM",
               b);
        // origin 'B': a conversion made for a complementary or substitute slip
        s.Exec("INSERT INTO ZELOR_FIN.CONVERSAO_TITULO_RECEBER (SEQUENCIAL_CONVERSAO, CODIGO_CLIENTE, DATA, ORIGEM) "
               "SELECT :P_CONVERSAO, CODIGO_CLIENTE, SYSDATE, 'B' FROM ZELOR_FIN.TITULO_RECEBER "
               "WHERE SEQUENCIAL_TITULO_RECEBER = :P_ORIGEM",
               b);
        s.Exec("INSERT INTO ZELOR_FIN.ITEM_CONVERSAO_RECEBER (SEQUENCIAL_ITEM_CONVERSAO, SEQUENCIAL_CONVERSAO, "
               "SEQUENCIAL_TITULO_ORIGEM, SEQUENCIAL_TITULO_DESTINO) "
               "VALUES (ZELOR_FIN.SQ_ITEM_CONVERSAO_RECEBER.NEXTVAL, :P_CONVERSAO, :P_ORIGEM, :P_DESTINO)",
               b);
        return Value();
      }));

  // Undoes the complementary titles of a title: removes every title it was
  // converted into, with the conversion rows; a generated title that has
  // receipts already is refused.
  r.Procedure(pkg + "EXCLUI_TITULO_COMPLEMENTAR", {In("P_SEQUENCIAL_TITULO_RECEBER")},
              Guarded(pkg + "EXCLUI_TITULO_COMPLEMENTAR", [](Session& s, Args& a) {
    if (a.IsNull(0)) return Value();
    const Session::Binds b = {{"P_ORIGEM", a[0]}};
    const char* destinos =
        "SELECT SEQUENCIAL_TITULO_DESTINO FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = :P_ORIGEM";
    const double recebidos = NumberOr0(s.Scalar(
        std::string("SELECT (SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER IN (") +
            destinos + ")) + (SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_TITULO_CHEQUE WHERE SEQUENCIAL_TITULO_RECEBER IN (" +
            destinos + ")) + (SELECT COUNT(*) FROM ZELOR_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER IN (" +
            destinos + ")) FROM DUAL",
        b));
    if (recebidos > 0)
      oracle::RaiseApplicationError(-20001, "O título gerado pela conversão já possui baixas e não pode ser excluído.");
    std::vector<std::pair<Value, Value>> itens;  // (conversion, destination)
    {
      auto st = s.Prepare(
          "SELECT SEQUENCIAL_CONVERSAO, SEQUENCIAL_TITULO_DESTINO FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER "
          "WHERE SEQUENCIAL_TITULO_ORIGEM = :P_ORIGEM");
      st->Bind("P_ORIGEM", a[0]);
      st->Execute();
      while (st->Fetch()) itens.emplace_back(st->Get(0), st->Get(1));
    }
    s.Exec("DELETE FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_TITULO_ORIGEM = :P_ORIGEM", b);
    for (const auto& [conversao, titulo] : itens) {
      s.Exec("DELETE FROM ZELOR_FIN.CONVERSAO_TITULO_RECEBER C WHERE C.SEQUENCIAL_CONVERSAO = :P_CONVERSAO "
             "AND NOT EXISTS (SELECT 1 FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I WHERE I.SEQUENCIAL_CONVERSAO = :P_CONVERSAO)",
             {{"P_CONVERSAO", conversao}});
      s.Exec("DELETE FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :P_TITULO", {{"P_TITULO", titulo}});
    }
    return Value();
  }));
}

}  // namespace erpdb::packages
