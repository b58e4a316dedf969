/*
 * Builds the agent permissions grid window: sets the caption and clears three event handlers.
 */
#include "sales_parameters/U_ParametrosVendaDetalheAgente.h"

TF_ParametrosVendaDetalheAgente::TF_ParametrosVendaDetalheAgente(TComponent* owner) : TCF_DetailGridXE(owner) {
  SetCaption("Detalhes Permissões Agentes");
  OnShow = nullptr;
  OnClose = nullptr;
  OnActivate = nullptr;
}
