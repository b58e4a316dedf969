#pragma once
// What every role screen of a party does for the party editor: it reads the
// party through F_Entidade2_Detalhe, writes its own role row (a new one, or
// the party's data over the one there) and the party's relationship row of
// its type when missing, on the shared connection and without commit.
#include <string>

#include "customer/U_Entidade2_Detalhe.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

struct TTabelaPapel {
  const char* caption;
  TF_Entidade2_Detalhe::TPapel papel;
  // Binds: ID (party id), CODIGO (party code) and the TEntidade fields NOME,
  // FANTASIA, TIPO, CGC, IE, CEP, ENDERECO, NUMERO, BAIRRO, CIDADE, UF,
  // CAIXA, EMAIL, FONE, FAX, CELULAR, NASCIMENTO.
  const char* existe;
  const char* insere;
  const char* atualiza;
};

class TF_Entidade2_Papel : public TForm {
 public:
  TF_Entidade2_Papel(TComponent* owner, const TTabelaPapel& tabela);

  TSpeedButton* B_Grava;
  TSpeedButton* B_Sair;

  virtual void B_GravaClick(TObject* Sender);
  void B_SairClick(TObject* Sender);

 protected:
  // The party's relationship row of this role, inserted when missing.
  void GravaRelacionamento();
  const TTabelaPapel& tabela_;
};

// Fills the editor's table of role screens; the library does it at load.
void RegistraTelasPapeis();
