#pragma once
// Small reads shared by the registry's tab files: a field's text or number,
// and a one-row question to the shared connection.
#include <initializer_list>
#include <string>
#include <utility>

#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"

namespace entidade::apoio {

inline bool Nulo(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

inline std::string TextoDe(TDataSet* ds, const char* campo) {
  TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

inline double Numero(TDataSet* ds, const char* campo) {
  TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

inline bool Vazio(TDataSet* ds, const char* campo) { return Trim(TextoDe(ds, campo)).empty(); }

inline bool Editando(TDataSet* ds) { return ds->State() == dsEdit || ds->State() == dsInsert; }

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

// Rows of the registry's lists are written as soon as they are posted or deleted.
inline void GravaJa(TDataSet& d) {
  auto& q = static_cast<TQuery&>(d);
  q.ApplyUpdates();
  q.CommitUpdates();
}

// A grid column over a field, with its title.
inline void Coluna(TDBGrid* g, const char* campo, const char* titulo) {
  TColumn* c = g->Columns().Add();
  c->SetFieldName(campo);
  c->Title().Caption = titulo;
}

}  // namespace entidade::apoio
