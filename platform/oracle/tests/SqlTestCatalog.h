/*
 * Answers name lookups from in-memory maps of tables, views, routines and sequences. The maps are
 * filled first, by the constructor, the Add methods or Apply, and the const lookups then read them
 * without changing anything. Names are compared byte for byte, so a lookup needs the same case and
 * the same dotted qualification as the entry; views alone are keyed by their bare name. An object
 * that is not found gives nullptr or false, not an exception, and the permissive answers are tried
 * after the maps, so a registered object wins over an invented one.
 */
#pragma once
// A small catalog for the SQL front end's tests, benchmark and fuzz target:
// tables come from the DDL the tests run (through the translator's DdlInfo);
// in permissive mode any schema-qualified table exists with unknown columns,
// and any SCHEMA.SQ_x sequence exists, as the statement corpus needs.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/oracle/sql/Catalog.h"
#include "platform/oracle/sql/Translator.h"

namespace oracle::sql::fakes {

class TestCatalog : public Catalog {
 public:
  // The dictionary views are registered in both modes, so SYS.DUAL keeps its real column list even
  // when permissive mode would invent a table of that name.
  explicit TestCatalog(bool permissive = false) : permissive_(permissive) {
    AddView("DUAL", {{"DUMMY", OraType::Varchar2, 1}}, "SYS");
    AddView("ALL_TAB_COLUMNS",
            {{"OWNER", OraType::Varchar2, 30}, {"TABLE_NAME", OraType::Varchar2, 30}, {"COLUMN_NAME", OraType::Varchar2, 30}},
            "SYS");
    AddView("ALL_USERS", {{"USERNAME", OraType::Varchar2, 30}, {"USER_ID", OraType::Number, 0}}, "SYS");
  }

  // Tests may change this at any time: SessionSchema reads it on each call, and stored keys carry
  // their own schema, so existing entries stay where they are.
  std::string schema = "ZELOR";

  // The owner is stored in the entry but is not part of the key, so a second view of the same name
  // replaces the first even under another owner.
  void AddView(const std::string& name, std::vector<CatalogColumn> cols, const std::string& owner) {
    auto t = std::make_shared<CatalogTable>();
    t->schema = owner;
    t->name = name;
    t->columns = std::move(cols);
    t->isView = true;
    views_[name] = t;
  }

  void AddTable(const std::string& schemaName, const std::string& name, std::vector<CatalogColumn> cols) {
    auto t = std::make_shared<CatalogTable>();
    t->schema = schemaName;
    t->name = name;
    t->columns = std::move(cols);
    tables_[schemaName + "." + name] = t;
  }

  // Records what a translated DDL statement creates or drops.
  void Apply(const DdlInfo& d) {
    using K = ast::StmtKind;
    // Must be called in the order the DDL ran. Creating a table again overwrites its columns,
    // dropping an unknown name does nothing, and other statement kinds leave the catalog as it is.
    if (d.statement == K::CreateTable) AddTable(d.schema, d.name, d.columns);
    else if (d.statement == K::DropTable) tables_.erase(d.schema + "." + d.name);
    else if (d.statement == K::CreateSequence) sequences_.insert(d.schema + "." + d.name);
    else if (d.statement == K::DropSequence) sequences_.erase(d.schema + "." + d.name);
  }

  // Holds one signature per name: a second call with the same name replaces the first, so
  // overloads can't be registered side by side.
  void AddRoutine(const std::string& name, RoutineKind kind, std::vector<std::string> params = {},
                  OraType result = OraType::Unknown, size_t optionalFrom = SIZE_MAX,
                  std::vector<CatalogColumn> resultColumns = {}) {
    auto r = std::make_shared<CatalogRoutine>();
    r->resultColumns = std::move(resultColumns);
    r->name = name;
    r->kind = kind;
    for (size_t i = 0; i < params.size(); ++i) {
      CatalogParam p;
      p.name = params[i];
      // optionalFrom is the zero-based index of the first parameter with a default. With three
      // parameters and optionalFrom 1, FindRoutine accepts one to three arguments; the default
      // SIZE_MAX makes them all required.
      p.hasDefault = i >= optionalFrom;
      r->params.push_back(p);
    }
    r->resultType = result;
    routines_[name] = r;
  }

