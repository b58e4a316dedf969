// The outbound-invoice returns tab: the reduction of the receivable title,
// the cancellation of a granted reduction, and the return compensation.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// A code's exit check: its description under a condition; refused codes clear the named columns.
struct Verificacao {
  // Field of the main record whose value is checked. The exit handler also compares this name to
  // pick its two special cases, CONTA_BANCARIA and INSTRUCAO_COB_CANCELAMENTO, so a rename here
  // must be made there too.
  const char* Campo;
  // The description has to be the first column, because Primeiro reads only that one. Further
  // columns may follow, as in the collection instruction row.
  const char* Sql;             // the description for :CODIGO
  const char* Descricao;       // the column it goes to
  const char* Aviso;           // empty: never refused
  std::vector<const char*> Limpa;
  bool LimpaVazio;             // an empty edit clears them too
};

// Runs a lookup on its own session query and hands back the first column of the first row. Null
// comes back both when no row matches and when the column itself is null, so callers cannot tell
// the two apart.
Variant Primeiro(const std::string& sql, const Variant& codigo) {
  ConsultaSessao c;
  c.q.SQL().SetText(sql);
  c.q.ParamByName("CODIGO").SetValue(codigo);
  c.q.Open();
  return c.q.IsEmpty() ? Variant(Null) : c.q.Fields()[0].Value();
}

}  // namespace

// Turns the account number a user types into the key of the account row, within one company.
// Returns 0 when that company has no such account.
double TF_ParametrosVendaDetalhe::retornaContaCorrente(double P_NumeroConta, double P_Empresa) {
  ConsultaSessao c;
  c.q.SQL().SetText(
      "SELECT SEQUENCIAL_CONTA_CORRENTE FROM ZELOR_FIN.CONTA_CORRENTE\n"
      " WHERE NUMERO_CONTA = :NUMERO AND CODIGO_EMPRESA = :EMPRESA");
  // The number is bound as text, so 1234.0 is compared as "1234".
  c.q.ParamByName("NUMERO").SetAsString(FloatToStr(P_NumeroConta));
  c.q.ParamByName("EMPRESA").SetAsFloat(P_Empresa);
  c.q.Open();
  return c.q.IsEmpty() ? 0 : c.q.Fields()[0].AsFloat();
}

