// Contatos, Seções and Propriedades Rurais: lists that belong to the
// customer. Contacts and sections are edited in their grids; rural properties
// in their own dialog. Each posted or deleted row is written at once, inside
// the registry's transaction.
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "customer/U_PropriedadeRuralDetalhe.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/Dialogs.h"

using namespace entidade::abas;

namespace {

// Every column of the property under the name the dialog and the statements use.
const std::pair<const char*, const char*> kPropriedade[] = {
    {"CODIGO_PROPRIEDADE_RURAL", "Propriedade Rural"},
    {"NOME", "Nome"},
    {"CIDADE", "Cidade"},
    {"FONE", "Fone"},
    {"ENDERECO", "Endereço"},
    {"UF", "UF"},
    {"CEP", "CEP"},
    {"COMPLEMENTO", "Complemento"},
    {"CELULAR", "Celular"},
    {"INSCRICAO_ESTADUAL", "Inscrição Estadual"},
    {"ID_ENTIDADE", "ID_ENTIDADE"},
    {"CARTORIO", "Cartório"},
    {"CIDADE_CARTORIO", "Cidade Cartório"},
    {"UF_CARTORIO", "UF Cartório"},
    {"FONE_CARTORIO", "Fone Cartório"},
    {"AREA_TOTAL", "Área Total"},
    {"UNIDADE_AREA", "Unidade Área"},
    {"AREA_PROPRIA", "Área Própria"},
    {"AREA_ARRENDADA", "Área Arrendada"},
    {"PRODUTOS_USADOS", "Produtos Usados"},
    {"COORDENADA_GEO_REFERENCIADA", "Coordenada Geo-Referenciada"},
    {"PRODUTIVIDADE", "Produtividade"},
    {"UNIDADE_PRODUTIVIDADE", "Unidade Produtividade"},
    {"AGRONOMO", "Agronomo"},
    {"FONE_AGRONOMO", "Fone Agronomo"},
    {"CELULAR_AGRONOMO", "Celular Agronomo"},
    {"CONTATO_AGRONOMO", "Contato Agronomo"},
    {"PLANTIO_DIRETO", "Plantio Direto"},
    {"NIVEL_TECNOLOGICO", "Nível Tecnológico"},
    {"AGRICULTURA_PRECISAO", "Agricultura Precisão"},
    {"POSSUI_AGRICULTURA_PRECISAO", "Possui Agricultura Precisão"},
    {"RESPONSAVEL_TECNICO", "Responsável Técnico"},
    {"FONE_RESPONSAVEL_TECNICO", "Fone Responsável Técnico"},
    {"ADMINISTRADOR", "Administrador"},
    {"FONE_ADMINISTRADOR", "Fone Administrador"},
    {"COMPRADOR", "Comprador"},
    {"FONE_COMPRADOR", "Fone Comprador"},
    {"NOME_GRUPO", "Nome Grupo"},
    {"TIPO_POSSE", "Tipo Posse"},
    {"ID_POSTO_COLETA", "id_posto_coleta"},
};

// Builds the property list query. Each pair in kPropriedade becomes one aliased column: {"NOME",
// "Nome"} adds P.NOME "Nome", so the dataset field is called Nome and not NOME. The key comes
// first under its own name because it is not in the table of pairs. Only the collection post is
// outer joined, so a property without one is still listed, while unit, productivity unit, state
// and registry state must each find a match.
std::string SqlPropriedade() {
  std::string s = "SELECT P.ID_PROPRIEDADE_RURAL \"ID_PROPRIEDADE_RURAL\"";
  for (auto [coluna, nome] : kPropriedade) s += std::string(",\n       P.") + coluna + " \"" + nome + "\"";
  return s + R"(,
       UA.DESCRICAO "Desc Unidade Area", UP.DESCRICAO "Desc Unidade Produtividade",
       E.NOME "Desc Estado", EC.NOME "Desc Estado Cartório",
       PC.CODIGO_POSTO_COLETA "Código Posto Coleta", PC.NOME_POSTO "Nome Posto"
  FROM ZELOR_AGR.PROPRIEDADE_RURAL P, ZELOR_MAT.UNIDADE_MEDIDA UA, ZELOR_MAT.UNIDADE_MEDIDA UP, ZELOR_MAT.ESTADO E,
       ZELOR_MAT.ESTADO EC, ZELOR_VEN.ENTIDADE EN, ZELOR_AGR.POSTO_COLETA PC
 WHERE UA.CODIGO_UNIDADE_MEDIDA = P.UNIDADE_AREA
   AND UP.CODIGO_UNIDADE_MEDIDA = P.UNIDADE_PRODUTIVIDADE
   AND E.UF = P.UF
   AND EC.UF = P.UF_CARTORIO
   AND EN.ID_ENTIDADE = P.ID_ENTIDADE
   AND PC.ID_POSTO_COLETA(+) = P.ID_POSTO_COLETA
   AND P.ID_ENTIDADE = :ID_ENTIDADE
 ORDER BY P.CODIGO_PROPRIEDADE_RURAL)";
}

