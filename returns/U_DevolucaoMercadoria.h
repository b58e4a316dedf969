#pragma once
// What the goods-return screens hand to the settlement of receivable titles.
#include <string>

// The goods-return screen's open-title statement (its Q_Titulo_Aberto):
// open titles with fine, interest and updated value at :DATA_BASE, company
// and local each 0 for all, of the companies the user may see.
const std::string& SqlTituloAbertoDevolucao();
