/*
 * Lists parties filtered by role, by active state and by one searched column, and opens the party
 * editor to add or change them. FormCreate has to run first, since it loads the user's rights into
 * Direitos and keeps the starting query text in SQL_Inicial; FormShow then reads the role ids that
 * Parametros binds to the list. Role and state filters only change parameters, whereas a search or
 * a click on a column title rewrites the SQL around its marker comments. The flag atualizando_
 * silences the box handlers while code sets the boxes.
 */
#include "customer/U_Entidade2.h"

#include <memory>

#include "customer/U_ConsultaPreCadastroEntidade.h"
#include "customer/U_Entidade2_Detalhe.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/SqlMarkers.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

TF_Entidade2* F_Entidade2 = nullptr;

namespace {

// Anchor line in the list's SQL: a search puts its condition directly below it.
const char* const kContinuacao = "/*CONTINUACAO DA CLAUSULA WHERE*/";

// Box, caption, role code and the column of Q_Tipo_Entidade.
struct Papel {
  const char* caixa;
  const char* legenda;
  int codigo;
  const char* coluna;
  // Alias of the role's ATIVADO flag; a null or zero flag hides the box in FormShow.
  const char* situacao;
};
// The position ties each role to caixas_, to the named box members and to the list's parameters,
// and is not the role code: "Fornecedor" is at index 2, has code 3 and feeds tipo3, while
// "Assessor Pecuário" is at index 0, has code 6 and feeds tipo1. Another role needs changes in the
// query and in the loops of nine as well.
const Papel kPapeis[9] = {
    {"CheckBox1", "Assessor Pecuário", 6, "Assessor", "Situacao_Assessor"},
    {"CheckBox2", "Cliente", 1, "Cliente", "Situacao_Cliente"},
    {"CheckBox3", "Fornecedor", 3, "Fornecedor", "Situacao_Fornecedor"},
    {"CheckBox4", "Funcionário", 7, "Funcionario", "Situacao_Funcionario"},
    {"CheckBox5", "Pecuarista", 5, "Pecuarista", "Situacao_Pecuarista"},
    {"CheckBox6", "Agente", 2, "Representante", "Situacao_Representante"},
    {"CheckBox7", "Transportadora", 4, "Transportadora", "Situacao_Transportadora"},
    {"CheckBox8", "Cooperado", 9, "Cooperado", "Situacao_Cooperado"},
    {"cbxTerceiro", "Terceiro", 10, "Terceiro", "Situacao_Terceiro"},
};

// The chosen entry is placed in the SQL as E.<name>, so each must be a real column of the party
// table.
const char* const kCamposPesquisa[] = {"codigo_entidade", "nome", "fantasia", "endereco", "bairro", "cidade", "cep",
                                       "uf", "e_mail", "caixa_postal", "fone", "fax", "tipo_entidade", "cpf_cnpj",
                                       "rg_inscricao", "numero_rg", "aprovacao", "data_validade", "observacao",
                                       "id_entidade", "codigo_antigo"};

// Returns all roles in a single row by listing the role table once per role, each alias held to
// one code, as in T6.CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_ASSESSOR. The aliases are not joined to
// each other, so one code without a row leaves the whole result empty, and a repeated code
// multiplies the rows.
std::string SqlTipoEntidade() {
  std::string colunas, tabelas, condicoes;
  for (const Papel& p : kPapeis) {
    const std::string t = std::string("T") + std::to_string(p.codigo);
    colunas += (colunas.empty() ? "" : ",\n       ") + t + ".ID_TIPO_ENTIDADE " + p.coluna + ", " + t + ".ATIVADO " +
               p.situacao;
    tabelas += (tabelas.empty() ? "" : ", ") + std::string("ZELOR_VEN.TIPO_ENTIDADE ") + t;
    condicoes += (condicoes.empty() ? " WHERE " : "\n   AND ") + t + ".CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_" +
                 UpperCase(p.coluna);
  }
  return "SELECT " + colunas + "\n  FROM " + tabelas + "\n" + condicoes;
}

}  // namespace

