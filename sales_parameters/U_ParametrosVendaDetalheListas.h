#pragma once
// The detail lists of the sales-parameters editor's tabs: queries on a
// child table of the company's record whose rows are written to the
// database as soon as they are posted or removed, not by the editor's save.
#include <string>

#include "platform/db/FDClient.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"

namespace ListaDetalhe {

// The query's text and update table; it opens for the record's company
// (:CODIGO_EMPRESA), a new row takes its key from the sequence (when given)
// and the company, and, when `gravaAoPostar`, each post is applied at once.
void Prepara(TFDQuery* q, const std::string& sql, const std::string& tabela, const std::string& chave,
             const std::string& sequencia, bool gravaAoPostar = true);
// Writes the pending rows at once and forgets them.
void Aplica(TDataSet& q);
void Reabre(TFDQuery* q);
// Writes the pending rows and reloads; a refused write is dropped, the list
// reloaded, and the error raised to the user.
void AplicaEReabre(TFDQuery* q);
// The user search (its SELECT may name :CODIGO_EMPRESA); a chosen user
// becomes a new row, posted and reloaded. Nothing when none is chosen.
bool AdicionaUsuario(TFDQuery* q, const std::string& sql, int coluna, int operador);
// Yes removes the current row from the database at once and reloads; No does nothing.
void ExcluiConfirmando(TFDQuery* q, const std::string& pergunta, TMsgDlgType tipo);

// The required exit form of a lookup field: an empty edit clears the
// description; a code without a row shows the warning, clears the
// description and ends silently, the focus staying in the edit.
void DescricaoExigida(TDBEdit* edit, TField& codigo, TField& descricao, const std::string& tabela,
                      const std::string& coluna, const std::string& chave, const std::string& condicao,
                      const std::string& mensagem);
// "HH:MM" with two digits each, hours up to 23 and minutes up to 59.
bool HoraValida(const std::string& texto);
// The hour edits' exit: blanks become zeros, and the hour column takes the
// text's fraction of a day when it differs.
void GravaHora(TDBEdit* edit, TField& hora);

}  // namespace ListaDetalhe
