#pragma once
// Small reads and writes the registry's tab files share.
#include <initializer_list>
#include <string>
#include <utility>

#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"

namespace entidade::abas {

inline bool Editando(const TDataSet* q) { return q->State() == dsEdit || q->State() == dsInsert; }
inline bool Vazio(TDataSet* q, const char* campo) {
  TField* f = q->FindField(campo);
  return !f || f->IsNull() || Trim(f->AsString()).empty();
}
inline double Numero(TDataSet* q, const char* campo) {
  TField* f = q->FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}
inline bool Nulo(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
// Writes the data set's cached change at once, inside the open transaction.
inline void GravaJa(TDataSet& d) {
  static_cast<TQuery&>(d).ApplyUpdates();
  static_cast<TQuery&>(d).CommitUpdates();
}

// A field's text; empty for a null or missing field.
inline std::string TextoDe(TDataSet* q, const char* campo) {
  TField* f = q->FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// The first column of the first row; Null when there is none.
inline Variant Pergunta(const std::string& sql, std::initializer_list<std::pair<const char*, Variant>> binds) {
  auto q = NovaConsulta({sql});
  for (auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
  q->Open();
  if (q->IsEmpty()) return Null;
  return q->Fields()[0].Value();
}

// A statement with its binds, on the shared connection.
inline void Executa(const std::string& sql, std::initializer_list<std::pair<const char*, Variant>> binds) {
  auto q = NovaConsulta({sql});
  for (auto& [nome, valor] : binds) q->ParamByName(nome).SetValue(valor);
  q->ExecSQL();
}

// A popup item that presses its button, while the button is enabled.
template <class Form, class Botao>
void ItemDoBotao(Form& f, TPopupMenu* menu, const char* nome, const char* titulo, TShortCut atalho, Botao* botao) {
  f.template make<TMenuItem>(nome).Menu(menu).Caption(titulo).ShortCut(atalho).OnClick([botao](TObject*) {
    if (botao->Enabled()) botao->Click();
  });
}

// A grid column over a field, with its title.
inline void Coluna(TDBGrid* g, const char* campo, const char* titulo) {
  TColumn* c = g->Columns().Add();
  c->SetFieldName(campo);
  c->Title().Caption = titulo;
}

}  // namespace entidade::abas
