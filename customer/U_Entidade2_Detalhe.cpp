/*
 * Builds and runs the editor form for one party row (ENTIDADE) and the roles it can hold, such as
 * client, supplier or employee. PreparaDetalhe loads the row, opens one query per role, ticks the
 * boxes of the roles found and starts a transaction; FormShow then lays out the screen. Saving
 * goes through GravaEntidade, whose cached update runs the checks of qryEntidadeBeforePost, writes
 * the party and copies shared data into some role tables. Role screens come from a registry of
 * factories keyed by class name, and the party is saved before one is opened. Phones and e-mails
 * are written as soon as they are posted, inside the same transaction, which is committed by
 * ConfirmaTransacao on closing, on starting a new party or after a role screen. The fields
 * situacao ("N" new, "A" existing) and PapeisPermitidos steer what the user may touch.
 */
#include "customer/U_Entidade2_Detalhe.h"

#include <exception>
#include <map>

#include "customer/U_CepCadastro.h"
#include "customer/U_Entidade2.h"
#include "customer/U_Entidade2_Cliente_EnderecoR.h"
#include "customer/U_Historico_Entidade.h"
#include "framework/Rotinas.h"
#include "framework/U_CEP.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Login_Confirmacao.h"
#include "framework/U_PesquisaGlobal2.h"
#include "framework/U_SEFAZ.h"
#include "platform/components/CheckCPF.h"
#include "platform/db/SqlMarkers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

// The destructor resets this only while it still points at the form being destroyed, so the
// pointer to another instance survives.
TF_Entidade2_Detalhe* F_Entidade2_Detalhe = nullptr;

namespace entidade {
namespace {
// The map is a function-local static, built on first use. That lets RegistraTela be called from
// static initialisers of other source files, whatever order they run in.
std::map<std::string, FabricaTela>& Telas() {
  static std::map<std::string, FabricaTela> telas;
  return telas;
}
}  // namespace

// Registering the same class name again replaces the earlier factory without any error.
void RegistraTela(const std::string& classe, FabricaTela fabrica) { Telas()[classe] = std::move(fabrica); }

// Throws when the name was never registered or was registered with an empty factory, so callers
// need no null test for a missing screen. Callers in this unit put the result in a unique_ptr, so
// a factory has to hand back a form that may be deleted while its owner still lives.
TForm* CriaTela(const std::string& classe, TComponent* owner) {
  auto it = Telas().find(classe);
  if (it == Telas().end() || !it->second) throw Exception("Tela " + classe + " não disponível.");
  return it->second(owner);
}
}  // namespace entidade

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
const char* const kFalhaCommit = "Problemas ao confirmar as alterações no Banco.\rAs alterações foram descartadas.";
const char* const kSemPapel = "É necessario relacionar o novo registro a um Tipo de Entidade!";

// Columns of the party row that its statements write.
const char* const kColunasEntidade[] = {
    "CODIGO_ENTIDADE", "ID_SETUP_TIPO_CADASTRO", "NOME", "FANTASIA", "ENDERECO", "NUMERO", "COMPLEMENTO_ENDERECO",
    "BAIRRO", "CIDADE", "CEP", "UF", "CAIXA_POSTAL", "E_MAIL", "FONE", "FAX", "CELULAR", "CONTATO", "OBSERVACAO",
    "TIPO_ENTIDADE", "CPF_CNPJ", "RG_INSCRICAO", "NUMERO_RG", "INSCRICAO_MUNICIPAL", "IERG", "APROVACAO",
    "DATA_VALIDADE", "COMISSAO", "CODIGO_ANTIGO", "DATA_NASCIMENTO", "DATA_CADASTRO", "USUARIO", "REGIME_ESPECIAL",
    "DOCUMENTO_TEMPORARIO", "SIMPLES_NACIONAL", "NAO_CONTRIBUINTE_ICMS", "PARTE_RELACIONADA", "ID_PAIS",
    "CODIGO_CNAE", "ATIVA"};

// Joins the columns into "COL = :COL" pairs, for example "NOME = :NOME", so a name added to the
// list is both the database column and the bind, and qryEntidade must supply a field of that name.
// ID_ENTIDADE is kept out of the SET part because it is the key; the OLD_ bind finds the row by
// the key it was read with.
std::string UpdateEntidade() {
  std::string s = "UPDATE /*PRG#4370*/ ZELOR_VEN.ENTIDADE\n   SET ";
  bool primeira = true;
  for (const char* c : kColunasEntidade) {
    s += std::string(primeira ? "" : ",\n       ") + c + " = :" + c;
    primeira = false;
  }
  return s + "\n WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE";
}

// Fills the column list and the bind list in the same loop, which keeps their positions aligned.
// ID_ENTIDADE starts both by hand because the shared list leaves it out, while an insert has to
// store the number drawn in qryEntidadeAfterInsert.
std::string InsertEntidade() {
  std::string colunas = "ID_ENTIDADE", valores = ":ID_ENTIDADE";
  for (const char* c : kColunasEntidade) {
    colunas += std::string(", ") + c;
    valores += std::string(", :") + c;
  }
  return "INSERT /*PRG#4370*/ INTO ZELOR_VEN.ENTIDADE (" + colunas + ")\nVALUES (" + valores + ")";
}

// The role's fixed code, its column in Q_Parametro_Setup and its caption.
struct DefinicaoPapel {
  // Value of CODIGO_TIPO_ENTIDADE, not the row's ID_TIPO_ENTIDADE. IdPapel gives the id that
  // belongs to the code.
  int codigo;
  // Used twice: as the column alias in Q_Parametro_Setup and, in upper case, as the end of its
  // bind name. "Cliente" gives the column Cliente and the bind :CODIGO_TIPO_CLIENTE.
  const char* coluna;
  const char* legenda;
  const char* caixa;
  const char* radio;
};
// Indexed by TPapel, so the row order must follow that enumeration; the boxes, radio buttons,
// queries and update objects use the same index. The code in a row is unrelated to its position:
// row 0 holds code 6.
const DefinicaoPapel kPapeis[TF_Entidade2_Detalhe::QtdePapeis] = {
    {6, "Assessor", "Assessor Pecuário", "cbAssessorPecuario", "rbAssessorPecuario"},
    {1, "Cliente", "Cliente", "cbCliente", "rbCliente"},
    {3, "Fornecedor", "Fornecedor", "cbFornecedor", "rbFornecedor"},
    {7, "Funcionario", "Funcionário", "cbFuncionario", "rbFuncionario"},
    {5, "Pecuarista", "Pecuarista", "cbPecuarista", "rbPecuarista"},
    {2, "Representante", "Agente", "cbRepresentante", "rbRepresentante"},
    {4, "Transportadora", "Transportadora", "cbTransportadora", "rbTransportadora"},
    {9, "Cooperado", "Cooperado", "cbCooperado", "rbCooperado"},
    {10, "Terceiro", "Terceiro", "cbTerceiro", "rbTerceiro"},
};

// Same TPapel order as kPapeis. These are registry keys, so each has to match a name given to
// RegistraTela, otherwise CriaTela throws when the role is opened.
const char* const kTelaPapel[TF_Entidade2_Detalhe::QtdePapeis] = {
    "TF_Entidade2_AssessorPecuario", "TF_Entidade2_Cliente",       "TF_Entidade2_Fornecedor",
    "TF_Entidade2_Funcionario",      "TF_Entidade2_Pecuarista",    "TF_Entidade2_Representante",
    "TF_Entidade2_Transportadora",   "TF_Entidade2_Cooperado",     "TF_Entidade2_Terceiro"};

// Must agree with the DECODE in Q_Telefones: the query turns the code into the name shown in the
// grid, and the BeforePost handler of Q_Telefones looks the name up here to get the code back.
const std::pair<const char*, const char*> kTiposTelefone[] = {
    {"PR", "Principal"}, {"CO", "Comercial"}, {"RS", "Residencial"}, {"CE", "Celular"},
    {"OU", "Outros"},    {"RC", "Recado"},    {"FX", "Fax"}};

