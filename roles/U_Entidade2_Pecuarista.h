#pragma once
// The party's cattle-rancher role screen (ZELOR_PEC.PECUARISTA). Its creation
// opens the party's rancher row for editing (a new one when none), so the
// party editor can also save it without showing the screen.
#include "platform/db/DBTables.h"
#include "roles/U_Entidade2_Papel.h"

class TF_Entidade2_Pecuarista : public TF_Entidade2_Papel {
 public:
  explicit TF_Entidade2_Pecuarista(TComponent* owner);

  TQuery* Q_Pecuarista;
  TUpdateSQL* UPD_Pecuarista;

  // Posts (with its checks; a refusal ends in a silent abort), applies and
  // inserts the relationship row when missing; commits nothing.
  void B_GravaClick(TObject* Sender) override;
};
