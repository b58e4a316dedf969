/*
 * Keeps a read-only grid of the rows in ZELOR_VEN.TIPO_TABELA and opens an editor over the same
 * dataset to add, change or delete one. The constructor wires query, update statements, data
 * source and grid together. The query joins a second table, so its changes are written through
 * UPD_TipoTabela, which names the one table to write. The buttons and the grid's double click all
 * end in Comando, which picks the action from its Sender.
 */
#include "customer/U_Tipo_Tabela.h"

#include <memory>

#include "customer/U_Tipo_Tabela_Detalhe.h"
#include "framework/U_LibraryDB.h"

namespace {
// The flag's display column: "Sim" unless it is 0.
const std::pair<const char*, const char*> kExibicao[] = {{"ALTERACAO", "PERMITIR_ALTERAR_PRECO"},
                                                         {"CONFIRMAR", "NECESSITA_APROVACAO"},
                                                         {"PERMISSAO", "NECESSITA_PERMISSAO"},
                                                         {"CUSTO", "TABELA_CUSTO"},
                                                         {"VENDA", "TABELA_VENDA"}};
// The columns that insert and update write besides the key. The "Sim"/"Não" columns and
// DESCRICAO_ALCADA exist only in the SELECT, so they must stay out of this list.
const char* const kColunas[] = {"DESCRICAO",    "NECESSITA_APROVACAO", "NECESSITA_PERMISSAO", "ID_TIPO_ALCADA",
                                "PERMITIR_ALTERAR_PRECO", "TABELA_CUSTO", "TABELA_VENDA", "CAMPANHA_VENDA"};
}  // namespace