// An absent column and a null value both come back as an empty string, so callers that must tell
// null from blank have to ask the field itself.
std::string ValorTexto(TDataSet* ds, const char* campo) {
  TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Counts a missing column, a null and a text of blanks alike as empty.
bool Vazio(TDataSet* ds, const char* campo) { return Trim(ValorTexto(ds, campo)).empty(); }

void Erro(const std::string& texto) { MessageDlg(texto, mtError, Buttons({mbOK})); }

// Runs a statement of the shared connection with the binds given.
void Executa(const std::string& sql, std::initializer_list<std::pair<const char*, Variant>> binds) {
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(sql);
  // An empty list is accepted, which is how the savepoint statements are run. The binds are
  // matched by name, so their order does not matter.
  for (auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
  q.ExecSQL();
}

}  // namespace

// Builds the datasets first, then the data sources and controls that point at them, and opens only
// the configuration and role-id queries at the end. The party query stays closed here;
// PreparaDetalhe opens it, which is why several methods test whether it is active before reading a
// field.
TF_Entidade2_Detalhe::TF_Entidade2_Detalhe(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Entidade");
  SetWidth(745);
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Detalhe::FormCloseQuery);
  B_Novo->SetHint("Abre uma nona entidade");
  B_Grava->SetHint("Grava os dados da entidade atual");
  B_Sair->SetHint("Fecha o formulário de detalhe");
  B_Historico = BotaoBarra("B_Historico", "&Histórico", "Histórico de alterações")
                    .OnClick(this, &TF_Entidade2_Detalhe::B_HistoricoClick);
  // The caption doubles as state: AplicaInativa switches it between "&Inativar" and "&Ativar", and
  // B_BloquearClick reads it to decide which action to take. Changing the text means changing all
  // three places.
  B_Bloquear = BotaoBarra("B_Bloquear", "&Inativar").OnClick(this, &TF_Entidade2_Detalhe::B_BloquearClick);

  // The outer joins keep the party row when it has no country or no employee record. The joined
  // and computed columns, such as CODIGO_PAIS, DESCRICAO_PAIS and CADASTRO, can be edited in
  // memory for display but are absent from the written column list, so they do not reach the
  // table.
  qryEntidade = make<TQuery>("qryEntidade").Database("Data_Base").Sql(R"(SELECT /*PRG#4370*/ E.*,
       E.CODIGO_ENTIDADE || ' - ' || E.NOME DESCRICAO_ENTIDADE,
       E.USUARIO || ' - ' || TO_CHAR(E.DATA_CADASTRO, 'DD/MM/YYYY') CADASTRO,
       P.DESCRICAO DESCRICAO_PAIS, P.CODIGO_PAIS, F.CODIGO_FUNCIONARIO
  FROM ZELOR_VEN.ENTIDADE E, ZELOR_FIS.PAIS P, ZELOR_RH.FUNCIONARIO F
 WHERE P.ID_PAIS(+) = E.ID_PAIS
   AND F.ID_ENTIDADE(+) = E.ID_ENTIDADE
   AND E.ID_ENTIDADE = :ID_ENTIDADE)");
  // With cached updates a Post stays in memory. The row reaches the database when GravaEntidade
  // calls ApplyUpdates, which hands it to qryEntidadeUpdateRecord.
  qryEntidade->CachedUpdates = true;
  UPD_Entidade = make<TUpdateSQL>("UPD_Entidade");
  UPD_Entidade->ModifySQL.SetText(UpdateEntidade());
  UPD_Entidade->InsertSQL.SetText(InsertEntidade());
  UPD_Entidade->DeleteSQL.SetText("DELETE FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  qryEntidade->SetUpdateObject(UPD_Entidade);
  // A new party starts as "J", the first choice of the legal form group; dbrgFormaJuridicaClick
  // rewrites TIPO_ENTIDADE when another choice is made.
  qryEntidade->OnNewRecord = [](TDataSet& d) {
    d.FieldByName("TIPO_ENTIDADE").SetAsString("J");
    d.FieldByName("APROVACAO").SetAsString("S");
  };
  qryEntidade->AfterInsert = [this](TDataSet& d) { qryEntidadeAfterInsert(d); };
  qryEntidade->BeforePost = [this](TDataSet& d) { qryEntidadeBeforePost(d); };
  // Once the row has been posted, its code and legal form are locked. B_NovoClick unlocks both for
  // the next party.
  qryEntidade->AfterPost = [this](TDataSet&) {
    dbeCodigoEntidade->SetEnabled(false);
    dbeCodigoEntidade->SetReadOnly(true);
    dbrgFormaJuridica->SetEnabled(false);
  };
  qryEntidade->OnUpdateRecord = [this](TDataSet& d, TUpdateKind k, TUpdateAction& a) {
    qryEntidadeUpdateRecord(d, k, a);
  };
  qryEntidade->OnUpdateError = [this](TDataSet& d, EDatabaseError& e, TUpdateKind k, TUpdateAction& a) {
    qryEntidadeUpdateError(d, e, k, a);
  };
  DS_Entidade = make<TDataSource>("DS_Entidade").DataSet(qryEntidade);
  // Entering or leaving edit state refreshes the save button and the role buttons. This can fire
  // while the query is closed, so HabilitaPapeis tests for that and returns early.
  DS_Entidade->OnStateChange = [this](TDataSource&) {
    B_Grava->SetEnabled(EmEdicao());
    HabilitaPapeis();
  };
  // Typing into the party gives the save button back after the e-mail list took it.
  DS_Entidade->OnDataChange = [this](TDataSource&, TField* campo) {
    if (campo) B_Grava->SetEnabled(EmEdicao());
  };

  // The columns of this query are read through Config or directly from the field, while ConfigLida
  // reads its settings through LeConfiguracao. UTILIZA_TELEMARKETING is consulted both ways.
  Q_ConfigZelor = make<TQuery>("Q_ConfigZelor").Database("Data_Base").Sql(R"(SELECT NOMENCLATURA_REGISTRO_EXTERIOR, VALIDA_RUC_REGISTRO_EXTERIOR, CODIGO_PAIS_EMPRESA,
       EXTERIOR_NOMENCLATURA_FISICA, EXTERIOR_MASCARA_PESSOA_FISICA, EXTERIOR_MASCARA_PESSOA_JURID,
       UTILIZA_WEBSERVICE_CEP, UTILIZA_TELEMARKETING, OBRIGATORIEDADE_TELEFONE, ENTIDADE_INICIO_VALIDA_EMAIL,
       ANALISE_CREDITO_TERCEIROS
  FROM ZELOR.CONFIG_ZELOR)");
  {
    // Builds one row holding the id of each role. Every role contributes its own copy of
    // TIPO_ENTIDADE, aliased by its code: code 6 gives "T6.ID_TIPO_ENTIDADE Assessor" and the
    // condition "T6.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ASSESSOR".
    std::string colunas, tabelas, condicoes;
    for (int p = 0; p < QtdePapeis; ++p) {
      // Code 10 is appended by hand after the loop, so that its column comes last and lines up
      // with the second half of the union.
      if (kPapeis[p].codigo == 10) continue;
      const std::string t = std::string("T") + std::to_string(kPapeis[p].codigo);
      const std::string parametro = std::string(":CODIGO_TIPO_") + UpperCase(kPapeis[p].coluna);
      colunas += (colunas.empty() ? "" : ", ") + t + ".ID_TIPO_ENTIDADE " + kPapeis[p].coluna;
      tabelas += (tabelas.empty() ? "" : ", ") + std::string("ZELOR_VEN.TIPO_ENTIDADE ") + t;
      condicoes += (condicoes.empty() ? " WHERE " : "\n   AND ") + t + ".CODIGO_TIPO_ENTIDADE = " + parametro;
    }
    // The first half returns nothing when one of the codes has no row in TIPO_ENTIDADE, because
    // the tables are joined without outer joins. The second half still supplies the Terceiro id,
    // with 0 for the others. Its eight zeros stand for the eight roles of the loop, so a role
    // added to kPapeis needs one more zero here.
    Q_Parametro_Setup = make<TQuery>("Q_Parametro_Setup").Database("Data_Base").Sql(
        "SELECT " + colunas + ", T10.ID_TIPO_ENTIDADE Terceiro\n  FROM " + tabelas +
        ", ZELOR_VEN.TIPO_ENTIDADE T10\n" + condicoes +
        "\n   AND T10.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_TERCEIRO\nUNION ALL\n"
        "SELECT 0, 0, 0, 0, 0, 0, 0, 0, T.ID_TIPO_ENTIDADE\n  FROM ZELOR_VEN.TIPO_ENTIDADE T\n"
        " WHERE T.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_TERCEIRO");
  }

  // Creates the query and the update object of a role and files both under its TPapel index. Each
  // role has to pass through here, since AbreTabelasPapeis walks the whole array without testing
  // for null. No insert statement is set: from this form role rows are changed or deleted, not
  // created.
  auto papel = [this](TPapel p, const char* nome, const std::string& sql, const std::string& modify,
                      const std::string& del) {
    TQuery* q = make<TQuery>(nome).Database("Data_Base").Sql(sql);
    q->CachedUpdates = true;
    TUpdateSQL* u = make<TUpdateSQL>(std::string("Upd_") + nome);
    u->ModifySQL.SetText(modify);
    u->DeleteSQL.SetText(del);
    q->SetUpdateObject(u);
    consultas_[p] = q;
    atualizacoes_[p] = u;
    return q;
  };
  // Reads the view V_CLIENTE but writes the table CLIENTE. The bind CODIGO_CIDADE is looked up
  // from the postal code by CopiaParaPapel, and NOME_FANTAZIA is the spelling of this table's
  // column, unlike the supplier and agent tables.
  qryCliente = papel(pCliente, "qryCliente",
                     "SELECT * FROM ZELOR_FIN.V_CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE ORDER BY RAZAO_SOCIAL",
                     R"(UPDATE ZELOR_FIN.CLIENTE
   SET TIPO_PESSOA = :TIPO_PESSOA, CGC = :CGC, INSCRICAO_ESTADUAL = :INSCRICAO_ESTADUAL, RAZAO_SOCIAL = :RAZAO_SOCIAL,
       NOME_FANTAZIA = :NOME_FANTAZIA, CEP = :CEP, ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO,
       CIDADE = :CIDADE, UF = :UF, CAIXA_POSTAL = :CAIXA_POSTAL, E_MAIL = :E_MAIL, FONE = :FONE, FAX = :FAX,
       CODIGO_CIDADE = :CODIGO_CIDADE
 WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE)",
                     "DELETE FROM ZELOR_FIN.CLIENTE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  qryFornecedor = papel(pFornecedor, "qryFornecedor", R"(SELECT ID_ENTIDADE, CODIGO_FORNECEDOR, UF, RAZAO_SOCIAL, NOME_FANTASIA, ENDERECO, NUMERO, BAIRRO, CIDADE,
       CEP, CGC, INSCRICAO_ESTADUAL, FONE, FAX, CAIXA_POSTAL, TIPO_PESSOA, E_MAIL
  FROM ZELOR_MAT.FORNECEDOR
 WHERE ID_ENTIDADE = :ID_ENTIDADE)",
                        R"(UPDATE ZELOR_MAT.FORNECEDOR
   SET TIPO_PESSOA = :TIPO_PESSOA, CGC = :CGC, INSCRICAO_ESTADUAL = :INSCRICAO_ESTADUAL, RAZAO_SOCIAL = :RAZAO_SOCIAL,
       NOME_FANTASIA = :NOME_FANTASIA, CEP = :CEP, ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO,
       CIDADE = :CIDADE, UF = :UF, CAIXA_POSTAL = :CAIXA_POSTAL, E_MAIL = :E_MAIL, FONE = :FONE, FAX = :FAX
 WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE)",
                        "DELETE FROM ZELOR_MAT.FORNECEDOR WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  // Employee and Terceiro share one table and differ by TIPO, "PR" or "TR". The ordering puts rows
  // without a dismissal date first and then the latest dismissal, so the first row shows the
  // present situation; rbPapelClick and bbEditTipoEntidadeClick rely on that. The delete spares
  // dismissed rows, which stay as history.
  auto funcionario = [&](TPapel p, const char* nome, const char* tipo) {
    const std::string t = std::string("'") + tipo + "'";
    return papel(p, nome, R"(SELECT ID_ENTIDADE, NOME, DATA_NASCIMENTO, DATA_DEMISSAO, SITUACAO, CODIGO_FUNCIONARIO
  FROM ZELOR_RH.FUNCIONARIO
 WHERE ID_ENTIDADE = :ID_ENTIDADE
   AND TIPO = )" + t + R"(
 ORDER BY CASE WHEN DATA_DEMISSAO IS NULL THEN 0 ELSE 1 END, DATA_DEMISSAO DESC)",
                 "UPDATE ZELOR_RH.FUNCIONARIO SET NOME = :NOME, DATA_NASCIMENTO = :DATA_NASCIMENTO\n"
                 " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE AND TIPO = " + t,
                 "DELETE FROM ZELOR_RH.FUNCIONARIO\n WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE AND TIPO = " + t +
                     " AND DATA_DEMISSAO IS NULL");
  };
  qryFuncionario = funcionario(pFuncionario, "qryFuncionario", "PR");
  qryTerceiro = funcionario(pTerceiro, "qryTerceiro", "TR");
  qryRepresentante = papel(pRepresentante, "qryRepresentante", R"(SELECT ID_ENTIDADE, TIPO_PESSOA, CGC_CPF, INSCRICAO_ESTADUAL_RG, RAZAO_SOCIAL, NOME_FANTASIA, CEP, ENDERECO,
       NUMERO, BAIRRO, CIDADE, UF, CAIXA_POSTAL, E_MAIL, FONE, FAX, FONE_CELULAR
  FROM ZELOR_FIN.REPRESENTANTE
 WHERE ID_ENTIDADE = :ID_ENTIDADE)",
                           R"(UPDATE ZELOR_FIN.REPRESENTANTE
   SET TIPO_PESSOA = :TIPO_PESSOA, CGC_CPF = :CGC_CPF, INSCRICAO_ESTADUAL_RG = :INSCRICAO_ESTADUAL_RG,
       RAZAO_SOCIAL = :RAZAO_SOCIAL, NOME_FANTASIA = :NOME_FANTASIA, CEP = :CEP, ENDERECO = :ENDERECO,
       NUMERO = :NUMERO, BAIRRO = :BAIRRO, CIDADE = :CIDADE, UF = :UF, CAIXA_POSTAL = :CAIXA_POSTAL,
       E_MAIL = :E_MAIL, FONE = :FONE, FAX = :FAX, FONE_CELULAR = :FONE_CELULAR
 WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE)",
                           "DELETE FROM ZELOR_FIN.REPRESENTANTE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  // Update and delete match the row's own sequential as well as the party, so just the current row
  // is changed when a party has more than one.
  qryTransportadora = papel(pTransportadora, "qryTransportadora", R"(SELECT SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF, CGC,
       INSCRICAO_ESTADUAL, TELEFONE, FAX
  FROM ZELOR_VEN.TRANSPORTADORA
 WHERE ID_ENTIDADE = :ID_ENTIDADE)",
                            R"(UPDATE ZELOR_VEN.TRANSPORTADORA
   SET RAZAO_SOCIAL = :RAZAO_SOCIAL, ENDERECO = :ENDERECO, NUMERO = :NUMERO, BAIRRO = :BAIRRO, CIDADE = :CIDADE,
       CEP = :CEP, UF = :UF, CGC = :CGC, INSCRICAO_ESTADUAL = :INSCRICAO_ESTADUAL, TELEFONE = :TELEFONE, FAX = :FAX
 WHERE SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA
   AND ID_ENTIDADE = :OLD_ID_ENTIDADE)",
                            "DELETE FROM ZELOR_VEN.TRANSPORTADORA\n"
                            " WHERE SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA"
                            " AND ID_ENTIDADE = :OLD_ID_ENTIDADE");
  qry_Cooperado = papel(pCooperado, "qry_Cooperado", "SELECT * FROM ZELOR_COOP.COOPERADO WHERE ID_ENTIDADE = :ID_ENTIDADE",
                        "UPDATE ZELOR_COOP.COOPERADO SET ID_ENTIDADE = :ID_ENTIDADE WHERE ID_COOPERADO = :OLD_ID_COOPERADO",
                        "DELETE FROM ZELOR_COOP.COOPERADO WHERE ID_COOPERADO = :OLD_ID_COOPERADO");
  // Whether the party holds this role is read from RELACIONAMENTO_ENTIDADE, which needs the role
  // id as a second bind. The delete targets ZELOR_PEC.PECUARISTA instead; the relationship row is
  // removed separately by bbDelTipoEntidadeClick.
  qryPecuarista = papel(pPecuarista, "qryPecuarista", R"(SELECT R.*
  FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R
 WHERE R.ID_ENTIDADE = :ID_ENTIDADE
   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE)",
                        "UPDATE ZELOR_VEN.RELACIONAMENTO_ENTIDADE SET ID_ENTIDADE = :ID_ENTIDADE"
                        " WHERE ID_RELACIONAMENTO_ENTIDADE = :OLD_ID_RELACIONAMENTO_ENTIDADE",
                        "DELETE FROM ZELOR_PEC.PECUARISTA WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  // The second half adds a row with id 0 when the party has just the relationship and no
  // ASSESSOR_PECUARIO record. The box is ticked in that case too, and bbDelTipoEntidadeClick takes
  // the 0 as a sign that there is no such record to delete.
  qryAssessorPecuario = papel(pAssessor, "qryAssessorPecuario", R"(SELECT A.ID_ASSESSOR_PECUARIO, A.ID_ENTIDADE, A.ID_TIPO_COMISSAO
  FROM ZELOR_PEC.ASSESSOR_PECUARIO A
 WHERE A.ID_ENTIDADE = :ID_ENTIDADE
UNION ALL
SELECT 0, R.ID_ENTIDADE, 0
  FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R
 WHERE R.ID_ENTIDADE = :ID_ENTIDADE
   AND R.ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE)",
                              "UPDATE ZELOR_PEC.ASSESSOR_PECUARIO SET ID_TIPO_COMISSAO = :ID_TIPO_COMISSAO"
                              " WHERE ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO",
                              "DELETE FROM ZELOR_PEC.ASSESSOR_PECUARIO WHERE ID_ASSESSOR_PECUARIO = :OLD_ID_ASSESSOR_PECUARIO");

  // Finds the rights of the database user of the session. USERNAME is put in upper case because
  // USER normally returns it that way.
  qrySetupEntidade = make<TQuery>("qrySetupEntidade").Database("Data_Base").Sql(R"(SELECT I.ID_TIPO_ENTIDADE, I.PERMISSAO_CADASTRO, I.PERMISSAO_APROVACAO, I.PERMISSAO_FULL
  FROM ZELOR_VEN.ITEM_SETUP_ENTIDADE I, ZELOR_VEN.TIPO_ENTIDADE T, ZELOR_VEN.SETUP_ENTIDADE S
 WHERE I.ID_TIPO_ENTIDADE = T.ID_TIPO_ENTIDADE
   AND S.ID_SETUP_ENTIDADE = I.ID_SETUP_ENTIDADE
   AND UPPER(S.USERNAME) = USER)");
  // Leaves out the party being edited; without that condition its own stored row would be reported
  // as a duplicate.
  qryCPF_CNPJ = make<TQuery>("qryCPF_CNPJ").Database("Data_Base").Sql(R"(SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ
  FROM ZELOR_VEN.ENTIDADE
 WHERE CPF_CNPJ = :CPF_CNPJ
   AND ID_ENTIDADE <> :ID_ENTIDADE)");
  // Matches postal code, street and number by plain equality, so the same address written
  // differently is not found. Newest clients come first.
  qryLocalizaEnderecoClientes = make<TQuery>("qryLocalizaEnderecoClientes").Database("Data_Base").Sql(R"(SELECT CODIGO_CLIENTE, RAZAO_SOCIAL, CGC CNPJ, CEP, ENDERECO, NUMERO, BAIRRO, DATA_CADASTRO
  FROM ZELOR_FIN.CLIENTE
 WHERE CEP = :CEP
   AND ENDERECO = :ENDERECO
   AND NUMERO = :NUMERO
   AND ID_ENTIDADE <> :ID_ENTIDADE
 ORDER BY DATA_CADASTRO DESC)");
  DS_LocalizaEnderecoClientes = make<TDataSource>("DS_LocalizaEnderecoClientes").DataSet(qryLocalizaEnderecoClientes);
  // qryEntidadeBeforePost only asks whether this returns a row. It does when the document belongs
  // to a stored "F" party that is also in PROPRIETARIO and has an employee record.
  Q_Proprietario = make<TQuery>("Q_Proprietario").Database("Data_Base").Sql(R"(SELECT F.NOME_MAE, F.NUMERO_PIS, F.DATA_NASCIMENTO, F.FONE
  FROM ZELOR_VEN.ENTIDADE E, ZELOR_FRO.PROPRIETARIO P, ZELOR_RH.FUNCIONARIO F
 WHERE E.CPF_CNPJ = :CPF_CNPJ
   AND E.TIPO_ENTIDADE = 'F'
   AND P.CNPJ_CPF = E.CPF_CNPJ
   AND F.ID_ENTIDADE = E.ID_ENTIDADE)");
  // Runs directly instead of through the cached party row, because the date and user of the change
  // are taken from the server and are not among the columns written by UPD_Entidade.
  Q_BloqueioDesbloqueio = make<TQuery>("Q_BloqueioDesbloqueio").Database("Data_Base").Sql(
      "UPDATE ZELOR_VEN.ENTIDADE SET ATIVA = :ATIVA, DATA_BLOQUEIO_DESBLOQUEIO = SYSDATE, "
      "USUARIO_BLOQUEIO_DESBLOQUEIO = TRIM(USER) WHERE ID_ENTIDADE = :ID_ENTIDADE");
  qryCEP = make<TQuery>("qryCEP").Database("Data_Base").Sql("SELECT * FROM ZELOR_FIN.CEP WHERE CEP = :CEP");
  qryCidade = make<TQuery>("qryCidade").Database("Data_Base").Sql(R"(SELECT C.DESCRICAO, C.UF, C.ID_CIDADE
  FROM ZELOR_FIN.CEP CEP, ZELOR_FIN.CIDADE C
 WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE
   AND CEP.CEP = :CEP)");

  Q_Telefones = make<TQuery>("Q_Telefones").Database("Data_Base").Sql(R"(SELECT T.*,
       DECODE(T.TIPO_TELEFONE, 'PR', 'Principal', 'CO', 'Comercial', 'RS', 'Residencial', 'CE', 'Celular',
              'OU', 'Outros', 'RC', 'Recado', 'FX', 'Fax') DESCRICAO_TIPO
  FROM ZELOR_VEN.TELEFONE_ENTIDADE T
 WHERE T.ID_ENTIDADE = :ID_ENTIDADE)");
  Q_Telefones->CachedUpdates = true;
  UPD_Telefones = make<TUpdateSQL>("UPD_Telefones");
  UPD_Telefones->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.TELEFONE_ENTIDADE SET TIPO_TELEFONE = :TIPO_TELEFONE, DDI = :DDI, DDD = :DDD, "
      "NUMERO_TELEFONE = :NUMERO_TELEFONE WHERE ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE");
  UPD_Telefones->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.TELEFONE_ENTIDADE (ID_TELEFONE_ENTIDADE, ID_ENTIDADE, TIPO_TELEFONE, DDI, DDD, "
      "NUMERO_TELEFONE) VALUES (:ID_TELEFONE_ENTIDADE, :ID_ENTIDADE, :TIPO_TELEFONE, :DDI, :DDD, :NUMERO_TELEFONE)");
  UPD_Telefones->DeleteSQL.SetText(
      "DELETE FROM ZELOR_VEN.TELEFONE_ENTIDADE WHERE ID_TELEFONE_ENTIDADE = :OLD_ID_TELEFONE_ENTIDADE");
  Q_Telefones->SetUpdateObject(UPD_Telefones);
  // Both keys are set as soon as the row appears: its own from the sequence, the party's from the
  // row on screen. The party already has its id while it is still unsaved, since
  // qryEntidadeAfterInsert draws it.
  Q_Telefones->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_TELEFONE_ENTIDADE").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_TELEFONE_ENTIDADE"));
    d.FieldByName("ID_ENTIDADE").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
  };
  // Checks the number, then saves the party, whose id the phone row carries, and last turns the
  // chosen name into its code: "Celular" stores "CE". A name missing from kTiposTelefone, an empty
  // one included, stops the post.
  Q_Telefones->BeforePost = [this](TDataSet& d) {
    const std::string numero = ValorTexto(&d, "NUMERO_TELEFONE");
    if (!ValidaTelefone(1, numero, "T")) Abort();
    GravaEntidade();
    const std::string descricao = ValorTexto(&d, "DESCRICAO_TIPO");
    for (auto [codigo, nome] : kTiposTelefone)
      if (descricao == nome) {
        d.FieldByName("TIPO_TELEFONE").SetAsString(codigo);
        return;
      }
    Erro("Tipo de Telefone inválido!");
    Abort();
  };
  // Writes the cached row at once and then clears the cache. Phones and e-mails thereby reach the
  // database on each post or delete, yet remain part of the open transaction until
  // ConfirmaTransacao.
  auto gravaLista = [](TDataSet& d) {
    d.ApplyUpdates();
    d.CommitUpdates();
  };
  Q_Telefones->AfterPost = gravaLista;
  Q_Telefones->AfterDelete = gravaLista;
  DS_Telefones = make<TDataSource>("DS_Telefones").DataSet(Q_Telefones);

  Q_Email = make<TQuery>("Q_Email").Database("Data_Base").Sql(
      "SELECT * FROM ZELOR_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :ID_ENTIDADE");
  Q_Email->CachedUpdates = true;
  UPD_Email = make<TUpdateSQL>("UPD_Email");
  UPD_Email->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.ENTIDADE_EMAIL SET ID_ENTIDADE_EMAIL = :ID_ENTIDADE_EMAIL, ID_ENTIDADE = :ID_ENTIDADE, "
      "TIPO_MAIL = :TIPO_MAIL, EMAIL = :EMAIL WHERE ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL");
  UPD_Email->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
      "VALUES (:ID_ENTIDADE_EMAIL, :ID_ENTIDADE, :TIPO_MAIL, :EMAIL)");
  UPD_Email->DeleteSQL.SetText("DELETE FROM ZELOR_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE_EMAIL = :OLD_ID_ENTIDADE_EMAIL");
  Q_Email->SetUpdateObject(UPD_Email);
  // A new e-mail starts as type "FA", the one ValidaEmailFaturamento looks for.
  Q_Email->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_ENTIDADE").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
    d.FieldByName("ID_ENTIDADE_EMAIL").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_ENTIDADE_EMAIL"));
    d.FieldByName("TIPO_MAIL").SetAsString("FA");
  };
  // Each refusal ends in Abort, which leaves the row in edit and stops whoever called Post. The
  // test for ";" and "," applies to type "FA", where one row must hold one address; other types go
  // straight to ValidaEmail.
  Q_Email->BeforePost = [](TDataSet& d) {
    const std::string email = Trim(ValorTexto(&d, "EMAIL"));
    if (email.empty()) {
      Erro("O campo E-Mail está vazio! Não é possível Gravar!");
      Abort();
    }
    if (ValorTexto(&d, "TIPO_MAIL") == "FA" && (Pos(";", email) > 0 || Pos(",", email) > 0)) {
      Erro("Atenção!\r\nSomente é possível adicionar um email por vez. Por favor, verifique!");
      Abort();
    }
    if (!ValidaEmail(email)) {
      Erro("Atenção! Este email é inválido! Por favor verifique!");
      Abort();
    }
  };
  Q_Email->AfterPost = gravaLista;
  Q_Email->AfterDelete = gravaLista;
  // Saves the row before the cursor leaves it. Passing true leaves a half-filled row alone here
  // instead of raising the empty-field message.
  Q_Email->BeforeScroll = [this](TDataSet&) { PostaEmailPendente(true); };
  DS_Email = make<TDataSource>("DS_Email").DataSet(Q_Email);
  DS_Email->OnDataChange = [this](TDataSource&, TField*) {
    B_Grava->SetEnabled(Q_Email->State() == dsEdit || Q_Email->State() == dsInsert);
  };
  Q_TipoEmail = make<TQuery>("Q_TipoEmail").Database("Data_Base").Sql(
      "SELECT CODIGO, DESCRICAO FROM ZELOR_VEN.V_TIPO_EMAIL");

  pnInativada = make<TPanel>("pnInativada").Parent(this).Caption("ENTIDADE INATIVADA").Visible(false);
  pnConsultaSefaz = make<TPanel>("pnConsultaSefaz").Parent(this)
                        .Caption("Realizando consulta na SEFAZ, por favor aguarde!").Visible(false);
  PageControl1 = make<TPageControl>("PageControl1").Parent(this);
  tsDados = make<TTabSheet>("tsDados").PageControl(PageControl1).Caption("Dados");
  tsEmail = make<TTabSheet>("tsEmail").PageControl(PageControl1).Caption("E&mail");
  tsTelefones = make<TTabSheet>("tsTelefones").PageControl(PageControl1).Caption("&Telefones");

  auto edit = [this](const char* nome, const char* campo) {
    return make<TDBEdit>(nome).Parent(tsDados).DataSource(DS_Entidade).DataField(campo);
  };
  dbeCodigoEntidade = edit("dbeCodigoEntidade", "CODIGO_ENTIDADE");
  // Items and stored values run in parallel: J, F, E are positions 0, 1 and 2, the same numbers
  // IndiceTipo returns. dbrgFormaJuridicaClick treats both as the same scale.
  dbrgFormaJuridica = make<TDBRadioGroup>("dbrgFormaJuridica").Parent(tsDados).DataSource(DS_Entidade)
                          .DataField("TIPO_ENTIDADE").Items({"Pessoa Jurídica", "Pessoa Física", "Exterior"})
                          .With([](TDBRadioGroup& g) { g.SetValues({"J", "F", "E"}); }).OnClick(this, &TF_Entidade2_Detalhe::dbrgFormaJuridicaClick)
                          .OnExit(this, &TF_Entidade2_Detalhe::dbrgFormaJuridicaExit);
  lbCPF_CNPJ = make<TLabel>("lbCPF_CNPJ").Parent(tsDados).Caption("CNPJ");
  dbeCPF_CNPJ = edit("dbeCPF_CNPJ", "CPF_CNPJ").OnExit(this, &TF_Entidade2_Detalhe::dbeCPF_CNPJExit);
  sbPesquisaCPF_CNPJ = make<TSpeedButton>("sbPesquisaCPF_CNPJ").Parent(tsDados).Hint("Pesquisa CPF/CNPJ existente")
                           .OnClick(this, &TF_Entidade2_Detalhe::sbPesquisaCPF_CNPJClick);
  lbRG_IE = make<TLabel>("lbRG_IE").Parent(tsDados).Caption("Inscrição Estadual");
  dbeRG_IE = edit("dbeRG_IE", "RG_INSCRICAO").OnExit(this, &TF_Entidade2_Detalhe::dbeRG_IEExit)
                 .OnKeyPress(this, &TF_Entidade2_Detalhe::dbeDocumentoKeyPress);
  pnRG = make<TPanel>("pnRG").Parent(tsDados);
  dbeNumeroRG = make<TDBEdit>("dbeNumeroRG").Parent(pnRG).DataSource(DS_Entidade).DataField("NUMERO_RG")
                    .OnKeyPress(this, &TF_Entidade2_Detalhe::dbeDocumentoKeyPress);
  dbeInscricaoMunicipal = edit("dbeInscricaoMunicipal", "INSCRICAO_MUNICIPAL")
                              .OnExit(this, &TF_Entidade2_Detalhe::dbeRG_IEExit)
                              .OnKeyPress(this, &TF_Entidade2_Detalhe::dbeDocumentoKeyPress);
  // The stored values are 1 and 0, matching the zeros qryEntidadeAfterInsert puts in a new row.
  auto caixa = [this](TWinControl* pai, const char* nome, const char* campo, const char* legenda) {
    return make<TDBCheckBox>(nome).Parent(pai).DataSource(DS_Entidade).DataField(campo).Caption(legenda)
        .ValueChecked("1").ValueUnchecked("0");
  };
  dbcDocumentoTemporario = caixa(tsDados, "dbcDocumentoTemporario", "DOCUMENTO_TEMPORARIO", "Doc. Temporário");
  lbNome = make<TLabel>("lbNome").Parent(tsDados).Caption("Razão Social");
  dbeNome = edit("dbeNome", "NOME").OnExit(this, &TF_Entidade2_Detalhe::dbeNomeExit);
  dbeFantasia = edit("dbeFantasia", "FANTASIA");
  dbeCEP = edit("dbeCEP", "CEP").OnExit(this, &TF_Entidade2_Detalhe::dbeCEPExit);
  sbPesquisaCEP = make<TSpeedButton>("sbPesquisaCEP").Parent(tsDados)
                      .OnClick(this, &TF_Entidade2_Detalhe::sbPesquisaCEPClick);
  btnCadastrarCep = make<TButton>("btnCadastrarCep").Parent(tsDados).Caption("Cadastrar Cep")
                        .OnClick(this, &TF_Entidade2_Detalhe::btnCadastrarCepClick);
  dbeEndereco = edit("dbeEndereco", "ENDERECO");
  dbeNumero = edit("dbeNumero", "NUMERO");
  lbComplemento = make<TLabel>("lbComplemento").Parent(tsDados).Caption("Complemento");
  dbeComplemento = edit("dbeComplemento", "COMPLEMENTO_ENDERECO");
  dbeBairro = edit("dbeBairro", "BAIRRO");
  dbeCidade = edit("dbeCidade", "CIDADE");
  dbeUF = edit("dbeUF", "UF");
  // CODIGO_PAIS comes from the joined country table and is not stored with the party.
  // qryEntidadeBeforePost translates it to ID_PAIS, the column that is saved.
  dbeCodigoPais = edit("dbeCodigoPais", "CODIGO_PAIS").OnExit(this, &TF_Entidade2_Detalhe::dbeCodigoPaisExit);
  sbPesquisaPais = make<TSpeedButton>("sbPesquisaPais").Parent(tsDados)
                       .OnClick(this, &TF_Entidade2_Detalhe::sbPesquisaPaisClick);
  dbeDescricaoPais = edit("dbeDescricaoPais", "DESCRICAO_PAIS").ReadOnly(true);
  lbFone = make<TLabel>("lbFone").Parent(tsDados).Caption("Telefone");
  dbeFone = edit("dbeFone", "FONE").OnExit(this, &TF_Entidade2_Detalhe::dbeTelefoneExit);
  lbFax = make<TLabel>("lbFax").Parent(tsDados).Caption("Fax");
  dbeFax = edit("dbeFax", "FAX").OnExit(this, &TF_Entidade2_Detalhe::dbeTelefoneExit);
  lbCelular = make<TLabel>("lbCelular").Parent(tsDados).Caption("Celular");
  dbeCelular = edit("dbeCelular", "CELULAR").OnExit(this, &TF_Entidade2_Detalhe::dbeTelefoneExit);
  dbeEmail = edit("dbeEmail", "E_MAIL");
  dbeContato = edit("dbeContato", "CONTATO").MaxLength(150);
  dbeCodigoAntigo = edit("dbeCodigoAntigo", "CODIGO_ANTIGO");
  dbmObservacao = make<TDBMemo>("dbmObservacao").Parent(tsDados).DataSource(DS_Entidade).DataField("OBSERVACAO");
  gbDadosAdicionais = make<TGroupBox>("gbDadosAdicionais").Parent(tsDados).Caption("Dados Adicionais")
                          .Bounds(448, 275, 266, 123);
  pnEmpresa = make<TPanel>("pnEmpresa").Parent(gbDadosAdicionais);
  dbcSimplesNacional = caixa(pnEmpresa, "dbcSimplesNacional", "SIMPLES_NACIONAL", "Optante Simples Nacional");
  SpeedButton1 = make<TSpeedButton>("SpeedButton1").Parent(pnEmpresa).Hint("Obter dados na SEFAZ e atualizar")
                     .OnClick(this, &TF_Entidade2_Detalhe::SpeedButton1Click);
  pnPessoa = make<TPanel>("pnPessoa").Parent(gbDadosAdicionais);
  dbeDataNascimento = make<TDBEdit>("dbeDataNascimento").Parent(pnPessoa).DataSource(DS_Entidade)
                          .DataField("DATA_NASCIMENTO");
  pnRegimeEspecial = make<TPanel>("pnRegimeEspecial").Parent(tsDados);
  dbcRegimeEspecial = caixa(pnRegimeEspecial, "dbcRegimeEspecial", "REGIME_ESPECIAL", "Regime Especial");
  dbcNaoContribuinte = caixa(tsDados, "dbcNaoContribuinte", "NAO_CONTRIBUINTE_ICMS", "Não contribuinte de ICMS");
  dbcParteRelacionada = caixa(tsDados, "dbcParteRelacionada", "PARTE_RELACIONADA", "Parte Relacionada");

  gbTiposEntidade = make<TGroupBox>("gbTiposEntidade").Parent(tsDados).Caption("Tipos da Entidade");
  // Each role gets two controls. The disabled box shows that the party holds the role, while the
  // radio button picks the role that the Detalhe and Excluir buttons act on, whether it is held
  // yet or not.
  for (int p = 0; p < QtdePapeis; ++p) {
    caixas_[p] = make<TCheckBox>(kPapeis[p].caixa).Parent(gbTiposEntidade).Caption(kPapeis[p].legenda).Enabled(false);
    radios_[p] = make<TRadioButton>(kPapeis[p].radio).Parent(gbTiposEntidade).Caption(kPapeis[p].legenda)
                     .OnClick(this, &TF_Entidade2_Detalhe::rbPapelClick);
  }
  // These members are second names for the array entries: the loops go through the arrays and the
  // code for a single role uses the name. Both refer to the same control.
  cbAssessorPecuario = caixas_[pAssessor], rbAssessorPecuario = radios_[pAssessor];
  cbCliente = caixas_[pCliente], rbCliente = radios_[pCliente];
  cbFornecedor = caixas_[pFornecedor], rbFornecedor = radios_[pFornecedor];
  cbFuncionario = caixas_[pFuncionario], rbFuncionario = radios_[pFuncionario];
  cbPecuarista = caixas_[pPecuarista], rbPecuarista = radios_[pPecuarista];
  cbRepresentante = caixas_[pRepresentante], rbRepresentante = radios_[pRepresentante];
  cbTransportadora = caixas_[pTransportadora], rbTransportadora = radios_[pTransportadora];
  cbCooperado = caixas_[pCooperado], rbCooperado = radios_[pCooperado];
  cbTerceiro = caixas_[pTerceiro], rbTerceiro = radios_[pTerceiro];
  // Detalhe and Excluir start disabled; rbPapelClick enables them once a role is picked.
  bbEditTipoEntidade = make<TButton>("bbEditTipoEntidade").Parent(gbTiposEntidade).Caption("&Detalhe").Enabled(false)
                           .OnClick(this, &TF_Entidade2_Detalhe::bbEditTipoEntidadeClick);
  bbDelTipoEntidade = make<TButton>("bbDelTipoEntidade").Parent(gbTiposEntidade).Caption("&Excluir").Enabled(false)
                          .OnClick(this, &TF_Entidade2_Detalhe::bbDelTipoEntidadeClick);

  grdEmail = make<TDBGrid>("grdEmail").Parent(tsEmail).DataSource(DS_Email);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"TIPO_MAIL", "Tipo"}, {"EMAIL", "E-Mail"}}) {
    TColumn* c = grdEmail->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  btnAdicionaEmail = make<TButton>("btnAdicionaEmail").Parent(tsEmail).Caption("&Adiciona")
                         .OnClick(this, &TF_Entidade2_Detalhe::btnAdicionaEmailClick);
  btnExcluiEmail = make<TButton>("btnExcluiEmail").Parent(tsEmail).Caption("E&xclui")
                       .OnClick(this, &TF_Entidade2_Detalhe::btnExcluiEmailClick);
  grdTelefones = make<TDBGrid>("grdTelefones").Parent(tsTelefones).DataSource(DS_Telefones);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"DESCRICAO_TIPO", "Tipo"},
                               {"DDI", "DDI"}, {"DDD", "DDD"}, {"NUMERO_TELEFONE", "Número"}}) {
    TColumn* c = grdTelefones->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  B_Adiciona = make<TSpeedButton>("B_Adiciona").Parent(tsTelefones).Hint("Inclui Itens Pedido")
                   .OnClick(this, &TF_Entidade2_Detalhe::B_AdicionaClick);
  B_Exclui = make<TSpeedButton>("B_Exclui").Parent(tsTelefones).Hint("Exclui Itens Pedido")
                 .OnClick(this, &TF_Entidade2_Detalhe::B_ExcluiClick);

  // Creation: the configuration, the role ids and the lookup forms of this editor.
  Q_ConfigZelor->Open();
  // The binds have to be set before the query is opened. CODIGO_TIPO_TERCEIRO appears in both
  // halves of the union and is given here once by name.
  for (int p = 0; p < QtdePapeis; ++p)
    Q_Parametro_Setup->ParamByName(std::string("CODIGO_TIPO_") + UpperCase(kPapeis[p].coluna))
        .SetAsInteger(kPapeis[p].codigo);
  Q_Parametro_Setup->Open();
  F_Historico_Entidade = ui::Create<TF_Historico_Entidade>(Application, &F_Historico_Entidade);
  // These two forms are created without an owner, so nothing but the destructor frees them.
  // F_SEFAZ_ also keeps the last reply between calls, which ConsultarDadosSefaz uses.
  F_SEFAZ_ = ui::Create<TF_SEFAZ>(nullptr);
  F_CEP_ = ui::Create<TF_CEP>(nullptr);
  ativandoDaTelaVeiculos = false;
}

