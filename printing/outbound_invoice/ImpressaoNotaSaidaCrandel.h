#pragma once
// The forms of the Crandel group's two plants: every listed note in one
// report, a page each, numbered under the lock and marked once written.
#include "host/TF_Nota_Faturada.h"

// 66 lines by 96 columns through RDprint4, after the host's printer dialog.
void impressao_nota_saida_crandel(TF_Nota_Faturada*& F_Nota_Faturada);
// 66 lines by 166 columns through RDprint, after its set-up dialog (a cancel
// ends the call with a silent abort); due dates under the observations.
void impressao_nota_saida_crandelnorte(TF_Nota_Faturada*& F_Nota_Faturada);