// Builds the insert from the same pairs as the select, which keeps column and parameter lists in
// step. For {"NOME", "Nome"} it adds NOME on one side and :"Nome" on the other. The parameter
// carries the alias because TUpdateSQL fills parameters from dataset fields of the same name, and
// the quotes are needed for aliases with spaces. A new pair in kPropriedade therefore reaches
// select, insert and update together.
std::string InsertPropriedade() {
  std::string colunas = "ID_PROPRIEDADE_RURAL", valores = ":ID_PROPRIEDADE_RURAL";
  for (auto [coluna, nome] : kPropriedade) {
    colunas += std::string(", ") + coluna;
    valores += std::string(", :\"") + nome + "\"";
  }
  return "INSERT INTO ZELOR_AGR.PROPRIEDADE_RURAL (" + colunas + ") VALUES (" + valores + ")";
}

// Rewrites every listed column of the row, changed or not. The OLD_ prefix in the WHERE clause
// makes TUpdateSQL bind the value the key had before the edit, so the row is found by what is
// stored and not by what was typed.
std::string ModifyPropriedade() {
  std::string s = "UPDATE ZELOR_AGR.PROPRIEDADE_RURAL SET ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL";
  for (auto [coluna, nome] : kPropriedade) s += std::string(", ") + coluna + " = :\"" + nome + "\"";
  return s + " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL";
}

}  // namespace

