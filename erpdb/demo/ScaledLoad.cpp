// The generated load of a scaled demo database: many customers with titles
// and invoices, suppliers with payable titles. Deterministic: the same scale
// gives the same rows.
#include "erpdb/demo/ScaledLoad.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace erpdb {
namespace {

using oracle::Value;

// The standard fixes what std::mt19937_64 yields for a given seed, so the rows depend on this
// value and on the order of the Pick calls. Adding, removing or moving a draw changes the rows
// generated after it.
constexpr uint64_t kSeed = 20260101;
// 2026-01-01 as a day number: the generated dates do not move with the day
// the database is built.
constexpr double kBaseDay = 46023;

// Read with the same index as kStates, so the two lists must stay in step, and their length must
// match the Pick(10) calls that choose the city.
const char* const kCities[] = {"Campo Grande", "Dourados", "Três Lagoas", "Corumbá", "Ponta Porã", "Cuiabá",
                               "Rondonópolis", "Sinop", "Goiânia", "São Paulo"};
const char* const kStates[] = {"MS", "MS", "MS", "MS", "MS", "MT", "MT", "MT", "GO", "SP"};

// A 14-digit tax number, formatted, unique per key.
std::string Cnpj(int64_t key) {
  // The key's last eight digits fill the first three groups and key % 97 the final pair: key
  // 1234567 gives "01.234.567/0001-48". Below 100 million the first eight digits alone keep the
  // results distinct.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld.%03lld.%03lld/0001-%02lld", static_cast<long long>(key / 1000000 % 100),
                static_cast<long long>(key / 1000 % 1000), static_cast<long long>(key % 1000),
                static_cast<long long>(key % 97));
  return buf;
}

// Writes the load through one session. The counters hold the last key used in each table, so a new
// row takes the incremented value and children refer to it without reading it back.
class Loader {
 public:
  Loader(oracle::Session& s, int scale) : s_(s), scale_(scale), random_(kSeed) {}