TF_Entidade2::TF_Entidade2(TComponent* owner) : TF_EntryGrid2(owner) {
  SetCaption("Entidade");
  // A party is listed if it has one of the bound roles or no role at all, so parties without roles
  // show up under every role filter. MAX keeps the employee subquery to one value, and dismissed
  // employees give null there.
  qryEntidades = make<TQuery>("qryEntidades").Database("Data_Base").Sql(R"(SELECT E.id_entidade, E.codigo_entidade, E.id_setup_tipo_cadastro, E.nome, E.fantasia, E.endereco,
       E.bairro, E.cidade, E.cep, E.uf, E.e_mail, E.caixa_postal, E.fone, E.fax, E.tipo_entidade, E.cpf_cnpj,
       E.rg_inscricao, E.aprovacao, E.data_validade, E.observacao, E.data_nascimento, E.codigo_antigo, E.celular,
       E.complemento_endereco, E.simples_nacional, E.numero_rg, E.ativa,
       (SELECT MAX(F.codigo_funcionario) FROM ZELOR_RH.FUNCIONARIO F
         WHERE F.id_entidade = E.id_entidade AND F.data_demissao IS NULL) codigo_funcionario
  FROM ZELOR_VEN.ENTIDADE E
 WHERE (EXISTS (SELECT 1 FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R
                 WHERE R.id_entidade = E.id_entidade
                   AND R.id_tipo_entidade IN (:tipo1, :tipo2, :tipo3, :tipo4, :tipo5, :tipo6, :tipo7, :tipo8, :tipo9))
        OR NOT EXISTS (SELECT 1 FROM ZELOR_VEN.RELACIONAMENTO_ENTIDADE R2 WHERE R2.id_entidade = E.id_entidade))
   AND E.ativa = :ativa
/*CONTINUACAO DA CLAUSULA WHERE*/
/* Clausula ORDER BY */)");
  DS_Entidades = make<TDataSource>("DS_Entidades").DataSet(qryEntidades);
  Q_Tipo_Entidade = make<TQuery>("Q_Tipo_Entidade").Database("Data_Base").Sql(SqlTipoEntidade());
  qryExcluiEntidade = make<TQuery>("qryExcluiEntidade").Database("Data_Base").Sql(
      "DELETE FROM ZELOR_VEN.ENTIDADE WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE");

  gbPapeis = make<TGroupBox>("gbPapeis").Parent(this);
  for (int i = 0; i < 9; ++i)
    caixas_[i] = make<TCheckBox>(kPapeis[i].caixa).Parent(gbPapeis).Caption(kPapeis[i].legenda)
                     .OnClick(this, &TF_Entidade2::CheckBoxClick);
  // The named members point to the same boxes as caixas_, which the loops use.
  CheckBox1 = caixas_[0], CheckBox2 = caixas_[1], CheckBox3 = caixas_[2], CheckBox4 = caixas_[3];
  CheckBox5 = caixas_[4], CheckBox6 = caixas_[5], CheckBox7 = caixas_[6], CheckBox8 = caixas_[7];
  cbxTerceiro = caixas_[8];
  ckTodas = make<TCheckBox>("ckTodas").Parent(this).Caption("Todas").Checked(true)
                .OnClick(this, &TF_Entidade2::ckTodasClick);
  cxRGAtivas = make<TComboBox>("cxRGAtivas").Parent(this).Style(csDropDownList).Items({"Ativas", "Inativas"})
                   .ItemIndex(0).OnChange([this](TObject*) { Atualiza_Grid(); });
  ComboBox1 = make<TComboBox>("ComboBox1").Parent(this).Style(csDropDownList);
  for (const char* c : kCamposPesquisa) ComboBox1->Items()->Add(c);
  ComboBox2 = make<TComboBox>("ComboBox2").Parent(this).Style(csDropDownList)
                  .Items({"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"});
  Word_Search = make<TEdit>("Word_Search").Parent(this).OnKeyPress([this](TObject*, char16_t& k) {
    if (k == u'\r') {
      // Zeroing the key swallows Enter, so the edit control does not handle it too.
      k = 0;
      B_PesquisaClick(this);
    }
  });
  B_Pesquisa = make<TButton>("B_Pesquisa").Parent(this).Caption("&Pesquisar").OnClick(this, &TF_Entidade2::B_PesquisaClick);
  RadioMaiuscula = make<TRadioButton>("RadioMaiuscula").Parent(this).Caption("&Maiúsculas").Checked(true);
  RadioMinuscula = make<TRadioButton>("RadioMinuscula").Parent(this).Caption("Mi&núsculas");
  RadioIdentico = make<TRadioButton>("RadioIdentico").Parent(this).Caption("&Idêntico");
  ListaEntidades = make<TDBGrid>("ListaEntidades").Parent(this).DataSource(DS_Entidades).ReadOnly(true);
  for (auto [campo, titulo] : {std::pair<const char*, const char*>{"CODIGO_ENTIDADE", "Entidade"},
                               {"NOME", "Razão Social"}, {"FANTASIA", "Nome Fantasia"}, {"CPF_CNPJ", "CPF / CNPJ"},
                               {"RG_INSCRICAO", "Inscrição Estadual"}}) {
    TColumn* c = ListaEntidades->Columns().Add();
    c->SetFieldName(campo);
    c->Title().Caption = titulo;
  }
  ListaEntidades->OnTitleClick = [this](TColumn* c) { ListaEntidadesTitleClick(c); };
  // Opens the row by the same path as the change button, including its test of rights.
  ListaEntidades->OnDblClick = [this](TObject* s) { B_AlteraClick(s); };
  Grid = ListaEntidades;
  B_Filtro->SetVisible(false);
  B_Filtro->SetEnabled(false);
  B_PreCadastro = BotaoBarra("B_PreCadastro", "&Pré Cadastros", "Consulta os Pré Cadastros Pendentes")
                      .OnClick(this, &TF_Entidade2::B_PreCadastroClick);
  DivisorPreCadastro = DivisorBarra("DivisorPreCadastro");
  PreCadastros1 = make<TMenuItem>("PreCadastros1").Menu(PopupMenu1).Caption("&Pré Cadastros")
                      .OnClick(this, &TF_Entidade2::B_PreCadastroClick);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2::B_NovoClick);
  Novo1->OnClick = ui::Bind(this, &TF_Entidade2::B_NovoClick);
}