// Builds the three lists in the same order: query, update object, dataset events, data source,
// grid, buttons and popup menu. PageControl1 and tsPropriedadesRurais are used as parents without
// being created here, so they must exist before this runs. The queries are only defined, not
// opened; qryCliente is read later, when the insert events fire.
void TF_Entidade2_Cliente::CriaContatos() {
  // Contatos
  qryContatoCliente = make<TQuery>("qryContatoCliente").Database("Data_Base").Sql(
      "SELECT C.* FROM ZELOR_FIN.CLIENTE_CONTATO C WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE "
      "ORDER BY C.ID_CLIENTE_CONTATO");
  // With cached updates a Post or Delete stays in memory until it is applied. The GravaJa hooks
  // below are what send it on, so removing them would leave edits in the cache.
  qryContatoCliente->CachedUpdates = true;
  updContatoCliente = make<TUpdateSQL>("updContatoCliente");
  updContatoCliente->InsertSQL.SetText(
      "INSERT INTO ZELOR_FIN.CLIENTE_CONTATO (ID_CLIENTE_CONTATO, CODIGO_CLIENTE, NOME, TELEFONE, E_MAIL, "
      "DATA_ANIVERSARIO) VALUES (:ID_CLIENTE_CONTATO, :CODIGO_CLIENTE, :NOME, :TELEFONE, :E_MAIL, :DATA_ANIVERSARIO)");
  updContatoCliente->ModifySQL.SetText(
      "UPDATE ZELOR_FIN.CLIENTE_CONTATO SET NOME = :NOME, TELEFONE = :TELEFONE, E_MAIL = :E_MAIL, DATA_ANIVERSARIO = "
      ":DATA_ANIVERSARIO WHERE ID_CLIENTE_CONTATO = :ID_CLIENTE_CONTATO");
  updContatoCliente->DeleteSQL.SetText(
      "DELETE FROM ZELOR_FIN.CLIENTE_CONTATO WHERE ID_CLIENTE_CONTATO = :OLD_ID_CLIENTE_CONTATO");
  qryContatoCliente->SetUpdateObject(updContatoCliente);
  // Refuses a further new row while the current one still has name, birthday and telephone all
  // blank, so blank rows do not pile up. An empty list is let through, as there is no current row
  // to test.
  qryContatoCliente->BeforeInsert = [](TDataSet& d) {
    if (!d.IsEmpty() && Vazio(&d, "NOME") && Vazio(&d, "DATA_ANIVERSARIO") && Vazio(&d, "TELEFONE")) Abort();
  };
  // Key and owner are filled as soon as the row opens. Neither has a grid column, so the user
  // could not supply them, and the insert statement needs both.
  qryContatoCliente->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_CLIENTE_CONTATO").SetAsFloat(ProximoSequencial("zelor_fin.sq_cliente_contato"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  // Name, birthday and telephone are all required; the e-mail may stay blank. Abort raises a
  // silent exception, so the post is cancelled without a message and the row remains in edit.
  qryContatoCliente->BeforePost = [](TDataSet& d) {
    if (Vazio(&d, "NOME") || Vazio(&d, "DATA_ANIVERSARIO") || Vazio(&d, "TELEFONE")) Abort();
  };
  qryContatoCliente->AfterPost = GravaJa;
  qryContatoCliente->AfterDelete = GravaJa;
  dsContatoCliente = make<TDataSource>("dsContatoCliente").DataSet(qryContatoCliente);
  tsContatos = make<TTabSheet>("tsContatos").PageControl(PageControl1).Caption("Contatos");
  DBGrid16 = make<TDBGrid>("DBGrid16").Parent(tsContatos).DataSource(dsContatoCliente);
  Coluna(DBGrid16, "NOME", "Contato");
  Coluna(DBGrid16, "DATA_ANIVERSARIO", "Data Aniversário");
  Coluna(DBGrid16, "TELEFONE", "Telefone");
  Coluna(DBGrid16, "E_MAIL", "E-Mail");
  DBGrid16->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::DBGrid16KeyDown);
  // The lambda reads SpeedButton28 when the double click happens, which is why it can be assigned
  // before the button is created below. Going through the click handler also keeps its Enabled and
  // state tests in force.
  DBGrid16->OnDblClick = [this](TObject*) { SpeedButton28Click(SpeedButton28); };
  SpeedButton27 = make<TSpeedButton>("SpeedButton27").Parent(tsContatos).Caption("Adiciona")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton27Click);
  SpeedButton28 = make<TSpeedButton>("SpeedButton28").Parent(tsContatos).Caption("Modifica")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton28Click);
  SpeedButton29 = make<TSpeedButton>("SpeedButton29").Parent(tsContatos).Caption("Exclui")
                      .OnClick(this, &TF_Entidade2_Cliente::SpeedButton29Click);
  PopupMenu16 = make<TPopupMenu>("PopupMenu16");
  // The menu items take the button pointers as arguments, so the buttons have to be created first.
  ItemDoBotao(*this, PopupMenu16, "AdicionaContato1", "Adiciona", 45, SpeedButton27);
  ItemDoBotao(*this, PopupMenu16, "ModificaContato1", "Modifica", 13, SpeedButton28);
  ItemDoBotao(*this, PopupMenu16, "ExcluiContato1", "Exclui", 16430, SpeedButton29);
  DBGrid16->SetPopupMenu(PopupMenu16);

  // Seções
  Q_Secao = make<TQuery>("Q_Secao").Database("Data_Base").Sql(
      R"(SELECT S.ID_SECAO_COMERCIAL_CLIENTE, S.ID_SECAO_COMERCIAL, S.CODIGO_CLIENTE, S.SEQUENCIAL_TABELA_PRECO,
       SC.DESCRICAO_SECAO, T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA
  FROM ZELOR_VEN.SECAO_COMERCIAL_CLIENTE S, ZELOR_VEN.SECAO_COMERCIAL SC, ZELOR_VEN.TABELA_PRECO T
 WHERE SC.ID_SECAO_COMERCIAL = S.ID_SECAO_COMERCIAL
   AND T.SEQUENCIAL_TABELA_PRECO = S.SEQUENCIAL_TABELA_PRECO
   AND S.CODIGO_CLIENTE = :CODIGO_CLIENTE
 ORDER BY S.ID_SECAO_COMERCIAL_CLIENTE)");
  Q_Secao->CachedUpdates = true;
  // The select joins three tables, so the rows are written through explicit statements that touch
  // SECAO_COMERCIAL_CLIENTE alone. DESCRICAO_SECAO, NUMERO_TABELA and DESCRICAO_TABELA are never
  // stored there; they only serve the grid.
  UPD_Secao = make<TUpdateSQL>("UPD_Secao");
  UPD_Secao->InsertSQL.SetText(
      "INSERT INTO ZELOR_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL_CLIENTE, ID_SECAO_COMERCIAL, CODIGO_CLIENTE, "
      "SEQUENCIAL_TABELA_PRECO) VALUES (:ID_SECAO_COMERCIAL_CLIENTE, :ID_SECAO_COMERCIAL, :CODIGO_CLIENTE, "
      ":SEQUENCIAL_TABELA_PRECO)");
  UPD_Secao->ModifySQL.SetText(
      "UPDATE ZELOR_VEN.SECAO_COMERCIAL_CLIENTE SET ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL, "
      "SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO WHERE ID_SECAO_COMERCIAL_CLIENTE = "
      ":OLD_ID_SECAO_COMERCIAL_CLIENTE");
  UPD_Secao->DeleteSQL.SetText(
      "DELETE FROM ZELOR_VEN.SECAO_COMERCIAL_CLIENTE WHERE ID_SECAO_COMERCIAL_CLIENTE = :OLD_ID_SECAO_COMERCIAL_CLIENTE");
  Q_Secao->SetUpdateObject(UPD_Secao);
  // A new section row is refused while the current one has neither section nor price table number.
  Q_Secao->BeforeInsert = [](TDataSet& d) {
    if (!d.IsEmpty() && Vazio(&d, "ID_SECAO_COMERCIAL") && Vazio(&d, "NUMERO_TABELA")) Abort();
  };
  Q_Secao->AfterInsert = [this](TDataSet& d) {
    d.FieldByName("ID_SECAO_COMERCIAL_CLIENTE").SetAsFloat(ProximoSequencial("zelor_ven.sq_secao_comercial_cliente"));
    d.FieldByName("CODIGO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_CLIENTE").Value());
  };
  // The user types a table number, but the row stores SEQUENCIAL_TABELA_PRECO. This event
  // translates one into the other: number 12 typed while working in company 3 is looked up as
  // NUMERO_TABELA 12 with CODIGO_EMPRESA 3. It runs on every post, so a changed number cannot keep
  // the previous sequence value.
  Q_Secao->BeforePost = [](TDataSet& d) {
    if (Vazio(&d, "ID_SECAO_COMERCIAL") || Vazio(&d, "NUMERO_TABELA")) Abort();
    const Variant seq = Pergunta("SELECT SEQUENCIAL_TABELA_PRECO FROM ZELOR_VEN.TABELA_PRECO "
                                 "WHERE NUMERO_TABELA = :N AND CODIGO_EMPRESA = :E",
                                 {{"N", d.FieldByName("NUMERO_TABELA").Value()}, {"E", EmpresaAtual()}});
    // A section without a price table of this company would be stored
    // without one and drop out of the list: it is refused instead.
    if (Nulo(seq)) {
      MessageDlg("Tabela de Preço " + TextoDe(&d, "NUMERO_TABELA") + " não cadastrada para esta empresa!", mtWarning,
                 Buttons({mbOK}));
      Abort();
    }
    // This is the only place that sets the stored table reference; both the insert and the update
    // statement read it from here.
    d.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(seq);
  };
  Q_Secao->AfterPost = GravaJa;
  Q_Secao->AfterDelete = GravaJa;
  DS_Secao = make<TDataSource>("DS_Secao").DataSet(Q_Secao);
  tsSecoes = make<TTabSheet>("tsSecoes").PageControl(PageControl1).Caption("Seções");
  make<TLabel>("lbSecaoF3").Parent(tsSecoes).Caption(" <F3> - Pesquisa Seção e Tabela de Preço");
  DBGrid17 = make<TDBGrid>("DBGrid17").Parent(tsSecoes).DataSource(DS_Secao);
  Coluna(DBGrid17, "ID_SECAO_COMERCIAL", "Seção");
  Coluna(DBGrid17, "DESCRICAO_SECAO", "Descrição");
  Coluna(DBGrid17, "NUMERO_TABELA", "Tabela Preço");
  Coluna(DBGrid17, "DESCRICAO_TABELA", "Descrição");
  // Both description columns are filled by lookup, so typing in them is blocked. The indexes
  // follow the order of the Coluna calls above, and the key and column exit handlers rely on the
  // same positions: 0 for section, 2 for table number, 3 for the last column. Reordering the
  // columns means changing all of them.
  DBGrid17->Columns()[1]->SetReadOnly(true);
  DBGrid17->Columns()[3]->SetReadOnly(true);
  DBGrid17->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::DBGrid17KeyDown);
  DBGrid17->OnColExit = ui::Bind(this, &TF_Entidade2_Cliente::DBGrid17ColExit);
  DBGrid17->OnTitleClick = [this](TColumn* c) { OrdenaGridPorColuna(DBGrid17, c); };
  b_add_secao = make<TButton>("b_add_secao").Parent(tsSecoes).Caption("Adiciona")
                    .OnClick(this, &TF_Entidade2_Cliente::b_add_secaoClick);
  b_del_secao = make<TButton>("b_del_secao").Parent(tsSecoes).Caption("Exclui")
                    .OnClick(this, &TF_Entidade2_Cliente::b_del_secaoClick);
  PopupMenu17 = make<TPopupMenu>("PopupMenu17");
  ItemDoBotao(*this, PopupMenu17, "AdicionaSecao1", "Adiciona", 45, b_add_secao);
  ItemDoBotao(*this, PopupMenu17, "ExcluiSecao1", "Exclui", 16430, b_del_secao);
  DBGrid17->SetPopupMenu(PopupMenu17);

  // Propriedades Rurais
  Q_Propriedade = make<TQuery>("Q_Propriedade").Database("Data_Base").Sql(SqlPropriedade());
  // This query gets no GravaJa hooks, unlike the other two. Adding, changing and deleting are
  // handed to F_PropriedadeRural together with the dataset.
  Q_Propriedade->CachedUpdates = true;
  UPD_Propriedade = make<TUpdateSQL>("UPD_Propriedade");
  UPD_Propriedade->InsertSQL.SetText(InsertPropriedade());
  UPD_Propriedade->ModifySQL.SetText(ModifyPropriedade());
  UPD_Propriedade->DeleteSQL.SetText(
      "DELETE FROM ZELOR_AGR.PROPRIEDADE_RURAL WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL");
  Q_Propriedade->SetUpdateObject(UPD_Propriedade);
  // The mask is set after each opening, when the fields exist, and FindField tolerates a missing
  // CEP. It takes five digits, a dash and three digits; the 1 in its second part keeps the dash in
  // the field value, so 12345678 typed is held as 12345-678.
  Q_Propriedade->AfterOpen = [](TDataSet& d) {
    if (TField* f = d.FindField("CEP")) f->EditMask = "00000\\-000;1;_";
  };
  // One number serves as both the internal key and the initial visible code: if the sequence gives
  // 57, ID_PROPRIEDADE_RURAL and Propriedade Rural both start as 57. Fields are addressed by their
  // aliases from kPropriedade, so renaming an alias there breaks these lines.
  Q_Propriedade->AfterInsert = [this](TDataSet& d) {
    const double id = ProximoSequencial("ZELOR_AGR.SQ_PROPRIEDADE_RURAL");
    d.FieldByName("ID_PROPRIEDADE_RURAL").SetAsFloat(id);
    d.FieldByName("ID_ENTIDADE").SetValue(qryCliente->FieldByName("ID_ENTIDADE").Value());
    d.FieldByName("Plantio Direto").SetAsInteger(0);
    d.FieldByName("Possui Agricultura Precisão").SetAsInteger(0);
    d.FieldByName("Tipo Posse").SetAsString("P");
    d.FieldByName("Área Arrendada").SetAsFloat(0);
    d.FieldByName("Propriedade Rural").SetAsFloat(id);
  };
  // Turns the collection post code shown to the user into the id that is stored. A blank code, or
  // one for which the lookup gives null, clears the id and the post goes on, whereas an unknown
  // price table in a section stops it.
  Q_Propriedade->BeforePost = [](TDataSet& d) {
    const Variant posto = Vazio(&d, "Código Posto Coleta")
                              ? Variant(Null)
                              : BuscaValorCampo("ZELOR_AGR.POSTO_COLETA", "ID_POSTO_COLETA", "CODIGO_POSTO_COLETA", "",
                                                d.FieldByName("Código Posto Coleta").Value());
    if (Nulo(posto))
      d.FieldByName("id_posto_coleta").Clear();
    else
      d.FieldByName("id_posto_coleta").SetValue(posto);
  };
  DS_Propriedade = make<TDataSource>("DS_Propriedade").DataSet(Q_Propriedade);
  DBGrid13 = make<TDBGrid>("DBGrid13").Parent(tsPropriedadesRurais).DataSource(DS_Propriedade).ReadOnly(true);
  // The aliases are already readable, so each one serves as field name and as column title.
  for (const char* c : {"Propriedade Rural", "Nome", "Cidade", "UF", "Endereço", "CEP"}) Coluna(DBGrid13, c, c);
  DBGrid13->OnDblClick = [this](TObject*) { b_mod_propriedadeClick(b_mod_propriedade); };
  b_add_propriedade = make<TButton>("b_add_propriedade").Parent(tsPropriedadesRurais).Caption("Adiciona")
                          .OnClick(this, &TF_Entidade2_Cliente::b_add_propriedadeClick);
  b_mod_propriedade = make<TButton>("b_mod_propriedade").Parent(tsPropriedadesRurais).Caption("Modifica")
                          .OnClick(this, &TF_Entidade2_Cliente::b_mod_propriedadeClick);
  b_exclui_propriedade = make<TButton>("b_exclui_propriedade").Parent(tsPropriedadesRurais).Caption("Exclui")
                             .OnClick(this, &TF_Entidade2_Cliente::b_exclui_propriedadeClick);
  PopupMenu14 = make<TPopupMenu>("PopupMenu14");
  // These items call the handlers directly instead of going through ItemDoBotao. Each handler
  // starts with its own Enabled test, so the menu gives no way around a disabled button.
  make<TMenuItem>("AdicionaPropriedade1").Menu(PopupMenu14).Caption("Adiciona")
      .OnClick(this, &TF_Entidade2_Cliente::b_add_propriedadeClick);
  make<TMenuItem>("ModificaPropriedade1").Menu(PopupMenu14).Caption("Modifica")
      .OnClick(this, &TF_Entidade2_Cliente::b_mod_propriedadeClick);
  make<TMenuItem>("ExcluiPropriedade1").Menu(PopupMenu14).Caption("Exclui")
      .OnClick(this, &TF_Entidade2_Cliente::b_exclui_propriedadeClick);
  DBGrid13->SetPopupMenu(PopupMenu14);
}

