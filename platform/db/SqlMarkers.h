#pragma once
// Marked clauses of a query's SQL text. A rewrite appends a clause after a
// marker comment line; everything from the marker on belongs to that clause
// and is replaced by the next rewrite of the same kind.
#include <string>
#include <string_view>

#include "platform/rtl/StringList.h"

namespace db {

class SqlDataSet;

inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// Index (from 0) of the last line that holds the text; 0 when none (the first
// line of a query is its SELECT and never holds a marker).
int LastLineWith(const TStrings& lines, std::string_view text);
// The name between double quotes, a double quote inside it doubled.
std::string QuotedIdentifier(std::string_view name);

// When a column sort adds the WHERE marker: list screens add it when the text
// has none anywhere, record editors when the text had no ORDER BY marker.
enum class WhereMarkerRule { WhenAbsentFromText, WhenNoOrderByMarker };

// Drops the lines from the last ORDER BY marker on, adds the WHERE marker as
// `rule` says, then the ORDER BY marker and `ORDER BY "name" direction`.
void ReplaceOrderBy(TStrings& lines, std::string_view name, std::string_view direction, WhereMarkerRule rule);

// Gives the data set a new text; its parameters keep their values (by name).
void ReplaceSql(SqlDataSet& ds, const TStrings& lines);
void ReplaceSql(SqlDataSet& ds, std::string_view text);

// ReplaceOrderBy on the data set's text, then opens it again.
void SortByColumn(SqlDataSet& ds, std::string_view name, std::string_view direction, WhereMarkerRule rule);

}  // namespace db
