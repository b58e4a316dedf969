/*
 * Edits one delivery place in the registry form's query, with the postal code driving the address.
 * A setting equal to 1 sends lookups to the postal code service; otherwise they read the local
 * code and city tables. Both the search button and leaving the code box lead to one of these
 * sources, and service results are written by Preenche. FormShow sets the locked boxes and the
 * document's caption and mask for the party being edited. The registry and detail forms must both
 * exist, since their queries and controls are used throughout.
 */
#include "customer/U_Entidade2_Cliente_Local_Entrega.h"

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_CEP.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal2.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

namespace {
// A null dataset, an absent field and a null value all give empty text, so callers can compare
// without further checks.
std::string ValorTexto(TDataSet* ds, const char* campo) {
  TField* f = ds ? ds->FindField(campo) : nullptr;
  return f && !f->IsNull() ? f->AsString() : std::string();
}
}  // namespace

TF_Entidade2_Cliente_Local_Entrega::TF_Entidade2_Cliente_Local_Entrega(TComponent* owner) : TF_DetailGrid2(owner) {
  SetCaption("Local de entrega");
  TDataSource* ds = F_Entidade2_Cliente->dsLocalEntrega;
  auto edit = [&](const char* nome, const char* campo) -> TDBEdit* {
    return make<TDBEdit>(nome).Parent(this).DataSource(ds).DataField(campo).CharCase(ecUpperCase);
  };
  dbeCEP = edit("dbeCEP", "CEP");
  dbeCEP->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Local_Entrega::dbeCEPExit);
  sbPesquisaCEP = make<TSpeedButton>("sbPesquisaCEP").Parent(this);
  dbeEndereco = edit("dbeEndereco", "ENDERECO");
  // Built apart from the helper because it needs a length limit of 20 and is not forced to upper
  // case.
  dbeNumero = make<TDBEdit>("dbeNumero").Parent(this).DataSource(ds).DataField("NUMERO").MaxLength(20);
  dbeBairro = edit("dbeBairro", "BAIRRO");
  dbeCidade = edit("dbeCidade", "CIDADE");
  dbeUF = edit("dbeUF", "UF");
  dbeTelefone = edit("dbeTelefone", "TELEFONE");
  lbCNPJ = make<TLabel>("lbCNPJ").Parent(this).Caption("CNPJ");
  dbeCNPJ = edit("dbeCNPJ", "CNPJ_COBRANCA");
  dbeInscricaoEstadual = edit("dbeInscricaoEstadual", "INSCRICAO_ESTADUAL");
  dbeItinerario = edit("dbeItinerario", "ITINERARIO");
  dbeNumeroMatricula = edit("dbeNumeroMatricula", "NUMERO_MATRICULA");
  dbeRazaoSocial = edit("dbeRazaoSocial", "RAZAO_SOCIAL");
  dbeLatitude = edit("dbeLatitude", "LATITUDE");
  dbeLongitude = edit("dbeLongitude", "LONGITUDE");
  dbePontoReferencia = edit("dbePontoReferencia", "PONTO_REFERENCIA");
  for (TDBEdit* e : {dbeLatitude, dbeLongitude})
    e->OnKeyPress = [](TObject* s, char16_t& k) {
      auto* e = dynamic_cast<TDBEdit*>(static_cast<TComponent*>(s));
      // The filter gets the text typed so far and the key by reference. Latitude and longitude
      // share it with the registry form.
      if (e) TF_Entidade2_Cliente::FiltraTeclaCoordenada(e->Text(), k);
    };
  sbPesquisaCEP->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Local_Entrega::sbPesquisaCEPClick);
  TeclaF3(dbeCEP, sbPesquisaCEP);
  FirstTabField = dbeCEP;
}

