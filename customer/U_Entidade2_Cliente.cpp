/*
 * Runs the customer registry of one party: its CLIENTE row, held in cached updates, and the lists
 * that hang on its customer code. The constructor wires queries, update statements and controls;
 * FormCreate opens the customer of the party in F_Entidade2_Detalhe, which must already be
 * prepared; FormShow loads the lists, settles what is editable and leaves the row in edit. Saving
 * goes through GravaDadosCliente, and several list buttons call it first so that child rows have a
 * stored customer to point to. The end holds helpers for the child dialogs and a read-only
 * consultation that drives the same forms.
 */
#include "customer/U_Entidade2_Cliente.h"

#include <cmath>
#include <exception>

#include "customer/U_Entidade2.h"
#include "customer/U_Entidade2_ClienteLinha.h"
#include "customer/U_Entidade2_Cliente_Agente.h"
#include "customer/U_Entidade2_Cliente_Anexo.h"
#include "customer/U_Entidade2_Cliente_Dependente.h"
#include "customer/U_Entidade2_Cliente_Detalhe_Especie_Cobranca.h"
#include "customer/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "customer/U_Entidade2_Cliente_Grupo.h"
#include "customer/U_Entidade2_Cliente_Informacao.h"
#include "customer/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "customer/U_Entidade2_Cliente_Local_Entrega.h"
#include "customer/U_Entidade2_Cliente_Proprietario.h"
#include "platform/components/CheckCPF.h"
#include "framework/U_CEP.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"

TF_Entidade2_Cliente* F_Entidade2_Cliente = nullptr;

namespace {

// A list's row deleted once the user confirms, written at once like every
// change of the registry's lists.
void ExcluiConfirmado(TQuery* q) {
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  // Under cached updates Delete just marks the row locally. ApplyUpdates sends the query's delete
  // statement, and CommitUpdates then empties the cache so the same deletion is not sent again by
  // the next apply.
  q->Delete();
  q->ApplyUpdates();
  q->CommitUpdates();
}

// Columns both statements write.
const char* const kColunas[] = {
    "SEQUENCIAL_MODELO_ROTULO", "SEQUENCIAL_SITUACAO_CLIENTE", "CODIGO_CONTA_CONTABIL", "RAZAO_SOCIAL",
    "NOME_FANTAZIA", "TIPO_PESSOA", "SEQUENCIAL_TIPO_CLIENTE", "TIPO_TROCA", "SEQUENCIAL_TABELA_PRECO", "CODIGO_CIDADE",
    "CODIGO_CIDADE_COBRANCA", "QUEBRA_NOTA_ITENS", "QUEBRA_NOTA_LINHA", "ESPECIE_PAGAMENTO", "ID_SETOR_ENTREGA",
    "QUANTIDADE_DIAS_BLOQUEIO", "BLOQUEIO_AUTOMATICO", "TOTAL_ITENS_QUEBRA", "PERCENTUAL_MORA_DIARIA", "ORIGEM",
    "ID_TIPO_CADASTRO", "LIMITE_DATA_PRODUCAO",
    // Dados pessoais
    "SEQUENCIAL_REGIAO_VENDA", "CGC", "SUFRAMA", "DATA_VALIDADE_SUFRAMA", "CGC_MATRIZ", "CONTATO", "CARGO_CONTATO",
    "INSCRICAO_MUNICIPAL", "CODIGO_EAN", "SEQUENCIA_ENTREGA", "ORGAO_PUBLICO", "ID_CIDADE_REGIAO",
    // Endereços
    "ENDERECO", "NUMERO", "BAIRRO", "CEP", "CIDADE", "UF", "CAIXA_POSTAL", "FONE", "FAX", "E_MAIL", "PONTO_REFERENCIA",
    "LATITUDE", "LONGITUDE", "ENDERECO_COBRANCA", "NUMERO_COBRANCA", "BAIRRO_COBRANCA", "CEP_COBRANCA",
    "CIDADE_COBRANCA", "UF_COBRANCA", "CAIXA_POSTAL_COBRANCA", "FONE_COBRANCA", "FAX_COBRANCA", "E_MAIL_COBRANCA",
    "CNPJ_COBRANCA", "LATITUDE_COBRANCA", "LONGITUDE_COBRANCA", "HORARIO_ENTREGA",
    // Preferências
    "INCLUIR_TAXA_ADICIONAL", "ID_TIPO_TABELA", "PERMITIR_DESCONTO_ESPECIAL", "ID_TIPO_FATURAMENTO",
    "REGIME_RICMS_DECRETO_49113", "INCLUIR_TELEMARKETING", "UTILIZA_PARAMETRO_EXPORTACAO", "ISENTA_PEPS",
    "CONSUMIDOR_FINAL", "ISENTO_SUBSTITUICAO_TRIBUTARIA", "ID_ARQUIVO_FATURAMENTO", "EXIGE_INF_PEDIDO_COMPRA_XML",
    "PERMITE_EXPEDIR_PROD_VENCIDO", "COBRAR_FRETE_VENDA", "CODIGO_MODALIDADE_FRETE", "LAYOUT_ETQ_CLIENTE_EXPEDICAO",
    "HORARIO_RECEBIMENTO", "CALCULA_ICMSST_ANTECIPADO", "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
    "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL", "ID_LAYOUT_ARQUIVO_EXP_REC", "DIAS_VENCIMENTO_PERMITIDOS",
    "UTILIZA_DIAS_FIXOS_VENCIMENTO", "TIPO_DIAS_PERMITIDOS", "DIAS_SEMANA_PERMITIDOS", "MOTIVO_ICMSST_ANTECIPADO",
    "FORMA_ANALISE_CREDITO",
    // Suframa, ECF, Informações Comerciais, Observações
    "BENEFICIO_PIS_COFINS", "ALIQUOTA_PIS", "ALIQUOTA_COFINS", "OBS_PIS_COFINS_BENEFICIO", "DESCONTO_VENDA_ECF",
    "EXPORTAR_MODULO_PDV", "ID_CLIENTE_TAMANHO", "ID_TIPO_ATENDIMENTO", "ID_CLIENTE_METRAGEM",
    "ID_CLIENTE_FUNCIONARIOS", "BANDEJADO", "ID_PUBLICO_VENDAS", "ID_CANAL_VENDAS", "ID_CLIENTE_NIVEIS", "OBSERVACAO"};

// Columns the insert fills and the update leaves out. A change made to one of these fields on an
// existing customer stays in the dataset and does not reach the table through ModifySQL.
const char* const kSomenteInsercao[] = {"CODIGO_CLIENTE",     "ID_ENTIDADE",        "COMPRA_SEG_HORARIO",
                                        "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO", "COMPRA_QUI_HORARIO",
                                        "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO", "LIMITE_CREDITO_SOLICITADO",
                                        "STATUS_COMPRA"};

// Builds the update from kColunas, so a new editable column needs just one entry there. Two
// columns stand apart because their insert expressions differ or need a default. The row is found
// by OLD_ID_ENTIDADE, the key as it was read, which keeps working even though GravaDadosCliente
// assigns ID_ENTIDADE again.
std::string ModifySQL() {
  std::string s = "UPDATE ZELOR_FIN.CLIENTE\n   SET INSCRICAO_ESTADUAL = :INSCRICAO_ESTADUAL,\n"
                  "       IMPRIMIR_PESO_PADRAO_DANFE = NVL(:IMPRIMIR_PESO_PADRAO_DANFE, 0)";
  // Each entry adds a comma and a bind of the same name: CGC becomes ", CGC = :CGC". The leading
  // comma is right because two fixed columns already precede the loop.
  for (const char* c : kColunas) s += std::string(",\n       ") + c + " = :" + c;
  return s + "\n WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE";
}

// Column names and binds grow in step, so the position in one list matches the position in the
// other. A name present in both arrays would appear twice in the statement, which Oracle refuses.
// An empty state registration is stored as '0' on insertion, whereas the update writes it as it
// stands.
std::string InsertSQL() {
  std::string colunas = "INSCRICAO_ESTADUAL, IMPRIMIR_PESO_PADRAO_DANFE";
  std::string valores = "NVL(:INSCRICAO_ESTADUAL, '0'), NVL(:IMPRIMIR_PESO_PADRAO_DANFE, 0)";
  for (const char* c : kSomenteInsercao) colunas += std::string(", ") + c, valores += std::string(", :") + c;
  for (const char* c : kColunas) colunas += std::string(", ") + c, valores += std::string(", :") + c;
  return "INSERT INTO ZELOR_FIN.CLIENTE (" + colunas + ")\nVALUES (" + valores + ")";
}

// The lookups are outer joined, so a customer without a price table or account still comes back
// with empty descriptions. LIMITE_CREDITO_AJUSTADO picks what is shown as limit: 5000 stays 5000;
// a limit of 0 with a request for 2000 shows 2000; 0 or null without a request shows nothing. The
// joined descriptions and this computed limit are not in kColunas, so they are display values as
// far as the update is concerned.
const char* const kSqlCliente = R"(SELECT /*PRG#4358*/ V.*,
       CC.CONTA, CC.DESCRICAO_CONTA,
       TCAD.CODIGO CODIGO_TIPO_CADASTRO, TCAD.DESCRICAO DESCRICAO_TIPO_CADASTRO,
       TF.DESCRICAO DESCRICAO_TIPO_FATURAMENTO,
       TP.DESCRICAO DESCRICAO_TABELA_PRECO, TP.NUMERO_TABELA,
       AF.DESCRICAO DESCRICAO_ARQUIVO_FATURAMENTO,
       LS.VALOR_SOLICITADO, LS.SITUACAO,
       DECODE(LS.SITUACAO, 'A', 'Aprovado', 'P', 'Pendente', 'E', 'Em Avaliação', 'C', 'Recusada') INFO_SITUACAO,
       LE.DESCRICAO LAYOUT_ETQ_CLIENTE_DESCRICAO,
       TA.DESCRICAO DESC_FORMA_ANALISE_CREDITO,
       LA.DESCRICAO DESCRICAO_LAYOUT,
       CASE WHEN V.LIMITE_CREDITO > 0 THEN V.LIMITE_CREDITO
            WHEN LS.ID_LIMITE_SOLICITACAO IS NOT NULL THEN LS.VALOR_SOLICITADO
            WHEN NVL(V.LIMITE_CREDITO, 0) = 0 THEN NULL
            ELSE 0 END LIMITE_CREDITO_AJUSTADO
  FROM ZELOR_FIN.V_CLIENTE V, ZELOR_FIS.CONTA_CONTABIL CC, ZELOR_FIN.TIPO_CADASTRO TCAD,
       ZELOR_VEN.TIPO_FATURAMENTO TF, ZELOR_VEN.TABELA_PRECO TP, ZELOR_VEN.ARQUIVO_FATURAMENTO AF,
       ZELOR_FIN.LIMITE_SOLICITACAO LS, ZELOR_VEN.LAYOUT_EXP LE, ZELOR_FIN.TIPO_ANALISE_CREDITO TA,
       ZELOR_VEN.LAYOUT_ARQUIVO_EXP_REC LA
 WHERE CC.CODIGO_CONTA_CONTABIL(+) = V.CODIGO_CONTA_CONTABIL
   AND TCAD.ID_TIPO_CADASTRO(+) = V.ID_TIPO_CADASTRO
   AND TF.ID_TIPO_FATURAMENTO(+) = V.ID_TIPO_FATURAMENTO
   AND TP.SEQUENCIAL_TABELA_PRECO(+) = V.SEQUENCIAL_TABELA_PRECO
   AND AF.ID_ARQUIVO_FATURAMENTO(+) = V.ID_ARQUIVO_FATURAMENTO
   AND LS.ID_LIMITE_SOLICITACAO(+) = V.ID_LIMITE_SOLICITACAO
   AND LE.ID_LAYOUT_EXP(+) = V.LAYOUT_ETQ_CLIENTE_EXPEDICAO
   AND TA.FORMA_ANALISE_CREDITO(+) = V.FORMA_ANALISE_CREDITO
   AND LA.ID_LAYOUT_ARQUIVO_EXP_REC(+) = V.ID_LAYOUT_ARQUIVO_EXP_REC
   AND V.ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY V.RAZAO_SOCIAL)";