TF_Tipo_Tabela::TF_Tipo_Tabela(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Tipos Tabela");
  // The (+) outer join keeps types without an ID_TIPO_ALCADA in the list. NVL reads a null flag as
  // 0, so it shows as "Não".
  Q_TipoTabela = make<TQuery>("Q_TipoTabela").Database("Data_Base").Sql(R"(SELECT * FROM(
 SELECT T.ID_TIPO_TABELA, T.DESCRICAO, T.NECESSITA_APROVACAO, T.NECESSITA_PERMISSAO, T.ID_TIPO_ALCADA,
        A.DESCRICAO DESCRICAO_ALCADA, T.PERMITIR_ALTERAR_PRECO, T.TABELA_CUSTO, T.TABELA_VENDA, T.CAMPANHA_VENDA,
        DECODE(NVL(T.NECESSITA_APROVACAO, 0), 0, 'Não', 'Sim') CONFIRMAR,
        DECODE(NVL(T.NECESSITA_PERMISSAO, 0), 0, 'Não', 'Sim') PERMISSAO,
        DECODE(NVL(T.PERMITIR_ALTERAR_PRECO, 0), 0, 'Não', 'Sim') ALTERACAO,
        DECODE(NVL(T.TABELA_CUSTO, 0), 0, 'Não', 'Sim') CUSTO,
        DECODE(NVL(T.TABELA_VENDA, 0), 0, 'Não', 'Sim') VENDA
   FROM ZELOR_VEN.TIPO_TABELA T, ZELOR_GER.TIPO_ALCADA A
  WHERE A.ID_TIPO_ALCADA(+) = T.ID_TIPO_ALCADA
))");
  Q_TipoTabela->CachedUpdates = true;
  UPD_TipoTabela = make<TUpdateSQL>("UPD_TipoTabela");
  {
    // The first pass gives ins "ID_TIPO_TABELA, DESCRICAO", val ":ID_TIPO_TABELA, :DESCRICAO" and
    // upd "DESCRICAO = :DESCRICAO". Only upd starts empty, so only it needs the test for the first
    // comma.
    std::string ins = "ID_TIPO_TABELA", val = ":ID_TIPO_TABELA", upd;
    for (const char* c : kColunas) {
      ins += std::string(", ") + c;
      val += std::string(", :") + c;
      upd += std::string(upd.empty() ? "" : ", ") + c + " = :" + c;
    }
    UPD_TipoTabela->InsertSQL.SetText("INSERT INTO ZELOR_VEN.TIPO_TABELA (" + ins + ") VALUES (" + val + ")");
    // The OLD_ parameter carries the key as it was before the edit, so the statement finds the
    // stored row.
    UPD_TipoTabela->ModifySQL.SetText("UPDATE ZELOR_VEN.TIPO_TABELA SET " + upd +
                                      " WHERE ID_TIPO_TABELA = :OLD_ID_TIPO_TABELA");
    UPD_TipoTabela->DeleteSQL.SetText("DELETE FROM ZELOR_VEN.TIPO_TABELA WHERE ID_TIPO_TABELA = :OLD_ID_TIPO_TABELA");
  }
  Q_TipoTabela->SetUpdateObject(UPD_TipoTabela);
  // A new type is a sales table that allows price changes and needs neither approval nor permission.
  Q_TipoTabela->AfterInsert = [](TDataSet& d) {
    // The key is set as soon as the insert starts, so the editor's read-only code box can already
    // show it.
    d.FieldByName("ID_TIPO_TABELA").SetAsFloat(ProximoSequencial("ZELOR_VEN.SQ_TIPO_TABELA"));
    for (auto [campo, valor] : {std::pair<const char*, int>{"NECESSITA_APROVACAO", 0}, {"NECESSITA_PERMISSAO", 0},
                                {"TABELA_CUSTO", 0}, {"PERMITIR_ALTERAR_PRECO", 1}, {"TABELA_VENDA", 1},
                                {"CAMPANHA_VENDA", 0}})
      d.FieldByName(campo).SetAsInteger(valor);
  };
  // The display columns were computed when the query ran, so a post must refresh them from the
  // flags. Unchecking TABELA_CUSTO stores 0 and turns CUSTO to "Não"; a null flag gives "Não" too,
  // as in the SELECT.
  Q_TipoTabela->BeforePost = [](TDataSet& d) {
    for (auto [exibe, flag] : kExibicao) {
      const TField& f = d.FieldByName(flag);
      d.FieldByName(exibe).SetAsString(!f.IsNull() && f.AsFloat() != 0 ? "Sim" : "Não");
    }
  };
  DS_TipoTabela = make<TDataSource>("DS_TipoTabela").DataSet(Q_TipoTabela);
  DBGrid1 = make<TDBGrid>("DBGrid1").Parent(this).DataSource(DS_TipoTabela).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"ID_TIPO_TABELA", "Código"},
                               {"DESCRICAO", "Descrição"}, {"CONFIRMAR", "Necessita Aprovação"},
                               {"PERMISSAO", "Necessita Permissão"}, {"ALTERACAO", "Permite Alterar Preço"},
                               {"CUSTO", "Tabela Custo"}, {"VENDA", "Tabela Venda"}}) {
    TColumn* c = DBGrid1->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
    if (std::string(campo) == "PERMISSAO") c->SetVisible(false);
  }
  DBGrid1->OnDblClick = ui::Bind(this, &TF_Tipo_Tabela::Comando);
  Grid = DBGrid1;
  MainTable = Q_TipoTabela;
  // B_Novo is bound here, while change and delete reach Comando through the overridden click
  // methods.
  B_Novo->OnClick = ui::Bind(this, &TF_Tipo_Tabela::Comando);
  B_Print->SetEnabled(true);
}

void TF_Tipo_Tabela::FormShow(TObject* Sender) {
  TF_EntryGrid2::FormShow(Sender);
  // Open does nothing on an open dataset, so the Close is what makes each showing read the table
  // again.
  Q_TipoTabela->Close();
  Q_TipoTabela->Open();
}

void TF_Tipo_Tabela::B_AlteraClick(TObject* Sender) { Comando(Sender); }
void TF_Tipo_Tabela::B_ExcluiClick(TObject* Sender) { Comando(Sender); }

// A double click arrives with the grid as Sender and so falls to the last branch, the change. The
// editor is bound to DS_TipoTabela and therefore acts on the grid's current row; unique_ptr frees
// it when the action returns.
void TF_Tipo_Tabela::Comando(TObject* Sender) {
  std::unique_ptr<TF_Tipo_Tabela_Detalhe> editor(new TF_Tipo_Tabela_Detalhe(this, DS_TipoTabela));
  editor->AfterConstruction();
  if (Sender == B_Novo)
    editor->NovoRegistro(Q_TipoTabela);
  else if (Sender == B_Exclui)
    editor->ExcluiRegistro(Q_TipoTabela);
  else
    editor->AlteraRegistro(Q_TipoTabela);
}
