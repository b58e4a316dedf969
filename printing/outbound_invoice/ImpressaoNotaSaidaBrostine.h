#pragma once
// Brostine's outbound invoices on its 66-line form, after the host's printer
// dialog: every listed note under its stored number, a report each.
#include "host/TF_Nota_Faturada.h"

void impressao_nota_saida_brostine(TF_Nota_Faturada*& F_Nota_Faturada);
