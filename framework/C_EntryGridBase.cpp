/*
 * Builds the popup menu, tool-bar buttons and event bindings of a list screen, and previews its
 * grid as a listing. The constructor only centres the form, so a descendant calls the building
 * methods itself, with the buttons made before LigaEventos. A menu command does no work of its
 * own: its handler clicks the matching button, so both routes end in the same OnClick.
 * ImprimeGrade picks the listing class from the grid pointer that is set and publishes the listing
 * in a global variable while it is previewed.
 */
#include "framework/C_EntryGridBase.h"

#include <memory>

#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"

TBaseEntryGrid::TBaseEntryGrid(TComponent* owner) : TForm(owner) { SetPosition(poScreenCenter); }

// This can run before the buttons exist, because the menu handlers read the button pointers at
// click time; by then B_Novo to B_Sair must be set.
void TBaseEntryGrid::MontaMenu() {
  PopupMenu1 = make<TPopupMenu>("PopupMenu1");
  SetPopupMenu(PopupMenu1);
  Novo1 = make<TMenuItem>("Novo1").Menu(PopupMenu1).Caption("&Novo").ShortCut(45).OnClick(this, &TBaseEntryGrid::Novo1Click);
  Altera1 = make<TMenuItem>("Altera1").Menu(PopupMenu1).Caption("&Altera").ShortCut(32781)
                .OnClick(this, &TBaseEntryGrid::Altera1Click);
  Exclui1 = make<TMenuItem>("Exclui1").Menu(PopupMenu1).Caption("&Exclui").ShortCut(16430)
                .OnClick(this, &TBaseEntryGrid::Exclui1Click);
  N1 = make<TMenuItem>("N1").Menu(PopupMenu1).Caption("-");
  Filtro1 = make<TMenuItem>("Filtro1").Menu(PopupMenu1).Caption("&Filtro").ShortCut(16454)
                .OnClick(this, &TBaseEntryGrid::Filtro1Click);
  Imprime1 = make<TMenuItem>("Imprime1").Menu(PopupMenu1).Caption("&Imprime").ShortCut(16464)
                 .OnClick(this, &TBaseEntryGrid::Imprime1Click);
  N2 = make<TMenuItem>("N2").Menu(PopupMenu1).Caption("-");
  Sair1 = make<TMenuItem>("Sair1").Menu(PopupMenu1).Caption("&Sair").ShortCut(32883).OnClick(this, &TBaseEntryGrid::Sair1Click);
}

void TBaseEntryGrid::MontaBotoesRegistro() {
  B_Novo = BotaoBarra("B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = BotaoBarra("B_Altera", "&Altera", "Altera o registro corrente");
  B_Exclui = BotaoBarra("B_Exclui", "&Exclui", "Exclui o registro corrente");
}

void TBaseEntryGrid::MontaBotoesFiltro() {
  B_Filtro = BotaoBarra("B_Filtro", "&Filtro", "Filtra os dados");
  B_Print = BotaoBarra("B_Print", "&Imprime", "Imprime relatório de conferência");
}

// Needs B_Sair as well as the buttons of MontaBotoesRegistro and MontaBotoesFiltro, since it
// writes to their OnClick. B_Novo gets no handler here, so a descendant has to bind it.
void TBaseEntryGrid::LigaEventos() {
  B_Altera->OnClick = ui::Bind(this, &TBaseEntryGrid::B_AlteraClick);
  B_Exclui->OnClick = ui::Bind(this, &TBaseEntryGrid::B_ExcluiClick);
  B_Filtro->OnClick = ui::Bind(this, &TBaseEntryGrid::B_FiltroClick);
  B_Print->OnClick = ui::Bind(this, &TBaseEntryGrid::B_PrintClick);
  B_Sair->OnClick = ui::Bind(this, &TBaseEntryGrid::B_SairClick);
  OnCreate = ui::Bind(this, &TBaseEntryGrid::FormCreate);
  OnDestroy = ui::Bind(this, &TBaseEntryGrid::FormDestroy);
  OnKeyPress = ui::Bind(this, &TBaseEntryGrid::FormKeyPress);
  OnShow = ui::Bind(this, &TBaseEntryGrid::FormShow);
}

void TBaseEntryGrid::FormCreate(TObject*) {}

void TBaseEntryGrid::FormDestroy(TObject*) {
  if (MainTable) MainTable->Close();
}

namespace {
// The listing as the global instance for the life of its preview.
template <class L, class G>
void MostraListagem(L*& global, const std::string& titulo, const G& grade) {
  // The listing belongs to this function and is freed on return or on an exception. The guard is
  // declared after it and so is destroyed first: the global is null again before the listing is
  // deleted.
  std::unique_ptr<L> listagem(new L(Application));
  struct Global {
    L*& ref;
    ~Global() { ref = nullptr; }
  } solta{global};
  global = listagem.get();
  listagem->CriaRelatorio(grade);
  listagem->QRLabel1->Caption = titulo;
  listagem->Preview();
}
}  // namespace

void TBaseEntryGrid::ImprimeGrade(const std::string& titulo, bool listagemAntiga) {
  // Grid wins over the two cx views, and listagemAntiga matters only for Grid: with Grid null and
  // cxGridTV set, F_Listagem5 is used even if the flag is true. With no grid set nothing happens.
  if (Grid && listagemAntiga)
    MostraListagem(F_Listagem, titulo, Grid);
  else if (Grid)
    MostraListagem(F_Listagem5, titulo, Grid);
  else if (cxGridTV)
    MostraListagem(F_Listagem5, titulo, cxGridTV);
  else if (cxGridBandTV)
    MostraListagem(F_Listagem5, titulo, cxGridBandTV);
}

void TBaseEntryGrid::B_AlteraClick(TObject*) {}
void TBaseEntryGrid::B_ExcluiClick(TObject*) {}
void TBaseEntryGrid::B_SairClick(TObject*) { Close(); }
void TBaseEntryGrid::Novo1Click(TObject*) { B_Novo->Click(); }
void TBaseEntryGrid::Altera1Click(TObject*) { B_Altera->Click(); }
void TBaseEntryGrid::Exclui1Click(TObject*) { B_Exclui->Click(); }
void TBaseEntryGrid::Filtro1Click(TObject*) { B_Filtro->Click(); }
void TBaseEntryGrid::Imprime1Click(TObject*) { B_Print->Click(); }
void TBaseEntryGrid::Sair1Click(TObject*) { B_Sair->Click(); }
