// The general-parameters and sanitary-certificate tabs of the sales-parameters
// editor: their controls, lookups, the load-list days rule and the three
// detail lists, which write each row at once, outside the editor's save.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheCertificadoInspecao.h"
#include "sales_parameters/U_ParametrosVendaDetalheListas.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// Shared by the two carrier lookups, which both search on the second column, the name. The join
// leaves out a carrier with no matching row in V_ENTIDADE.
const char* const kCarregadoras =
    "SELECT T.CODIGO_TRANSPORTADORA \"Código\", E.RAZAO_SOCIAL \"Descrição\"\n"
    "  FROM ZELOR_VEN.TRANSPORTADORA T, ZELOR_VEN.V_ENTIDADE E\n"
    " WHERE E.ID_ENTIDADE = T.ID_ENTIDADE\n"
    " ORDER BY E.RAZAO_SOCIAL";

// A user list of the "Permissões" sub-tab: one table of (key, company, user).
struct ListaUsuarios {
  // The three texts are all that differs between the two permission lists; the rest of the
  // statement and the buttons are built once in CriaAbaGeral. They are joined into SQL as they
  // stand, so they must be plain object names.
  const char* tabela;
  // Besides being selected, the key column tells the delete button whether the current row can be
  // deleted.
  const char* chave;
  const char* sequencia;
};
const ListaUsuarios kRemocao{"ZELOR_VEN.PERMISSAO_REMOVER_PEDIDO_ROM", "ID_PERMISSAO_REMOV_PEDIDO_ROM",
                             "ZELOR_VEN.SQ_PERMISSAO_REMOV_PEDIDO_ROM"};
const ListaUsuarios kCancelamento{"ZELOR_VEN.PERMISSAO_CANCELAR_ROMANEIO", "ID_PERMISSAO_CANCELAR_ROMANEIO",
                                  "ZELOR_VEN.SQ_PERMISSAO_CANCELAR_ROMANEIO"};

}  // namespace