  std::string SessionSchema() const override { return schema; }

  CatalogTablePtr FindTable(std::string_view s, std::string_view name) const override {
    std::string key = std::string(s) + "." + std::string(name);
    auto it = tables_.find(key);
    if (it != tables_.end()) return it->second;
    if (s == "SYS" || s == "PUBLIC") {
      // The view's owner is not compared, so a view added for SYS is found through PUBLIC too.
      auto v = views_.find(std::string(name));
      if (v != views_.end()) return v->second;
    }
    // rfind with position 0 is a prefix test: ZELOR_FIN passes as well as ZELOR, while a table of
    // any other schema except SYS stays unknown.
    if (permissive_ && (s.rfind("ZELOR", 0) == 0 || s == "SYS")) {
      // Built anew on each call and not stored, so two lookups of one name give different
      // pointers. columnsKnown is cleared so that the empty column list reads as "unknown", not as
      // "no columns".
      auto t = std::make_shared<CatalogTable>();
      t->schema = std::string(s);
      t->name = std::string(name);
      t->columnsKnown = false;
      return t;
    }
    return nullptr;
  }
  CatalogTablePtr FindDictionaryView(std::string_view name) const override {
    auto it = views_.find(std::string(name));
    return it == views_.end() ? nullptr : it->second;
  }
  CatalogRoutinePtr FindRoutine(std::string_view name, int argc) const override {
    auto it = routines_.find(std::string(name));
    if (it == routines_.end()) return nullptr;
    const auto& r = *it->second;
    // A negative argc skips the count check and finds the routine by name alone. Otherwise a wrong
    // count gives the same nullptr as an unknown name.
    if (argc >= 0) {
      size_t min = 0;
      for (const auto& p : r.params)
        if (!p.hasDefault) ++min;
      if (static_cast<size_t>(argc) < min || static_cast<size_t>(argc) > r.params.size()) return nullptr;
    }
    return it->second;
  }
  bool SequenceExists(std::string_view name) const override {
    if (sequences_.count(std::string(name))) return true;
    // The dot is part of the pattern, so ZELOR.SQ_T matches but a bare SQ_T does not; callers must
    // qualify the name first.
    return permissive_ && name.find(".SQ_") != std::string_view::npos;
  }
  // Uses the prefix rule of FindTable's permissive branch, but in both modes, so a schema can
  // exist here while its tables are not found.
  bool SchemaExists(std::string_view s) const override { return s.rfind("ZELOR", 0) == 0 || s == "SYS"; }
  std::string DbLinkDatabase(std::string_view) const override { return ""; }