// Gives an empty string for a field the query lacks as well as for a null one, so comparisons such
// as == "J" need no guard. The caller cannot tell these cases apart.
std::string ValorTexto(TDataSet* ds, const char* campo) {
  TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// Missing and null fields read as 0. Flag tests of the form Numero(...) == 1 therefore treat an
// unset flag as off, and a stored 0 looks the same as an empty column.
double Numero(TDataSet* ds, const char* campo) {
  TField* f = ds->FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Text made of blanks counts as empty, so a field holding just spaces does not satisfy a
// mandatory-field test.
bool Vazio(TDataSet* ds, const char* campo) { return Trim(ValorTexto(ds, campo)).empty(); }

// A one-row question to the shared connection; Null when there is no row.
Variant Pergunta(const std::string& sql, std::initializer_list<std::pair<const char*, Variant>> binds) {
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText(sql);
  for (auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
  q.Open();
  // Besides the missing row, a row whose first column is null also returns a null value. Callers
  // that must tell existence from content select the constant 1, where a null answer can only mean
  // no row.
  if (q.IsEmpty()) return Null;
  return q.Fields()[0].Value();
}

// Covers both ways a Variant can hold nothing, null and never assigned, because lookups and
// dataset values may arrive in either form.
bool Nulo(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// With no current company the number is 0, so callers passing it on as a double get a defined
// value.
double Empresa() {
  const Variant v = EmpresaAtual();
  return Nulo(v) ? 0.0 : v.AsFloat();
}

void Aviso(const std::string& t) { MessageDlg(t, mtWarning, Buttons({mbOK})); }
void Erro(const std::string& t) { MessageDlg(t, mtError, Buttons({mbOK})); }
void Informa(const std::string& t) { MessageDlg(t, mtInformation, Buttons({mbOK})); }

}  // namespace

// The order of construction carries meaning: data sources exist before the controls bound to them,
// and buttons before the pop-up menus that capture their pointers. The queries set up here stay
// closed and are opened later by FormCreate, FormShow or a change of tab, because they need the
// customer's code and masks read from the configuration.
TF_Entidade2_Cliente::TF_Entidade2_Cliente(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Entidade Cliente");
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Cliente::FormCloseQuery);
  OnDestroy = ui::Bind(this, &TF_Entidade2_Cliente::FormDestroy);

  qryCliente = make<TQuery>("qryCliente").Database("Data_Base").Sql(kSqlCliente);
  // With cached updates a posted change stays in memory until ApplyUpdates. The select is a join
  // over a view, so the statements in upd_Cliente say how the row is written to the base table.
  qryCliente->CachedUpdates = true;
  upd_Cliente = make<TUpdateSQL>("upd_Cliente");
  upd_Cliente->ModifySQL.SetText(ModifySQL());
  upd_Cliente->InsertSQL.SetText(InsertSQL());
  upd_Cliente->DeleteSQL.SetText("DELETE FROM ZELOR_FIN.CLIENTE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");
  qryCliente->SetUpdateObject(upd_Cliente);
  qryCliente->AfterOpen = [this](TDataSet& d) { qryClienteAfterOpen(d); };
  qryCliente->AfterInsert = [this](TDataSet& d) { qryClienteAfterInsert(d); };
  qryCliente->BeforePost = [this](TDataSet& d) { qryClienteBeforePost(d); };
  // Errors raised while the cached row is applied come here first, where known constraint names
  // are turned into messages the user can act on.
  qryCliente->OnUpdateError = [this](TDataSet& d, EDatabaseError& e, TUpdateKind k, TUpdateAction& a) {
    qryClienteUpdateError(d, e, k, a);
  };
  dsCliente = make<TDataSource>("dsCliente").DataSet(qryCliente);
  dsCliente->OnDataChange = [this](TDataSource& s, TField* f) { dsClienteDataChange(s, f); };

  qryLocalEntrega = make<TQuery>("qryLocalEntrega").Database("Data_Base").Sql(
      "SELECT L.* FROM ZELOR_FIN.LOCAL_ENTREGA L WHERE L.CODIGO_CLIENTE = :CODIGO_CLIENTE "
      "ORDER BY L.SEQUENCIAL_LOCAL_ENTREGA");
  qryLocalEntrega->CachedUpdates = true;
  updLocalEntrega = make<TUpdateSQL>("updLocalEntrega");
  {
    // One list feeds both the insert and the update, so the two cannot drift apart. The key is
    // kept out of it: the insert adds it separately and the update uses it in its WHERE clause.
    const char* cols[] = {"CODIGO_CLIENTE", "CODIGO_LOCAL", "RAZAO_SOCIAL", "CNPJ_COBRANCA", "INSCRICAO_ESTADUAL",
                          "CEP", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CODIGO_CIDADE", "TELEFONE",
                          "PONTO_REFERENCIA", "ITINERARIO", "NUMERO_MATRICULA", "LATITUDE", "LONGITUDE"};
    // ins and val start with the key, so the loop can prefix a comma without a test. upd starts
    // empty and needs the test, giving "CODIGO_CLIENTE = :CODIGO_CLIENTE, CODIGO_LOCAL =
    // :CODIGO_LOCAL" and so on.
    std::string ins = "SEQUENCIAL_LOCAL_ENTREGA", val = ":SEQUENCIAL_LOCAL_ENTREGA", upd;
    for (const char* c : cols) {
      ins += std::string(", ") + c;
      val += std::string(", :") + c;
      upd += std::string(upd.empty() ? "" : ", ") + c + " = :" + c;
    }
    updLocalEntrega->InsertSQL.SetText("INSERT INTO ZELOR_FIN.LOCAL_ENTREGA (" + ins + ") VALUES (" + val + ")");
    updLocalEntrega->ModifySQL.SetText("UPDATE ZELOR_FIN.LOCAL_ENTREGA SET " + upd +
                                       " WHERE SEQUENCIAL_LOCAL_ENTREGA = :OLD_SEQUENCIAL_LOCAL_ENTREGA");
    updLocalEntrega->DeleteSQL.SetText(
        "DELETE FROM ZELOR_FIN.LOCAL_ENTREGA WHERE SEQUENCIAL_LOCAL_ENTREGA = :OLD_SEQUENCIAL_LOCAL_ENTREGA");
  }
  qryLocalEntrega->SetUpdateObject(updLocalEntrega);
  // A new place belongs to the customer shown in the registry, so the customer's row must already
  // carry its code when the insertion starts. btnAdicionaLocalClick saves a pending customer first
  // for that reason.
  qryLocalEntrega->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    // The key comes from the sequence, so two places never share it.
    d.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_LOCAL_ENTREGA"));
    // The visible code starts as the text of the key, so key 812 gives the code 812. It is an
    // ordinary column of the update list, so a different code typed by the user is saved.
    d.FieldByName("CODIGO_LOCAL").SetAsString(d.FieldByName("SEQUENCIAL_LOCAL_ENTREGA").AsString());
  };
  qryLocalEntrega->AfterOpen = [](TDataSet& d) {
    // The state mask takes letters in two positions and turns them to upper case. In the postal
    // code mask the middle part, 1, keeps the hyphen in the field's value, so 12345-678 is held
    // with it.
    if (TField* f = d.FindField("UF")) f->EditMask = ">ll";
    if (TField* f = d.FindField("CEP")) f->EditMask = "00000\\-000;1;_";
  };
  dsLocalEntrega = make<TDataSource>("dsLocalEntrega").DataSet(qryLocalEntrega);

  // A listing without cached updates or an update object: this form changes it with direct
  // statements, as btnExcluiGrupoClick does, and then reopens it to show the result.
  qryGrupoCliente = make<TQuery>("qryGrupoCliente").Database("Data_Base").Sql(
      R"(SELECT G.CODIGO_CLIENTE, G.CODIGO_FAMILIA, F.NOME DESCRICAO_FAMILIA, G.CODIGO_GRUPO, GR.NOME DESCRICAO_GRUPO
  FROM ZELOR_FIN.GRUPO_CLIENTE G, ZELOR_MAT.FAMILIA F, ZELOR_MAT.GRUPO GR
 WHERE F.CODIGO_FAMILIA(+) = G.CODIGO_FAMILIA
   AND GR.CODIGO_FAMILIA(+) = G.CODIGO_FAMILIA
   AND GR.CODIGO_GRUPO(+) = G.CODIGO_GRUPO
   AND G.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY G.CODIGO_FAMILIA, G.CODIGO_GRUPO)");
  dsGrupoCliente = make<TDataSource>("dsGrupoCliente").DataSet(qryGrupoCliente);
  // Modify and delete follow the presence of a row. The buttons are created further down in this
  // constructor, so the query must stay closed until the constructor has finished.
  dsGrupoCliente->OnDataChange = [this](TDataSource&, TField*) {
    const bool linha = qryGrupoCliente->Active() && !qryGrupoCliente->IsEmpty();
    btnModificaGrupo->SetEnabled(linha);
    btnExcluiGrupo->SetEnabled(linha);
  };

  // The block history is read for display. Type B shows as Bloqueado and whatever else is stored
  // shows as Desbloqueado.
  Q_Bloqueio = make<TQuery>("Q_Bloqueio").Database("Data_Base").Sql(
      R"(SELECT H.ID_HISTORICO_BLOQUEIO, H.DATA, H.MOTIVO, DECODE(H.TIPO, 'B', 'Bloqueado', 'Desbloqueado') TIPO, H.USUARIO
  FROM ZELOR_FIN.HISTORICO_BLOQUEIO_CLIENTE H
 WHERE H.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY H.DATA)");
  DS_Bloqueio = make<TDataSource>("DS_Bloqueio").DataSet(Q_Bloqueio);

  // The permission row is outer joined for the database session's user, so the company's
  // parameters come back even when the user has no permission row; SOLICITAR_CREDITO is then null.
  Q_ValidaPanel = make<TQuery>("Q_ValidaPanel").Database("Data_Base").Sql(
      R"(SELECT P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO
  FROM ZELOR_VEN.PARAMETROS P, ZELOR_VEN.PERMISSAO_ANALISE_CREDITO AC
 WHERE AC.CODIGO_EMPRESA(+) = P.CODIGO_EMPRESA
   AND AC.USUARIO(+) = USER
   AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  Q_ParametrosVenda = make<TQuery>("Q_ParametrosVenda").Database("Data_Base").Sql(
      "SELECT P.* FROM ZELOR_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA");

  // The matrix is the customer whose own CNPJ is the matrix CNPJ; its branches
  // are the other customers under that matrix CNPJ.
  qryMatriz = make<TQuery>("qryMatriz").Database("Data_Base").Sql(
      "SELECT C.CGC_MATRIZ, E.NOME FROM ZELOR_FIN.CLIENTE C, ZELOR_VEN.ENTIDADE E "
      "WHERE E.ID_ENTIDADE = C.ID_ENTIDADE AND C.CGC = C.CGC_MATRIZ AND C.CGC_MATRIZ = :matriz");
  // MASK_CNPJ is read when the query opens, not when this handler is attached. FormCreate fills it
  // after the constructor has run, so copying the value here would store an empty mask.
  qryMatriz->AfterOpen = [this](TDataSet& d) {
    if (TField* f = d.FindField("CGC_MATRIZ")) f->EditMask = MASK_CNPJ;
  };
  dsMatriz = make<TDataSource>("dsMatriz").DataSet(qryMatriz);
  // The last condition keeps the matrix itself out of its list of branches. With a null CGC_MATRIZ
  // no comparison holds in SQL, so the list is empty; dsClienteDataChange relies on this when no
  // matrix was found.
  qryFilial = make<TQuery>("qryFilial").Database("Data_Base").Sql(
      "SELECT E.CPF_CNPJ, E.NOME, E.FANTASIA FROM ZELOR_FIN.CLIENTE C, ZELOR_VEN.ENTIDADE E "
      "WHERE E.ID_ENTIDADE = C.ID_ENTIDADE AND C.CGC_MATRIZ = :CGC_MATRIZ AND E.CPF_CNPJ <> :CGC_MATRIZ "
      "ORDER BY E.NOME");
  dsFilial = make<TDataSource>("dsFilial").DataSet(qryFilial);
  qryCEP = make<TQuery>("qryCEP").Database("Data_Base").Sql("SELECT * FROM ZELOR_FIN.CEP WHERE CEP = :CEP");
  qryCidade = make<TQuery>("qryCidade").Database("Data_Base").Sql(
      "SELECT C.DESCRICAO, C.UF, C.ID_CIDADE FROM ZELOR_FIN.CIDADE C, ZELOR_FIN.CEP CEP "
      "WHERE C.ID_CIDADE = CEP.CODIGO_CIDADE AND CEP.CEP = :CEP");

  Q_Entidade2_Proprietario = make<TQuery>("Q_Entidade2_Proprietario").Database("Data_Base").Sql(
      "SELECT P.* FROM ZELOR_FIN.CLIENTE_PROPRIETARIO P WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE ORDER BY P.NOME");
  Q_Entidade2_Proprietario->CachedUpdates = true;
  UPD_Entidade2_Proprietario = make<TUpdateSQL>("UPD_Entidade2_Proprietario");
  UPD_Entidade2_Proprietario->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.CLIENTE_PROPRIETARIO (ID_CLIENTE_PROPRIETARIO, CODIGO_CLIENTE, NOME, CPF, PERCENTUAL, "
      "DATA_ENTRADA) VALUES (:ID_CLIENTE_PROPRIETARIO, :CODIGO_CLIENTE, :NOME, :CPF, :PERCENTUAL, :DATA_ENTRADA)");
  UPD_Entidade2_Proprietario->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.CLIENTE_PROPRIETARIO SET NOME = :NOME, CPF = :CPF, PERCENTUAL = :PERCENTUAL, DATA_ENTRADA = "
      ":DATA_ENTRADA WHERE ID_CLIENTE_PROPRIETARIO = :OLD_ID_CLIENTE_PROPRIETARIO");
  UPD_Entidade2_Proprietario->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CLIENTE_PROPRIETARIO WHERE ID_CLIENTE_PROPRIETARIO = :OLD_ID_CLIENTE_PROPRIETARIO");
  Q_Entidade2_Proprietario->SetUpdateObject(UPD_Entidade2_Proprietario);
  // The key is taken from the sequence at insertion. A share starts at 0 so the sum checked in
  // Q_Entidade2_ProprietarioBeforePost has a number to work with even if the user leaves the field
  // alone.
  Q_Entidade2_Proprietario->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("ID_CLIENTE_PROPRIETARIO").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_PROPRIETARIO"));
    d.FieldByName("PERCENTUAL").SetAsFloat(0);
  };
  Q_Entidade2_Proprietario->BeforePost = [this](TDataSet& d) { Q_Entidade2_ProprietarioBeforePost(d); };
  Q_Entidade2_Proprietario->AfterOpen = [](TDataSet& d) {
    if (TField* f = d.FindField("PERCENTUAL")) f->DisplayFormat = "##0.00";
  };
  DS_Entidade2_Proprietario = make<TDataSource>("DS_Entidade2_Proprietario").DataSet(Q_Entidade2_Proprietario);

  // The words for kinship and sex are computed by the select. The update statements write the
  // codes behind them, so a change to the words alone would not be stored.
  Q_Dependentes = make<TQuery>("Q_Dependentes").Database("Data_Base").Sql(
      R"(SELECT D.SEQUENCIAL_DEPENDENTES, D.CODIGO_CLIENTE, D.NOME, D.DATA_NASCIMENTO, D.GRAU_PARENTESCO,
       DECODE(D.GRAU_PARENTESCO, '1', 'Filho(a)', '2', 'Pais', '3', 'Irmão(a)', '4', 'Avós', '5', 'Neto(a)',
              '6', 'Sobrinho(a)', '7', 'Conjuge', '8', 'Outros') PARENTESCO,
       D.SEXO, DECODE(D.SEXO, 'M', 'Masculino', 'F', 'Feminino') SEXO_DEPENDENTE, D.RG, D.CPF, D.INATIVO
  FROM ZELOR_FIN.DEPENDENTES D
 WHERE D.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY D.NOME)");
  Q_Dependentes->CachedUpdates = true;
  UPD_Dependentes = make<TUpdateSQL>("UPD_Dependentes");
  // TRUNC drops the time of day from the birth date, so two entries of the same day compare as
  // equal whatever the control supplied.
  UPD_Dependentes->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.DEPENDENTES (SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE, NOME, DATA_NASCIMENTO, "
      "GRAU_PARENTESCO, SEXO, RG, CPF, INATIVO) VALUES (:SEQUENCIAL_DEPENDENTES, :CODIGO_CLIENTE, :NOME, "
      "TRUNC(:DATA_NASCIMENTO), :GRAU_PARENTESCO, :SEXO, :RG, :CPF, :INATIVO)");
  UPD_Dependentes->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.DEPENDENTES SET CODIGO_CLIENTE = :CODIGO_CLIENTE, NOME = :NOME, DATA_NASCIMENTO = "
      "TRUNC(:DATA_NASCIMENTO), GRAU_PARENTESCO = :GRAU_PARENTESCO, SEXO = :SEXO, RG = :RG, CPF = :CPF, INATIVO = "
      ":INATIVO WHERE SEQUENCIAL_DEPENDENTES = :OLD_SEQUENCIAL_DEPENDENTES");
  UPD_Dependentes->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.DEPENDENTES WHERE SEQUENCIAL_DEPENDENTES = :OLD_SEQUENCIAL_DEPENDENTES");
  Q_Dependentes->SetUpdateObject(UPD_Dependentes);
  Q_Dependentes->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("SEQUENCIAL_DEPENDENTES").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_DEPENDENTES"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    // The defaults are codes the select knows how to describe: M reads Masculino and 1 reads
    // Filho(a) once the list is reopened.
    d.FieldByName("SEXO").SetAsString("M");
    d.FieldByName("GRAU_PARENTESCO").SetAsString("1");
    d.FieldByName("INATIVO").SetAsInteger(0);
  };
  DS_Dependentes = make<TDataSource>("DS_Dependentes").DataSet(Q_Dependentes);
  // CLIENTE_FORNECEDOR holds one row per piece of information, so a supplier with three of them
  // would appear three times. DISTINCT reduces the list to one row for each supplier; the details
  // are in Q_Entidade2_Informacao.
  Q_Entidade2_Fornecedor = make<TQuery>("Q_Entidade2_Fornecedor").Database("Data_Base").Sql(
      R"(SELECT DISTINCT CF.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL
  FROM ZELOR_FIN.CLIENTE_FORNECEDOR CF, ZELOR_MAT.FORNECEDOR F
 WHERE F.CODIGO_FORNECEDOR(+) = CF.CODIGO_FORNECEDOR
   AND CF.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY CF.CODIGO_FORNECEDOR)");
  DS_Entidade2_Fornecedor = make<TDataSource>("DS_Entidade2_Fornecedor").DataSet(Q_Entidade2_Fornecedor);
  // Detail of the supplier list. A null CODIGO_FORNECEDOR turns the supplier condition off and
  // leaves the customer as the sole filter. The value's description is joined on both type and
  // value, since the same value may exist under several types.
  Q_Entidade2_Informacao = make<TQuery>("Q_Entidade2_Informacao").Database("Data_Base").Sql(
      R"(SELECT CF.ID_CLIENTE_FORNECEDOR, CF.CODIGO_CLIENTE, CF.CODIGO_FORNECEDOR, CF.ID_TIPO_INFORMACAO, CF.VALOR,
       T.DESCRICAO, F.RAZAO_SOCIAL, V.DESCRICAO DESCRICAO_VALOR
  FROM ZELOR_FIN.CLIENTE_FORNECEDOR CF, ZELOR_FIN.TIPO_INFORMACAO T, ZELOR_MAT.FORNECEDOR F,
       ZELOR_FIN.TIPO_INFORMACAO_VALOR V
 WHERE T.ID_TIPO_INFORMACAO(+) = CF.ID_TIPO_INFORMACAO
   AND F.CODIGO_FORNECEDOR(+) = CF.CODIGO_FORNECEDOR
   AND V.ID_TIPO_INFORMACAO(+) = CF.ID_TIPO_INFORMACAO
   AND V.VALOR(+) = CF.VALOR
   AND CF.CODIGO_CLIENTE = :CODIGO_CLIENTE
   AND (:CODIGO_FORNECEDOR IS NULL OR CF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR)
 ORDER BY CF.ID_CLIENTE_FORNECEDOR)");
  Q_Entidade2_Informacao->CachedUpdates = true;
  UPD_Entidade2_Informacao = make<TUpdateSQL>("UPD_Entidade2_Informacao");
  UPD_Entidade2_Informacao->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.CLIENTE_FORNECEDOR (ID_CLIENTE_FORNECEDOR, CODIGO_CLIENTE, CODIGO_FORNECEDOR, "
      "ID_TIPO_INFORMACAO, VALOR) VALUES (:ID_CLIENTE_FORNECEDOR, :CODIGO_CLIENTE, :CODIGO_FORNECEDOR, "
      ":ID_TIPO_INFORMACAO, :VALOR)");
  UPD_Entidade2_Informacao->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.CLIENTE_FORNECEDOR SET CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, ID_TIPO_INFORMACAO = "
      ":ID_TIPO_INFORMACAO, VALOR = :VALOR WHERE ID_CLIENTE_FORNECEDOR = :OLD_ID_CLIENTE_FORNECEDOR");
  UPD_Entidade2_Informacao->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CLIENTE_FORNECEDOR WHERE ID_CLIENTE_FORNECEDOR = :OLD_ID_CLIENTE_FORNECEDOR");
  Q_Entidade2_Informacao->SetUpdateObject(UPD_Entidade2_Informacao);
  Q_Entidade2_Informacao->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("ID_CLIENTE_FORNECEDOR").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_FORNECEDOR"));
  };
  Q_Entidade2_Informacao->BeforePost = [this](TDataSet& d) {
    // Types without a restriction take free text. For a restricted type the value has to be
    // registered in TIPO_INFORMACAO_VALOR; an empty value matches no row there and is refused as
    // well. Abort stops the post and keeps the row in edit.
    if (!TipoInformacaoRestrito(d.FieldByName("ID_TIPO_INFORMACAO").Value())) return;
    const Variant existe = Pergunta("SELECT 1 FROM ZELOR_FIN.TIPO_INFORMACAO_VALOR WHERE ID_TIPO_INFORMACAO = :T AND "
                                    "VALOR = :V",
                                    {{"T", d.FieldByName("ID_TIPO_INFORMACAO").Value()}, {"V", d.FieldByName("VALOR").Value()}});
    if (Nulo(existe)) {
      Erro("Valor inválido para este tipo de informação !");
      Abort();
    }
  };
  // Written at once, and the supplier list follows.
  auto grava = [this](TDataSet& d) {
    // The casts rest on these handlers being attached to a TQuery and nothing else. Reopening the
    // supplier list raises its data change, which in turn reloads the informations of the supplier
    // it lands on, so a first entry for a new supplier shows up in both grids.
    static_cast<TQuery&>(d).ApplyUpdates();
    static_cast<TQuery&>(d).CommitUpdates();
    AbrePorCliente(Q_Entidade2_Fornecedor);
  };
  Q_Entidade2_Informacao->AfterPost = grava;
  Q_Entidade2_Informacao->AfterDelete = grava;
  DS_Entidade2_Informacao = make<TDataSource>("DS_Entidade2_Informacao").DataSet(Q_Entidade2_Informacao);
  DS_Entidade2_Fornecedor->OnDataChange = [this](TDataSource&, TField* campo) {
    // A non-null field means a value changed inside the row; the details need reloading just when
    // the list moves to another row or is reopened, which arrives with a null field.
    if (campo || !Q_Entidade2_Fornecedor->Active()) return;
    Q_Entidade2_Informacao->Close();
    Q_Entidade2_Informacao->ParamByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    // With no supplier in the list the bind is Null, which turns the supplier filter off. The
    // query still opens, so the grid and the insertion of the first information have an active
    // dataset to work on.
    Q_Entidade2_Informacao->ParamByName("CODIGO_FORNECEDOR")
        .SetValue(Q_Entidade2_Fornecedor->IsEmpty() ? Variant(Null)
                                                    : Q_Entidade2_Fornecedor->FieldByName("CODIGO_FORNECEDOR").Value());
    Q_Entidade2_Informacao->Open();
  };
  // Reads from a view, whose extra columns serve the grid; the statements below write to
  // OCORRENCIA_CLIENTE itself. The short history is cut to 250 characters for the grid column.
  Q_Ocorrencia = make<TQuery>("Q_Ocorrencia").Database("Data_Base").Sql(
      R"(SELECT V.*, SUBSTR(V.HISTORICO, 1, 250) HISTORICO_REDUZIDO,
       DECODE(V.TIPO_CONSULTA, 'E', 'Serasa', 'S', 'SCI', 'P', 'SPC', 'O', 'Outras', 'Z', 'Sefaz') DESC_TIPO_CONSULTA
  FROM ZELOR_FIN.V_OCORRENCIA_CLIENTE V
 WHERE V.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY V.DATA DESC)");
  Q_Ocorrencia->CachedUpdates = true;
  UPD_Ocorrencia = make<TUpdateSQL>("UPD_Ocorrencia");
  // The attachment column starts as an empty CLOB instead of null. It is absent from the update,
  // so editing an occurrence leaves the stored attachment as it was.
  UPD_Ocorrencia->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, HISTORICO, "
      "DATA_AGENDA, TIPO_OCORRENCIA, TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO) VALUES (:SEQUENCIAL_OCORRENCIA_CLIENTE, "
      ":CODIGO_CLIENTE, :DATA, :HISTORICO, :DATA_AGENDA, :TIPO_OCORRENCIA, :TIPO_CONSULTA, :NOME_ARQUIVO, EMPTY_CLOB())");
  UPD_Ocorrencia->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.OCORRENCIA_CLIENTE SET CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA = :DATA, HISTORICO = :HISTORICO, "
      "DATA_AGENDA = :DATA_AGENDA, TIPO_OCORRENCIA = :TIPO_OCORRENCIA, TIPO_CONSULTA = :TIPO_CONSULTA, NOME_ARQUIVO = "
      ":NOME_ARQUIVO WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE");
  UPD_Ocorrencia->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.OCORRENCIA_CLIENTE WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE");
  Q_Ocorrencia->SetUpdateObject(UPD_Ocorrencia);
  Q_Ocorrencia->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_OCORRENCIA_CLIENTE"));
    // The server's clock, not the workstation's.
    d.FieldByName("DATA").SetAsDateTime(DataServidor());
    // A manual occurrence starts with consultation code O. Code Z is the one BotaoOcorrenciaClick
    // refuses to delete and opens read-only.
    d.FieldByName("TIPO_OCORRENCIA").SetAsInteger(0);
    d.FieldByName("TIPO_CONSULTA").SetAsString("O");
  };
  // The short history and the consultation's name come from the select, which does not run again
  // after a post. They are refreshed here so the grid shows the new text straight away; a code
  // outside the table leaves the old name.
  Q_Ocorrencia->BeforePost = [](TDataSet& d) {
    d.FieldByName("HISTORICO_REDUZIDO").SetValue(d.FieldByName("HISTORICO").Value());
    static const std::pair<const char*, const char*> tipos[] = {
        {"E", "Serasa"}, {"S", "SCI"}, {"P", "SPC"}, {"O", "Outras"}, {"Z", "Sefaz"}};
    for (auto [codigo, texto] : tipos)
      if (ValorTexto(&d, "TIPO_CONSULTA") == codigo) d.FieldByName("DESC_TIPO_CONSULTA").SetAsString(texto);
  };
  DS_Ocorrencia = make<TDataSource>("DS_Ocorrencia").DataSet(Q_Ocorrencia);
  // The lines are outer joined, so a customer's entry still shows when its product line is no
  // longer found. The blocked codes are put together by the database package for display and are
  // not written back.
  Q_Cliente_Linha = make<TQuery>("Q_Cliente_Linha").Database("Data_Base").Sql(
      R"(SELECT LC.ID_LINHA_CLIENTE, LC.SEQUENCIAL_LINHA, LC.CODIGO_CLIENTE, LC.LIMITE_DATA_PRODUCAO, L.CODIGO_LINHA,
       L.DESCRICAO, SUBSTR(ZELOR_FIN.PKG_CLIENTE.SIF_BLOQUEADO(LC.ID_LINHA_CLIENTE), 1, 250) SIF_BLOQUEADO
  FROM ZELOR_VEN.LINHA_CLIENTE LC, ZELOR_VEN.LINHA L
 WHERE L.SEQUENCIAL_LINHA(+) = LC.SEQUENCIAL_LINHA
   AND LC.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY L.CODIGO_LINHA)");
  Q_Cliente_Linha->CachedUpdates = true;
  UPD_Cliente_Linha = make<TUpdateSQL>("UPD_Cliente_Linha");
  UPD_Cliente_Linha->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE, LIMITE_DATA_PRODUCAO) "
      "VALUES (:ID_LINHA_CLIENTE, :SEQUENCIAL_LINHA, :CODIGO_CLIENTE, :LIMITE_DATA_PRODUCAO)");
  UPD_Cliente_Linha->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.LINHA_CLIENTE SET ID_LINHA_CLIENTE = :ID_LINHA_CLIENTE, SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA, "
      "CODIGO_CLIENTE = :CODIGO_CLIENTE, LIMITE_DATA_PRODUCAO = :LIMITE_DATA_PRODUCAO WHERE ID_LINHA_CLIENTE = "
      ":OLD_ID_LINHA_CLIENTE");
  UPD_Cliente_Linha->DeleteSQL.SetText("DELETE FROM ZELOR_VEN.LINHA_CLIENTE WHERE ID_LINHA_CLIENTE = :OLD_ID_LINHA_CLIENTE");
  Q_Cliente_Linha->SetUpdateObject(UPD_Cliente_Linha);
  Q_Cliente_Linha->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_LINHA_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_LINHA_CLIENTE"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  // The dialog works with the line's visible code, while the table stores its key. The lookup
  // turns one into the other before the row is cached; a code that finds nothing leaves the key as
  // it was.
  Q_Cliente_Linha->BeforePost = [](TDataSet& d) {
    const Variant seq = BuscaValorCampo("ZELOR_VEN.LINHA", "SEQUENCIAL_LINHA", "CODIGO_LINHA", "",
                                        d.FieldByName("CODIGO_LINHA").Value());
    if (!Nulo(seq)) d.FieldByName("SEQUENCIAL_LINHA").SetValue(seq);
  };
  DS_Cliente_Linha = make<TDataSource>("DS_Cliente_Linha").DataSet(Q_Cliente_Linha);
  // Detail of one product line of the customer, so the query has to be reopened with
  // ID_LINHA_CLIENTE when the line changes.
  Q_RestricaoSIFCliente = make<TQuery>("Q_RestricaoSIFCliente").Database("Data_Base").Sql(
      "SELECT R.ID_RESTRICAO_SIF_CLIENTE, R.CODIGO_CLIENTE, TO_CHAR(R.CODIGO_SIF) CODIGO_SIF, R.ID_LINHA_CLIENTE "
      "FROM ZELOR_VEN.RESTRICAO_SIF_CLIENTE R WHERE R.ID_LINHA_CLIENTE = :ID_LINHA_CLIENTE "
      "ORDER BY R.ID_RESTRICAO_SIF_CLIENTE");
  Q_RestricaoSIFCliente->CachedUpdates = true;
  UPD_RestricaoSIFCliente = make<TUpdateSQL>("UPD_RestricaoSIFCliente");
  UPD_RestricaoSIFCliente->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.RESTRICAO_SIF_CLIENTE (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE, CODIGO_SIF, "
      "ID_LINHA_CLIENTE) VALUES (:ID_RESTRICAO_SIF_CLIENTE, :CODIGO_CLIENTE, :CODIGO_SIF, :ID_LINHA_CLIENTE)");
  UPD_RestricaoSIFCliente->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.RESTRICAO_SIF_CLIENTE SET CODIGO_SIF = :CODIGO_SIF WHERE ID_RESTRICAO_SIF_CLIENTE = "
      ":OLD_ID_RESTRICAO_SIF_CLIENTE");
  UPD_RestricaoSIFCliente->DeleteSQL.SetText(
      "DELETE FROM ZELOR_VEN.RESTRICAO_SIF_CLIENTE WHERE ID_RESTRICAO_SIF_CLIENTE = :OLD_ID_RESTRICAO_SIF_CLIENTE");
  Q_RestricaoSIFCliente->SetUpdateObject(UPD_RestricaoSIFCliente);
  Q_RestricaoSIFCliente->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("ID_RESTRICAO_SIF_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_RESTRICAO_SIF_CLIENTE"));
    // The restriction is tied to the line on which Q_Cliente_Linha stands at this moment. The line
    // list must be on the right row, with its key assigned, before a restriction is inserted.
    d.FieldByName("ID_LINHA_CLIENTE").SetValue(Q_Cliente_Linha->FieldByName("ID_LINHA_CLIENTE").Value());
  };
  Q_RestricaoSIFCliente->BeforePost = [](TDataSet& d) {
    if (Vazio(&d, "CODIGO_SIF")) {
      Erro("Atenção! É necessário informar o Código SIF.");
      Abort();
    }
  };
  // A restriction is sent as soon as it is posted, so closing the dialog later has nothing of this
  // list left to apply.
  Q_RestricaoSIFCliente->AfterPost = [](TDataSet& d) {
    static_cast<TQuery&>(d).ApplyUpdates();
    static_cast<TQuery&>(d).CommitUpdates();
  };
  DS_RestricaoSIFCliente = make<TDataSource>("DS_RestricaoSIFCliente").DataSet(Q_RestricaoSIFCliente);
  // Customer name and instruction text are joined for display; the update statements write the
  // instruction's code and the complement.
  Q_Instrucao_Cliente = make<TQuery>("Q_Instrucao_Cliente").Database("Data_Base").Sql(
      R"(SELECT IC.ID_INSTRUCAO_CLIENTE, IC.CODIGO_CLIENTE, IC.CODIGO_INSTRUCAO_COBRANCA, IC.COMPLEMENTO, C.RAZAO_SOCIAL,
       I.DESCRICAO
  FROM ZELOR_FIN.INSTRUCAO_CLIENTE IC, ZELOR_FIN.CLIENTE C, ZELOR_FIN.INSTRUCAO_COBRANCA I
 WHERE C.CODIGO_CLIENTE(+) = IC.CODIGO_CLIENTE
   AND I.CODIGO_INSTRUCAO_COBRANCA(+) = IC.CODIGO_INSTRUCAO_COBRANCA
   AND IC.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY IC.ID_INSTRUCAO_CLIENTE)");
  Q_Instrucao_Cliente->CachedUpdates = true;
  UPD_Instrucao_Cliente = make<TUpdateSQL>("UPD_Instrucao_Cliente");
  UPD_Instrucao_Cliente->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.INSTRUCAO_CLIENTE (ID_INSTRUCAO_CLIENTE, CODIGO_CLIENTE, CODIGO_INSTRUCAO_COBRANCA, "
      "COMPLEMENTO) VALUES (:ID_INSTRUCAO_CLIENTE, :CODIGO_CLIENTE, :CODIGO_INSTRUCAO_COBRANCA, :COMPLEMENTO)");
  UPD_Instrucao_Cliente->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.INSTRUCAO_CLIENTE SET CODIGO_INSTRUCAO_COBRANCA = :CODIGO_INSTRUCAO_COBRANCA, COMPLEMENTO = "
      ":COMPLEMENTO WHERE ID_INSTRUCAO_CLIENTE = :OLD_ID_INSTRUCAO_CLIENTE");
  UPD_Instrucao_Cliente->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.INSTRUCAO_CLIENTE WHERE ID_INSTRUCAO_CLIENTE = :OLD_ID_INSTRUCAO_CLIENTE");
  Q_Instrucao_Cliente->SetUpdateObject(UPD_Instrucao_Cliente);
  Q_Instrucao_Cliente->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_INSTRUCAO_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_INSTRUCAO_CLIENTE"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  DS_Instrucao_Cliente = make<TDataSource>("DS_Instrucao_Cliente").DataSet(Q_Instrucao_Cliente);
  // A type outside the three listed codes is shown as À Vista, and a default flag other than 1 as
  // Não. Both are display columns; PADRAO itself is what gets stored.
  Q_Especie_Cobranca = make<TQuery>("Q_Especie_Cobranca").Database("Data_Base").Sql(
      R"(SELECT EC.ID_ESPECIE_COBRANCA_CLIENTE, EC.CODIGO_CLIENTE, EC.ID_ESPECIE_COBRANCA, EC.PADRAO,
       E.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,
       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'À Vista') TIPO_COBRANCA,
       DECODE(EC.PADRAO, 1, 'Sim', 'Não') DESCRICAO_PADRAO
  FROM ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE EC, ZELOR_FIN.ESPECIE_COBRANCA E
 WHERE E.ID_ESPECIE_COBRANCA(+) = EC.ID_ESPECIE_COBRANCA
   AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY E.DESCRICAO)");
  Q_Especie_Cobranca->CachedUpdates = true;
  UPD_Especie_Cobranca = make<TUpdateSQL>("UPD_Especie_Cobranca");
  UPD_Especie_Cobranca->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, "
      "PADRAO) VALUES (:ID_ESPECIE_COBRANCA_CLIENTE, :CODIGO_CLIENTE, :ID_ESPECIE_COBRANCA, :PADRAO)");
  UPD_Especie_Cobranca->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE SET ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA, PADRAO = :PADRAO "
      "WHERE ID_ESPECIE_COBRANCA_CLIENTE = :OLD_ID_ESPECIE_COBRANCA_CLIENTE");
  UPD_Especie_Cobranca->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.ESPECIE_COBRANCA_CLIENTE WHERE ID_ESPECIE_COBRANCA_CLIENTE = "
      ":OLD_ID_ESPECIE_COBRANCA_CLIENTE");
  Q_Especie_Cobranca->SetUpdateObject(UPD_Especie_Cobranca);
  Q_Especie_Cobranca->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_ESPECIE_COBRANCA_CLIENTE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_ESPECIE_COBRANCA_CLIENTE"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    d.FieldByName("PADRAO").SetAsInteger(0);
  };
  // Brings the flag to 0 or 1, refreshes the Sim/Não column, and then asks the species whether it
  // may be a default. An explicit 0 in PERMITE_PADRAO refuses; a null or an unknown species does
  // not. The check matters just for a row marked as default, so other rows pass whatever the
  // species says.
  Q_Especie_Cobranca->BeforePost = [](TDataSet& d) {
    const bool padrao = Numero(&d, "PADRAO") == 1;
    if (!padrao) d.FieldByName("PADRAO").SetAsInteger(0);
    d.FieldByName("DESCRICAO_PADRAO").SetAsString(padrao ? "Sim" : "Não");
    std::unique_ptr<TParams> e = BuscaValoresCampos("ZELOR_FIN.ESPECIE_COBRANCA", "DESCRICAO, PERMITE_PADRAO",
                                                    "ID_ESPECIE_COBRANCA", "", d.FieldByName("ID_ESPECIE_COBRANCA").Value());
    if (e && padrao && !e->ParamByName("PERMITE_PADRAO").IsNull() && e->ParamByName("PERMITE_PADRAO").AsInteger() == 0) {
      Erro("A Espécie de cobrança " + ValorTexto(&d, "ID_ESPECIE_COBRANCA") + " - " +
           (e->ParamByName("DESCRICAO").IsNull() ? std::string() : e->ParamByName("DESCRICAO").AsString()) +
           ", não possui permissão para ser utilizada como padrão! Por favor, verifique!");
      Abort();
    }
  };
  Q_Especie_Cobranca->AfterPost = [this](TDataSet& d) {
    // Uniqueness is tested after the post because the check walks the rows of the dataset and the
    // new one must be among them. The change is still in the cache, so on failure the row returns
    // to edit and Abort keeps the calling code from going on to apply it.
    if (!ValidaEspeciePadraoUnica()) {
      d.Edit();
      Abort();
    }
  };
  DS_Especie_Cobranca = make<TDataSource>("DS_Especie_Cobranca").DataSet(Q_Especie_Cobranca);
  // Agents are removed by date: rows with DATA_EXCLUSAO filled stay in the table and are filtered
  // out here. The names of period and weekdays are computed for the grid, with 1 for Domingo up to
  // 7 for Sábado.
  Q_ClienteRepresentante = make<TQuery>("Q_ClienteRepresentante").Database("Data_Base").Sql(
      R"(SELECT CR.ID_CLIENTE_REPRESENTANTE, CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE, E.FANTASIA, E.ID_ENTIDADE,
       CR.PERIODICIDADE_VISITA,
       DECODE(CR.PERIODICIDADE_VISITA, 'S', 'Semanal', 'B', 'Bi-Semanal', 'Q', 'Quinzenal', 'M', 'Mensal', 'D', 'Diário')
         DESCRICAO_PERIODICIDADE,
       CR.ROTA_VISITA, CR.SEQUENCIA_VISITA, CR.MEDIA_COMPRA, CR.LIMITE_PEDIDO, CR.DIA_VISITA, CR.DIA_VISITA2,
       DECODE(CR.DIA_VISITA, 1, 'Domingo', 2, 'Segunda', 3, 'Terça', 4, 'Quarta', 5, 'Quinta', 6, 'Sexta', 7, 'Sábado')
         DESC_DIA_VISITA,
       DECODE(CR.DIA_VISITA2, 1, 'Domingo', 2, 'Segunda', 3, 'Terça', 4, 'Quarta', 5, 'Quinta', 6, 'Sexta', 7, 'Sábado')
         DESC_DIA_VISITA2,
       CR.DIA_MES_VISITA, CR.DATA_EXCLUSAO, CR.USUARIO_EXCLUSAO
  FROM ZELOR_FIN.CLIENTE_REPRESENTANTE CR, ZELOR_VEN.ENTIDADE E
 WHERE E.CODIGO_ENTIDADE(+) = CR.CODIGO_REPRESENTANTE
   AND CR.DATA_EXCLUSAO IS NULL
   AND CR.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY CR.CODIGO_REPRESENTANTE)");
  Q_ClienteRepresentante->CachedUpdates = true;
  UPD_ClienteRepresentante = make<TUpdateSQL>("UPD_ClienteRepresentante");
  {
    // The shared list of columns for insert and update. The exclusion date and user are left out
    // because a new row starts without them; the update adds them at its end.
    const char* cols[] = {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "PERIODICIDADE_VISITA", "ROTA_VISITA",
                          "SEQUENCIA_VISITA", "MEDIA_COMPRA", "LIMITE_PEDIDO", "DIA_VISITA", "DIA_VISITA2",
                          "DIA_MES_VISITA"};
    std::string ins = "ID_CLIENTE_REPRESENTANTE", val = ":ID_CLIENTE_REPRESENTANTE", upd;
    for (const char* c : cols) {
      ins += std::string(", ") + c;
      val += std::string(", :") + c;
      upd += std::string(upd.empty() ? "" : ", ") + c + " = :" + c;
    }
    UPD_ClienteRepresentante->InsertSQL.SetText("INSERT INTO ZELOR_FIN.CLIENTE_REPRESENTANTE (" + ins + ") VALUES (" +
                                                val + ")");
    // Including the exclusion columns lets btnExcluiAgenteClick retire an agent through an
    // ordinary edit of the row.
    UPD_ClienteRepresentante->ModifySQL.SetText(
        "UPDATE ZELOR_FIN.CLIENTE_REPRESENTANTE SET " + upd +
        ", DATA_EXCLUSAO = :DATA_EXCLUSAO, USUARIO_EXCLUSAO = :USUARIO_EXCLUSAO "
        "WHERE ID_CLIENTE_REPRESENTANTE = :OLD_ID_CLIENTE_REPRESENTANTE");
    UPD_ClienteRepresentante->DeleteSQL.SetText(
        "DELETE FROM ZELOR_FIN.CLIENTE_REPRESENTANTE WHERE ID_CLIENTE_REPRESENTANTE = :OLD_ID_CLIENTE_REPRESENTANTE");
  }
  Q_ClienteRepresentante->SetUpdateObject(UPD_ClienteRepresentante);
  Q_ClienteRepresentante->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_CLIENTE_REPRESENTANTE").SetAsFloat(ProximoSequencial("ZELOR_FIN.SQ_CLIENTE_REPRESENTANTE"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
    // Code and description are set together because the select's DECODE does not run for a row
    // being inserted; S must go with Semanal, as it does in the query.
    d.FieldByName("PERIODICIDADE_VISITA").SetAsString("S");
    d.FieldByName("DESCRICAO_PERIODICIDADE").SetAsString("Semanal");
    d.FieldByName("MEDIA_COMPRA").SetAsFloat(0);
    d.FieldByName("LIMITE_PEDIDO").SetAsFloat(0);
  };
  // The dialog shows weekday names and the table stores numbers. The position in the array plus
  // one gives the number: Terça is at index 2 and becomes 3, the same pairing as the select's
  // DECODE. An empty or unknown name leaves the number untouched.
  Q_ClienteRepresentante->BeforePost = [](TDataSet& d) {
    static const char* const dias[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
    for (auto [texto, numero] : {std::pair<const char*, const char*>{"DESC_DIA_VISITA", "DIA_VISITA"},
                                 {"DESC_DIA_VISITA2", "DIA_VISITA2"}})
      for (int i = 0; i < 7; ++i)
        if (ValorTexto(&d, texto) == dias[i]) d.FieldByName(numero).SetAsInteger(i + 1);
  };
  Q_ClienteRepresentante->AfterOpen = [](TDataSet& d) {
    for (const char* f : {"MEDIA_COMPRA", "LIMITE_PEDIDO"})
      if (TField* x = d.FindField(f)) x->DisplayFormat = "###,###,##0.00";
  };
  DS_ClienteRepresentante = make<TDataSource>("DS_ClienteRepresentante").DataSet(Q_ClienteRepresentante);

  PageControl1 = make<TPageControl>("PageControl1").Parent(this);
  PageControl1->OnChange = ui::Bind(this, &TF_Entidade2_Cliente::PageControl1Change);
  auto aba = [this](const char* nome, const char* titulo) -> TTabSheet* {
    return make<TTabSheet>(nome).PageControl(PageControl1).Caption(titulo);
  };
  tsDadosPessoais = aba("tsDadosPessoais", "Dados pessoais");
  tsEnderecos = aba("tsEnderecos", "Endereços");
  tsCredito = aba("tsCredito", "Crédito");
  tsPreferencias = aba("tsPreferencias", "Preferências");
  tsRede = aba("tsRede", "Rede");
  tsAgentes = aba("tsAgentes", "Agentes de Vendas");
  tsFamiliaGrupo = aba("tsFamiliaGrupo", "Família/Grupo");
  tsOcorrencias = aba("tsOcorrencias", "Ocorrências");
  tsBloqueios = aba("tsBloqueios", "Bloqueios");
  tsObservacoes = aba("tsObservacoes", "Observações");
  tsDependentes = aba("tsDependentes", "Dependentes");
  tsInformacoes = aba("tsInformacoes", "Informações");
  tsECF = aba("tsECF", "ECF");
  tsPropriedadesRurais = aba("tsPropriedadesRurais", "Propriedades Rurais");

  // Binds an edit to a column of the customer row. Because all these edits share dsCliente, a
  // change in one of them reaches dsClienteDataChange and enables the save button.
  auto edit = [this](TWinControl* pai, const char* nome, const char* campo) -> TDBEdit* {
    return make<TDBEdit>(nome).Parent(pai).DataSource(dsCliente).DataField(campo);
  };
  lbCGC = make<TLabel>("lbCGC").Parent(tsDadosPessoais).Caption("CNPJ");
  dbeCGC = edit(tsDadosPessoais, "dbeCGC", "CGC");
  dbeRegiao = edit(tsDadosPessoais, "dbeRegiao", "SEQUENCIAL_REGIAO_VENDA");
  sbRegiao = make<TSpeedButton>("sbRegiao").Parent(tsDadosPessoais);
  btnCadastraRegiao = make<TButton>("btnCadastraRegiao").Parent(tsDadosPessoais).Caption("...");
  lbSituacao = make<TLabel>("lbSituacao").Parent(tsDadosPessoais).Caption("Situação");
  dbeSituacao = edit(tsDadosPessoais, "dbeSituacao", "CODIGO_SITUACAO");
  // The exit handler translates the typed code into the description shown beside it. The key
  // column is resolved later, in qryClienteBeforePost.
  dbeSituacao->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::dbeSituacaoExit);
  sbSituacao = make<TSpeedButton>("sbSituacao").Parent(tsDadosPessoais);
  btnCadastraSituacao = make<TButton>("btnCadastraSituacao").Parent(tsDadosPessoais).Caption("...");
  dbeDescricaoSituacao = edit(tsDadosPessoais, "dbeDescricaoSituacao", "DESCRICAO_SITUACAO");
  // The description is filled by dbeSituacaoExit and has no column in the update, so typing into
  // it would have no lasting effect.
  dbeDescricaoSituacao->SetReadOnly(true);
  dbeSuframa = edit(tsDadosPessoais, "dbeSuframa", "SUFRAMA");
  dbeCGCMatriz = edit(tsDadosPessoais, "dbeCGCMatriz", "CGC_MATRIZ");
  lbInscricaoMunicipal = make<TLabel>("lbInscricaoMunicipal").Parent(tsDadosPessoais).Caption("Inscrição Municipal");
  dbeInscricaoMunicipal = edit(tsDadosPessoais, "dbeInscricaoMunicipal", "INSCRICAO_MUNICIPAL");
  dbeRegiao->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::dbeRegiaoExit);
  dbeSetorEntrega = edit(tsDadosPessoais, "dbeSetorEntrega", "CODIGO_SETOR_ENTREGA");
  dbeSetorEntrega->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::dbeSetorEntregaExit);
  dbeTipoCadastro = edit(tsDadosPessoais, "dbeTipoCadastro", "CODIGO_TIPO_CADASTRO");
  dbeTipoCadastro->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::dbeTipoCadastroExit);
  b_Setor = make<TSpeedButton>("b_Setor").Parent(tsDadosPessoais);
  btnCadastraSetor = make<TButton>("btnCadastraSetor").Parent(tsDadosPessoais).Caption("...");
  b_tipo_cadastro = make<TSpeedButton>("b_tipo_cadastro").Parent(tsDadosPessoais);
  edtRota = edit(tsDadosPessoais, "edtRota", "ID_CIDADE_REGIAO");
  edtRota->SetCharCase(ecUpperCase);
  edtRota->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::edtRotaExit);
  btnRota = make<TSpeedButton>("btnRota").Parent(tsDadosPessoais);
  // The register buttons beside region, situation and sector are not offered.
  for (TControl* c : std::initializer_list<TControl*>{btnCadastraRegiao, btnCadastraSituacao, btnCadastraSetor})
    c->SetVisible(false);
  dbeConta = edit(tsDadosPessoais, "dbeConta", "CONTA");
  // Shows the adjusted limit of the select, not a stored column. B_GravaClick compares this edit's
  // text with the text kept by FormShow to learn whether the user asked for another limit, and the
  // request is then recorded apart from the customer row.
  dbeLimiteCredito = edit(tsDadosPessoais, "dbeLimiteCredito", "LIMITE_CREDITO_AJUSTADO");
  dbcIncluirTelemarketing = make<TDBCheckBox>("dbcIncluirTelemarketing").Parent(tsDadosPessoais)
                                .Caption("Incluir no Telemarketing").DataSource(dsCliente)
                                .DataField("INCLUIR_TELEMARKETING").ValueChecked("1").ValueUnchecked("0");
  btnAnexarArquivo = make<TButton>("btnAnexarArquivo").Parent(tsDadosPessoais).Caption("Anexar Arquivo")
                         .OnClick(this, &TF_Entidade2_Cliente::btnAnexarArquivoClick);
  grdProprietario = make<TDBGrid>("grdProprietario").Parent(tsDadosPessoais).DataSource(DS_Entidade2_Proprietario)
                        .ReadOnly(true);
  btnAdicionaProprietario = make<TButton>("btnAdicionaProprietario").Parent(tsDadosPessoais).Caption("Adiciona")
                                .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaProprietarioClick);
  btnModificaProprietario = make<TButton>("btnModificaProprietario").Parent(tsDadosPessoais).Caption("Modifica")
                                .OnClick(this, &TF_Entidade2_Cliente::btnModificaProprietarioClick);
  btnExcluiProprietario = make<TButton>("btnExcluiProprietario").Parent(tsDadosPessoais).Caption("Exclui")
                              .OnClick(this, &TF_Entidade2_Cliente::btnExcluiProprietarioClick);
  // A double click takes the same path as the Modifica button, so the handler's own checks have to
  // cover both.
  grdProprietario->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente::btnModificaProprietarioClick);

  dbeCEPCobranca = edit(tsEnderecos, "dbeCEPCobranca", "CEP_COBRANCA");
  dbeCEPCobranca->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::dbeCEPExit);
  sbPesquisaCEP = make<TSpeedButton>("sbPesquisaCEP").Parent(tsEnderecos);
  btnPesquisaCEPCobranca = make<TSpeedButton>("btnPesquisaCEPCobranca").Parent(tsEnderecos).Enabled(false);
  dbeEnderecoCobranca = edit(tsEnderecos, "dbeEnderecoCobranca", "ENDERECO_COBRANCA");
  dbeNumeroCobranca = edit(tsEnderecos, "dbeNumeroCobranca", "NUMERO_COBRANCA");
  dbeBairroCobranca = edit(tsEnderecos, "dbeBairroCobranca", "BAIRRO_COBRANCA");
  dbeCidadeCobranca = edit(tsEnderecos, "dbeCidadeCobranca", "CIDADE_COBRANCA");
  dbeUFCobranca = edit(tsEnderecos, "dbeUFCobranca", "UF_COBRANCA");
  // The customer table has no column for the billing reference point: shown, not editable.
  dbePontoReferenciaCobranca = edit(tsEnderecos, "dbePontoReferenciaCobranca", "PONTO_REFERENCIA_COBRANCA");
  dbePontoReferenciaCobranca->SetReadOnly(true);
  dbeLatitude = edit(tsEnderecos, "dbeLatitude", "LATITUDE");
  dbeLongitude = edit(tsEnderecos, "dbeLongitude", "LONGITUDE");
  dbeLatitudeCobranca = edit(tsEnderecos, "dbeLatitudeCobranca", "LATITUDE_COBRANCA");
  dbeLongitudeCobranca = edit(tsEnderecos, "dbeLongitudeCobranca", "LONGITUDE_COBRANCA");
  // The four coordinates share one key filter, which limits typing to digits, one decimal point
  // and a leading minus.
  for (TDBEdit* e : {dbeLatitude, dbeLongitude, dbeLatitudeCobranca, dbeLongitudeCobranca})
    e->OnKeyPress = ui::Bind(this, &TF_Entidade2_Cliente::dbeCoordenadaKeyPress);
  grdLocalEntrega = make<TDBGrid>("grdLocalEntrega").Parent(tsEnderecos).DataSource(dsLocalEntrega);
  btnAdicionaLocal = make<TButton>("btnAdicionaLocal").Parent(tsEnderecos).Caption("Adiciona")
                         .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaLocalClick);
  btnModificaLocal = make<TButton>("btnModificaLocal").Parent(tsEnderecos).Caption("Modifica")
                         .OnClick(this, &TF_Entidade2_Cliente::btnModificaLocalClick);
  btnExcluiLocal = make<TButton>("btnExcluiLocal").Parent(tsEnderecos).Caption("Exclui")
                       .OnClick(this, &TF_Entidade2_Cliente::btnExcluiLocalClick);
  grdLocalEntrega->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente::btnModificaLocalClick);

  pcPreferencias = make<TPageControl>("pcPreferencias").Parent(tsPreferencias);
  tsEspecieCobranca = make<TTabSheet>("tsEspecieCobranca").PageControl(pcPreferencias).Caption("Espécie Cobrança");
  grdEspecieCobranca = make<TDBGrid>("grdEspecieCobranca").Parent(tsEspecieCobranca).DataSource(DS_Especie_Cobranca)
                           .ReadOnly(true);
  // The three buttons of this list share one handler that tells them apart by Sender. A fourth
  // button would need its own branch there.
  auto especie = [this](const char* nome, const char* titulo) -> TButton* {
    return make<TButton>(nome).Parent(tsEspecieCobranca).Caption(titulo)
        .OnClick(this, &TF_Entidade2_Cliente::BotaoEspecieClick);
  };
  btnAdicionaEspecie = especie("btnAdicionaEspecie", "Adiciona");
  btnModificaEspecie = especie("btnModificaEspecie", "Modifica");
  btnExcluiEspecie = especie("btnExcluiEspecie", "Exclui");
  // The grid passes the modify button as Sender; passing itself would match neither the delete nor
  // the add branch by identity, and this way the intent is plain.
  grdEspecieCobranca->OnDblClick = [this](TObject*) { BotaoEspecieClick(btnModificaEspecie); };
  tsLinhaProduto = make<TTabSheet>("tsLinhaProduto").PageControl(pcPreferencias)
                       .Caption("Preferências por Linha de Produto");
  grdLinha = make<TDBGrid>("grdLinha").Parent(tsLinhaProduto).DataSource(DS_Cliente_Linha).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"CODIGO_LINHA", "Linha"}, {"DESCRICAO", "Descrição"},
                               {"LIMITE_DATA_PRODUCAO", "Dias Máximo Produção Aceito"},
                               {"SIF_BLOQUEADO", "SIFs não permitidos"}}) {
    TColumn* c = grdLinha->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  btnAdicionaLinha = make<TButton>("btnAdicionaLinha").Parent(tsLinhaProduto).Caption("Adiciona")
                         .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaLinhaClick);
  btnModificaLinha = make<TButton>("btnModificaLinha").Parent(tsLinhaProduto).Caption("Modifica")
                         .OnClick(this, &TF_Entidade2_Cliente::btnModificaLinhaClick);
  btnExcluiLinha = make<TButton>("btnExcluiLinha").Parent(tsLinhaProduto).Caption("Exclui")
                       .OnClick(this, &TF_Entidade2_Cliente::btnExcluiLinhaClick);
  grdLinha->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente::btnModificaLinhaClick);
  tsInstrucaoCobranca = make<TTabSheet>("tsInstrucaoCobranca").PageControl(pcPreferencias).Caption("Instrução Cobrança");
  grdInstrucao = make<TDBGrid>("grdInstrucao").Parent(tsInstrucaoCobranca).DataSource(DS_Instrucao_Cliente).ReadOnly(true);
  // Same arrangement as for the species: one handler for three buttons, distinguished by Sender,
  // with the double click posing as Modifica.
  auto instrucao = [this](const char* nome, const char* titulo) -> TButton* {
    return make<TButton>(nome).Parent(tsInstrucaoCobranca).Caption(titulo)
        .OnClick(this, &TF_Entidade2_Cliente::BotaoInstrucaoClick);
  };
  btnAdicionaInstrucao = instrucao("btnAdicionaInstrucao", "&Adiciona");
  btnModificaInstrucao = instrucao("btnModificaInstrucao", "&Modifica");
  btnExcluiInstrucao = instrucao("btnExcluiInstrucao", "&Exclui");
  grdInstrucao->OnDblClick = [this](TObject*) { BotaoInstrucaoClick(btnModificaInstrucao); };
  dbcIncluirTaxaAdicional = make<TDBCheckBox>("dbcIncluirTaxaAdicional").Parent(tsPreferencias)
                                .Caption("Incluir Taxa Adicional para Vendas Abaixo do Valor Mínimo")
                                .DataSource(dsCliente).DataField("INCLUIR_TAXA_ADICIONAL")
                                .ValueChecked("1").ValueUnchecked("0");
  cbHorarioRecebimento = make<TDBComboBox>("cbHorarioRecebimento").Parent(tsPreferencias).DataSource(dsCliente)
                             .DataField("HORARIO_RECEBIMENTO");
  // The choices are the hours already used by other customers, so a newly typed hour becomes a
  // choice for the next customer once it is saved.
  Q_HorarioRecebimento = make<TQuery>("Q_HorarioRecebimento").Database("Data_Base").Sql(
      "SELECT DISTINCT HORARIO_RECEBIMENTO FROM ZELOR_FIN.CLIENTE WHERE HORARIO_RECEBIMENTO IS NOT NULL "
      "ORDER BY HORARIO_RECEBIMENTO");
  dbcExportarModuloPDV = make<TDBCheckBox>("dbcExportarModuloPDV").Parent(tsECF).Caption("Exportar para o PDV")
                             .DataSource(dsCliente).DataField("EXPORTAR_MODULO_PDV")
                             .ValueChecked("1").ValueUnchecked("0");

  grdDependentes = make<TDBGrid>("grdDependentes").Parent(tsDependentes).DataSource(DS_Dependentes).ReadOnly(true);
  btnAdicionaDependente = make<TButton>("btnAdicionaDependente").Parent(tsDependentes).Caption("Adiciona")
                              .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaDependenteClick);
  btnModificaDependente = make<TButton>("btnModificaDependente").Parent(tsDependentes).Caption("Modifica")
                              .OnClick(this, &TF_Entidade2_Cliente::btnModificaDependenteClick);
  btnExcluiDependente = make<TButton>("btnExcluiDependente").Parent(tsDependentes).Caption("Exclui")
                            .OnClick(this, &TF_Entidade2_Cliente::btnExcluiDependenteClick);
  grdDependentes->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente::btnModificaDependenteClick);
  // An inactive dependant in red, unless its row is the selected one.
  grdDependentes->OnDrawColumnCell = [this](TObject*, const TRect& r, int d, TColumn* c, TGridDrawState e) {
    TCanvas& canvas = grdDependentes->Canvas();
    // Selection wins over the inactive colour, since red on the selection background would be hard
    // to read. The font must be set before DefaultDrawColumnCell, which paints the cell with the
    // canvas as it finds it.
    if (((e & gdSelected) && grdDependentes->Focused()) || grdDependentes->SelectedRows().CurrentRowSelected())
      canvas.Font.Color = clWhite;
    else if (Numero(Q_Dependentes, "INATIVO") == 1)
      canvas.Font.Color = clRed;
    grdDependentes->DefaultDrawColumnCell(r, d, c, e);
  };
  grdFornecedores = make<TDBGrid>("grdFornecedores").Parent(tsInformacoes).DataSource(DS_Entidade2_Fornecedor)
                        .ReadOnly(true);
  grdInformacoes = make<TDBGrid>("grdInformacoes").Parent(tsInformacoes).DataSource(DS_Entidade2_Informacao)
                       .ReadOnly(true);
  btnAdicionaInformacao = make<TButton>("btnAdicionaInformacao").Parent(tsInformacoes).Caption("Adiciona")
                              .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaInformacaoClick);
  btnModificaInformacao = make<TButton>("btnModificaInformacao").Parent(tsInformacoes).Caption("Modifica")
                              .OnClick(this, &TF_Entidade2_Cliente::btnModificaInformacaoClick);
  btnExcluiInformacao = make<TButton>("btnExcluiInformacao").Parent(tsInformacoes).Caption("Exclui")
                            .OnClick(this, &TF_Entidade2_Cliente::btnExcluiInformacaoClick);
  grdOcorrencia = make<TDBGrid>("grdOcorrencia").Parent(tsOcorrencias).DataSource(DS_Ocorrencia).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"DATA", "Data"}, {"USUARIO", "Usuário"},
                               {"HISTORICO_REDUZIDO", "Histórico"}, {"DESC_TIPO_CONSULTA", "Consulta"},
                               {"NOME_ARQUIVO", "Anexo"}}) {
    TColumn* c = grdOcorrencia->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  {
    // Takes the handler as a member pointer because opening the attachment has its own method,
    // while the other three buttons share BotaoOcorrenciaClick.
    auto b = [this](const char* nome, const char* titulo, void (TF_Entidade2_Cliente::*click)(TObject*)) -> TButton* {
      return make<TButton>(nome).Parent(tsOcorrencias).Caption(titulo).OnClick(this, click);
    };
    btnAdicionaOcorrencia = b("btnAdicionaOcorrencia", "Adiciona", &TF_Entidade2_Cliente::BotaoOcorrenciaClick);
    btnModificaOcorrencia = b("btnModificaOcorrencia", "Modifica", &TF_Entidade2_Cliente::BotaoOcorrenciaClick);
    btnExcluiOcorrencia = b("btnExcluiOcorrencia", "Exclui", &TF_Entidade2_Cliente::BotaoOcorrenciaClick);
    btnAbrirAnexo = b("btnAbrirAnexo", "&Abrir Anexo", &TF_Entidade2_Cliente::btnAbrirAnexoClick);
    grdOcorrencia->OnDblClick = [this](TObject*) { BotaoOcorrenciaClick(btnModificaOcorrencia); };
  }
  grdFamiliaGrupo = make<TDBGrid>("grdFamiliaGrupo").Parent(tsFamiliaGrupo).DataSource(dsGrupoCliente).ReadOnly(true);
  btnAdicionaGrupo = make<TButton>("btnAdicionaGrupo").Parent(tsFamiliaGrupo).Caption("Adiciona")
                         .OnClick(this, &TF_Entidade2_Cliente::btnAdicionaGrupoClick);
  btnModificaGrupo = make<TButton>("btnModificaGrupo").Parent(tsFamiliaGrupo).Caption("Modifica")
                         .OnClick(this, &TF_Entidade2_Cliente::btnModificaGrupoClick);
  btnExcluiGrupo = make<TButton>("btnExcluiGrupo").Parent(tsFamiliaGrupo).Caption("Exclui")
                       .OnClick(this, &TF_Entidade2_Cliente::btnExcluiGrupoClick);
  grdFamiliaGrupo->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente::btnModificaGrupoClick);
  grdAgentes = make<TDBGrid>("grdAgentes").Parent(tsAgentes).DataSource(DS_ClienteRepresentante).ReadOnly(true);
  auto botao = [this](const char* nome, const char* titulo, void (TF_Entidade2_Cliente::*click)(TObject*)) -> TButton* {
    return make<TButton>(nome).Parent(tsAgentes).Caption(titulo).OnClick(this, click);
  };
  btnAdicionaAgente = botao("btnAdicionaAgente", "Adiciona", &TF_Entidade2_Cliente::btnAdicionaAgenteClick);
  btnModificaAgente = botao("btnModificaAgente", "Modifica", &TF_Entidade2_Cliente::btnModificaAgenteClick);
  btnExcluiAgente = botao("btnExcluiAgente", "Exclui", &TF_Entidade2_Cliente::btnExcluiAgenteClick);
  btnDetalhesAgente = botao("btnDetalhesAgente", "Detalhes", &TF_Entidade2_Cliente::btnDetalhesAgenteClick);
  grdAgentes->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente::btnModificaAgenteClick);
  grdRede = make<TDBGrid>("grdRede").Parent(tsRede).DataSource(dsFilial);
  grdBloqueio = make<TDBGrid>("grdBloqueio").Parent(tsBloqueios).DataSource(DS_Bloqueio).ReadOnly(true);
  auto coluna = [](TDBGrid* g, const char* campo, const char* titulo) {
    TColumn* c = g->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  };
  // FormShow retitles column 0 of this grid with the name of the party's document, so CPF_CNPJ has
  // to stay the first column added.
  coluna(grdRede, "CPF_CNPJ", "CNPJ");
  coluna(grdRede, "NOME", "Razão Social");
  coluna(grdRede, "FANTASIA", "Nome de Fantasia");
  // Adds the columns in the order of the list, which is the order seen on screen.
  auto colunas = [&](TDBGrid* g, std::initializer_list<std::pair<const char*, const char*>> lista) {
    for (auto [campo, titulo] : lista) coluna(g, campo, titulo);
  };
  colunas(grdLocalEntrega, {{"CODIGO_LOCAL", "Local"}, {"CEP", "CEP"}, {"ENDERECO", "Endereço"}, {"NUMERO", "Número"},
                            {"BAIRRO", "Bairro"}, {"CIDADE", "Cidade"}, {"UF", "UF"}, {"TELEFONE", "Telefone"},
                            {"CNPJ_COBRANCA", "CNPJ Cobrança"}, {"LATITUDE", "Latitude"}, {"LONGITUDE", "Longitude"}});
  colunas(grdProprietario, {{"NOME", "Nome"}, {"CPF", "CPF/CNPJ"}, {"PERCENTUAL", "Percentual"}});
  colunas(grdAgentes, {{"CODIGO_REPRESENTANTE", "Código"}, {"FANTASIA", "Fantasia"}, {"ROTA_VISITA", "Rota"},
                       {"SEQUENCIA_VISITA", "Seq. Visita"}, {"DESCRICAO_PERIODICIDADE", "Periodicidade"},
                       {"DESC_DIA_VISITA", "Dia Semana"}, {"DESC_DIA_VISITA2", "Dia Semana 2"},
                       {"DIA_MES_VISITA", "Dia do Mês"}});
  colunas(grdFamiliaGrupo, {{"CODIGO_FAMILIA", "Família"}, {"DESCRICAO_FAMILIA", "Descrição"},
                            {"CODIGO_GRUPO", "Grupo"}, {"DESCRICAO_GRUPO", "Descrição"}});
  colunas(grdDependentes, {{"NOME", "Nome"}, {"DATA_NASCIMENTO", "Data Nascimento"}, {"SEXO_DEPENDENTE", "Sexo"},
                           {"PARENTESCO", "Grau Parentesco"}, {"CPF", "CPF"}, {"RG", "RG"}});
  colunas(grdFornecedores, {{"CODIGO_FORNECEDOR", "Fornec."}, {"RAZAO_SOCIAL", "Razão Social"}});
  colunas(grdInformacoes, {{"DESCRICAO", "Informação"}, {"VALOR", "Valor"}, {"DESCRICAO_VALOR", "Descrição"}});
  colunas(grdEspecieCobranca, {{"ID_ESPECIE_COBRANCA", "Espécie"}, {"DESCRICAO_ESPECIE_COBRANCA", "Descrição"},
                               {"TIPO_COBRANCA", "Tipo"}, {"DESCRICAO_PADRAO", "Padrão"}});
  colunas(grdInstrucao, {{"CODIGO_INSTRUCAO_COBRANCA", "Instrução"}, {"DESCRICAO", "Descrição"},
                         {"COMPLEMENTO", "Complemento"}});
  // Each list's pop-up menu clicks its own buttons, while they are enabled.
  struct Lista {
    // Ties a grid to its three buttons so that one loop can build the ten menus. The pointers are
    // copied out of controls created above, so this table must come after them.
    TDBGrid* grade;
    TButton *adiciona, *modifica, *exclui;
  };
  for (const Lista& l : {Lista{grdLocalEntrega, btnAdicionaLocal, btnModificaLocal, btnExcluiLocal},
                         Lista{grdProprietario, btnAdicionaProprietario, btnModificaProprietario, btnExcluiProprietario},
                         Lista{grdFamiliaGrupo, btnAdicionaGrupo, btnModificaGrupo, btnExcluiGrupo},
                         Lista{grdAgentes, btnAdicionaAgente, btnModificaAgente, btnExcluiAgente},
                         Lista{grdOcorrencia, btnAdicionaOcorrencia, btnModificaOcorrencia, btnExcluiOcorrencia},
                         Lista{grdDependentes, btnAdicionaDependente, btnModificaDependente, btnExcluiDependente},
                         Lista{grdInformacoes, btnAdicionaInformacao, btnModificaInformacao, btnExcluiInformacao},
                         Lista{grdEspecieCobranca, btnAdicionaEspecie, btnModificaEspecie, btnExcluiEspecie},
                         Lista{grdInstrucao, btnAdicionaInstrucao, btnModificaInstrucao, btnExcluiInstrucao},
                         Lista{grdLinha, btnAdicionaLinha, btnModificaLinha, btnExcluiLinha}}) {
    // The names derive from the grid's, as in pmgrdLinha and pmgrdLinhaAdiciona, which keeps the
    // components' names distinct under one owner.
    const std::string nome = "pm" + l.grade->Name();
    TPopupMenu* pm = make<TPopupMenu>(nome);
    for (auto [item, botao] : {std::pair<const char*, TButton*>{"Adiciona", l.adiciona}, {"Modifica", l.modifica},
                               {"Exclui", l.exclui}})
      make<TMenuItem>(nome + item).Menu(pm).Caption(std::string("&") + item).OnClick([botao](TObject*) {
        // The menu goes through the button instead of calling the handler, so permission to change
        // a list is governed in one place: disabling the button disables the menu entry's effect
        // too.
        if (botao->Enabled()) botao->Click();
      });
    l.grade->SetPopupMenu(pm);
  }
  // Title clicks re-sort these lists by the column.
  for (TDBGrid* g : {grdProprietario, grdFornecedores, grdInformacoes, grdEspecieCobranca, grdInstrucao, grdLinha})
    g->OnTitleClick = [g](TColumn* c) {
      // A value captured by a lambda is const inside it; the local copy is a plain pointer that
      // can be handed to a function wanting to take it by non-const reference.
      TDBGrid* grade = g;
      OrdenaGridPorColuna(grade, c);
    };
  coluna(grdBloqueio, "DATA", "Data");
  coluna(grdBloqueio, "MOTIVO", "Motivo");
  coluna(grdBloqueio, "TIPO", "Tipo");
  coluna(grdBloqueio, "USUARIO", "Usuário");
  dbmObservacao = make<TDBMemo>("dbmObservacao").Parent(tsObservacoes).DataSource(dsCliente).DataField("OBSERVACAO");
  // These steps come last so that the controls, tabs and data sources above are there for them to
  // attach to.
  LigaPesquisas();
  MontaAbaContabilidade();
  MontaAbaCredito();
  MontaAbaVendas();
  CriaComercial();
  CriaExpedicao();
  CriaCnd();
  CriaContatos();
}

