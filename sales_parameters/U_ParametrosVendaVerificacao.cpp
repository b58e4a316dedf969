// The save-time checks of the sales-parameter record: the list query's
// before-post event. A refusal is a box, the focus on the offending control
// (when the editor has it and it can take the focus) and a silent abort; the
// save's transaction then rolls back whatever this event already sent.
#include <cmath>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Runs the checks that stand between editing the sales-parameter record and posting it, and fills
// the columns that derive from typed codes. The before-post event walks the record from top to
// bottom; small helpers find the editor form's controls by name, move the focus, query the
// database and stop the save. The editor form may be absent: the helpers then find nothing, and
// the checks read the record's own fields or skip the parts that need the screen. Order matters,
// since some checks read columns which earlier steps have just set or cleared.
TF_ParametrosVendaDetalhe* Editor() { return F_ParametrosVendaDetalhe; }

// Gives null in three cases alike: no editor form, no component of that name, or a component of
// another type than T. Callers therefore test one pointer instead of asking separately whether the
// editor exists.
template <class T = TControl>
T* Componente(const char* nome) {
  return Editor() ? dynamic_cast<T*>(Editor()->FindComponent(nome)) : nullptr;
}

// Does nothing when the control is absent or cannot take the focus, so a refusal still reaches its
// abort whatever the state of the screen.
void Foca(const char* nome) {
  if (auto* c = Componente<TWinControl>(nome); c && c->CanFocus()) c->SetFocus();
}

// False also when the control is missing, so a caller that stays silent for a focused control
// still shows its box when there is no editor.
bool TemFoco(const char* nome) {
  auto* c = Componente<TWinControl>(nome);
  return c && c->Focused();
}

// Shows a tab (and its page control's parent tabs first).
void MostraAba(const char* nome) {
  auto* aba = Componente<TTabSheet>(nome);
  if (!aba) return;
  // Walking up the parents meets the innermost tab first, so each one is inserted at the front.
  // For a tab C inside B inside A the path becomes A, B, C, and activation goes from the outside
  // in.
  std::vector<TTabSheet*> caminho;
  for (TControl* c = aba; c; c = c->Parent())
    if (auto* t = dynamic_cast<TTabSheet*>(c)) caminho.insert(caminho.begin(), t);
  for (TTabSheet* t : caminho)
    if (t->PageControl()) t->PageControl()->SetActivePage(t);
}

// The invoicing grid's row of a column, focused with its grid.
void FocaLinhaFaturamento(const char* coluna) {
  if (!Editor()) return;
  // The tab comes before the focus: a grid on a page that isn't showing would fail the CanFocus
  // test below.
  MostraAba("tsFaturamento");
  TcxDBVerticalGrid* grade = Editor()->DBVerticalGrid_Faturamento;
  if (grade->CanFocus()) grade->SetFocus();
  // Row components are named after the grid plus the column, so COTA_QUANTIDADE_DIAS gives
  // DBVerticalGrid_FaturamentoCOTA_QUANTIDADE_DIAS. Renaming a row in the form breaks this
  // silently: the grid gets the focus but no row is selected.
  const std::string linha = std::string("DBVerticalGrid_Faturamento") + coluna;
  if (auto* r = Componente<TcxCustomRow>(linha.c_str())) grade->SetFocusedRow(r);
}

// Never returns, because Abort raises the silent exception that cancels the post. Callers count on
// this and read on as if the refused condition were false. The focus moves only after the box has
// closed, so that closing the box doesn't take it away again.
[[noreturn]] void Recusa(TMsgDlgType tipo, const std::string& texto, const char* foco = nullptr) {
  MessageDlg(texto, tipo, Buttons({mbOK}));
  if (foco) Foca(foco);
  Abort();
}
[[noreturn]] void Erro(const std::string& texto, const char* foco = nullptr) { Recusa(mtError, texto, foco); }
[[noreturn]] void Aviso(const std::string& texto, const char* foco = nullptr) { Recusa(mtWarning, texto, foco); }

// Prefers what the control shows, and falls back to the field's text when the editor or the
// control is missing.
std::string TextoDoControle(const char* nome, const TField& campo) {
  if (auto* c = Componente(nome)) return c->Text();
  return campo.AsString();
}

// Tells only whether the query yields a row; the selected columns don't matter. Each name in the
// list must appear as a parameter in the SQL text. The query object lives for this one call, so
// checks don't share state through it.
bool Existe(const std::string& sql, const std::vector<std::pair<const char*, Variant>>& parametros) {
  ConsultaSessao c;
  c.q.SQL().SetText(sql);
  for (const auto& [nome, valor] : parametros) c.q.ParamByName(nome).SetValue(valor);
  c.q.Open();
  return !c.q.IsEmpty();
}

const char* const kGrupoIcmsSt =
    "Se algum campo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado estiver preenchido, os "
    "demais também deverão conter valores! ";

}  // namespace

// Allowed means the cost object is active and is linked to the account. In SQL a comparison with
// Null is never true, so a Null account or a Null object finds no row and counts as not allowed;
// the callers rely on this to refuse an account whose cost object was left blank.
bool ObjetoCustoPermitido(const Variant& Conta, const Variant& Objeto) {
  return Existe(
      "SELECT O.CODIGO_OBJETO_CUSTO, O.DESCRICAO\n"
      "  FROM ZELOR_GER.OBJETO_CUSTO O\n"
      " WHERE O.ATIVO = 1\n"
      "   AND O.CODIGO_OBJETO_CUSTO = :OBJETO\n"
      "   AND EXISTS (SELECT 1 FROM ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO C\n"
      "                WHERE C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO\n"
      "                  AND C.CODIGO_CONTA_CONTABIL = :CONTA)",
      {{"OBJETO", Objeto}, {"CONTA", Conta}});
}

// Passes when there is no opening marker, or when the closing one comes after it. With the opening
// marker at the very start and the closing one at offset 40, the positions are 1 and 41 and the
// text passes. With only the opening marker they are 1 and 0, which is refused; with only the
// closing marker the opening position is 0 and nothing is checked.
bool TF_ParametrosVenda::VerificaTrechoConsumidorFinal(const std::string& Texto) {
  // Positions count from 1 so that 0 can mean "not found"; a marker at the very start must not
  // look like a missing one.
  auto posicao = [&Texto](const char* marca) {
    const size_t p = Texto.find(marca);
    return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
  };
  const int inicio = posicao("<inicio_trecho_consumidor_final>");
  const int fim = posicao("<final_trecho_consumidor_final>");
  if (inicio > 0 && fim < inicio) {
    MessageDlg("Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor final.\r\n"
               "A variável <inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável "
               "<final_trecho_consumidor_final> ",
               mtWarning, Buttons({mbOK}));
    return false;
  }
  return true;
}

