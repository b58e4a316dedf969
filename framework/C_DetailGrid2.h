#pragma once
// First-generation record editor base: edits, modally, the current record of
// a query that belongs to another screen (usually a list's main query), and
// saves it in one transaction. Without update rights it runs read-only.
// Novo and Grava are virtual: the protocol reaches a descendant's own.
#include "framework/C_DetailGridBase.h"

class TF_DetailGrid2 : public TBaseDetailGrid {
 public:
  explicit TF_DetailGrid2(TComponent* owner);

  TsiLang* siLang_F_DetailGrid2;

  void ExcluiRegistro(TQuery* MTable);
  virtual void Novo();
  virtual void Grava();

 private:
  void NovoDoProtocolo() override { Novo(); }
  void GravaDoProtocolo() override { Grava(); }
  TWinControl* CurrentComponent = nullptr;
};
