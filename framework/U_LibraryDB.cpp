/*
 * Answers the application's small database questions: lookups by key, the current company and
 * user, server time, sequence numbers, activity flags and saved check-box preferences. Most
 * functions build a short-lived query through NovaConsulta, bind their values as parameters, open
 * it and copy the answer out before the query is destroyed. Table, column and sequence names
 * cannot be bound, so those taken from a caller pass the name checks first and raise an exception
 * when refused. A lookup that finds no row gives Null, nullptr, zero or an empty text, depending
 * on its result type. GravaClausulaIn differs by keeping its prepared statements per thread, and
 * AbreConsulta by leaving the open query to its caller.
 */
#include "framework/U_LibraryDB.h"

#include "framework/U_Library.h"

#include <cctype>
#include <initializer_list>
#include <map>
#include <memory>

#include "platform/db/DBTables.h"
#include "platform/db/RecordState.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace {

const char* const kDatabase = "Data_Base";

}  // namespace

// Each element becomes one line of the SQL. The views are copied into strings here, so callers may
// pass temporaries built in the same call. The query comes back closed: parameters must be bound
// before Open or ExecSQL.
std::unique_ptr<TQuery> NovaConsulta(std::initializer_list<std::string_view> linhas) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = kDatabase;
  for (std::string_view l : linhas) q->SQL().Add(std::string(l));
  return q;
}