// The first failed check ends the event, so one save attempt reports at most one refusal. Values
// assigned before that point are changes to the record being edited, not to the table. When adding
// a step, place it after the steps that derive the columns it reads: the commission type, for
// instance, is looked up from its code before the check that needs it.
void TF_ParametrosVenda::MainTableBeforePost(TDataSet&) {
  TFDQuery& t = *MainTable;
  auto C = [&t](const char* nome) -> TField& { return t.FieldByName(nome); };
  auto N = [&C](const char* nome) { return C(nome).AsFloat(); };
  auto nulo = [&C](const char* nome) { return C(nome).IsNull(); };
  auto vazio = [&C](const char* nome) { return Trim(C(nome).AsString()).empty(); };
  const bool inserindo = t.State() == dsInsert;
  // On insert every column counts as changed, since there is no earlier value to compare with. On
  // edit only a real change counts, which lets a record be saved when a category it already held
  // has become inactive in the meantime.
  auto mudou = [&](const char* nome) { return inserindo || C(nome).OldValue() != C(nome).Value(); };
  // Without the editor the plan counts as not unified, so the whole block for a unified plan is
  // skipped and the stricter cost object rule applies.
  const int planoUnificado = Editor() ? Editor()->plano_contas_unificado : 0;
  // Null counts as "not 1": an option nobody has ever set behaves as switched off in each test
  // that goes through here.
  auto ehUm = [&](const char* nome) { return !nulo(nome) && N(nome) == 1; };

  // Early defaults and checks.
  if (ehUm("LIMITA_DATA_ROMANEIO") && (nulo("DIAS_DATA_ROMANEIO") || N("DIAS_DATA_ROMANEIO") <= 0))
    Erro("Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0");
  // These zeros are written before the post so that the columns don't go to the table as Null; a
  // value already present is left alone.
  if (nulo("HR_EXECUCAO_MAIOR_ACUMULO")) C("HR_EXECUCAO_MAIOR_ACUMULO").SetAsFloat(0);
  if (nulo("HORA_BLOQUEIO_INATIVIDADE")) C("HORA_BLOQUEIO_INATIVIDADE").SetAsFloat(0);
  // The procedure name is filled in only when automatic blocking is on and the column is Null, so
  // a procedure configured by hand is kept.
  if (ehUm("PROCESSA_BLOQUEIO_AUTOMATICO") && nulo("ROTINA_BLOQUEIO_INADIMPLENCIA"))
    C("ROTINA_BLOQUEIO_INADIMPLENCIA").SetAsString("ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA");
  // An empty series is accepted. Otherwise it must read as a number from 920 to 969, both ends
  // included: 919 or text such as "A1" is refused, 920 passes.
  for (auto [coluna, texto] : {std::pair{"SERIE_NFE_ENT_PRODUTOR_RURAL", "Entrada"},
                               std::pair{"SERIE_NFE_SAI_PRODUTOR_RURAL", "Saída"}})
    if (double serie = 0; !C(coluna).AsString().empty() &&
                          (!TryStrToFloat(Trim(C(coluna).AsString()), serie) || serie < 920 || serie > 969))
      Erro(std::string("Série de NF-e ") + texto +
           " Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!");
  // The two day counts are demanded only while blocking for inactivity is switched on.
  if (ehUm("PROCESSA_BLOQUEIO_INATIVIDADE")) {
    if (nulo("QUANTIDADE_DIAS_DESBLOQUEADO"))
      Erro("Por Favor preencha o campo \" Desbloqueado a mais de \" na aba Bloqueio / Desbloqueio Cliente");
    if (nulo("ULTIMA_COMPRA_REALIZADA"))
      Erro("Por Favor preencha o campo \" Ultima Compra Realizada a mais de \" na aba Bloqueio / Desbloqueio Cliente");
  }
  // The write-off type and the instruction for cancelled invoices are required of every record,
  // whatever options are set.
  if (nulo("CODIGO_BAIXA_CANCELAMENTO_NOTA"))
    Erro("É necessário informar o \"Tipo Baixa\", aba Faturamento / Cancelamento Nota. Verifique!");
  if (nulo("CODIGO_INSTRUCAO_CANCELAMENTO"))
    Erro("É necessário informar a \"Instrução\", aba Faturamento / Cancelamento Nota. Verifique!");
  if (nulo("VALIDA_LINHA_PROD_PEDIDO_WEB")) C("VALIDA_LINHA_PROD_PEDIDO_WEB").SetAsInteger(0);
  // With the editor open the memo on the screen is checked, not the field, so the test covers the
  // text the user is looking at.
  const std::string danfe =
      Editor() ? Editor()->mmDados->Lines()->Text() : C("DADOS_ADICIONAIS_DANFE").AsString();
  if (!VerificaTrechoConsumidorFinal(danfe)) Abort();
  // A "required" flag makes no sense when the feature itself is off, so an explicit 0 in the
  // "uses" column forces the "requires" column to 0. A Null in the "uses" column leaves it
  // untouched. The expiry date pair below follows the same rule.
  if (!nulo("UTILIZA_NUMERO_LOTE_RECEPCAO") && N("UTILIZA_NUMERO_LOTE_RECEPCAO") == 0)
    C("OBRIGA_NUMERO_LOTE_RECEPCAO").SetAsInteger(0);
  if (!nulo("UTILIZA_DATA_VALIDADE_RECEPCAO") && N("UTILIZA_DATA_VALIDADE_RECEPCAO") == 0)
    C("OBRIGA_DATA_VALIDADE_RECEPCAO").SetAsInteger(0);
  // Only a new or changed category is tested for being active. This step shows no box of its own
  // before it aborts.
  for (auto [coluna, edit] : {std::pair{"CATEGORIA_FRETE_SAIDA", "DBEdit58"}, std::pair{"CATEGORIA_TRANSFERENCIA", "DBEdit57"}})
    if (mudou(coluna) && !CategoriaPedidoAtiva(N(coluna))) {
      Foca(edit);
      Abort();
    }

  // Keys derived from the typed codes.
  if (TFDQuery* empresas = Editor() ? Editor()->Q_Empresa : nullptr; empresas && empresas->Active()) {
    // The box's list may stand on another company: the name is the record's own.
    empresas->Locate("CODIGO_EMPRESA", C("CODIGO_EMPRESA").Value());
    C("RAZAO_SOCIAL").SetValue(empresas->FieldByName("nome").Value());
  }
  // Each typed code is turned into the internal key that the record stores. A Null code clears the
  // key, so that no key from an earlier code survives its removal.
  for (auto [codigo, id] : {std::pair{"CODIGO_SITUACAO", "SITUACAO_CLIENTE_AUTO_BLOQUEIO"},
                            std::pair{"CODIGO_SITUACAO_DESBLOQUEIO", "SITUACAO_CLIENTE_DESBLOQUEADO"},
                            std::pair{"CODIGO_SITUACAO_INATIVO", "SITUACAO_CLIENTE_INATIVO"},
                            std::pair{"COD_SIT_CLI_PRECAD", "SITUACAO_CLIENTE_PRECADASTRADO"}}) {
    if (nulo(codigo))
      C(id).Clear();
    else
      C(id).SetValue(BuscaValorCampo("zelor_fin.situacao_cliente", "sequencial_situacao_cliente", "codigo_situacao",
                                     C(codigo).Value()));
  }
  if (Editor()) {
    TFDQuery* permissao = Editor()->Q_Permissao_Agente;
    // The query is closed before its parameter changes and then opened again; a result left open
    // would still be the one for the previous company.
    permissao->Close();
    permissao->ParamByName("id_parametro").SetAsFloat(N("CODIGO_EMPRESA"));
    permissao->Open();
    // The flag stores only whether the company has any row in this query. Without the editor it
    // keeps its current value.
    C("VISUALIZAR_TIPO_AGENTE").SetAsInteger(permissao->IsEmpty() ? 0 : 1);
  }
  // Sets a key column from the code typed in another column: Null for a Null code, otherwise the
  // result of the lookup. The target is overwritten on each save, so a value put there by hand
  // doesn't last.
  auto deriva = [&](const char* alvo, const char* origem, const char* tabela, const char* campo, const char* chave) {
    C(alvo).SetValue(nulo(origem) ? Variant(Null) : BuscaValorCampo(tabela, campo, chave, C(origem).Value()));
  };
  deriva("ESPECIE_TITULO_ICMS", "CODIGO_ESPECIE", "ZELOR_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO",
         "CODIGO_ESPECIE");
  deriva("ESPECIE_TITULO_ICMSST_ANT", "CODIGO_ESPECIE_ANT", "ZELOR_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO",
         "CODIGO_ESPECIE");
  deriva("CONTA_CONTABIL_ICMSST_ANT", "CONTA", "zelor_fis.conta_contabil", "CODIGO_CONTA_CONTABIL", "CONTA");
  deriva("ESPECIE_TITULO_MEIA_NOTA", "CODIGO_ESPECIE_MEIA_NOTA", "ZELOR_FIN.ESPECIE_TITULO",
         "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE");

  // Returns, advance ICMS-ST and accounts.
  if (ehUm("ABATIMENTO_TITULO_DEVOLUCAO") && nulo("CODIGO_BAIXA_DEVOLUCAO"))
    Erro("Se utiliza Abatimento de Título na Devolução, é necessário informar o Tipo de Baixa!", "DBEdit23");
  // For the "nothing filled in" test, zero or less counts as blank for the company and the
  // account, just like Null.
  const bool semEmpresaSt = nulo("EMPRESA_LOCAL_ICMSST_ANT") || N("EMPRESA_LOCAL_ICMSST_ANT") <= 0;
  const bool semConta = nulo("CONTA") || N("CONTA") <= 0;
  // The company, the account and the document type go together: all blank or all filled. Company
  // 0, a Null account and an empty type pass as an unused group; company 3 with a Null account is
  // refused.
  if (!(semEmpresaSt && semConta && C("CODIGO_ESPECIE_ANT").AsString().empty()) &&
      (nulo("EMPRESA_LOCAL_ICMSST_ANT") || nulo("CONTA") || C("CODIGO_ESPECIE_ANT").AsString().empty()))
    Erro(kGrupoIcmsSt);
  // Without a unified plan an account always needs a cost object. With one, the need depends on
  // the flags of the account itself, which the next step reads from the editor's query; if that
  // query is missing or closed, the step is skipped.
  if (planoUnificado == 0 && !nulo("CONTA") && nulo("OBJETO_CUSTO_ICMSST_ANT")) Erro(kGrupoIcmsSt);
  if (TFDQuery* ant = Componente<TFDQuery>("Q_ContaContabilAnt"); ant && ant->Active() && planoUnificado == 1) {
    if (ant->FieldByName("possui_centro_custo").AsFloat() == 1 && !nulo("CONTA") && nulo("OBJETO_CUSTO_ICMSST_ANT"))
      Erro("É necessário informar o Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST "
           "Antecipado! ");
    // A Null cost object is refused here too, because the lookup finds no row for it.
    if (ant->FieldByName("possui_objeto_custo").AsFloat() >= 1 && !nulo("CONTA") &&
        !ObjetoCustoPermitido(ant->FieldByName("codigo_conta_contabil").Value(), C("OBJETO_CUSTO_ICMSST_ANT").Value()))
      Erro("Objeto de Custo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado não permitido para "
           "esta Conta Contábil! Verificar Tabela de Rateio! ");
  }
  C("ID_CATEGORIA_VIAGEM").SetValue(BuscaValorCampo("ZELOR_FRO.CATEGORIA_VIAGEM", "ID_CATEGORIA_VIAGEM", "CODIGO",
                                                    C("CODIGO_CATEGORIA_VIAGEM").Value()));
  // Being active is not enough for the transfer category: its operation must also be 'R'. Unlike
  // the earlier test, this one runs on each save, even when the category hasn't changed.
  if (!nulo("CATEGORIA_TRANSFERENCIA") &&
      !Existe("SELECT 1 FROM ZELOR_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA AND OPERACAO = 'R'",
              {{"CATEGORIA", C("CATEGORIA_TRANSFERENCIA").Value()}}))
    Erro("Categoria de Saída de Transferência inválida! ");
  // These checks apply only to a unified chart of accounts. The flag is read from the editor, so
  // here the editor is open.
  if (planoUnificado == 1) {
    if (Editor()) {
      Editor()->RodaPasso("verifica_conta_contabil");
      TFDQuery* conta = Componente<TFDQuery>("Q_ContaContabil");
      // The account's own flag decides whether its cost object is restricted. At 0 any object is
      // accepted, and from 1 upwards the object must be linked to the account.
      if (conta && conta->Active() && conta->FieldByName("possui_objeto_custo").AsFloat() >= 1 &&
          !ObjetoCustoPermitido(conta->FieldByName("codigo_conta_contabil").Value(), C("OBJETO_CUSTO_ICMS").Value()))
        Erro("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ");
    }
    const char* const empenhoInvalido =
        " inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ";
    // The empenho flag picks the query used for the column: true checks a financial account, false
    // an entry category. The text is what the refusal shows.
    struct Regra {
      const char* coluna;
      bool empenho;
      std::string texto;
    };
    const Regra regras[] = {
        {"EMPENHO_ICMS", true, std::string("Conta Contábil ICMS") + empenhoInvalido},
        {"CATEGORIA_FRETE_VENDA", false, "Categoria de Entrada de venda não está ativa! "},
        {"CATEGORIA_FRETE_TRANSFERENCIA", false, "Categoria de Entrada de transferência não está ativa! "},
        {"CATEGORIA_ENTRADA", false, "Categoria de Entrada não está ativa! "},
        {"EMPENHO_FRETE", true, std::string("Conta Contábil Frete") + empenhoInvalido},
        {"EMPENHO_RECEBER_DE_FRETE", true, std::string("Conta Contábil para o Titulo a Receber de Frete") + empenhoInvalido},
        {"EMPENHO_RECEBER_FE_FRETE", true, std::string("Conta Contábil para o Titulo a Receber de Frete") + empenhoInvalido},
    };
    // The table order decides which message the user sees first. A Null column is skipped, as none
    // of these columns is mandatory here.
    for (const Regra& r : regras) {
      if (nulo(r.coluna)) continue;
      // The two queries treat a missing status differently. An account must have ATIVO = 1, so
      // Null fails; an entry category with a Null ATIVA is read as 1 and passes.
      const bool valido =
          r.empenho ? Existe("SELECT 1 FROM ZELOR_GER.EMPENHO WHERE CODIGO_EMPENHO = :V AND ATIVO = 1 "
                             "AND TIPO_EMPENHO_FINANCEIRO = 1",
                             {{"V", C(r.coluna).Value()}})
                    : Existe("SELECT 1 FROM ZELOR_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :V "
                             "AND NVL(ATIVA, 1) <> 0",
                             {{"V", C(r.coluna).Value()}});
      if (!valido) Erro(r.texto);
    }
  }
  // The hook is tested before it is called because it may be unset. A true result means refusal,
  // and nothing is shown here before the abort.
  if (Editor() && Editor()->VerificaNumeroTabela &&
      Editor()->VerificaNumeroTabela(ehUm("TABELA_PRECO_DESCENTRALIZADA"), N("CODIGO_EMPRESA")))
    Abort();

  // Stock, expenses and parties.
  if (ehUm("UTILIZA_REMESSA_ARMAZENAGEM") && nulo("TIPO_MOV_ARMAZENAGEM"))
    Erro("A opção Utiliza Remessa Armazenagem está preenchida! Informe o campo Tipo Mov. Estoque corretamente ! ");
  // Both the warehouse and the movement type are needed as soon as imported invoices generate
  // stock; the warehouse is asked for first.
  if (ehUm("GERA_ESTOQUE_IMPORTACAO_NOTA")) {
    if (nulo("ALMOXARIFADO_ESTOQUE_NOTA"))
      Erro("É necessário informar o Almoxarifado corretamente na \"Aba Importação Nota Saída\" ! ");
    if (nulo("TIPO_MOVIMENTACAO_IMPORTACAO"))
      Erro("É necessário informar o Tipo de Movimentação corretamente na \"Aba Importação Nota Saída\" ! ");
  }
  if (vazio("LIMITE_QUEBRA_PESO")) C("LIMITE_QUEBRA_PESO").SetAsFloat(0);
  // The derived column must be settled before the check on OCORRENCIA_PAGAR_CANCELAMENTO below. If
  // that column is filled and the credit code is Null or unknown, the derived one is Null and the
  // save is refused.
  if (nulo("CODIGO_ESPECIE_CREDITO")) {
    C("ESPECIE_COMISSAO_CANCELAMENTO").Clear();
  } else {
    // A code without a row leaves the column Null, as its lookup does; step 27 then speaks.
    const Variant especie = BuscaValorCampo("zelor_fin.especie_comissao", "SEQUENCIAL_ESPECIE_COMISSAO",
                                            "codigo_especie", C("CODIGO_ESPECIE_CREDITO").Value());
    if (especie.IsNull())
      C("ESPECIE_COMISSAO_CANCELAMENTO").Clear();
    else
      C("ESPECIE_COMISSAO_CANCELAMENTO").SetAsFloat(ConverteVariantEmValor(especie));
  }
  if (!nulo("OCORRENCIA_PAGAR_CANCELAMENTO") && nulo("ESPECIE_COMISSAO_CANCELAMENTO"))
    Erro("Não foi configurado a espécie de estorno do conta corrente agente para os casos de devolução com titulo a "
         "pagar! ");
  // Finds the entity behind the typed issuer code, but only if it belongs to a carrier that issues
  // transport documents; any other entity gives Null. It is shared by the check just below and by
  // the later test for active parties, so both apply the same rule.
  auto emitente = [&]() -> Variant {
    return BuscaValorCampo("ZELOR_VEN.ENTIDADE E", "E.ID_ENTIDADE", "E.CODIGO_ENTIDADE", C("CODIGO_EMITENTE").Value(),
                           "EXISTS (SELECT 1 FROM ZELOR_VEN.TRANSPORTADORA T WHERE T.ID_ENTIDADE = E.ID_ENTIDADE "
                           "AND T.GERAR_CONHECIMENTO_TRANSPORTE = 1)");
  };
  if (!nulo("CODIGO_EMITENTE")) {
    const Variant id = emitente();
    if (id.IsNull()) {
      // When the focus is already on the issuer's edit the box is left out, but the save stops all
      // the same.
      if (!TemFoco("edtEmitente")) Aviso("ATENÇÃO! Emitente não localizado, por favor verifique!", "edtEmitente");
      Abort();
    }
    C("EMITENTE_ID_ENTIDADE").SetAsFloat(ConverteVariantEmValor(id));
  }
  const std::string finalLayout = ") da aba \"Recepção de Produtos\" encontra-se inativo! Por favor, verifique! ";
  for (auto [coluna, controle, nome] : {std::tuple{"ID_LAYOUT_TESTEIRA_RECEPCAO", "dbLayoutTesteira", "Testeira"},
                                        std::tuple{"ID_LAYOUT_TENDAL_RECEPCAO", "dbLayoutTendal", "Tendal"}}) {
    // Null means no layout was chosen and passes, and a result of 0 means inactive. As with the
    // issuer, the box is left out when the control already has the focus, while the abort still
    // happens.
    if (nulo(coluna) || LayoutExpAtivo(N(coluna)) != 0) continue;
    if (!TemFoco(controle))
      Aviso(std::string("O \"Layout ") + nome + "\" (" + TextoDoControle(controle, C(coluna)) + finalLayout, controle);
    Abort();
  }
  if (!nulo("LAYOUT_ETQ_CLIENTE_EXPEDICAO") && LayoutExpAtivo(N("LAYOUT_ETQ_CLIENTE_EXPEDICAO")) == 0) {
    // Two controls are tested because the focus may be on the grid itself or on the component
    // named after its layout row.
    if (!TemFoco("cxDBVerticalGrid1") && !TemFoco("cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO")) {
      MessageDlg("O \"Layout Etiqueta\" (" + C("LAYOUT_ETQ_CLIENTE_EXPEDICAO").AsString() +
                     ") da aba \"Expedição\" encontra-se inativo! Por favor, verifique! ",
                 mtWarning, Buttons({mbOK}));
      if (auto* grade = Componente<TcxDBVerticalGrid>("cxDBVerticalGrid1"); grade && grade->CanFocus()) {
        grade->SetFocus();
        if (auto* r = Componente<TcxCustomRow>("cxDBVerticalGrid1LAYOUT_ETQ_CLIENTE_EXPEDICAO")) grade->SetFocusedRow(r);
      }
    }
    Abort();
  }
  // The movement type for reversing stock must be an entry ('E') whose kind neither adds to nor
  // overwrites the cost value. One of the two cost flags at 1 is enough to refuse it.
  if (!nulo("TIPO_MOV_ESTOQUE_CANCELAMENTO") &&
      !Existe("SELECT 1 FROM ZELOR_MAT.TIPO_MOVIMENTACAO T, ZELOR_MAT.ESPECIE E\n"
              " WHERE T.CODIGO_TIPO_MOVIMENTACAO = :TIPO AND T.OPERACAO = 'E'\n"
              "   AND E.CODIGO_ESPECIE = T.CODIGO_ESPECIE\n"
              "   AND E.INCIDE_VALOR_CUSTO = 0 AND E.SOBREPOR_VALOR_CUSTO = 0",
              {{"TIPO", C("TIPO_MOV_ESTOQUE_CANCELAMENTO").Value()}}))
    Erro("Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de Entrada e que não "
         "incida no Custo Médio. ");
  // Zero days is valid and Null is not checked; only a negative count is refused.
  if (ehUm("IMPRIME_CANHOTO_PENDENTE_FAT") && !nulo("CANHOTO_PENDENTE_DIAS") && N("CANHOTO_PENDENTE_DIAS") < 0)
    Erro("ATENÇÃO! A Quantidade de dias Pendentes deverá ser maior ou igual a zero. Por favor verifique.");
  // An expense type that must be a credit: its id on success, Null after a box.
  auto despesa = [&](const char* codigo, const char* naoCadastrado, const char* descricao, const char* id,
                     const char* foco) -> Variant {
    ConsultaSessao c;
    c.q.SQL().SetText(
        "SELECT SEQUENCIAL_TIPO_DESPESA, DESCRICAO, TIPO_DESPESA FROM ZELOR_FRO.TIPO_DESPESA "
        "WHERE CODIGO_DESPESA = :CODIGO_DESPESA");
    c.q.ParamByName("CODIGO_DESPESA").SetValue(C(codigo).Value());
    c.q.Open();
    const char* texto = nullptr;
    if (c.q.IsEmpty())
      texto = naoCadastrado;
    else if (c.q.FieldByName("TIPO_DESPESA").AsString() != "C")
      texto = "Tipo Despesa inválido. Só é permitido informar um Tipo Despesa de Crédito.";
    if (texto) {
      MessageDlg(texto, mtWarning, Buttons({mbOK}));
      C(descricao).Clear();
      C(id).Clear();
      if (foco) Foca(foco);
      return Variant(Null);
    }
    // The description is written only for the toll expense; for the others it is merely cleared on
    // failure. The name is compared as a string because comparing two char pointers would compare
    // addresses, not text.
    if (std::string(descricao) == "DESCRICAO_DESPESA_PEDAGIO") C(descricao).SetValue(c.q.FieldByName("DESCRICAO").Value());
    return c.q.FieldByName("SEQUENCIAL_TIPO_DESPESA").Value();
  };
  if (!nulo("CODIGO_DESPESA_DESCARGA")) {
    const Variant id = despesa("CODIGO_DESPESA_DESCARGA", "Tipo Despesa inválido ou não cadastrado.",
                               "DESCRICAO_DESPESA_DESCARGA", "SEQUENCIAL_TIPO_DESPESA_DESCAR", "edtDespesaDescarga");
    if (id.IsNull()) Abort();
    C("SEQUENCIAL_TIPO_DESPESA_DESCAR").SetValue(id);
  }
  // With the sector fee off, its expense id is cleared so that no unused key stays in the record.
  // With it on, the code is mandatory and must be a credit expense.
  if (!ehUm("TAXA_ENTREGA_SETOR")) {
    C("DESPESA_TAXA_ENTREGA").Clear();
  } else {
    if (nulo("CODIGO_DESPESA_TAXA_ENTREGA"))
      Erro("ATENÇÃO! É obrigatório informar a Despesa Taxa Entrega. Por favor verifique.", "edtDespesaTaxaEntrega");
    const Variant id = despesa("CODIGO_DESPESA_TAXA_ENTREGA", "Tipo Despesa Taxa Entrega inválido ou não cadastrado.",
                               "DESCRICAO_DESPESA_TAXA_ENTREGA", "DESPESA_TAXA_ENTREGA", "edtDespesaTaxaEntrega");
    if (id.IsNull()) Abort();
    C("DESPESA_TAXA_ENTREGA").SetValue(id);
  }
  // Null and 0 both count as no warehouse. The query then ties the warehouse to the record's
  // company, so one that exists only under another company is refused, as is one without a name.
  if (ehUm("UTILIZA_ALMOX_PADRAO_RECEPCAO")) {
    if (nulo("ALMOXARIFADO_PADRAO_RECEPCAO") || N("ALMOXARIFADO_PADRAO_RECEPCAO") == 0)
      Aviso("É Necessário Informar o Almoxarifado Padrão para a Recepção, verifique a aba Recepção Produtos!");
    ConsultaSessao c;
    c.q.SQL().SetText(
        "SELECT NOME FROM ZELOR_MAT.V_ALMOXARIFADO WHERE CODIGO_ALMOXARIFADO = :ALMOXARIFADO "
        "AND CODIGO_EMPRESA = :CODIGO_EMPRESA");
    c.q.ParamByName("ALMOXARIFADO").SetValue(C("ALMOXARIFADO_PADRAO_RECEPCAO").Value());
    c.q.ParamByName("CODIGO_EMPRESA").SetValue(C("CODIGO_EMPRESA").Value());
    c.q.Open();
    if (c.q.IsEmpty() || c.q.Fields()[0].IsNull())
      Aviso("Almoxarifado Informado na Recepção não Pertence a esta Empresa!");
  }
  // A discount condition per client works only if each client has at most one discount row in the
  // company. A single client with two rows is enough to refuse the setting.
  if (C("CONDICAO_DESCONTO").AsString() == "C" &&
      Existe("SELECT CODIGO_CLIENTE FROM ZELOR_VEN.CONDICAO_DESCONTO WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA "
             "GROUP BY CODIGO_CLIENTE HAVING COUNT(*) > 1",
             {{"CODIGO_EMPRESA", C("CODIGO_EMPRESA").Value()}}))
    Erro("Não é possível definir a Condição de Desconto por Cliente pois no cadastro de Desconto por Condição "
         "existem clientes cadastrados mais de uma vez! Verifique!");
  {
    const std::string inativo = " encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ";
    const std::string inativa = " encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ";
    // Tells how to get from a column's code to the entity behind it. A null tabela marks the
    // issuer, whose lookup has an extra condition and goes through emitente.
    struct Parte {
      const char* coluna;
      const char* tabela;
      const char* campo;
      const char* chave;
      std::string texto;
    };
    const Parte partes[] = {
        {"SEQUENCIAL_TRANSPORTADORA", "ZELOR_VEN.transportadora", "id_entidade", "Sequencial_Transportadora",
         "Atenção! Essa Transportadora (Guia Parametros Gerais)" + inativa},
        {"TRANSPORTADORA_TRANSFERENCIA", "ZELOR_VEN.transportadora", "id_entidade", "Sequencial_Transportadora",
         "Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia)" + inativa},
        {"FORNECEDOR_TITULO_FRETE", "ZELOR_mat.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR",
         "Atenção! Esse Fornecedor Nota/Título" + inativo},
        {"FORNECEDOR_IMPORT_FRETE", "ZELOR_mat.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR",
         "Atenção! Esse Fornecedor para Importação" + inativo},
        {"CODIGO_AGENTE_RECEBER_FRETE", "ZELOR_FIN.REPRESENTANTE", "ID_ENTIDADE", "CODIGO_REPRESENTANTE",
         "Atenção! Esse Agente (Guia Frete)" + inativo},
        {"CODIGO_EMITENTE", nullptr, nullptr, nullptr, "Atenção! Esse Emitente (Guia Frete)" + inativo},
        {"FORNECEDOR_ICMS", "ZELOR_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR",
         "Atenção! Esse Fornecedor (Guia ICMS)" + inativo},
        {"FORNECEDOR_FRETE", "ZELOR_MAT.FORNECEDOR", "ID_ENTIDADE", "CODIGO_FORNECEDOR",
         "Atenção! Esse Fornecedor do Frete" + inativo},
    };
    for (const Parte& p : partes) {
      // Null and 0 both mean that no party was chosen, so there is nothing to test.
      if (nulo(p.coluna) || N(p.coluna) == 0) continue;
      const Variant id = p.tabela ? BuscaValorCampo(p.tabela, p.campo, p.chave, C(p.coluna).Value()) : emitente();
      // The active status belongs to the entity, not to the carrier, supplier or agent, which is
      // why each code is first turned into an entity id.
      if (EntidadeAtiva(ConverteVariantEmValor(id)) == 0) Erro(p.texto);
    }
  }

  // Jobs and Safe Trace.
  JobLembreteVencimento();
  JobCompartilhado(kJobCancelamento);
  if (!nulo("INTEGRA_SAFE_TRACE") && N("INTEGRA_SAFE_TRACE") != 0) {
    // The integration needs all five texts, an auto-text id above 0 and at least one client. Each
    // step can only turn the flag to false, so one gap is enough. The client list belongs to the
    // editor and is not checked without it.
    bool completo = true;
    for (const char* c : {"HOST_SAFE_TRACE", "URL_SAFE_TRACE", "USUARIO_SAFE_TRACE", "SENHA_SAFE_TRACE",
                          "DESTINATARIO_SAFE_TRACE"})
      completo = completo && !C(c).AsString().empty();
    completo = completo && N("ID_AUTO_TEXTO_SAFE_TRACE") > 0;
    if (completo && Editor()) {
      TFDQuery* clientes = Editor()->Q_ClientesSafeTrace;
      if (!clientes->Active()) clientes->Open();
      completo = !clientes->IsEmpty();
    }
    if (!completo)
      Aviso("Atenção! O parâmetro Realiza Integração Safe Trace está marcado, portando é necessário preencher todos os "
            "campos referênte a Integração e adicionar os clientes que ativos na integração. ");
  } else {
    // Switching the integration off wipes its settings, password included; switching it on again
    // means typing them anew.
    for (const char* c : {"HOST_SAFE_TRACE", "URL_SAFE_TRACE", "USUARIO_SAFE_TRACE", "SENHA_SAFE_TRACE",
                          "DESTINATARIO_SAFE_TRACE", "ID_AUTO_TEXTO_SAFE_TRACE"})
      C(c).Clear();
    // Client flags are shared by all companies, so they are reset only if no other company still
    // uses the integration. The record's own company is left out of that test because its row
    // hasn't been posted yet and may still hold 1 in the table.
    ConsultaSessao c;
    c.q.SQL().SetText(
        "begin\n"
        "  UPDATE ZELOR_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 0\n"
        "   WHERE ATIVO_SAFE_TRACE = 1\n"
        "     AND NOT EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS P\n"
        "                      WHERE P.CODIGO_EMPRESA <> :CODIGO_EMPRESA AND P.INTEGRA_SAFE_TRACE = 1);\n"
        "end;");
    c.q.ParamByName("CODIGO_EMPRESA").SetValue(C("CODIGO_EMPRESA").Value());
    c.q.ExecSQL();
  }
  for (const TipoJob* tipo : {&kJobPontualidade, &kJobInatividade, &kJobInadimplencia, &kJobMaiorAcumulo})
    JobCompartilhado(*tipo);
  JobMaiorExposicao();

  // Invoicing, orders and integrations.
  if (!nulo("BUSCA_ESPECIE_COBRANCA_VENDA") && N("BUSCA_ESPECIE_COBRANCA_VENDA") != 0) {
    if (C("ID_ESPECIE_COBRANCA_PADRAO").AsString().empty())
      Aviso("Atenção! O parâmetro Buscar Espécie de Cobrança da Última Venda Faturada está marcado, portando é "
            "necessário preencher o campo Espécie Cobrança Padrão. ");
  } else {
    C("ID_ESPECIE_COBRANCA_PADRAO").Clear();
  }
  // Toll expense columns belong to export layout 3 alone, and any other layout clears them. Under
  // layout 3 the code is optional, but a code that is given must be a credit expense.
  if (nulo("LAYOUT_EXPORTACAO_DADOS") || N("LAYOUT_EXPORTACAO_DADOS") != 3) {
    for (const char* c : {"DESCRICAO_DESPESA_PEDAGIO", "ID_TIPO_DESPESA_PEDAGIO", "CODIGO_DESPESA_PEDAGIO"})
      C(c).Clear();
  } else if (!nulo("CODIGO_DESPESA_PEDAGIO")) {
    const Variant id = despesa("CODIGO_DESPESA_PEDAGIO", "Tipo Despesa inválido ou não cadastrado.",
                               "DESCRICAO_DESPESA_PEDAGIO", "ID_TIPO_DESPESA_PEDAGIO", nullptr);
    if (id.IsNull()) Abort();
    C("ID_TIPO_DESPESA_PEDAGIO").SetValue(id);
  }
  // An empty count and a count of zero or less are refused alike, so 1 day is the smallest whole
  // limit. This doesn't go through Recusa, because the focus has to land on a grid row, not on a
  // named control.
  if (ehUm("COTA_FATURAMENTO_ATE") && (vazio("COTA_QUANTIDADE_DIAS") || N("COTA_QUANTIDADE_DIAS") <= 0)) {
    MessageDlg("ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior que zero. Por favor "
               "verifique.",
               mtWarning, Buttons({mbOK}));
    FocaLinhaFaturamento("COTA_QUANTIDADE_DIAS");
    Abort();
  }
  // The option is accepted only when Fn_CalculoFaturamentoMetodoM returns true.
  if (ehUm("HORA_SAIDA_FATURAMENTO") && !Fn_CalculoFaturamentoMetodoM()) {
    MessageDlg("Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\"",
               mtWarning, Buttons({mbOK}));
    FocaLinhaFaturamento("HORA_SAIDA_FATURAMENTO");
    Abort();
  }
  // The option makes seven columns mandatory at once. The message is the same for each, so it
  // doesn't tell which one is blank.
  if (ehUm("OBRIG_INF_ADIC_PRE_CADASTRO"))
    for (const char* c : {"CODIGO_TIPO_CLIENTE", "ID_CLIENTE_TAMANHO", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_NIVEIS",
                          "ID_CLIENTE_FUNCIONARIOS", "ID_PUBLICO_VENDAS", "ID_TIPO_ATENDIMENTO"})
      if (nulo(c))
        Erro("Se Informações Comerciais Obrigatórias no Pré Cadastro de Cliente estiver marcado, todos os campos da "
             "aba integração pré cadastro devem ser preenchidos!! ");
  // All four columns are needed to generate the payable title, so the first Null one stops the
  // save.
  if (ehUm("GERAR_CONTRIBUICAO_FUNDEINFRA"))
    for (const char* c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA",
                          "CONTA_CONTABIL_FUNDEINFRA"})
      if (nulo(c))
        Aviso("Ao marcar \"Gerar Título Pagar Recolhimento Fundeinfra\", todos os campos para geração do Título a "
              "Pagar devem ser preenchidos!! ");
  {
    // Read from the control when there is one and trimmed, so a code of blanks counts as empty and
    // clears the id.
    const std::string tipo = Trim(TextoDoControle("DBEdittipocadastro", C("CODIGO_TIPO_CADASTRO")));
    if (tipo.empty()) {
      C("ID_TIPO_CADASTRO").Clear();
    } else {
      const Variant id = BuscaValorCampo("ZELOR_FIN.TIPO_CADASTRO", "ID_TIPO_CADASTRO", "Codigo", Variant(tipo));
      if (id.IsNull()) {
        ShowMessage("Tipo Cadastro não encontrado!");
        Foca("DBEdittipocadastro");
        Abort();
      }
      // Permission is asked for only when the registration type really changes. The Null test is
      // needed as well, since a Null id reads as 0 and would otherwise look equal to a found id of
      // 0.
      if (ConverteVariantEmValor(id) != N("ID_TIPO_CADASTRO") || nulo("ID_TIPO_CADASTRO")) {
        ConsultaSessao c;
        c.q.SQL().SetText(
            "SELECT T.CODIGO \"codigo\"\n"
            "  FROM Zelor_Fin.tipo_cadastro_usuario U, Zelor_fin.Tipo_Cadastro T\n"
            " WHERE T.id_tipo_cadastro = U.id_tipo_cadastro\n"
            "   AND T.codigo = :codigo\n"
            "   AND U.usuario = :usuario");
        c.q.ParamByName("codigo").SetAsString(tipo);
        c.q.ParamByName("usuario").SetAsString(UsuarioBanco());
        c.q.Open();
        // The user must be linked to the new type. Without that link a box is shown and the id
        // keeps its former value, but the save goes on: there is no abort here.
        if (c.q.IsEmpty() || c.q.FieldByName("codigo").AsString() != tipo)
          MessageDlg("Você não possui Permissão para Alterar o Tipo Cadastro!", mtWarning, Buttons({mbOK}));
        else
          C("ID_TIPO_CADASTRO").SetAsFloat(ConverteVariantEmValor(id));
      }
    }
  }
  // Both times are checked for Null before they are compared, as a Null would read as 0. The start
  // must be strictly below the end, so a period that runs past midnight, such as 22 to 6, is
  // refused.
  if (ehUm("ATIVA_HORARIO_PEDIDOS")) {
    const char* const regra = "Foi ativado a regra de horário para digitação de pedidos, e o Horário ";
    if (nulo("HORA_INICIAL")) Erro(std::string(regra) + "Inicial não foi configurado, por favor verifique!");
    if (nulo("HORA_FINAL")) Erro(std::string(regra) + "Final não foi configurado, por favor verifique!");
    if (N("HORA_INICIAL") > N("HORA_FINAL"))
      Erro("Atenção! Hora inicial não pode ser maior que a hora final, por favor verifique.");
    if (N("HORA_INICIAL") == N("HORA_FINAL"))
      Erro("Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!");
  }
  // With the notification off, both the id and the description are cleared so they don't drift
  // apart. With it on, the auto-text must exist and belong to process 7.
  if (!ehUm("UTILIZA_NOTIFICACAO_LIB_PRECO")) {
    C("ID_AUTO_TEXTO_LIBERACAO_PRECO").Clear();
    C("DESC_AUTO_TEXTO_LIB_PRECO").Clear();
  } else {
    if (C("ID_AUTO_TEXTO_LIBERACAO_PRECO").AsString().empty())
      Erro("Atenção! Não foi informado o auto texto da notificação de Agente de Vendas na Liberação de Preço Pedido, "
           "por favor verifique!");
    if (!Existe("SELECT 1 FROM ZELOR.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID AND ID_PROCESSO_NOTIFICACAO = 7",
                {{"ID", C("ID_AUTO_TEXTO_LIBERACAO_PRECO").Value()}}))
      Aviso("Auto Texto Liberação Preço Pedido não localizado. Por favor verifique.");
  }
  if (ehUm("REALIZA_RECEPCAO_AUTO") && nulo("CODIGO_DESTINO"))
    Aviso("O parâmetro \"Realiza retorno automático do estoque\" na aba Faturamento - Cancelamento Nota, está marcado. "
          "Informe o destino recepção!");
  if (ehUm("ATIVAR_CONTROLE_DT_FATURAMENTO")) {
    if (vazio("DATA_INICIO_CONTROLE_FAT"))
      Erro("Precisa ser informado data \"Validar Notas A Partir de\" no botão Ativar Controle Data Faturamento, "
           "Verifique!");
    // The whole part of a date value is the day and the fraction is the time. Dropping the
    // fraction lets any time today pass: 45000.6 becomes 45000, which isn't greater than a current
    // date of 45000.
    if (std::floor(C("DATA_INICIO_CONTROLE_FAT").AsDateTime().Val) > Date().Val)
      Erro("A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data atual!");
  }
  // The auto-text is optional. It is fetched by id alone and its process is compared afterwards,
  // so that a missing text and one of the wrong kind get different messages.
  if (!vazio("ID_AUTO_TEXTO_LOGISTICA")) {
    ConsultaSessao c;
    c.q.SQL().SetText(
        "SELECT NOME, ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO FROM ZELOR.AUTO_TEXTO WHERE ID_AUTO_TEXTO = :ID_AUTO_TEXTO");
    c.q.ParamByName("ID_AUTO_TEXTO").SetValue(C("ID_AUTO_TEXTO_LOGISTICA").Value());
    c.q.Open();
    const char* texto = nullptr;
    if (c.q.IsEmpty())
      texto = "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não cadastrado.";
    else if (c.q.FieldByName("ID_PROCESSO_NOTIFICACAO").AsFloat() != 5)
      texto = "ATENÇÃO! O Auto-Texto E-mail informado para o Fechamento de Frete de Vendas não é do Tipo Logística.";
    if (texto) {
      MessageDlg(texto, mtWarning, Buttons({mbOK}));
      // The tab must be showing before its edit can take the focus, so it is activated between the
      // box and Foca.
      MostraAba("tsNaturezaFrete3");
      Foca("edtAutoTextoEmail");
      Abort();
    }
  }
  if (ehUm("ATIVA_BLOQUEIO_DEVOLUCAO")) {
    // Does what Recusa does, with one step more: it brings up the goods receipt tab before
    // focusing. It always ends in Abort, so the checks below may assume that the earlier ones
    // passed.
    auto recusa = [](TMsgDlgType tipo, const std::string& texto, const char* foco) {
      MessageDlg(texto, tipo, Buttons({mbOK}));
      MostraAba("tsRecepcao2");
      Foca(foco);
      Abort();
    };
    const char* const aba = " para a aba Recepção de Produtos- > Devolução Entrada Física.";
    if (vazio("ID_SETOR_INDUSTRIA"))
      recusa(mtError, std::string("Atenção! Não foi informado o Setor Responsável") + aba, "Edit_CodigoSetor");
    if (vazio("ID_MOTIVO_BLOQUEIO"))
      recusa(mtError, std::string("Atenção! Não foi informado o Motivo Bloqueio") + aba, "Edt_CodigoMotivoBloqueio");
    // The note lives in a query of its own, not in this record. If that query is closed the note
    // counts as missing and the save is refused.
    TFDQuery* obs = Q_ObservacaoBloqueioDevolucao;
    if (!obs->Active() || Trim(obs->FieldByName("OBSERVACAO").AsString()).empty())
      recusa(mtError,
             std::string("Atenção! Não foi informado a Observação do Bloqueio Automático de Etiquetas Recepcionadas por "
                         "Devolução") +
                 aba,
             "Memo_ObservacaoBloqueioEtiquetas");
    {
      // The presence test above looks at the id, while this lookup uses the typed code. A Null
      // code finds no row and is refused as not registered. Inactive sectors are fetched too, with
      // a Null status read as 0, so the message can name them.
      ConsultaSessao c;
      c.q.SQL().SetText(
          "SELECT CODIGO_SETOR, DESCRICAO, ID_SETOR_INDUSTRIA, NVL(ATIVO, 0) ATIVO FROM ZELOR_PCP.SETOR_INDUSTRIA "
          "WHERE CODIGO_SETOR = :CODIGO_SETOR");
      c.q.ParamByName("CODIGO_SETOR").SetValue(C("CODIGO_SETOR").Value());
      c.q.Open();
      if (c.q.IsEmpty()) recusa(mtWarning, "Setor Responsável inválido ou não cadastrado.", "Edit_CodigoSetor");
      if (c.q.FieldByName("ATIVO").AsFloat() == 0)
        recusa(mtWarning, "Setor Responsável " + c.q.FieldByName("DESCRICAO").AsString() + " inativo no sistema.",
               "Edit_CodigoSetor");
    }
    {
      // Works like the sector check, with one more condition: the reason must be of type "B". The
      // order of the tests gives an unknown code, an inactive reason and a wrong type their own
      // messages.
      ConsultaSessao c;
      c.q.SQL().SetText(
          "SELECT ID_MOTIVO_BLOQUEIO, DESCRICAO, TIPO, NVL(ATIVO, 0) ATIVO FROM ZELOR_PCP.MOTIVO_BLOQUEIO "
          "WHERE CODIGO_MOTIVO_BLOQUEIO = :CODIGO_MOTIVO_BLOQUEIO");
      c.q.ParamByName("CODIGO_MOTIVO_BLOQUEIO").SetValue(C("CODIGO_MOTIVO_BLOQUEIO").Value());
      c.q.Open();
      const std::string motivo = "Motivo Bloqueio " + c.q.FieldByName("DESCRICAO").AsString();
      if (c.q.IsEmpty())
        recusa(mtWarning, "Motivo Bloqueio inválido ou não cadastrado.", "Edt_CodigoMotivoBloqueio");
      if (c.q.FieldByName("ATIVO").AsFloat() == 0)
        recusa(mtWarning, motivo + " inativo no sistema.", "Edt_CodigoMotivoBloqueio");
      if (c.q.FieldByName("TIPO").AsString() != "B")
        recusa(mtWarning, motivo + " não é do tipo de Bloqueio.", "Edt_CodigoMotivoBloqueio");
    }
  }
  // The start date exists only while the flex account is in use: it is cleared when the option is
  // off and must hold a value above 0 when it is on.
  if (!ehUm("CONTA_CORRENTE_FLEX_UTILIZA")) {
    C("CONTA_CORRENTE_FLEX_INICIO").Clear();
  } else if (nulo("CONTA_CORRENTE_FLEX_INICIO") || C("CONTA_CORRENTE_FLEX_INICIO").AsDateTime().Val <= 0) {
    Aviso("Atenção! É necessário informar a Data Início da Conta Corrente Flex. Por favor verifique");
  }
  // Off clears the three integration columns. On requires a branch code and an API id above 0,
  // where Null reads as 0 and so fails, and the API must also still exist in its table.
  if (!ehUm("ATIVAR_INTEGRACAO_MULTI_CTE")) {
    for (const char* c : {"CODIGO_FILIAL_INTEG_MULTI_CTE", "ID_INTEGRACAO_API_MULTI_CTE", "DESC_INTEGRACAO_API_MULTI_CTE"})
      C(c).Clear();
  } else {
    if (N("CODIGO_FILIAL_INTEG_MULTI_CTE") <= 0)
      Aviso("Atenção! É necessário informar o Código Filial da Integração Multi CTe. Por favor verifique");
    if (N("ID_INTEGRACAO_API_MULTI_CTE") <= 0)
      Aviso("Atenção! É necessário informar a API da Integração Multi CTe. Por favor verifique");
    if (!Existe("SELECT 1 FROM ZELOR_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :ID",
                {{"ID", C("ID_INTEGRACAO_API_MULTI_CTE").Value()}}))
      Aviso("API Integração Multi CTe não localizada. Por favor verifique.");
  }
}