void TF_Entidade2::FormCreate(TObject*) {
  ComboBox1->SetItemIndex(1);
  ComboBox2->SetItemIndex(0);
  Direitos = 0;
  TQuery q;
  q.DatabaseName = "Data_Base";
  q.SQL().SetText("SELECT S.ACTION FROM ZELOR.SECURITY S, ZELOR.MENU M WHERE S.ID_MENU = M.ID_MENU "
                  "AND LOWER(M.FORM) = 'f_entidade2' AND UPPER(S.USERNAME) = USER");
  q.Open();
  // Each right is one bit, and the bits add up: INSERT and UPDATE together give 4 + 8 = 12.
  static const std::pair<const char*, int> kAcoes[] = {{"LOAD", 1},    {"ALL", 2},     {"INSERT", 4}, {"UPDATE", 8},
                                                      {"DELETE", 16}, {"FILTER", 32}, {"PRINT", 64}};
  // Words are looked for inside the text, so one row may grant several rights and several rows
  // combine. A user without rows keeps 0.
  for (q.First(); !q.Eof(); q.Next())
    for (auto [palavra, bit] : kAcoes)
      if (Pos(palavra, UpperCase(q.Fields()[0].AsString())) > 0) Direitos |= bit;
  // Kept before any search or sort changes the text; B_PesquisaClick returns to it.
  SQL_Inicial = qryEntidades->SQL().Text();
  AplicaDireitos();
}