namespace {

// Bytes from 0x80 up count as letters, so accented names pass whatever their encoding; nothing is
// decoded.
bool IsNameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

// "NAME" or "SCHEMA.NAME" (or three parts), nothing else.
bool IsDottedName(std::string_view s) {
  if (s.empty()) return false;
  // True while a part still has to begin. It makes a leading, doubled or trailing dot fail: "A..B"
  // stops at the second dot, and "A." ends with the flag still set. The number of parts is not
  // counted.
  bool start = true;
  for (unsigned char c : s) {
    if (start) {
      if (!IsNameStart(c)) return false;
      start = false;
    } else if (c == '.') {
      start = true;
    } else if (!IsNameChar(c)) {
      return false;
    }
  }
  return !start;
}

// "T", "S.T", "S.T A", "S.T A, S.U B": tables with optional aliases.
bool IsTableList(std::string_view s) {
  // One cursor shared by both lambdas: skipBlanks and word move it forward, and the loop handles
  // one table per turn. An empty list or a trailing comma fails because word then returns an empty
  // text.
  size_t i = 0;
  auto skipBlanks = [&] { while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i; };
  auto word = [&] {
    size_t b = i;
    while (i < s.size() && (IsNameChar(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
    return s.substr(b, i - b);
  };
  for (;;) {
    skipBlanks();
    if (!IsDottedName(word())) return false;
    skipBlanks();
    // Anything but a comma after the table name must be a single undotted alias. In "S.T A B" the
    // alias is A, and the B left over is neither the end nor a comma, so the list is refused.
    if (i < s.size() && s[i] != ',') {
      std::string_view alias = word();
      if (alias.empty() || alias.find('.') != std::string_view::npos || !IsDottedName(alias)) return false;
      skipBlanks();
    }
    if (i == s.size()) return true;
    if (s[i] != ',') return false;
    ++i;
  }
}

// Column lists and conditions are expressions written in code; refuse only
// what could end the statement or hide the rest of it.
bool IsSafeFragment(std::string_view s) {
  // Inside a quoted literal every character is allowed, so 'a;b' passes. A doubled quote toggles
  // twice and leaves the state as it was, which keeps 'it''s' one literal. A literal left open is
  // refused, since it would swallow the SQL appended after it. An empty text passes.
  bool inQuote = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'') {
      inQuote = !inQuote;
      continue;
    }
    if (inQuote) continue;
    if (c == ';') return false;
    if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') return false;
    if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') return false;
  }
  return !inQuote;
}

void Refuse(const char* what, std::string_view value) {
  throw Exception(std::string("Nome inválido para ") + what + ": \"" + std::string(value) + "\"");
}

// An empty condition is accepted, an empty column list is not. Names are tested trimmed or with
// their blanks skipped, so surrounding blanks do no harm.
void CheckLookup(const std::string& tabela, const std::string& campos, const std::string& chave,
                 const std::string& condicao) {
  if (!IsTableList(tabela)) Refuse("tabela", tabela);
  if (Trim(campos).empty() || !IsSafeFragment(campos)) Refuse("campos", campos);
  if (!IsDottedName(Trim(chave))) Refuse("campo chave", chave);
  if (!IsSafeFragment(condicao)) Refuse("condição", condicao);
}

std::unique_ptr<TQuery> ConsultaPorChave(const std::string& tabela, const std::string& campos,
                                         const std::string& chave, const std::string& condicao) {
  CheckLookup(tabela, campos, chave, condicao);
  auto q = NovaConsulta({"SELECT " + campos + " FROM " + tabela + " WHERE " + chave + " = :1"});
  // The parentheses keep an OR in the condition from escaping the key test: with "A = 1 OR B = 2"
  // the rows must still match the key.
  if (!condicao.empty()) q->SQL().Add("AND (" + condicao + ")");
  return q;
}

std::string PadLine(std::string_view line) { return rtl::PadRight(line, 65); }

// Every check box of the container, at any depth, in control order.
template <class F>
void ForEachCheckBox(TWinControl* container, F&& f) {
  // A null container is simply an empty one. A control with children is descended into and not
  // tested itself; only childless controls can reach the callback. The callback is passed on as
  // the same object, so what it captures is shared by all depths.
  if (!container) return;
  for (int i = 0; i < container->ControlCount(); ++i) {
    TControl* c = container->Controls(i);
    auto* win = dynamic_cast<TWinControl*>(c);
    if (win && win->ControlCount() > 0) {
      ForEachCheckBox(win, f);
    } else if (auto* cb = dynamic_cast<TCheckBox*>(c)) {
      f(*cb);
    }
  }
}

}  // namespace

// Gives the first column of the first row, however many columns are asked for; Null when no row
// matches. The key is bound as text here, whereas BuscaValoresCampos binds the variant with its
// own type.
Variant BuscaValorCampo(const std::string& Tabela, const std::string& Campos, const std::string& CampoChave,
                        const std::string& Condicao, const Variant& ValorChave) {
  auto q = ConsultaPorChave(Tabela, Campos, CampoChave, Condicao);
  q->ParamByName("1").SetAsString(VarToStr(ValorChave));
  q->Open();
  if (q->IsEmpty()) return Null;
  return q->Fields()[0].Value();
}

// Copies the first row into parameters named after the columns, so the values outlive the query.
// Each value is handed over as text into a parameter created with the column's type. No row gives
// nullptr, which callers must test.
std::unique_ptr<TParams> BuscaValoresCampos(const std::string& Tabela, const std::string& Campos,
                                            const std::string& CampoChave, const std::string& Condicao,
                                            const Variant& ValorChave) {
  auto q = ConsultaPorChave(Tabela, Campos, CampoChave, Condicao);
  q->ParamByName("1").SetValue(ValorChave);
  q->Open();
  if (q->IsEmpty()) return nullptr;
  auto lista = std::make_unique<TParams>();
  for (int i = 0; i < q->FieldCount(); ++i) {
    TField& f = q->Fields()[i];
    lista->CreateParam(f.DataType(), f.FieldName(), ptInputOutput).SetAsString(f.AsString());
  }
  return lista;
}

Variant LeConfiguracao(const std::string& Campo) {
  if (!IsDottedName(Trim(Campo))) Refuse("campo", Campo);
  auto q = NovaConsulta({"SELECT " + Campo + " FROM ZELOR.CONFIG_ZELOR"});
  q->Open();
  if (q->IsEmpty()) return Null;
  return q->FieldByName(Trim(Campo)).Value();
}

// Zero or a negative code means all companies and needs no query; an unknown code gives an empty
// name.
std::string NomeEmpresa(double CodigoEmpresa) {
  if (CodigoEmpresa <= 0) return "<Todas>";
  auto q = NovaConsulta({"select RAZAO_SOCIAL NOME from ZELOR_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"});
  q->ParamByName("empresa").SetAsFloat(CodigoEmpresa);
  q->Open();
  if (q->IsEmpty()) return "";
  return AnsiUpperCase(q->FieldByName("NOME").AsString());
}

std::string RamoAtividadeEmpresa(double CodigoEmpresa) {
  auto q = NovaConsulta({"SELECT RAMO_ATIVIDADE FROM ZELOR_FIS.EMPRESA ", " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "});
  q->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
  q->Open();
  if (q->IsEmpty()) return "";
  return q->FieldByName("RAMO_ATIVIDADE").AsString();
}

// The company is the one the database session has selected. A missing row, a null column and any
// exception all end as nullptr, so a report can go on without its logo but cannot tell why.
std::unique_ptr<TPicture> LogotipoEmpresa() {
  try {
    auto q = NovaConsulta({"SELECT LOGOTIPO FROM ZELOR_FIS.EMPRESA", " WHERE CODIGO_EMPRESA = ZELOR.PKG_ZELOR.GET_EMPRESA"});
    q->Open();
    if (q->IsEmpty() || q->FieldByName("LOGOTIPO").IsNull()) return nullptr;
    auto figura = std::make_unique<TPicture>();
    figura->SetData(q->FieldByName("LOGOTIPO").AsBytes());
    // Bytes that are no picture give no logo either.
    if (figura->Format().empty()) return nullptr;
    return figura;
  } catch (...) {
    return nullptr;
  }
}

// Category 0 stands for none and passes without a query. Both refusals show their own message, so
// the caller need not add one.
bool CategoriaPedidoAtiva(double Categoria) {
  if (Categoria == 0) return true;
  auto q = NovaConsulta({" Select Ativa ", "   from zelor_ven.categoria_pedido ",
                         "  where sequencial_categoria_pedido = :sequencial_categoria_pedido"});
  q->ParamByName("sequencial_categoria_pedido").SetAsFloat(Categoria);
  q->Open();
  if (q->IsEmpty()) {
    Application->MessageBox("Categoria não cadastrada!", "Atenção", MB_ICONWARNING);
    return false;
  }
  if (q->FieldByName("Ativa").AsInteger() == 0) {
    Application->MessageBox("Atenção! Esta categoria está desativada!", "Atenção", MB_ICONERROR);
    return false;
  }
  return true;
}

// Returns the column's value as stored; an unknown layout gives 0. No message is shown.
double LayoutExportacaoAtivo(double IdLayout) {
  auto q = NovaConsulta({"SELECT ativo FROM zelor_ven.layout_exp WHERE id_layout_exp = :id_layout_exp"});
  q->ParamByName("id_layout_exp").SetAsFloat(IdLayout);
  q->Open();
  if (q->IsEmpty()) return 0;
  return q->FieldByName("ativo").AsFloat();
}

int EntidadeAtiva(double IdEntidade) {
  auto q = NovaConsulta({" select ativa ", "   from zelor_ven.entidade ", "  where id_entidade = :id_entidade "});
  q->ParamByName("id_entidade").SetAsFloat(IdEntidade);
  q->Open();
  if (q->IsEmpty()) return 0;
  return q->FieldByName("ativa").AsInteger();
}

// The row's existence is the whole test. Without one, the warning names the account and the charge
// kind padded to five digits, 7 becoming 00007.
bool VerificaHomologacaoBoleto(const std::string& Conta, double SequencialContaCorrente, double IdEspecieCobranca) {
  auto q = NovaConsulta({PadLine("select hb.versao_patch"), PadLine("    ,  nvl(hb.homologado,0)homologado"),
                         PadLine("    ,  hb.chave_boleto"), PadLine("  from zelor_fin.homologacao_boleto hb"),
                         PadLine(" where hb.id_especie_cobranca       = :id_especie_cobranca"),
                         PadLine("   and hb.sequencial_conta_corrente = :sequencial_conta_corrente")});
  q->ParamByName("id_especie_cobranca").SetAsFloat(IdEspecieCobranca);
  q->ParamByName("sequencial_conta_corrente").SetAsFloat(SequencialContaCorrente);
  q->Open();
  if (!q->IsEmpty()) return true;
  Application->MessageBox("ATENÇÃO: Não está homologada a impressão de boleto para a conta " + Conta +
                              ", espécie de cobrança " + FormatFloat("00000", IdEspecieCobranca) + "  " +
                              "e não será possível a emissão do boleto, por favor, contacte o administrador do sistema!",
                          ".:: Advertência ::.", MB_ICONWARNING);
  return false;
}

Variant EmpresaAtual() {
  // Selecting from dual yields exactly one row, so this and the next three functions read the
  // field without an emptiness test.
  auto q = NovaConsulta({"select ZELOR.PKG_ZELOR.Get_Empresa EMPRESA from dual"});
  q->Open();
  return Variant(q->FieldByName("EMPRESA").AsInteger());
}

TDateTime DataServidor() {
  auto q = NovaConsulta({"SELECT SYSDATE \"Data\" FROM DUAL"});
  q->Open();
  return q->FieldByName("Data").AsDateTime();
}

std::string UsuarioBanco() {
  auto q = NovaConsulta({"select user \"USER\" from dual"});
  q->Open();
  return q->FieldByName("USER").AsString();
}

int CodigoUsuarioBanco() {
  auto q = NovaConsulta({"select uid \"CODIGO_USER\" from dual"});
  q->Open();
  return q->FieldByName("CODIGO_USER").AsInteger();
}

// Looks for a direct grant of the role to the connected user; a role received through another role
// is not followed. The name is compared as written, and Oracle stores unquoted names in upper
// case, so "dba" does not find DBA.
bool UsuarioPossuiPapel(const std::string& Papel) {
  auto q = NovaConsulta({"SELECT name USERNAME, user# USER_ID", "    FROM sys.user$",
                         "    WHERE exists (select * from sys.sysauth$ privs, sys.user$ role",
                         "                          where privs.grantee# = user$.user#",
                         "                            and privs.privilege# = role.user#",
                         "                            and role.name = :ROLE)", "      AND name = USER"});
  q->ParamByName("ROLE").SetAsString(Papel);
  q->Open();
  return !q->IsEmpty();
}

// Every successful call uses up a number, and a rollback does not return it, so gaps are normal.
// Failures inside the try block surface under the one message, whatever their cause.
double ProximoSequencial(const std::string& Sequencia) {
  const std::string nome = Trim(Sequencia);
  try {
    if (!IsDottedName(nome)) throw Exception("invalid sequence name");
    auto q = NovaConsulta({"SELECT " + nome + ".NEXTVAL SEQUENCIAL FROM DUAL"});
    q->Open();
    return q->FieldByName("SEQUENCIAL").AsFloat();
  } catch (const std::exception&) {
    throw Exception("Sequence " + nome + " não existe!");
  }
}

// GravaClausulaIn only adds rows, so a key must be cleared here before it is reused, or its
// earlier values stay in the list.
void LimpaClausulaIn(int Chave) {
  auto q = NovaConsulta({"DELETE ZELOR.CLAUSULA_IN WHERE CHAVE = :Chave"});
  q->ParamByName("Chave").SetAsInteger(Chave);
  q->ExecSQL();
}

// The variant's type picks the column that receives the value; Null and types not listed raise an
// exception. The value itself is bound as text in all cases.
void GravaClausulaIn(int Chave, const Variant& Valor) {
  const char* coluna = nullptr;
  switch (VarType(Valor)) {
    case varSmallint:
    case varInteger:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varByte:
      // The fragment also closes the column list that NovaConsulta's first line opens.
      coluna = "NUMERO ) ";
      break;
    case varDate:
      coluna = "DATA )";
      break;
    case varString:
    case varUString:
      coluna = "CARACTER ) ";
      break;
    default:
      throw Exception("Tipo de dado inválido!");
  }
  // A screen writes hundreds of keys at once: each kind of value keeps its
  // statement for the thread (a closed connection drops what it prepared).
  thread_local std::map<std::string, std::unique_ptr<TQuery>> comandos;
  // Held by reference, so filling it on first use is what stores the statement in the map. Both
  // parameters are set again on each call, so nothing carries over from the previous row.
  std::unique_ptr<TQuery>& q = comandos[coluna];
  if (!q) q = NovaConsulta({"INSERT INTO ZELOR.CLAUSULA_IN ( CHAVE , ", coluna, "VALUES ( :CHAVE , :DADOS )"});
  q->ParamByName("CHAVE").SetAsInteger(Chave);
  q->ParamByName("DADOS").SetAsString(VarToStr(Valor));
  q->ExecSQL();
}

bool RegistroAlterado(TQuery* Query) { return db::RecordChanged(Query); }

// The caller owns the new query. Whatever the pointer held before is overwritten, not freed, so
// release it first. The pointer is assigned before Open, so if opening raises, the caller still
// holds the object and must delete it.
TQuery* AbreConsulta(TQuery*& Query, const std::string& SQL) {
  Query = new TQuery(nullptr);
  Query->DatabaseName = kDatabase;
  Query->SQL().Clear();
  Query->SQL().SetText(SQL);
  Query->Open();
  return Query;
}

// Saves one INI section per check box, such as [Name] with Checked=True, as a single value per
// user and screen. The stored text is replaced whole, so entries for check boxes outside this
// container are lost.
void GravaPreferenciaUsuario(const std::string& Tela, TWinControl* Grupo) {
  TMemIniFile ini("");
  ForEachCheckBox(Grupo, [&](TCheckBox& cb) { ini.WriteString(cb.Name(), "Checked", cb.Checked() ? "True" : "False"); });
  TStringList linhas;
  ini.GetStrings(&linhas);
  const std::string texto = rtl::Utf8ToCp1252(linhas.Text());
  // Updating first and inserting only when no row was hit, in one block, serves first and later
  // saves alike without a separate query.
  auto q = NovaConsulta({"BEGIN ", "  UPDATE ZELOR.PREFERENCIA_USUARIO ", "     SET PREFERENCIA = :PREFERENCIA ",
                         "   WHERE USERNAME = USER ", "     AND FORM = :FORM; ", " IF SQL%NOTFOUND THEN ",
                         "   INSERT INTO ZELOR.PREFERENCIA_USUARIO ( ", "     ID_PREFERENCIA_USUARIO, ",
                         "     USERNAME, ", "     FORM, ", "     PREFERENCIA) ", "   VALUES ( ",
                         "     ZELOR.SQ_PREFERENCIA_USUARIO.NEXTVAL, ", "     USER, ", "     :FORM, ",
                         "     :PREFERENCIA ", "   ); ", " END IF; ", "END; "});
  q->ParamByName("FORM").SetAsString(Tela);
  q->ParamByName("PREFERENCIA").SetAsBlob(std::vector<uint8_t>(texto.begin(), texto.end()));
  q->ExecSQL();
}

void LePreferenciaUsuario(const std::string& Tela, TWinControl* Grupo) {
  // The screen name becomes a file name.
  if (!IsDottedName(Tela) || Tela.find('.') != std::string::npos) Refuse("tela", Tela);
  auto q = NovaConsulta({"SELECT P.PREFERENCIA ", "  FROM ZELOR.PREFERENCIA_USUARIO P ", " WHERE P.USERNAME = USER ",
                         "   AND P.FORM = :FORM "});
  q->ParamByName("FORM").SetAsString(Tela);
  q->Open();
  std::string texto;
  if (!q->IsEmpty()) {
    std::vector<uint8_t> bytes = q->FieldByName("PREFERENCIA").AsBytes();
    texto.assign(bytes.begin(), bytes.end());
  }
  const std::string arquivo = PastaTemporaria() + Tela + ".INI";
  // Written even when nothing is stored: the empty file replaces one left by an earlier call,
  // whose old settings would otherwise be read back.
  rtl::WriteFileBytes(arquivo, texto);
  TIniFile ini(arquivo);
  ForEachCheckBox(Grupo, [&](TCheckBox& cb) {
    try {
      // The current state is the default, so a check box added after the last save keeps its
      // setting.
      cb.SetChecked(StrToBool(ini.ReadString(cb.Name(), "Checked", cb.Checked() ? "True" : "False")));
    } catch (const std::exception&) {
      // A bad entry leaves this check box as it was.
    }
  });
}
