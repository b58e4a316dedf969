/*
 * Gives detail lists a common life cycle based on cached updates, plus checks for single edits.
 * Prepara attaches the events that fill in company and key; posted rows then stay in memory until
 * Aplica sends them. Adding and deleting go through AplicaEReabre, which reloads the list whether
 * or not the database accepts the change.
 */
#include "sales_parameters/U_ParametrosVendaDetalheListas.h"

#include <cmath>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/DBCtrls.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_Zelor7.h"

namespace ListaDetalhe {

void Prepara(TFDQuery* q, const std::string& sql, const std::string& tabela, const std::string& chave,
             const std::string& sequencia, bool gravaAoPostar) {
  q->SQL().SetText(sql);
  q->CachedUpdates = true;
  q->UpdateOptions.UpdateTableName = tabela;
  q->UpdateOptions.KeyFields = chave;
  // The company is read at each opening, so Reabre follows the current record. Queries without the
  // parameter are left alone.
  q->BeforeOpen = [](TDataSet& d) {
    if (TParam* p = static_cast<TFDQuery&>(d).Params().FindParam("CODIGO_EMPRESA")) p->SetAsFloat(EmpresaDoRegistro());
  };
  q->AfterInsert = [chave, sequencia](TDataSet& d) {
    // An empty sequence name leaves the key for the caller to fill.
    if (!sequencia.empty()) d.FieldByName(chave).SetAsFloat(ProximoSequencial(sequencia));
    if (TField* f = d.FindField("CODIGO_EMPRESA")) f->SetAsFloat(EmpresaDoRegistro());
  };
  if (gravaAoPostar) q->AfterPost = [](TDataSet& d) { Aplica(d); };
}

void Aplica(TDataSet& q) {
  // CommitUpdates must come second: it discards the change log, which ApplyUpdates still needs.
  q.ApplyUpdates();
  q.CommitUpdates();
}

void Reabre(TFDQuery* q) {
  q->Close();
  q->Open();
}

void AplicaEReabre(TFDQuery* q) {
  try {
    Aplica(*q);
  } catch (...) {
    // What the database refused is dropped and the list shows what it holds;
    // the error still reaches the user.
    q->CancelUpdates();
    Reabre(q);
    throw;
  }
  Reabre(q);
}

bool AdicionaUsuario(TFDQuery* q, const std::string& sql, int coluna, int operador) {
  // The search text may name :CODIGO_EMPRESA, so the value is bound before Open.
  F_PesquisaGlobalXE->query->Params().CreateParam(ftFloat, "CODIGO_EMPRESA").SetAsFloat(EmpresaDoRegistro());
  Variant v = F_PesquisaGlobalXE->Open(sql, 1, coluna, operador, pgWordSearch, "");
  if (v.IsNull()) return false;
  q->Insert();
  q->FieldByName("USUARIO").SetValue(v);
  q->Post();
  AplicaEReabre(q);
  return true;
}

void ExcluiConfirmando(TFDQuery* q, const std::string& pergunta, TMsgDlgType tipo) {
  if (MessageDlg(pergunta, tipo, Buttons({mbYes, mbNo})) != mrYes) return;
  q->Delete();
  AplicaEReabre(q);
}


void DescricaoExigida(TDBEdit* edit, TField& codigo, TField& descricao, const std::string& tabela,
                      const std::string& coluna, const std::string& chave, const std::string& condicao,
                      const std::string& mensagem) {
  if (Trim(edit->Text()).empty()) {
    descricao.Clear();
    return;
  }
  // A null result covers both an unknown code and one that fails the condition.
  Variant v = BuscaValorCampo(tabela, coluna, chave, codigo.Value(), condicao);
  if (v.IsNull()) {
    descricao.Clear();
    MessageDlg(mensagem, mtWarning, Buttons({mbOK}));
    Abort();
  }
  descricao.SetValue(v);
}

bool HoraValida(const std::string& texto) {
  // The length test protects the indexing, and the digit test keeps stoi from throwing. "23:59"
  // passes; "24:00" and "9:30" fail.
  if (texto.size() != 5 || texto[2] != ':') return false;
  for (int i : {0, 1, 3, 4})
    if (texto[static_cast<size_t>(i)] < '0' || texto[static_cast<size_t>(i)] > '9') return false;
  return std::stoi(texto.substr(0, 2)) <= 23 && std::stoi(texto.substr(3, 2)) <= 59;
}

void GravaHora(TDBEdit* edit, TField& hora) {
  // An unfilled place of the mask reads as a blank or as its "_".
  const std::string texto = SubstituiTexto(SubstituiTexto(edit->Text(), "_", "0"), " ", "0");
  if (texto != edit->Text()) edit->SetText(texto);
  const double valor = ConverteHorasEmNumero(texto);
  // The tolerance absorbs floating-point noise, so leaving an unchanged hour does not put the
  // record in edit mode.
  if (hora.IsNull() || std::fabs(hora.AsFloat() - valor) > 1e-9) {
    if (edit->DataSource()) edit->DataSource()->Edit();
    hora.SetAsFloat(valor);
  }
}

}  // namespace ListaDetalhe
