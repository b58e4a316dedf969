#include "framework/C_EntryGrid2.h"

#include "framework/C_Base.h"

#include <memory>

#include "framework/C_FiltroGlobal.h"
#include "framework/U_ClausulaSQL.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/rtl/Strings.h"

void LeDireitosUsuario(bool& NO_Insert, bool& NO_Update, bool& NO_Delete) {
  auto q = std::make_unique<TQuery>(nullptr);
  q->DatabaseName = "Data_Base";
  q->SQL().Add(
      "SELECT NVL(zelor.pkg_zelor.get_NO_INSERT,0) NO_INSERT, NVL(zelor.pkg_zelor.get_NO_UPDATE,0) NO_UPDATE, "
      "NVL(zelor.pkg_zelor.get_NO_DELETE,0) NO_DELETE from DUAL");
  q->Open();
  NO_Insert = q->FieldByName("NO_INSERT").AsInteger() == 1;
  NO_Update = q->FieldByName("NO_UPDATE").AsInteger() == 1;
  NO_Delete = q->FieldByName("NO_DELETE").AsInteger() == 1;
  q->Close();
}

void OrdenaGridPeloTitulo(TDBGrid* /*Grid*/, TColumn* Column) {
  ui::CursorGuard cursor;
  TField* campo = Column ? Column->Field() : nullptr;
  auto* Q = campo ? dynamic_cast<TQuery*>(campo->DataSet()) : nullptr;
  if (!Q) return;
  const std::string nome = Column->FieldName();
  ClausulaSQL::TrocaSQL(*Q, ClausulaSQL::OrdenaTexto(Q->SQL().Text(), nome, ""));
  Q->Open();
  if (auto* lista = dynamic_cast<TF_EntryGrid2*>(Q->Owner()); lista && lista->MainTableFiltro == Q)
    lista->ULTIMO_ORDER_BY_Filtro = ClausulaSQL::NomeEntreAspas(nome);
}

