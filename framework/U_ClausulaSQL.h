#pragma once
// The SQL-text rewrites of the filter dialogs, the search dialogs and the
// column sorts. Each marks the clauses it adds with the comment lines
// "/* Clausula WHERE */" and "/* Clausula ORDER BY */"; everything from a
// marker on belongs to that clause and is replaced by the next rewrite.
// Values a user types never enter the text: they are bound as parameters.
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/DB.h"
#include "platform/db/SqlMarkers.h"
#include "platform/rtl/StringList.h"

class TQuery;

inline constexpr const char* CLAUSULA_WHERE = db::kWhereMarker;
inline constexpr const char* CLAUSULA_ORDER_BY = db::kOrderByMarker;

namespace ClausulaSQL {

// Index (from 0) of the last line that holds the text; 0 when none (the
// first line of a query is its SELECT and never holds a marker).
int UltimaLinhaCom(const TStrings& linhas, std::string_view texto);
// The name between double quotes, a double quote inside it doubled.
std::string NomeEntreAspas(std::string_view nome);
// An SQL text literal: between apostrophes, every apostrophe inside doubled.
std::string LiteralTexto(std::string_view valor);

// Gives the query a new text; its parameters keep their values (by name).
void TrocaSQL(TQuery& Q, const TStrings& linhas);
void TrocaSQL(TQuery& Q, std::string_view texto);

// First-generation column sort: the text before the ORDER BY marker, or the
// whole text wrapped as a derived table, then the marker line and the order.
std::string OrdenaTexto(const std::string& texto, std::string_view nome, std::string_view direcao);
// The direction of a title click: descending when the text already orders
// ascending by that column.
std::string DirecaoAlternada(const std::string& texto, std::string_view nome);

// Second-generation line sort. `marcaWhere` says when the WHERE marker is
// added: list screens when the text has none, record editors when there was
// no ORDER BY marker.
enum class MarcaWhere { SeAusenteNoTexto, SeSemOrderBy };
void OrdenaLinhas(TStrings& linhas, std::string_view nome, std::string_view direcao, MarcaWhere marcaWhere);

// ------------------------------------------------------------ filter dialogs

// One row of the second-generation criteria table.
struct Criterio {
  std::string CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2;
};

// How the criteria of the second-generation filter bind their values: by the
// class name of the field of that name ("TStringField", "TDateTimeField",
// anything else numeric by its data type).
struct CampoFiltro {
  std::string nome;
  std::string classe;
  TFieldType tipo = ftString;
};

struct FiltroMontado {
  TStringList linhas;  // the text up to the end of the new criteria
  TStringList cauda;   // the ordering set aside, put back after the criteria
  std::vector<TParam> parametros;
};

// A value that cannot be bound to its field: the message the dialog shows.
class EValorFiltro : public Exception {
 public:
  using Exception::Exception;
};

// Drops the old criteria, keeps the ordering aside and adds one line per
// criterion with its values as parameters whose names avoid `ocupados`.
// Raises EValorFiltro for a date that is not dd/mm/yyyy or a number that is not one.
FiltroMontado MontaCriterios(const TStrings& sql, const std::vector<Criterio>& criterios,
                             const std::vector<CampoFiltro>& campos, const std::vector<std::string>& ocupados);

// First-generation result and its test text (which yields no rows).
struct ComandoFiltro {
  std::string resultado;
  std::string teste;
};
// `ordem`: the comma text of the chosen ordering.
ComandoFiltro MontaComando(const std::string& sqlPrincipal, const std::string& criterio, const std::string& extra,
                           const std::string& ordem);
// The free criterion must stay one condition: parentheses balanced, no
// statement separator and no comment outside literals. Empty when it does,
// otherwise what is wrong.
std::string VerificaCondicao(std::string_view condicao);

// ------------------------------------------------------------ search dialogs

// The caller's SELECT as a derived table with both markers (and an ordering).
void EmbrulhaPesquisa(TStrings& linhas, const std::string& sql, const std::string& campoOrdem);
// Replaces the search condition between the markers by one line comparing
// `expressao` with the parameter `parametro`.
void TrocaCondicaoPesquisa(TStrings& linhas, const std::string& condicao);
// The search condition of the search dialogs: "WHERE" and the column (in upper
// or lower case, or as it is) compared by the operator ("Iniciado",
// "Finalizado", "Contendo" as LIKE, the others as written) with the
// parameter; `valor` is what the parameter gets (the text trimmed, in the
// same case, with the LIKE wildcards).
enum class CaixaPesquisa { Maiusculas, Minusculas, Identico };
struct CondicaoPesquisa {
  std::string condicao;
  std::string predicado;  // the comparison alone, "LIKE :parametro"
  std::string valor;
};
CondicaoPesquisa MontaCondicaoPesquisa(std::string_view coluna, CaixaPesquisa caixa, const std::string& operador,
                                       const std::string& texto, std::string_view parametro);
// Replaces the ordering after the ORDER BY marker (always ascending).
void TrocaOrdemPesquisa(TStrings& linhas, std::string_view nome);
// The text-split column sort of query-bound grids (direction toggled).
std::string OrdenaPorColuna(const std::string& texto, std::string_view nome);

}  // namespace ClausulaSQL