// Frees what the constructor created outside the ownership of this form. The history form is
// reached through a global, which is set to null so that B_HistoricoClick and other users can test
// it.
TF_Entidade2_Detalhe::~TF_Entidade2_Detalhe() {
  if (F_Entidade2_Detalhe == this) F_Entidade2_Detalhe = nullptr;
  delete F_Historico_Entidade;
  F_Historico_Entidade = nullptr;
  delete F_SEFAZ_;
  delete F_CEP_;
}

// ------------------------------------------------------------- small helpers

bool TF_Entidade2_Detalhe::EmEdicao() const {
  // Browsing and a closed query both count as not editing.
  return qryEntidade->State() == dsEdit || qryEntidade->State() == dsInsert;
}

// A missing column, a null, a closed query and an empty table all read as 0, so a setting that is
// not filled in behaves as switched off.
int TF_Entidade2_Detalhe::Config(const char* coluna) const {
  TField* f = Q_ConfigZelor->FindField(coluna);
  return f && !f->IsNull() && Q_ConfigZelor->Active() && !Q_ConfigZelor->IsEmpty() ? f->AsInteger() : 0;
}

// A configuration without a country reads as 0 and therefore gives false.
bool TF_Entidade2_Detalhe::Brasileira() const { return Config("CODIGO_PAIS_EMPRESA") == 55; }

// Gives the position in the legal form group: F is 1, E is 2, and everything else, an empty value
// included, is 0 like J.
int TF_Entidade2_Detalhe::IndiceTipo() const {
  const std::string t = ValorTexto(qryEntidade, "TIPO_ENTIDADE");
  return t == "F" ? 1 : t == "E" ? 2 : 0;
}

