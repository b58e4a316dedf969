/*
 * Searches customer pre-registrations that are still pending and carries the chosen one through
 * approval or cancellation. The constructor builds the query, its update statement and the grid;
 * FormShow keeps the query text as the base from which B_LocalizaClick composes each search.
 * Approval runs a database procedure and then opens the party in its editor, while cancellation
 * edits the row in the query itself and sends it through the update statement. Both end by running
 * the search again, so the list is read afresh.
 */
#include "customer/U_ConsultaPreCadastroEntidade.h"

#include <memory>

#include "customer/U_Entidade2_Detalhe.h"
#include "customer/U_PreCadastroEntidadeMotivoCancelamento.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/SqlMarkers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {
// Each name serves as the column to write and as the parameter that takes the row's current value.
// The key is left out because it is used only in the WHERE clause, and computed aliases such as
// CPF_CNPJ_FORMATADO must stay out because the updated table has no such column.
const char* const kColunas[] = {
    "ID_ENTIDADE", "RAZAO_SOCIAL", "FANTASIA", "ENDERECO", "ENDERECO_NUMERO", "ENDERECO_COMPLEMENTO", "ENDERECO_BAIRRO",
    "CIDADE", "CEP", "UF", "ID_PAIS", "E_MAIL", "CAIXA_POSTAL", "FONE", "FAX", "CELULAR", "CONTATO", "TIPO_ENTIDADE",
    "CPF_CNPJ", "RG_INSCRICAO", "INSCRICAO_MUNICIPAL", "DATA_EFETIVACAO", "DATA_CADASTRO", "DATA_NASCIMENTO",
    "DATA_CANCELAMENTO", "SITUACAO", "MOTIVO_CANCELAMENTO", "SUGESTAO_LIMITE_CREDITO", "SEQUENCIAL_REGIAO_VENDA",
    "SEQUENCIAL_TABELA_PRECO", "USUARIO_CRIACAO", "OBSERVACAO", "CODIGO_REPRESENTANTE", "USUARIO_CRIACAO_EFETIVA"};

// Gives SET ID_ENTIDADE = :ID_ENTIDADE, RAZAO_SOCIAL = :RAZAO_SOCIAL and so on. The OLD_ prefix
// makes TUpdateSQL bind the key as it was fetched.
std::string UpdateMainTable() {
  std::string s = "UPDATE ZELOR_VEN.ENTIDADE_PRE_CADASTRO SET ";
  bool primeira = true;
  for (const char* c : kColunas) {
    s += std::string(primeira ? "" : ", ") + c + " = :" + c;
    primeira = false;
  }
  return s + " WHERE ID_ENTIDADE_PRE_CADASTRO = :OLD_ID_ENTIDADE_PRE_CADASTRO";
}
}  // namespace

