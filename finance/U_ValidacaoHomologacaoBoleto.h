#pragma once
// The approved (homologated) slip parameters of an account and collection
// kind, kept as a scrambled key. While under approval each slip stores the
// current key; once approved each slip rebuilds it and records every
// parameter that differs, and the slip is refused.
//
// Divergences are kept per account, kind and title, so validations of other
// titles or users never erase or count each other's rows.
#include <string>
#include <vector>

#include "platform/rtl/Variant.h"

class TF_eDocImpressaoBoleto;
class TQuery;

struct THomologacaoBoleto {
  double Id_homologacao_boleto = 0;
  Variant Homologado;
  std::string Chave_boleto;
  std::string Data_chave_boleto, Usuario_chave_boleto, Versao_chave_boleto;
  std::string Descricao_conta;
  double Sequencial_titulo_receber = 0;
  double Id_especie_cobranca = 0, sequencial_conta_corrente = 0;
};

extern THomologacaoBoleto HomologacaoBoleto;

void ValidaHomologacaoBoleto(TF_eDocImpressaoBoleto& Form);
bool ExisteDivergenciaHomologacao(double SequencialContaCorrente, double IdEspecieCobranca, double SequencialTitulo);

THomologacaoBoleto CarregaHomologacaoBoleto(double IdEspecieCobranca, double SequencialContaCorrente);
void LimpaHomologacaoBoleto();
void ExcluiDivergenciasHomologacao();
std::string MontaChaveBoleto(TQuery& Impressao, TQuery& ParametrosFinanceiro, TQuery& Parametros,
                             const std::string& Observacao, const std::string& PostoAgencia,
                             const std::string& DadosAgencia);
void GravaChaveHomologacao(const std::string& Chave);
void ComparaChaveHomologada(const std::string& Chave);
void RegistraDivergenciasChave(const std::vector<std::string>& Armazenada, const std::vector<std::string>& Atual);
void GravaDivergenciaHomologacao(const std::string& Campo, const std::string& ValorAntigo, const std::string& ValorNovo);
// The label of a key position (1 to 58).
const char* RotuloPosicaoChave(int Posicao);
