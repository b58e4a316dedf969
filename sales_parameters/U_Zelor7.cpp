/*
 * Fetches single values from the database and converts typed text. A database routine builds its
 * SQL in a local ConsultaSessao, opens it and takes the answer from the first row, so a call
 * leaves no open query or parameter for the next one. Routines that take a key bind it; table,
 * column and sequence names become part of the statement. The conversions touch no data and answer
 * with a fallback when the text can't be read.
 */
#include "sales_parameters/U_Zelor7.h"

#include "platform/db/FDClient.h"
#include "platform/db/RecordState.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "sales_parameters/U_Global_Library.h"

Variant BuscaValorCampo(std::string_view Tabela, std::string_view Campo, std::string_view Chave, const Variant& Valor,
                        std::string_view Condicao) {
  ConsultaSessao c;
  c.q.SQL().Add("SELECT " + std::string(Campo) + " FROM " + std::string(Tabela) + " WHERE " + std::string(Chave) +
                " = :1");
  // The parentheses keep an OR inside the condition under the key test: key = :1 AND (a OR b).
  // Without them, rows of other keys would match.
  if (!Condicao.empty()) c.q.SQL().Add("AND (" + std::string(Condicao) + ")");
  c.q.Params()[0].SetValue(Valor);
  c.q.Open();
  if (c.q.IsEmpty()) return Variant(Null);
  return Variant(c.q.Fields()[0].AsString());
}

Variant LeConfiguracao(std::string_view Campo) {
  ConsultaSessao c;
  c.q.SQL().Add("SELECT " + std::string(Campo) + " FROM ZELOR.CONFIG_ZELOR");
  c.q.Open();
  if (c.q.IsEmpty()) return Variant(Null);
  return c.q.FieldByName(Campo).Value();
}

Variant EmpresaAtual() {
  ConsultaSessao c;
  c.q.SQL().Add("select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual");
  c.q.Open();
  return Variant(c.q.FieldByName("EMPRESA").AsInteger());
}

double ProximoSequencial(std::string_view Sequencia) {
  const std::string nome = Trim(Sequencia);
  // The handler covers connecting, opening and reading, so the caller sees the same message
  // whatever went wrong. NEXTVAL uses up a number at each call, even if the caller later rolls
  // back.
  try {
    ConsultaSessao c;
    c.q.SQL().Add("SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL");
    c.q.Open();
    return c.q.FieldByName("SEQUENCIAL").AsFloat();
  } catch (const std::exception&) {
    throw Exception("Sequence " + nome + " não existe!");
  }
}

TDateTime DataServidor() {
  ConsultaSessao c;
  c.q.SQL().Add("SELECT SYSDATE \"Data\" FROM DUAL");
  c.q.Open();
  const TDateTime data = c.q.FieldByName("Data").AsDateTime();
  c.q.Close();
  return data;
}

std::string UsuarioBanco() {
  ConsultaSessao c;
  c.q.SQL().Add("select user \"USER\" from dual");
  c.q.Open();
  return c.q.FieldByName("USER").AsString();
}

bool RegistroAlterado(TDataSet* Query) { return db::RecordChanged(Query); }

std::string SubstituiTexto(std::string_view Texto, std::string_view Procura, std::string_view Troca) {
  // An empty search text has nothing to replace; the text goes back unchanged.
  if (Procura.empty()) return std::string(Texto);
  return StringReplace(Texto, Procura, Troca, rfReplaceAll);
}

std::string NomeMaquinaCliente() { return rtl::ClientMachineName(); }

bool CategoriaPedidoAtiva(double Categoria) {
  // Zero stands for no category chosen: it passes without a query or a message.
  if (Categoria == 0) return true;
  ConsultaSessao c;
  c.q.SQL().Add(" Select Ativa ");
  c.q.SQL().Add("   from zelor_ven.categoria_pedido ");
  c.q.SQL().Add("  where sequencial_categoria_pedido = :sequencial_categoria_pedido");
  c.q.ParamByName("sequencial_categoria_pedido").SetAsFloat(Categoria);
  c.q.Open();
  if (c.q.IsEmpty()) {
    Application->MessageBox("Categoria não cadastrada!", "Atenção", MB_ICONWARNING);
    return false;
  }
  if (c.q.FieldByName("Ativa").AsInteger() == 0) {
    Application->MessageBox("Atenção! Esta categoria está desativada!", "Atenção", MB_ICONERROR);
    return false;
  }
  return true;
}

int EntidadeAtiva(double IdEntidade) {
  ConsultaSessao c;
  c.q.SQL().Add(" select ativa ");
  c.q.SQL().Add("   from zelor_ven.entidade ");
  c.q.SQL().Add("  where id_entidade = :id_entidade ");
  c.q.ParamByName("id_entidade").SetAsFloat(IdEntidade);
  c.q.Open();
  return c.q.FieldByName("ativa").AsInteger();
}

double LayoutExpAtivo(double IdLayoutExp) {
  ConsultaSessao c;
  c.q.SQL().Add("SELECT ativo FROM zelor_ven.layout_exp WHERE id_layout_exp = :id_layout_exp");
  c.q.ParamByName("id_layout_exp").SetAsFloat(IdLayoutExp);
  c.q.Open();
  return c.q.IsEmpty() ? 0 : c.q.FieldByName("ativo").AsFloat();
}

double TextoParaValor(std::string_view Texto, double Padrao) {
  if (FormatSettings.DecimalSeparator != ',') return Padrao;
  double valor = 0;
  // "1.234,50" becomes "1234,50" and then 1234.5.
  if (!TryStrToFloat(StringReplace(Texto, ".", "", rfReplaceAll), valor, FormatSettings)) return Padrao;
  return valor;
}

double ConverteHorasEmNumero(std::string_view Texto) {
  int horas = 0, minutos = 0;
  // Reads characters 1-2 and 4-5 and ignores the separator between them. "06:30" gives 6/24 +
  // 30/1440, about 0.2708.
  if (!TryStrToInt(Copy(Texto, 1, 2), horas) || !TryStrToInt(Copy(Texto, 4, 2), minutos)) return 0;
  return horas / 24.0 + minutos / 1440.0;
}
