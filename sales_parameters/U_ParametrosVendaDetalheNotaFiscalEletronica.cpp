// The invoicing tab's electronic-invoice pages: the NF-e settings, the
// contingency ranges and XML download parties (written as each row is
// added or removed), the DANFE's additional-data text, and the products
// whose quantity is the invoice's volume count.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_Global_Library.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheHistoricoDadosAdicionais.h"
#include "sales_parameters/U_Zelor7.h"

namespace {

// An entry of the variables list that is not inserted as it stands: choosing it puts an opening
// and a closing mark into the text instead.
const char* const kTrechoConsumidor = "<trecho_observacoes_consumidor_final>";
const char* const kFinalTrecho = "<final_trecho_consumidor_final>";

// Runs one statement at once on a query of its own, leaving the grid's dataset untouched, so the
// caller has to reload the list. The statement must name its key :CHAVE.
void Executa(const std::string& sql, const Variant& chave) {
  ConsultaSessao c;
  c.q.SQL().SetText(sql);
  c.q.ParamByName("CHAVE").SetValue(chave);
  c.q.ExecSQL();
}

}  // namespace

// Builds the pages in tab order and attaches the row rules to the queries. GroupBox17, the page
// controls, the contingency and download queries, DBCheckBox47, CB_Imprime_NSServicoFormulario,
// rgEmissor and mmDados must exist beforehand; the volume query is created here.
void TF_ParametrosVendaDetalhe::CriaAbaNotaFiscalEletronica() {
  TDataSource* ds = F_ParametrosVenda ? F_ParametrosVenda->dsMainTable : nullptr;
  // Makes a check box on a column of the company's record that stores "1" when ticked and "0" when
  // not. Code that tests such columns compares with these texts.
  auto marca = [this, ds](TWinControl* pai, const char* nome, const char* caption, const char* campo) {
    return make<TDBCheckBox>(nome).Parent(pai).Caption(caption).DataSource(ds).DataField(campo)
        .With([](TDBCheckBox& c) {
          c.SetValueChecked("1");
          c.SetValueUnchecked("0");
        })
        .Get();
  };
  // Makes a label and its edit together. The label's name is the edit's with "lbl" in front, so
  // DBEdit69 gets lblDBEdit69.
  auto edita = [this, ds](TWinControl* pai, const char* nome, const char* rotulo, const char* campo) {
    make<TLabel>(std::string("lbl") + nome).Parent(pai).Caption(rotulo);
    return make<TDBEdit>(nome).Parent(pai).DataSource(ds).DataField(campo).Get();
  };
  auto botao = [this](TWinControl* pai, const char* nome, const char* caption = "") {
    return make<TSpeedButton>(nome).Parent(pai).Caption(caption).Get();
  };

  // Geral
  DBEdit69 = edita(GroupBox17, "DBEdit69", "Destino", "PASTA_DESTINO_NFE");
  SpeedButton35 = botao(GroupBox17, "SpeedButton35");
  SpeedButton35->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::SpeedButton35Click);
  DBEdit68 = edita(GroupBox17, "DBEdit68", "Versão XML", "VERSAO_XML_NFE");
  DBEdit70 = edita(GroupBox17, "DBEdit70", "Versão proc.", "VERSAO_PROCESSO_EMISSAO_NFE");
  DBEdit72 = edita(GroupBox17, "DBEdit72", "IP", "IP_NFE");
  DBEdit73 = edita(GroupBox17, "DBEdit73", "Porta", "PORTA_NFE");
  DBEdit73->SetMaxLength(6);
  cxDBRadioGroup2 = make<TDBRadioGroup>("cxDBRadioGroup2").Parent(GroupBox17).Caption("Formato DANFE").DataSource(ds)
                        .DataField("FORMATO_IMPRESSAO_DANFE").Items({"1 - Retrato", "2 - Paisagem"})
                        .With([](TDBRadioGroup& r) { r.SetValues({"1", "2"}); });
  DBCheckBox54 = marca(GroupBox17, "DBCheckBox54", "Imprime DANFE Conferência", "IMPRIME_DANFE_CONFERENCIA");
  // This box is made elsewhere and only moved into the group, so it is enabled and disabled along
  // with the group.
  CB_Imprime_NSServicoFormulario->SetParent(GroupBox17);
  CB_IMPRIMIR_TARJA_NFE_CANCELADA =
      marca(GroupBox17, "CB_IMPRIMIR_TARJA_NFE_CANCELADA", "Imprimir Tarja de NFe Cancelada", "NFE_TARJA_CANCELADA");
  CB_IMPRIMIR_DODUMENTO_PDF =
      marca(GroupBox17, "CB_IMPRIMIR_DODUMENTO_PDF", "Imprimir NFe - Formato PDF", "IMPRIME_DOCUMENTO_PDF");
  CB_IMPRIMIR_DODUMENTO_PDF->SetHint("Será gerado um arquivo PDF e impresso na impressora padrão");
  DBCheckBox12 = marca(GroupBox17, "DBCheckBox12", "Não enviar grupo Transporte nas operações Intermunicipais",
                       "NAO_ENVIAR_TRANSP_OP_INTERMUN");
  DBCheckBox2 = marca(GroupBox17, "DBCheckBox2", "Permite utilizar contingência FSDA", "PERMITE_CONTIGENCIA_FSDA");
  DBCheckBox47->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox47Click);
  // Both boxes run the same handler, which reads DBCheckBox47 whichever of them was clicked.
  DBCheckBox12->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::DBCheckBox47Click);
  rgEmissor->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::rgEmissorClick);

  // Autorização Pedido Contingência
  TTabSheet* contingencia = pgcNotaFiscalEletronica->Pages(1);
  // DESCRICAO_VENCIDO is worked out by the SELECT from VENCIDO and exists only for the grid.
  Q_NFE_Contingencia->SQL().SetText(
      "SELECT ID_PARAM_NFE_CONTINGENCIA, CODIGO_EMPRESA, NUMERO_AUTORIZACAO, DATA_INICIO, NUMERO_INICIAL,\n"
      "       NUMERO_FINAL, QUANTIDADE, VENCIDO, DECODE(VENCIDO, 1, 'Sim', 'Não') DESCRICAO_VENCIDO\n"
      "  FROM ZELOR_VEN.PARAMETROS_NFE_CONTINGENCIA\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      " ORDER BY ID_PARAM_NFE_CONTINGENCIA");
  // The table and key that the query's own inserts and updates are written against.
  Q_NFE_Contingencia->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETROS_NFE_CONTINGENCIA";
  Q_NFE_Contingencia->UpdateOptions.KeyFields = "ID_PARAM_NFE_CONTINGENCIA";
  // Gives the date column its input mask. It runs after each opening and again on a new row, and
  // FindField yields null when the column is absent, so nothing fails then.
  auto mascara = [](TDataSet& q) {
    if (TField* f = q.FindField("DATA_INICIO")) f->EditMask = "99/99/9999";
  };
  Q_NFE_Contingencia->AfterOpen = mascara;
  // Fills what the user does not type. The key comes from the sequence and the company from the
  // record in the editor. DESCRICAO_VENCIDO is set by hand because the DECODE runs only in the
  // database, and the new row would otherwise show a blank.
  Q_NFE_Contingencia->AfterInsert = [this, mascara](TDataSet& q) {
    q.FieldByName("ID_PARAM_NFE_CONTINGENCIA").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_PARAM_NFE_CONTINGENCIA"));
    q.FieldByName("CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
    q.FieldByName("VENCIDO").SetAsInteger(0);
    q.FieldByName("DESCRICAO_VENCIDO").SetAsString("Não");
    mascara(q);
  };
  // Abort inside this event stops the post, so a refused row stays open in the grid with what was
  // typed. The checks run in the order of the grid's columns, and the first one that fails is the
  // only one reported.
  Q_NFE_Contingencia->BeforePost = [](TDataSet& q) {
    auto exige = [&q](const char* campo, const char* texto) {
      if (!q.FieldByName(campo).IsNull()) return;
      MessageDlg(texto, mtWarning, Buttons({mbOK}));
      Abort();
    };
    exige("NUMERO_AUTORIZACAO", "É necessário informar o Número de Autorização");
    exige("DATA_INICIO", "É necessário informar a Data Início");
    exige("NUMERO_INICIAL", "É necessário informar o Número Inicial");
    exige("NUMERO_FINAL", "É necessário informar o Número Final");
    const double inicial = q.FieldByName("NUMERO_INICIAL").AsFloat(), final_ = q.FieldByName("NUMERO_FINAL").AsFloat();
    // Also guards the count below: past this point the final number is at least one above the
    // initial, so the quantity is never less than 2.
    if (final_ <= inicial) {
      MessageDlg("O Número Inicial deve ser menor que o Número Final", mtWarning, Buttons({mbOK}));
      Abort();
    }
    // Both ends count: a range from 101 to 150 gives 150 - 101 + 1 = 50. The user's own entry in
    // the quantity column is overwritten at each post.
    q.FieldByName("QUANTIDADE").SetAsFloat(final_ - inicial + 1);
  };
  // After the row is stored the list is reloaded and the grid locked again, which ends the entry
  // begun by SpeedButton41Click.
  Q_NFE_Contingencia->AfterPost = [this](TDataSet&) {
    Reabre(Q_NFE_Contingencia, true);
    DBGrid4->SetReadOnly(true);
  };
  DS_NFE_Contingencia = make<TDataSource>("DS_NFE_Contingencia");
  DS_NFE_Contingencia->SetDataSet(Q_NFE_Contingencia);
  // The grid starts locked; typing is possible only while a row is being added.
  DBGrid4 = make<TDBGrid>("DBGrid4").Parent(contingencia).ReadOnly(true);
  DBGrid4->SetDataSource(DS_NFE_Contingencia);
  for (auto [titulo, campo] : {std::pair{"Número Autorização", "NUMERO_AUTORIZACAO"},
                               std::pair{"Data Início", "DATA_INICIO"}, std::pair{"Número Inicial", "NUMERO_INICIAL"},
                               std::pair{"Número Final", "NUMERO_FINAL"}, std::pair{"Quantidade", "QUANTIDADE"},
                               std::pair{"Vencido", "DESCRICAO_VENCIDO"}}) {
    TColumn* c = DBGrid4->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  SpeedButton41 = botao(contingencia, "SpeedButton41", "Ad&iciona");
  SpeedButton41->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::SpeedButton41Click);
  SpeedButton39 = botao(contingencia, "SpeedButton39", "Excl&ui");
  SpeedButton39->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::SpeedButton39Click);

  // Autorização Download XML
  TTabSheet* download = pgcNotaFiscalEletronica->Pages(2);
  // The party's code, name and document come from the join with ENTIDADE. The document is
  // formatted as CPF for type F and as CNPJ for type J, and left as stored for other types.
  Q_Autorizacao_Download_XML->SQL().SetText(
      "SELECT A.ID_PARAMETROS_AUTORIZA_XML, A.CODIGO_EMPRESA, A.ID_ENTIDADE, E.CODIGO_ENTIDADE, E.NOME,\n"
      "       E.TIPO_ENTIDADE,\n"
      "       SUBSTR(DECODE(E.TIPO_ENTIDADE, 'F', ZELOR.FORMATA_CPF(E.CPF_CNPJ), 'J', ZELOR.FORMATA_CNPJ(E.CPF_CNPJ),\n"
      "                     E.CPF_CNPJ), 1, 19) CPF_CNPJ\n"
      "  FROM ZELOR_VEN.PARAMETROS_AUTORIZA_XML A, ZELOR_VEN.ENTIDADE E\n"
      " WHERE A.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "   AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      " ORDER BY E.CODIGO_ENTIDADE");
  // The SELECT joins two tables, so the one to be written is named: adding or deleting a row
  // concerns the authorisation, not the party.
  Q_Autorizacao_Download_XML->UpdateOptions.UpdateTableName = "ZELOR_VEN.PARAMETROS_AUTORIZA_XML";
  Q_Autorizacao_Download_XML->UpdateOptions.KeyFields = "ID_PARAMETROS_AUTORIZA_XML";
  Q_Autorizacao_Download_XML->AfterInsert = [this](TDataSet& q) {
    q.FieldByName("CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
    q.FieldByName("ID_PARAMETROS_AUTORIZA_XML").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_PARAMETROS_AUTORIZA_XML"));
  };
  // Copies the party's code, name and formatted document into the new row, because the join has
  // not been run for it and the grid would show blanks. ID_ENTIDADE must therefore be set before
  // the post.
  Q_Autorizacao_Download_XML->BeforePost = [](TDataSet& q) {
    ConsultaSessao c;
    c.q.SQL().SetText(
        "SELECT CODIGO_ENTIDADE, NOME,\n"
        "       SUBSTR(DECODE(TIPO_ENTIDADE, 'F', ZELOR.FORMATA_CPF(CPF_CNPJ), 'J', ZELOR.FORMATA_CNPJ(CPF_CNPJ),\n"
        "                     CPF_CNPJ), 1, 19) CPF_CNPJ\n"
        "  FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID");
    c.q.ParamByName("ID").SetValue(q.FieldByName("ID_ENTIDADE").Value());
    c.q.Open();
    // Without a matching party the row goes on to be posted with these columns as they are.
    if (c.q.IsEmpty()) return;
    for (const char* campo : {"CODIGO_ENTIDADE", "NOME", "CPF_CNPJ"})
      q.FieldByName(campo).SetValue(c.q.FieldByName(campo).Value());
  };
  DS_Autorizacao_Download_XML = make<TDataSource>("DS_Autorizacao_Download_XML");
  DS_Autorizacao_Download_XML->SetDataSet(Q_Autorizacao_Download_XML);
  cxGrid2 = make<TcxGrid>("cxGrid2").Parent(download);
  cxGrid2DBTableView1 = make<TcxGridDBTableView>("cxGrid2DBTableView1");
  cxGrid2->SetActiveView(cxGrid2DBTableView1);
  cxGrid2DBTableView1->DataController().SetDataSource(DS_Autorizacao_Download_XML);
  // The grid only displays; rows change through the two buttons.
  cxGrid2DBTableView1->OptionsData.Editing = false;
  for (auto [titulo, campo] : {std::pair{"Código Entidade", "CODIGO_ENTIDADE"}, std::pair{"Razão Social", "NOME"},
                               std::pair{"CNPJ/CPF", "CPF_CNPJ"}}) {
    TcxGridDBColumn* c = cxGrid2DBTableView1->CreateColumn();
    c->DataBinding.FieldName = campo;
    c->SetCaption(titulo);
  }
  btnAdicionaAutorizacaoDownloadXML = botao(download, "btnAdicionaAutorizacaoDownloadXML", "Ad&iciona");
  btnAdicionaAutorizacaoDownloadXML->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAdicionaAutorizacaoDownloadXMLClick);
  btnExcluiAutorizacaoDownloadXML = botao(download, "btnExcluiAutorizacaoDownloadXML", "Excl&ui");
  btnExcluiAutorizacaoDownloadXML->OnClick =
      ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluiAutorizacaoDownloadXMLClick);

  // Dados Adicionais Danfe
  TTabSheet* danfe = pgcFaturamento->Pages(6);
  bAdicionaVariavelDados = botao(danfe, "bAdicionaVariavelDados");
  bAdicionaVariavelDados->SetHint("Campos de Substituição   F3 ");
  bAdicionaVariavelDados->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::bAdicionaVariavelDadosClick);
  mmDados->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
    // F3 in the text opens the same variables list as the button.
    if (Key == 114) bAdicionaVariavelDadosClick(mmDados);
  };
  b_modificaDanfe = botao(danfe, "b_modificaDanfe");
  b_modificaDanfe->SetHint("Histórico");
  b_modificaDanfe->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::b_modificaDanfeClick);
  DBCheckBox76 = marca(danfe, "DBCheckBox76", "Incluir Linha Digitável do Boleto (Disponível para Boletos Quilbrex)",
                       "INCLUIR_LINHA_DIGITAVEL_DANFE");
  DBCheckBox71 = marca(danfe, "DBCheckBox71",
                       "Não incluir resumo de impostos nas informações complementares (ICMS,PIS/COFINS)",
                       "NAO_IMPRIMIR_INF_COMP_IMPOSTOS");

  // Volume por Produto: the flag is the product's, for every company.
  TTabSheet* volume = pgcFaturamento->Pages(7);
  make<TLabel>("lblVolumeProduto").Parent(volume)
      .Caption("Inclua aqui os produtos que devem assumir a quantidade de volume da Nota Fiscal");
  Q_VolumeProduto = NovaConsulta(this, "Q_VolumeProduto");
  // Two parameters serve both uses of this query: product 0 stands for any product, and the flag
  // picks the marked or the unmarked ones. NVL counts a product whose flag was never filled as
  // unmarked.
  Q_VolumeProduto->SQL().SetText(
      "SELECT SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ASSUME_VOLUME_NOTA\n"
      "  FROM ZELOR_VEN.PRODUTO\n"
      " WHERE (SEQUENCIAL_PRODUTO = :sequencial_produto OR :sequencial_produto = 0)\n"
      "   AND NVL(ASSUME_VOLUME_NOTA, 0) = :assume_volume_nota\n"
      " ORDER BY DESCRICAO");
  // Posting here updates the product table itself, not a list belonging to the company.
  Q_VolumeProduto->UpdateOptions.UpdateTableName = "ZELOR_VEN.PRODUTO";
  Q_VolumeProduto->UpdateOptions.KeyFields = "SEQUENCIAL_PRODUTO";
  DS_VolumeProduto = make<TDataSource>("DS_VolumeProduto");
  DS_VolumeProduto->SetDataSet(Q_VolumeProduto);
  // Keeps the grid from putting a product into edit; the buttons call Edit themselves.
  DS_VolumeProduto->AutoEdit = false;
  cxVolumeProduto = make<TcxGrid>("cxVolumeProduto").Parent(volume);
  cxVolumeProdutoDBTableView1 = make<TcxGridDBTableView>("cxVolumeProdutoDBTableView1");
  cxVolumeProduto->SetActiveView(cxVolumeProdutoDBTableView1);
  cxVolumeProdutoDBTableView1->DataController().SetDataSource(DS_VolumeProduto);
  cxVolumeProdutoDBTableView1->OptionsData.Editing = false;
  for (auto [titulo, campo] : {std::pair{"Código", "CODIGO_PRODUTO"}, std::pair{"Descrição", "DESCRICAO"}}) {
    TcxGridDBColumn* c = cxVolumeProdutoDBTableView1->CreateColumn();
    c->DataBinding.FieldName = campo;
    c->SetCaption(titulo);
    c->Options.Editing = false;
  }
  btnAdicionaVolume = botao(volume, "btnAdicionaVolume", "Ad&iciona");
  btnAdicionaVolume->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnAdicionaVolumeClick);
  btnExcluirVolume = botao(volume, "btnExcluirVolume", "Excl&ui");
  btnExcluirVolume->OnClick = ui::Bind(this, &TF_ParametrosVendaDetalhe::btnExcluirVolumeClick);
}

