/*
 * Rewrites SQL text for filters, searches and column sorts. Marker lines show where an added
 * clause begins, so a later rewrite can cut the old clause and append a new one; some rewrites
 * work on line lists, others on the whole text. The filter and search builders put parameter names
 * in the SQL and return the values apart, while column names go in as quoted identifiers. Sort
 * directions carry a comment that the next click looks for, so their exact spelling, blanks
 * included, is what makes the toggle work.
 */
#include "framework/U_ClausulaSQL.h"

#include <algorithm>

#include "platform/db/DBTables.h"
#include "platform/db/SqlMarkers.h"
#include "platform/oracle/sql/Lexer.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"

namespace ClausulaSQL {

int UltimaLinhaCom(const TStrings& linhas, std::string_view texto) { return db::LastLineWith(linhas, texto); }

std::string NomeEntreAspas(std::string_view nome) { return db::QuotedIdentifier(nome); }

std::string LiteralTexto(std::string_view valor) { return QuotedStr(valor, '\''); }

void TrocaSQL(TQuery& Q, const TStrings& linhas) { db::ReplaceSql(Q, linhas); }

void TrocaSQL(TQuery& Q, std::string_view texto) { db::ReplaceSql(Q, texto); }

// Sorting "SELECT * FROM T" by NOME gives "SELECT * FROM (SELECT * FROM T) X", the marker line and
// then the ORDER BY line. Wrapping lets the new order apply on top of whatever the original text
// contains. On the next sort the marker is found and the text before it is kept, so the wrapping
// does not pile up.
std::string OrdenaTexto(const std::string& texto, std::string_view nome, std::string_view direcao) {
  std::string novo;
  const int marca = Pos(CLAUSULA_ORDER_BY, texto);
  if (marca > 0)
    novo = Copy(texto, 1, marca - 1);
  else
    novo = "SELECT * FROM (" + texto + ") X";
  TStringList linhas;
  linhas.SetText(novo);
  linhas.Add(CLAUSULA_ORDER_BY);
  // The direction is joined without a separator, so it must bring its own leading blank, as the
  // results of DirecaoAlternada do.
  linhas.Add("ORDER BY " + NomeEntreAspas(nome) + std::string(direcao));
  return linhas.Text();
}

std::string DirecaoAlternada(const std::string& texto, std::string_view nome) {
  // Looks for exactly what OrdenaTexto writes. Clicks on one column therefore go ascending,
  // descending, ascending; a click on another column finds no match and starts ascending.
  if (Pos("ORDER BY " + NomeEntreAspas(nome) + " ASC /* ORDER ASC */", texto) > 0) return " DESC /* ORDER DESC */";
  return " ASC /* ORDER ASC */";
}

void OrdenaLinhas(TStrings& linhas, std::string_view nome, std::string_view direcao, MarcaWhere marcaWhere) {
  db::ReplaceOrderBy(linhas, nome, direcao,
                     marcaWhere == MarcaWhere::SeAusenteNoTexto ? db::WhereMarkerRule::WhenAbsentFromText
                                                                : db::WhereMarkerRule::WhenNoOrderByMarker);
}

// ------------------------------------------------------------ filter dialogs

namespace {

bool Ocupado(const std::vector<std::string>& nomes, const std::string& nome) {
  return std::any_of(nomes.begin(), nomes.end(), [&](const std::string& n) { return SameText(n, nome); });
}

// Returns a pointer into the caller's vector, valid only while that vector is unchanged, or null
// for an unknown name, which ParametroDoCampo then binds as text. Case is ignored.
const CampoFiltro* AchaCampo(const std::vector<CampoFiltro>& campos, const std::string& nome) {
  for (const CampoFiltro& c : campos)
    if (SameText(c.nome, nome)) return &c;
  return nullptr;
}

bool Numerico(TFieldType t) { return db::IsNumericType(t); }

// A number as the user writes it: decimal comma, or a decimal point.
bool LeNumero(const std::string& texto, double& valor) {
  // The default format is tried first, so a text that both formats accept takes the default
  // reading.
  if (TryStrToFloat(texto, valor)) return true;
  TFormatSettings ponto = TFormatSettings::Default();
  ponto.DecimalSeparator = '.';
  ponto.ThousandSeparator = ',';
  return TryStrToFloat(texto, valor, ponto);
}

// Chooses the parameter's type from the field. Text wins for patterns, unknown fields and string
// fields; dates and numbers are converted, and raise EValorFiltro when they cannot be; any other
// type is bound as text.
TParam ParametroDoCampo(const std::string& nome, const CampoFiltro* campo, const std::string& valor, bool padrao) {
  TParam p(nome, ftString);
  if (padrao || !campo || campo->classe == "TStringField") {
    p.SetAsString(valor);
    return p;
  }
  if (campo->classe == "TDateTimeField" || campo->tipo == ftDate || campo->tipo == ftDateTime) {
    // The date format is fixed here, so the reading does not change with the default settings and
    // agrees with the message below.
    TFormatSettings fs = TFormatSettings::Default();
    fs.ShortDateFormat = "dd/mm/yyyy";
    fs.DateSeparator = '/';
    TDateTime data;
    if (!TryStrToDate(valor, data, fs)) throw EValorFiltro("Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    p.DataType = ftDateTime;
    p.SetAsDateTime(data);
    return p;
  }
  if (Numerico(campo->tipo)) {
    double numero = 0;
    if (!LeNumero(Trim(valor), numero)) throw EValorFiltro("Valor numérico inválido para " + campo->nome + ": " + valor);
    p.SetAsFloat(numero);
    // Set after the value so that the parameter ends up with the field's own numeric type.
    p.DataType = campo->tipo;
    return p;
  }
  p.SetAsString(valor);
  return p;
}

// The items of a "DENTRO" list: separated by ";" when there is one, else by
// ","; blanks and surrounding apostrophes dropped.
std::vector<std::string> ItensLista(const std::string& texto) {
  // One semicolon anywhere turns commas into ordinary characters, so "1,5;2" gives the items "1,5"
  // and "2", while "1,5" alone gives "1" and "5".
  const char sep = Pos(";", texto) > 0 ? ';' : ',';
  std::vector<std::string> itens;
  std::string atual;
  auto fecha = [&] {
    std::string item = Trim(atual);
    if (Length(item) >= 2 && item.front() == '\'' && item.back() == '\'') item = AnsiDequotedStr(item, '\'');
    // Empty items are dropped, so "1,,2" gives two items and a text of separators alone gives
    // none.
    if (!item.empty()) itens.push_back(item);
    atual.clear();
  };
  for (char c : texto) {
    if (c == sep)
      fecha();
    else
      atual += c;
  }
  // The last item has no separator after it and must be closed here.
  fecha();
  return itens;
}

}  // namespace

// Splits the text at its markers, drops the old criteria and writes the new ones with freshly
// named parameters. The ordering comes back in cauda, and the caller has to append it after
// linhas. With no criteria, no WHERE is added and the result is the text without its old filter.
FiltroMontado MontaCriterios(const TStrings& sql, const std::vector<Criterio>& criterios,
                             const std::vector<CampoFiltro>& campos, const std::vector<std::string>& ocupados) {
  FiltroMontado r;
  r.linhas.Assign(sql);
  const int b = UltimaLinhaCom(r.linhas, CLAUSULA_WHERE);
  const int n = UltimaLinhaCom(r.linhas, CLAUSULA_ORDER_BY);
  if (n > 0) {
    for (int i = n; i < r.linhas.Count(); ++i) r.cauda.Add(r.linhas[i]);
    while (r.linhas.Count() > n) r.linhas.Delete(r.linhas.Count() - 1);
  }
  if (b > 0)
    while (r.linhas.Count() > b) r.linhas.Delete(r.linhas.Count() - 1);

  int seq = 0;
  auto novoParametro = [&](const CampoFiltro* campo, const std::string& valor, bool texto) {
    std::string nome;
    // The counter runs on across all criteria, so names do not repeat within one filter; names in
    // use are skipped. If "PFILTRO1" is taken, the first parameter is pFiltro2.
    do nome = "pFiltro" + IntToStr(++seq);
    while (Ocupado(ocupados, nome));
    r.parametros.push_back(ParametroDoCampo(nome, campo, valor, texto));
    return ":" + nome;
  };

  bool primeiro = true;
  for (const Criterio& c : criterios) {
    const std::string op = Trim(c.OPERADOR);
    std::string conector;
    // Any connector other than "OU" counts as AND. No parentheses are added, so SQL precedence
    // applies: A OU B E C means A OR (B AND C).
    if (!primeiro) conector = c.CONECTOR == "OU" ? "OR" : "AND";
    std::string sqlOp;
    if (op == "ENTRE") sqlOp = "BETWEEN";
    else if (op == "INICIADO" || op == "FINALIZADO" || op == "CONTENDO") sqlOp = "LIKE";
    else if (op == "IGUAL") sqlOp = "=";
    else if (op == "MAIOR") sqlOp = ">";
    else if (op == "MAIOR IGUAL") sqlOp = ">=";
    else if (op == "MENOR") sqlOp = "<";
    else if (op == "MENOR IGUAL") sqlOp = "<=";
    else if (op == "DIFERENTE") sqlOp = "<>";
    else if (op == "NULO") sqlOp = "IS NULL";
    else if (op == "DENTRO") sqlOp = "IN";
    else throw EValorFiltro("Operador inválido: " + op);

    const std::string nomeCampo = Trim(c.CAMPO);
    const CampoFiltro* campo = AchaCampo(campos, nomeCampo);
    const std::string v1 = Trim(c.VALOR1);
    std::string operando;
    if (op == "NULO") {
    } else if (op == "DENTRO") {
      std::string lista;
      // Each item gets its own parameter: "1;2;3" gives (:pFiltro1, :pFiltro2, :pFiltro3).
      for (const std::string& item : ItensLista(c.VALOR1)) {
        if (!lista.empty()) lista += ", ";
        lista += novoParametro(campo, item, false);
      }
      // SQL does not accept an empty IN list, so a list without items still gets one parameter,
      // holding the trimmed text.
      if (lista.empty()) lista = novoParametro(campo, v1, false);
      operando = "(" + lista + ")";
    } else if (op == "ENTRE") {
      // Bound in two separate statements so that VALOR1 surely gets its name and its place in
      // parametros before VALOR2.
      operando = novoParametro(campo, v1, false);
      operando += " AND " + novoParametro(campo, Trim(c.VALOR2), false);
    } else if (op == "INICIADO") {
      // The wildcard is part of the value, so the pattern is bound as text even for a date or
      // numeric field; "12%" would fail conversion to a number.
      operando = novoParametro(campo, v1 + "%", true);
    } else if (op == "FINALIZADO") {
      operando = novoParametro(campo, "%" + v1, true);
    } else if (op == "CONTENDO") {
      operando = novoParametro(campo, "%" + v1 + "%", true);
    } else {
      operando = novoParametro(campo, v1, false);
    }
    if (primeiro) {
      r.linhas.Add(CLAUSULA_WHERE);
      r.linhas.Add("WHERE ");
    }
    // Quoting makes the name case-sensitive in Oracle, so CAMPO must be spelled as the column is,
    // although AchaCampo ignores case.
    r.linhas.Add(conector + "  " + NomeEntreAspas(nomeCampo) + " " + sqlOp + " " + operando);
    primeiro = false;
  }
  return r;
}

// Each condition gets its own parentheses, so an OR inside one cannot take in the other: "A = 1 OR
// B = 2" with "C = 3" becomes "(A = 1 OR B = 2) AND (C = 3)". The same parentheses keep the "and 1
// = 0" of the test text in force over the whole condition.
ComandoFiltro MontaComando(const std::string& sqlPrincipal, const std::string& criterio, const std::string& extra,
                           const std::string& ordem) {
  std::string condicao;
  const bool temCriterio = !Trim(criterio).empty();
  const bool temExtra = !Trim(extra).empty();
  if (temCriterio && temExtra)
    condicao = "(" + criterio + ") AND (" + extra + ")";
  else if (temCriterio)
    condicao = "(" + criterio + ")";
  else if (temExtra)
    condicao = "(" + extra + ")";

  std::string ordenacao = Trim(ordem);
  // "campo desc" stands in quotes in the comma text: the quote goes before the blank.
  for (int p = 1;;) {
    // The search ignores case while the copy keeps the original letters. The entry "NOME desc" in
    // quotes becomes "NOME" in quotes followed by desc.
    const int achou = PosEx(" desc\"", LowerCase(ordenacao), p);
    if (achou == 0) break;
    const std::string desc = Copy(ordenacao, achou + 1, 4);
    ordenacao = Copy(ordenacao, 1, achou - 1) + "\" " + desc + Copy(ordenacao, achou + 6);
    // Both forms are six characters long, so this is the position just after the replaced piece.
    p = achou + 6;
  }

  const std::string base = "SELECT * FROM ( " + sqlPrincipal + ") X";
  ComandoFiltro r;
  r.resultado = base;
  if (!condicao.empty()) r.resultado += " where " + Trim(condicao);
  if (!ordenacao.empty()) r.resultado += std::string(CLAUSULA_ORDER_BY) + " order by " + ordenacao;
  // The condition is still part of the statement, so the database checks its syntax and columns
  // while no row can match.
  r.teste = base + (condicao.empty() ? " where 1 = 0" : " where " + condicao + " and 1 = 0");
  return r;
}

// Reports the first problem found, in the order tested. The rules matter because MontaComando puts
// the text between parentheses: a stray closing one would end that pair early, and a line comment
// would swallow what follows.
std::string VerificaCondicao(std::string_view condicao) {
  // Read by the engine's own tokenizer, so that the check and the database
  // never disagree on where a literal ends.
  const oracle::sql::FragmentScan leitura = oracle::sql::ScanFragment(condicao);
  if (!leitura.tokenizes) {
    // These tests depend on the tokenizer's own wording; a message that matches none of them gets
    // the general answer below.
    if (Pos("unterminated string literal", leitura.error) > 0 || Pos("unterminated quoted identifier", leitura.error) > 0)
      return "texto entre aspas sem fim";
    if (Pos("unterminated comment", leitura.error) > 0) return "comentário fora de um texto";
    return "texto que não forma uma condição";
  }
  if (leitura.semicolon) return "ponto e vírgula fora de um texto";
  if (leitura.comment) return "comentário fora de um texto";
  if (!leitura.balanced) return "parênteses não combinam";
  return {};
}

// ------------------------------------------------------------ search dialogs

void EmbrulhaPesquisa(TStrings& linhas, const std::string& sql, const std::string& campoOrdem) {
  TStringList corpo;
  corpo.SetText(sql);
  linhas.Clear();
  linhas.Add("SELECT * FROM (");
  linhas.AddStrings(corpo);
  linhas.Add(")");
  // The two markers stand next to each other, in this order, because TrocaCondicaoPesquisa puts
  // the condition between them. The ORDER BY marker is added even without a sort column, so that
  // boundary exists from the start.
  linhas.Add(CLAUSULA_WHERE);
  linhas.Add(CLAUSULA_ORDER_BY);
  if (!campoOrdem.empty()) linhas.Add("ORDER BY \"" + Trim(campoOrdem) + "\"");
}

void TrocaCondicaoPesquisa(TStrings& linhas, const std::string& condicao) {
  const int w = UltimaLinhaCom(linhas, CLAUSULA_WHERE);
  const int o = UltimaLinhaCom(linhas, CLAUSULA_ORDER_BY);
  if (o > w)
    for (int i = 0; i < o - w; ++i) linhas.Delete(w);
  linhas.Insert(w, CLAUSULA_WHERE);
  linhas.Insert(w + 1, condicao);
}

// Column and value get the same case so that they can match. In upper case, "Iniciado" with " ana
// " on NOME gives a LIKE on UPPER of the quoted column and the value "ANA%". An empty text leaves
// just the wildcards, which match every non-null value.
CondicaoPesquisa MontaCondicaoPesquisa(std::string_view coluna, CaixaPesquisa caixa, const std::string& operador,
                                       const std::string& texto, std::string_view parametro) {
  const std::string nome = NomeEntreAspas(coluna);
  std::string valor = texto, expressao = nome;
  if (caixa == CaixaPesquisa::Maiusculas) {
    valor = AnsiUpperCase(valor);
    expressao = "UPPER(" + nome + ")";
  } else if (caixa == CaixaPesquisa::Minusculas) {
    valor = AnsiLowerCase(valor);
    expressao = "LOWER(" + nome + ")";
  }
  const std::string v = Trim(valor);
  CondicaoPesquisa r;
  std::string comparacao = "LIKE";
  if (operador == "Iniciado")
    r.valor = v + "%";
  else if (operador == "Finalizado")
    r.valor = "%" + v;
  else if (operador == "=" || operador == "<" || operador == "<=" || operador == ">" || operador == ">=" ||
           operador == "<>") {
    // The operator is copied into the SQL only after matching one of the listed comparisons; any
    // other text, "Contendo" included, ends as a LIKE with wildcards on both sides.
    comparacao = operador;
    r.valor = v;
  } else {
    r.valor = "%" + v + "%";
  }
  r.predicado = comparacao + " :" + std::string(parametro);
  r.condicao = "WHERE " + expressao + " " + r.predicado;
  return r;
}

void TrocaOrdemPesquisa(TStrings& linhas, std::string_view nome) {
  // Everything from the marker to the end is cut, so the ordering must be the last clause. Without
  // a marker, it is simply appended.
  const int k = UltimaLinhaCom(linhas, CLAUSULA_ORDER_BY);
  if (k > 0)
    while (linhas.Count() > k) linhas.Delete(linhas.Count() - 1);
  linhas.Add(CLAUSULA_ORDER_BY);
  linhas.Add("ORDER BY " + NomeEntreAspas(nome));
}

// Works on plain text without marker lines: it cuts the text at "where" and "order by", then joins
// the pieces with the new ordering. The keywords are searched in a lower-case copy, but the pieces
// come from the original, so literals keep their case.
std::string OrdenaPorColuna(const std::string& texto, std::string_view nome) {
  const std::string minusculo = LowerCase(texto);
  const int pw = Pos("where", minusculo);
  const int po = Pos("order by", minusculo);
  // Leaves out one final line break, such as a string list's text ends with, so that it does not
  // become part of the last clause.
  const int fim = Length(texto) - (EndsStr("\r\n", texto) ? 2 : EndsStr("\n", texto) ? 1 : 0);
  std::string base = texto, condicao, ordenacao;
  if (po > 0) ordenacao = Copy(texto, po + 9, fim - (po + 9) + 1);
  if (pw > 0 && po > 0) {
    condicao = Copy(texto, pw + 6, po - (pw + 6));
    base = Copy(texto, 1, pw - 1);
  } else if (pw > 0) {
    // Skips "where" and one blank: in "SELECT * FROM T where A = 1" the keyword is at 17, so the
    // condition starts at 23 and is "A = 1". The offset of 9 used for the ordering skips "order
    // by" and its blank in the same way.
    condicao = Copy(texto, pw + 6, fim - (pw + 6) + 1);
    base = Copy(texto, 1, pw - 1);
  } else if (po > 0) {
    base = Copy(texto, 1, po - 1);
  }
  std::string novo = base;
  if (!condicao.empty()) novo += " where " + Trim(condicao);
  const std::string aspas = NomeEntreAspas(nome);
  // Matches the lower-case "order by" written below, not the upper-case form of OrdenaTexto, so
  // each toggle recognises its own ordering.
  const std::string direcao = Pos(" order by " + aspas + " ASC /* ORDER ASC */", texto) > 0 ? " DESC /* ORDER DESC */"
                                                                                             : " ASC /* ORDER ASC */";
  if (ordenacao != aspas) novo += " order by " + aspas + direcao;
  return novo;
}

}  // namespace ClausulaSQL