// The query may hold two rows, one from each half of its union, so the cursor is moved to the
// first before reading. A result of 0 means the role id is unknown.
int TF_Entidade2_Detalhe::IdPapel(TPapel papel) const {
  if (!Q_Parametro_Setup->Active() || Q_Parametro_Setup->IsEmpty()) return 0;
  Q_Parametro_Setup->First();
  TField& f = Q_Parametro_Setup->FieldByName(kPapeis[papel].coluna);
  return f.IsNull() ? 0 : f.AsInteger();
}

// Null or non-numeric text reads as 0 and blanks around the number are ignored: " 1 " gives 1 and
// "S" gives 0.
static int ConfigLida(const char* campo) {
  const Variant v = LeConfiguracao(campo);
  return VarIsNull(v) ? 0 : StrToIntDef(Trim(VarToStr(v)), 0);
}

// Does nothing when a transaction is already running, so PreparaDetalhe and FormShow can both call
// it. The party query must be open first.
void TF_Entidade2_Detalhe::IniciaTransacao() {
  TDatabase* db = qryEntidade->Database();
  if (db && qryEntidade->Active() && !db->InTransaction()) db->StartTransaction();
}

// Returns true when there is nothing to commit. When the commit fails it rolls back, so the
// phones, e-mails and role changes of this transaction are lost along with the party, tells the
// user and returns false; callers must then stop what they were doing.
bool TF_Entidade2_Detalhe::ConfirmaTransacao() {
  TDatabase* db = qryEntidade->Database();
  if (!db || !db->InTransaction()) return true;
  try {
    db->Commit();
    return true;
  } catch (const Exception&) {
    if (db->InTransaction()) db->Rollback();
    Application->MessageBox(kFalhaCommit, kAdvertencia, MB_ICONERROR);
    return false;
  }
}

// ------------------------------------------------------------------ the row

void TF_Entidade2_Detalhe::AbreTabelasPapeis(bool Abre) {
  // The queries are closed before their binds change, because an open query keeps the rows of the
  // old party. With Abre false the method ends after closing.
  for (TQuery* q : consultas_) q->Close();
  if (!Abre) return;
  // Without a party the id is 0, taken to match no row. The role queries then open empty, and code
  // such as rbPapelClick can still ask them whether they are empty.
  const int id = qryEntidade->Active() && !qryEntidade->IsEmpty() ? qryEntidade->FieldByName("ID_ENTIDADE").AsInteger() : 0;
  // These two queries also filter by role id, because they read RELACIONAMENTO_ENTIDADE, where
  // rows of different roles lie side by side.
  qryAssessorPecuario->ParamByName("ID_TIPO_ENTIDADE").SetAsInteger(IdPapel(pAssessor));
  qryPecuarista->ParamByName("ID_TIPO_ENTIDADE").SetAsInteger(IdPapel(pPecuarista));
  for (TQuery* q : consultas_) {
    q->ParamByName("ID_ENTIDADE").SetAsInteger(id);
    q->Open();
  }
}

// Loads party IDEnt, or starts a new one when Insere is true, in which case callers pass 0 to get
// an empty result. The order matters: the roles are opened with the id of the loaded party, and
// the rights are read before MarcaPapeis, which uses them to enable the radio buttons.
void TF_Entidade2_Detalhe::PreparaDetalhe(int IDEnt, bool Insere) {
  AbreTabelasPapeis(false);
  qryEntidade->Close();
  qryEntidade->Prepare();
  qryEntidade->ParamByName("ID_ENTIDADE").SetAsInteger(IDEnt);
  qryEntidade->Open();
  AbreTabelasPapeis(true);
  // Fires qryEntidadeAfterInsert, which draws the id. The role queries are already open and empty
  // at this point, so a new party starts without roles.
  if (Insere) qryEntidade->Insert();
  CarregaPermissoesPapeis();
  MarcaPapeis();
  IniciaTransacao();
}

// Takes the date from the server, so a wrong clock on the workstation does not matter. The flags
// get 0 and ATIVA gets 1 here, because the insert statement writes those columns explicitly and
// would otherwise store null.
void TF_Entidade2_Detalhe::qryEntidadeAfterInsert(TDataSet& d) {
  const TDateTime hoje = DateOf(DataServidor());
  const std::string usuario = UsuarioBanco();
  d.FieldByName("CADASTRO").SetAsString(usuario + " - " + FormatDateTime("dd/mm/yyyy", hoje));
  d.FieldByName("DATA_CADASTRO").SetAsDateTime(hoje);
  d.FieldByName("USUARIO").SetAsString(usuario);
  for (const char* c : {"REGIME_ESPECIAL", "DOCUMENTO_TEMPORARIO", "SIMPLES_NACIONAL", "NAO_CONTRIBUINTE_ICMS",
                        "PARTE_RELACIONADA"})
    d.FieldByName(c).SetAsInteger(0);
  d.FieldByName("ATIVA").SetAsInteger(1);
  // The number is drawn when the insert begins, not when it is saved, since phones and e-mails
  // need it earlier. An abandoned party leaves a gap in the sequence. The same number is proposed
  // as CODIGO_ENTIDADE, which can be changed while the party is new.
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT ZELOR_VEN.SQ_ENTIDADE.NEXTVAL RESULT FROM DUAL");
  q.Open();
  const int id = q.FieldByName("RESULT").AsInteger();
  d.FieldByName("ID_ENTIDADE").SetAsInteger(id);
  d.FieldByName("CODIGO_ENTIDADE").SetAsInteger(id);
}

// Takes a plain copy of the current row for CopiaParaPapel. Null texts become empty strings and a
// null birth date becomes 0, which CopiaParaPapel turns back into null.
void TF_Entidade2_Detalhe::PegaDadosEntidade(TEntidade& e) {
  TQuery* q = qryEntidade;
  e.ID = q->FieldByName("ID_ENTIDADE").AsInteger();
  e.CodigoEntidade = q->FieldByName("CODIGO_ENTIDADE").AsInteger();
  const std::string tipo = ValorTexto(q, "TIPO_ENTIDADE");
  e.TipoPessoa = tipo.empty() ? std::string() : tipo.substr(0, 1);
  e.CGC = ValorTexto(q, "CPF_CNPJ");
  e.IE = ValorTexto(q, "RG_INSCRICAO");
  e.Nome = ValorTexto(q, "NOME");
  e.DataNascimento = q->FieldByName("DATA_NASCIMENTO").IsNull() ? TDateTime(0) : q->FieldByName("DATA_NASCIMENTO").AsDateTime();
  e.Fantasia = ValorTexto(q, "FANTASIA");
  e.CEP = ValorTexto(q, "CEP");
  e.Endereco = ValorTexto(q, "ENDERECO");
  e.Numero = ValorTexto(q, "NUMERO");
  e.Bairro = ValorTexto(q, "BAIRRO");
  e.Cidade = ValorTexto(q, "CIDADE");
  e.UF = ValorTexto(q, "UF");
  e.CaixaPostal = ValorTexto(q, "CAIXA_POSTAL");
  e.EMail = ValorTexto(q, "E_MAIL");
  e.Fone = ValorTexto(q, "FONE");
  e.FAX = ValorTexto(q, "FAX");
  e.Obs = ValorTexto(q, "OBSERVACAO");
  e.Celular = ValorTexto(q, "CELULAR");
}

// Records a pending credit request, SITUACAO 'P', for the client on the current row of AQuery.
// That query must be positioned on a row and have the fields CODIGO_CLIENTE and
// LIMITE_CREDITO_AJUSTADO.
void TF_Entidade2_Detalhe::InsereLimiteCredito(TQuery* AQuery, const Variant& Origem) {
  Executa("INSERT INTO ZELOR_FIN.LIMITE_SOLICITACAO (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, VALOR_SOLICITADO, DATA, "
          "USUARIO, SITUACAO, MOTIVO, ORIGEM) VALUES (ZELOR_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :CODIGO_CLIENTE, "
          ":VALOR_SOLICITADO, SYSDATE, USER, 'P', 'LIMITE DE CRÉDITO INICIAL', :ORIGEM)",
          {{"CODIGO_CLIENTE", AQuery->FieldByName("CODIGO_CLIENTE").Value()},
           {"VALOR_SOLICITADO", AQuery->FieldByName("LIMITE_CREDITO_AJUSTADO").Value()},
           {"ORIGEM", Origem}});
}

// Turns the form into a viewer: the three tabs and the actions are disabled, while B_Sair is left
// alone so the window can still be closed. FormShow calls it last, because AplicaInativa switches
// controls on again for an active party.
void TF_Entidade2_Detalhe::DetalhesAnaliseCredito() {
  tsDados->SetEnabled(false);
  tsEmail->SetEnabled(false);
  tsTelefones->SetEnabled(false);
  Novo1->SetEnabled(false);
  Grava1->SetEnabled(false);
  for (TControl* b : {static_cast<TControl*>(B_Novo), static_cast<TControl*>(B_Grava),
                      static_cast<TControl*>(B_Historico), static_cast<TControl*>(B_Bloquear)})
    b->SetEnabled(false);
}

// The checks before the party row is posted; each refusal abandons the post.
void TF_Entidade2_Detalhe::qryEntidadeBeforePost(TDataSet& d) {
  // Abort raises a silent exception, so nothing after a call to recusa runs and the row stays in
  // edit with the cursor on the field to correct.
  auto recusa = [this](const std::string& texto, TWinControl* foco) {
    Erro(texto);
    Foca(foco);
    Abort();
  };
  // Applies when phones are typed in the edits of this tab. With telemarketing on, the phone list
  // takes their place and FormClose demands at least one entry there.
  if (Config("OBRIGATORIEDADE_TELEFONE") == 1 && Config("UTILIZA_TELEMARKETING") == 0 && Vazio(&d, "FONE"))
    recusa("É necessário informar o Telefone, por favor verifique! ", dbeFone);
  // Checks the text on the screen and lets empty edits through, so fax and mobile remain optional.
  // The edits are hidden when telemarketing is used, hence the condition.
  if (ConfigLida("utiliza_telemarketing") == 0) {
    for (auto [edit, tipo] : {std::pair<TDBEdit*, const char*>{dbeFone, "T"}, {dbeFax, "F"}, {dbeCelular, "C"}})
      if (!edit->Text().empty() && !ValidaTelefone(0, edit->Text(), tipo)) Abort();
  }
  if ((situacao == "N" && d.FieldByName("CEP").IsNull()) || Vazio(&d, "CEP"))
    recusa("O Campo CEP não pode ser nulo! ", dbeCEP);
  {
    // Dots and spaces do not count towards the length: "R. 7" shrinks to "R7", two characters, and
    // is refused.
    std::string endereco = ValorTexto(&d, "ENDERECO");
    for (int passo = 0; passo < 3; ++passo)
      endereco = StringReplace(StringReplace(endereco, ".", "", {rfReplaceAll}), " ", "", {rfReplaceAll});
    if (Length(endereco) < 3)
      recusa("O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! ", dbeEndereco);
  }
  if (Vazio(&d, "NUMERO")) recusa("O Campo Número não pode ser nulo! ", dbeNumero);
  if (Vazio(&d, "BAIRRO")) recusa("O Campo Bairro não pode ser nulo! ", dbeBairro);
  if (Vazio(&d, "CIDADE")) recusa("O Campo Cidade não pode ser nulo! ", dbeCidade);
  // An absent value passes; only a text the user emptied is refused.
  if (TField& rg = d.FieldByName("RG_INSCRICAO"); !rg.IsNull() && Trim(rg.AsString()).empty()) {
    Application->MessageBox("O campo \"RG/Inscr. Est.\" não pode ser nulo.", "Mensagem", MB_ICONWARNING);
    Abort();
  }
  // A foreign party without a document gets its own code as document, so the column is not left
  // null. dbrgFormaJuridicaClick does the same when the foreign form is chosen.
  if (IndiceTipo() == 2 && d.FieldByName("CPF_CNPJ").IsNull())
    d.FieldByName("CPF_CNPJ").SetAsString(d.FieldByName("CODIGO_ENTIDADE").AsString());
  if (!ValidaDocumento()) Abort();
  // Checked for legal persons when the company's country code is 55. The result 1 is the one that
  // means an invalid registration for that state.
  if (IndiceTipo() == 0 && Brasileira() && ConfigLida("validar_inscricao_estadual") == 1 &&
      ValidaInscricaoEstadual(ValorTexto(&d, "RG_INSCRICAO"), ValorTexto(&d, "UF")) == 1)
    recusa("A Inscrição Estadual não é válida !", dbeRG_IE);
  // CIDADE was already demanded above, so what this adds is UF. With this setting on, dbeCEPExit
  // blanks both when the postal code has no city.
  if (ConfigLida("APROVACAO_LIMITE_CREDITO") == 1 && (Vazio(&d, "CIDADE") || Vazio(&d, "UF")))
    recusa("É necessário informar a Cidade !", dbeCidade);
  // Resolves the country id that is stored. A foreign party uses the code typed on the screen; for
  // the others the typed code is ignored and the company's own country is taken when it is 55 or
  // 5860, leaving ID_PAIS null in any other case.
  if (ValorTexto(&d, "TIPO_ENTIDADE") == "E") {
    const Variant id = BuscaValorCampo("ZELOR_FIS.PAIS", "ID_PAIS", "codigo_pais", "", d.FieldByName("CODIGO_PAIS").Value());
    d.FieldByName("ID_PAIS").SetValue(id);
  } else {
    d.FieldByName("ID_PAIS").Clear();
    const int pais = Config("CODIGO_PAIS_EMPRESA");
    if (pais == 55 || pais == 5860)
      d.FieldByName("ID_PAIS").SetValue(BuscaValorCampo("ZELOR_FIS.PAIS", "ID_PAIS", "codigo_pais", "", Variant(pais)));
  }
  if (ValorTexto(&d, "TIPO_ENTIDADE") == "F" && Vazio(&d, "NUMERO_RG"))
    recusa("Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! ", dbeNumeroRG);
  if (!Vazio(&d, "E_MAIL") && !ValidaEmail(ValorTexto(&d, "E_MAIL")))
    recusa("Atenção! Este email é inválido! Por favor verifique!", dbeEmail);
  Q_Proprietario->Close();
  Q_Proprietario->ParamByName("CPF_CNPJ").SetAsString(ValorTexto(&d, "CPF_CNPJ"));
  Q_Proprietario->Open();
  // The birth date becomes compulsory when the query found the document and the Terceiro role is
  // held or about to be added, the picked radio button being enough.
  if (!Q_Proprietario->IsEmpty() && d.FieldByName("DATA_NASCIMENTO").IsNull() &&
      (cbTerceiro->Checked() || rbTerceiro->Checked()))
    recusa("É Necessário Informar a Data de Nascimento! ", dbeDataNascimento);
  Q_Proprietario->Close();
  TField& doc = d.FieldByName("CPF_CNPJ");
  // When the document of a Pecuarista changes, the role's screen is created without being shown,
  // its record gets the new document and its own save button is clicked. The record is changed
  // only if it still holds the old document. The query and the button are found by component name,
  // so renaming them there would make this step be skipped without a message.
  if (cbPecuarista->Checked() && doc.OldValue() != doc.Value()) {
    std::unique_ptr<TForm> pecuarista(entidade::CriaTela("TF_Entidade2_Pecuarista", Application));
    auto* q = dynamic_cast<TDataSet*>(pecuarista->FindComponent("Q_Pecuarista"));
    auto* grava = dynamic_cast<TControl*>(pecuarista->FindComponent("B_Grava"));
    if (q && grava && q->Active() && VarToStr(q->FieldByName("CPF_CNPJ").Value()) == VarToStr(doc.OldValue())) {
      q->FieldByName("CPF_CNPJ").SetValue(doc.Value());
      grava->Click();
    }
  }
  // The pending e-mail must be posted first, because ValidaEmailFaturamento looks for it in the
  // table and not in the grid.
  PostaEmailPendente();
  if (!ValidaEmailFaturamento()) Abort();
}

// Confirms the postal code, in the local tables or through the web service, and then applies the
// cached row. False means the postal code was refused; refusals by qryEntidadeBeforePost and
// database errors leave as exceptions. A foreign party is not held back by an unknown postal code
// in either route.
bool TF_Entidade2_Detalhe::GravaEntidade() {
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    if (IndiceTipo() != 2) {
      TQuery q;
      q.DatabaseName = "Data_Base";
      q.SQL().SetText("SELECT /*PRG#4370*/ C.DESCRICAO  FROM ZELOR_FIN.CIDADE C, ZELOR_FIN.CEP CEP \n"
                      " WHERE C.CODIGO = CEP.CODIGO_CIDADE \n"
                      "   AND CEP.CEP = :CEP ");
      q.ParamByName("CEP").SetAsString(dbeCEP->Text());
      q.Open();
      if (q.IsEmpty()) {
        MessageDlg("CEP não encontrado!", mtWarning, Buttons({mbOK}));
        return false;
      }
    }
  } else if (F_CEP_->Consulta(dbeCEP->Text()) != 0 && IndiceTipo() != 2) {
    Erro("CEP não encontrado!");
    return false;
  }
  try {
    // A pending edit is posted on the way, which is when qryEntidadeBeforePost runs its checks.
    qryEntidade->ApplyUpdates();
  } catch (...) {
    // After a failure the row is put back in edit, so the user can correct it and B_Grava is
    // enabled again through the state change. The exception then continues to the caller.
    if (qryEntidade->Active() && !EmEdicao()) qryEntidade->Edit();
    throw;
  }
  return true;
}