// The service-invoice box unticked by the rule is unticked in the record too.
void TF_ParametrosVendaDetalhe::DBCheckBox47Click(TObject*) {
  // The whole settings group follows this box, including controls moved into it from elsewhere.
  GroupBox17->SetEnabled(DBCheckBox47->Checked());
  // Has to run before the test below, which looks at the state the box has after the rule.
  VerificaTipoNF();
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // The column is written only when the record is open for writing and still holds "1", so showing
  // a record or repeating the click does not modify it.
  if (!CB_Imprime_NSServicoFormulario->Checked() && (t->State() == dsEdit || t->State() == dsInsert) &&
      Campo("IMPRIME_NOTA_AVULSA_PAPEL").AsString() == "1")
    Campo("IMPRIME_NOTA_AVULSA_PAPEL").SetAsInteger(0);
}

// Once the own issuer is chosen there is no way back in the editor. The
// group also clicks when it shows the record: the column holds 1 already then.
void TF_ParametrosVendaDetalhe::rgEmissorClick(TObject*) {
  // Only a fresh move to the first option asks. The second test compares with the stored value, so
  // a record that already has 1 is shown without the question.
  if (rgEmissor->ItemIndex() != 0 || Campo("TIPO_EMISSOR").AsString() == "1") return;
  if (MessageDlg("Uma vez escolhido Emissor Zelor, não será possível voltar para Emissor Sefaz.\nDeseja Continuar?",
                 mtConfirmation, Buttons({mbYes, mbNo})) == mrYes) {
    Campo("TIPO_EMISSOR").SetAsInteger(1);
    // Locks the choice as soon as it is confirmed, without waiting for the record to be saved.
    rgEmissor->SetEnabled(false);
  } else {
    // On No both the column and the group are put on the second option. If setting the index
    // raises another click, the first test of this handler ends it, as the index is no longer 0.
    Campo("TIPO_EMISSOR").SetAsInteger(2);
    rgEmissor->SetItemIndex(1);
  }
}