// The ALL bit (2) enables every action in the list below; otherwise each needs its own bit. With
// 12, new and change are enabled while delete and print are not.
void TF_Entidade2::AplicaDireitos() {
  const bool todos = Direitos & 2;
  auto liga = [todos](TControl* b, TMenuItem* m, int bit, int direitos) {
    const bool ok = todos || (direitos & bit);
    b->SetEnabled(ok);
    m->SetEnabled(ok);
  };
  liga(B_Novo, Novo1, 4, Direitos);
  liga(B_Altera, Altera1, 8, Direitos);
  liga(B_Exclui, Exclui1, 16, Direitos);
  liga(B_Print, Imprime1, 64, Direitos);
  // Stays off whatever the rights, like the hidden filter button.
  Filtro1->SetEnabled(false);
}

void TF_Entidade2::FormShow(TObject*) {
  const Variant p = BuscaValorCampo("ZELOR_RH.FUNCIONARIO", "PERMITE_EFETIVAR_PRE_CAD_ENTID", "USERNAME", "",
                                    Variant(UsuarioBanco()));
  // A null value counts as no permission; B_PreCadastroClick tests the same flag again.
  permitePreCadastro_ = !VarIsNull(p) && VarToStr(p) == "1";
  B_PreCadastro->SetVisible(permitePreCadastro_);
  B_PreCadastro->SetEnabled(permitePreCadastro_);
  DivisorPreCadastro->SetVisible(permitePreCadastro_);
  PreCadastros1->SetEnabled(permitePreCadastro_);
  Q_Tipo_Entidade->Close();
  // The names must match those built in SqlTipoEntidade: the "Agente" role has the column
  // Representante and so binds 2 to CODIGO_TIPO_REPRESENTANTE.
  for (const Papel& papel : kPapeis)
    Q_Tipo_Entidade->ParamByName(std::string("CODIGO_TIPO_") + UpperCase(papel.coluna)).SetAsInteger(papel.codigo);
  Q_Tipo_Entidade->Open();
  // Visible boxes are placed side by side with 8 between them, and hidden ones take no room: after
  // a first box 90 wide, the next starts at 8 + 90 + 8 = 106.
  int esquerda = 8;
  for (int i = 0; i < 9; ++i) {
    // An empty result gives no field, which hides all the boxes.
    TField* f = Q_Tipo_Entidade->IsEmpty() ? nullptr : Q_Tipo_Entidade->FindField(kPapeis[i].situacao);
    const bool mostra = f && !f->IsNull() && f->AsInteger() != 0;
    caixas_[i]->SetVisible(mostra);
    if (mostra) {
      caixas_[i]->SetLeft(esquerda);
      esquerda += caixas_[i]->Width() + 8;
    }
  }
  // Setting a box from code can fire its click handler; the flag prevents a reload for each one,
  // and a single reload follows.
  atualizando_ = true;
  ckTodas->SetChecked(true);
  for (TCheckBox* c : caixas_) c->SetChecked(false);
  atualizando_ = false;
  Atualiza_Grid();
  try {
    // Runs after the flag is cleared, so the handlers are live and a box ticked by the saved
    // preferences can reload the list.
    LePreferenciaUsuario(Name(), gbPapeis);
  } catch (const ui::InteractionFailure&) {
    throw;
  } catch (const Exception&) {
    // Preferences that cannot be read leave the boxes as they are.
  }
}

void TF_Entidade2::FormDestroy(TObject* Sender) {
  // The boxes are saved before the base class does its own closing work, and a failed save is
  // dropped so that closing goes on.
  try {
    GravaPreferenciaUsuario(Name(), gbPapeis);
  } catch (const Exception&) {
  }
  // The global is cleared only if it still points to this window.
  if (F_Entidade2 == this) F_Entidade2 = nullptr;
  TF_EntryGrid2::FormDestroy(Sender);
}

