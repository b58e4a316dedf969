// The return mode the goods-return wizard registers when the library loads.
#include <gtest/gtest.h>

#include "framework/C_DetailGridBase.h"
#include "platform/ui/Forms.h"
#include "returns/U_DevolucaoMercadoriaAssistente.h"

namespace {

// Return mode follows the running wizard's flag, read at each check: a
// wizard opened inside another hides it until it is released.
TEST(ModoDevolucao, FollowsTheRunningWizardsFlag) {
  EXPECT_FALSE(ModoDevolucao());
  auto* assistente = ui::Create<TF_DevolucaoMercadoriaAssistente>(nullptr, &F_DevolucaoMercadoriaAssistente);
  EXPECT_FALSE(ModoDevolucao());
  assistente->titulo_devolucao = true;
  EXPECT_TRUE(ModoDevolucao());
  auto* outro = ui::Create<TF_DevolucaoMercadoriaAssistente>(nullptr, &F_DevolucaoMercadoriaAssistente);
  EXPECT_FALSE(ModoDevolucao());
  delete outro;
  EXPECT_EQ(F_DevolucaoMercadoriaAssistente, assistente);
  EXPECT_TRUE(ModoDevolucao());
  delete assistente;
  EXPECT_EQ(F_DevolucaoMercadoriaAssistente, nullptr);
  EXPECT_FALSE(ModoDevolucao());
}

}  // namespace
