#pragma once
#include "host/TF_Nota_Faturada.h"

// The Dornivex group's outbound invoices (86 lines by 160 columns). When the
// host's current note belongs to company 4 or 5 that plant's form prints the
// call and the call ends with a silent abort.
void impressao_nota_saida_dornivex(TF_Nota_Faturada*& F_Nota_Faturada);

// The plants' forms (96 lines by 150 columns): every note of the key list,
// whatever its company.
void impressao_nota_saida_dornivex_merrowin(TF_Nota_Faturada*& F_Nota_Faturada);
void impressao_nota_saida_dornivex_qorvanel(TF_Nota_Faturada*& F_Nota_Faturada);

// The group's continuous form (88 lines by 165 columns): a long note goes on
// over pages with its carried total. Hands over as the group's form does.
void impressao_nota_saida_dornivex_continuo(TF_Nota_Faturada*& F_Nota_Faturada);

// The continuous forms of the Strevald and Haldrune plants; they hand over too.
void impressao_nota_saida_strevald(TF_Nota_Faturada*& F_Nota_Faturada);
void impressao_nota_saida_dornivex_haldrune(TF_Nota_Faturada*& F_Nota_Faturada);