// Copies EntidadeCopia into the table of one role. The values are placed in the fields of the
// role's row, carried from there to the binds of the statement, and the statement is run directly;
// the edit itself is cancelled at the end. Fields the role query does not select are skipped by
// poe.
void TF_Entidade2_Detalhe::CopiaParaPapel(TQuery* q, TUpdateSQL* upd, TUpdateKind kind, TPapel papel) {
  const TEntidade& e = EntidadeCopia;
  auto poe = [q](const char* campo, const std::string& valor) {
    if (TField* f = q->FindField(campo)) f->SetAsString(valor);
  };
  try {
    // A ticked box normally means a row exists; without one there is nothing to update.
    if (q->IsEmpty()) return;
    q->First();
    q->Edit();
    // The employee table takes just name and birth date from the party. The other roles copied
    // here share the address fields and differ in the names of the document, registration and
    // phone columns.
    if (papel == pFuncionario) {
      poe("NOME", e.Nome);
      if (e.DataNascimento == 0)
        q->FieldByName("DATA_NASCIMENTO").Clear();
      else
        q->FieldByName("DATA_NASCIMENTO").SetAsDateTime(e.DataNascimento);
    } else {
      poe("RAZAO_SOCIAL", e.Nome);
      poe("ENDERECO", e.Endereco);
      poe("NUMERO", e.Numero);
      poe("BAIRRO", e.Bairro);
      poe("CIDADE", e.Cidade);
      poe("CEP", e.CEP);
      poe("UF", e.UF);
      poe("FAX", e.FAX);
      if (papel == pTransportadora) {
        poe("CGC", e.CGC);
        poe("INSCRICAO_ESTADUAL", e.IE);
        poe("TELEFONE", e.Fone);
      } else {
        poe("TIPO_PESSOA", e.TipoPessoa);
        poe(papel == pRepresentante ? "CGC_CPF" : "CGC", e.CGC);
        poe(papel == pRepresentante ? "INSCRICAO_ESTADUAL_RG" : "INSCRICAO_ESTADUAL", e.IE);
        poe(papel == pCliente ? "NOME_FANTAZIA" : "NOME_FANTASIA", e.Fantasia);
        poe("CAIXA_POSTAL", e.CaixaPostal);
        poe("E_MAIL", e.EMail);
        poe("FONE", e.Fone);
        if (papel == pRepresentante) poe("FONE_CELULAR", e.Celular);
      }
    }
    // Copies the row's fields into the binds, so it has to come after the assignments above and
    // before CODIGO_CIDADE is set, which is worked out separately and would be overwritten the
    // other way round.
    upd->SetParams(kind);
    if (papel == pCliente) {
      TQuery c;
      c.DatabaseName = "Data_Base";
      c.SQL().SetText("Select /*PRG#4370*/ C.ID_Cidade \n  from zelor_fin.cep, zelor_fin.cidade c \n"
                      " where cep.codigo_cidade = c.id_cidade \n   and cep.cep = :cep ");
      c.ParamByName("cep").SetAsString(e.CEP);
      c.Open();
      // An unknown postal code stores 0 as the city code.
      upd->Query(kind).ParamByName("CODIGO_CIDADE").SetAsInteger(c.IsEmpty() ? 0 : c.Fields()[0].AsInteger());
    }
    upd->Query(kind).ExecSQL();
  } catch (const EDatabaseError&) {
    // A role table that refuses the copy keeps its own values.
  }
  // The statement has already run, so the edit is dropped; keeping it would leave a change in the
  // cache of the role query. This also tidies up after a refused copy.
  if (q->State() == dsEdit) q->Cancel();
}

// Writes the party first, then takes the copy and updates the role tables whose boxes are ticked.
// Pecuarista, Assessor, Cooperado and Terceiro are not in the list, so party changes are not
// copied to them here. uaApplied tells the dataset that the row has been written and needs no
// statement of its own.
void TF_Entidade2_Detalhe::qryEntidadeUpdateRecord(TDataSet&, TUpdateKind UpdateKind, TUpdateAction& UpdateAction) {
  UPD_Entidade->Apply(UpdateKind);
  PegaDadosEntidade(EntidadeCopia);
  // The role objects have no insert statement, so the insert of a party can at most modify
  // existing role rows.
  const TUpdateKind papel = UpdateKind == ukInsert ? ukModify : UpdateKind;
  for (TPapel p : {pCliente, pFornecedor, pFuncionario, pRepresentante, pTransportadora})
    if (caixas_[p]->Checked()) CopiaParaPapel(consultas_[p], atualizacoes_[p], papel, p);
  UpdateAction = uaApplied;
}

