/*
 * Edits one occurrence of the current customer in the customer form's Q_Ocorrencia and attaches a
 * file to it. The text fields travel through the bound controls, while the file's bytes go
 * straight to the table in a separate UPDATE keyed by SEQUENCIAL_OCORRENCIA_CLIENTE. That is why
 * the row is applied before the file is chosen, and put back into edit afterwards. FormShow and
 * Novo decide whether attaching is offered.
 */
#include "customer/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"

#include <filesystem>

#include "customer/U_Entidade2_Cliente.h"
#include "framework/U_Library.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"

namespace {
TQuery* Ocorrencias() { return F_Entidade2_Cliente->Q_Ocorrencia; }
bool EmEdicao() { return Ocorrencias()->State() == dsEdit || Ocorrencias()->State() == dsInsert; }
}  // namespace

TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(TComponent* owner)
    : TF_DetailGrid2(owner) {
  SetCaption("Detalhes Ocorrência");
  TDataSource* ds = F_Entidade2_Cliente->DS_Ocorrencia;
  dbeData = make<TDBEdit>("dbeData").Parent(this).DataSource(ds).DataField("DATA");
  // Values follow the captions by position: Serasa stores E, SCI S, SPC P, Sefaz Z and Outras O.
  dbrgTipoConsulta = make<TDBRadioGroup>("dbrgTipoConsulta").Parent(this).DataSource(ds).DataField("TIPO_CONSULTA")
                         .Caption("Tipo Ocorrência").Items({"Serasa", "SCI", "SPC", "Sefaz", "Outras"})
                         .With([](TDBRadioGroup& g) { g.SetValues({"E", "S", "P", "Z", "O"}); });
  dbmHistorico = make<TDBMemo>("dbmHistorico").Parent(this).DataSource(ds).DataField("HISTORICO").MaxLength(1024);
  dbeNomeArquivo = make<TDBEdit>("dbeNomeArquivo").Parent(this).DataSource(ds).DataField("NOME_ARQUIVO").ReadOnly(true);
  btnAnexarArquivo = make<TButton>("btnAnexarArquivo").Parent(this).Caption("&Anexar Arquivo")
                         .OnClick(this, &TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::btnAnexarArquivoClick);
  OpenDialog1 = make<TOpenDialog>("OpenDialog1").Filter("|*.txt||*.pdf||*.doc||*.xls");
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::FormShow(TObject* Sender) {
  FirstTabField = dbeData;
  TF_DetailGrid2::FormShow(Sender);
  const TField& nome = Ocorrencias()->FieldByName("NOME_ARQUIVO");
  // A null name and a name made only of blanks both count as having no file.
  btnAnexarArquivo->SetEnabled(nome.IsNull() || Trim(nome.AsString()).empty());
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::SomenteLeitura(bool ativo) {
  dbeData->SetReadOnly(ativo);
  dbrgTipoConsulta->SetReadOnly(ativo);
  dbmHistorico->SetReadOnly(ativo);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::Novo() {
  // A row still being edited or inserted is applied first, so its values are kept when the new one
  // starts.
  if (EmEdicao()) entidade::AplicaNaTransacao(Ocorrencias());
  Ocorrencias()->Insert();
  // The dialog may have been showing a row with a file or a read-only one, so both restrictions
  // are lifted for the new row.
  btnAnexarArquivo->SetEnabled(true);
  SomenteLeitura(false);
}

void TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia::btnAnexarArquivoClick(TObject*) {
  TQuery* q = Ocorrencias();
  try {
    // The UPDATE below finds the row by its key, so a row not yet in the table would match
    // nothing. If the apply fails, the method ends before a file is asked for.
    entidade::AplicaNaTransacao(q);
  } catch (const Exception&) {
    MessageDlg("Erro ao gravar os dados da Ocorrência do Cliente, não será possivel inserir um arquivo.", mtError,
               Buttons({mbOK}));
    return;
  }
  std::string nome;
  if (OpenDialog1->Execute()) {
    const std::vector<uint8_t> bytes = LeArquivo(OpenDialog1->FileName());
    // Only the last path component is kept: docs/nota.pdf is stored as nota.pdf.
    nome = std::filesystem::path(OpenDialog1->FileName()).filename().string();
    TQuery grava;
    grava.DatabaseName = "Data_Base";
    grava.SQL().SetText("UPDATE ZELOR_FIN.OCORRENCIA_CLIENTE SET ARQUIVO = :ARQUIVO, ARQUIVO_OCORRENCIA = "
                        ":ARQUIVO_OCORRENCIA, NOME_ARQUIVO = :NOME_ARQUIVO WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :S");
    // The same bytes fill both blob columns, so a change to one must be repeated for the other.
    grava.ParamByName("ARQUIVO").SetAsBlob(bytes);
    grava.ParamByName("ARQUIVO_OCORRENCIA").SetAsBlob(bytes);
    grava.ParamByName("NOME_ARQUIVO").SetAsString(nome);
    grava.ParamByName("S").SetValue(q->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE").Value());
    grava.ExecSQL();
  }
  q->Edit();
  q->FieldByName("NOME_ARQUIVO").SetAsString(nome);
}