void TF_ParametrosVendaDetalhe::CriaAbaGeral() {
  TTabSheet* geral = tsParametrosGerais;
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  auto exit = [](TDBEdit* e, auto handler) { e->OnExit = handler; };

  DBEdit5 = Edita(geral, "DBEdit5", "SEQUENCIAL_TRANSPORTADORA");
  b_transportadora = Botao(geral, "b_transportadora");
  exit(DBEdit5, ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit5Exit));
  DBEdit9->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit9Exit);
  // Captions and stored values pair by position, here and in the discount group below: "Sim"
  // writes 1 and "Não" 0, "Detalhado" writes D and "Por Cliente" C.
  make<TDBRadioGroup>("DBRG_AlteraComissaoItemPedido").Parent(geral)
      .Caption("Alteração da comissão no item do Pedido").DataSource(ds).DataField("ALTERA_COMISSAO_ITEM_PEDIDO")
      .Items({"Sim", "Não"}).With([](TDBRadioGroup& r) { r.SetValues({"1", "0"}); });
  DBEdit46 = Edita(geral, "DBEdit46", "NUMERO_TABELA");
  b_tabela_preco = Botao(geral, "b_tabela_preco");
  DBEdit46->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit46Exit);
  make<TDBRadioGroup>("DBRG_CondicaoDesconto").Parent(geral).Caption("Condição Desconto").DataSource(ds)
      .DataField("CONDICAO_DESCONTO").Items({"Detalhado", "Por Cliente"})
      .With([](TDBRadioGroup& r) { r.SetValues({"D", "C"}); });
  DBCHK_LimitarDias = Marca(geral, "DBCHK_LimitarDias", "Limitar Data do Romaneio até", "LIMITA_DATA_ROMANEIO");
  DBEDT_DiasLimiteRomaneio = Edita(geral, "DBEDT_DiasLimiteRomaneio", "DIAS_DATA_ROMANEIO");
  DBEDT_DiasLimiteRomaneio->SetEnabled(false);
  DBCHK_LimitarDias->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCHK_LimitarDiasClick);
  DBCHK_LimitarDiasClick(this);  // the record is loaded already
  // Each entry is control name, caption and column. These boxes have no handler and no member, so
  // adding one takes a single entry; a box that needs either is made separately, as
  // DBCHK_LimitarDias is.
  for (auto [nome, caption, campo] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"DBCheckBox5", "Disponibilizar Pedidos de Troca no Romaneio", "PEDIDO_TROCA_ROMANEIO"},
           {"DBCheckBox7", "Verifica Peso Mínimo na Expedição", "UTILIZA_PESO_MINIMO"},
           {"DBCheckBox8", "Utiliza Custo da Tabela de Preço", "UTILIZA_CUSTO_TABELA"},
           {"DBCheckBox9", "Exibir Observações do Cliente na Digitação do Pedido", "EXIBE_OBS_DO_CLIENTE_PEDIDO"},
           {"DBCheckBox33", "Imprime Desconto/Abatimento nos Boletos Bancários", "DESCONTO_ABATIMENTO_BOLETO"},
           {"DBCheckBox35", "Atualizar Preço da Tabela", "ATUALIZA_PRECO_MARGEM_COMISSAO"},
           {"DBCheckBox39", "Bloqueia Tabela de Preço na Alteração", "BLOQUEIO_TABELA_PRECO"},
           {"DBCHK_UtilizaContaCorrente", "Utiliza Conta Corrente de Acordo Comercial", "UTILIZA_CONTA_CORRENTE_ACORDO"},
           {"DBCheckBox1", "Obrigatório informar Horário Recebimento nas Preferências do Cliente",
            "OBRIGA_INF_HORARIO_RECEBIMENTO"},
           {"chkControleLogsEtiquetas", "Ativar Controle de Log de Leitura de Etiquetas", "ATIVA_CONTROLE_LOG_ETIQUETA"}})
    Marca(geral, nome, caption, campo);

  // Transferência
  TTabSheet* transf = PGC_Bottom->Pages(0);
  DBEdit57 = Edita(transf, "DBEdit57", "CATEGORIA_TRANSFERENCIA");
  b_categoria_transferencia = Botao(transf, "b_categoria_transferencia");
  DBEdit57->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit57Exit);
  DBEdit10 = Edita(transf, "DBEdit10", "CATEGORIA_ENTRADA");
  b_categoria_entrada = Botao(transf, "b_categoria_entrada");
  DBEdit10->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit10Exit);
  DBEdit16 = Edita(transf, "DBEdit16", "TRANSPORTADORA_TRANSFERENCIA");
  b_transportadora_transferencia = Botao(transf, "b_transportadora_transferencia");
  DBEdit16->OnExit = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBEdit16Exit);
  // Pré-Cadastro de Cliente
  TTabSheet* precad = PGC_Bottom->Pages(1);
  Marca(precad, "chkInformacoesObrigatoriasPrecadastro",
        "Informações Comerciais Obrigatórias no Pré Cadastro de Cliente", "OBRIG_INF_ADIC_PRE_CADASTRO");
  Marca(precad, "CHK_EmailObrigatorio", "Cadastro do e-mail de Faturamento Obrigatório", "OBRIGA_EMAIL_PRECADASTRO");

  // Ties an edit and its button to one search. coluna is the column searched by default, and
  // daEmpresa must be true exactly when the statement names :CODIGO_EMPRESA.
  auto pesquisa = [](TDBEdit* e, TSpeedButton* b, std::string sql, int coluna, int operador, bool daEmpresa) {
    TCampoPesquisa c;
    // The text is captured by copy, because the parameter it comes from is gone once this lambda
    // returns.
    c.SQL = [sql] { return sql; };
    c.DefaultField = coluna;
    c.DefaultOperator = operador;
    if (daEmpresa)
      c.Parametros = [](TFDQuery& q) {
        // The company is read inside the callback rather than while the page is built, so the
        // parameter follows the record being edited.
        q.Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
      };
    c.Liga(e, b);
  };
  // The edits and buttons are handed over as plain pointers, so these calls have to stay below the
  // lines that create the controls.
  pesquisa(DBEdit5, b_transportadora, kCarregadoras, 2, 1, false);
  pesquisa(DBEdit46, b_tabela_preco,
           "SELECT NUMERO_TABELA \"Tabela\", DESCRICAO \"Nome\" FROM ZELOR_VEN.TABELA_PRECO "
           "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA",
           2, 1, true);
  pesquisa(DBEdit57, b_categoria_transferencia,
           "SELECT SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", DESCRICAO \"Categoria\" FROM ZELOR_VEN.CATEGORIA_PEDIDO "
           "WHERE OPERACAO = 'R' AND ATIVA = 1",
           2, 2, false);
  // Only active categories are offered, but DBEdit10Exit looks a code up without that filter, so a
  // record that already holds an inactive category still shows its description.
  pesquisa(DBEdit10, b_categoria_entrada,
           "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\" FROM ZELOR_MAT.CATEGORIA_NOTA_ENTRADA "
           "WHERE ATIVA = 1 ORDER BY DESCRICAO",
           2, 1, false);
  pesquisa(DBEdit16, b_transportadora_transferencia, kCarregadoras, 2, 1, false);

  // Permissões: who may remove orders from a load list and who may cancel one.
  TTabSheet* permissoes = PGC_Bottom->Pages(2);
  // Both group boxes already exist and are only moved onto this sub-tab; the grid and buttons made
  // below then use them as parents.
  GBX_RemocaoPedidos->SetParent(permissoes);
  GBX_CancelRomaneio->SetParent(permissoes);
  // The data source, grid and buttons are taken as references to pointers, so the form's own
  // members receive the new controls. The query is passed as a plain pointer because it exists
  // already.
  auto lista = [this](TGroupBox* grupo, TFDQuery* q, TDataSource*& fonte, TDBGrid*& grade, const char* nomeGrade,
                      TSpeedButton*& adiciona, const char* nomeAdiciona, TSpeedButton*& exclui, const char* nomeExclui,
                      const ListaUsuarios& l) {
    // For the first list this selects ID_PERMISSAO_REMOV_PEDIDO_ROM, the company and the user. The
    // join to PARAMETROS means rows appear only for a company that has its own parameters record.
    ListaDetalhe::Prepara(q, std::string("SELECT R.") + l.chave + ", R.CODIGO_EMPRESA, R.USUARIO\n  FROM " + l.tabela +
                                 " R, ZELOR_VEN.PARAMETROS P\n WHERE P.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
                                 "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                          l.tabela, l.chave, l.sequencia);
    // The source's name drops the first two characters of the query's: Q_RemocaoPedido gives
    // DS_RemocaoPedido. A query put through here therefore needs a two-character prefix.
    fonte = make<TDataSource>(std::string("DS_") + (q->Name().c_str() + 2));
    fonte->SetDataSet(q);
    // The grid is read-only, so rows are added and deleted through the two buttons and not typed
    // in.
    grade = make<TDBGrid>(nomeGrade).Parent(grupo).ReadOnly(true);
    grade->SetDataSource(fonte);
    adiciona = Botao(grupo, nomeAdiciona);
    exclui = Botao(grupo, nomeExclui);
    // A copy is made for the handler to keep, so it does not hold on to l, a reference parameter
    // that ends with this call.
    const std::string tabela = l.tabela;
    adiciona->OnClick = [q, tabela](TObject*) {
      // Users already listed for the company are left out, so none is offered twice. The IS NOT
      // NULL inside the subquery is essential: NOT IN against a set holding a null is never true,
      // so a single row without a user would empty the whole list.
      ListaDetalhe::AdicionaUsuario(q,
                                    "SELECT F.USERNAME \"Usuário\" FROM ZELOR_RH.FUNCIONARIO F\n"
                                    " WHERE F.USERNAME IS NOT NULL\n"
                                    "   AND F.USERNAME NOT IN (SELECT X.USUARIO FROM " + tabela +
                                        " X WHERE X.CODIGO_EMPRESA = :CODIGO_EMPRESA AND X.USUARIO IS NOT NULL)",
                                    1, 1);
    };
    const std::string chave = l.chave;
    exclui->OnClick = [q, chave](TObject*) {
      // Nothing is asked when the list is closed or empty, or when the current row has no key to
      // delete by.
      if (!q->Active() || q->IsEmpty() || q->FieldByName(chave).IsNull()) return;
      ListaDetalhe::ExcluiConfirmando(q, "Deseja excluir registro?", mtWarning);
    };
  };
  lista(GBX_RemocaoPedidos, Q_RemocaoPedido, DS_RemocaoPedido, DBG_RemocaoPedidos, "DBG_RemocaoPedidos",
        B_AddUserRemovePedido, "B_AddUserRemovePedido", B_ExcluiUserRemovePedido, "B_ExcluiUserRemovePedido", kRemocao);
  lista(GBX_CancelRomaneio, Q_CancelamentoRomaneio, DS_CancelamentoRomaneio, DBG_CancelRomaneio, "DBG_CancelRomaneio",
        B_AddUserCancelRomaneio, "B_AddUserCancelRomaneio", B_ExcluiUserCancelRomaneio, "B_ExcluiUserCancelRomaneio",
        kCancelamento);

  // Certificado Inspeção Sanitária
  TTabSheet* cert = tsCertificadoInspecao;
  Edita(cert, "DBEdit65", "SERIE_CERTIFICADO");
  Edita(cert, "DBEdit66", "GRAUS_CERTIFICADO");
  Edita(cert, "DBEdit67", "VIAS_CERTIFICADO");
  Marca(cert, "DBCheckBox48", "Informar número SIF", "INFORMAR_NUMERO_SIF");
  Marca(cert, "DBCheckBox53", "Imprimir Data Produção / Validade Separada por Tipo de Conservação",
        "IMP_DT_PROD_VAL_TP_CONSERVACAO");
  // The body is fetched twice: whole, and as a summary of its first 250 characters, so a body of
  // 600 characters yields a 250-character OBSERVACAO_CORPO_RESUMO. The company parameter keeps the
  // list to one company's observations.
  ListaDetalhe::Prepara(Q_Certificado_Inspecao,
                        "SELECT O.ID_PARAMETROS_OBS_CERTIFICADO, O.CODIGO_EMPRESA, O.OBSERVACAO_GERAL,\n"
                        "       O.OBSERVACAO_CORPO, SUBSTR(O.OBSERVACAO_CORPO, 1, 250) OBSERVACAO_CORPO_RESUMO\n"
                        "  FROM ZELOR_VEN.PARAMETROS_OBS_CERTIFICADO O\n"
                        " WHERE O.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                        "ZELOR_VEN.PARAMETROS_OBS_CERTIFICADO", "ID_PARAMETROS_OBS_CERTIFICADO",
                        "ZELOR_VEN.SQ_PARAMETROS_OBS_CERTIFICADO", false);  // the dialog's save applies it
  b_AdicionaObs->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_AdicionaObsClick);
  b_ModificaObs->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_ModificaObsClick);
  b_ExcluiObs->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_ExcluiObsClick);
  // A double click shares the change button's handler, and with it the guard for an empty list.
  DBGrid3->OnDblClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_ModificaObsClick);
  DBGrid3->OnTitleClick = [this](TColumn* c) { CliqueTitulo(c); };
}

