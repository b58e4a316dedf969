/*
 * Rewrites the marked clauses at the end of a query and puts the text back into its data set.
 * SortByColumn works on a copy of the lines, which ReplaceOrderBy edits and ReplaceSql installs
 * before the data set is opened again.
 */
#include "platform/db/SqlMarkers.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"

namespace db {

int LastLineWith(const TStrings& lines, std::string_view text) {
  for (int i = lines.Count() - 1; i > 0; --i)
    if (Pos(text, lines[i]) > 0) return i;
  return 0;
}

std::string QuotedIdentifier(std::string_view name) {
  return "\"" + StringReplace(name, "\"", "\"\"", {rfReplaceAll}) + "\"";
}

void ReplaceOrderBy(TStrings& lines, std::string_view name, std::string_view direction, WhereMarkerRule rule) {
  const bool hasWhere = Pos(kWhereMarker, lines.Text()) > 0;
  const int k = LastLineWith(lines, kOrderByMarker);
  // Cutting from the end keeps index k valid while lines go.
  if (k > 0)
    while (lines.Count() > k) lines.Delete(lines.Count() - 1);
  const bool mark = rule == WhereMarkerRule::WhenAbsentFromText ? !hasWhere : k == 0;
  if (mark) lines.Add(kWhereMarker);
  lines.Add(kOrderByMarker);
  std::string order = "ORDER BY " + QuotedIdentifier(name);
  if (!direction.empty()) order += " " + std::string(direction);
  lines.Add(order);
}

void ReplaceSql(SqlDataSet& ds, const TStrings& lines) {
  // A copy taken before the text changes, so the old values are still there to assign back.
  const TParams kept = ds.Params();
  ds.Close();
  ds.SQL().Assign(lines);
  ds.Params().AssignValues(kept);
}

void ReplaceSql(SqlDataSet& ds, std::string_view text) {
  TStringList lines;
  lines.SetText(text);
  ReplaceSql(ds, lines);
}

void SortByColumn(SqlDataSet& ds, std::string_view name, std::string_view direction, WhereMarkerRule rule) {
  TStringList lines;
  lines.Assign(ds.SQL());
  ReplaceOrderBy(lines, name, direction, rule);
  ReplaceSql(ds, lines);
  ds.Open();
}

}  // namespace db