void TF_Entidade2_Cliente_Local_Entrega::sbPesquisaCEPClick(TObject*) {
  // The button is also handed to TeclaF3, so its enabled state is checked here and not left to the
  // mouse alone.
  if (!sbPesquisaCEP->Enabled()) return;
  TQuery* q = F_Entidade2_Cliente->qryLocalEntrega;
  if (F_Entidade2_Detalhe->Q_ConfigZelor->FieldByName("UTILIZA_WEBSERVICE_CEP").AsInteger() != 1) {
    if (dbeCEP->CanFocus()) dbeCEP->SetFocus();
    if (!F_PesquisaGlobal2) return;
    const Variant v = F_PesquisaGlobal2->Open(
        "SELECT /*PRG#4358*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\", C.DESCRICAO \"Cidade\", C.UF \"Estado\" "
        "FROM ZELOR_FIN.CEP, ZELOR_FIN.CIDADE C WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE",
        1, 1, 1, pgWordSearch);
    // A search closed without a choice leaves the row untouched and starts no edit.
    if (v.IsNull() || v.IsEmpty()) return;
    if (!EmEdicao()) q->Edit();
    q->FieldByName("CEP").SetValue(v);
    // Setting the field from code does not fire the box's exit event, so the handler is called
    // directly to fill in the address.
    dbeCEPExit(dbeCEP);
    return;
  }
  TF_CEP* servico = F_Entidade2_Detalhe->CEP();
  const int r = servico->Pesquisa();
  // The result -2 ends quietly before any edit starts. Of the rest, 0 fills the row, -1 reports an
  // unknown code and any other value reports a communication failure.
  if (r == -2) return;
  if (!EmEdicao()) q->Edit();
  if (r != 0) {
    MessageDlg(r == -1 ? "CEP não encontrado!" : "Falha na Comunicação!", r == -1 ? mtWarning : mtError,
               Buttons({mbOK}));
    if (dbeCEP->CanFocus()) dbeCEP->SetFocus();
    return;
  }
  // Preenche writes the address but not the code, so the code is stored here first.
  q->FieldByName("CEP").SetAsString(servico->Dados.CEP);
  Preenche(servico->Dados);
}

bool TF_Entidade2_Cliente_Local_Entrega::EmEdicao() const {
  TQuery* q = F_Entidade2_Cliente->qryLocalEntrega;
  return q->State() == dsEdit || q->State() == dsInsert;
}

void TF_Entidade2_Cliente_Local_Entrega::FormShow(TObject* Sender) {
  // The base runs first, so the enabled states set below are the ones that remain.
  TF_DetailGrid2::FormShow(Sender);
  TF_Entidade2_Cliente* cli = F_Entidade2_Cliente;
  TQuery* conf = F_Entidade2_Detalhe->Q_ConfigZelor;
  const bool servico = conf->FieldByName("UTILIZA_WEBSERVICE_CEP").AsInteger() != 0;
  // Street and district are locked when the setting is nonzero and the person type is not "E".
  // With the setting at 1, type "E" can still type them; a missing type reads as empty text and is
  // locked.
  const bool trava = ValorTexto(cli->qryCliente, "TIPO_PESSOA") != "E" && servico;
  for (TDBEdit* e : {dbeEndereco, dbeBairro}) {
    e->SetEnabled(!trava);
    e->SetColor(trava ? clBtnFace : clWhite);
  }
  // City and state are filled from the lookups, so they stay closed to typing whatever the
  // settings.
  dbeCidade->SetEnabled(false);
  dbeCidade->SetReadOnly(true);
  dbeUF->SetEnabled(false);
  dbeUF->SetReadOnly(true);
  const bool brasil = conf->FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 55;
  TField& doc = cli->qryLocalEntrega->FieldByName("CNPJ_COBRANCA");
  // The choice comes from the detail form's radio group. In the first two cases a foreign company
  // with a configured document name uses that name and its mask; without one, the default caption
  // stands and the mask is not touched.
  switch (F_Entidade2_Detalhe->dbrgFormaJuridica->ItemIndex()) {
    case 0:
      lbCNPJ->SetCaption("CNPJ");
      if (brasil) {
        doc.EditMask = cli->MASK_CNPJ;
      } else if (!ValorTexto(conf, "NOMENCLATURA_REGISTRO_EXTERIOR").empty()) {
        lbCNPJ->SetCaption(ValorTexto(conf, "NOMENCLATURA_REGISTRO_EXTERIOR"));
        doc.EditMask = ValorTexto(conf, "EXTERIOR_MASCARA_PESSOA_JURID");
      }
      break;
    case 1:
      lbCNPJ->SetCaption("CPF");
      if (brasil) {
        doc.EditMask = cli->MASK_CPF;
      } else if (!ValorTexto(conf, "EXTERIOR_NOMENCLATURA_FISICA").empty()) {
        lbCNPJ->SetCaption(ValorTexto(conf, "EXTERIOR_NOMENCLATURA_FISICA"));
        doc.EditMask = ValorTexto(conf, "EXTERIOR_MASCARA_PESSOA_FISICA");
      }
      break;
    // Also covers no selection, where ItemIndex is -1. The mask is cleared so that one set for an
    // earlier party does not linger on the field.
    default:
      lbCNPJ->SetCaption("Insc. Estadual");
      doc.EditMask.clear();
      break;
  }
}

