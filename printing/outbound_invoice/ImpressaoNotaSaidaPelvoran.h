#pragma once
#include "host/TF_Nota_Faturada.h"

// Prints, numbers and marks the outbound invoices of the key list (CHAVE 0)
// on the client's pre-printed form of 66 lines by 160 columns. The argument is
// the host's variable that holds its invoiced-notes screen.
void ImpressaoNotaSaidaPelvoran(TF_Nota_Faturada*& F_Nota_Faturada);
