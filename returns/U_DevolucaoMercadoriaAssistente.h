#pragma once
// The goods-return wizard's opening of the settlement of receivable titles.
#include "platform/rtl/Classes.h"

// "&Baixa Título": the settlement screen for the return's customer, owned
// by `owner`, shown modally and released. The return's open-title statement
// goes to the screen with it, so the screen never reads the return.
void BaixaTituloDevolucao(TComponent* owner, double codigo_cliente, bool integral);
