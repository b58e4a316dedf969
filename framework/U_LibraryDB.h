#pragma once
// The library's database lookups: single values by key, the configuration
// row, the session and server, sequences, the key-list table, record state
// and per-user preferences. Each call runs on "Data_Base" with a query of its
// own and commits nothing.
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"

class TParams;
class TQuery;
class TWinControl;
class TPicture;

// A query of its own on "Data_Base" with these lines of SQL, freed by its owner.
std::unique_ptr<TQuery> NovaConsulta(std::initializer_list<std::string_view> linhas = {});

// Table, column and sequence names are spliced into the statement text, so a
// caller may only pass names written in its code: anything that is not a name
// (or, for the column list and the condition, anything that could end the
// statement or hide the rest of it) is refused before any SQL is built.
Variant BuscaValorCampo(const std::string& Tabela, const std::string& Campos, const std::string& CampoChave,
                        const std::string& Condicao, const Variant& ValorChave);
// The caller owns the list; nothing when there is no row.
std::unique_ptr<TParams> BuscaValoresCampos(const std::string& Tabela, const std::string& Campos,
                                            const std::string& CampoChave, const std::string& Condicao,
                                            const Variant& ValorChave);
Variant LeConfiguracao(const std::string& Campo);

std::string NomeEmpresa(double CodigoEmpresa);
std::string RamoAtividadeEmpresa(double CodigoEmpresa);
// Never raises: no row, no logo or any error give nothing.
std::unique_ptr<TPicture> LogotipoEmpresa();
bool CategoriaPedidoAtiva(double Categoria);
double LayoutExportacaoAtivo(double IdLayout);
int EntidadeAtiva(double IdEntidade);
bool VerificaHomologacaoBoleto(const std::string& Conta, double SequencialContaCorrente, double IdEspecieCobranca);

Variant EmpresaAtual();
TDateTime DataServidor();
std::string UsuarioBanco();
int CodigoUsuarioBanco();
bool UsuarioPossuiPapel(const std::string& Papel);
double ProximoSequencial(const std::string& Sequencia);

void LimpaClausulaIn(int Chave);
void GravaClausulaIn(int Chave, const Variant& Valor);

bool RegistroAlterado(TQuery* Query);
TQuery* AbreConsulta(TQuery*& Query, const std::string& SQL);

void GravaPreferenciaUsuario(const std::string& Tela, TWinControl* Grupo);
void LePreferenciaUsuario(const std::string& Tela, TWinControl* Grupo);