// Recognises the missing document by the constraint name inside the database message and shows a
// readable text for it; other errors are shown as they came. uaAbort ends the update in both
// cases.
void TF_Entidade2_Detalhe::qryEntidadeUpdateError(TDataSet&, EDatabaseError& E, TUpdateKind,
                                                  TUpdateAction& UpdateAction) {
  const std::string texto = E.Message();
  if (Pos("ZELOR_VEN.VEN0580_0009", texto) > 0) {
    Application->MessageBox("O campo CPF/CNPJ não pode ser nulo.", "Mensagem", MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
  } else {
    Erro("Erro durante a gravação dos dados.\r" + texto);
  }
  UpdateAction = uaAbort;
}

// ----------------------------------------------------------- show and close

void TF_Entidade2_Detalhe::AjustaComplemento() {
  const bool exterior = IndiceTipo() == 2;
  dbeComplemento->SetVisible(exterior);
  lbComplemento->SetVisible(exterior);
  // Row 0 is the usual layout and row 1 the foreign one, each with label and edit positions for
  // phone, fax and mobile. Showing the complement pushes the three lines down by one: the phone
  // label goes from 361 to 383, where the fax label stood.
  const int tops[2][6] = {{361, 358, 383, 380, 405, 403}, {383, 380, 405, 403, 427, 425}};
  const int* t = tops[exterior ? 1 : 0];
  lbFone->SetTop(t[0]), dbeFone->SetTop(t[1]);
  lbFax->SetTop(t[2]), dbeFax->SetTop(t[3]);
  lbCelular->SetTop(t[4]), dbeCelular->SetTop(t[5]);
}

// Switches every control at once through HabilitaControles and then restores the exceptions one by
// one, so the statements after that call have to stay after it. The caption set here is what
// B_BloquearClick reads later.
void TF_Entidade2_Detalhe::AplicaInativa(bool inativa) {
  B_Bloquear->SetCaption(inativa ? "&Ativar" : "&Inativar");
  pnInativada->SetVisible(inativa);
  HabilitaControles(this, !inativa);
  // Enabling gives every edit back its writing; the read-only ones of this form get theirs again.
  if (!inativa) {
    dbeDescricaoPais->SetReadOnly(true);
    dbeCodigoEntidade->SetReadOnly(!dbeCodigoEntidade->Enabled());
    if (situacao == "A") AplicaDireitoCPF_CNPJ();
  }
  // The role buttons follow the picked role, not the switch of every control.
  rbPapelClick(this);
  grdEmail->SetEnabled(!inativa);
  grdTelefones->SetEnabled(!inativa);
  // These stay usable on an inactive party. Without B_Bloquear it could not be activated again,
  // and without B_Sair the window would lack its exit button.
  for (TControl* c : {static_cast<TControl*>(B_Sair), static_cast<TControl*>(B_Historico),
                      static_cast<TControl*>(B_Bloquear)})
    c->SetEnabled(true);
}

// Expects PreparaDetalhe to have run and situacao to be set. The masks are read before
// dbrgFormaJuridicaClick, which assigns them to the document edit, and the inactive state is
// applied after the individual settings because it goes over the whole form.
void TF_Entidade2_Detalhe::FormShow(TObject* Sender) {
  TF_DetailGrid2::FormShow(Sender);
  SetWidth(745);
  btnCadastrarCep->SetVisible(Config("UTILIZA_WEBSERVICE_CEP") == 0);
  PageControl1->SetActivePage(tsDados);
  {
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL().SetText("select /*PRG#4370*/ mascara_cnpj, mascara_cpf from zelor.config_zelor");
    q.Open();
    MASK_CNPJ = q.IsEmpty() ? "" : ValorTexto(&q, "MASCARA_CNPJ");
    MASK_CPF = q.IsEmpty() ? "" : ValorTexto(&q, "MASCARA_CPF");
  }
  dbrgFormaJuridicaClick(this);
  // The legal form of an existing party cannot be changed. The cursor goes to the document if that
  // edit accepts it, otherwise to the registration.
  if (situacao == "A") {
    dbrgFormaJuridica->SetEnabled(false);
    if (!(dbeCPF_CNPJ->Enabled() && Foca(dbeCPF_CNPJ))) Foca(dbeRG_IE);
  }
  const bool novo = situacao == "N";
  dbeCodigoEntidade->SetEnabled(novo);
  dbeCodigoEntidade->SetReadOnly(!novo);
  dbeCodigoEntidade->SetColor(novo ? clWindow : clSilver);
  pnRegimeEspecial->SetVisible(cbPecuarista->Checked());
  AjustaComplemento();
  // The phones tab and the three phone edits exclude each other: with telemarketing on the numbers
  // live in Q_Telefones, otherwise in the party row.
  const bool telemarketing = ConfigLida("utiliza_telemarketing") == 1;
  tsTelefones->SetTabVisible(telemarketing);
  for (TControl* c : {static_cast<TControl*>(lbFone), static_cast<TControl*>(dbeFone),
                      static_cast<TControl*>(lbFax), static_cast<TControl*>(dbeFax),
                      static_cast<TControl*>(lbCelular), static_cast<TControl*>(dbeCelular)})
    c->SetVisible(!telemarketing);
  ReabreTelefones();
  IniciaTransacao();
  if (situacao == "A") AplicaDireitoCPF_CNPJ();
  AplicaInativa(qryEntidade->Active() && qryEntidade->FieldByName("ATIVA").AsInteger() == 0);
  dbcDocumentoTemporario->SetVisible(ConfigLida("UTILIZA_CONTROLE_CNPJ_TEMP") != 0);
  ReabreEmail();
  Q_TipoEmail->Close();
  Q_TipoEmail->Open();
  if (FlagAnaliseCreditoDetalhes) DetalhesAnaliseCredito();
}

// The pending e-mail is posted before the billing check, which reads the table. Answering yes
// closes the window only if the save succeeds, no lets it close with the edit unsaved, and any
// other answer keeps it open.
void TF_Entidade2_Detalhe::FormCloseQuery(TObject*, bool& CanClose) {
  PostaEmailPendente();
  if (!ValidaEmailFaturamento()) {
    CanClose = false;
    return;
  }
  if (!EmEdicao()) return;
  switch (Application->MessageBox("Deseja gravar os dados?", "Mensagem", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: CanClose = GravaEntidade(); break;
    case IDNO: break;
    default: CanClose = false; break;
  }
}

void TF_Entidade2_Detalhe::FormClose(TObject*, TCloseAction& Action) {
  // Counterpart of the phone check in qryEntidadeBeforePost for companies that use the phone list.
  // It waits until closing because the phones are entered after the party. Setting caNone keeps
  // the window open.
  if (Config("OBRIGATORIEDADE_TELEFONE") == 1 && Config("UTILIZA_TELEMARKETING") == 1 && Q_Telefones->Active() &&
      Q_Telefones->IsEmpty()) {
    Erro("É necessário inserir ao menos um telefone na aba \"Telefones\", por favor verifique! ");
    Action = caNone;
    return;
  }
  // A new party that was saved must have at least one role before the window closes. If the row is
  // still in edit, the user chose not to save it and the rule is skipped.
  if (situacao == "N" && !EmEdicao()) {
    bool algum = false;
    for (TCheckBox* c : caixas_) algum = algum || c->Checked();
    if (!algum) {
      MessageDlg(kSemPapel, mtInformation, Buttons({mbOK}));
      Action = caNone;
      return;
    }
    // Read before the party query is closed a few lines below, since the field has no value to
    // give afterwards.
    codigoFuncionarioVeiculo = qryEntidade->Active() ? qryEntidade->FieldByName("CODIGO_FUNCIONARIO").AsFloat() : 0;
    qrySetupEntidade->Close();
    qryCPF_CNPJ->Close();
    AbreTabelasPapeis(false);
    qryEntidade->Close();
  }
  if (!ConfirmaTransacao()) {
    Action = caNone;
    return;
  }
  PostaEmailPendente();
}

// Looks for a duplicate document before anything is written. The window closes with mrOk only
// after a successful save. A complete e-mail still in edit is posted in either case, an incomplete
// one is left as it is.
void TF_Entidade2_Detalhe::B_GravaClick(TObject*) {
  ExecutaOnExit();
  if (VerificaCPF_CNPJ()) {
    bool segue = true;
    if (Config("UTILIZA_WEBSERVICE_CEP") == 1) segue = F_CEP_->Consulta(dbeCEP->Text()) == 0 || IndiceTipo() == 2;
    if (segue && GravaEntidade()) SetModalResult(mrOk);
  }
  PostaEmailPendente(true);
}

void TF_Entidade2_Detalhe::B_SairClick(TObject*) {
  PostaEmailPendente();
  if (!ValidaEmailFaturamento()) return;
  SetModalResult(mrCancel);
}

// Finishes the current party before starting another: e-mail posted, billing address present, at
// least one role, row saved and transaction committed. A failed commit stops here, with the
// message already shown by ConfirmaTransacao.
void TF_Entidade2_Detalhe::B_NovoClick(TObject*) {
  PostaEmailPendente();
  if (!ValidaEmailFaturamento()) return;
  bool algum = false;
  for (TCheckBox* c : caixas_) algum = algum || c->Checked();
  if (!algum) {
    MessageDlg(kSemPapel, mtInformation, Buttons({mbOK}));
    return;
  }
  // A row that is not in edit has nothing to save and counts as saved.
  const bool gravou = EmEdicao() ? GravaEntidade() : true;
  if (!ConfirmaTransacao()) return;
  if (gravou) PreparaDetalhe(0, true);
  situacao = "N";
  // Reverses the locks placed by the AfterPost handler, by FormShow and by AplicaDireitoCPF_CNPJ,
  // since a new party may still have its form, code and document chosen.
  dbrgFormaJuridica->SetEnabled(true);
  dbrgFormaJuridicaClick(this);
  dbeCodigoEntidade->SetEnabled(true);
  dbeCodigoEntidade->SetReadOnly(false);
  dbeCodigoEntidade->SetColor(clWindow);
  PostaEmailPendente();
  ReabreEmail();
  // The lists are still open on the previous party, so a phone left in edit is posted before
  // ReabreTelefones switches to the new id.
  if (Q_Telefones->State() == dsEdit || Q_Telefones->State() == dsInsert) Q_Telefones->Post();
  ReabreTelefones();
  PageControl1->SetActivePage(tsDados);
  dbeCPF_CNPJ->SetEnabled(true);
  dbeCPF_CNPJ->SetReadOnly(false);
  dbeCPF_CNPJ->SetColor(clWhite);
  Foca(dbeCPF_CNPJ);
}

void TF_Entidade2_Detalhe::B_HistoricoClick(TObject*) {
  if (F_Historico_Entidade) F_Historico_Entidade->ShowModal();
}

// ----------------------------------------------------------------- roles

void TF_Entidade2_Detalhe::CarregaPermissoesPapeis() {
  // A role is permitted when the user's setup gives either the registration right or the full
  // right. The type id of each row is translated to a TPapel by comparing it with IdPapel; rows of
  // unknown types match nothing, and repeated rows do no harm because the target is a set.
  PapeisPermitidos.clear();
  qrySetupEntidade->Close();
  qrySetupEntidade->Open();
  for (qrySetupEntidade->First(); !qrySetupEntidade->Eof(); qrySetupEntidade->Next()) {
    if (Trim(ValorTexto(qrySetupEntidade, "PERMISSAO_CADASTRO")) != "1" &&
        Trim(ValorTexto(qrySetupEntidade, "PERMISSAO_FULL")) != "1")
      continue;
    const int tipo = qrySetupEntidade->FieldByName("ID_TIPO_ENTIDADE").AsInteger();
    for (int p = 0; p < QtdePapeis; ++p)
      if (IdPapel(static_cast<TPapel>(p)) == tipo) PapeisPermitidos.insert(static_cast<TPapel>(p));
  }
}

void TF_Entidade2_Detalhe::MarcaPapeis() {
  // The box of a role is ticked when its query returned a row, so AbreTabelasPapeis must have run
  // for the current party.
  for (int p = 0; p < QtdePapeis; ++p) caixas_[p]->SetChecked(consultas_[p]->Active() && !consultas_[p]->IsEmpty());
  HabilitaPapeis();
}

void TF_Entidade2_Detalhe::HabilitaPapeis() {
  // The state handler of DS_Entidade can call this before the boxes exist. Testing the first one
  // is enough, since a single loop creates them all.
  if (!qryEntidade->Active() || !caixas_[0]) return;
  const bool ativa = qryEntidade->FieldByName("ATIVA").AsInteger() == 1;
  for (int p = 0; p < QtdePapeis; ++p) {
    const bool permitido = PapeisPermitidos.count(static_cast<TPapel>(p)) > 0;
    // On an inactive party just the roles it already holds can be picked, which allows them to be
    // viewed but no new one to be added.
    radios_[p]->SetEnabled(permitido && (ativa || caixas_[p]->Checked()));
  }
  rbPapelClick(this);
}

// Works out the state of both role buttons from the picked radio button. Deleting needs a role
// that is held, an active party and a form not opened with ativandoDaTelaVeiculos; the two cases
// below narrow it further.
void TF_Entidade2_Detalhe::rbPapelClick(TObject*) {
  int escolhido = -1;
  for (int p = 0; p < QtdePapeis; ++p)
    if (radios_[p]->Checked()) escolhido = p;
  bbEditTipoEntidade->SetEnabled(escolhido >= 0);
  bbEditTipoEntidade->SetCaption("&Detalhe");
  const bool ativa = qryEntidade->Active() && qryEntidade->FieldByName("ATIVA").AsInteger() == 1;
  bool exclui = escolhido >= 0 && caixas_[escolhido]->Checked() && !ativandoDaTelaVeiculos && ativa;
  // A client row whose ORIGEM is not "C" cannot be deleted from here.
  if (escolhido == pCliente && !qryCliente->IsEmpty()) {
    qryCliente->First();
    if (ValorTexto(qryCliente, "ORIGEM") != "C") exclui = false;
  }
  // The first row is the one without a dismissal date, if there is one. When even that row has a
  // date, no current employment is left, and the delete statement would match nothing.
  if (escolhido == pFuncionario && !qryFuncionario->IsEmpty()) {
    qryFuncionario->First();
    if (!qryFuncionario->FieldByName("DATA_DEMISSAO").IsNull()) exclui = false;
  }
  bbDelTipoEntidade->SetEnabled(exclui);
}

// The form is freed when the dialog closes, also when ShowModal throws. An unregistered class ends
// in the exception of CriaTela.
void TF_Entidade2_Detalhe::AbreTela(const std::string& classe) {
  std::unique_ptr<TForm> tela(entidade::CriaTela(classe, Application));
  tela->ShowModal();
}

// Saves the party, checks the registration, opens the screen of the picked role and reloads the
// form. The early returns leave through Fecho as well, so what was already saved is still
// committed if the party holds a role.
void TF_Entidade2_Detalhe::bbEditTipoEntidadeClick(TObject*) {
  // The closing step runs however the dispatch ends; a failed commit ends the
  // action silently unless an error is already on its way out.
  struct Fecho {
    TF_Entidade2_Detalhe* f;
    // Destructors are noexcept by default, and an Abort leaving one would end the program;
    // noexcept(false) permits it. The uncaught_exceptions test prevents a second exception while
    // another is unwinding.
    ~Fecho() noexcept(false) {
      bool algum = false;
      for (TCheckBox* c : f->caixas_) algum = algum || c->Checked();
      // A party without any role is not committed here, so it remains pending until a role is
      // added or another step commits.
      if (algum && !f->ConfirmaTransacao() && std::uncaught_exceptions() == 0) Abort();
    }
  } fecho{this};
  if (!GravaEntidade()) return;
  // Counts a role that is held or is just being added, so the registration is demanded before the
  // first client, supplier or carrier record exists.
  auto marcado = [this](TPapel p) { return caixas_[p]->Checked() || radios_[p]->Checked(); };
  if ((marcado(pCliente) || marcado(pFornecedor) || marcado(pTransportadora)) && Vazio(qryEntidade, "RG_INSCRICAO") &&
      Brasileira()) {
    Application->MessageBox(lbRG_IE->Caption() + " não informado!", "Atenção", MB_ICONWARNING);
    Foca(dbeRG_IE);
    return;
  }
  const std::string codigo = ValorTexto(qryEntidade, "CODIGO_ENTIDADE");
  if (rbAssessorPecuario->Checked()) {
    AbreTela(kTelaPapel[pAssessor]);
  } else if (rbCliente->Checked()) {
    // Set to true before the address check and read again after the notice has been shown. If it
    // is false by then, the client screen is not opened and the radio button is cleared.
    cadastraEnderecoCliente = true;
    // Looks for other clients at the same address, but only while this party is not yet a client.
    if (ConfigLida("VALIDAR_ENDERECO_CLIENTE") == 1 && !cbCliente->Checked()) {
      qryLocalizaEnderecoClientes->Close();
      for (const char* c : {"CEP", "ENDERECO", "NUMERO"})
        qryLocalizaEnderecoClientes->ParamByName(c).SetAsString(ValorTexto(qryEntidade, c));
      qryLocalizaEnderecoClientes->ParamByName("ID_ENTIDADE").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
      qryLocalizaEnderecoClientes->Open();
      if (!qryLocalizaEnderecoClientes->IsEmpty()) {
        std::unique_ptr<TF_Entidade2_Cliente_EnderecoR> aviso(ui::Create<TF_Entidade2_Cliente_EnderecoR>(Application));
        aviso->ShowModal();
      }
    }
    if (cadastraEnderecoCliente)
      AbreTela(kTelaPapel[pCliente]);
    else
      rbCliente->SetChecked(false);
  } else if (rbFornecedor->Checked()) {
    AbreTela(kTelaPapel[pFornecedor]);
  } else if (rbCooperado->Checked()) {
    AbreTela(kTelaPapel[pCooperado]);
  } else if (rbFuncionario->Checked()) {
    // Employee and Terceiro exclude each other unless the other record has SITUACAO "D". The first
    // row is the current one because of the ordering in the query. The Terceiro branch below makes
    // the same test the other way round.
    if (cbTerceiro->Checked()) {
      qryTerceiro->First();
      if (ValorTexto(qryTerceiro, "SITUACAO") != "D") {
        MessageDlg("A Entidade " + codigo + " já está cadastrada como \"Terceiro\"!", mtInformation, Buttons({mbOK}));
        return;
      }
    }
    std::unique_ptr<TForm> lista(entidade::CriaTela("TF_Entidade2_Detalhe_Funcionario_Empresa", Application));
    if (ConfigLida("UTILIZA_FOLHA_PAGAMENTO") != 1) {
      AbreTela(kTelaPapel[pFuncionario]);
    } else {
      // With payroll in use, the list of the person's existing records is shown if it has any. If
      // the list form has no query named "MainTable", or the query is empty, the plain employee
      // screen opens instead.
      auto* q = dynamic_cast<TQuery*>(lista->FindComponent("MainTable"));
      if (q) {
        q->Close();
        q->ParamByName("id_entidade").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
        q->Open();
      }
      if (q && !q->IsEmpty())
        lista->ShowModal();
      else
        AbreTela(kTelaPapel[pFuncionario]);
    }
  } else if (rbPecuarista->Checked()) {
    AbreTela(kTelaPapel[pPecuarista]);
  } else if (rbRepresentante->Checked()) {
    AbreTela(kTelaPapel[pRepresentante]);
  } else if (rbTransportadora->Checked()) {
    AbreTela(kTelaPapel[pTransportadora]);
  } else if (rbTerceiro->Checked()) {
    if (cbFuncionario->Checked()) {
      qryFuncionario->First();
      if (ValorTexto(qryFuncionario, "SITUACAO") != "D") {
        MessageDlg("A Entidade " + codigo + " já está cadastrada como \"Funcionário\"!", mtInformation,
                   Buttons({mbOK}));
        return;
      }
    }
    AbreTela(kTelaPapel[pTerceiro]);
  }
  // The role screen may have added or removed rows, so party, boxes and rights are read again.
  // This happens before Fecho commits, within the same transaction.
  PreparaDetalhe(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger(), false);
}

void TF_Entidade2_Detalhe::bbDelTipoEntidadeClick(TObject*) {
  TDatabase* db = qryEntidade->Database();
  // Started before the savepoint so that the deletion belongs to the transaction that
  // ConfirmaTransacao commits later.
  if (db && !db->InTransaction()) db->StartTransaction();
  // Indexed by TPapel like kPapeis, so a new role needs its question in the same position.
  static const char* const kPerguntas[QtdePapeis] = {
      "Deseja excluir os dados de assessor pecuário?", "Deseja excluir os dados de cliente?",
      "Deseja excluir os dados de fornecedor?",        "Deseja excluir os dados de funcionario?",
      "Deseja excluir os dados de pecuarista?",        "Deseja excluir os dados de representante?",
      "Deseja excluir os dados de transportadora?",    "Deseja excluir os dados do Cooperado?",
      "Deseja excluir os dados de Terceiro?"};
  const int id = qryEntidade->FieldByName("ID_ENTIDADE").AsInteger();
  int escolhido = -1;
  for (int p = 0; p < QtdePapeis; ++p)
    if (radios_[p]->Checked()) escolhido = p;
  if (escolhido >= 0 &&
      Application->MessageBox(kPerguntas[escolhido], "Mensagem", MB_YESNO | MB_ICONQUESTION) == IDYES) {
    const auto p = static_cast<TPapel>(escolhido);
    // Both rows go, or neither: a failure undoes what this deletion did.
    Executa("SAVEPOINT EXCLUI_PAPEL_ENTIDADE", {});
    try {
      // Id 0 marks the row added by the union in qryAssessorPecuario: there is a relationship but
      // no record in ASSESSOR_PECUARIO, so the first delete is skipped.
      const bool soRelacionamento = p == pAssessor && qryAssessorPecuario->FieldByName("ID_ASSESSOR_PECUARIO").AsInteger() == 0;
      if (!soRelacionamento && !consultas_[p]->IsEmpty()) {
        TUpdateSQL* u = atualizacoes_[p];
        // Takes the key from the current row of the role query and runs the delete directly,
        // without going through the cached updates of that query.
        u->SetParams(ukDelete);
        u->Query(ukDelete).ExecSQL();
      }
      Executa("DELETE /*PRG#4370*/ FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE AND "
              "ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE",
              {{"OLD_ID_ENTIDADE", Variant(id)}, {"ID_TIPO_ENTIDADE", Variant(IdPapel(p))}});
      // The special regime belongs to this role and is cleared with it. It is written straight to
      // the table, and PreparaDetalhe below brings the new value to the screen.
      if (p == pPecuarista) {
        pnRegimeEspecial->SetVisible(false);
        Executa("update /*PRG#4370*/ zelor_ven.entidade \n   set regime_especial = 0 \n where id_entidade = :id_entidade",
                {{"id_entidade", Variant(id)}});
      }
    } catch (...) {
      Executa("ROLLBACK TO SAVEPOINT EXCLUI_PAPEL_ENTIDADE", {});
      throw;
    }
  }
  // Runs also when the user answered no, so the form is always shown from freshly read rows.
  PreparaDetalhe(id, false);
}

std::string TF_Entidade2_Detalhe::ListaCodigosPapeis() const {
  // Gives the codes of the held roles for an IN list: a client that is also a supplier yields
  // "1,3". Without roles it yields "0", because an empty list would make the SQL invalid.
  std::string lista;
  for (TPapel p : {pCliente, pRepresentante, pFornecedor, pTransportadora, pPecuarista, pFuncionario, pAssessor,
                   pCooperado, pTerceiro})
    if (caixas_[p]->Checked()) lista += (lista.empty() ? "" : ",") + std::to_string(kPapeis[p].codigo);
  return lista.empty() ? "0" : lista;
}

void TF_Entidade2_Detalhe::AplicaDireitoCPF_CNPJ() {
  // The rights are sorted in ascending order and the first row decides, so one role with 0 is
  // enough to lock the document: with 0 and 1 among the rows the edit becomes read-only. When no
  // setup row is found the edit keeps the state it had.
  TQuery q;
  q.DatabaseName = "Data_Base";
  // The list holds only the fixed role codes written above, never user text.
  q.SQL().SetText("SELECT I.ALTERA_CPF_CNPJ\n  FROM ZELOR_VEN.SETUP_ENTIDADE S,\n       ZELOR_VEN.ITEM_SETUP_ENTIDADE I,\n"
                  "       ZELOR_VEN.TIPO_ENTIDADE T\n WHERE S.ID_SETUP_ENTIDADE    = I.ID_SETUP_ENTIDADE\n"
                  "   AND I.ID_TIPO_ENTIDADE     = T.ID_TIPO_ENTIDADE\n   AND T.CODIGO_TIPO_ENTIDADE IN (" +
                  ListaCodigosPapeis() + ")\n   AND UPPER(S.USERNAME)      = USER\n ORDER BY I.ALTERA_CPF_CNPJ");
  q.Open();
  if (q.IsEmpty()) return;
  const bool altera = q.Fields()[0].AsInteger() != 0;
  dbeCPF_CNPJ->SetReadOnly(!altera);
  dbeCPF_CNPJ->SetColor(altera ? clWindow : clMenu);
}

bool TF_Entidade2_Detalhe::Verifica_Permissao_Manutencao_Agente() {
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(" SELECT PERMITE_INCLUIR_AGENTE \n   FROM ZELOR_RH.FUNCIONARIO F \n  WHERE trim(f.Username) = TRIM(USER) ");
  q.Open();
  // A user without an employee record, with a null or with 0 is refused in the same way, and the
  // message is shown here, so the caller just has to stop on false.
  if (q.IsEmpty() || q.Fields()[0].IsNull() || q.Fields()[0].AsInteger() == 0) {
    Application->MessageBox("Usuário sem Permissão para efetuar manutenção dos Agentes de Vendas! Verificar com o "
                            "Administrador do Sistema as permissões no cadastro de Funcionário!",
                            "Atenção", MB_ICONWARNING);
    return false;
  }
  return true;
}

// -------------------------------------------------------------- documents

void TF_Entidade2_Detalhe::dbrgFormaJuridicaClick(TObject*) {
  // Besides answering the click, this lays out the form for the current legal form; FormShow and
  // B_NovoClick call it for that. It changes captions, masks and enabled edits in any state, but
  // writes fields only while the row is being edited or inserted.
  if (!qryEntidade->Active()) return;
  const bool inserindo = qryEntidade->State() == dsInsert;
  dbeCEP->SetEditMask("00000\\-000;1;_");
  // A new row loses document and registration when the form changes, because what was typed
  // belonged to the other form.
  if (inserindo) {
    qryEntidade->FieldByName("CPF_CNPJ").Clear();
    qryEntidade->FieldByName("RG_INSCRICAO").Clear();
  }
  dbeCEP->SetEnabled(true);
  sbPesquisaCEP->SetEnabled(true);
  // Uses the button picked on the screen, and the stored value when none is picked.
  const int tipo = dbrgFormaJuridica->ItemIndex() < 0 ? IndiceTipo() : dbrgFormaJuridica->ItemIndex();
  const bool br = Brasileira();
  auto cfg = [this](const char* c) { return ValorTexto(Q_ConfigZelor, c); };
  auto campo = [this](const char* c) -> TField& { return qryEntidade->FieldByName(c); };
  // Fills in "ISENTO" but leaves a registration that was already typed.
  auto isento = [&] {
    if (EmEdicao() && Vazio(qryEntidade, "RG_INSCRICAO")) campo("RG_INSCRICAO").SetAsString("ISENTO");
  };
  // Sets the code and runs the exit handler by hand, so the country's description follows as if
  // the user had typed it.
  auto pais = [&](const Variant& codigo) {
    campo("CODIGO_PAIS").SetValue(codigo);
    dbeCodigoPaisExit(this);
  };
  const bool pessoa = tipo != 0;
  gbDadosAdicionais->SetHeight(pessoa ? 101 : 123);
  pnEmpresa->SetVisible(!pessoa);
  pnPessoa->SetVisible(pessoa);
  sbPesquisaCPF_CNPJ->SetVisible(!(tipo == 0 && br));
  sbPesquisaCPF_CNPJ->SetEnabled(!(tipo == 0 && br));
  // City and state are typed by hand for foreign parties only. For the others they come from the
  // postal code, so the edits are locked.
  dbeCidade->SetEnabled(tipo == 2);
  dbeUF->SetEnabled(tipo == 2);
  dbeCidade->SetColor(tipo == 2 ? clWhite : clMenu);
  dbeUF->SetColor(tipo == 2 ? clWhite : clMenu);
  pnRG->SetVisible(tipo == 1);
  lbNome->SetCaption(tipo == 0 && br ? "Razão Social" : "Nome");
  if (tipo == 0) {
    // When the country code is not 55, mask and caption come from the configuration, with "CNPJ"
    // as the fallback caption. The following branch does the same for natural persons with "CPF".
    dbeCPF_CNPJ->SetEditMask(br ? MASK_CNPJ : cfg("EXTERIOR_MASCARA_PESSOA_JURID"));
    lbCPF_CNPJ->SetCaption(br || cfg("NOMENCLATURA_REGISTRO_EXTERIOR").empty() ? "CNPJ"
                                                                                : cfg("NOMENCLATURA_REGISTRO_EXTERIOR"));
  } else if (tipo == 1) {
    dbeCPF_CNPJ->SetEditMask(br ? MASK_CPF : cfg("EXTERIOR_MASCARA_PESSOA_FISICA"));
    lbCPF_CNPJ->SetCaption(br || cfg("EXTERIOR_NOMENCLATURA_FISICA").empty() ? "CPF" : cfg("EXTERIOR_NOMENCLATURA_FISICA"));
  } else {
    dbeCPF_CNPJ->SetEditMask("");
    lbCPF_CNPJ->SetCaption("NºDocumento");
  }
  // The country can be chosen for a foreign party or in a company whose country code is not 55;
  // otherwise it is fixed.
  if (tipo == 2 || !br) {
    dbeCodigoPais->SetEnabled(true);
    dbeCodigoPais->SetColor(tipo == 2 ? clWhite : clWindow);
    if (tipo != 0) sbPesquisaPais->SetEnabled(true);
  } else {
    dbeCodigoPais->SetEnabled(false);
    dbeCodigoPais->SetColor(clMenu);
    sbPesquisaPais->SetEnabled(false);
  }
  if (EmEdicao()) {
    if (tipo == 2) {
      campo("CPF_CNPJ").SetAsString(campo("CODIGO_ENTIDADE").AsString());
      campo("RG_INSCRICAO").SetAsString("ISENTO");
      dbeCEP->SetEditMask("");
      campo("TIPO_ENTIDADE").SetAsString("E");
      campo("CEP").SetAsString("00000-000");
    } else {
      campo("TIPO_ENTIDADE").SetAsString(tipo == 0 ? "J" : "F");
      if (tipo == 1 || !br) isento();
    }
  }
  // The default country is set on new rows alone, so an existing choice is not overwritten. A
  // foreign party starts blank, code 55 is filled in and locked, and any other company country is
  // proposed.
  if (inserindo) {
    if (tipo == 2) {
      dbeCodigoPais->SetText("");
      campo("CODIGO_PAIS").Clear();
      campo("DESCRICAO_PAIS").Clear();
    } else if (br) {
      pais(Variant(55));
      dbeCodigoPais->SetEnabled(false);
    } else {
      pais(Q_ConfigZelor->FieldByName("CODIGO_PAIS_EMPRESA").Value());
      if (tipo == 1) campo("CPF_CNPJ").SetAsString(campo("CODIGO_ENTIDADE").AsString());
    }
  } else if (br && tipo != 2 && campo("CODIGO_PAIS").IsNull()) {
    // An older row without a country gets the field opened, so that it can be completed.
    dbeCodigoPais->SetEnabled(true);
    dbeCodigoPais->SetColor(clWindow);
    sbPesquisaPais->SetEnabled(true);
  }
  // Repeated at the end because the lines at the top have enabled the postal code again for every
  // form.
  if (tipo == 2) {
    dbeCEP->SetEnabled(false);
    sbPesquisaCEP->SetEnabled(false);
    dbeCEP->SetEditMask("");
  }
  AjustaComplemento();
}

void TF_Entidade2_Detalhe::dbrgFormaJuridicaExit(TObject*) {
  // Replaces whatever was typed, but only on a new row.
  if (qryEntidade->State() == dsInsert && (IndiceTipo() == 2 || !Brasileira()))
    qryEntidade->FieldByName("RG_INSCRICAO").SetAsString("ISENTO");
}

void TF_Entidade2_Detalhe::dbeNomeExit(TObject*) {
  // Abort ends the exit event, so the cursor stays on the empty name.
  if (!qryEntidade->Active() || !Vazio(qryEntidade, "NOME")) return;
  MessageDlg("O campo Nome deve ser preenchido! ", mtInformation, Buttons({mbOK}));
  Foca(dbeNome);
  Abort();
}

void TF_Entidade2_Detalhe::dbeDocumentoKeyPress(TObject*, char16_t& Key) {
  // Setting Key to 0 swallows the character. Typing "12.345-6" therefore leaves "123456" in the
  // field. The decimal separator of the regional settings is blocked as well.
  if (Key == u',' || Key == u'-' || Key == u'.' || Key == static_cast<char16_t>(FormatSettings.DecimalSeparator)) Key = 0;
}

void TF_Entidade2_Detalhe::dbeRG_IEExit(TObject*) {
  // Makes the same test as qryEntidadeBeforePost, but while the user is still at the field.
  // Foreign parties are exempt.
  if (!qryEntidade->Active() || IndiceTipo() == 2) return;
  if (ConfigLida("validar_inscricao_estadual") == 1 && Brasileira() &&
      ValidaInscricaoEstadual(ValorTexto(qryEntidade, "RG_INSCRICAO"), ValorTexto(qryEntidade, "UF")) == 1) {
    Erro("A Inscrição Estadual não é válida !");
    Foca(dbeRG_IE);
    Abort();
  }
}

// True means the document may be kept, which is not the same as valid. The check is skipped when
// the setting is off, the document is already marked temporary, the party is foreign or the
// country code is not 55. With UTILIZA_CONTROLE_CNPJ_TEMP on, a failed check digit gives a
// message, marks the document temporary and lets it pass; later calls then skip it through that
// mark.
bool TF_Entidade2_Detalhe::ValidaDocumento() {
  TField& temporario = qryEntidade->FieldByName("DOCUMENTO_TEMPORARIO");
  if (!(ConfigLida("validar_cnpj_cpf") == 1 && temporario.AsInteger() == 0 &&
        ValorTexto(qryEntidade, "TIPO_ENTIDADE") != "E" && Brasileira()))
    return true;
  const bool temporarios = ConfigLida("UTILIZA_CONTROLE_CNPJ_TEMP") == 1;
  const std::string texto = dbeCPF_CNPJ->Text();
  auto marcaTemporario = [&] {
    Foca(dbeCPF_CNPJ);
    temporario.SetAsInteger(1);
  };
  if (IndiceTipo() == 1) {
    TCheckCPF check;
    check.SetInput(texto);
    if (check.Valid()) {
      // Eleven equal digits, such as 11111111111, satisfy the check digit formula, so they are
      // caught separately.
      const bool repetido = texto.size() == 11 && texto.find_first_not_of(texto[0]) == std::string::npos;
      if (!repetido) return true;
      Erro("CPF inválido !");
      marcaTemporario();
      return false;
    }
    Erro("CPF inválido !");
    if (!temporarios) return false;
    marcaTemporario();
    return true;
  }
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("select /*PRG#4370*/ zelor_mat.cnpj(:cnpj) \"valido\" from dual");
  q.ParamByName("cnpj").SetAsString(texto);
  q.Open();
  // The database function answers "N" for an invalid number. The text of nines is refused whatever
  // the function says.
  if (q.Fields()[0].AsString() != "N" && texto != "99.999.999/9999-99") return true;
  MessageDlg("CNPJ inválido! ", mtInformation, Buttons({mbOK}));
  if (!temporarios) return false;
  marcaTemporario();
  return true;
}

// Makes sure that the document is filled in and belongs to no other party, naming the other one if
// it does. A row not in edit, a foreign party and a company with another country code pass
// unchecked.
bool TF_Entidade2_Detalhe::VerificaCPF_CNPJ() {
  if (!EmEdicao() || IndiceTipo() == 2 || !Brasileira()) return true;
  const std::string texto = dbeCPF_CNPJ->Text();
  if (Trim(texto).empty()) {
    Application->MessageBox("O campo CPF/CNPJ não pode ser nulo.", "Mensagem", MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
    return false;
  }
  qryCPF_CNPJ->Close();
  qryCPF_CNPJ->ParamByName("CPF_CNPJ").SetAsString(texto);
  qryCPF_CNPJ->ParamByName("ID_ENTIDADE").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
  qryCPF_CNPJ->Open();
  if (qryCPF_CNPJ->IsEmpty()) return true;
  const std::string outra = "\"" + ValorTexto(qryCPF_CNPJ, "NOME") + "\" (código " + ValorTexto(qryCPF_CNPJ, "CODIGO_ENTIDADE") + ")";
  Application->MessageBox("A entidade " + outra + " já possui o CPF/CNPJ \"" + dbeCPF_CNPJ->EditText() + "\".",
                          "Mensagem", MB_ICONWARNING);
  Foca(dbeCPF_CNPJ);
  return false;
}

void TF_Entidade2_Detalhe::dbeCPF_CNPJExit(TObject*) {
  if (!EmEdicao() || !qryEntidade->Modified()) return;
  const std::string texto = dbeCPF_CNPJ->Text();
  // A masked edit left blank can return fourteen spaces or bare punctuation. Both count as empty
  // and skip the checks, so the user can leave the field and fill it in later.
  if (texto != std::string(14, ' ') && !SomenteNumeros(texto).empty()) {
    if (!ValidaDocumento()) {
      Foca(dbeCPF_CNPJ);
      Abort();
    }
    if (Brasileira() && !texto.empty()) {
      TQuery q;
      q.DatabaseName = "Data_Base";
      q.SQL().SetText(" Select /*PRG#4370*/ * from zelor_ven.entidade \n where cpf_cnpj = :CPF_CNPJ \n"
                      " and id_entidade <> :old_id_entidade ");
      q.ParamByName("CPF_CNPJ").SetAsString(texto);
      q.ParamByName("old_id_entidade").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
      q.Open();
      if (!q.IsEmpty()) {
        // Says when the other party is inactive, since the user may want to activate that one
        // instead of creating a second.
        Erro(q.FieldByName("ATIVA").AsInteger() == 0
                 ? "Este CNPJ/CPF já está cadastrado e a Entidade encontra-se Inativa, por favor verifique! "
                 : "Este Documento já existe! ");
        Foca(dbeCPF_CNPJ);
        Abort();
      }
    }
  }
  // A new legal person is looked up at SEFAZ as soon as the CNPJ is typed. Comparing it with the
  // CNPJ of the last reply avoids repeating the query each time the field is left.
  if (qryEntidade->State() == dsInsert && IndiceTipo() == 0 && ValorTexto(qryEntidade, "CPF_CNPJ") != F_SEFAZ_->XMLCadastro.CNPJ) {
    double codigoEmpresa = 0;
    if (!qryCliente->IsEmpty()) {
      qryCliente->First();
      codigoEmpresa = qryCliente->FieldByName("CODIGO_CLIENTE").AsFloat();
    }
    ConsultarDadosSefaz(ValorTexto(qryEntidade, "CPF_CNPJ"), "", codigoEmpresa, 0, Cadastro);
  }
}

void TF_Entidade2_Detalhe::sbPesquisaCPF_CNPJClick(TObject*) {
  Foca(dbeCPF_CNPJ);
  std::string sql = "SELECT /*PRG#4370*/ NOME \"Razão Social\", CPF_CNPJ \"CPF/CNPJ\", CODIGO_ENTIDADE \"Código\" "
                    "FROM ZELOR_VEN.ENTIDADE";
  if (!Brasileira()) {
    const std::string nome = ValorTexto(Q_ConfigZelor, IndiceTipo() == 0 ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA");
    // The heading comes from the configuration and enters the SQL as an identifier, so it is
    // quoted by QuotedIdentifier. Without the replace-all flag, just the first match, the column
    // alias, is exchanged.
    if (!nome.empty()) sql = StringReplace(sql, "\"CPF/CNPJ\"", db::QuotedIdentifier(nome), {});
  }
  const Variant r = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
  if (VarIsNull(r) || VarToStr(r).empty()) return;
  if (!EmEdicao()) qryEntidade->Edit();
  qryEntidade->FieldByName("CPF_CNPJ").SetAsString(VarToStr(r));
  dbeCPF_CNPJExit(this);
}

// The reply always lands in F_SEFAZ_->XMLCadastro and tipo decides its use. Cadastro fills the
// whole row, Consulta logs the answer for a client without touching the party, ConsultaParcial
// copies the values found after asking, and Pesquisa does nothing.
void TF_Entidade2_Detalhe::ConsultarDadosSefaz(const std::string& CNPJ, const std::string& UF, double codigoEmpresa,
                                               double codigoCliente, TTipoConsulta tipo) {
  TStringList xml;
  TXMLCadastro& r = F_SEFAZ_->XMLCadastro;
  auto campo = [this](const char* c) -> TField& { return qryEntidade->FieldByName(c); };
  auto simples = [&] {
    // Stores 1 when the tax regime contains "SIMPLES" in any letter case and the registration
    // status is not "0"; otherwise stores 0.
    campo("SIMPLES_NACIONAL").SetAsInteger(Pos("SIMPLES", UpperCase(r.RegimeApuracao)) > 0 && r.SituacaoCadastro != "0");
  };
  switch (tipo) {
    case Cadastro: {
      const int32_t res = F_SEFAZ_->ConsultaNovoCNPJ(codigoEmpresa, CNPJ);
      // These three results carry data to copy. With 3 the postal code came back invalid, so the
      // user is sent to that field after the rest has been filled in.
      if (res == 0 || res == 1 || res == 3) {
        if (!EmEdicao()) qryEntidade->Edit();
        campo("NOME").SetAsString(r.Nome);
        campo("FANTASIA").SetAsString(r.Fantasia);
        campo("RG_INSCRICAO").SetAsString(r.IE);
        campo("ENDERECO").SetAsString(r.Endereco);
        campo("NUMERO").SetAsString(r.Numero);
        campo("BAIRRO").SetAsString(r.Bairro);
        campo("CIDADE").SetAsString(r.Cidade);
        campo("CEP").SetAsString(r.CEP);
        campo("UF").SetAsString(r.UF);
        campo("CODIGO_CNAE").SetAsString(r.CNAE);
        simples();
        // The data now belongs to this CNPJ, so document and legal form are locked. The branch for
        // the other results unlocks them, so that the number can be corrected.
        dbeCPF_CNPJ->SetReadOnly(true);
        dbrgFormaJuridica->SetEnabled(false);
        xml.SetText(r.XML);
        if (res == 3) {
          MessageDlg("A consulta de dados no WebService retornou um CEP inválido! Será necessário corrigir essa "
                     "informação.",
                     mtWarning, Buttons({mbOK}));
          if (dbeCEP->Enabled() && Foca(dbeCEP)) dbeCEP->SelectAll();
        }
      } else {
        xml.Clear();
        dbeCPF_CNPJ->SetReadOnly(false);
        dbeCPF_CNPJ->SetEnabled(true);
        dbrgFormaJuridica->SetEnabled(true);
      }
      break;
    }
    case Consulta: {
      // If the last reply was for the same CNPJ it is used again and treated as result 0. Once it
      // has been logged, its CNPJ is cleared, so the next call queries the service anew.
      const int32_t res = CNPJ != r.CNPJ ? F_SEFAZ_->ConsultaCNPJ(codigoEmpresa, CNPJ, UF) : 0;
      xml.SetText(r.XML);
      if (res == 0 || res == 1) {
        RegistraOcorrenciaSefaz(codigoCliente, CNPJ, r.XML);
        // Any status other than "1" adds an entry to the client's block history.
        if (r.SituacaoCadastro != "1") RegistraBloqueioSefaz(codigoCliente);
        r.CNPJ.clear();
      }
      break;
    }
    case Pesquisa: break;
    case ConsultaParcial: {
      const int32_t res = F_SEFAZ_->ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
      if (res != 0 && res != 1) break;
      if (!EmEdicao()) qryEntidade->Edit();
      // Activity code and tax regime are set before the question below, so they stay in the row
      // even if the user declines the other data.
      campo("CODIGO_CNAE").SetAsString(r.CNAE);
      simples();
      // One table drives both the summary and the copying, so the user is shown exactly the values
      // that would be written. It holds pointers into the reply, which must not change in between.
      // Empty values are left out, and with none at all no question is asked.
      const std::pair<const char*, std::pair<const char*, const std::string*>> itens[] = {
          {"Nome: ", {"NOME", &r.Nome}},         {"Fantasia: ", {"FANTASIA", &r.Fantasia}},
          {"I.E.: ", {"RG_INSCRICAO", &r.IE}},   {"Endereço: ", {"ENDERECO", &r.Endereco}},
          {"Número: ", {"NUMERO", &r.Numero}},   {"Bairro: ", {"BAIRRO", &r.Bairro}},
          {"Cidade: ", {"CIDADE", &r.Cidade}},   {"UF: ", {"UF", &r.UF}},
          {"CEP: ", {"CEP", &r.CEP}}};
      std::string resumo;
      for (auto& [titulo, alvo] : itens)
        if (!alvo.second->empty()) resumo += "\r" + std::string(titulo) + *alvo.second;
      if (resumo.empty()) break;
      if (MessageDlg("Atualizar Dados?" + resumo, mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) break;
      for (auto& [titulo, alvo] : itens)
        if (!alvo.second->empty()) campo(alvo.first).SetAsString(*alvo.second);
      break;
    }
  }
}

void TF_Entidade2_Detalhe::RegistraOcorrenciaSefaz(double codigoCliente, const std::string& CNPJ,
                                                   const std::string& XML) {
  // Uses its own query instead of Executa because the XML has to be bound as a blob. The file name
  // is the CNPJ followed by day, month and year, with the extension .xml.
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, "
                  "TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO, NOME_ARQUIVO, ARQUIVO) VALUES "
                  "(ZELOR_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, 'Z', 0, "
                  "'Consulta Automática Sefaz', SYSDATE, USER, :NOME_ARQUIVO, :ARQUIVO)");
  q.ParamByName("CODIGO_CLIENTE").SetAsFloat(codigoCliente);
  q.ParamByName("NOME_ARQUIVO").SetAsString(CNPJ + FormatDateTime("ddmmyyyy", Now()) + ".xml");
  q.ParamByName("ARQUIVO").SetAsBlob(std::vector<uint8_t>(XML.begin(), XML.end()));
  q.ExecSQL();
}

void TF_Entidade2_Detalhe::RegistraBloqueioSefaz(double codigoCliente) {
  // Adds a history entry of type 'B'; this statement does not change the client's own row.
  Executa("INSERT INTO ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, "
          "USUARIO, TIPO_MOTIVO) VALUES (ZELOR_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, SYSDATE, "
          "'NEGATIVADO - INATIVO NA SEFAZ', 'B', :CODIGO_CLIENTE, USER, 7)",
          {{"CODIGO_CLIENTE", Variant(codigoCliente)}});
}

void TF_Entidade2_Detalhe::SpeedButton1Click(TObject*) {
  // Posting first runs the checks of qryEntidadeBeforePost on what was typed; the row is then
  // opened again to receive the reply. A row being inserted is left as it is.
  if (qryEntidade->State() == dsEdit) qryEntidade->Post();
  if (!EmEdicao()) qryEntidade->Edit();
  pnConsultaSefaz->SetBounds(0, 276, pnConsultaSefaz->Width(), pnConsultaSefaz->Height());
  pnConsultaSefaz->SetVisible(true);
  pnConsultaSefaz->BringToFront();
  // The destructor hides the waiting panel even when the query throws. The inner block below ends
  // its life before the final message appears.
  struct Painel {
    TF_Entidade2_Detalhe* f;
    ~Painel() {
      f->pnConsultaSefaz->SetVisible(false);
      f->pnConsultaSefaz->SendToBack();
    }
  };
  {
    Painel painel{this};
    ConsultarDadosSefaz(ValorTexto(qryEntidade, "CPF_CNPJ"), ValorTexto(qryEntidade, "UF"), 1, 0, ConsultaParcial);
  }
  // An activity code that is still empty is taken as the sign that the service returned nothing.
  if (Vazio(qryEntidade, "CODIGO_CNAE"))
    MessageDlg("A consulta não retonou os dados, favor inserir manualmente!", mtInformation, Buttons({mbOK}));
}

// The right is checked for the user who logs in on the dialog, who need not be the one running the
// program. The change goes to the table at once but becomes permanent with the next commit of the
// transaction.
void TF_Entidade2_Detalhe::B_BloquearClick(TObject*) {
  std::unique_ptr<TF_Login_Confirmacao> login(ui::Create<TF_Login_Confirmacao>(Application));
  login->Senha->SetText("");
  login->ShowModal();
  if (!login->conectou) return;
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(" select permite_bloquear_entidade, permite_desbloquear_entidade from zelor_rh.funcionario \n"
                  "  where username = :usuario ");
  q.ParamByName("usuario").SetAsString(login->current_user);
  q.Open();
  const bool ativar = B_Bloquear->Caption() == "&Ativar";
  const char* direito = ativar ? "PERMITE_DESBLOQUEAR_ENTIDADE" : "PERMITE_BLOQUEAR_ENTIDADE";
  if (q.IsEmpty() || q.FieldByName(direito).AsInteger() != 1) {
    Erro(ativar ? "Atenção! Usuário sem permissão para Ativar Entidade! Verifique! "
                : "Atenção! Usuário sem permissão para Inativar Entidade! Verifique! ");
    return;
  }
  Q_BloqueioDesbloqueio->ParamByName("ATIVA").SetAsInteger(ativar ? 1 : 0);
  Q_BloqueioDesbloqueio->ParamByName("ID_ENTIDADE").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
  Q_BloqueioDesbloqueio->ExecSQL();
  // ATIVA is among the columns that UPD_Entidade writes, so the row in memory gets the new value
  // too; otherwise the next save would put the old one back. It must be set before HabilitaPapeis,
  // which reads it.
  if (!EmEdicao()) qryEntidade->Edit();
  qryEntidade->FieldByName("ATIVA").SetAsInteger(ativar ? 1 : 0);
  AplicaInativa(!ativar);
  HabilitaPapeis();
  MessageDlg(ativar ? "Entidade Ativada com Sucesso!" : "Entidade Inativada com Sucesso!", mtInformation,
             Buttons({mbOK}));
}

// ---------------------------------------------------------- phones, e-mails

bool TF_Entidade2_Detalhe::ValidaTelefone(int Modo, const std::string& Numero, const std::string& Tipo) {
  const std::string campo = Tipo == "F" ? "FAX" : Tipo == "C" ? "Celular" : "Telefone";
  auto recusa = [&](const std::string& texto) {
    MessageDlg(texto, mtWarning, Buttons({mbOK}));
    if (Tipo == "T") {
      // With telemarketing on, dbeFone is hidden and the number comes from the grid, so the focus
      // is not moved.
      if (ConfigLida("utiliza_telemarketing") == 0) Foca(dbeFone);
    } else {
      Foca(Tipo == "F" ? dbeFax : dbeCelular);
    }
    return false;
  };
  if (Length(Numero) < 8)
    return recusa(Modo == 0 ? "Campo " + campo + ", obrigatório ter no mínimo 8 dígitos!"
                            : std::string("Campo Telefone, obrigatório ter no mínimo 8 dígitos!"));
  // Modo 0 is used for the edits of the first tab and 1 for the phone list. Characters equal to
  // the first one are counted wherever they stand: "1123111111" has eight times the 1 and is
  // refused, although they are not in a row.
  if (Modo == 0 || ConfigLida("utiliza_telemarketing") == 1) {
    const std::string primeiro = Copy(Numero, 1, 1);
    int iguais = 0;
    for (int i = 1; i <= Length(Numero); ++i)
      if (Copy(Numero, i, 1) == primeiro) ++iguais;
    if (iguais >= 8) return recusa("Número de " + campo + " Inválido!");
  }
  return true;
}

void TF_Entidade2_Detalhe::dbeTelefoneExit(TObject* Sender) {
  auto* edit = dynamic_cast<TDBEdit*>(Sender);
  // An empty phone passes here; whether one is required is decided in qryEntidadeBeforePost.
  if (!edit || edit->Text().empty()) return;
  if (!ValidaTelefone(0, edit->Text(), edit == dbeFax ? "F" : edit == dbeCelular ? "C" : "T")) Abort();
}

void TF_Entidade2_Detalhe::B_AdicionaClick(TObject*) {
  // The party is saved before the phone row is opened, because that row carries its id.
  GravaEntidade();
  Q_Telefones->Insert();
  Foca(grdTelefones);
}

void TF_Entidade2_Detalhe::B_ExcluiClick(TObject*) {
  GravaEntidade();
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  if (!Q_Telefones->IsEmpty()) Q_Telefones->Delete();
}

void TF_Entidade2_Detalhe::ReabreTelefones() {
  // Closed first so that the new id takes effect. Without a party the id is 0 and the list comes
  // up empty.
  Q_Telefones->Close();
  Q_Telefones->ParamByName("ID_ENTIDADE")
      .SetAsInteger(qryEntidade->Active() ? qryEntidade->FieldByName("ID_ENTIDADE").AsInteger() : 0);
  Q_Telefones->Open();
}

void TF_Entidade2_Detalhe::ReabreEmail() {
  Q_Email->Close();
  Q_Email->ParamByName("ID_ENTIDADE")
      .SetAsInteger(qryEntidade->Active() ? qryEntidade->FieldByName("ID_ENTIDADE").AsInteger() : 0);
  Q_Email->Open();
}

// Does nothing unless an e-mail is being edited. With exigeCampos true an incomplete row stays in
// edit without a message. With false it is posted as it stands, and the BeforePost handler of
// Q_Email may refuse it with an Abort that also stops the calling action.
void TF_Entidade2_Detalhe::PostaEmailPendente(bool exigeCampos) {
  if (Q_Email->State() != dsEdit && Q_Email->State() != dsInsert) return;
  if (exigeCampos && (Vazio(Q_Email, "EMAIL") || Vazio(Q_Email, "TIPO_MAIL"))) return;
  Q_Email->Post();
}

void TF_Entidade2_Detalhe::btnAdicionaEmailClick(TObject*) {
  if (Q_Email->State() == dsEdit) Q_Email->Post();
  Q_Email->Insert();
}

void TF_Entidade2_Detalhe::btnExcluiEmailClick(TObject*) {
  if (MessageDlg("Deseja excluir o registro ?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  if (!Q_Email->IsEmpty()) Q_Email->Delete();
}

// Demands at least one "FA" e-mail, but only from clients registered on or after the configured
// start date; each condition that does not apply returns true. It reads the table, so callers post
// a pending e-mail first. Times are cut off, so a party registered on the start day itself is
// checked.
bool TF_Entidade2_Detalhe::ValidaEmailFaturamento() {
  if (!qryEntidade->Active() || qryEntidade->IsEmpty()) return true;
  TField* inicio = Q_ConfigZelor->FindField("ENTIDADE_INICIO_VALIDA_EMAIL");
  if (!inicio || inicio->IsNull()) return true;
  TField& cadastro = qryEntidade->FieldByName("DATA_CADASTRO");
  if (cadastro.IsNull() || DateOf(cadastro.AsDateTime()) < DateOf(inicio->AsDateTime())) return true;
  if (qryCliente->IsEmpty()) return true;
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("select t.* \n  from zelor_ven.entidade_email t \n where t.id_entidade = :id_entidade \n"
                  "   and t.tipo_mail = 'FA' ");
  q.ParamByName("id_entidade").SetAsInteger(qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
  q.Open();
  if (!q.IsEmpty()) return true;
  Erro("É necessário informar ao menos um Email do tipo Faturamento na Aba Email para esta Entidade!");
  return false;
}

// ------------------------------------------------------- postal code, country

bool TF_Entidade2_Detalhe::VerificaCEPCadastrado(const std::string& CEP) {
  qryCEP->Close();
  qryCEP->ParamByName("CEP").SetAsString(CEP);
  qryCEP->Open();
  if (!qryCEP->IsEmpty()) return true;
  Application->MessageBox("O CEP " + dbeCEP->Text() + " não está cadastrado.", "Mensagem", MB_ICONWARNING);
  // The cursor is sent back to the postal code for a new party only; on an existing one the user
  // just gets the message.
  if (qryEntidade->State() == dsInsert) Foca(dbeCEP);
  return false;
}

void TF_Entidade2_Detalhe::sbPesquisaCEPClick(TObject*) {
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    Foca(dbeCEP);
    const Variant r = F_PesquisaGlobal2->Open(
        "SELECT /*PRG#4370*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO \"Cidade\", C.UF \"Estado\"  "
        "FROM ZELOR_FIN.CEP, ZELOR_FIN.CIDADE C  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE",
        1, 3, 1, pgWordSearch);
    if (VarIsNull(r)) return;
    if (!EmEdicao()) qryEntidade->Edit();
    qryEntidade->FieldByName("CEP").SetAsString(VarToStr(r));
    // Runs the exit handler by hand, so city and state follow the chosen postal code.
    dbeCEPExit(this);
    return;
  }
  const int32_t r = F_CEP_->Pesquisa();
  // With -2 the form is left untouched, not even put in edit. Otherwise 0 means an address was
  // found, -1 that there is none, and any other value is reported as a communication failure.
  if (r == -2) return;
  if (!EmEdicao()) qryEntidade->Edit();
  if (r != 0) {
    Erro(r == -1 ? "CEP não encontrado!" : "Falha na Comunicação!");
    Foca(dbeCEP);
    return;
  }
  const TDadosCEP& d = F_CEP_->Dados;
  qryEntidade->FieldByName("CEP").SetAsString(d.CEP);
  qryEntidade->FieldByName("ENDERECO").SetAsString(d.Endereco);
  qryEntidade->FieldByName("BAIRRO").SetAsString(d.Bairro);
  qryEntidade->FieldByName("CIDADE").SetAsString(d.Municipio);
  qryEntidade->FieldByName("UF").SetAsString(d.UF);
  // The number is not part of the data copied from the reply, so it is the next thing to type.
  Foca(dbeNumero);
}

void TF_Entidade2_Detalhe::dbeCEPExit(TObject*) {
  // Foreign parties are skipped because their postal code is a fixed filler.
  if (!qryEntidade->Active() || ValorTexto(qryEntidade, "TIPO_ENTIDADE") == "E" || !EmEdicao()) return;
  const std::string cep = ValorTexto(qryEntidade, "CEP");
  TField& cidade = qryEntidade->FieldByName("CIDADE");
  TField& uf = qryEntidade->FieldByName("UF");
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    // The street is filled in on an existing row whose address is empty, so a typed address is not
    // overwritten.
    if (!cep.empty() && VerificaCEPCadastrado(cep) && qryEntidade->State() == dsEdit && Vazio(qryEntidade, "ENDERECO"))
      qryEntidade->FieldByName("ENDERECO").SetValue(BuscaValorCampo("ZELOR_FIN.CEP", "LOGRADOURO", "CEP", "", Variant(cep)));
    qryCidade->Close();
    qryCidade->ParamByName("CEP").SetAsString(cep);
    qryCidade->Open();
    const bool achou = !qryCidade->IsEmpty();
    // The setting decides what an unknown postal code does. Without it, city and state stay, or
    // are taken from the party list for an existing row; with it both are blanked, and
    // qryEntidadeBeforePost then refuses to save until they are filled.
    if (ConfigLida("APROVACAO_LIMITE_CREDITO") != 1) {
      if (achou) {
        cidade.SetAsString(ValorTexto(qryCidade, "DESCRICAO"));
        uf.SetAsString(ValorTexto(qryCidade, "UF"));
      } else if (situacao == "A" && F_Entidade2 && F_Entidade2->qryEntidades->Active()) {
        cidade.SetAsString(ValorTexto(F_Entidade2->qryEntidades, "cidade"));
        uf.SetAsString(ValorTexto(F_Entidade2->qryEntidades, "uf"));
      }
    } else {
      cidade.SetAsString(achou ? ValorTexto(qryCidade, "DESCRICAO") : "");
      uf.SetAsString(achou ? ValorTexto(qryCidade, "UF") : "");
    }
    if (!cep.empty()) {
      TQuery q;
      q.DatabaseName = "Data_Base";
      q.SQL().SetText("SELECT /*PRG#4370*/ C.DESCRICAO  FROM ZELOR_FIN.CIDADE C, ZELOR_FIN.CEP CEP \n"
                      " WHERE C.CODIGO = CEP.CODIGO_CIDADE \n   AND CEP.CEP = :CEP ");
      q.ParamByName("CEP").SetAsString(cep);
      q.Open();
      if (q.IsEmpty()) MessageDlg("CEP Inválido!!", mtWarning, Buttons({mbOK}));
    }
    return;
  }
  const int32_t r = F_CEP_->Consulta(cep);
  if (r != 0) {
    Erro(r == -1 ? "CEP não encontrado!" : "Falha na Comunicação!");
    Foca(dbeCEP);
    Abort();
  }
  const TDadosCEP& d = F_CEP_->Dados;
  // Asks before replacing an address that is already there, showing the new one. An empty address
  // is filled without a question, and any answer but yes keeps the row as it was.
  if (!Trim(ValorTexto(qryEntidade, "ENDERECO")).empty() &&
      MessageDlg("Atualizar o campos?\rEndereço: " + d.Endereco + "\rBairro: " + d.Bairro + "\rCidade: " + d.Municipio +
                     "-" + d.UF,
                 mtConfirmation, Buttons({mbYes, mbNo})) != mrYes)
    return;
  qryEntidade->FieldByName("ENDERECO").SetAsString(d.Endereco);
  qryEntidade->FieldByName("BAIRRO").SetAsString(d.Bairro);
  cidade.SetAsString(d.Municipio);
  uf.SetAsString(d.UF);
  Foca(dbeNumero);
}

void TF_Entidade2_Detalhe::sbPesquisaPaisClick(TObject*) {
  const Variant r = F_PesquisaGlobal2->Open(
      " SELECT /*PRG#4370*/                   p.codigo_pais \"Código\"        ,p.descricao   \"País\"      FROM "
      "zelor_fis.pais p       ",
      1, 2, 1, pgWordSearch);
  if (VarIsNull(r)) return;
  if (!EmEdicao()) qryEntidade->Edit();
  qryEntidade->FieldByName("CODIGO_PAIS").SetValue(r);
  dbeCodigoPaisExit(this);
}

void TF_Entidade2_Detalhe::dbeCodigoPaisExit(TObject*) {
  // Looks up the description for display; an unknown code blanks it. The id that is stored gets
  // resolved later, in qryEntidadeBeforePost.
  if (!EmEdicao()) return;
  const Variant d = BuscaValorCampo("ZELOR_FIS.PAIS", "DESCRICAO", "codigo_pais", "",
                                    qryEntidade->FieldByName("CODIGO_PAIS").Value());
  qryEntidade->FieldByName("DESCRICAO_PAIS").SetAsString(VarIsNull(d) ? "" : VarToStr(d));
}

void TF_Entidade2_Detalhe::btnCadastrarCepClick(TObject*) {
  std::unique_ptr<TF_CepCadastro> cep(ui::Create<TF_CepCadastro>(this));
  cep->ShowModal();
}