  // Reads the highest keys, inserts customers and then suppliers in a single transaction, and
  // recreates sequences after the commit. The statements are prepared once and rebound for each
  // row.
  void Run() {
    // Keys start after the demo rows.
    entity_ = Max("ZELOR_VEN.ENTIDADE", "ID_ENTIDADE");
    relation_ = Max("ZELOR_VEN.RELACIONAMENTO_ENTIDADE", "ID_RELACIONAMENTO_ENTIDADE");
    customer_ = Max("ZELOR_FIN.CLIENTE", "CODIGO_CLIENTE");
    title_ = Max("ZELOR_FIN.TITULO_RECEBER", "SEQUENCIAL_TITULO_RECEBER");
    note_ = Max("ZELOR_MAT.NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA");
    item_ = Max("ZELOR_MAT.ITEM_NOTA_SAIDA", "SEQUENCIAL_ITEM_NOTA");
    supplier_ = Max("ZELOR_MAT.FORNECEDOR", "CODIGO_FORNECEDOR");
    payable_ = Max("ZELOR_FIN.TITULO_PAGAR", "SEQUENCIAL_TITULO_PAGAR");

    s_.StartTransaction();
    // One value bound to :ID fills both the entity's key and its code.
    auto entity = s_.Prepare(
        "INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, TIPO_ENTIDADE, CPF_CNPJ, CIDADE, UF) "
        "VALUES (:ID, :ID, :NOME, 'J', :CNPJ, :CIDADE, :UF)");
    auto relation = s_.Prepare(
        "INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE) "
        "VALUES (:ID, :ENTIDADE, :TIPO)");
    auto customer = s_.Prepare(
        "INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CIDADE, UF, "
        "SEQUENCIAL_TIPO_CLIENTE, VALOR_CREDITO_TOTAL) VALUES (:ID, :ENTIDADE, :NOME, 'J', :CNPJ, :CIDADE, :UF, 2, :LIMITE)");
    // Names used more than once take one value: issue and exit dates are equal, as are gross and
    // net weight, and the ICMS base, product total and note total are the same amount.
    auto note = s_.Prepare(
        "INSERT INTO ZELOR_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SITUACAO, ID_CATEGORIA_NOTA, "
        "CODIGO_CLIENTE, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, DATA_SAIDA, BASE_ICMS, IMPOSTO_ICMS, TOTAL_PRODUTOS, "
        "VALOR_TOTAL, PESO_BRUTO, PESO_LIQUIDO) VALUES (:ID, :EMPRESA, :NUMERO, 'I', 1, :CLIENTE, '5101', :DATA, :DATA, "
        ":TOTAL, :ICMS, :TOTAL, :TOTAL, :PESO, :PESO)");
    // The fixed 12 per cent rate belongs with the factor 0.12 that computes the note's ICMS below;
    // change both together.
    auto item = s_.Prepare(
        "INSERT INTO ZELOR_MAT.ITEM_NOTA_SAIDA (SEQUENCIAL_ITEM_NOTA, SEQUENCIAL_NOTA_SAIDA, ORDEM, CODIGO_PRODUTO, "
        "DESCRICAO, CODIGO_UNIDADE_MEDIDA, PESO_LIQUIDO, VALOR_UNITARIO, TOTAL_ITEM, ALIQUOTA_ICMS) "
        "VALUES (:ID, :NOTA, :ORDEM, :PRODUTO, :DESCRICAO, 'KG', :PESO, :UNITARIO, :TOTAL, 12)");
    auto title = s_.Prepare(
        "INSERT INTO ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, SEQUENCIAL_NOTA_SAIDA, "
        "CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SITUACAO, SEQUENCIAL_ESPECIE_TITULO, "
        "ID_ESPECIE_COBRANCA, CODIGO_INDICE, DATA_BAIXA, VALOR_RECEBIDO) VALUES (:ID, :NUMERO, :NOTA, :CLIENTE, "
        ":EMPRESA, :EMISSAO, :VENCIMENTO, :VALOR, :SITUACAO, 1, 1, 1, :BAIXA, :RECEBIDO)");
    auto supplier = s_.Prepare(
        "INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, TIPO_PESSOA, CGC, CIDADE, UF, "
        "SITUACAO) VALUES (:ID, :ENTIDADE, :NOME, 'J', :CNPJ, :CIDADE, :UF, 'A')");
    auto payable = s_.Prepare(
        "INSERT INTO ZELOR_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, NUMERO_TITULO, CODIGO_FORNECEDOR, CODIGO_EMPRESA, "
        "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_BAIXA) "
        "VALUES (:ID, :NUMERO, :FORNECEDOR, :EMPRESA, :EMISSAO, :VENCIMENTO, :VALOR, 3, 1, :BAIXA)");

    // Parallel to kProductCodes; Pick(4) must match the length of both.
    static const char* const kProducts[] = {"Contrafilé bovino resfriado", "Picanha bovina resfriada",
                                            "Costela bovina congelada", "Sebo bovino industrial"};
    static const int kProductCodes[] = {1020, 1033, 2105, 3010};
    for (int i = 0; i < scale_; ++i) {
      // Customers and suppliers draw from the same entity counter, so the tax numbers made from it
      // do not clash between the two groups.
      const int64_t e = ++entity_;
      const int city = Pick(10);
      const std::string name = "Cliente Gerado " + std::to_string(i + 1) + " Ltda";
      const std::string cnpj = Cnpj(e);
      Exec(*entity, {{"ID", Value::Int(e)}, {"NOME", Value::Str(name)}, {"CNPJ", Value::Str(cnpj)},
                     {"CIDADE", Value::Str(kCities[city])}, {"UF", Value::Str(kStates[city])}});
      // Role type 1 goes with customers; the supplier loop below uses 3.
      Exec(*relation, {{"ID", Value::Int(++relation_)}, {"ENTIDADE", Value::Int(e)}, {"TIPO", Value::Int(1)}});
      const int64_t c = ++customer_;
      // The credit limit runs from 1000 to 200000 in steps of 1000.
      Exec(*customer, {{"ID", Value::Int(c)}, {"ENTIDADE", Value::Int(e)}, {"NOME", Value::Str(name)},
                       {"CNPJ", Value::Str(cnpj)}, {"CIDADE", Value::Str(kCities[city])},
                       {"UF", Value::Str(kStates[city])}, {"LIMITE", Value::Int(1000 * (1 + Pick(200)))}});
      // two invoices of two items, each billed by one title; eight more titles
      int64_t notes[2];
      for (int n = 0; n < 2; ++n) {
        const int64_t k = notes[n] = ++note_;
        // Falls on the base day or up to 364 days before it.
        const double day = kBaseDay - Pick(365);
        double total = 0, weight = 0;
        for (int t = 0; t < 2; ++t) {
          const int product = Pick(4);
          const double kilos = 10 + Pick(500);
          // Unit prices run from 5.00 to 44.99, and weights from 10 to 509 whole kilos.
          const double unit = 5 + Pick(4000) / 100.0;
          const double line = Cents(kilos * unit);
          total += line;
          weight += kilos;
          Exec(*item, {{"ID", Value::Int(++item_)}, {"NOTA", Value::Int(k)}, {"ORDEM", Value::Int(t + 1)},
                       {"PRODUTO", Value::Int(kProductCodes[product])}, {"DESCRICAO", Value::Str(kProducts[product])},
                       {"PESO", Value::Num(kilos)}, {"UNITARIO", Value::Num(unit)}, {"TOTAL", Value::Num(line)}});
        }
        // Written after the items because its totals and weight are summed from them. Summing
        // lines already rounded to cents makes the note agree with its items.
        Exec(*note, {{"ID", Value::Int(k)}, {"EMPRESA", Value::Int(1 + Pick(2))}, {"NUMERO", Value::Int(100000 + k)},
                     {"CLIENTE", Value::Int(c)}, {"DATA", Value::DateTime(day)}, {"TOTAL", Value::Num(Cents(total))},
                     {"ICMS", Value::Num(Cents(total * 0.12))}, {"PESO", Value::Num(weight)}});
      }
      for (int t = 0; t < 10; ++t) {
        const int64_t k = ++title_;
        const double issued = kBaseDay - Pick(365);
        // Due 28, 56 or 84 days after issue. Only titles due before the base day can be settled,
        // and about three in four of those are. A title issued 40 days before the base day is past
        // due with 28 days' term, but still open with 56.
        const double due = issued + 28 * (1 + Pick(3));
        // The second test draws a number only when the first holds, so swapping them would shift
        // the later draws.
        const bool settled = due < kBaseDay && Pick(4) != 0;
        const double value = Cents(100 + Pick(2000000) / 100.0);
        // The first two titles carry the keys of the two notes and the other eight have none. A
        // settled title is received in full on its due date; an open one has null date and amount.
        Exec(*title, {{"ID", Value::Int(k)}, {"NUMERO", Value::Str(std::to_string(k) + "-1")},
                      {"NOTA", t < 2 ? Value::Int(notes[t]) : Value::Null()}, {"CLIENTE", Value::Int(c)},
                      {"EMPRESA", Value::Int(1 + Pick(2))}, {"EMISSAO", Value::DateTime(issued)},
                      {"VENCIMENTO", Value::DateTime(due)}, {"VALOR", Value::Num(value)},
                      {"SITUACAO", Value::Str(settled ? "LQ" : "AB")},
                      {"BAIXA", settled ? Value::DateTime(due) : Value::Null()},
                      {"RECEBIDO", settled ? Value::Num(value) : Value::Null()}});
      }
    }
    // Integer division: a scale of 25 gives 2 suppliers, and one below 10 gives none.
    for (int i = 0; i < scale_ / 10; ++i) {
      const int64_t e = ++entity_;
      const int city = Pick(10);
      const std::string name = "Fornecedor Gerado " + std::to_string(i + 1) + " Ltda";
      Exec(*entity, {{"ID", Value::Int(e)}, {"NOME", Value::Str(name)}, {"CNPJ", Value::Str(Cnpj(e))},
                     {"CIDADE", Value::Str(kCities[city])}, {"UF", Value::Str(kStates[city])}});
      Exec(*relation, {{"ID", Value::Int(++relation_)}, {"ENTIDADE", Value::Int(e)}, {"TIPO", Value::Int(3)}});
      const int64_t f = ++supplier_;
      Exec(*supplier, {{"ID", Value::Int(f)}, {"ENTIDADE", Value::Int(e)}, {"NOME", Value::Str(name)},
                       {"CNPJ", Value::Str(Cnpj(e))}, {"CIDADE", Value::Str(kCities[city])},
                       {"UF", Value::Str(kStates[city])}});
      for (int t = 0; t < 10; ++t) {
        const int64_t k = ++payable_;
        const double issued = kBaseDay - Pick(365);
        const double due = issued + 30;
        // About two in three of the titles already past due are paid, on the due date itself.
        const bool paid = due < kBaseDay && Pick(3) != 0;
        Exec(*payable, {{"ID", Value::Int(k)}, {"NUMERO", Value::Str("P" + std::to_string(k))},
                        {"FORNECEDOR", Value::Int(f)}, {"EMPRESA", Value::Int(1 + Pick(2))},
                        {"EMISSAO", Value::DateTime(issued)}, {"VENCIMENTO", Value::DateTime(due)},
                        {"VALOR", Value::Num(Cents(50 + Pick(5000000) / 100.0))},
                        {"BAIXA", paid ? Value::DateTime(due) : Value::Null()}});
      }
    }
    // Commits before the sequences are replaced, because in Oracle DDL commits implicitly and
    // would otherwise end the transaction itself.
    s_.Commit();
    // The sequences go past the generated keys, so that new rows get free ones.
    Advance("ZELOR_VEN.SQ_ENTIDADE", entity_);
    Advance("ZELOR_VEN.SQ_RELACIONAMENTO_ENTIDADE", relation_);
    Advance("ZELOR_FIN.SQ_CLIENTE", customer_);
    Advance("ZELOR_FIN.SQ_TITULO_RECEBER", title_);
    Advance("ZELOR_FIN.SQ_TITULO_PAGAR", payable_);
  }