void TF_Entidade2::Parametros() {
  bool alguma = false;
  for (TCheckBox* c : caixas_) alguma = alguma || c->Checked();
  // Any role box ticked lists those roles only; none lists every role.
  for (int i = 0; i < 9; ++i) {
    // Reads the role's id, or 0 while the role query is closed or empty.
    const int id = Q_Tipo_Entidade->Active() && !Q_Tipo_Entidade->IsEmpty()
                       ? Q_Tipo_Entidade->FieldByName(kPapeis[i].coluna).AsInteger()
                       : 0;
    // A role left out is bound to 0. With only "Cliente" ticked, tipo2 gets its id and the other
    // eight get 0; with nothing ticked, all nine get their ids.
    qryEntidades->ParamByName("tipo" + std::to_string(i + 1)).SetAsInteger(!alguma || caixas_[i]->Checked() ? id : 0);
  }
  qryEntidades->ParamByName("ativa").SetAsInteger(cxRGAtivas->ItemIndex() == 0 ? 1 : 0);
  // ckTodas mirrors the boxes and is ticked exactly when none of them is. Without the flag this
  // change could call ckTodasClick, which would reopen the list in the middle of the binding.
  atualizando_ = true;
  ckTodas->SetChecked(!alguma);
  atualizando_ = false;
}

// The SQL text is left alone, so a search condition and a chosen sort order survive a change of
// box or state. The parameters are set while the query is closed and take effect on opening.
void TF_Entidade2::Atualiza_Grid() {
  qryEntidades->Close();
  Parametros();
  qryEntidades->Open();
}

void TF_Entidade2::CheckBoxClick(TObject*) {
  if (!atualizando_) Atualiza_Grid();
}

void TF_Entidade2::ckTodasClick(TObject*) {
  if (atualizando_) return;
  // Ticking "Todas" clears the role boxes. Unticking it with no role chosen does not last, because
  // Parametros finds no box ticked and ticks it again.
  if (ckTodas->Checked()) {
    atualizando_ = true;
    for (TCheckBox* c : caixas_) c->SetChecked(false);
    atualizando_ = false;
  }
  Atualiza_Grid();
}

void TF_Entidade2::B_PesquisaClick(TObject*) {
  ui::CursorGuard cursor;
  // Starting from the initial text drops the previous search and also any order set by a title
  // click. With an empty search box, that alone restores the full list.
  db::ReplaceSql(*qryEntidades, SQL_Inicial);
  qryEntidades->Close();
  Parametros();
  std::string valor = Trim(Word_Search->Text());
  if (!valor.empty()) {
    TStringList linhas;
    linhas.SetText(qryEntidades->SQL().Text());
    const int inicio = db::LastLineWith(linhas, kContinuacao);
    const int fim = db::LastLineWith(linhas, db::kOrderByMarker);
    for (int i = fim - 1; i >= inicio; --i) linhas.Delete(i);
    linhas.Insert(inicio, kContinuacao);
    // Only the value changes case, not the column: with capitals chosen, "silva" finds names
    // stored as SILVA but not Silva. "Idêntico" searches the text as typed.
    if (RadioMaiuscula->Checked()) valor = UpperCase(valor);
    if (RadioMinuscula->Checked()) valor = LowerCase(valor);
    // The column comes from the fixed list; the value only as a parameter.
    const std::string coluna = "E." + ComboBox1->Text();
    const std::string operador = ComboBox2->Text();
    std::string predicado;
    if (operador == "Contendo")
      predicado = coluna + " LIKE '%' || :VALOR_PESQUISA || '%'";
    else if (operador == "Iniciado")
      predicado = coluna + " LIKE :VALOR_PESQUISA || '%'";
    else if (operador == "Finalizado")
      predicado = coluna + " LIKE '%' || :VALOR_PESQUISA";
    else
      predicado = coluna + " " + operador + " :VALOR_PESQUISA";
    linhas.Insert(inicio + 1, "   AND " + predicado);
    db::ReplaceSql(*qryEntidades, linhas);
    // The text has just been replaced, so the role and state values are bound again along with the
    // search value.
    Parametros();
    qryEntidades->ParamByName("VALOR_PESQUISA").SetAsString(valor);
  }
  qryEntidades->Open();
}

