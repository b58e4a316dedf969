#pragma once
// One rural property of the customer open in the registry, over the
// registry's Q_Propriedade, with the property's crops, plots, partners, lease
// contracts and land registrations, each edited in its own small dialog.
#include "framework/C_DetailGrid5.h"
#include "platform/db/DBTables.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

class TF_PropriedadeRuralCulturaDetalhe;
class TF_PropriedadeRuralTalhaoDetalhe;
class TF_PropriedadeRuralSocioDetalhe;
class TF_PropriedadeRuralDetalheArrendatario;
class TF_PropriedadeRuralDetalheMatricula;

class TF_PropriedadeRuralDetalhe : public TF_DetailGrid5 {
 public:
  explicit TF_PropriedadeRuralDetalhe(TComponent* owner);
  ~TF_PropriedadeRuralDetalhe() override;

  TPageControl* PageControl1;
  TTabSheet* tsGeral;
  TTabSheet* tsDadosTecnicos;
  TTabSheet* tsProfissionais;
  TTabSheet* tsSocios;
  TTabSheet* tsArrendatario;
  TTabSheet* tsMatriculas;
  TTabSheet* tsCultura;
  TTabSheet* tsTalhao;
  TDBEdit* dbeCodigo;
  TDBEdit* dbeNome;
  TDBEdit* dbeCEP;
  TDBEdit* dbeUF;
  TDBEdit* dbeUFCartorio;
  TDBEdit* dbeInscricaoEstadual;
  TDBEdit* dbeUnidadeArea;
  TDBEdit* dbeUnidadeProdutividade;
  TDBRadioGroup* rgTipoPosse;
  TLabel* lbPostoColeta;
  TDBEdit* dbePostoColeta;
  TSpeedButton* btnPostoColeta;
  TDBEdit* dbeNomePosto;

  TQuery* Q_CulturaSafra;
  TQuery* Q_Talhao;
  TQuery* Q_Socios;
  TQuery* Q_Arrendatario;
  TQuery* Q_Matricula;
  TDataSource* DS_CulturaSafra;
  TDataSource* DS_Talhao;
  TDataSource* DS_Socios;
  TDataSource* DS_Arrendatario;
  TDataSource* DS_Matricula;
  TDBGrid* grdCultura;
  TDBGrid* grdTalhao;
  TDBGrid* grdSocios;
  TDBGrid* grdArrendatario;
  TDBGrid* grdMatricula;
  // "&Adiciona", "&Modifica", "&Exclui" of each list, in the order above.
  TButton* btnAdicionaCultura;
  TButton* btnModificaCultura;
  TButton* btnExcluiCultura;
  TButton* btnAdicionaTalhao;
  TButton* btnModificaTalhao;
  TButton* btnExcluiTalhao;
  TButton* btnAdicionaSocio;
  TButton* btnModificaSocio;
  TButton* btnExcluiSocio;
  TButton* btnAdicionaArrendatario;
  TButton* btnModificaArrendatario;
  TButton* btnExcluiArrendatario;
  TButton* btnAdicionaMatricula;
  TButton* btnModificaMatricula;
  TButton* btnExcluiMatricula;

  TF_PropriedadeRuralCulturaDetalhe* F_Cultura = nullptr;
  TF_PropriedadeRuralTalhaoDetalhe* F_Talhao = nullptr;
  TF_PropriedadeRuralSocioDetalhe* F_Socio = nullptr;
  TF_PropriedadeRuralDetalheArrendatario* F_Arrendatario = nullptr;
  TF_PropriedadeRuralDetalheMatricula* F_Matricula = nullptr;

  void FormCreate(TObject* Sender) override;
  void FormShow(TObject* Sender) override;
  void dbeCEPExit(TObject* Sender);
  void rgTipoPosseClick(TObject* Sender);
  // One handler for the fifteen list buttons.
  void BotaoListaClick(TObject* Sender);
  // The lease's due date: the server's day plus the validity in calendar months.
  void ValidadeContratoExit(TObject* Sender);

 private:
  void ReabreListas();
};

extern TF_PropriedadeRuralDetalhe* F_PropriedadeRuralDetalhe;

namespace propriedade {
// A code field of these dialogs with its search button: F3 in the field
// presses the button; a choice writes the code and runs the field's exit
// step, which shows the description of `descricao` in `tabela` by `chave`
// (empty for an unknown code) while the row is being edited.
struct Busca {
  const char* campoCodigo;
  const char* campoDescricao;
  const char* tabela;
  const char* chave;
  const char* descricao;
  const char* sql;  // the search's select
  int resultado;    // column of the search handed back
  bool palavra;     // word search, else single choice
  const char* ordem;
};
TDBEdit* CampoComBusca(TForm& f, TWinControl* pai, TDataSource* ds, const char* nome, const Busca& b);
// The searches of the unit, crop and variety codes.
extern const char* const kBuscaUnidade;
extern const char* const kBuscaCultura;
extern const char* const kBuscaVariedade;
}  // namespace propriedade