// Reloads the properties of the current customer. With the tab hidden nothing is touched, so the
// query may be closed, and the change and delete handlers test Active for that reason. The close
// has to come first: opening a dataset that is already open would not fetch rows for the new
// parameter.
void TF_Entidade2_Cliente::AbrePropriedades() {
  if (!tsPropriedadesRurais->TabVisible()) return;
  Q_Propriedade->Close();
  Q_Propriedade->ParamByName("ID_ENTIDADE").SetValue(qryCliente->FieldByName("ID_ENTIDADE").Value());
  Q_Propriedade->Open();
}

// ------------------------------------------------------------------ contacts

void TF_Entidade2_Cliente::SpeedButton27Click(TObject*) {
  if (!SpeedButton27->Enabled()) return;
  // A customer still being edited is saved before the contact is added, because the contact copies
  // CODIGO_CLIENTE from it and is written as soon as it is posted. If saving took the customer out
  // of edit mode, it is put back so the user can carry on.
  if (EmEdicao()) {
    GravaDadosCliente();
    if (!EmEdicao()) qryCliente->Edit();
  }
  // Append runs BeforeInsert, which may abort, and then AfterInsert, which fills key and customer
  // code.
  qryContatoCliente->Append();
}

void TF_Entidade2_Cliente::SpeedButton28Click(TObject*) {
  // Requiring dsBrowse rules out a closed query as well as a row already being inserted or edited.
  if (!SpeedButton28->Enabled() || qryContatoCliente->State() != dsBrowse || qryContatoCliente->IsEmpty()) return;
  qryContatoCliente->Edit();
  // Editing happens in the grid itself, so focus moves there, to the first column, NOME.
  Foca(DBGrid16);
  DBGrid16->SetSelectedIndex(0);
}

