#pragma once
// Small database routines of the second library, each on a query of its own
// on the session's connection, and the conversions the editor and its save
// checks share.
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"

class TDataSet;

// The first row's value of the column as text; Null when no row matches.
// Table, columns and condition are the caller's own names; the key is bound.
Variant BuscaValorCampo(std::string_view Tabela, std::string_view Campo, std::string_view Chave, const Variant& Valor,
                        std::string_view Condicao = "");
// One column of ZELOR.CONFIG_ZELOR; Null when the table has no row.
Variant LeConfiguracao(std::string_view Campo);
Variant EmpresaAtual();
// Raises "Sequence <name> não existe!" on any failure.
double ProximoSequencial(std::string_view Sequencia);
TDateTime DataServidor();
std::string UsuarioBanco();
bool RegistroAlterado(TDataSet* Query);
std::string SubstituiTexto(std::string_view Texto, std::string_view Procura, std::string_view Troca);
std::string NomeMaquinaCliente();
// Tells the user itself when the category is inactive or unknown.
bool CategoriaPedidoAtiva(double Categoria);
int EntidadeAtiva(double IdEntidade);
double LayoutExpAtivo(double IdLayoutExp);

// With a decimal comma, full stops are thousands separators; otherwise (or
// for a text that is no number) the default.
double TextoParaValor(std::string_view Texto, double Padrao);
// "HH:MM" as a fraction of a day; 0 when either part is no number.
double ConverteHorasEmNumero(std::string_view Texto);