TF_Entidade2_Cliente::~TF_Entidade2_Cliente() {
  // The global is cleared just when it points at this instance. A second registry may have taken
  // it over meanwhile, and that pointer must survive.
  if (F_Entidade2_Cliente == this) F_Entidade2_Cliente = nullptr;
}

// Releases the four dialogs made by FormCreate and the objects of the other tabs while the queries
// they work on are still there. The pointers are reset after each delete, so a later use finds
// null instead of a released form, and a repeated call deletes nothing twice.
void TF_Entidade2_Cliente::FormDestroy(TObject*) {
  delete F_Proprietario;
  F_Proprietario = nullptr;
  delete F_Agente;
  F_Agente = nullptr;
  delete F_Informacao;
  F_Informacao = nullptr;
  delete F_Dependente;
  F_Dependente = nullptr;
  LiberaContasCredito();
  LiberaAbasComerciais();
  if (F_Entidade2_Cliente == this) F_Entidade2_Cliente = nullptr;
}

// Insertion counts as editing. Callers use this to decide whether a pending customer has to be
// saved or the row put back into edit; it speaks of the state, not of whether a value was changed.
bool TF_Entidade2_Cliente::EmEdicao() const {
  return qryCliente->State() == dsEdit || qryCliente->State() == dsInsert;
}