 private:
  // NVL turns an empty table's null maximum into 0, so its first key is 1. The result may arrive
  // as an integer or as a general number, hence the two ways of reading it.
  int64_t Max(const std::string& table, const std::string& column) {
    Value v = s_.Scalar("SELECT NVL(MAX(" + column + "), 0) FROM " + table);
    return v.kind == Value::Kind::Integer ? v.integer : static_cast<int64_t>(v.number);
  }
  // Recreates the sequence so that its next value is last + 1: after key 1500 it hands out 1501.
  void Advance(const std::string& sequence, int64_t last) {
    s_.Exec("DROP SEQUENCE " + sequence);
    s_.Exec("CREATE SEQUENCE " + sequence + " START WITH " + std::to_string(last + 1) + " INCREMENT BY 1");
  }
  // Gives 0 to n - 1; n must be positive. A plain remainder keeps the draws the same on every
  // standard library, which std::uniform_int_distribution does not promise.
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }
  // Rounds half up by truncating after adding 0.5, which works for the non-negative amounts passed
  // here: 385.8468 becomes 38585.18, then 38585, then 385.85.
  static double Cents(double v) { return static_cast<double>(static_cast<int64_t>(v * 100 + 0.5)) / 100; }
  // Callers pass every placeholder for each row, with explicit nulls, so no row relies on a value
  // bound for an earlier one.
  static void Exec(oracle::Statement& st, const oracle::Session::Binds& binds) {
    for (const auto& [name, value] : binds) st.Bind(name, value);
    st.Execute();
  }

  // Borrowed: the session must outlive the loader.
  oracle::Session& s_;
  int scale_;
  std::mt19937_64 random_;
  int64_t entity_ = 0, relation_ = 0, customer_ = 0, title_ = 0, note_ = 0, item_ = 0, supplier_ = 0, payable_ = 0;
};

}  // namespace

// A scale of 0 returns before touching the session, so the sequences stay as they are too.
void AddScaledLoad(oracle::Session& session, int scale) {
  if (scale < 0) throw Exception("Demo database: the scale must not be negative");
  if (scale == 0) return;
  Loader(session, scale).Run();
}

}  // namespace erpdb