  // The routines the system's statements call, with the parameter names the
  // packages use where named notation occurs.
  void AddSystemRoutines() {
    using K = RoutineKind;
    const OraType N = OraType::Number, V = OraType::Varchar2;
    // No call below passes optionalFrom, so each listed parameter is required. Procedures leave
    // the result type at Unknown.
    AddRoutine("ZELOR.PKG_ZELOR.GET_EMPRESA", K::Function, {}, N);
    AddRoutine("ZELOR.PKG_ZELOR.GET_NO_INSERT", K::Function, {}, N);
    AddRoutine("ZELOR.PKG_ZELOR.GET_NO_UPDATE", K::Function, {}, N);
    AddRoutine("ZELOR.PKG_ZELOR.GET_NO_DELETE", K::Function, {}, N);
    AddRoutine("ZELOR.PKG_ZELOR.SET_EMPRESA", K::Procedure, {"P_EMPRESA"});
    AddRoutine("ZELOR.SET_NLS_PARAMETERS", K::Procedure);
    AddRoutine("ZELOR.PKG_ERRO.MENSAGEM_ERRO", K::Function, {"P_MENSAGEM"}, V);
    AddRoutine("ZELOR.SO_NUMERO", K::Function, {"P_TEXTO"}, V);
    AddRoutine("ZELOR.POS", K::Function, {"P_TEXTO", "P_PROCURA"}, N);
    AddRoutine("ZELOR.FORMATA_RG_INSCRICAO", K::Function, {"P_INSCRICAO", "P_TIPO_PESSOA", "P_UF"}, V);
    AddRoutine("ZELOR.PERMISSAO_EMPRESA", K::Function, {"P_CODIGO_EMPRESA"}, N);
    AddRoutine("ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA", K::Procedure);
    // PERMISSAO_USUARIO occurs in two packages; the full three-part name as key keeps the two
    // entries apart.
    AddRoutine("ZELOR_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO", K::Function, {"P_CODIGO"}, N);
    AddRoutine("ZELOR_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO", K::Function, {"P_CODIGO"}, N);
    AddRoutine("ZELOR_FIN.VALOR_INDICE", K::Function, {"P_INDICE", "P_DATA"}, N);
    AddRoutine("ZELOR_FIN.DESCRICAO_TITULO", K::Function, {"P_SEQUENCIAL"}, V);
    AddRoutine("ZELOR_FIN.PKG_CHEQUE_PRE.EXCLUIR", K::Procedure, {"P_SEQUENCIAL_CHEQUE_PRE"});
    AddRoutine("ZELOR_FIN.PKG_TITULO_RECEBER.EXCLUI_TITULO_COMPLEMENTAR", K::Procedure, {"P_SEQUENCIAL_TITULO_RECEBER"});
    AddRoutine("ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE", K::Procedure,
               {"P_CLIENTE", "P_DATA_INICIO", "P_DATA_FIM"});
    AddRoutine("ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO", K::Procedure, {"P_CLIENTE", "P_DATA_BASE"});
    AddRoutine("ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", K::Procedure);
    AddRoutine("ZELOR_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", K::Procedure);
    AddRoutine("ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", K::Function, {"P_CONTA"}, N);
    AddRoutine("ZELOR_PCP.NUMERO_CONTRATO", K::Function, {"P_NOTA"}, V);
    AddRoutine("ZELOR_MAT.COMPOSICAO_VIRTUAL", K::Function, {"P_MATERIAL"}, N);
    AddRoutine("ZELOR_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR", K::Procedure,
               {"P_NOTA_ENTRADA", "P_TITULO_PAGAR", "P_DATA_VENCIMENTO"});
    AddRoutine("ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES", K::Procedure);
    AddRoutine("ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.DESFAZER_DEVOLUCAO", K::Procedure, {"P_ID_DEVOLUCAO_PEDIDO"});
    AddRoutine("ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.ATUALIZA_PEDIDO", K::Procedure,
               {"P_ID_DEVOLUCAO_PEDIDO", "P_SEQUENCIAL_PEDIDO", "P_CODIGO_MOTIVO", "P_SEQUENCIAL_PRODUTO",
                "P_TIPO_DEVOLUCAO", "P_DESCONTO", "P_QUANTIDADE", "P_SEQUENCIAL_PEDIDO_ABATIMENTO"});
    AddRoutine("ZELOR_VEN.PKG_DEVOLUCAO_PEDIDO.RELACIONA_INSTRUCAO", K::Procedure,
               {"P_ID_DEVOLUCAO_PEDIDO", "P_SEQUENCIAL_INSTRUCAO_RECEBER"});
    AddRoutine("ZELOR_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO", K::Procedure, {"P_ID_ITEM_PEDIDO_LOTE"});
    AddRoutine("ZELOR_VEN.PKG_ENTIDADE.PA_CALCULAR_DV_11_A", K::Function, {"P_NUMERO"}, V);
    AddRoutine("ZELOR_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR", K::Procedure,
               {"P_ID_TABELA_RATEIO", "P_SEQUENCIAL_TITULO_PAGAR"});
    AddRoutine("ZELOR_RH.PKG_FUNCIONARIO.COPIAR_DADOS_FUNCIONARIO", K::Procedure,
               {"P_FUNCIONARIO_ORIGEM", "P_FUNCIONARIO_DESTINO"});
  }

 private:
  bool permissive_;
  std::map<std::string, CatalogTablePtr> tables_;
  std::map<std::string, CatalogTablePtr> views_;
  std::map<std::string, CatalogRoutinePtr> routines_;
  std::set<std::string> sequences_;
};

}  // namespace oracle::sql::fakes