void TF_ParametrosVendaDetalhe::DBCHK_LimitarDiasClick(TObject*) {
  // Only the edit's state and colour follow the box; the number of days stays in the record when
  // the limit is switched off. The method also runs once while the page is built, so it must not
  // assume a user's click.
  const bool liga = DBCHK_LimitarDias->Checked();
  DBEDT_DiasLimiteRomaneio->SetEnabled(liga);
  DBEDT_DiasLimiteRomaneio->SetColor(liga ? clWindow : clBtnFace);
}

namespace {

// The carrier's name; a carrier whose party is inactive refuses the exit.
void ConfereTransportadora(TField& codigo, TField& nome, const char* mensagem) {
  // The name is written before any check, so it is shown even when the carrier is then refused.
  nome.SetValue(BuscaValorCampo("ZELOR_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "CODIGO_TRANSPORTADORA", codigo.Value()));
  // A code with no name, whether empty or unknown, ends here without a message. Only a carrier
  // that was found goes on to the activity test.
  if (nome.IsNull() || Trim(nome.AsString()).empty()) return;
  // Activity belongs to the party and not to the carrier, so the carrier's ID_ENTIDADE is fetched
  // first.
  Variant entidade = BuscaValorCampo("ZELOR_VEN.TRANSPORTADORA", "ID_ENTIDADE", "CODIGO_TRANSPORTADORA", codigo.Value());
  // A missing or unreadable party number becomes 0, and any answer other than 1 refuses the exit.
  // The code stays in its column, since only the message and Abort follow.
  if (EntidadeAtiva(entidade.IsNull() ? 0 : TextoParaValor(entidade.AsString(), 0)) != 1) {
    MessageDlg(mensagem, mtError, Buttons({mbOK}));
    Abort();
  }
}

}  // namespace

void TF_ParametrosVendaDetalhe::DBEdit5Exit(TObject*) {
  // Both carrier checks share one routine; they differ in the pair of columns and in the message,
  // which names the tab where the carrier was entered.
  ConfereTransportadora(Campo("SEQUENCIAL_TRANSPORTADORA"), Campo("RAZAO_SOCIAL_TRANSPORTADORA"),
                        "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. "
                        "Verificar o Cadastro de Entidades! ");
}

void TF_ParametrosVendaDetalhe::DBEdit16Exit(TObject*) {
  ConfereTransportadora(Campo("TRANSPORTADORA_TRANSFERENCIA"), Campo("DESC_TRANSPORTADORA_TRANSF"),
                        "Atenção! Essa Transportadora (Guia Parametros Gerais / Transferencia) encontra-se inativada "
                        "no Sistema. Verificar o Cadastro de Entidades! ");
}

void TF_ParametrosVendaDetalhe::DBEdit9Exit(TObject*) {
  TField& nome = Campo("DESCRICAO_ALMOXARIFADO");
  // An empty edit is allowed: it blanks the name and skips the lookup, which would otherwise end
  // in the refusal below.
  if (Trim(DBEdit9->Text()).empty()) {
    nome.Clear();
    return;
  }
  // The company is cast to a whole number before it becomes text, so company 3 gives
  // "CODIGO_EMPRESA = 3" and not "3.000000", which is how to_string writes a floating value.
  const std::string daEmpresa = "CODIGO_EMPRESA = " + std::to_string(static_cast<long long>(EmpresaDoRegistro()));
  // The extra condition limits the search to the record's company, so a warehouse code that exists
  // only in another company counts as not found.
  nome.SetValue(BuscaValorCampo("ZELOR_MAT.V_ALMOXARIFADO", "NOME", "CODIGO_ALMOXARIFADO",
                                Campo("ALMOXARIFADO_PADRAO").Value(), daEmpresa));
  if (!nome.IsNull()) return;
  MessageDlg("Atenção! Almoxarifado não cadastrado ou inativo no sistema! ", mtError, Buttons({mbOK}));
  // The refused code and its name are cleared before Abort, which raises and ends the method;
  // nothing placed after it would run.
  Campo("ALMOXARIFADO_PADRAO").Clear();
  nome.Clear();
  Abort();
}

void TF_ParametrosVendaDetalhe::DBEdit46Exit(TObject*) {
  TField& numero = Campo("NUMERO_TABELA");
  if (numero.IsNull()) return;
  // The first table with that number, whatever its company.
  Campo("DESC_TABELA_PRECO").SetValue(BuscaValorCampo("ZELOR_VEN.TABELA_PRECO", "DESCRICAO", "NUMERO_TABELA",
                                                      numero.Value()));
  // The user types NUMERO_TABELA, but TABELA_PRECO_ESTOQUE keeps the table's
  // SEQUENCIAL_TABELA_PRECO, so a second lookup turns one into the other. With no match the column
  // is cleared, so it cannot keep the key of the table chosen before.
  Variant tabela = BuscaValorCampo("ZELOR_VEN.TABELA_PRECO", "SEQUENCIAL_TABELA_PRECO", "NUMERO_TABELA", numero.Value());
  if (tabela.IsNull())
    Campo("TABELA_PRECO_ESTOQUE").Clear();
  else
    Campo("TABELA_PRECO_ESTOQUE").SetAsFloat(TextoParaValor(tabela.AsString(), 0));
}

void TF_ParametrosVendaDetalhe::DBEdit57Exit(TObject*) {
  TField& codigo = Campo("CATEGORIA_TRANSFERENCIA");
  if (codigo.IsNull()) return;
  // An inactive category is treated like an unknown one: its description comes back null and is
  // shown as empty text, with no message, and the exit goes on.
  Variant d = BuscaValorCampo("ZELOR_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO", codigo.Value(),
                              "ATIVA = 1");
  Campo("DESC_CATEGORIA_TRANSF").SetAsString(d.IsNull() ? "" : d.AsString());
}

void TF_ParametrosVendaDetalhe::DBEdit10Exit(TObject*) {
  // The result is written as it comes, so an unknown or empty code leaves a null description and
  // never stops the exit.
  Campo("DESCRICAO_CATEGORIA_ENTRADA")
      .SetValue(BuscaValorCampo("ZELOR_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA",
                                Campo("CATEGORIA_ENTRADA").Value()));
}

void TF_ParametrosVendaDetalhe::b_AdicionaObsClick(TObject*) {
  // Observations belong to the company's parameters record, so a record still being inserted goes
  // through GravaEContinua before the dialog opens. If that raises, no observation is started.
  if (Inserindo()) GravaEContinua();
  F_CertificadoInspecao->NovoRegistro(Q_Certificado_Inspecao);
  // The list is reopened whenever the dialog returns, whatever the user did there, so it is read
  // again from the database.
  Reabre(Q_Certificado_Inspecao, true);
}

void TF_ParametrosVendaDetalhe::b_ModificaObsClick(TObject*) {
  // The guard matters for the double click too, which can land on a grid with no rows; the dialog
  // is opened only with a current row to change.
  if (!Q_Certificado_Inspecao->Active() || Q_Certificado_Inspecao->IsEmpty()) return;
  F_CertificadoInspecao->AlteraRegistro(Q_Certificado_Inspecao);
}

void TF_ParametrosVendaDetalhe::b_ExcluiObsClick(TObject*) {
  // Deletion goes through the same form as adding and changing, and needs a current row just as a
  // change does.
  if (!Q_Certificado_Inspecao->Active() || Q_Certificado_Inspecao->IsEmpty()) return;
  F_CertificadoInspecao->ExcluiRegistro(Q_Certificado_Inspecao, true, 0);
}
