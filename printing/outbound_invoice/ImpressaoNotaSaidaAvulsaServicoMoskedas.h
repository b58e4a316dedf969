#pragma once
// Service invoices of the host's manual-invoice screen: the manual notes the
// host listed under CHAVE 3, on the component the host gives.
#include "host/TF_Nota_Avulsa.h"

void impressao_nota_saida_avulsa_servico_Moskedas(TF_Nota_Avulsa* F_Nota_Avulsa, TRDprint* RDprint);