void TF_ParametrosVendaDetalhe::SpeedButton35Click(TObject*) {
  TFDQuery* t = F_ParametrosVenda->MainTable;
  // The folder can be picked only for a record already in edit or insert; this button does not
  // start an edit itself.
  if (t->State() != dsEdit && t->State() != dsInsert) return;
  std::string pasta = Trim(DBEdit69->Text());
  // With no folder typed, the dialog starts at the program's own folder. The same variable then
  // carries the user's choice, and cancelling leaves the record's column alone.
  if (pasta.empty()) pasta = ExtractFilePath(Application->ExeName());
  if (!SelectDirectory("", "", pasta, sdAllowCreate | sdPerformCreate | sdPrompt)) return;
  Campo("PASTA_DESTINO_NFE").SetAsString(pasta);
}

// One button does two steps: the first click opens a new row and unlocks the grid, the second
// posts it. If the post is refused by BeforePost, the query stays in insert and the next click
// tries again.
void TF_ParametrosVendaDetalhe::SpeedButton41Click(TObject*) {
  if (Q_NFE_Contingencia->State() == dsInsert) {
    Q_NFE_Contingencia->Post();
    return;
  }
  Q_NFE_Contingencia->Append();
  // Unlocked after the row is appended and before the focus moves, so the user can type at once,
  // starting in the first column. AfterPost locks it again.
  DBGrid4->SetReadOnly(false);
  if (DBGrid4->CanFocus()) DBGrid4->SetFocus();
  DBGrid4->SetSelectedIndex(0);
}