void TF_Entidade2::ListaEntidadesTitleClick(TColumn* Column) {
  ui::CursorGuard cursor;
  TStringList linhas;
  // Works on the current text and not on SQL_Inicial, so an active search is kept.
  linhas.SetText(qryEntidades->SQL().Text());
  const int marcador = db::LastLineWith(linhas, db::kOrderByMarker);
  // Cuts the text from the marker to the end, so the new order replaces the earlier one; the
  // marker is then added back for the next click or search.
  if (marcador > 0)
    while (linhas.Count() > marcador) linhas.Delete(linhas.Count() - 1);
  linhas.Add(db::kOrderByMarker);
  linhas.Add("ORDER BY " + db::QuotedIdentifier(Column->FieldName()) + " ASC");
  qryEntidades->Close();
  db::ReplaceSql(*qryEntidades, linhas);
  qryEntidades->Open();
}

void TF_Entidade2::B_NovoClick(TObject*) {
  if (!(Direitos & (2 | 4))) return;
  std::unique_ptr<TF_Entidade2_Detalhe> editor(ui::Create<TF_Entidade2_Detalhe>(this, &F_Entidade2_Detalhe));
  // Id 0 with true asks for a new party, matched by situacao "N"; an existing party goes with its
  // id, false and "A".
  editor->PreparaDetalhe(0, true);
  editor->situacao = "N";
  editor->ShowModal();
}

void TF_Entidade2::B_AlteraClick(TObject*) {
  // A double click on the grid arrives here without passing through the button, so ALL or UPDATE
  // is tested again, as is an empty list.
  if (!(Direitos & (2 | 8)) || qryEntidades->IsEmpty()) return;
  const TBookmark marca = qryEntidades->GetBookmark();
  {
    std::unique_ptr<TF_Entidade2_Detalhe> editor(ui::Create<TF_Entidade2_Detalhe>(this, &F_Entidade2_Detalhe));
    editor->PreparaDetalhe(qryEntidades->FieldByName("ID_ENTIDADE").AsInteger(), false);
    editor->situacao = "A";
    editor->ShowModal();
  }
  // Returns to the row that was edited, provided the bookmark still holds after the editor closes.
  if (qryEntidades->BookmarkValid(marca)) qryEntidades->GotoBookmark(marca);
}

