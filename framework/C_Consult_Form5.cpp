/*
 * Adds the consultation buttons to the base bar and sorts a grid by rewriting the SQL of its
 * query. Only the search button is bound here. Sorting relies on marker comments in the SQL to
 * find and replace the previous order.
 */
#include "framework/C_Consult_Form5.h"

#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"

TF_Consult_Form5::TF_Consult_Form5(TComponent* owner) : TF_Single_Form5(owner) {
  B_Sair->SetHint("Fechar a janela");
  ToolButton1 = DivisorBarra("ToolButton1");
  B_Localiza = BotaoBarra("B_Localiza", "&Localizar", "Localiza um registro")
                   .OnClick(this, &TF_Consult_Form5::B_LocalizaClick);
  b_detalhe = BotaoBarra("b_detalhe", "&Detalhes", "Exibir detalhes do item selecionado");
  b_imprime = BotaoBarra("b_imprime", "&Imprime", "Imprimir os dados da consulta");
  b_grafico = BotaoBarra("b_grafico", "&Gráfico", "Exibir o gráfico da consulta").Visible(false);
  PrintDialog1 = make<TPrintDialog>("PrintDialog1");
}

void TF_Consult_Form5::B_LocalizaClick(TObject*) { SetActiveControl(nullptr); }

void TF_Consult_Form5::CliqueTitulo(TColumn* Column) {
  TDataSet* dados = Column->Grid()->DataSet();
  auto* query = dynamic_cast<db::SqlDataSet*>(dados);
  if (!query) throw EInvalidOperation("A grade não está ligada a uma consulta");
  // Taken first: changing the text closes the query, and a grid that follows
  // the query's fields lets their columns go with it.
  const std::string campo = Column->FieldName();
  Screen->SetCursor(crHourGlass);
  try {
    TStringList& sql = query->SQL();
    // The first sort finds no marker and appends both; later ones cut from the last ORDER BY
    // marker on, so clicking A and then B leaves just ORDER BY "B".
    int marcador = -1;
    for (int i = 1; i < sql.Count(); ++i)
      if (Pos("/* Clausula ORDER BY */", sql[i]) > 0) marcador = i;
    if (marcador >= 0) {
      while (sql.Count() > marcador) sql.Delete(sql.Count() - 1);
    } else {
      sql.Add("/* Clausula WHERE */");
    }
    sql.Add("/* Clausula ORDER BY */");
    // Embedded quotes are doubled to keep the field name one quoted identifier.
    sql.Add("ORDER BY \"" + StringReplace(campo, "\"", "\"\"", {rfReplaceAll}) + "\"");
    query->Close();
    query->Open();
  } catch (...) {
    // Restores the cursor before the error travels on.
    Screen->SetCursor(crDefault);
    throw;
  }
  Screen->SetCursor(crDefault);
}