void TF_ParametrosVendaDetalhe::SpeedButton39Click(TObject*) {
  if (MessageDlg("Deseja excluir o registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  if (Q_NFE_Contingencia->State() == dsInsert) Q_NFE_Contingencia->Cancel();
  if (!Q_NFE_Contingencia->IsEmpty())
    Executa("DELETE FROM ZELOR_VEN.PARAMETROS_NFE_CONTINGENCIA WHERE ID_PARAM_NFE_CONTINGENCIA = :CHAVE",
            Q_NFE_Contingencia->FieldByName("ID_PARAM_NFE_CONTINGENCIA").Value());
  // The DELETE ran outside this dataset, which still holds the row until it is read again.
  Reabre(Q_NFE_Contingencia, true);
}

void TF_ParametrosVendaDetalhe::btnAdicionaAutorizacaoDownloadXMLClick(TObject*) {
  TFDQuery& q = *F_PesquisaGlobalXE->query;
  // Created before Open because the search text names it in its NOT EXISTS clause.
  q.Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(Campo("CODIGO_EMPRESA").AsFloat());
  // Parties already authorised for this company are left out, so the same one cannot be picked
  // twice from the list. The value returned is column 4, the party's internal id, not the code
  // shown first.
  Variant id = F_PesquisaGlobalXE->Open(
      "SELECT E.CODIGO_ENTIDADE \"Código Entidade\", E.NOME \"Nome\", E.CPF_CNPJ \"CNPJ/CPF\", E.ID_ENTIDADE \"ID "
      "Entidade\"\n"
      "  FROM ZELOR_VEN.V_ENTIDADE E\n"
      " WHERE NOT EXISTS (SELECT 1 FROM ZELOR_VEN.PARAMETROS_AUTORIZA_XML A\n"
      "                    WHERE A.ID_ENTIDADE = E.ID_ENTIDADE\n"
      "                      AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA)",
      4, 2, 1, pgWordSearch, "");
  if (id.IsNull()) return;
  // The order matters: Insert fires AfterInsert, which sets the key and the company; the party's
  // id comes next; Post then fires BeforePost, which reads that id to fill the visible columns.
  Q_Autorizacao_Download_XML->Insert();
  Q_Autorizacao_Download_XML->FieldByName("ID_ENTIDADE").SetValue(id);
  Q_Autorizacao_Download_XML->Post();
}

void TF_ParametrosVendaDetalhe::btnExcluiAutorizacaoDownloadXMLClick(TObject*) {
  // Tested before the question, so the user is not asked to confirm a deletion when there is no
  // row.
  if (!Q_Autorizacao_Download_XML->Active() || Q_Autorizacao_Download_XML->IsEmpty()) return;
  if (MessageDlg("Deseja excluir o registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  Q_Autorizacao_Download_XML->Delete();
}

void TF_ParametrosVendaDetalhe::bAdicionaVariavelDadosClick(TObject*) {
  // The focus goes to the text first, since the choice is inserted at its selection.
  if (mmDados->CanFocus()) mmDados->SetFocus();
  Variant campo = F_PesquisaGlobalXE->Open(
      "SELECT CAMPO \"Campo\", SIGNIFICADO \"Significado\" FROM TABLE(ZELOR_NFE.PKG_NOTA_FISCAL.PPL_VARIAVEIS_DADOS_INFCPL)",
      1, 2, 1, pgWordSearch, "");
  if (campo.IsNull()) return;
  // The record enters edit only after something was chosen, and before the text changes; giving up
  // the search leaves it as it was.
  F_ParametrosVenda->dsMainTable->Edit();
  // Ordinary variables are inserted exactly as listed, replacing the selection.
  if (campo.AsString() != kTrechoConsumidor) {
    mmDados->SetSelText(campo.AsString());
    return;
  }
  // This choice stands for a passage between two marks, so both are inserted at once and neither
  // is left without its partner.
  mmDados->SetSelText(std::string("<inicio_trecho_consumidor_final> ") + kFinalTrecho);
  const size_t marca = mmDados->Text().find(kFinalTrecho);
  if (marca != std::string::npos) mmDados->SetSelStart(static_cast<int>(marca));
}

// Shows the history of the company being edited. The query is closed and opened again each time
// because a result already open would still belong to the parameter's former value.
void TF_ParametrosVendaDetalhe::b_modificaDanfeClick(TObject*) {
  TFDQuery* h = F_HistoricoDadosAdicionais->Q_historico;
  h->Close();
  h->ParamByName("EMPRESA").SetAsString(Campo("CODIGO_EMPRESA").AsString());
  h->Open();
  F_HistoricoDadosAdicionais->ShowModal();
}

// Reopens the product list under new parameters. AbreVolumeProduto(0, 1) shows all marked
// products, which is what the tab displays; a product's key with 0 loads that one product,
// provided it is still unmarked.
void TF_ParametrosVendaDetalhe::AbreVolumeProduto(double Produto, int AssumeVolume) {
  Q_VolumeProduto->Close();
  Q_VolumeProduto->ParamByName("sequencial_produto").SetAsFloat(Produto);
  Q_VolumeProduto->ParamByName("assume_volume_nota").SetAsInteger(AssumeVolume);
  Q_VolumeProduto->Open();
}

void TF_ParametrosVendaDetalhe::btnAdicionaVolumeClick(TObject*) {
  // Offers only products not yet marked, with the same NVL rule as the tab's query.
  Variant produto = F_PesquisaGlobalXE->Open(
      "SELECT SEQUENCIAL_PRODUTO \"Produto\", CODIGO_PRODUTO \"Código\", DESCRICAO \"Descrição\"\n"
      "  FROM ZELOR_VEN.PRODUTO\n"
      " WHERE NVL(ASSUME_VOLUME_NOTA, 0) = 0",
      1, 1, 2, pgWordSearch, "");
  if (produto.IsNull()) return;
  // The tab's own query is borrowed for the update. Choosing product 57 loads it with flag 0, sets
  // the flag to 1 and posts, and the last line brings back the full marked list.
  AbreVolumeProduto(produto.AsFloat(), 0);
  // Empty when the product was marked by someone else between the search and this opening; there
  // is then nothing left to change.
  if (!Q_VolumeProduto->IsEmpty()) {
    Q_VolumeProduto->Edit();
    Q_VolumeProduto->FieldByName("ASSUME_VOLUME_NOTA").SetAsInteger(1);
    Q_VolumeProduto->Post();
  }
  AbreVolumeProduto(0, 1);
}

void TF_ParametrosVendaDetalhe::btnExcluirVolumeClick(TObject*) {
  if (!Q_VolumeProduto->Active() || Q_VolumeProduto->IsEmpty()) return;
  if (MessageDlg("Deseja excluir o registro?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  // Removing from the list means clearing the flag: the product itself stays. Edit is called
  // explicitly because the data source does not start one.
  Q_VolumeProduto->Edit();
  Q_VolumeProduto->FieldByName("ASSUME_VOLUME_NOTA").SetAsInteger(0);
  Q_VolumeProduto->Post();
  // The row just posted no longer meets the flag condition, and reopening the query takes it out
  // of the grid.
  AbreVolumeProduto(0, 1);
}