void TF_Entidade2_Cliente::SpeedButton29Click(TObject*) {
  if (!SpeedButton29->Enabled() || !qryContatoCliente->Active() || qryContatoCliente->IsEmpty()) return;
  if (MessageDlg("Deseja excluir o registro ?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  qryContatoCliente->Delete();
}

// Leaving the row with the arrow keys posts it explicitly, which puts it through the required
// field test in BeforePost. Key is left unchanged, so a successful post does not swallow the
// arrow.
void TF_Entidade2_Cliente::DBGrid16KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if ((Key == VK_UP || Key == VK_DOWN) && Editando(qryContatoCliente)) qryContatoCliente->Post();
}

// ------------------------------------------------------------------ sections

void TF_Entidade2_Cliente::b_add_secaoClick(TObject*) {
  if (!b_add_secao->Enabled()) return;
  if (EmEdicao()) {
    GravaDadosCliente();
    if (!EmEdicao()) qryCliente->Edit();
  }
  Q_Secao->Append();
}

void TF_Entidade2_Cliente::b_del_secaoClick(TObject*) {
  if (!b_del_secao->Enabled()) return;
  if (MessageDlg("Deseja excluir o registro ?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  if (Q_Secao->Active() && !Q_Secao->IsEmpty()) Q_Secao->Delete();
}

namespace {

// Refreshes the description next to the section code, because the joined value was fetched with
// the query and does not follow a code typed later. The caller must have the dataset in edit or
// insert mode, as a field is assigned.
void DescreveSecao(TQuery* q) {
  const Variant d = BuscaValorCampo("ZELOR_VEN.SECAO_COMERCIAL", "DESCRICAO_SECAO", "ID_SECAO_COMERCIAL", "",
                                    q->FieldByName("ID_SECAO_COMERCIAL").Value());
  q->FieldByName("DESCRICAO_SECAO").SetValue(d);
}

// The table of that number in the company the user works in.
void DescreveTabela(TQuery* q) {
  // Uses the same pair of number and company as the lookup in BeforePost, so the description shown
  // belongs to the table whose sequence will be stored.
  const Variant d = Pergunta("SELECT DESCRICAO FROM ZELOR_VEN.TABELA_PRECO WHERE NUMERO_TABELA = :N AND "
                             "CODIGO_EMPRESA = :E",
                             {{"N", q->FieldByName("NUMERO_TABELA").Value()}, {"E", EmpresaAtual()}});
  q->FieldByName("DESCRICAO_TABELA").SetValue(d);
}

}  // namespace

// F3 searches only from the section or table number column; elsewhere, or without the search form,
// the key is ignored. The chosen value goes into the column the user stands on, and its
// description is refreshed at once.
void TF_Entidade2_Cliente::DBGrid17KeyDown(TObject*, uint16_t& Key, TShiftState) {
  if (Key != VK_F3 || !F_PesquisaGlobal5) return;
  const int coluna = DBGrid17->SelectedIndex();
  if (coluna != 0 && coluna != 2) return;
  const Variant r = coluna == 0
                        ? F_PesquisaGlobal5->Open("SELECT DESCRICAO_SECAO \"Descrição\", ID_SECAO_COMERCIAL \"Código\" "
                                                  "FROM ZELOR_VEN.SECAO_COMERCIAL",
                                                  2, 1, 1, pgWordSearch, "")
                        : F_PesquisaGlobal5->Open("SELECT DESCRICAO \"Descrição\", NUMERO_TABELA \"Número\" "
                                                  "FROM ZELOR_VEN.TABELA_PRECO",
                                                  2, 1, 1, pgWordSearch, "");
  // Without a chosen value the handler leaves before Edit, so a cancelled search does not put the
  // row in edit mode.
  if (Nulo(r)) return;
  if (!Editando(Q_Secao)) Q_Secao->Edit();
  if (coluna == 0) {
    Q_Secao->FieldByName("ID_SECAO_COMERCIAL").SetValue(r);
    DescreveSecao(Q_Secao);
  } else {
    Q_Secao->FieldByName("NUMERO_TABELA").SetValue(r);
    DescreveTabela(Q_Secao);
  }
}

// Refreshes descriptions as the user leaves a code column and makes the grid wrap after the last
// one. Example: with section 4 and table 12 typed, leaving column 3 returns to column 0 and posts
// the row, which BeforePost checks and GravaJa writes. Leaving column 3 while only browsing
// appends a new row instead. A row lacking either code stays in edit.
void TF_Entidade2_Cliente::DBGrid17ColExit(TObject*) {
  // Moving back to the first column leaves the fourth again: that second exit does nothing.
  static bool voltando = false;
  if (voltando) return;
  const int coluna = DBGrid17->SelectedIndex();
  // Taken before the column moves, so it tells whether the row was being edited when the user left
  // the column.
  const bool editando = Editando(Q_Secao);
  if (coluna == 0 && editando) DescreveSecao(Q_Secao);
  if (coluna == 2 && editando) DescreveTabela(Q_Secao);
  if (coluna != 3) return;
  voltando = true;
  try {
    DBGrid17->SetSelectedIndex(0);
  } catch (...) {
    // The flag is static and outlives the call. Left true after an exception, it would silence
    // this handler from then on.
    voltando = false;
    throw;
  }
  voltando = false;
  if (Q_Secao->State() == dsBrowse)
    Q_Secao->Append();
  else if (editando && !Vazio(Q_Secao, "ID_SECAO_COMERCIAL") && !Vazio(Q_Secao, "NUMERO_TABELA"))
    Q_Secao->Post();
}

// ------------------------------------------------------------------ rural properties

void TF_Entidade2_Cliente::b_add_propriedadeClick(TObject*) {
  if (!b_add_propriedade->Enabled()) return;
  // A false result from GravaDadosCliente ends the action, so the dialog does not open over a
  // customer that was not saved. The new row takes ID_ENTIDADE from that customer in AfterInsert.
  if (EmEdicao() && !GravaDadosCliente()) return;
  F_PropriedadeRural->NovoRegistro(Q_Propriedade);
}

void TF_Entidade2_Cliente::b_mod_propriedadeClick(TObject*) {
  if (!b_add_propriedade->Enabled() || !Q_Propriedade->Active() || Q_Propriedade->IsEmpty()) return;
  F_PropriedadeRural->AlteraRegistro(Q_Propriedade);
}

void TF_Entidade2_Cliente::b_exclui_propriedadeClick(TObject*) {
  // No question is asked here, unlike the contact and section deletions; the dataset goes straight
  // to the dialog's ExcluiRegistro. A closed or empty list is turned away first, since there would
  // be no current row to delete.
  if (!b_exclui_propriedade->Enabled() || !Q_Propriedade->Active() || Q_Propriedade->IsEmpty()) return;
  F_PropriedadeRural->ExcluiRegistro(Q_Propriedade, true, 0);
}