// Builds the controls of the returns tab and then wires each code edit to its check and its search
// button. The sheet, DBCheckBox16, DBEdit95 to DBEdit97 and their buttons are used here without
// being created, so they must exist before this runs.
void TF_ParametrosVendaDetalhe::CriaAbaDevolucao() {
  // Without the main form the source is null and the controls are created unbound.
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  TTabSheet* aba = tsDevolucaoNotaSaida;
  // The flags are stored as "1" and "0", so the bound columns must accept those two values.
  auto marca = [this, ds, aba](const char* nome, const char* caption, const char* campo) {
    return make<TDBCheckBox>(nome).Parent(aba).Caption(caption).DataSource(ds).DataField(campo)
        .With([](TDBCheckBox& c) {
          c.SetValueChecked("1");
          c.SetValueUnchecked("0");
        })
        .Get();
  };
  // The label takes the edit's name with a prefix, for instance lblDBEDT_Conta, which keeps
  // component names distinct on the form.
  auto edita = [this, ds, aba](const char* nome, const char* rotulo, const char* campo) {
    make<TLabel>(std::string("lbl") + nome).Parent(aba).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(aba).DataSource(ds).DataField(campo).Get();
  };
  // Shows a description that the exit handlers write into the record. It is read-only, grey and
  // skipped by Tab, since its text follows from the code beside it.
  auto descricao = [this, ds, aba](const char* campo) {
    TDBEdit* e = make<TDBEdit>(std::string("dbe") + campo).Parent(aba).DataSource(ds).DataField(campo).ReadOnly(true)
                     .Get();
    e->SetTabStop(false);
    e->SetColor(clBtnFace);
    return e;
  };
  Label_TipoBaixaDevolucao = make<TLabel>("Label_TipoBaixaDevolucao").Parent(aba).Caption("Tipo Baixa").Get();
  DBEdit23 = make<TDBEdit>("DBEdit23").Parent(aba).DataSource(ds).DataField("CODIGO_BAIXA_DEVOLUCAO").Get();
  btnTipoBaixaDevolucao = make<TSpeedButton>("btnTipoBaixaDevolucao").Parent(aba).Get();
  dbeDescBaixaDevolucao = descricao("DESCRICAO_BAIXA_DEVOLUCAO");
  marca("DBCheckBox43", "Incluir Número Nota Venda Na Observação do Registro de Entrada", "INCLUIR_NOTA_DEV_REG_ENTRADA");
  marca("DBCheckBox45", "Incluir Fretes", "INCLUIR_FRETES");
  marca("DBCheckBox77", "Manter a Rastreabilidade das Caixas Expedidas ao Refaturar", "RASTREABILIDADE_REFATURAMENTO");
  marca("chkPermitirNFeNaoAutorizada", "Permitir NFe's não autorizadas", "PERMITE_NFE_NAO_AUTORIZADA_DEV");
  marca("ckbDescontoAcordoComercial",
        "Realizar Automaticamente a Devolução de Desconto do Acordo Comercial (Nota de Entrada)",
        "GERA_DESC_TIT_ACORDO_COMERCIAL");
  marca("DBCheckBoxPermiteDevolucaoUmBoAberto", "Permite Expedir Etiquetas com um processo de Dovolução em Aberto",
        "EXPEDIR_COM_UMA_DEV_PENDENTE");
  marca("chkIncluirBODanfe", "Incluir Número do Boletim de Ocorrência nos Dados Adicionais do DANFE",
        "ADD_BO_INFORM_ADICIONAIS_NFE");
  descricao("DESC_CANC_COBRANCA_TITULO");
  descricao("DESC_OCORRENCIA_CANCELAMENTO");
  descricao("DESC_ESPECIE_CANCEL");
  DBEDT_Conta = edita("DBEDT_Conta", "Conta Bancária", "CONTA_BANCARIA");
  descricao("DESCRICAO_CONTA");
  DBEDT_BaixaReceber = edita("DBEDT_BaixaReceber", "Tipo Baixa Receber", "TIPO_BAIXA_COMPEN_DEV_RECEBER");
  descricao("DESCRICAO_RECEBER");
  DBEDT_BaixaPagar = edita("DBEDT_BaixaPagar", "Tipo Baixa Pagar", "TIPO_BAIXA_COMPEN_DEV_PAGAR");
  descricao("DESCRICAO_PAGAR");
  DBEQuebraPeso = edita("DBEQuebraPeso", "Peso limite para Ajuste Estoque Automático", "LIMITE_QUEBRA_PESO");
  DBCheckBox16->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox16Click);
  DefinePasso("DBCheckBox16Click", [this] { DBCheckBox16Click(DBCheckBox16); });

  // Static because the exit and click handlers keep pointers into this table long after the method
  // has returned. The row order must match the pesquisas table below, as the two are paired by
  // index.
  static const Verificacao kVerificacoes[] = {
      {"CODIGO_BAIXA_DEVOLUCAO", "SELECT DESCRICAO FROM ZELOR_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :CODIGO",
       "DESCRICAO_BAIXA_DEVOLUCAO", "", {}, false},
      {"INSTRUCAO_COB_CANCELAMENTO",
       "SELECT DESCRICAO, GERA_ESTORNO_COMISSAO FROM ZELOR_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = "
       ":CODIGO AND CAMPO_MODIFICACAO = 'A' AND TIPO_MODIFICACAO = 'S'",
       "DESC_CANC_COBRANCA_TITULO", "Instrução de cobrança inválida ou não cadastrada como abatimento!",
       {"INSTRUCAO_COB_CANCELAMENTO", "DESC_CANC_COBRANCA_TITULO"}, false},
      {"OCORRENCIA_PAGAR_CANCELAMENTO",
       "SELECT DESCRICAO FROM ZELOR_FIN.OCORRENCIA_PAGAR WHERE ID_OCORRENCIA_PAGAR = :CODIGO AND CAMPO_MODIFICACAO = 'A'",
       "DESC_OCORRENCIA_CANCELAMENTO", "Ocorrência titulo pagar inválida ou não cadastrada como abatimento!",
       {"OCORRENCIA_PAGAR_CANCELAMENTO", "DESC_OCORRENCIA_CANCELAMENTO"}, false},
      {"CODIGO_ESPECIE_CREDITO",
       "SELECT NOME FROM ZELOR_FIN.ESPECIE_COMISSAO WHERE CODIGO_ESPECIE = :CODIGO AND OPERACAO = 'C'",
       "DESC_ESPECIE_CANCEL", "Espédie inválida ou não cadastrada como crédito!",
       {"ESPECIE_COMISSAO_CANCELAMENTO", "DESC_ESPECIE_CANCEL"}, false},
      {"CONTA_BANCARIA", "SELECT NOME FROM ZELOR_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CODIGO",
       "DESCRICAO_CONTA", "Conta Corrente não localizada ou não cadastrada!",
       {"CONTA_COMPENSACAO_DEV", "CONTA_BANCARIA", "DESCRICAO_CONTA"}, true},
      {"TIPO_BAIXA_COMPEN_DEV_RECEBER",
       "SELECT DESCRICAO FROM ZELOR_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :CODIGO AND TIPO = 'CD' AND RECEBER = 1",
       "DESCRICAO_RECEBER", "Tipo de Baixa Receber não localizado ou não permitido para a Operação!",
       {"TIPO_BAIXA_COMPEN_DEV_RECEBER", "DESCRICAO_RECEBER"}, true},
      {"TIPO_BAIXA_COMPEN_DEV_PAGAR",
       "SELECT DESCRICAO FROM ZELOR_FIN.TIPO_BAIXA WHERE CODIGO_TIPO_BAIXA = :CODIGO AND TIPO = 'CD' AND PAGAR = 1",
       "DESCRICAO_PAGAR", "Tipo de Baixa Pagar não localizado ou não permitido para operação!",
       {"TIPO_BAIXA_COMPEN_DEV_PAGAR", "DESCRICAO_PAGAR"}, true},
  };
  // Ties a code edit to its search button and the list that button opens. Unlike the checks, these
  // rows are local, so each handler captures its own copy.
  struct Pesquisa {
    TDBEdit* Edit;
    TSpeedButton* Botao;
    // Null means the list depends on the current record and is put together at click time.
    const char* Sql;
    int Preset, Operador;
  };
  const Pesquisa pesquisas[] = {
      {DBEdit23, btnTipoBaixaDevolucao,
       "SELECT CODIGO_TIPO_BAIXA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.TIPO_BAIXA WHERE TIPO = 'N' ORDER BY "
       "DESCRICAO",
       2, 1},
      {DBEdit95, SpeedButton44,
       "SELECT CODIGO_INSTRUCAO_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.INSTRUCAO_COBRANCA WHERE "
       "CAMPO_MODIFICACAO = 'A' AND TIPO_MODIFICACAO = 'S' ORDER BY CODIGO_INSTRUCAO_COBRANCA",
       1, 2},
      {DBEdit96, b_OcorrenciaPagar,
       "SELECT ID_OCORRENCIA_PAGAR \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_FIN.OCORRENCIA_PAGAR WHERE "
       "CAMPO_MODIFICACAO = 'A' ORDER BY ID_OCORRENCIA_PAGAR",
       1, 2},
      {DBEdit97, b_EspeciedebitoComissao,
       "SELECT CODIGO_ESPECIE \"Código\", NOME \"Descrição\" FROM ZELOR_FIN.ESPECIE_COMISSAO WHERE OPERACAO = 'C' ORDER BY "
       "CODIGO_ESPECIE",
       1, 2},
      {DBEDT_Conta, make<TSpeedButton>("btnContaCompensacao").Parent(aba).Get(), nullptr, 1, 2},
      {DBEDT_BaixaReceber, make<TSpeedButton>("btnBaixaReceber").Parent(aba).Get(),
       "SELECT CODIGO_TIPO_BAIXA \"Código\", SUBSTR(DESCRICAO, 1, 60) \"Descrição\" FROM ZELOR_FIN.TIPO_BAIXA WHERE TIPO "
       "= 'CD' AND RECEBER = 1",
       1, 2},
      {DBEDT_BaixaPagar, make<TSpeedButton>("btnBaixaPagar").Parent(aba).Get(),
       "SELECT CODIGO_TIPO_BAIXA \"Código\", SUBSTR(DESCRICAO, 1, 60) \"Descrição\" FROM ZELOR_FIN.TIPO_BAIXA WHERE TIPO "
       "= 'CD' AND PAGAR = 1",
       1, 2},
  };
  // Row i of one table belongs to row i of the other: index 4 joins DBEDT_Conta to the
  // CONTA_BANCARIA check. Adding or moving a row in one table only would check an edit against the
  // wrong query.
  for (size_t i = 0; i < std::size(pesquisas); ++i) {
    const Pesquisa p = pesquisas[i];
    const Verificacao* v = &kVerificacoes[i];
    // Runs when the user leaves the edit and is also called directly after a search, so typed and
    // picked codes go through the same check.
    p.Edit->OnExit = [this, v, e = p.Edit](TObject*) {
      TField& campo = Campo(v->Campo);
      const bool vazio = Trim(e->Text()).empty();
      // Columns that are already null are left alone, so clearing an empty set writes nothing to
      // the record.
      auto limpa = [this, v] {
        for (const char* c : v->Limpa)
          if (!Campo(c).IsNull()) Campo(c).Clear();
      };
      if (vazio) {
        if (v->LimpaVazio) limpa();
        // The row without a warning has nothing in Limpa, so its description is cleared here when
        // the code is emptied.
        if (!*v->Aviso) Campo(v->Descricao).Clear();
        return;
      }
      Variant chave = campo.Value();
      // The user types an account number, but the description query expects the account's key.
      // With number 1234 in company 2 and a matching row keyed 57, chave becomes 57, is stored in
      // CONTA_COMPENSACAO_DEV and then finds the name. When nothing matches, 0 is stored first,
      // and a refusal clears that column again because it is listed in Limpa.
      if (std::string_view(v->Campo) == "CONTA_BANCARIA") {
        chave = Variant(retornaContaCorrente(TextoParaValor(campo.AsString(), 0), Campo("CODIGO_EMPRESA").AsFloat()));
        Campo("CONTA_COMPENSACAO_DEV").SetValue(chave);
      }
      const Variant d = Primeiro(v->Sql, chave);
      // The order matters: the message comes first, then the columns are cleared, then focus
      // returns to the edit. Abort raises last, so nothing after a call to recusa runs and the
      // caller's action stops without a second message.
      auto recusa = [this, v, e, &limpa](const char* texto) {
        MessageDlg(texto, mtWarning, Buttons({mbOK}));
        limpa();
        if (e->CanFocus()) e->SetFocus();
        Abort();
      };
      // A null description refuses the code only if the row has a warning text. For
      // CODIGO_BAIXA_DEVOLUCAO an unknown code is kept and simply gets a null description.
      if (d.IsNull() && *v->Aviso) recusa(v->Aviso);
      Campo(v->Descricao).SetValue(d);
      // An instruction can exist and still be refused. Primeiro returns just the description, so
      // the query runs again to read GERA_ESTORNO_COMISSAO, and a nonzero value rejects the code.
      // The description written just above is then cleared along with it. A row is certain to be
      // there, since a null description was refused earlier.
      if (std::string_view(v->Campo) == "INSTRUCAO_COB_CANCELAMENTO") {
        ConsultaSessao c;
        c.q.SQL().SetText(v->Sql);
        c.q.ParamByName("CODIGO").SetValue(chave);
        c.q.Open();
        if (c.q.Fields()[1].AsFloat() != 0)
          recusa("Essa instrução esta configurada para gerar estorno na comissão do agente. Favor Verifique!");
      }
    };
    // Key code 114 in the edit does the same as clicking its search button, unless the button is
    // disabled.
    p.Edit->OnKeyDown = [b = p.Botao](TObject*, uint16_t& Key, TShiftState) {
      if (Key == 114 && b->Enabled()) b->Click();
    };
    // Opens the search list and puts the chosen value in the checked field. A null result means
    // nothing was picked, and the record is left untouched.
    p.Botao->OnClick = [this, p, v](TObject*) {
      std::string sql = p.Sql ? p.Sql : "";
      // The account list is built on each click so that it follows the company of the record now
      // shown. The company code is cut to a whole number before it joins the text, so 3.0 gives
      // "CODIGO_EMPRESA = 3".
      if (!p.Sql)
        sql = "SELECT NUMERO_CONTA \"Número Conta\", NOME \"Nome\" FROM ZELOR_FIN.CONTA_CORRENTE WHERE ATIVA = 'S' AND "
              "CODIGO_EMPRESA = " +
              std::to_string(static_cast<long long>(Campo("CODIGO_EMPRESA").AsFloat())) + " ORDER BY NUMERO_CONTA";
      Variant r = F_PesquisaGlobalXE->Open(sql, 1, p.Preset, p.Operador, pgWordSearch, "");
      if (r.IsNull()) return;
      // Edit mode is requested before the field is written, because a dataset that is only
      // browsing does not accept new values.
      F_ParametrosVenda->dsMainTable->Edit();
      Campo(v->Campo).SetValue(r);
      // Assigning the field does not fire the edit's exit event, so it is called by hand. Without
      // it the description, and for accounts CONTA_COMPENSACAO_DEV, would still belong to the
      // previous code.
      if (p.Edit->OnExit) p.Edit->OnExit(p.Edit);
    };
  }
}

// Shows the settlement type label, edit, button and description only while DBCheckBox16 is
// checked. It reads the checkbox itself and ignores the sender. The four controls are assigned in
// CriaAbaDevolucao, so that has to run first.
void TF_ParametrosVendaDetalhe::DBCheckBox16Click(TObject*) {
  const bool abate = DBCheckBox16->Checked();
  for (TControl* c : std::initializer_list<TControl*>{Label_TipoBaixaDevolucao, DBEdit23, btnTipoBaixaDevolucao,
                                                      dbeDescBaixaDevolucao})
    c->SetVisible(abate);
}
