/*
 * Adds a print button, without a click handler, to the inherited tool bar.
 */
#include "sales_parameters/C_Consult_FormXE.h"

TCF_Consult_FormXE::TCF_Consult_FormXE(TComponent* owner) : TCF_Single_FormXE(owner) {
  B_Imprime = BotaoBarra("B_Imprime", "&Imprime", "Imprimir os dados da consulta");
}