void TF_Entidade2_Cliente_Local_Entrega::dbeCEPExit(TObject*) {
  if (!EmEdicao()) return;
  TQuery* q = F_Entidade2_Cliente->qryLocalEntrega;
  const std::string cep = Trim(ValorTexto(q, "CEP"));
  if (F_Entidade2_Detalhe->Q_ConfigZelor->FieldByName("UTILIZA_WEBSERVICE_CEP").AsInteger() != 1) {
    // FormShow may have locked these two boxes; a table lookup opens them again for typing.
    for (TDBEdit* e : {dbeEndereco, dbeBairro}) {
      e->SetEnabled(true);
      e->SetColor(clWhite);
    }
    // The street is filled only when blank, so one already typed is not overwritten.
    if (!cep.empty() && Trim(ValorTexto(q, "ENDERECO")).empty()) {
      const Variant rua = BuscaValorCampo("ZELOR_FIN.CEP", "LOGRADOURO", "CEP", "", Variant(cep));
      if (!rua.IsNull() && !rua.IsEmpty()) q->FieldByName("ENDERECO").SetValue(rua);
    }
    TQuery cidade;
    cidade.DatabaseName = "Data_Base";
    cidade.SQL().SetText("SELECT C.DESCRICAO, C.UF FROM ZELOR_FIN.CEP P, ZELOR_FIN.CIDADE C "
                         "WHERE C.ID_CIDADE = P.CODIGO_CIDADE AND P.CEP = :CEP");
    cidade.ParamByName("CEP").SetAsString(cep);
    cidade.Open();
    const bool achou = !cidade.IsEmpty();
    // If the code is unknown and this setting is not "1", a stored place takes the party's own
    // city and state, while a row being inserted keeps what it has. With "1", an unknown code
    // empties both.
    if (LeConfiguracao("APROVACAO_LIMITE_CREDITO").AsString() != "1") {
      // An unknown code keeps an existing place in the party's own town.
      TDataSet* origem = achou ? static_cast<TDataSet*>(&cidade)
                               : q->State() == dsEdit ? F_Entidade2_Detalhe->qryEntidade : nullptr;
      if (origem) {
        q->FieldByName("CIDADE").SetAsString(ValorTexto(origem, achou ? "DESCRICAO" : "CIDADE"));
        q->FieldByName("UF").SetAsString(ValorTexto(origem, "UF"));
      }
    } else {
      q->FieldByName("CIDADE").SetAsString(achou ? ValorTexto(&cidade, "DESCRICAO") : "");
      q->FieldByName("UF").SetAsString(achou ? ValorTexto(&cidade, "UF") : "");
    }
    if (!cep.empty()) {
      TQuery valida;
      valida.DatabaseName = "Data_Base";
      valida.SQL().SetText("SELECT 1 FROM ZELOR_FIN.CEP P, ZELOR_FIN.CIDADE C "
                           "WHERE C.CODIGO = P.CODIGO_CIDADE AND P.CEP = :CEP");
      valida.ParamByName("CEP").SetAsString(cep);
      valida.Open();
      // This is only a warning, and the user can move on. The service branch below calls Abort
      // instead, which interrupts leaving the box.
      if (valida.IsEmpty()) MessageDlg("CEP Inválido!!", mtWarning, Buttons({mbOK}));
    }
    return;
  }
  TF_CEP* servico = F_Entidade2_Detalhe->CEP();
  const int r = servico->Consulta(cep);
  if (r == -1) {
    MessageDlg("CEP não encontrado!", mtWarning, Buttons({mbOK}));
    Abort();
  }
  if (r != 0) {
    MessageDlg("Falha na Comunicação!", mtError, Buttons({mbOK}));
    Abort();
  }
  Preenche(servico->Dados);
}

// Overwrites all four address fields, even with blanks, then locks only what the service supplied.
// With no street and district "CENTRO", the street box opens in white and the district box is
// greyed.
void TF_Entidade2_Cliente_Local_Entrega::Preenche(const TDadosCEP& d) {
  TQuery* q = F_Entidade2_Cliente->qryLocalEntrega;
  q->FieldByName("ENDERECO").SetAsString(d.Endereco);
  q->FieldByName("BAIRRO").SetAsString(d.Bairro);
  q->FieldByName("CIDADE").SetAsString(d.Municipio);
  q->FieldByName("UF").SetAsString(d.UF);
  const bool rua = !Trim(d.Endereco).empty(), bairro = !Trim(d.Bairro).empty();
  dbeEndereco->SetEnabled(!rua);
  dbeEndereco->SetColor(rua ? clBtnFace : clWhite);
  dbeBairro->SetEnabled(!bairro);
  dbeBairro->SetColor(bairro ? clBtnFace : clWhite);
  // The number is the next thing to type. CanFocus guards the call, since focusing a hidden or
  // disabled control raises an error.
  if (dbeNumero->CanFocus()) dbeNumero->SetFocus();
}