void TF_Entidade2::B_ExcluiClick(TObject*) {
  if (!(Direitos & (2 | 16)) || qryEntidades->IsEmpty()) return;
  const std::string nome = qryEntidades->FieldByName("NOME").AsString();
  if (Application->MessageBox("Deseja excluir a entidade \"" + nome + "\" (código " +
                                  qryEntidades->FieldByName("ID_ENTIDADE").AsString() + ")?",
                              "Mensagem", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  try {
    qryExcluiEntidade->ParamByName("OLD_ID_ENTIDADE").SetAsInteger(qryEntidades->FieldByName("ID_ENTIDADE").AsInteger());
    qryExcluiEntidade->ExecSQL();
  } catch (const EDatabaseError& e) {
    const std::string texto = e.Message();
    // The refusal to delete a party that other rows refer to is recognised by its message text and
    // replaced by a plain explanation; other database errors are shown as they came. In both cases
    // the list is not reopened.
    Application->MessageBox(Pos("Master has detail records", texto) > 0
                                ? "A entidade \"" + nome +
                                      "\" não pode ser excluída porque está relacionada a outras informações no sistema."
                                : texto,
                            "Mensagem", MB_ICONERROR);
    return;
  }
  // Opens again with the same text and parameters, so filters, search and order remain and the
  // deleted row is gone.
  qryEntidades->Close();
  qryEntidades->Open();
}

void TF_Entidade2::B_PrintClick(TObject* Sender) {
  if (!(Direitos & (2 | 64))) return;
  TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Entidade2::B_PreCadastroClick(TObject*) {
  if (!permitePreCadastro_) return;
  std::unique_ptr<TF_ConsultaPreCadastroEntidade> tela(ui::Create<TF_ConsultaPreCadastroEntidade>(this));
  tela->ShowModal();
}

// Adds or changes a vehicle's driver as a third party. "INSERT" opens an empty editor; any other
// operation looks up the party by the employee code in table. The code left by the editor is
// written back to table, which must therefore already be in insert or edit state.
void TF_Entidade2::entidadeTerceiroPeloCadastroVeiculo(const std::string& operacao, TDataSet* table) {
  std::unique_ptr<TF_Entidade2_Detalhe> editor(ui::Create<TF_Entidade2_Detalhe>(this, &F_Entidade2_Detalhe));
  editor->B_Novo->SetEnabled(false);
  editor->Novo1->SetEnabled(false);
  editor->ativandoDaTelaVeiculos = true;
  editor->codigoFuncionarioVeiculo = 0;
  TQuery* setup = editor->Q_Parametro_Setup;
  setup->Close();
  // Gives every parameter a value before opening, then sets only the third-party code, the same 10
  // as in kPapeis.
  for (int i = 0; i < setup->ParamCount(); ++i) setup->Params()[i].SetAsInteger(0);
  setup->ParamByName("CODIGO_TIPO_TERCEIRO").SetAsInteger(10);
  setup->Open();
  TBookmark marca;
  const bool inserir = operacao == "INSERT";
  if (inserir) {
    editor->PreparaDetalhe(0, true);
    editor->situacao = "N";
  } else {
    // Taken before Atualiza_Grid closes the query, hence the validity test before each return to
    // it.
    marca = qryEntidades->GetBookmark();
    // Locate searches only the rows in the list, so third parties must be included. The role ids
    // are read again first because Parametros takes them from this query.
    cbxTerceiro->SetChecked(true);
    Q_Tipo_Entidade->Close();
    Q_Tipo_Entidade->Open();
    Atualiza_Grid();
    // A dismissed employee is not found, since the list gives a code only for rows without a
    // dismissal date. The method then ends without touching table.
    if (!qryEntidades->Locate("CODIGO_FUNCIONARIO", table->FieldByName("CODIGO_FUNCIONARIO").Value())) {
      MessageDlg("Motorista não Encontrado no Cadastro de Entidades!", mtWarning, Buttons({mbOK}));
      if (marca && qryEntidades->BookmarkValid(marca)) qryEntidades->GotoBookmark(marca);
      return;
    }
    editor->PreparaDetalhe(qryEntidades->FieldByName("ID_ENTIDADE").AsInteger(), false);
    editor->situacao = "A";
    editor->codigoFuncionarioVeiculo = qryEntidades->FieldByName("CODIGO_FUNCIONARIO").AsFloat();
  }
  // The other roles are locked, leaving third party as the only choice for someone entered from
  // the vehicle screen.
  for (TRadioButton* r : {editor->rbAssessorPecuario, editor->rbCliente, editor->rbCooperado, editor->rbFornecedor,
                          editor->rbFuncionario, editor->rbPecuarista, editor->rbRepresentante,
                          editor->rbTransportadora})
    r->SetEnabled(false);
  editor->rbTerceiro->SetEnabled(true);
  editor->rbTerceiro->SetChecked(true);
  editor->ShowModal();
  if (!inserir && marca && qryEntidades->BookmarkValid(marca)) qryEntidades->GotoBookmark(marca);
  // Read after the modal editor closes but while the object still exists. Zero means no employee
  // code, and the field is then cleared to null instead of storing 0.
  if (editor->codigoFuncionarioVeiculo != 0)
    table->FieldByName("CODIGO_FUNCIONARIO").SetAsFloat(editor->codigoFuncionarioVeiculo);
  else
    table->FieldByName("CODIGO_FUNCIONARIO").Clear();
}