TF_ConsultaPreCadastroEntidade::TF_ConsultaPreCadastroEntidade(TComponent* owner) : TF_Single_Form5(owner) {
  SetCaption("Consulta Pré Cadastro de Clientes");
  // The (+) joins keep a row whose country, agent, region or price table is missing. The employee
  // row of the connected user is a plain join, so a user without one sees nothing; the permission
  // flag at 1 shows all pending rows, otherwise just the user's own. Without an agent, code || '-'
  // || name yields a bare '-', which DECODE turns into null. The TMP wrapper lets a search filter
  // on inner aliases such as CPF_CNPJ_FORMATADO.
  MainTable = make<TQuery>("MainTable").Database("Data_Base").Sql(R"(SELECT TMP.*,
       DECODE(TMP.DADOS_REPRESENTANTE, '-', NULL, TMP.DADOS_REPRESENTANTE) DESCRICAO_REPRESENTANTE
  FROM (SELECT P.*, PA.CODIGO_PAIS, PA.DESCRICAO DESCRICAO_PAIS, R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE,
               R.NOME_FANTASIA NOME_FANTASIA_AGENTE, RV.NOME DESCRICAO_REGIAO_VENDA, TP.NUMERO_TABELA,
               TP.DESCRICAO DESCRICAO_TABELA_PRECO,
               SUBSTR(DECODE(P.TIPO_ENTIDADE, 'J', ZELOR.FORMATA_CNPJ(P.CPF_CNPJ), 'F', ZELOR.FORMATA_CPF(P.CPF_CNPJ),
                             P.CPF_CNPJ), 1, 20) CPF_CNPJ_FORMATADO,
               P.CODIGO_REPRESENTANTE || '-' || R.NOME_FANTASIA DADOS_REPRESENTANTE
          FROM ZELOR_VEN.ENTIDADE_PRE_CADASTRO P, ZELOR_FIS.PAIS PA, ZELOR_FIN.REPRESENTANTE R,
               ZELOR_FIN.REGIAO_VENDA RV, ZELOR_VEN.TABELA_PRECO TP, ZELOR_RH.FUNCIONARIO U
         WHERE P.SITUACAO = 'P'
           AND PA.ID_PAIS(+) = P.ID_PAIS
           AND R.CODIGO_REPRESENTANTE(+) = P.CODIGO_REPRESENTANTE
           AND RV.SEQUENCIAL_REGIAO_VENDA(+) = P.SEQUENCIAL_REGIAO_VENDA
           AND TP.SEQUENCIAL_TABELA_PRECO(+) = P.SEQUENCIAL_TABELA_PRECO
           AND U.USERNAME = USER
           AND (NVL(U.PERMITE_EFETIVAR_PRE_CAD_ENTID, 0) = 1 OR P.USUARIO_CRIACAO = USER)) TMP)");
  // A joined query cannot write its rows directly, so posted changes wait in the cache until
  // ApplyUpdates runs ModifySQL for them.
  MainTable->CachedUpdates = true;
  UPD_MainTable = make<TUpdateSQL>("UPD_MainTable");
  UPD_MainTable->ModifySQL.SetText(UpdateMainTable());
  MainTable->SetUpdateObject(UPD_MainTable);
  DS_MainTable = make<TDataSource>("DS_MainTable").DataSet(MainTable);
  cmbCampo = make<TComboBox>("cmbCampo").Parent(this).Style(csDropDownList);
  cmbOperador = make<TComboBox>("cmbOperador").Parent(this).Style(csDropDownList)
                    .Items({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  edtConteudo = make<TEdit>("edtConteudo").Parent(this).CharCase(ecUpperCase);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(this).DataSource(DS_MainTable).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"ID_ENTIDADE_PRE_CADASTRO", "Pré Cadastro"},
                               {"ID_ENTIDADE", "Entidade"}, {"RAZAO_SOCIAL", "Razão Social"},
                               {"FANTASIA", "Nome Fantasia"}, {"CPF_CNPJ_FORMATADO", "CPF/CNPJ"},
                               {"RG_INSCRICAO", "Inscrição Estadual"}, {"DESCRICAO_REPRESENTANTE", "Agente"},
                               {"USUARIO_CRIACAO", "Usuário Pré Cad."}, {"USUARIO_CRIACAO_EFETIVA", "Usuário Criação"},
                               {"DATA_EFETIVACAO", "Data Efetivação"}, {"DATA_CANCELAMENTO", "Data Cancelamento"},
                               {"SITUACAO", "SITUACAO"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
    // Hidden columns are skipped when FormShow fills the search fields, but the field remains in
    // the query for B_CancelarClick to test and set.
    if (std::string(campo) == "SITUACAO") c->SetVisible(false);
  }
  B_Localiza = BotaoBarra("B_Localiza", "&Localiza", "Localizar Registros")
                   .OnClick(this, &TF_ConsultaPreCadastroEntidade::B_LocalizaClick);
  B_Efetivar = BotaoBarra("B_Efetivar", "&Efetivar", "Efetivar Pré Cadastro de Cliente")
                   .OnClick(this, &TF_ConsultaPreCadastroEntidade::B_EfetivarClick);
  B_Cancelar = BotaoBarra("B_Cancelar", "&Cancelar", "Cancelar Pré Cadastro de Cliente ")
                   .OnClick(this, &TF_ConsultaPreCadastroEntidade::B_CancelarClick);
}

void TF_ConsultaPreCadastroEntidade::FormShow(TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  cmbCampo->Items()->Clear();
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
    if (DBGrid1->Columns()[i]->Visible()) cmbCampo->Items()->Add(DBGrid1->Columns()[i]->Title().Caption);
  // Index 1 is the second visible title, "Entidade"; operator 0 is "Contendo".
  cmbCampo->SetItemIndex(1);
  cmbOperador->SetItemIndex(0);
  // Every search appends its WHERE and ORDER BY to a copy of this text, so conditions do not pile
  // up from one click to the next.
  textoBase_ = MainTable->SQL().Text();
}

void TF_ConsultaPreCadastroEntidade::B_LocalizaClick(TObject*) {
  std::string campo;
  // Turns the chosen title back into its field name. Titles must stay distinct: if two columns
  // shared one, the last would win.
  for (int i = 0; i < DBGrid1->Columns().Count(); ++i)
    if (DBGrid1->Columns()[i]->Title().Caption == cmbCampo->Text()) campo = DBGrid1->Columns()[i]->FieldName();
  MainTable->Close();
  std::string sql = textoBase_;
  // Capitals match the UPPER() put around the column. Blank text means no filter, so all rows the
  // user may see are listed.
  const std::string valor = UpperCase(Trim(edtConteudo->Text()));
  const bool filtra = !valor.empty() && !campo.empty();
  if (filtra) {
    // The column is one of the grid's own; the value goes as a parameter.
    const std::string coluna = "UPPER(TMP." + campo + ")";
    // With "Iniciado" and FANTASIA the predicate is UPPER(TMP.FANTASIA) LIKE :CONTEUDO || '%'. The
    // symbols are used as chosen and compare text, so '10' comes before '9'.
    const std::string op = cmbOperador->Text();
    std::string predicado = op == "Contendo"     ? coluna + " LIKE '%' || :CONTEUDO || '%'"
                            : op == "Iniciado"   ? coluna + " LIKE :CONTEUDO || '%'"
                            : op == "Finalizado" ? coluna + " LIKE '%' || :CONTEUDO"
                                                 : coluna + " " + op + " :CONTEUDO";
    // This alias is created by the outer SELECT, and Oracle does not let the WHERE of the same
    // SELECT use it; the expression behind it is put in its place.
    if (campo == "DESCRICAO_REPRESENTANTE")
      predicado = StringReplace(predicado, "TMP.DESCRICAO_REPRESENTANTE",
                                "DECODE(TMP.DADOS_REPRESENTANTE, '-', NULL, TMP.DADOS_REPRESENTANTE)", {});
    sql += "\n WHERE " + predicado;
  }
  sql += "\n ORDER BY TMP.ID_ENTIDADE_PRE_CADASTRO";
  db::ReplaceSql(*MainTable, sql);
  // The parameter exists only when the predicate was added, hence the same test.
  if (filtra) MainTable->ParamByName("CONTEUDO").SetAsString(valor);
  MainTable->Open();
}

void TF_ConsultaPreCadastroEntidade::B_EfetivarClick(TObject*) {
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  const Variant chave = MainTable->FieldByName("ID_ENTIDADE_PRE_CADASTRO").Value();
  try {
    {
      TQuery q;
      q.DatabaseName = "Data_Base";
      // The commit is part of the block, so the approval is already permanent when the editor
      // opens and closing the editor does not undo it.
      q.SQL().SetText("begin\n  ZELOR_VEN.PKG_ENTIDADE.efetivar_pre_cadastro_cliente(:ID_ENTIDADE_PRE_CADASTRO);\n"
                      "  commit;\nend;");
      q.ParamByName("ID_ENTIDADE_PRE_CADASTRO").SetValue(chave);
      q.ExecSQL();
    }
    // The call hands back no id, so it is read from the pre-registration row; a null or
    // non-numeric value becomes 0.
    const Variant id = BuscaValorCampo("ZELOR_VEN.ENTIDADE_PRE_CADASTRO", "ID_ENTIDADE", "ID_ENTIDADE_PRE_CADASTRO", "", chave);
    std::unique_ptr<TF_Entidade2_Detalhe> editor(ui::Create<TF_Entidade2_Detalhe>(this, &F_Entidade2_Detalhe));
    editor->PreparaDetalhe(VarIsNull(id) ? 0 : StrToIntDef(VarToStr(id), 0), false);
    editor->situacao = "A";
    editor->ShowModal();
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    MessageDlg("Falha ao efetivar Pré Cadastro de Cliente.\n" + e.Message(), mtError, Buttons({mbOK}));
  }
  B_LocalizaClick(this);
}

void TF_ConsultaPreCadastroEntidade::B_CancelarClick(TObject*) {
  if (!B_Cancelar->Enabled() || !MainTable->Active() || MainTable->IsEmpty()) return;
  std::unique_ptr<TF_PreCadastroEntidadeMotivoCancelamento> dialogo(
      ui::Create<TF_PreCadastroEntidadeMotivoCancelamento>(this));
  if (MainTable->FieldByName("SITUACAO").AsString() != "P") {
    MessageDlg("ATENÇÃO! Somente poderá ser cancelado um Pré Cadastro que esteja com a situação Pendente. Por favor "
               "verifique.",
               mtError, Buttons({mbOK}));
    return;
  }
  // The row enters edit state before the reason is asked, so both outcomes of the dialog have to
  // end it, with Post or with Cancel.
  MainTable->Edit();
  if (dialogo->ShowModal() == mrOk) {
    MainTable->FieldByName("MOTIVO_CANCELAMENTO").SetAsString(dialogo->mmMotivoCancelamento->Text());
    MainTable->FieldByName("DATA_CANCELAMENTO").SetAsDateTime(DataServidor());
    MainTable->FieldByName("SITUACAO").SetAsString("C");
    MainTable->Post();
    // The order counts: Post puts the row in the cache, ApplyUpdates sends it to the database, and
    // CommitUpdates then clears the applied change from the cache.
    MainTable->ApplyUpdates();
    MainTable->CommitUpdates();
  } else {
    MainTable->Cancel();
  }
  dialogo.reset();
  B_LocalizaClick(this);
}