// An unset configuration column gives an empty string and surrounding blanks are dropped, so tests
// against "1" simply fail when nothing is configured.
std::string TF_Entidade2_Cliente::Config(const char* coluna) const {
  const Variant v = LeConfiguracao(coluna);
  return Nulo(v) ? std::string() : Trim(v.AsString());
}

// ------------------------------------------------------------------ creation

void TF_Entidade2_Cliente::FormCreate(TObject* Sender) {
  // The base class prepares its part first, since the button hidden next belongs to what the form
  // inherits.
  TF_DetailGrid2::FormCreate(Sender);
  B_Novo->SetVisible(false);
  B_Novo->SetWidth(0);
  PageControl1->SetActivePage(tsDadosPessoais);
  // The masks have to be loaded before the customer is opened: qryClienteAfterOpen runs inside
  // Open and puts them on the document fields.
  MASK_CNPJ = Config("MASCARA_CNPJ");
  MASK_CPF = Config("MASCARA_CPF");
  qryCliente->Close();
  // The customer is found by the party under edit, not by a customer code. A party that is not yet
  // a customer opens an empty query here, and FormShow turns that into an insertion.
  qryCliente->ParamByName("ID_ENTIDADE")
      .SetAsInteger(F_Entidade2_Detalhe->qryEntidade->FieldByName("ID_ENTIDADE").AsInteger());
  qryCliente->Open();
  AbreFilhos();
  CriaContabilidade();
  CriaCredito();
  // These dialogs live as long as the registry and are reused for each call, unlike those created
  // in the click handlers. FormDestroy releases them.
  F_Proprietario = ui::Create<TF_Entidade2_Cliente_Proprietario>(this);
  F_Agente = ui::Create<TF_Entidade2_Cliente_Agente>(this);
  F_Informacao = ui::Create<TF_Entidade2_Cliente_Informacao>(this);
  F_Dependente = ui::Create<TF_Entidade2_Cliente_Dependente>(this);
  CriaDialogosAbas();
  SolicitouAlteracaoCredito = false;
}

// Just the two lists needed from the start; FormShow opens most of the others and the agents are
// read when their tab is entered.
void TF_Entidade2_Cliente::AbreFilhos() {
  for (TQuery* q : {qryLocalEntrega, qryGrupoCliente}) AbrePorCliente(q);
}

// The bind takes effect on opening, so the query is closed first. A customer still without a code
// binds null and the list comes up empty. Reopening puts the cursor on the first row, so callers
// that care about the position must locate their row again.
void TF_Entidade2_Cliente::AbrePorCliente(TQuery* q) {
  q->Close();
  q->ParamByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  q->Open();
}

// Chooses the document mask by kind of person and country. A company country other than 55, or a
// missing one, which reads as 0, counts as abroad. For type J abroad with a foreign document name
// configured the foreign mask applies; without that name MASK_CNPJ is kept. Type F works the same
// way with its own columns.
void TF_Entidade2_Cliente::qryClienteAfterOpen(TDataSet& d) {
  TQuery* conf = F_Entidade2_Detalhe->Q_ConfigZelor;
  const bool exterior = Numero(conf, "CODIGO_PAIS_EMPRESA") != 55;
  const std::string tipo = ValorTexto(&d, "TIPO_PESSOA");
  std::string mascara;
  if (tipo == "J")
    mascara = exterior && !Vazio(conf, "NOMENCLATURA_REGISTRO_EXTERIOR") ? ValorTexto(conf, "EXTERIOR_MASCARA_PESSOA_JURID")
                                                                         : MASK_CNPJ;
  else if (tipo == "F")
    mascara = exterior && !Vazio(conf, "EXTERIOR_NOMENCLATURA_FISICA") ? ValorTexto(conf, "EXTERIOR_MASCARA_PESSOA_FISICA")
                                                                       : MASK_CPF;
  // The mask is assigned even when it stayed empty: a type other than J or F gets no mask, so a
  // document of free format can be typed.
  if (TField* f = d.FindField("CGC")) f->EditMask = mascara;
  // The matrix document keeps the CNPJ mask whatever the kind of person, because ValidaCNPJMatriz
  // checks it as one.
  if (TField* f = d.FindField("CGC_MATRIZ")) f->EditMask = MASK_CNPJ;
  if (TField* f = d.FindField("UF_COBRANCA")) f->EditMask = ">ll";
  for (const char* c : {"LIMITE_CREDITO", "LIMITE_CREDITO_AJUSTADO"})
    if (TField* f = d.FindField(c)) f->DisplayFormat = "###,###,##0.00";
  if (TField* f = d.FindField("DESCONTO_VENDA_ECF")) f->DisplayFormat = "##0.00";
}