TF_EntryGrid2::TF_EntryGrid2(TComponent* owner) : TForm(owner) {
  SetCaption("F_EntryGrid2");
  SetKeyPreview(true);
  SetPosition(poScreenCenter);
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Novo1 = make<TMenuItem>("Novo1").Menu(PopupMenu1).Caption("&Novo").ShortCut(45).OnClick(this, &TF_EntryGrid2::Novo1Click);
  Altera1 = make<TMenuItem>("Altera1").Menu(PopupMenu1).Caption("&Altera").ShortCut(32781)
                .OnClick(this, &TF_EntryGrid2::Altera1Click);
  Exclui1 = make<TMenuItem>("Exclui1").Menu(PopupMenu1).Caption("&Exclui").ShortCut(16430)
                .OnClick(this, &TF_EntryGrid2::Exclui1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Filtro1 = make<TMenuItem>("Filtro1").Menu(PopupMenu1).Caption("&Filtro").ShortCut(16454)
                .OnClick(this, &TF_EntryGrid2::Filtro1Click);
  Imprime1 = make<TMenuItem>("Imprime1").Menu(PopupMenu1).Caption("&Imprime").ShortCut(16464)
                 .OnClick(this, &TF_EntryGrid2::Imprime1Click);
  N2 = make<TMenuItem>("N2").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("&Sair").ShortCut(32883).OnClick(this, &TF_EntryGrid2::Sair1Click);
  N3 = make<TMenuItem>("N3").Menu(PopupMenu1).Caption("-");
  Permisses1 = make<TMenuItem>("Permisses1").Menu(PopupMenu1).Caption("Permissões");
  Panel_ToolBar = make<TPanel>("Panel_ToolBar").Color(clWhite).Height(37).Align(alTop);
  ToolBar1 = make<TToolBar>("ToolBar1").Parent(Panel_ToolBar).ButtonHeight(26).ButtonWidth(67).ShowCaptions(true);
  B_Novo = BotaoBarra(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = BotaoBarra(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
  B_Altera->OnClick = ui::Bind(this, &TF_EntryGrid2::B_AlteraClick);
  B_Exclui = BotaoBarra(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
  B_Exclui->OnClick = ui::Bind(this, &TF_EntryGrid2::B_ExcluiClick);
  ToolButton5 = make<TToolButton>("ToolButton5").Parent(ToolBar1).Style(tbsDivider);
  B_Filtro = BotaoBarra(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
  B_Filtro->OnClick = ui::Bind(this, &TF_EntryGrid2::B_FiltroClick);
  B_Print = BotaoBarra(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
  B_Print->SetEnabled(false);
  B_Print->OnClick = ui::Bind(this, &TF_EntryGrid2::B_PrintClick);
  ToolButton6 = make<TToolButton>("ToolButton6").Parent(ToolBar1).Style(tbsDivider);
  B_Sair = BotaoBarra(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
  B_Sair->OnClick = ui::Bind(this, &TF_EntryGrid2::B_SairClick);
  Panel_TopToolBar = make<TPanel>("Panel_TopToolBar").Color(clWhite).Height(5).Align(alTop);
  Bevel_Panel = make<TBevel>("Bevel_Panel").Parent(Panel_ToolBar).Height(3).Align(alBottom);
  Bevel_Panel->SetShape(bsBottomLine);
  OnCreate = ui::Bind(this, &TF_EntryGrid2::FormCreate);
  OnDestroy = ui::Bind(this, &TF_EntryGrid2::FormDestroy);
  OnKeyPress = ui::Bind(this, &TF_EntryGrid2::FormKeyPress);
  OnShow = ui::Bind(this, &TF_EntryGrid2::FormShow);
}

void TF_EntryGrid2::FormCreate(TObject*) {}

void TF_EntryGrid2::FormDestroy(TObject*) {
  if (MainTable) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(TObject*, char16_t& Key) {
  if (Key == 13) {
    Key = 0;
    SelectNext(ActiveControl(), true, true);
  }
}

void TF_EntryGrid2::FormShow(TObject*) {
  if (!MainTableFiltro) SetMaintableFiltro(MainTable);
  if (MainTableFiltro) SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
  if (Application) Application->ProcessMessages();
  LeDireitosUsuario(NO_Insert, NO_Update, NO_Delete);
  B_Novo->SetEnabled(!NO_Insert);
  B_Altera->SetCaption(NO_Update ? "&Visualiza" : "&Altera");
  B_Exclui->SetEnabled(!NO_Delete);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  if (MainTable) MainTable->Open();
}

void TF_EntryGrid2::Filtra(const std::string& Condicao, bool Oculto) {
  if (!MainTableFiltro) return;
  const std::string anterior = MainTableFiltro->SQL().Text();
  std::string novo;
  int nParametros = 0;
  std::vector<TParam> parametros;
  std::string criterio, ordem;
  {
    TF_FiltroGlobal* dialogo = ui::Create<TF_FiltroGlobal>(Application, &F_FiltroGlobal);
    std::unique_ptr<TF_FiltroGlobal> libera(dialogo);
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    dialogo->CONDICAO_EXTRA = Oculto ? Condicao : ULTIMA_CONDICAO_EXTRA;
    dialogo->ListFieldOrderSelect->Items()->SetCommaText(ULTIMO_ORDER_BY_Filtro);
    try {
      novo = dialogo->Filtro(MainTableFiltro, Oculto);
    } catch (...) {
      F_FiltroGlobal = nullptr;
      throw;
    }
    nParametros = dialogo->ParametersCount;
    parametros = dialogo->ParametersValues;
    criterio = dialogo->MemoWhere->Text();
    ordem = dialogo->ListFieldOrderSelect->Items()->CommaText();
    F_FiltroGlobal = nullptr;
  }
  if (SameText(Trim(novo), Trim(anterior))) return;
  ULTIMO_CRITERIO_Filtro = criterio;
  ULTIMO_ORDER_BY_Filtro = ordem;
  if (Oculto) ULTIMA_CONDICAO_EXTRA = Condicao;
  ui::CursorGuard cursor;
  MainTableFiltro->Close();
  MainTableFiltro->SQL().SetText(novo);
  for (int i = 0; i < nParametros; ++i) {
    if (TParam* p = MainTableFiltro->Params().FindParam(parametros[static_cast<size_t>(i)].Name))
      *p = parametros[static_cast<size_t>(i)];
  }
  MainTableFiltro->Open();
}

void TF_EntryGrid2::B_FiltroClick(TObject*) { Filtra("", false); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(Condicao, true); }

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
  if (!MainTable || !MainTable->UpdateObject()) return;
  TStringList& modifica = MainTable->UpdateObject()->ModifySQL;
  const TStringList guardado = modifica;
  auto q = std::make_unique<TQuery>(nullptr);
  try {
    q->DatabaseName = "Data_Base";
    q->SQL().Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
    q->SQL().Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
    for (int i = 0; i < q->Params().Count(); ++i) {
      TParam& p = q->Params()[i];
      if (SameText(p.Name, "pChaveUnica")) {
        p.AssignField(MainTable->FieldByName(pChaveUnica));
        p.Name = "pChaveUnica";
      } else if (i < MainTable->Params().Count()) {
        p.DataType = MainTable->Params()[i].DataType;
        p.SetValue(MainTable->Params()[i].Value());
      }
    }
    q->Open();
    if (!q->IsEmpty()) {
      modifica.SetText("UPDATE DUAL SET DUMMY = DUMMY");
      MainTable->Edit();
      for (int i = 0; i < MainTable->FieldCount() && i < q->FieldCount(); ++i)
        MainTable->Fields()[i].SetValue(q->Fields()[i].Value());
      MainTable->ApplyUpdates();
      MainTable->CommitUpdates();
    }
  } catch (...) {
    modifica.Assign(guardado);
    throw;
  }
  modifica.Assign(guardado);
}

void TF_EntryGrid2::OnCliqueTitulo(TColumn* Column) {
  ui::CursorGuard cursor;
  TField* campo = Column ? Column->Field() : nullptr;
  auto* Q = campo ? dynamic_cast<TQuery*>(campo->DataSet()) : nullptr;
  if (!Q) return;
  const std::string nome = Column->FieldName();
  const std::string texto = Q->SQL().Text();
  ClausulaSQL::TrocaSQL(*Q, ClausulaSQL::OrdenaTexto(texto, nome, ClausulaSQL::DirecaoAlternada(texto, nome)));
  Q->Open();
  if (auto* lista = dynamic_cast<TF_EntryGrid2*>(Q->Owner()); lista && lista->MainTableFiltro == Q)
    lista->ULTIMO_ORDER_BY_Filtro = ClausulaSQL::NomeEntreAspas(nome);
}

void TF_EntryGrid2::B_PrintClick(TObject*) {
  const std::string titulo = "Listagem " + Caption();
  if (Grid) {
    std::unique_ptr<TF_Listagem> listagem(new TF_Listagem(Application));
    struct Global {
      ~Global() { F_Listagem = nullptr; }
    } global;
    F_Listagem = listagem.get();
    listagem->CriaRelatorio(Grid);
    listagem->QRLabel1->Caption = titulo;
    listagem->Preview();
    return;
  }
  if (!cxGridTV && !cxGridBandTV) return;
  std::unique_ptr<TF_Listagem5> listagem(new TF_Listagem5(Application));
  struct Global {
    ~Global() { F_Listagem5 = nullptr; }
  } global;
  F_Listagem5 = listagem.get();
  if (cxGridTV)
    listagem->CriaRelatorio(cxGridTV);
  else
    listagem->CriaRelatorio(cxGridBandTV);
  listagem->QRLabel1->Caption = titulo;
  listagem->Preview();
}

void TF_EntryGrid2::B_AlteraClick(TObject*) {}
void TF_EntryGrid2::B_ExcluiClick(TObject*) {}
void TF_EntryGrid2::B_SairClick(TObject*) { Close(); }
void TF_EntryGrid2::Novo1Click(TObject*) { B_Novo->Click(); }
void TF_EntryGrid2::Altera1Click(TObject*) { B_Altera->Click(); }
void TF_EntryGrid2::Exclui1Click(TObject*) { B_Exclui->Click(); }
void TF_EntryGrid2::Filtro1Click(TObject*) { B_Filtro->Click(); }
void TF_EntryGrid2::Imprime1Click(TObject*) { B_Print->Click(); }
void TF_EntryGrid2::Sair1Click(TObject*) { B_Sair->Click(); }