// Seeds a new customer from the party being edited, then sets the defaults of flags and codes. It
// runs by itself when the row enters insertion, including when FormShow calls Edit on an empty
// query.
void TF_Entidade2_Cliente::qryClienteAfterInsert(TDataSet& d) {
  TQuery* e = F_Entidade2_Detalhe->qryEntidade;
  // poe copies one party field into the customer; destination and source may carry different
  // names, as with NOME and RAZAO_SOCIAL.
  auto poe = [&](const char* destino, const char* origem) { d.FieldByName(destino).SetValue(e->FieldByName(origem).Value()); };
  poe("ID_ENTIDADE", "ID_ENTIDADE");
  poe("TIPO_PESSOA", "TIPO_ENTIDADE");
  poe("RAZAO_SOCIAL", "NOME");
  poe("NOME_FANTAZIA", "FANTASIA");
  poe("CGC", "CPF_CNPJ");
  poe("CNPJ_COBRANCA", "CPF_CNPJ");
  poe("INSCRICAO_ESTADUAL", "RG_INSCRICAO");
  // These columns are called the same on both sides, so one name serves as source and destination.
  for (const char* c : {"ENDERECO", "NUMERO", "BAIRRO", "CEP", "CIDADE", "UF", "FONE", "FAX", "E_MAIL",
                        "CAIXA_POSTAL", "CONTATO"})
    poe(c, c);
  // The billing address starts as a copy of the main one: ENDERECO goes to ENDERECO_COBRANCA. The
  // billing state is not in the list; dbeCEPExit, run when the address tab is entered during an
  // insertion, looks it up from the postal code.
  for (const char* c : {"ENDERECO", "NUMERO", "BAIRRO", "CEP", "CIDADE", "CAIXA_POSTAL", "FONE", "FAX", "E_MAIL"})
    poe((std::string(c) + "_COBRANCA").c_str(), c);
  d.FieldByName("ESPECIE_PAGAMENTO").SetAsString("CO");
  d.FieldByName("TIPO_TROCA").SetAsString("CH");
  d.FieldByName("ORIGEM").SetAsString("C");
  // Flags that start switched on; the next loop writes an explicit 0 to those that start off, so
  // check boxes find one of their two known values instead of null.
  for (const char* c : {"BLOQUEIO_AUTOMATICO", "UTILIZA_PARAMETRO_EXPORTACAO", "STATUS_COMPRA", "FORMA_ANALISE_CREDITO"})
    d.FieldByName(c).SetAsInteger(1);
  for (const char* c : {"QUEBRA_NOTA_LINHA", "INCLUIR_TAXA_ADICIONAL", "PERMITIR_DESCONTO_ESPECIAL",
                        "REGIME_RICMS_DECRETO_49113", "INCLUIR_TELEMARKETING", "BENEFICIO_PIS_COFINS",
                        "OBS_PIS_COFINS_BENEFICIO", "ISENTA_PEPS", "CONSUMIDOR_FINAL", "ISENTO_SUBSTITUICAO_TRIBUTARIA",
                        "ORGAO_PUBLICO", "EXPORTAR_MODULO_PDV", "BANDEJADO", "EXIGE_INF_PEDIDO_COMPRA_XML",
                        "PERMITE_EXPEDIR_PROD_VENCIDO", "COBRAR_FRETE_VENDA", "UTILIZA_DIAS_FIXOS_VENCIMENTO",
                        "CALCULA_ICMSST_ANTECIPADO", "LIMINAR_EXCLUIR_ICMS_BASE_PIS", "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL",
                        "MOTIVO_ICMSST_ANTECIPADO", "IMPRIMIR_PESO_PADRAO_DANFE"})
    d.FieldByName(c).SetAsInteger(0);
  for (const char* c : {"COMPRA_SEG_HORARIO", "COMPRA_TER_HORARIO", "COMPRA_QUA_HORARIO", "COMPRA_QUI_HORARIO",
                        "COMPRA_SEX_HORARIO", "COMPRA_SAB_HORARIO"})
    d.FieldByName(c).SetAsFloat(0.333333333333333);
  // The comparison ignores case in the configuration. With METODO_C the note is split by items
  // from the start, and qryClienteBeforePost then checks the item count against the configured
  // maximum.
  d.FieldByName("QUEBRA_NOTA_ITENS").SetAsInteger(UpperCase(Config("CALCULO_FATURAMENTO")) == "METODO_C" ? 1 : 0);
  // The company's daily interest is a default: it is fetched just when the row has none, where 0
  // counts as none. A company without a parameter leaves the field as it is.
  if (Numero(&d, "PERCENTUAL_MORA_DIARIA") == 0) {
    const Variant mora = Pergunta("SELECT PERCENTUAL_MORA_DIARIA FROM ZELOR_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                                  {{"E", EmpresaAtual()}});
    if (!Nulo(mora)) d.FieldByName("PERCENTUAL_MORA_DIARIA").SetValue(mora);
  }
  // A new customer starts outside the point-of-sale export, so the box and its related fields are
  // switched off until FormShow decides about them.
  dbcExportarModuloPDV->SetEnabled(false);
  habilitaDesabilitaECF(false);
}

// Checks the row and turns the codes the user typed into the keys the table stores, in numbered
// steps. A failing step shows its message and calls Abort, whose silent exception stops the post
// and leaves the row in edit. Values written by earlier steps remain in the row, so the steps must
// give the same result when they run again on the next attempt.
void TF_Entidade2_Cliente::qryClienteBeforePost(TDataSet& d) {
  auto campo = [&](const char* c) -> TField& { return d.FieldByName(c); };
  const bool metodoC = UpperCase(Config("CALCULO_FATURAMENTO")) == "METODO_C";
  // 1
  if (metodoC && (Vazio(&d, "SEQUENCIAL_REGIAO_VENDA") || ValorTexto(&d, "SEQUENCIAL_REGIAO_VENDA") == "0")) {
    // The region is demanded for METODO_C billing; a stored 0 counts as no region, the same as an
    // empty field.
    Aviso("É necessário incluir a região de venda");
    Abort();
  }
  // 2
  if (Numero(&d, "CODIGO_TIPO_CLIENTE") != 0) {
    // The screen holds the type's code and the table its key. A code of 0 or one that is not found
    // leaves the present key alone.
    const Variant v = Pergunta("SELECT SEQUENCIAL_TIPO_CLIENTE FROM ZELOR_FIN.TIPO_CLIENTE WHERE CODIGO_TIPO_CLIENTE = :C",
                               {{"C", campo("CODIGO_TIPO_CLIENTE").Value()}});
    if (!Nulo(v)) campo("SEQUENCIAL_TIPO_CLIENTE").SetValue(v);
  }
  // 3, 4
  if (Numero(&d, "QUEBRA_NOTA_ITENS") == 1) {
    // The maximum is configured as text and read as a number, with 0 when absent. For a maximum of
    // 25, a count of 30 is refused and set back to 0, while 25 passes. With nothing configured, a
    // count above 0 is refused.
    const std::string maximo = Config("TOTAL_ITENS_NOTA");
    if (Numero(&d, "TOTAL_ITENS_QUEBRA") > StrToFloatDef(maximo, 0)) {
      Aviso("O total de itens para quebra da Nota Fiscal não pode ultrapassar " + maximo + "!");
      campo("TOTAL_ITENS_QUEBRA").SetAsInteger(0);
      Abort();
    }
  } else if (Numero(&d, "TOTAL_ITENS_QUEBRA") > 0) {
    // With splitting switched off a leftover count would have no meaning, so it is reset without
    // bothering the user.
    campo("TOTAL_ITENS_QUEBRA").SetAsInteger(0);
  }
  // 5, 6
  if (Vazio(&d, "CODIGO_SITUACAO")) {
    // The situation is tested by its code, before the lookup, so the user gets a message naming
    // the tab instead of a constraint error from the database.
    Erro("Atenção! Informe o campo Situação na aba Dados Pessoais.");
    Abort();
  }
  {
    const Variant v = Pergunta(
        "SELECT SEQUENCIAL_SITUACAO_CLIENTE FROM ZELOR_FIN.SITUACAO_CLIENTE WHERE CODIGO_SITUACAO = :C",
        {{"C", campo("CODIGO_SITUACAO").Value()}});
    // The key is looked up again on each post, since the user edits the code and not the key. A
    // code that is not registered stores 0.
    campo("SEQUENCIAL_SITUACAO_CLIENTE").SetValue(Nulo(v) ? Variant(0) : v);
  }
  // 7
  auto cidade = [](const Variant& cep) {
    // Turns a postal code into the key of its city. An unregistered postal code gives 0, so the
    // field is set to a number in either case.
    const Variant v = Pergunta("SELECT C.ID_CIDADE FROM ZELOR_FIN.CIDADE C, ZELOR_FIN.CEP P "
                               "WHERE C.ID_CIDADE = P.CODIGO_CIDADE AND P.CEP = :CEP",
                               {{"CEP", cep}});
    return Nulo(v) ? Variant(0) : v;
  };
  // Both city keys are derived again on each post, so they follow the postal codes even when these
  // were changed without leaving the edit through its handler.
  campo("CODIGO_CIDADE").SetValue(cidade(campo("CEP").Value()));
  campo("CODIGO_CIDADE_COBRANCA").SetValue(cidade(campo("CEP_COBRANCA").Value()));
  // 8
  const std::string codigoTipo = Trim(ValorTexto(&d, "CODIGO_TIPO_CADASTRO"));
  if (codigoTipo.empty()) {
    campo("ID_TIPO_CADASTRO").Clear();
  } else {
    const Variant id = BuscaValorCampo("ZELOR_FIN.TIPO_CADASTRO", "ID_TIPO_CADASTRO", "CODIGO", "", Variant(codigoTipo));
    // The typed registration type must exist. The focus goes to the edit before Abort, because
    // nothing after Abort runs.
    if (Nulo(id)) {
      ShowMessage("Tipo Cadastro não encontrado!");
      Foca(dbeTipoCadastro);
      Abort();
    }
    // Permission is asked for just when the type differs from the one in the row. A user without
    // permission can therefore still save other changes to a customer whose type someone else
    // chose.
    if (campo("ID_TIPO_CADASTRO").IsNull() || id.AsString() != campo("ID_TIPO_CADASTRO").AsString()) {
      const Variant pode = Pergunta(
          "SELECT 1 FROM ZELOR_FIN.TIPO_CADASTRO_USUARIO TU, ZELOR_FIN.TIPO_CADASTRO T "
          "WHERE T.ID_TIPO_CADASTRO = TU.ID_TIPO_CADASTRO AND T.CODIGO = :CODIGO AND TU.USUARIO = :USUARIO",
          {{"CODIGO", Variant(codigoTipo)}, {"USUARIO", Variant(UsuarioBanco())}});
      // Without permission the post is not stopped: the user is warned, ID_TIPO_CADASTRO keeps its
      // former value and the remaining steps go on. For a customer that had no type the key stays
      // null, which the next step may refuse.
      if (!Nulo(pode))
        campo("ID_TIPO_CADASTRO").SetValue(id);
      else
        Aviso("Você não possui Permissão para Alterar o Tipo Cadastro!");
    }
  }
  // 9
  if (Config("APROVACAO_LIMITE_CREDITO") == "1" && campo("ID_TIPO_CADASTRO").IsNull()) {
    // This test has to follow the previous step, which is the one that decides whether the type
    // ends up filled. It applies when credit limits go through approval.
    Aviso("Preencher o campo Tipo Cadastro !");
    Abort();
  }
  // 10
  if (Numero(&d, "CODIGO_SETOR_ENTREGA") != 0) {
    // The same translation as for the customer type: code on screen, key in the table, nothing
    // changed when the code is 0 or unknown.
    const Variant v = Pergunta("SELECT ID_SETOR_ENTREGA FROM ZELOR_VEN.SETOR_ENTREGA WHERE CODIGO_SETOR_ENTREGA = :C",
                               {{"C", campo("CODIGO_SETOR_ENTREGA").Value()}});
    if (!Nulo(v)) campo("ID_SETOR_ENTREGA").SetValue(v);
  }
  // 11
  if (Vazio(&d, "CONTA")) {
    campo("CODIGO_CONTA_CONTABIL").Clear();
  } else {
    // An account must exist, must not be marked inactive and must have no accounts below it, in
    // that order. A null ATIVA passes as active. The local query is used instead of Pergunta
    // because three columns of the same row are needed.
    TQuery q;
    q.DatabaseName = "Data_Base";
    q.SQL().SetText("SELECT CODIGO_CONTA_CONTABIL, ATIVA, ZELOR_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("
                    "CODIGO_CONTA_CONTABIL) POSSUI_FILHOS FROM ZELOR_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA");
    q.ParamByName("CONTA").SetAsString(ValorTexto(&d, "CONTA"));
    q.Open();
    if (q.IsEmpty()) {
      Erro("Conta Contábil não cadastrada!");
      Foca(dbeConta);
      Abort();
    }
    if (!q.FieldByName("ATIVA").IsNull() && q.FieldByName("ATIVA").AsInteger() == 0) {
      Erro("Conta Contábil informada está desativada!");
      Foca(dbeConta);
      Abort();
    }
    if (q.FieldByName("POSSUI_FILHOS").AsFloat() > 0) {
      Erro("A conta contábil não é do último nível !");
      Abort();
    }
    campo("CODIGO_CONTA_CONTABIL").SetValue(q.FieldByName("CODIGO_CONTA_CONTABIL").Value());
  }
  // 12
  {
    // A table number identifies a price table within a company, so the current company is part of
    // the search. A number that finds nothing clears the key, which leaves the customer without a
    // price table.
    const Variant v = Pergunta("SELECT SEQUENCIAL_TABELA_PRECO FROM ZELOR_VEN.TABELA_PRECO "
                               "WHERE NUMERO_TABELA = :N AND CODIGO_EMPRESA = :E",
                               {{"N", campo("NUMERO_TABELA").Value()}, {"E", EmpresaAtual()}});
    if (Nulo(v))
      campo("SEQUENCIAL_TABELA_PRECO").Clear();
    else
      campo("SEQUENCIAL_TABELA_PRECO").SetValue(v);
  }
  // 13
  if (d.State() == dsEdit && Numero(&d, "EXPORTAR_MODULO_PDV") == 0) {
    // OldValue tells how the flag was read. Going from 1 to 0 on an existing customer needs the
    // consent of PDVPermiteDesligar; an unchanged 0 and a new customer do not. The call has an
    // effect of its own: when it agrees, it cancels the pending exports.
    const Variant antes = campo("EXPORTAR_MODULO_PDV").OldValue();
    if (!Nulo(antes) && antes.AsFloat() == 1 && !PDVPermiteDesligar()) Abort();
  }
  // 14
  Q_ParametrosVenda->Close();
  // The parameters are read anew because the current company may differ from the one in force when
  // the form was shown. Step 16 uses the same open query, so it must stay open until then.
  Q_ParametrosVenda->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  Q_ParametrosVenda->Open();
  if (Numero(Q_ParametrosVenda, "OBRIG_INF_ADIC_PRE_CADASTRO") == 1) {
    // Looks for a service-type item that fits the commercial data. Service type and BANDEJADO must
    // match exactly; the other three match when either side is null. An item with floor area 3
    // accepts a customer with 3 or with none, and rejects one with 4.
    const Variant item = Pergunta(
        "SELECT 1 FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I.ID_TIPO_ATENDIMENTO = :AT AND I.BANDEJADO = :BA "
        "AND (I.ID_CLIENTE_METRAGEM IS NULL OR :ME IS NULL OR I.ID_CLIENTE_METRAGEM = :ME) "
        "AND (I.ID_CLIENTE_FUNCIONARIOS IS NULL OR :FU IS NULL OR I.ID_CLIENTE_FUNCIONARIOS = :FU) "
        "AND (I.ID_CLIENTE_NIVEIS IS NULL OR :NI IS NULL OR I.ID_CLIENTE_NIVEIS = :NI)",
        {{"AT", campo("ID_TIPO_ATENDIMENTO").Value()},
         {"BA", campo("BANDEJADO").Value()},
         {"ME", campo("ID_CLIENTE_METRAGEM").Value()},
         {"FU", campo("ID_CLIENTE_FUNCIONARIOS").Value()},
         {"NI", campo("ID_CLIENTE_NIVEIS").Value()}});
    if (Nulo(item)) {
      Aviso("Dados da Aba \"Informações Comerciais\" não Conferem!\r\nVerifique o Cadastro de Tipo de Atendimento.");
      Abort();
    }
    // The sales channel is tested after the item, so the first message a user sees is about the
    // data that lead to the channel.
    if (Numero(&d, "ID_CANAL_VENDAS") == 0) {
      Aviso("Canal de Vendas não localizado para o Tipo de Cliente e Tipo de Atendimento, Verifique o Cadastro Tipo "
            "Cliente!");
      Abort();
    }
  }
  // 15
  if (Numero(&d, "COBRAR_FRETE_VENDA") == 1) {
    // Numero reads an empty modality as 0, which is one of the two accepted values, so a customer
    // without a modality passes. A modality of 1 is refused.
    const double m = Numero(&d, "CODIGO_MODALIDADE_FRETE");
    if (m != 0 && m != 3) {
      Aviso("Atenção! Só é permitido cobrar frete para as modalidades 0 e 3.");
      Abort();
    }
  }
  // 16
  if (Numero(Q_ParametrosVenda, "OBRIGA_INF_HORARIO_RECEBIMENTO") == 1 && Vazio(&d, "HORARIO_RECEBIMENTO")) {
    Erro("Atenção! Informe o campo Horário Recebimento na aba Preferências.");
    // The tab is brought forward before the focus is set, because a control on a hidden page
    // cannot take the focus.
    PageControl1->SetActivePage(tsPreferencias);
    Foca(cbHorarioRecebimento);
    Abort();
  }
  // 17
  if (Numero(&d, "ENVIAR_ARQUIVO_EXPEDICAO_EMAIL") == 1 && Numero(&d, "ID_LAYOUT_ARQUIVO_EXP_REC") == 0) {
    // Sending the shipping file by e-mail needs a layout to build it from; a layout key of 0
    // counts as not chosen.
    Informa("Quando marcar o campo \"Enviar Arquivo da Expedição por e-mail no Faturamento\" é necessário informar o "
            "Layout! Por favor, verifique os campos na aba Preferências!");
    Abort();
  }
  // 18
  if (Numero(&d, "UTILIZA_DIAS_FIXOS_VENCIMENTO") != 1) {
    // The three branches keep the due-day fields consistent: without fixed days they are cleared
    // together; with type M the days of the month must be given and the weekdays are cleared; with
    // another type it is the reverse. So a saved row does not carry two competing lists.
    for (const char* c : {"DIAS_VENCIMENTO_PERMITIDOS", "TIPO_DIAS_PERMITIDOS", "DIAS_SEMANA_PERMITIDOS"})
      campo(c).Clear();
  } else if (ValorTexto(&d, "TIPO_DIAS_PERMITIDOS") == "M") {
    if (Vazio(&d, "DIAS_VENCIMENTO_PERMITIDOS")) {
      Informa("É Necessário informar os dias de vencimento!");
      Abort();
    }
    campo("DIAS_SEMANA_PERMITIDOS").Clear();
  } else {
    if (Vazio(&d, "DIAS_SEMANA_PERMITIDOS")) {
      Informa("É Necessário informar os dias da semana para o vencimento!");
      Abort();
    }
    campo("DIAS_VENCIMENTO_PERMITIDOS").Clear();
  }
}

// Decides whether the customer may leave the point-of-sale export. One export entry already
// integrated and not cancelled is enough to refuse. Otherwise the entries still open are cancelled
// and the answer is true, also when there was nothing to cancel.
bool TF_Entidade2_Cliente::PDVPermiteDesligar() {
  // The export table identifies rows by a text key, so the customer's code is turned into plain
  // digits: 57 becomes "57".
  const Variant chave(std::to_string(qryCliente->FieldByName("CODIGO_CLIENTE").AsInteger()));
  // Finds the export entries of this customer. The same text serves as subquery for the test and
  // for the cancellation, which guarantees that both look at the same entries.
  const char* const kDoCliente =
      "SELECT TE.ID_TABELA_EXPORTAR FROM ZELOR_PDV.TABELA_EXPORTAR TE, ZELOR_PDV.TABELA_BASE TB "
      "WHERE TB.ID_TABELA_BASE = TE.ID_TABELA_BASE AND TB.TABLE_OWNER_QUILBREX = 'ZELOR_FIN' "
      "AND TB.TABLE_NAME_QUILBREX = 'CLIENTE' AND TE.CHAVE = :CHAVE";
  const Variant integrado = Pergunta(std::string("SELECT 1 FROM ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA P "
                                                 "WHERE P.SITUACAO_INTEGRACAO = 'I' AND P.DATA_CANCELAMENTO IS NULL "
                                                 "AND P.ID_TABELA_EXPORTAR IN (") + kDoCliente + ")",
                                     {{"CHAVE", chave}});
  if (!Nulo(integrado)) {
    if (!dbcExportarModuloPDV->Focused()) Foca(dbcExportarModuloPDV);
    Aviso("Este cliente já foi integrado no módulo PDV e esta opção não poderá ser alterada!");
    return false;
  }
  // Entries that already carry a cancellation date or user are skipped, so the first cancellation
  // keeps its date and author. Date and user come from the database, not from the workstation.
  TQuery cancela;
  cancela.DatabaseName = "Data_Base";
  cancela.SQL().SetText(std::string("UPDATE ZELOR_PDV.TABELA_EXPORTAR_PONTO_VENDA SET DATA_CANCELAMENTO = SYSDATE, "
                                    "USUARIO_CANCELAMENTO = USER WHERE DATA_CANCELAMENTO IS NULL "
                                    "AND USUARIO_CANCELAMENTO IS NULL AND ID_TABELA_EXPORTAR IN (") +
                        kDoCliente + ")");
  cancela.ParamByName("CHAVE").SetValue(chave);
  cancela.ExecSQL();
  return true;
}

// The database has the last word on mandatory fields. Its message contains the name of the
// violated constraint, which is matched here to give a readable text and bring the user to the
// right tab; errors without a known name are shown as they came.
void TF_Entidade2_Cliente::qryClienteUpdateError(TDataSet&, EDatabaseError& E, TUpdateKind,
                                                 TUpdateAction& UpdateAction) {
  const std::string texto = E.Message();
  if (Pos("ZELOR_FIN.FIN0010_0051", texto) > 0) {
    Application->MessageBox("A situação do cliente não pode ser nula.", "Mensagem", MB_ICONWARNING);
    PageControl1->SetActivePage(tsDadosPessoais);
    Foca(dbeSituacao);
  } else if (Pos("ZELOR_FIN.FIN0010_0060", texto) > 0) {
    Application->MessageBox("O tipo de troca não pode estar indefinido.", "Mensagem", MB_ICONWARNING);
    PageControl1->SetActivePage(tsPreferencias);
  } else if (Pos("ZELOR_FIN.FIN0010_0057", texto) > 0) {
    Application->MessageBox("A espécie de pagamento não pode estar indefinida.", "Mensagem", MB_ICONWARNING);
    PageControl1->SetActivePage(tsPreferencias);
  } else {
    Erro("Erro durante a gravação dos dados.\r" + texto);
  }
  // Ends the apply instead of skipping the row or trying again. The calling code then puts the row
  // back into edit so the user can correct it.
  UpdateAction = uaAbort;
}

void TF_Entidade2_Cliente::dsClienteDataChange(TDataSource&, TField*) {
  // Runs on moves, reopenings and field changes alike, so the save button follows the state of the
  // row. FormShow switches the button off at its very end for that reason, after its own writes
  // have passed through here.
  B_Grava->SetEnabled(EmEdicao());
  if (!qryCliente->Active()) return;
  // The matrix depends on CGC_MATRIZ alone: other edits leave it as read.
  const std::string matriz = ValorTexto(qryCliente, "CGC_MATRIZ");
  // matrizLida_ remembers the document last searched, so typing in other fields costs no query.
  // Closing the branches is what makes the block below reopen them for the new matrix.
  if (!qryMatriz->Active() || matriz != matrizLida_) {
    qryMatriz->Close();
    qryMatriz->ParamByName("matriz").SetValue(qryCliente->FieldByName("CGC_MATRIZ").Value());
    qryMatriz->Open();
    matrizLida_ = matriz;
    qryFilial->Close();
  }
  // The branches follow the matrix found: none without one.
  if (!qryFilial->Active()) {
    // The bind comes from the matrix that was found, not from the text typed. A document that
    // belongs to no registered matrix gives Null and therefore an empty list.
    qryFilial->ParamByName("CGC_MATRIZ")
        .SetValue(qryMatriz->IsEmpty() ? Variant(Null) : qryMatriz->FieldByName("CGC_MATRIZ").Value());
    qryFilial->Open();
  }
}

// ------------------------------------------------------------------ showing

bool TF_Entidade2_Cliente::PermiteAlterarRegiaoVenda() {
  // The user's own employee record says whether regions may be changed. Names are compared in
  // upper case, since the database user and the stored name may differ in case.
  const Variant v = Pergunta("SELECT ALTERAR_REGIAO_VENDA ALTERA_REGIAO FROM ZELOR_RH.FUNCIONARIO "
                             "WHERE UPPER(USERNAME) = UPPER(:USERNAME)",
                             {{"USERNAME", Variant(UsuarioBanco())}});
  // A customer without its row yet is one being inserted: the show puts it into insertion later.
  const bool novo = qryCliente->State() == dsInsert || (qryCliente->State() == dsBrowse && qryCliente->IsEmpty());
  // For a new customer the region is open to everybody, because someone has to fill it in for the
  // first time. The answer is kept by FormShow, which needs it again after switching the controls
  // as a whole.
  const bool pode = (!Nulo(v) && v.AsString() == "1") || novo;
  dbeRegiao->SetEnabled(pode);
  sbRegiao->SetEnabled(pode);
  btnCadastraRegiao->SetEnabled(pode);
  return pode;
}

// Locks the situation once the party has both a customer row and the role with type code 1; until
// then it can be chosen freely. FormShow calls this for rows that are not being inserted. When the
// field is free, its description is refreshed as well.
void TF_Entidade2_Cliente::AjustaEdicaoSituacao(double IdEntidade) {
  const Variant existe = Pergunta(
      "SELECT 1 FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R, ZELOR_VEN.TIPO_ENTIDADE T, ZELOR_FIN.CLIENTE C "
      "WHERE T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 1 AND R.ID_ENTIDADE = :ID "
      "AND C.ID_ENTIDADE = R.ID_ENTIDADE",
      {{"ID", Variant(IdEntidade)}});
  const bool livre = Nulo(existe);
  for (TControl* c : std::initializer_list<TControl*>{lbSituacao, dbeSituacao, sbSituacao, btnCadastraSituacao})
    c->SetEnabled(livre);
  dbeSituacao->SetColor(livre ? clWhite : clBtnFace);
  if (livre) dbeSituacaoExit(dbeSituacao);
}

// Fetches the description for a typed code. coluna is what is read and chave the column compared
// with the code, whose value comes from campo. It acts just on a row being edited with a code
// filled in. An unknown code blanks the description, so the text of the previous code does not
// linger.
void TF_Entidade2_Cliente::Descreve(const char* campo, const char* descricao, const char* tabela, const char* coluna,
                                    const char* chave) {
  if (!EmEdicao() || Vazio(qryCliente, campo)) return;
  const Variant v = BuscaValorCampo(tabela, coluna, chave, "", qryCliente->FieldByName(campo).Value());
  qryCliente->FieldByName(descricao).SetValue(Nulo(v) ? Variant("") : v);
}

// For code 2 this reads DESCRICAO from SITUACAO_CLIENTE where CODIGO_SITUACAO is 2 and shows it
// beside the code. FormShow and AjustaEdicaoSituacao call it too, where it does nothing unless the
// row is in edit.
void TF_Entidade2_Cliente::dbeSituacaoExit(TObject*) {
  Descreve("CODIGO_SITUACAO", "DESCRICAO_SITUACAO", "ZELOR_FIN.SITUACAO_CLIENTE", "DESCRICAO", "CODIGO_SITUACAO");
}

void TF_Entidade2_Cliente::dbeRegiaoExit(TObject*) {
  Descreve("SEQUENCIAL_REGIAO_VENDA", "DESCRICAO_REGIAO", "ZELOR_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA");
}

void TF_Entidade2_Cliente::dbeSetorEntregaExit(TObject*) {
  Descreve("CODIGO_SETOR_ENTREGA", "DESCRICAO_SETOR_ENTREGA", "ZELOR_VEN.SETOR_ENTREGA", "DESCRICAO",
           "CODIGO_SETOR_ENTREGA");
}

// The lookup table calls its key column CODIGO, so field and key differ here, unlike in the other
// three handlers.
void TF_Entidade2_Cliente::dbeTipoCadastroExit(TObject*) {
  Descreve("CODIGO_TIPO_CADASTRO", "DESCRICAO_TIPO_CADASTRO", "ZELOR_FIN.TIPO_CADASTRO", "DESCRICAO", "CODIGO");
}

// Does not use Descreve because the text is put together from two tables: city, state and the
// route's distance, as in "City - UF - Km Rota 35". An empty route clears the text silently; an
// unknown one clears it and warns, without holding the user in the field.
void TF_Entidade2_Cliente::edtRotaExit(TObject*) {
  if (!EmEdicao()) return;
  TField& desc = qryCliente->FieldByName("DESCRICAO_CIDADE_REGIAO");
  if (Numero(qryCliente, "ID_CIDADE_REGIAO") == 0) {
    desc.Clear();
    return;
  }
  const Variant v = Pergunta("SELECT CD.DESCRICAO || ' - ' || CD.UF || ' - ' || 'Km Rota ' || CR.KM_ROTA "
                             "FROM ZELOR_FIN.CIDADE_REGIAO CR, ZELOR_FIN.CIDADE CD "
                             "WHERE CD.ID_CIDADE = CR.ID_CIDADE AND CR.ID_CIDADE_REGIAO = :ID",
                             {{"ID", qryCliente->FieldByName("ID_CIDADE_REGIAO").Value()}});
  if (Nulo(v)) {
    desc.Clear();
    Aviso("ATENÇÃO! Rota não localizado, por favor verifique!");
  } else {
    desc.SetValue(v);
  }
}

// Prepares the screen in numbered steps whose order counts: lists are loaded before the controls
// are switched, broad switches come before the exceptions to them, and the row enters edit near
// the end. It expects the customer opened by FormCreate. The save button is switched off last, as
// the steps themselves write to the row.
void TF_Entidade2_Cliente::FormShow(TObject* Sender) {
  TF_DetailGrid2::FormShow(Sender);
  TF_Entidade2_Detalhe* ed = F_Entidade2_Detalhe;
  TQuery* conf = ed->Q_ConfigZelor;
  const bool exterior = Numero(conf, "CODIGO_PAIS_EMPRESA") != 55;
  // 1
  Q_ValidaPanel->Close();
  Q_ValidaPanel->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  Q_ValidaPanel->Open();
  // 2
  {
    const int forma = ed->dbrgFormaJuridica->ItemIndex();
    // The party's legal form picks the caption: item 0 gives CNPJ, item 1 CPF, another one the
    // generic name. Abroad the first two are replaced by the configured name, if there is one.
    std::string titulo = forma == 0 ? "CNPJ" : forma == 1 ? "CPF" : "NºDocumento";
    const char* nomenclatura = forma == 0 ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA";
    if (forma <= 1 && exterior && !Vazio(conf, nomenclatura)) titulo = ValorTexto(conf, nomenclatura);
    lbCGC->SetCaption(titulo);
    // Column 0 of the branch list shows the same document and follows the caption; the count
    // guards against a grid without columns.
    if (grdRede->Columns().Count() > 0) grdRede->Columns()[0]->Title().Caption = titulo;
  }
  // 3
  tsDependentes->SetTabVisible(Config("CONTROLA_DEPENDENTE") == "1");
  // Dependants are queried just when the company keeps them, as the hidden tab would not show them
  // anyway.
  if (Config("CONTROLA_DEPENDENTE") == "1") AbrePorCliente(Q_Dependentes);
  tsInformacoes->SetTabVisible(Config("CLIENTE_FORNECEDOR") == "1");
  // 4
  for (TQuery* q : {Q_Bloqueio, Q_Instrucao_Cliente, Q_Cliente_Linha, Q_Especie_Cobranca, Q_Ocorrencia, Q_Entidade2_Proprietario, Q_Entidade2_Fornecedor})
    AbrePorCliente(q);
  MostraContabilidade();
  // The number passed to MostraCredito and MostraVendas is that of the step they are called from,
  // so these tabs can take part in the sequence at more than one point.
  MostraCredito(4);
  AbreListasAbas();
  // 5
  dbeSuframa->SetReadOnly(false);
  dbeSuframa->SetEnabled(true);
  // 6
  if (Numero(qryCliente, "CODIGO_SITUACAO") != 0) dbeSituacaoExit(dbeSituacao);
  // 7
  regiaoPermitida_ = PermiteAlterarRegiaoVenda();
  if (regiaoPermitida_ && dbeRegiao->Enabled() && dbeRegiao->Visible() && Visible()) Foca(dbeRegiao);
  // 8
  PageControl1->SetActivePage(tsDadosPessoais);
  // 9
  if (Vazio(qryCliente, "ORIGEM") && !EmEdicao()) {
    // A row without origin is marked as created here. On an empty query Edit starts an insertion,
    // so this is also where a party becomes a customer in the making and qryClienteAfterInsert
    // fills in its data; that handler sets the origin to C as well.
    qryCliente->Edit();
    qryCliente->FieldByName("ORIGEM").SetAsString("C");
  }
  // 10
  if (ValorTexto(qryCliente, "ORIGEM") != "C") {
    // A customer of another origin is locked as a whole, with the exit button opened again so the
    // user can leave.
    HabilitaControles(this, false);
    dbcIncluirTaxaAdicional->SetEnabled(false);
    B_Sair->SetEnabled(true);
  } else {
    HabilitaControles(this, true);
    // HabilitaControles has just switched the region's search button on with the rest, so the
    // permission found in step 7 must be applied again.
    if (!regiaoPermitida_) sbRegiao->SetEnabled(false);
    dbcIncluirTaxaAdicional->SetEnabled(true);
  }
  // 11
  if (qryCliente->State() == dsInsert) {
    // While inserting, the situation has to be open because qryClienteBeforePost demands it; for a
    // stored customer AjustaEdicaoSituacao decides.
    for (TControl* c : std::initializer_list<TControl*>{lbSituacao, dbeSituacao, sbSituacao, btnCadastraSituacao})
      c->SetEnabled(true);
    dbeSituacao->SetColor(clWindow);
  } else {
    AjustaEdicaoSituacao(Numero(qryCliente, "ID_ENTIDADE"));
  }
  // 12
  MostraCredito(12);
  tsPropriedadesRurais->SetTabVisible(RamoAtividadeEmpresa(Empresa()) == "AGRI");
  AbrePropriedades();
  // 13
  dbcIncluirTelemarketing->SetEnabled(Numero(qryCliente, "INCLUIR_TELEMARKETING") != 1);
  // 14
  {
    // The municipal registration is shown for parties of type J; for others both label and edit
    // disappear.
    const bool juridica = ed->qryEntidade->FieldByName("TIPO_ENTIDADE").AsString() == "J";
    lbInscricaoMunicipal->SetVisible(juridica);
    dbeInscricaoMunicipal->SetVisible(juridica);
  }
  // 15
  HabilitaEnderecoCobranca(ValorTexto(qryCliente, "TIPO_PESSOA") == "E" || Numero(conf, "UTILIZA_WEBSERVICE_CEP") == 0);
  // 16
  {
    // The right to change the matrix document belongs to the database user, in the setup item for
    // the role with type code 1. A user without a setup row gets a null answer, which counts as
    // no.
    const Variant altera = Pergunta(
        "SELECT I.ALTERA_CNPJ_MATRIZ FROM ZELOR_VEN.SETUP_ENTIDADE SE, ZELOR_VEN.ITEM_SETUP_ENTIDADE I, "
        "ZELOR_VEN.TIPO_ENTIDADE T WHERE I.ID_SETUP_ENTIDADE = SE.ID_SETUP_ENTIDADE AND SE.USERNAME = USER "
        "AND T.ID_TIPO_ENTIDADE = I.ID_TIPO_ENTIDADE AND T.CODIGO_TIPO_ENTIDADE = 1",
        {});
    const bool pode = !Nulo(altera) && altera.AsString() == "1";
    // Read-only instead of disabled, so the document can still be selected and copied; the grey
    // background signals that it cannot be changed.
    dbeCGCMatriz->SetReadOnly(!pode);
    dbeCGCMatriz->SetColor(pode ? clWhite : clBtnFace);
  }
  // 17
  tsECF->SetTabVisible(!Nulo(Pergunta("SELECT COUNT(*) FROM ZELOR_PDV.PARAMETRO_EMPRESA HAVING COUNT(*) > 0", {})));
  // 18
  edtRotaExit(this);
  // The box can be used when the company works with points of sale, or when the customer is
  // already marked, so an existing mark can still be removed.
  dbcExportarModuloPDV->SetEnabled(Numero(qryCliente, "EXPORTAR_MODULO_PDV") == 1 || tsECF->TabVisible());
  habilitaDesabilitaECF(Numero(qryCliente, "EXPORTAR_MODULO_PDV") == 1);
  // 19
  vIdTipoAtendimentoOld = Numero(qryCliente, "ID_TIPO_ATENDIMENTO");
  vCodigoTipoClienteOld = Numero(qryCliente, "CODIGO_TIPO_CLIENTE");
  Q_ParametrosVenda->Close();
  Q_ParametrosVenda->ParamByName("CODIGO_EMPRESA").SetValue(EmpresaAtual());
  Q_ParametrosVenda->Open();
  // 20
  if (Numero(ed->qryEntidade, "ATIVA") != 0) {
    HabilitaControles(this, true);
    dbcExportarModuloPDV->SetEnabled(true);
    B_Grava->SetEnabled(false);
  } else {
    // A party that is not active is shown for reading, with just the way out left open.
    HabilitaControles(this, false);
    dbcExportarModuloPDV->SetEnabled(false);
    B_Sair->SetEnabled(true);
  }
  // Display columns stay read-only whatever the steps above switched.
  dbePontoReferenciaCobranca->SetReadOnly(true);
  dbeDescricaoSituacao->SetReadOnly(true);
  grdProprietario->SetReadOnly(true);
  // 21
  MostraVendas(21);
  // 22
  if (!EmEdicao()) qryCliente->Edit();
  // Loads the choices of receiving hours into the combo; the row's own value is bound separately
  // and is not altered by the list.
  P_HorarioRecebimento();
  MostraCredito(22);
  MostraVendas(22);
  // Taken after the credit tab has finished its last step, so the text is the one the user first
  // sees. A different text at saving time is what counts as a request for another limit.
  GuardaValorCredito = dbeLimiteCredito->Text();
  MostraExpedicao();
  // The save button comes back with the first change of the record.
  B_Grava->SetEnabled(false);
}

void TF_Entidade2_Cliente::PageControl1Change(TObject*) {
  // The agents are read again on each visit to their tab, since FormShow does not open them and
  // the dialogs may have changed them.
  if (PageControl1->ActivePage() == tsAgentes) AbrePorCliente(Q_ClienteRepresentante);
  if (PageControl1->ActivePage() == tsPreferencias) pcPreferencias->SetActivePage(tsEspecieCobranca);
  // During an insertion the billing address is a copy of the party's, so its postal code was never
  // typed here. Running the exit handler completes the city and state as if it had been.
  if (PageControl1->ActivePage() == tsEnderecos && qryCliente->State() == dsInsert) dbeCEPExit(dbeCEPCobranca);
  EntraVendas();
  EntraContabilidade();
}

// ------------------------------------------------------------------ saving

bool TF_Entidade2_Cliente::ValidaCNPJMatriz() {
  if (ValorTexto(qryCliente, "TIPO_PESSOA") != "J" || Vazio(qryCliente, "CGC_MATRIZ")) return true;
  const std::string cnpj = ValorTexto(qryCliente, "CGC_MATRIZ");
  const Variant v = Pergunta("SELECT ZELOR_MAT.CNPJ(:cnpj) valido FROM DUAL", {{"cnpj", Variant(cnpj)}});
  // The database function answers N for an invalid document, and a null answer is accepted. The
  // filler 99.999.999/9999-99 is refused by name, whatever the function says.
  if ((Nulo(v) || v.AsString() != "N") && cnpj != "99.999.999/9999-99") return true;
  Informa("CNPJ Matriz inválido! ");
  return false;
}

void TF_Entidade2_Cliente::B_GravaClick(TObject*) {
  // Compared before saving begins, while the edit still shows what the user typed; the flag is
  // used after the customer is stored.
  SolicitouAlteracaoCredito = dbeLimiteCredito->Text() != GuardaValorCredito;
  GravaVendas();
  // With the web service in use the billing postal code must also be in the local table. On
  // failure the method returns without a modal result, so the form stays open on the field
  // concerned.
  if (Numero(F_Entidade2_Detalhe->Q_ConfigZelor, "UTILIZA_WEBSERVICE_CEP") == 1 &&
      !ValidaCEPCobranca(ValorTexto(qryCliente, "CEP_COBRANCA"))) {
    PageControl1->SetActivePage(tsEnderecos);
    Foca(dbeCEPCobranca);
    return;
  }
  // Either check returning false leaves the form open for a correction; the messages were already
  // shown by the methods themselves.
  if (!ValidaCNPJMatriz()) return;
  if (!GravaDadosCliente()) return;
  // The request is recorded after the customer has been saved, so that it refers to a stored row
  // even for a new customer.
  if (SolicitouAlteracaoCredito) InsereLimiteCredito(qryCliente);
  SetModalResult(mrOk);
}

void TF_Entidade2_Cliente::B_SairClick(TObject*) { SetModalResult(mrCancel); }

// Applying posts a pending edit first, so the rules of qryClienteBeforePost run inside this try.
// If something fails, the row goes back into edit and the exception travels on: the user keeps the
// typed values and the caller learns of the failure. The cache is emptied after success, not
// before.
void TF_Entidade2_Cliente::AplicaCliente() {
  try {
    qryCliente->ApplyUpdates();
  } catch (...) {
    if (qryCliente->Active() && !EmEdicao()) qryCliente->Edit();
    throw;
  }
  qryCliente->CommitUpdates();
}

// Stores the customer and its role, and reports whether the postal code was accepted. The list
// buttons call it before touching child rows. Rule violations leave by exception, with the row
// back in edit; false is returned for the postal code alone. After success the row is normally no
// longer in edit, so callers that need it so call Edit again.
bool TF_Entidade2_Cliente::GravaDadosCliente() {
  TF_Entidade2_Detalhe* ed = F_Entidade2_Detalhe;
  TQuery* e = ed->qryEntidade;
  // 1
  inserindoNovo = false;
  if (qryCliente->State() == dsInsert) {
    // The customer takes the party's code as its own, so the two numbers agree. The insertion is
    // noted in a flag because the state is gone once the row has been applied.
    qryCliente->FieldByName("CODIGO_CLIENTE").SetValue(e->FieldByName("CODIGO_ENTIDADE").Value());
    inserindoNovo = true;
  }
  // 2
  TEntidade entidade;
  // The party's data is taken as a record before anything is written; step 8 reads the kind of
  // person from it.
  ed->PegaDadosEntidade(entidade);
  // 3
  if (!EmEdicao()) qryCliente->Edit();
  // Name, address and documents belong to the party, so they are copied over the customer's on
  // each save and both registries stay in step. The billing address is the customer's own and is
  // not copied here.
  auto copia = [&](const char* destino, const char* origem) {
    qryCliente->FieldByName(destino).SetValue(e->FieldByName(origem).Value());
  };
  copia("ID_ENTIDADE", "ID_ENTIDADE");
  copia("TIPO_PESSOA", "TIPO_ENTIDADE");
  for (const char* c : {"UF", "CEP", "CIDADE", "FONE"}) copia(c, c);
  copia("INSCRICAO_ESTADUAL", "RG_INSCRICAO");
  copia("NOME_FANTAZIA", "FANTASIA");
  copia("RAZAO_SOCIAL", "NOME");
  copia("ENDERECO", "ENDERECO");
  copia("NUMERO", "NUMERO");
  // 4, 5, 6
  try {
    // The row is sent but the cache is kept for now: if the role below fails, the catch block
    // returns to an edit of the same data.
    qryCliente->ApplyUpdates();
    // The customer role is a row linking party and type. It is looked for first, since a second
    // save, or a role given in the party editor, must not add it twice.
    TQuery rel;
    rel.DatabaseName = "Data_Base";
    rel.SQL().SetText("SELECT 1 FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE WHERE ID_ENTIDADE = :ID AND ID_TIPO_ENTIDADE = :T");
    rel.ParamByName("ID").SetValue(e->FieldByName("ID_ENTIDADE").Value());
    rel.ParamByName("T").SetAsInteger(ed->IdPapel(TF_Entidade2_Detalhe::pCliente));
    rel.Open();
    if (rel.IsEmpty()) {
      // The key is fetched beforehand and bound like the other values.
      const Variant seq = Pergunta("SELECT ZELOR_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL FROM DUAL", {});
      TQuery ins;
      ins.DatabaseName = "Data_Base";
      ins.SQL().SetText("INSERT INTO ZELOR_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, "
                        "ID_TIPO_ENTIDADE) VALUES (:R, :ID, :T)");
      ins.ParamByName("R").SetValue(seq);
      ins.ParamByName("ID").SetValue(e->FieldByName("ID_ENTIDADE").Value());
      ins.ParamByName("T").SetAsInteger(ed->IdPapel(TF_Entidade2_Detalhe::pCliente));
      ins.ExecSQL();
    }
  } catch (...) {
    // Failures of the apply and of the role end up here alike: the row returns to edit, and the
    // error goes to the caller unchanged.
    if (qryCliente->Active() && !EmEdicao()) qryCliente->Edit();
    throw;
  }
  // 7
  qryCliente->CommitUpdates();
  // 8: the consultation is about the company the user works in, not the customer.
  if (inserindoNovo && entidade.TipoPessoa == "J")
    ed->ConsultarDadosSefaz(ValorTexto(qryCliente, "CGC"), ValorTexto(qryCliente, "UF"), Empresa(),
                            Numero(qryCliente, "CODIGO_CLIENTE"), Consulta);
  // 9
  const std::string cep = dbeCEPCobranca->Text();
  if (Numero(ed->Q_ConfigZelor, "UTILIZA_WEBSERVICE_CEP") != 1) {
    // Legal form 2 is exempt from the check, since the local table does not cover such parties'
    // postal codes.
    if (ed->dbrgFormaJuridica->ItemIndex() != 2) {
      const Variant achou = Pergunta("SELECT 1 FROM ZELOR_FIN.CEP P, ZELOR_FIN.CIDADE C "
                                     "WHERE C.CODIGO = P.CODIGO_CIDADE AND P.CEP = :CEP",
                                     {{"CEP", Variant(cep)}});
      if (Nulo(achou)) {
        Aviso("CEP não encontrado!");
        return false;
      }
    }
    // If one of the steps above has put the row back into edit, what was changed there is stored
    // too.
    if (EmEdicao()) AplicaCliente();
    return true;
  }
  // The service answers 0 when it knows the postal code. For type E another answer is tolerated.
  if (ed->CEP()->Consulta(cep) != 0 && ValorTexto(qryCliente, "TIPO_PESSOA") != "E") {
    Erro("CEP não encontrado!");
    return false;
  }
  return true;
}

// ------------------------------------------------------------------ closing

void TF_Entidade2_Cliente::FormCloseQuery(TObject*, bool& CanClose) {
  // Outside an edit there is nothing to lose and the form closes without a question. The three
  // answers differ: yes closes if GravaDadosCliente returns true, no closes without saving, and
  // cancel keeps the form open.
  if (!EmEdicao()) return;
  switch (Application->MessageBox("Deseja gravar os dados?", "Mensagem", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES: CanClose = GravaDadosCliente(); break;
    case IDNO: break;
    default: CanClose = false; break;
  }
}

void TF_Entidade2_Cliente::FormClose(TObject*, TCloseAction& Action) {
  TQuery* e = F_Entidade2_Detalhe->qryEntidade;
  // With the controls switched off (a consultation) no owner or agent can be
  // added, so the user is not held here.
  const bool consulta = dbeCGC->ReadOnly();
  const TDateTime corte = EncodeDate(2004, 1, 5);
  // corte + 1 is midnight after the cut-off day, so a party registered at some hour of that day
  // itself is still exempt and the demand starts with the following day. A party without a
  // registration date is exempt as well.
  if (!consulta && !e->FieldByName("DATA_CADASTRO").IsNull() && e->FieldByName("DATA_CADASTRO").AsDateTime() >= corte + 1) {
    TQuery tipo;
    tipo.DatabaseName = "Data_Base";
    tipo.SQL().SetText("SELECT PROPRIETARIO, AGENTE_VENDA FROM ZELOR_FIN.TIPO_CADASTRO WHERE CODIGO = :CODIGO");
    tipo.ParamByName("CODIGO").SetAsString(Trim(ValorTexto(qryCliente, "CODIGO_TIPO_CADASTRO")));
    tipo.Open();
    // The registration type carries the demand. Once one of its two flags is 1, the checks for
    // owner and agent below are run; a type that is not found demands nothing.
    const bool exige = !tipo.IsEmpty() && (Numero(&tipo, "PROPRIETARIO") == 1 || Numero(&tipo, "AGENTE_VENDA") == 1);
    if (exige) {
      const Variant codigo = qryCliente->FieldByName("CODIGO_CLIENTE").Value();
      // Customer type 14 needs no owner but still needs an agent. The search goes to the table and
      // not to the list on screen, so an owner counts once it has been stored.
      if (Numero(qryCliente, "CODIGO_TIPO_CLIENTE") != 14 &&
          Nulo(Pergunta("SELECT 1 FROM ZELOR_FIN.CLIENTE_PROPRIETARIO WHERE CODIGO_CLIENTE = :C AND "
                        "ID_CLIENTE_PROPRIETARIO IS NOT NULL AND TO_CHAR(ID_CLIENTE_PROPRIETARIO) <> '0'",
                        {{"C", codigo}}))) {
        Aviso("É necessário incluir o proprietário");
        // caNone keeps the form open. Returning here also leaves the queries below open, which the
        // form goes on using.
        Action = caNone;
        return;
      }
      if (Nulo(Pergunta("SELECT 1 FROM ZELOR_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :C AND "
                        "ID_CLIENTE_REPRESENTANTE IS NOT NULL AND TO_CHAR(ID_CLIENTE_REPRESENTANTE) <> '0'",
                        {{"C", codigo}}))) {
        Aviso("É necessário incluir o Agente de Venda!");
        Action = caNone;
        return;
      }
    }
  }
  // Reached when the form really closes: prepared statements are released and the lists closed, so
  // no cursor is held while the form waits to be destroyed.
  qryCEP->Unprepare();
  qryCidade->Unprepare();
  qryFilial->Close();
  qryFilial->Unprepare();
  qryGrupoCliente->Close();
  qryLocalEntrega->Close();
  dbeLimiteCredito->SetEnabled(false);
  B_SolicitarCredito->SetEnabled(false);
}

// ------------------------------------------------------------------ addresses

bool TF_Entidade2_Cliente::ValidaCEPCobranca(const std::string& CEP) {
  if (ValorTexto(qryCliente, "TIPO_PESSOA") == "E") return true;
  if (Trim(CEP).empty()) return false;
  qryCEP->Close();
  qryCEP->ParamByName("CEP").SetAsString(CEP);
  qryCEP->Open();
  if (!qryCEP->IsEmpty()) return true;
  Informa("O CEP " + CEP + " não está cadastrado.");
  return false;
}

// Completes the billing address from its postal code, from the local tables or from the web
// service, depending on the configuration. It writes to the row, hence the test for edit state,
// and PageControl1Change calls it as well during an insertion.
void TF_Entidade2_Cliente::dbeCEPExit(TObject*) {
  if (!EmEdicao()) return;
  const std::string cep = ValorTexto(qryCliente, "CEP_COBRANCA");
  TF_Entidade2_Detalhe* ed = F_Entidade2_Detalhe;
  if (Numero(ed->Q_ConfigZelor, "UTILIZA_WEBSERVICE_CEP") != 1) {
    HabilitaEnderecoCobranca(true);
    // The street is offered just when the billing street is empty, so an address the user typed is
    // not replaced.
    if (!Trim(cep).empty() && ValidaCEPCobranca(cep) && EmEdicao() && Vazio(qryCliente, "ENDERECO_COBRANCA")) {
      const Variant rua = BuscaValorCampo("ZELOR_FIN.CEP", "LOGRADOURO", "CEP", "", Variant(cep));
      if (!Nulo(rua)) qryCliente->FieldByName("ENDERECO_COBRANCA").SetValue(rua);
    }
    qryCidade->Close();
    qryCidade->ParamByName("CEP").SetAsString(cep);
    qryCidade->Open();
    const bool achou = !qryCidade->IsEmpty();
    // A found city fills name and state. When it is not found, the two are blanked if credit
    // approval is in use, and otherwise keep their values.
    if (achou || Config("APROVACAO_LIMITE_CREDITO") == "1") {
      qryCliente->FieldByName("CIDADE_COBRANCA").SetAsString(achou ? ValorTexto(qryCidade, "DESCRICAO") : "");
      qryCliente->FieldByName("UF_COBRANCA").SetAsString(achou ? ValorTexto(qryCidade, "UF") : "");
    }
    if (!Trim(cep).empty() &&
        Nulo(Pergunta("SELECT 1 FROM ZELOR_FIN.CEP P, ZELOR_FIN.CIDADE C WHERE C.CODIGO = P.CODIGO_CIDADE "
                      "AND P.CEP = :CEP",
                      {{"CEP", Variant(cep)}})))
      Aviso("CEP Inválido!!");
    return;
  }
  TF_CEP* servico = ed->CEP();
  const int resposta = servico->Consulta(cep);
  // An answer of -1 means the postal code is unknown: accepted for type E, whose address the user
  // types, and otherwise ended by Abort. Other non-zero answers are reported as a failure of
  // communication.
  if (resposta == -1) {
    if (ValorTexto(qryCliente, "TIPO_PESSOA") == "E") return;
    Aviso("CEP não encontrado!");
    Abort();
  }
  if (resposta != 0) {
    Erro("Falha na Comunicação!");
    Abort();
  }
  // The postal code itself is not written back, since the user has just typed it.
  PreencheCobranca(servico->Dados, false);
}

// Copies an address into the billing fields, replacing what was there. comCEP is for callers that
// found the address by other means and need the postal code filled in too.
void TF_Entidade2_Cliente::PreencheCobranca(const TDadosCEP& dados, bool comCEP) {
  if (comCEP) qryCliente->FieldByName("CEP_COBRANCA").SetAsString(dados.CEP);
  qryCliente->FieldByName("ENDERECO_COBRANCA").SetAsString(dados.Endereco);
  qryCliente->FieldByName("BAIRRO_COBRANCA").SetAsString(dados.Bairro);
  qryCliente->FieldByName("CIDADE_COBRANCA").SetAsString(dados.Municipio);
  qryCliente->FieldByName("UF_COBRANCA").SetAsString(dados.UF);
  // A postal code of a whole town answers without street or district: the user types them.
  for (auto [e, vazio] : {std::pair<TDBEdit*, bool>{dbeEnderecoCobranca, Trim(dados.Endereco).empty()},
                          {dbeBairroCobranca, Trim(dados.Bairro).empty()}}) {
    e->SetEnabled(vazio);
    e->SetColor(vazio ? clWhite : clMenu);
  }
  // The house number is the part a postal code cannot supply, so the user continues there.
  Foca(dbeNumeroCobranca);
}

// City and state stay disabled whatever is asked, because they are derived from the postal code;
// typing them could make the address contradict it.
void TF_Entidade2_Cliente::HabilitaEnderecoCobranca(bool Habilita) {
  for (TDBEdit* e : {dbeEnderecoCobranca, dbeBairroCobranca}) {
    e->SetEnabled(Habilita);
    e->SetColor(Habilita ? clWindow : clMenu);
  }
  dbeCidadeCobranca->SetEnabled(false);
  dbeUFCobranca->SetEnabled(false);
}

void TF_Entidade2_Cliente::P_HorarioRecebimento() {
  cbHorarioRecebimento->Items()->Clear();
  Q_HorarioRecebimento->Close();
  Q_HorarioRecebimento->Open();
  for (Q_HorarioRecebimento->First(); !Q_HorarioRecebimento->Eof(); Q_HorarioRecebimento->Next())
    cbHorarioRecebimento->Items()->Add(Q_HorarioRecebimento->Fields()[0].AsString());
  // With no hour on record yet, the list gets one blank entry so that it is not empty when opened.
  if (Q_HorarioRecebimento->IsEmpty()) cbHorarioRecebimento->Items()->Add("");
  Q_HorarioRecebimento->Close();
}

// Lets through what can form a coordinate such as -23.5, along with a few control keys like
// backspace (8) and Enter (13). Setting Key to 0 swallows the keystroke.
void TF_Entidade2_Cliente::FiltraTeclaCoordenada(const std::string& Texto, char16_t& Key) {
  switch (Key) {
    case 3: case 22: case 24: case 8: case 13: case 15: case u'.': case u'-': break;
    default:
      if (Key < u'0' || Key > u'9') Key = 0;
      return;
  }
  // The sign is accepted as the first character and the point once: after "-23.5" a second point
  // or another minus is dropped. The test looks at the text before the key is added.
  if (Key == u'-' && !Texto.empty()) Key = 0;
  if (Key == u'.' && Texto.find('.') != std::string::npos) Key = 0;
}

void TF_Entidade2_Cliente::dbeCoordenadaKeyPress(TObject* Sender, char16_t& Key) {
  // The handler serves several edits, so it finds out which one is typing from the sender; a
  // sender that is no TDBEdit is ignored.
  auto* e = dynamic_cast<TDBEdit*>(static_cast<TComponent*>(Sender));
  if (!e) return;
  FiltraTeclaCoordenada(e->Text(), Key);
}

// ------------------------------------------------------------------ attachments

void TF_Entidade2_Cliente::btnAnexarArquivoClick(TObject*) {
  // The dialog lives just for this call: the smart pointer releases it after ShowModal, also when
  // an exception ends it.
  std::unique_ptr<TF_Entidade2_Cliente_Anexo> f(ui::Create<TF_Entidade2_Cliente_Anexo>(Application, &F_Entidade2_Cliente_Anexo));
  f->ShowModal();
}

// ------------------------------------------------------------------ dependants

void TF_Entidade2_Cliente::btnAdicionaDependenteClick(TObject*) {
  if (btnAdicionaDependente->Enabled()) F_Dependente->NovoRegistro(Q_Dependentes);
}

// The grid's double click calls this directly, past the button, so the button's state is tested
// here. The checks for an open and non-empty list protect the companies that keep no dependants,
// whose query is not opened.
void TF_Entidade2_Cliente::btnModificaDependenteClick(TObject*) {
  if (btnModificaDependente->Enabled() && Q_Dependentes->Active() && !Q_Dependentes->IsEmpty())
    F_Dependente->AlteraRegistro(Q_Dependentes);
}

void TF_Entidade2_Cliente::btnExcluiDependenteClick(TObject*) {
  if (btnExcluiDependente->Enabled() && Q_Dependentes->Active() && !Q_Dependentes->IsEmpty())
    F_Dependente->ExcluiRegistro(Q_Dependentes);
}

// ------------------------------------------------------------------ supplier informations

bool TF_Entidade2_Cliente::TipoInformacaoRestrito(const Variant& idTipo) {
  const Variant r = BuscaValorCampo("ZELOR_FIN.TIPO_INFORMACAO", "RESTRICAO_VALOR", "ID_TIPO_INFORMACAO", "", idTipo);
  return !Nulo(r) && r.AsString() == "1";
}

void TF_Entidade2_Cliente::btnAdicionaInformacaoClick(TObject*) {
  if (!btnAdicionaInformacao->Enabled()) return;
  F_Informacao->NovoRegistro(Q_Entidade2_Informacao);
}

// With an empty list there is no row to edit; the check comes before the dialog is touched.
void TF_Entidade2_Cliente::btnModificaInformacaoClick(TObject*) {
  if (!btnModificaInformacao->Enabled() || Q_Entidade2_Informacao->IsEmpty()) return;
  F_Informacao->AlteraRegistro(Q_Entidade2_Informacao);
}

void TF_Entidade2_Cliente::btnExcluiInformacaoClick(TObject*) {
  if (!btnExcluiInformacao->Enabled() || Q_Entidade2_Informacao->IsEmpty()) return;
  F_Informacao->ExcluiRegistro(Q_Entidade2_Informacao);
}

// ------------------------------------------------------------------ occurrences

void TF_Entidade2_Cliente::BotaoOcorrenciaClick(TObject* Sender) {
  // Gives up when the three buttons are off together, which is how a locked form looks. The double
  // click on the grid also arrives here.
  if (!btnAdicionaOcorrencia->Enabled() && !btnModificaOcorrencia->Enabled() && !btnExcluiOcorrencia->Enabled())
    return;
  // A pending customer is saved first if postal code and matrix document hold up, so the
  // occurrence has a stored customer to refer to. The tests stop at the first failure, so the user
  // sees one message at a time.
  if (EmEdicao() && ValidaCEPCobranca(ValorTexto(qryCliente, "CEP_COBRANCA")) && ValidaCNPJMatriz()) GravaDadosCliente();
  // Consultation type Z marks entries that are kept as a record: they cannot be deleted and open
  // for reading. The current row is judged before the buttons are told apart, as both branches
  // need it.
  const bool sefaz = !Q_Ocorrencia->IsEmpty() && ValorTexto(Q_Ocorrencia, "TIPO_CONSULTA") == "Z";
  if (Sender == btnExcluiOcorrencia) {
    if (Q_Ocorrencia->IsEmpty()) return;
    if (sefaz) {
      Erro("Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.");
      return;
    }
    ExcluiConfirmado(Q_Ocorrencia);
    return;
  }
  std::unique_ptr<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia> f(
      ui::Create<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia>(this));
  if (Sender == btnAdicionaOcorrencia) {
    f->NovoRegistro(Q_Ocorrencia);
  } else if (!Q_Ocorrencia->IsEmpty()) {
    // The read-only state is set before the record is opened, because the dialog shows the record
    // within AlteraRegistro.
    f->SomenteLeitura(sefaz);
    f->AlteraRegistro(Q_Ocorrencia);
  }
}

// Reads the attachment from the table, not from the list, so a file stored by another user
// meanwhile is found. Without a file name there is nothing to open.
void TF_Entidade2_Cliente::btnAbrirAnexoClick(TObject*) {
  if (!Q_Ocorrencia->Active() || Q_Ocorrencia->IsEmpty()) return;
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT NOME_ARQUIVO, ARQUIVO, ARQUIVO_OCORRENCIA FROM ZELOR_FIN.OCORRENCIA_CLIENTE "
                  "WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :S");
  q.ParamByName("S").SetValue(Q_Ocorrencia->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").Value());
  q.Open();
  if (q.IsEmpty() || Vazio(&q, "NOME_ARQUIVO")) {
    Informa("Não há aquivo em anexo! Verifique.");
    return;
  }
  // Two columns can hold the content. ARQUIVO_OCORRENCIA is used when filled, otherwise ARQUIVO;
  // if that is null too, the temporary file is written empty.
  TField& arquivo = q.FieldByName(q.FieldByName("ARQUIVO_OCORRENCIA").IsNull() ? "ARQUIVO" : "ARQUIVO_OCORRENCIA");
  AbreArquivo(GravaAnexoTemporario(q.FieldByName("NOME_ARQUIVO").AsString(),
                                   arquivo.IsNull() ? std::vector<uint8_t>() : arquivo.AsBytes()));
}

// ------------------------------------------------------------------ owners

void TF_Entidade2_Cliente::btnAdicionaProprietarioClick(TObject*) {
  // The customer is stored first, because the owner's row carries its code. When the save reports
  // false the dialog does not open.
  if (!GravaDadosCliente()) return;
  F_Proprietario->NovoRegistro(Q_Entidade2_Proprietario);
}

void TF_Entidade2_Cliente::btnModificaProprietarioClick(TObject*) {
  if (Q_Entidade2_Proprietario->IsEmpty()) return;
  // The share before the edit, which the post check subtracts from the stored sum. It must be
  // taken before the dialog can change the field.
  old_percentual = Numero(Q_Entidade2_Proprietario, "PERCENTUAL");
  F_Proprietario->AlteraRegistro(Q_Entidade2_Proprietario);
}

void TF_Entidade2_Cliente::btnExcluiProprietarioClick(TObject*) {
  if (Q_Entidade2_Proprietario->IsEmpty()) return;
  F_Proprietario->ExcluiRegistro(Q_Entidade2_Proprietario);
}

// Checks an owner before the row is cached: the document's form, that the owner is not the
// customer itself, the sum of the shares, and whether the person also owns other customers.
// Refusals are thrown as exceptions, which stop the post and leave the row in edit.
void TF_Entidade2_Cliente::Q_Entidade2_ProprietarioBeforePost(TDataSet& d) {
  const std::string documento = F_Proprietario->dbeCPF->Text();
  const bool aprovacao = Config("APROVACAO_LIMITE_CREDITO") == "1";
  if (Config("VALIDAR_CNPJ_CPF") == "1") {
    TDatabase* base = Q_Entidade2_Proprietario->Database();
    if (base && base->InTransaction()) base->Commit();
    const size_t n = documento.size();
    // The length tells which document was meant: 11 characters are checked as a CPF, 14 as a CNPJ,
    // 12 or 13 are reported as a faulty CNPJ and fewer than 11 as a faulty CPF.
    if (n == 12 || n == 13) throw Exception("CNPJ inválido !");
    if (n < 11) throw Exception("CPF inválido !");
    if (n == 11 && !components::CpfValido(ValorTexto(&d, "CPF"))) throw Exception("CPF inválido !");
    if (n == 14 && !components::CnpjValido(ValorTexto(&d, "CPF"))) throw Exception("CNPJ inválido !");
  }
  // The remaining checks apply when credit limits go through approval; without it, shares are not
  // summed and other ownerships are not looked for.
  if (!aprovacao) return;
  if (ValorTexto(&d, "CPF") == ValorTexto(F_Entidade2_Detalhe->qryEntidade, "CPF_CNPJ"))
    throw Exception("CPF/CNPJ Inválido !");
  const Variant soma = Pergunta("SELECT SUM(PERCENTUAL) FROM ZELOR_FIN.CLIENTE_PROPRIETARIO WHERE CODIGO_CLIENTE = :C",
                                {{"C", qryCliente->FieldByName("CODIGO_CLIENTE").Value()}});
  // The stored sum already includes the row being edited, with its former share. With 60 and 40
  // stored and the 40 changed to 30, the sum is 100 + 30 - 40 = 90. For a new owner of 10 it is
  // 110, as nothing is subtracted.
  double total = (Nulo(soma) ? 0.0 : soma.AsFloat()) + Numero(&d, "PERCENTUAL");
  if (d.State() == dsEdit) total -= old_percentual;
  // Shares are typed with decimals; compare them rounded to the column's places.
  total = std::round(total * 10000) / 10000;
  // More than 100 is refused, less than 100 just announced, since owners are entered one at a time
  // and the sum grows towards 100.
  if (total > 100) throw Exception("Percentual sobre participação Excede 100%");
  if (total < 100) MessageDlg("Percentual sobre participação não Excedeu 100%", mtWarning, Buttons({mbOK}));
  TQuery outros;
  outros.DatabaseName = "Data_Base";
  outros.SQL().SetText("SELECT CODIGO_CLIENTE FROM ZELOR_FIN.CLIENTE_PROPRIETARIO WHERE CPF = :CPF ORDER BY CODIGO_CLIENTE");
  outros.ParamByName("CPF").SetAsString(documento);
  outros.Open();
  std::string lista;
  // Puts the customers' codes into one text for the question, such as "12, 57"; the comma is added
  // from the second one on.
  for (outros.First(); !outros.Eof(); outros.Next())
    lista += (lista.empty() ? "" : ", ") + outros.FieldByName("CODIGO_CLIENTE").AsString();
  // The question appears when the document was found. An answer other than yes stops the post
  // through an exception without text, as the user has already decided and needs no further
  // message.
  if (!lista.empty() &&
      MessageDlg("O sócio " + ValorTexto(&d, "NOME") + " é também sócio do(s) seguinte(s) cliente(s): " + lista + "." +
                     " Deseja continuar o Cadastramento do mesmo?",
                 mtInformation, Buttons({mbYes, mbNo})) != mrYes)
    throw Exception("");
}

// ------------------------------------------------------------------ product lines

void TF_Entidade2_Cliente::btnAdicionaLinhaClick(TObject*) {
  if (!btnAdicionaLinha->Enabled()) return;
  // Stores a pending customer before the line is added, since the new line takes the customer's
  // code.
  if (EmEdicao()) GravaDadosCliente();
  // The destructor reloads the list however the method ends, by return or by exception, so the
  // grid shows what the database holds. It is declared before the dialog and therefore runs after
  // the dialog has been released.
  struct Rele {
    TF_Entidade2_Cliente* r;
    ~Rele() { r->AbrePorCliente(r->Q_Cliente_Linha); }
  } rele{this};
  // The dialog's errors reach the error form.
  std::unique_ptr<TF_Entidade2_ClienteLinha> f(ui::Create<TF_Entidade2_ClienteLinha>(nullptr));
  f->NovoRegistro(Q_Cliente_Linha);
}

void TF_Entidade2_Cliente::btnModificaLinhaClick(TObject*) {
  if (!btnModificaLinha->Enabled() || Q_Cliente_Linha->IsEmpty()) return;
  if (EmEdicao()) GravaDadosCliente();
  // Same reload as when adding. The local object takes the place of a call at the end, which an
  // exception from the dialog would skip.
  struct Rele {
    TF_Entidade2_Cliente* r;
    ~Rele() { r->AbrePorCliente(r->Q_Cliente_Linha); }
  } rele{this};
  std::unique_ptr<TF_Entidade2_ClienteLinha> f(ui::Create<TF_Entidade2_ClienteLinha>(nullptr));
  f->AlteraRegistro(Q_Cliente_Linha);
}

void TF_Entidade2_Cliente::btnExcluiLinhaClick(TObject*) {
  if (!btnExcluiLinha->Enabled() || Q_Cliente_Linha->IsEmpty()) return;
  // Goes straight to the confirmed deletion without saving the customer, since the line exists and
  // its key is all that is needed.
  ExcluiConfirmado(Q_Cliente_Linha);
}

// ------------------------------------------------------------------ collection instructions

void TF_Entidade2_Cliente::BotaoInstrucaoClick(TObject* Sender) {
  if (!btnAdicionaInstrucao->Enabled() && !btnModificaInstrucao->Enabled() && !btnExcluiInstrucao->Enabled()) return;
  // The customer is saved first; whatever the result, the row is put back into edit, the state in
  // which FormShow left the form. After a false result the list is not touched.
  const bool gravou = GravaDadosCliente();
  if (!EmEdicao()) qryCliente->Edit();
  if (!gravou) return;
  if (Sender == btnExcluiInstrucao) {
    if (!Q_Instrucao_Cliente->IsEmpty()) ExcluiConfirmado(Q_Instrucao_Cliente);
    return;
  }
  std::unique_ptr<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca> f(
      ui::Create<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca>(this));
  // Adding works on an empty list; modifying needs a row, so an empty list ends the call without
  // opening the dialog.
  if (Sender == btnAdicionaInstrucao)
    f->NovoRegistro(Q_Instrucao_Cliente);
  else if (!Q_Instrucao_Cliente->IsEmpty())
    f->AlteraRegistro(Q_Instrucao_Cliente);
}

// ------------------------------------------------------------------ collection species

bool TF_Entidade2_Cliente::ValidaEspeciePadraoUnica() {
  TQuery* q = Q_Especie_Cobranca;
  // The walk moves the cursor, so the current species is remembered and located again at the end.
  // The post handler depends on that when it calls Edit on the same row.
  const Variant atual = q->FieldByName("ID_ESPECIE_COBRANCA").Value();
  int padroes = 0;
  bool unica = true;
  for (q->First(); !q->Eof(); q->Next()) {
    // The counter rises just for rows marked as default: the first brings it to 1 and passes, the
    // second to 2 and triggers the message.
    if (Numero(q, "PADRAO") == 1 && ++padroes > 1) {
      Aviso("ATENÇÃO: É permitido informar apenas 1 (uma) Espécie de Cobrança como padrão! Por favor verifique.");
      unica = false;
      break;
    }
  }
  q->Locate("ID_ESPECIE_COBRANCA", atual);
  return unica;
}

void TF_Entidade2_Cliente::BotaoEspecieClick(TObject* Sender) {
  if (!btnAdicionaEspecie->Enabled() && !btnModificaEspecie->Enabled() && !btnExcluiEspecie->Enabled()) return;
  if (EmEdicao()) {
    // A party from abroad that is being inserted may lack a usable postal code, so it is saved
    // without one. For others an invalid code skips the save, yet the list can still be used.
    const bool cep = ValidaCEPCobranca(ValorTexto(qryCliente, "CEP_COBRANCA"));
    const bool exterior = ValorTexto(F_Entidade2_Detalhe->qryEntidade, "TIPO_ENTIDADE") == "E" &&
                          qryCliente->State() == dsInsert;
    if ((cep || exterior) && ValidaCNPJMatriz()) GravaDadosCliente();
    // Saving ends the edit, and the form works with a row in edit, so that state is restored
    // before the dialog opens.
    if (!EmEdicao()) qryCliente->Edit();
  }
  if (Sender == btnExcluiEspecie) {
    if (!Q_Especie_Cobranca->IsEmpty()) ExcluiConfirmado(Q_Especie_Cobranca);
    return;
  }
  std::unique_ptr<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca> f(
      ui::Create<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca>(this));
  // The same choice as in the other lists: adding needs no row, modifying needs one.
  if (Sender == btnAdicionaEspecie)
    f->NovoRegistro(Q_Especie_Cobranca);
  else if (!Q_Especie_Cobranca->IsEmpty())
    f->AlteraRegistro(Q_Especie_Cobranca);
}

// ------------------------------------------------------------------ families and groups

void TF_Entidade2_Cliente::AtualizaGridFamiliaGrupo(int CCliente, int CFamilia, int CGrupo) {
  // Reloads the list and returns to the given combination. If it is not there, for instance after
  // a deletion, the cursor goes to the last row.
  AbrePorCliente(qryGrupoCliente);
  if (!qryGrupoCliente->Locate("CODIGO_CLIENTE;CODIGO_FAMILIA;CODIGO_GRUPO",
                               {Variant(CCliente), Variant(CFamilia), Variant(CGrupo)}))
    qryGrupoCliente->Last();
}

void TF_Entidade2_Cliente::btnAdicionaGrupoClick(TObject*) {
  // The group's row needs a stored customer, so the save comes first; the row then returns to
  // edit, and a false result ends the call.
  const bool gravou = GravaDadosCliente();
  if (!EmEdicao()) qryCliente->Edit();
  if (!gravou) return;
  std::unique_ptr<TF_Entidade2_Cliente_Grupo> f(ui::Create<TF_Entidade2_Cliente_Grupo>(this, &F_Entidade2_Cliente_Grupo));
  // Declared after the dialog, so the list is reloaded before the dialog is released, whether it
  // closed normally or by an exception.
  struct Rele {
    TF_Entidade2_Cliente* r;
    ~Rele() { r->AbrePorCliente(r->qryGrupoCliente); }
  } rele{this};
  // The two -1 values stand where a family and a group would be passed when modifying; the flag
  // true asks for a new entry.
  f->PreparaDetalhe(qryCliente->FieldByName("CODIGO_CLIENTE").AsInteger(), -1, true, -1);
  f->ShowModal();
}

void TF_Entidade2_Cliente::btnModificaGrupoClick(TObject*) {
  if (qryGrupoCliente->IsEmpty()) return;
  // The key is copied before the dialog opens, because the reload afterwards loses the position in
  // the list.
  const int c = qryGrupoCliente->FieldByName("CODIGO_CLIENTE").AsInteger();
  const int fam = qryGrupoCliente->FieldByName("CODIGO_FAMILIA").AsInteger();
  const int g = qryGrupoCliente->FieldByName("CODIGO_GRUPO").AsInteger();
  std::unique_ptr<TF_Entidade2_Cliente_Grupo> f(ui::Create<TF_Entidade2_Cliente_Grupo>(this, &F_Entidade2_Cliente_Grupo));
  // Keeps the key by value and uses it when the method ends: the list is reopened and set on the
  // row that was being edited, if that combination still exists.
  struct Volta {
    TF_Entidade2_Cliente* r;
    int c, fam, g;
    ~Volta() {
      r->AbrePorCliente(r->qryGrupoCliente);
      r->qryGrupoCliente->Locate("CODIGO_CLIENTE;CODIGO_FAMILIA;CODIGO_GRUPO", {Variant(c), Variant(fam), Variant(g)});
    }
  } volta{this, c, fam, g};
  f->PreparaDetalhe(c, fam, false, g);
  f->ShowModal();
}

void TF_Entidade2_Cliente::btnExcluiGrupoClick(TObject*) {
  if (qryGrupoCliente->IsEmpty()) return;
  // The question names family and group, so the user can see which row is meant before it is
  // deleted.
  const std::string pergunta = "Deseja excluir esta linha (família " + ValorTexto(qryGrupoCliente, "DESCRICAO_FAMILIA") +
                               " e grupo " + ValorTexto(qryGrupoCliente, "DESCRICAO_GRUPO") + ")?";
  if (Application->MessageBox(pergunta, "Mensagem", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The list has no update object, so the row is deleted by its three-part key with a statement of
  // its own. It takes effect without a cache, and the reopening below shows it.
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("DELETE FROM ZELOR_FIN.GRUPO_CLIENTE WHERE CODIGO_CLIENTE = :C AND CODIGO_FAMILIA = :F AND "
                  "CODIGO_GRUPO = :G");
  q.ParamByName("C").SetValue(qryGrupoCliente->FieldByName("CODIGO_CLIENTE").Value());
  q.ParamByName("F").SetValue(qryGrupoCliente->FieldByName("CODIGO_FAMILIA").Value());
  q.ParamByName("G").SetValue(qryGrupoCliente->FieldByName("CODIGO_GRUPO").Value());
  q.ExecSQL();
  AbrePorCliente(qryGrupoCliente);
}

// ------------------------------------------------------------------ sales agents

void TF_Entidade2_Cliente::btnAdicionaAgenteClick(TObject*) {
  if (!btnAdicionaAgente->Enabled()) return;
  // Permission to maintain agents is asked for before anything is saved; without it Abort ends the
  // call silently.
  if (!F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente()) Abort();
  // The dialog opens if the customer was saved. The list is reloaded in either case, which also
  // brings in descriptions computed by the select.
  if (GravaDadosCliente()) F_Agente->NovoRegistro(Q_ClienteRepresentante);
  AbrePorCliente(Q_ClienteRepresentante);
}

void TF_Entidade2_Cliente::btnModificaAgenteClick(TObject*) {
  // The double click calls this directly, so the button's state and an empty list are tested
  // before the permission is asked for.
  if (!btnModificaAgente->Enabled() || Q_ClienteRepresentante->IsEmpty()) return;
  if (!F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente()) Abort();
  F_Agente->AlteraRegistro(Q_ClienteRepresentante);
}

// An agent is retired, not erased: the row receives a date and a user and vanishes from the list
// because the select skips rows with an exclusion date. The history stays, and
// AtualizaDataExclusaoAgente can bring the row back.
void TF_Entidade2_Cliente::btnExcluiAgenteClick(TObject*) {
  if (!btnExcluiAgente->Enabled() || Q_ClienteRepresentante->IsEmpty()) return;
  if (!F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente()) Abort();
  if (MessageDlg("Deseja excluir registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  TQuery agora;
  agora.DatabaseName = "Data_Base";
  // Date and user come from the database, so they do not depend on the workstation's clock or
  // login.
  agora.SQL().SetText("SELECT SYSDATE DATA, USER USUARIO FROM DUAL");
  agora.Open();
  Q_ClienteRepresentante->Edit();
  Q_ClienteRepresentante->FieldByName("DATA_EXCLUSAO").SetValue(agora.FieldByName("DATA").Value());
  Q_ClienteRepresentante->FieldByName("USUARIO_EXCLUSAO").SetValue(agora.FieldByName("USUARIO").Value());
  Q_ClienteRepresentante->Post();
  // The edit goes through the update statement, which includes the two exclusion columns. The
  // reload that follows is what removes the agent from the grid.
  Q_ClienteRepresentante->ApplyUpdates();
  Q_ClienteRepresentante->CommitUpdates();
  AbrePorCliente(Q_ClienteRepresentante);
}

// When an agent is added who was retired earlier, the old row is revived instead of a second one
// being inserted. The result true tells the caller that the insertion under way has been dropped;
// false means it should go on.
bool TF_Entidade2_Cliente::AtualizaDataExclusaoAgente(double p_codigo_cliente, double p_codigo_representante) {
  const Variant id = Pergunta(
      "SELECT ID_CLIENTE_REPRESENTANTE FROM ZELOR_FIN.CLIENTE_REPRESENTANTE WHERE CODIGO_CLIENTE = :C AND "
      "CODIGO_REPRESENTANTE = :R AND DATA_EXCLUSAO IS NOT NULL",
      {{"C", Variant(p_codigo_cliente)}, {"R", Variant(p_codigo_representante)}});
  // Acts just while a row is being inserted. Without a retired row for this pair of customer and
  // agent there is nothing to revive.
  if (Nulo(id) || Q_ClienteRepresentante->State() != dsInsert) return false;
  TQuery q;
  q.DatabaseName = "Data_Base";
  // The block commits on its own, so the revival is final at this point and does not wait for the
  // customer to be saved.
  q.SQL().SetText(
      "BEGIN UPDATE ZELOR_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = NULL, USUARIO_EXCLUSAO = NULL "
      "WHERE ID_CLIENTE_REPRESENTANTE = :ID AND DATA_EXCLUSAO IS NOT NULL; COMMIT; END;");
  q.ParamByName("ID").SetValue(id);
  q.ExecSQL();
  // The new row is discarded from the buffer and the cache before the list is reopened; otherwise
  // it could still be applied as a duplicate of the revived one.
  Q_ClienteRepresentante->Cancel();
  Q_ClienteRepresentante->CancelUpdates();
  AbrePorCliente(Q_ClienteRepresentante);
  return true;
}

void TF_Entidade2_Cliente::btnDetalhesAgenteClick(TObject*) {
  if (Q_ClienteRepresentante->IsEmpty()) return;
  TF_Entidade2_Detalhe* ed = F_Entidade2_Detalhe;
  // The party's key is noted first, because the editor is about to be pointed at the agent and its
  // query will no longer give the customer.
  const int cliente = ed->qryEntidade->FieldByName("ID_ENTIDADE").AsInteger();
  // The party editor serves the agent's screen for a moment, then the customer again.
  struct Volta {
    TF_Entidade2_Detalhe* ed;
    int id;
    // Destructors may not throw by default, and an exception from PreparaDetalhe would end the
    // program. noexcept(false) lets it out, and the count makes sure this happens just when no
    // other exception is already travelling.
    ~Volta() noexcept(false) {
      try {
        ed->PreparaDetalhe(id, false);
      } catch (...) {
        if (std::uncaught_exceptions() == 0) throw;
      }
    }
  } volta{ed, cliente};
  // Called after volta exists, so the editor returns to the customer even if preparing the agent
  // fails halfway. The screen created next is destroyed before volta and so does not see the
  // change back.
  ed->PreparaDetalhe(Q_ClienteRepresentante->FieldByName("ID_ENTIDADE").AsInteger(), false);
  std::unique_ptr<TForm> tela(entidade::CriaTela("TF_Entidade2_Representante", this));
  // The agent's screen is for reading here: its controls are switched off and the exit button, if
  // it has one, is switched on again.
  HabilitaControles(tela.get(), false);
  if (auto* sair = dynamic_cast<TControl*>(tela->FindComponent("B_Sair"))) sair->SetEnabled(true);
  tela->ShowModal();
}

// ------------------------------------------------------------------ delivery places

void TF_Entidade2_Cliente::btnAdicionaLocalClick(TObject*) {
  if (!btnAdicionaLocal->Enabled()) return;
  // Stores a pending customer first; the insert handler of the places copies the customer's code
  // into the new row.
  if (EmEdicao()) GravaDadosCliente();
  std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> f(ui::Create<TF_Entidade2_Cliente_Local_Entrega>(this));
  f->NovoRegistro(qryLocalEntrega);
}

void TF_Entidade2_Cliente::btnModificaLocalClick(TObject*) {
  if (!btnModificaLocal->Enabled() || qryLocalEntrega->IsEmpty()) return;
  // The customer is saved before modifying as well, so that both are not left pending at once.
  if (EmEdicao()) GravaDadosCliente();
  std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> f(ui::Create<TF_Entidade2_Cliente_Local_Entrega>(this));
  f->AlteraRegistro(qryLocalEntrega);
}

void TF_Entidade2_Cliente::btnExcluiLocalClick(TObject*) {
  if (!btnExcluiLocal->Enabled()) return;
  // The message is shown here, unlike when modifying, where an empty list ends the call silently.
  // The deletion itself is left to the dialog.
  if (qryLocalEntrega->IsEmpty()) {
    Application->MessageBox("Não existe nenhum registro para ser excluído!", ".:: Advertência ::.", MB_ICONWARNING);
    return;
  }
  std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> f(ui::Create<TF_Entidade2_Cliente_Local_Entrega>(this));
  f->ExcluiRegistro(qryLocalEntrega);
}

// ------------------------------------------------------------------ child dialogs

void entidade::AplicaNaTransacao(TQuery* q) {
  try {
    q->ApplyUpdates();
  } catch (...) {
    if (q->Active() && q->State() != dsEdit && q->State() != dsInsert) q->Edit();
    throw;
  }
  q->CommitUpdates();
}

// Shared closing question of the child dialogs. A query that is not in edit or insertion closes
// without asking. CanClose is just changed to false, by cancelling, so the caller must have set it
// to true before.
void entidade::PerguntaAoFechar(TQuery* q, bool& CanClose) {
  if (q->State() != dsEdit && q->State() != dsInsert) return;
  switch (Application->MessageBox("Deseja gravar os dados?", "Mensagem", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    // If applying fails, the exception leaves this function and the closing is interrupted with
    // the row back in edit.
    case IDYES: AplicaNaTransacao(q); break;
    case IDNO:
      // Cancel drops the row being edited and CancelUpdates what was posted to the cache; leaving
      // out the second would let those changes go along with the next apply.
      q->Cancel();
      q->CancelUpdates();
      break;
    default: CanClose = false; break;
  }
}

// ------------------------------------------------------------------ consultation

void entidade::ConsultaCliente(TComponent* owner, int idEntidade) {
  // Released in reverse order whatever happens, the rollback first.
  struct Fecho {
    // The registry uses the editor and the editor is prepared from the list, so the forms are
    // created in this order and released in the opposite one.
    std::unique_ptr<TF_Entidade2> lista;
    std::unique_ptr<TF_Entidade2_Detalhe> editor;
    std::unique_ptr<TF_Entidade2_Cliente> registro;
    // The order is spelt out, with the rollback while the editor's connection can still be
    // reached. Showing the registry puts its row into edit, and whatever was written within the
    // open transaction is undone here, so a consultation leaves no trace.
    ~Fecho() {
      try {
        if (editor && editor->qryEntidade->Active()) {
          TDatabase* base = editor->qryEntidade->Database();
          if (base && base->InTransaction()) base->Rollback();
        }
      } catch (...) {
        // A failed rollback must not hide the error on its way out.
      }
      registro.reset();
      editor.reset();
      lista.reset();
    }
  } f;
  // The list form is driven as a user would do it: shown, set to a column and the operator =,
  // given the number and searched. The column is chosen by position, so a change in the order of
  // ComboBox1 would make this search another column.
  f.lista.reset(ui::Create<TF_Entidade2>(Application, &F_Entidade2));
  f.lista->FormShow(f.lista.get());
  f.lista->ComboBox1->SetItemIndex(19);
  f.lista->ComboBox2->SetItemIndex(f.lista->ComboBox2->Items()->IndexOf("="));
  f.lista->Word_Search->SetText(std::to_string(idEntidade));
  f.lista->B_PesquisaClick(f.lista->B_Pesquisa);
  // When the search finds nothing the editor is prepared with 0, so the forms still open, without
  // a party.
  const int id = f.lista->qryEntidades->IsEmpty() ? 0 : f.lista->qryEntidades->FieldByName("ID_ENTIDADE").AsInteger();
  f.editor.reset(ui::Create<TF_Entidade2_Detalhe>(owner, &F_Entidade2_Detalhe));
  f.editor->PreparaDetalhe(id, false);
  f.registro.reset(ui::Create<TF_Entidade2_Cliente>(owner, &F_Entidade2_Cliente));
  TF_Entidade2_Cliente* r = f.registro.get();
  // The steps of FormShow run now, with the controls in their normal state. OnShow is then
  // replaced, so the lock below comes after the steps that switch controls on and is not undone by
  // them.
  r->FormShow(r);
  r->OnShow = [r](TObject*) {
    HabilitaControles(r, false);
    // Leaving must remain possible once everything is switched off. FormClose recognises this
    // state by the read-only document edit and does not demand an owner or agent.
    r->B_Sair->SetEnabled(true);
  };
  r->ShowModal();
}
