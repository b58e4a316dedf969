// The "Boleto" and "Serasa/PEFIN" tabs of the title editor: the stored slips
// of the title and the actions that view, e-mail, renew, complement and
// replace them, and the slip of a credit-bureau notice.
#include <memory>
#include <string>

#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar.h"
#include "framework/C_DetailGridBase.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_Notify.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {

using D = TF_Titulo_Receber_Novo_Detalhe;

// Shared by the view and e-mail actions, which offer to make a slip when the title has none.
const char* const kSemBoleto = "ATENÇÃO: Não existe Boleto Gerado. Deseja gerar?";
const char* const kSemBoletoComplemento =
    "Não é permitido gerar um complemento se não foi gerado boleto! Por favor, verifique!";

// During a goods return the wizard's caller commits or rolls back the whole
// return: an action that draws a number, stores a slip or runs a committing
// package would commit the wizard's work with it.
void RecusaEmDevolucao() {
  if (!ModoDevolucao()) return;
  MessageDlg("Operação não permitida durante a devolução de mercadorias: o boleto deve ser gerado depois de concluída a "
             "devolução.",
             mtInformation, Buttons({mbOK}));
  // Abort leaves by a silent exception, so callers need no result to test. They must call this
  // before their first step that saves or commits.
  Abort();
}

// Reads a field that may be missing from the query or null, and gives an empty text in both cases,
// where FieldByName would raise an error for a missing one.
std::string Campo(TDataSet& d, const char* campo) {
  TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : std::string();
}

// The numeric counterpart of Campo. A missing or null field gives 0, which the callers read as "no
// value", as with the key of the temporary title.
double Numero(TDataSet& d, const char* campo) {
  TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsFloat() : 0;
}

// The query is closed first because opening one that is already open would keep the old rows, and
// the new parameter value would have no effect.
void Reabre(TQuery* q, const char* parametro, const Variant& valor) {
  q->Close();
  q->ParamByName(parametro).SetValue(valor);
  q->Open();
}

}  // namespace

// Builds the data access and the grid of the slips tab and connects the buttons. It has to run
// before the other slip methods, which use these queries without testing that they exist.
void TF_Titulo_Receber_Novo_Detalhe::CriaAcoesBoleto() {
  // The newest slip comes first, with the higher id winning when two share a creation date.
  // btnEnviaClick relies on this order when it takes the first row as the slip to send.
  qryTituloReceberBoleto = make<TQuery>("qryTituloReceberBoleto").Database("Data_Base").Sql(R"(SELECT B.ID_TITULO_RECEBER_BOLETO, B.SEQUENCIAL_TITULO_RECEBER, B.BOLETO_IMPRESSO, B.NOME_ARQUIVO,
       B.USUARIO_CRIACAO, B.DATA_CRIACAO, B.ORIGEM,
       CASE WHEN B.ORIGEM = 'A' THEN 'Faturamento' ELSE 'Manual' END DESCRICAO_ORIGEM,
       B.VALOR_BOLETO, B.JUSTIFICATIVA
  FROM ZELOR_FIN.TITULO_RECEBER_BOLETO B
 WHERE B.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
 ORDER BY B.DATA_CRIACAO DESC, B.ID_TITULO_RECEBER_BOLETO DESC)");
  // Edits to the rows stay in memory until they are applied, and then go through the three
  // statements of the update object. A new column must be added to the select and to the insert
  // and update statements alike.
  qryTituloReceberBoleto->CachedUpdates = true;
  updTituloReceberBoleto = make<TUpdateSQL>("updTituloReceberBoleto");
  updTituloReceberBoleto->InsertSQL.SetText(R"(INSERT INTO ZELOR_FIN.TITULO_RECEBER_BOLETO
  (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO, NOME_ARQUIVO, USUARIO_CRIACAO, DATA_CRIACAO,
   ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)
VALUES (:ID_TITULO_RECEBER_BOLETO, :SEQUENCIAL_TITULO_RECEBER, :BOLETO_IMPRESSO, :NOME_ARQUIVO, :USUARIO_CRIACAO,
        :DATA_CRIACAO, :ORIGEM, :VALOR_BOLETO, :JUSTIFICATIVA))");
  // The OLD_ prefix binds the key as it was when the row was read, so the right record is found
  // even if the key was edited in memory.
  updTituloReceberBoleto->ModifySQL.SetText(R"(UPDATE ZELOR_FIN.TITULO_RECEBER_BOLETO
   SET SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER, BOLETO_IMPRESSO = :BOLETO_IMPRESSO,
       NOME_ARQUIVO = :NOME_ARQUIVO, USUARIO_CRIACAO = :USUARIO_CRIACAO, DATA_CRIACAO = :DATA_CRIACAO, ORIGEM = :ORIGEM,
       VALOR_BOLETO = :VALOR_BOLETO, JUSTIFICATIVA = :JUSTIFICATIVA
 WHERE ID_TITULO_RECEBER_BOLETO = :OLD_ID_TITULO_RECEBER_BOLETO)");
  updTituloReceberBoleto->DeleteSQL.SetText(R"(DELETE FROM ZELOR_FIN.TITULO_RECEBER_BOLETO
 WHERE ID_TITULO_RECEBER_BOLETO = :OLD_ID_TITULO_RECEBER_BOLETO)");
  qryTituloReceberBoleto->SetUpdateObject(updTituloReceberBoleto);
  qryTituloReceberBoleto->BeforeOpen = [this](TDataSet& d) { qryTituloReceberBoletoBeforeOpen(d); };
  qryTituloReceberBoleto->AfterOpen = [this](TDataSet& d) { qryTituloReceberBoletoAfterOpen(d); };
  dsTituloReceberBoleto = make<TDataSource>("dsTituloReceberBoleto").DataSet(qryTituloReceberBoleto);
  grdTituloReceberBoleto =
      make<TDBGrid>("grdTituloReceberBoleto").Parent(TabBoleto).DataSource(dsTituloReceberBoleto).ReadOnly(true);
  // Each pair is the field name and the column title. The field names must match the columns or
  // aliases of the select above.
  for (auto [campo, titulo] : {std::pair{"DESCRICAO_ORIGEM", "Origem"}, {"DATA_CRIACAO", "Criação"},
                               {"USUARIO_CRIACAO", "Usuário"}, {"VALOR_BOLETO", "Valor Boleto"},
                               {"JUSTIFICATIVA", "Justificativa"}}) {
    TColumn* col = grdTituloReceberBoleto->Columns().Add();
    col->SetFieldName(campo);
    col->Title().Caption = titulo;
  }

  // The answer is computed by the database package. The complement and substitute actions go ahead
  // only when it is 1.
  Q_RetiradaBanco = make<TQuery>("Q_RetiradaBanco").Database("Data_Base").Sql(R"(SELECT ZELOR_FIN.PKG_TITULO_RECEBER.POSSUI_RETIRADA_BANCO(:SEQUENCIAL_TITULO_RECEBER) POSSUI_RETIRADA_BANCO
  FROM DUAL)");
  // Finds instructions that changed the title's value. The EXISTS makes them count only when the
  // title already has a stored slip; without one the query is empty and a first slip can still be
  // made.
  Q_InstrucaoValor = make<TQuery>("Q_InstrucaoValor").Database("Data_Base").Sql(R"(SELECT I.SEQUENCIAL_INSTRUCAO_RECEBER
  FROM ZELOR_FIN.INSTRUCAO_TITULO I, ZELOR_FIN.INSTRUCAO_COBRANCA C
 WHERE I.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER
   AND C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA
   AND C.CAMPO_MODIFICACAO = 'V'
   AND C.TIPO_COMPLEMENTO = 'N'
   AND C.ATUALIZA_TITULO = 1
   AND EXISTS (SELECT 1 FROM ZELOR_FIN.TITULO_RECEBER_BOLETO B
                WHERE B.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER))");
  // Tells whether this title is itself the destination of a conversion of origin B. Both the
  // complement and the substitute action refuse such a title, so these slips are not chained.
  Q_VerficaConversao = make<TQuery>("Q_VerficaConversao").Database("Data_Base").Sql(R"(SELECT I.SEQUENCIAL_CONVERSAO
  FROM ZELOR_FIN.ITEM_CONVERSAO_RECEBER I, ZELOR_FIN.CONVERSAO_TITULO_RECEBER C
 WHERE I.SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO_RECEBER
   AND C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO
   AND C.ORIGEM = 'B')");

  b_visualiza_boleto->OnClick = ui::Bind(this, &D::btnVisualizaBoletoClick);
  b_envia_boleto->OnClick = ui::Bind(this, &D::btnEnviaClick);
  b_atualiza_boleto->OnClick = ui::Bind(this, &D::btnNovoBoletoClick);
  b_complementar_boleto->OnClick = ui::Bind(this, &D::btnComplementarClick);
  b_substitui_boleto->OnClick = ui::Bind(this, &D::btnSubstituirBoletoClick);
  b_visualiza_boleto_serasa->OnClick = ui::Bind(this, &D::btnVisualizaBoletoSerasaClick);
}

void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoBeforeOpen(TDataSet&) {
  // The key is read from the current title at each opening, so a plain Close and Open follows the
  // title in the editor.
  qryTituloReceberBoleto->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").Value());
}

void TF_Titulo_Receber_Novo_Detalhe::qryTituloReceberBoletoAfterOpen(TDataSet& d) {
  // Done after opening, when the fields exist. The mask shows 1234.5 with a thousands separator
  // and two decimals.
  if (TField* f = d.FindField("VALOR_BOLETO")) f->DisplayFormat = ",0.00";
}

void TF_Titulo_Receber_Novo_Detalhe::AbreBoletosTitulo() {
  qryTituloReceberBoleto->Close();
  qryTituloReceberBoleto->Open();
}

// Stops the calling action when the title's invoice has a status other than A. A title with no
// linked invoice gives no row and passes, so receivables without an invoice can still have slips.
void TF_Titulo_Receber_Novo_Detalhe::VerificaSituacaoNota(double p_sequencial_titulo_receber) {
  std::unique_ptr<TQuery> q = NovaConsulta({"SELECT NF.SITUACAO, NF.NUMERO_DOCUMENTO",
                                            "  FROM ZELOR_FIN.RELACIONAMENTO_TITULO_RECEBER R, ZELOR_MAT.NOTA_SAIDA N,",
                                            "       ZELOR_NFE.NOTA_FISCAL NF",
                                            " WHERE R.SEQUENCIAL_TITULO_RECEBER = :p_sequencial_titulo_receber",
                                            "   AND N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
                                            "   AND NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"});
  q->ParamByName("p_sequencial_titulo_receber").SetAsFloat(p_sequencial_titulo_receber);
  q->Open();
  if (q->Eof() || Campo(*q, "SITUACAO") == "A") return;
  MessageDlg("Só é possível visualizar o boleto se a Nota Fiscal " + Campo(*q, "NUMERO_DOCUMENTO") +
                 " estiver Autorizada! Por favor, verifique!",
             mtError, Buttons({mbOK}));
  Abort();
}

void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber() { RecarregaTituloReceber(false); }

void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoClick(TObject*) {
  if (!b_visualiza_boleto->Enabled()) return;
  TQuery& t = Titulo();
  if (qryTituloReceberBoleto->Active() && !qryTituloReceberBoleto->IsEmpty()) {
    VerificaSituacaoNota(t.FieldByName("CHAVE").AsFloat());
    std::unique_ptr<TF_eDocImpressaoBoleto> boleto(new TF_eDocImpressaoBoleto(this));
    // The company is handed over before printing, since the slip form is created here without any
    // title data of its own.
    boleto->Empresa = t.FieldByName("CODIGO_EMPRESA").AsFloat();
    boleto->ImprimeBoletoGerado(t.FieldByName("CHAVE").AsFloat(), true);
    return;
  }
  // Answering yes runs the whole btnNovoBoletoClick, with its own checks, so this shortcut does
  // not bypass any of them.
  if (MessageDlg(kSemBoleto, mtWarning, Buttons({mbYes, mbNo})) == mrYes) btnNovoBoletoClick(b_atualiza_boleto);
}

void TF_Titulo_Receber_Novo_Detalhe::btnNovoBoletoClick(TObject*) {
  TQuery& t = Titulo();
  // Comes before the save below, because saving during a goods return would already touch the work
  // that its caller has to commit or roll back.
  RecusaEmDevolucao();
  // Pending edits are saved first, so that the checks and the slip, which read the database, see
  // the values on screen. The title then goes back to edit mode for the user to carry on.
  if (Editando()) {
    Grava();
    t.Edit();
  }
  const double chave = t.FieldByName("CHAVE").AsFloat();
  VerificaSituacaoNota(chave);
  // A title with receipts cannot get a plain new slip; the user is sent to the complement action,
  // which requires such receipts.
  if (Q_Baixa->Active() && !Q_Baixa->IsEmpty()) {
    MessageDlg("Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção "
               "Complementar!",
               mtInformation, Buttons({mbOK}));
    return;
  }
  Reabre(Q_InstrucaoValor, "SEQUENCIAL_TITULO_RECEBER", Variant(chave));
  if (!Q_InstrucaoValor->IsEmpty()) {
    MessageDlg("Operação não permitida porque o valor original do título já foi modificado. Por favor utilize a opção "
               "Substituir ou Complementar!",
               mtInformation, Buttons({mbOK}));
    return;
  }
  // This handler is also called directly by the view and e-mail actions, where a disabled button
  // would not hold it back.
  if (!b_atualiza_boleto->Enabled()) return;
  std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto> dialogo(
      ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto>(this, &F_Titulo_Receber_Novo_Detalhe_Boleto));
  // The correspondent account wins when it is filled in. The title's own account is used only when
  // that field is null.
  const double conta = t.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull()
                           ? t.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat()
                           : t.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat();
  // Leaving here destroys the dialog through its unique_ptr before it was ever shown.
  if (!VerificaHomologacaoBoleto(t.FieldByName("NUMERO_CONTA").AsString(), conta,
                                 t.FieldByName("ID_ESPECIE_COBRANCA").AsFloat()))
    return;
  // Must come before ShowModal, because the dialog's FormShow looks up the company's e-mail option
  // with this key.
  dialogo->setSequencialTitulo(chave);
  Reabre(Q_ParametrosVenda, "CODIGO_EMPRESA", t.FieldByName("CODIGO_EMPRESA").Value());
  // A value of 1 passes true, which locks the dialog to the original value. With any other value,
  // or no parameter row, the user may choose the value and the base date.
  dialogo->habilitaOpcaoValorDocumento(!Q_ParametrosVenda->IsEmpty() &&
                                       Q_ParametrosVenda->FieldByName("DESCONTO_ABATIMENTO_BOLETO").AsInteger() == 1);
  dialogo->ShowModal();
  if (dialogo->getNovoBoletoGerado()) AbreBoletosTitulo();
}

namespace {

// The refresh after a complementary or substitute slip: the title's open
// value read again, then the editor's opening.
void AtualizaAposComplemento(TF_Titulo_Receber_Novo_Detalhe& ed, TQuery& t) {
  // A field can be written only while the dataset is editing or inserting. A title already in one
  // of these states is left as it is, so that edits in progress are kept.
  if (t.State() != dsEdit && t.State() != dsInsert) t.Edit();
  // The package function takes the place of the column name, so the open value is calculated by
  // the database at this moment instead of being read from a stored column.
  t.FieldByName("VALOR_ABERTO")
      .SetValue(BuscaValorCampo("ZELOR_FIN.TITULO_RECEBER",
                                "ZELOR_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(Sequencial_Titulo_Receber)",
                                "SEQUENCIAL_TITULO_RECEBER", "", t.FieldByName("CHAVE").Value()));
  ed.FormShow(&ed);
}

}  // namespace

void TF_Titulo_Receber_Novo_Detalhe::btnComplementarClick(TObject*) {
  TQuery& t = Titulo();
  // The checks run in a fixed order: goods return, stored slip, invoice status, conversion,
  // receipts, and last the withdrawal from the bank. The user sees the message of the first one
  // that fails.
  RecusaEmDevolucao();
  const double chave = t.FieldByName("CHAVE").AsFloat();
  if (!qryTituloReceberBoleto->Active() || qryTituloReceberBoleto->IsEmpty()) {
    MessageDlg(kSemBoletoComplemento, mtInformation, Buttons({mbOK}));
    return;
  }
  VerificaSituacaoNota(chave);
  Reabre(Q_VerficaConversao, "SEQUENCIAL_TITULO_RECEBER", Variant(chave));
  if (!Q_VerficaConversao->IsEmpty()) {
    MessageDlg("Não é permitido gerar um Boleto Complementar de um Título que foi originado de um Boleto Substituto ou "
               "Complementar! ",
               mtError, Buttons({mbOK}));
    Abort();
  }
  Reabre(Q_RetiradaBanco, "SEQUENCIAL_TITULO_RECEBER", Variant(chave));
  // Here receipts are required, the reverse of the substitute action. A title with a stored slip
  // but no receipts is directed there.
  if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
    MessageDlg("Operação não permitida porque o título não possui histórico de recebimento! Por favor utilize a opção "
               "Substituir!",
               mtInformation, Buttons({mbOK}));
    return;
  }
  // Both conditions are needed: the slip withdrawn from the bank and something still owed. A title
  // with 1 and 250.00 opens the dialog, while 1 and 0.00 falls through to the message below.
  if (Q_RetiradaBanco->FieldByName("POSSUI_RETIRADA_BANCO").AsInteger() == 1 &&
      t.FieldByName("VALOR_ATUALIZADO").AsFloat() > 0) {
    {
      // The inner block destroys the dialog before the editor is refreshed.
      std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> tela(
          ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this));
      // Tells the shared dialog which process it serves: C for the complement here, S for the
      // substitute slip.
      tela->v_origem_processo = "C";
      tela->ShowModal();
    }
    AtualizaAposComplemento(*this, t);
    return;
  }
  // The parameters are read only to quote the company's cancellation instruction code in the
  // message. If there is no row, the brackets stay empty.
  Reabre(Q_ParametrosVenda, "CODIGO_EMPRESA", t.FieldByName("CODIGO_EMPRESA").Value());
  MessageDlg("Operação não permitida! O título não possui a instrução (" +
                 Campo(*Q_ParametrosVenda, "CODIGO_INSTRUCAO_CANCELAMENTO") +
                 ") de retirada do banco, ou já está baixado. Por favor verifique!",
             mtInformation, Buttons({mbOK}));
}

void TF_Titulo_Receber_Novo_Detalhe::btnSubstituirBoletoClick(TObject*) {
  TQuery& t = Titulo();
  RecusaEmDevolucao();
  const double chave = t.FieldByName("CHAVE").AsFloat();
  if (!qryTituloReceberBoleto->Active() || qryTituloReceberBoleto->IsEmpty()) {
    MessageDlg(kSemBoletoComplemento, mtInformation, Buttons({mbOK}));
    return;
  }
  VerificaSituacaoNota(chave);
  Reabre(Q_VerficaConversao, "SEQUENCIAL_TITULO_RECEBER", Variant(chave));
  if (!Q_VerficaConversao->IsEmpty()) {
    MessageDlg("Não é permitido gerar um Boleto Substituto de um Título que foi originado de um Boleto Substituto ou "
               "Complementar! ",
               mtError, Buttons({mbOK}));
    Abort();
  }
  Reabre(Q_RetiradaBanco, "SEQUENCIAL_TITULO_RECEBER", Variant(chave));
  // A title with receipts belongs to the complement action, so for a given title at most one of
  // the two actions goes through.
  if (Q_Baixa->Active() && !Q_Baixa->IsEmpty()) {
    MessageDlg("Operação não permitida porque o título já possui histórico de recebimento. Por favor utilize a opção "
               "Complementar!",
               mtInformation, Buttons({mbOK}));
    return;
  }
  // Read through Numero, so a null answer becomes 0 and ends in the message about the missing
  // instruction.
  const double retirada = Numero(*Q_RetiradaBanco, "POSSUI_RETIRADA_BANCO");
  const double atualizado = t.FieldByName("VALOR_ATUALIZADO").AsFloat();
  if (retirada == 1 && atualizado > 0) {
    try {
      std::unique_ptr<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar> tela(
          ui::Create<TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar>(this));
      tela->SetCaption("Título a Receber Detalhe - Boleto Substituto");
      tela->v_origem_processo = "S";
      tela->ShowModal();
    } catch (...) {
      // The title is read again even when the dialog fails, so that the editor does not keep
      // showing values from before it. The error then continues to the caller.
      AtualizaAposComplemento(*this, t);
      throw;
    }
    AtualizaAposComplemento(*this, t);
    return;
  }
  // From here the dialog is ruled out. With a withdrawal on record the message about the missing
  // instruction would be untrue, so the method ends here, and an updated value of 0 is explained
  // as a title already settled.
  if (retirada != 0) {
    if (atualizado == 0)
      MessageDlg("Operação não permitida porque o título já foi baixado. Por favor verifique!", mtInformation, Buttons({mbOK}));
    return;
  }
  Reabre(Q_ParametrosVenda, "CODIGO_EMPRESA", t.FieldByName("CODIGO_EMPRESA").Value());
  MessageDlg("Operação não permitida! O título não possui a instrução (" +
                 Campo(*Q_ParametrosVenda, "CODIGO_INSTRUCAO_CANCELAMENTO") +
                 ") de retirada do banco. Por favor verifique!",
             mtInformation, Buttons({mbOK}));
}

void TF_Titulo_Receber_Novo_Detalhe::btnEnviaClick(TObject*) {
  if (!b_envia_boleto->Enabled()) return;
  TQuery& t = Titulo();
  if (!qryTituloReceberBoleto->Active() || qryTituloReceberBoleto->IsEmpty()) {
    if (MessageDlg(kSemBoleto, mtWarning, Buttons({mbYes, mbNo})) == mrYes) btnNovoBoletoClick(b_atualiza_boleto);
    return;
  }
  if (MessageDlg("Deseja Gerar Notificação para o Título Selecionado?", mtConfirmation, Buttons({mbYes, mbNo})) != mrYes) return;
  TQuery& b = *qryTituloReceberBoleto;
  // Puts the cursor on the newest slip, whichever row the user had selected in the grid.
  b.First();
  // The stored name may come from elsewhere: it is written only as a plain
  // name inside this user's temporary folder.
  std::string nome = NomeArquivoGuardado(Trim(Campo(b, "NOME_ARQUIVO")));
  // When no usable stored name is left, a name is built from the title's key, so the attachment
  // always has one.
  if (nome.empty()) nome = NomeArquivoBoleto(t.FieldByName("CHAVE").AsFloat());
  const std::string caminho = PastaTemporaria() + nome;
  const std::vector<uint8_t> bytes = b.FieldByName("BOLETO_IMPRESSO").AsBytes();
  // The view only points at the bytes and copies nothing, so the vector has to live until the
  // write is done. The explicit size keeps zero bytes inside the document from cutting it short.
  rtl::WriteFileBytes(caminho, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

  std::unique_ptr<TF_Notify> composer(ui::Create<TF_Notify>(this));
  TStringList lista;
  // Held by a unique_ptr while the tags are filled in, so an error in between does not leak it.
  // The list receives the bare pointer further down.
  auto entidade = std::make_unique<TEntidade>();
  entidade->idEntidade = Variant(t.FieldByName("ID_ENTIDADE").AsString());
  // Works through the unique_ptr, so tags can be added only before its release.
  auto tag = [&](const char* nomeTag, const std::string& valor) { entidade->adicionarTag(Variant(nomeTag), Variant(valor)); };
  // These columns have the same name as their tag: EMPRESA_UF fills <EMPRESA_UF>. The tags set one
  // by one below mostly take a column with a different name.
  for (const char* c : {"EMPRESA_CNPJ", "EMPRESA_RAZAO_SOCIAL", "EMPRESA_ENDERECO", "EMPRESA_CEP", "EMPRESA_UF",
                        "EMPRESA_CIDADE"})
    tag((std::string("<") + c + ">").c_str(), Campo(t, c));
  tag("<LISTA_ANEXO>", nome);
  tag("<CLIENTE_CNPJ>", Campo(t, "CLIENTE_CNPJ"));
  tag("<CLIENTE_RAZAO_SOCIAL>", Campo(t, "RAZAO_SOCIAL_CLIENTE"));
  // This message concerns a single title, so these tags are registered with an empty text.
  for (const char* c : {"<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>", "<CLIENTE_LISTA_VENCER>",
                        "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
                        "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>", "<DATA_REMESSA>", "<CONTA_REMESSA>",
                        "<AGENCIA_REMESSA>", "<CLIENTE_TITULOS_VENCIMENTO_DIA>"})
    tag(c, "");
  tag("<RAZAO_SOCIAL_REPRESENTANTE>", Campo(t, "RAZAO_SOCIAL_REPRESENTANTE"));
  tag("<TITULO_NUMERO_NOTA>", Campo(t, "NOTA_SAIDA"));
  tag("<TITULO_DATA_VENCIMENTO>",
      t.FieldByName("DATA_VENCIMENTO").IsNull() ? "" : DateToStr(t.FieldByName("DATA_VENCIMENTO").AsDateTime()));
  // Copied out before the call below. The order in which arguments are evaluated is not fixed, and
  // after release() the unique_ptr no longer points to the entity.
  const std::string idEntidade = entidade->idEntidade.AsString();
  lista.AddObject(idEntidade, entidade.release());
  // Deletes the entities on every way out, including an exception. It is declared after the list
  // and so is destroyed before it, while the pointers can still be reached. The list must not be
  // set to own its objects, or they would be deleted twice.
  struct Libera {
    TStringList& l;
    ~Libera() {
      for (int i = 0; i < l.Count(); ++i) delete l.Objects(i);
    }
  } libera{lista};
  composer->gerenciarNotificacoes(1, "ZELOR_VEN.ENTIDADE", &lista, t.FieldByName("CODIGO_EMPRESA").AsFloat(), true);
  TAnexo anexo;
  anexo.caminhoArquivo = Variant(caminho);
  anexo.nomeArquivo = Variant(nome);
  // The size is taken from the file on disk, so the file has to be written before this point.
  anexo.tamanhoArquivo = Variant(composer->getTamanhoArquivoFormatado(caminho));
  composer->adicionarAnexo(anexo, t.FieldByName("ID_ENTIDADE").AsFloat());
  Reabre(Q_Parametro, "CODIGO_EMPRESA", t.FieldByName("CODIGO_EMPRESA").Value());
  // Subject and message are prefilled only when the company sends slips by e-mail and its chosen
  // text exists for process 1. Otherwise the composer opens without them and the user writes the
  // message.
  if (!Q_Parametro->IsEmpty() && Q_Parametro->FieldByName("ENVIAR_EMAIL_BOLETO").AsInteger() == 1) {
    std::unique_ptr<TQuery> texto = NovaConsulta({"SELECT A.ASSUNTO, A.MENSAGEM FROM ZELOR.AUTO_TEXTO A",
                                                  " WHERE A.ID_AUTO_TEXTO = :ID_AUTO_TEXTO",
                                                  "   AND A.ID_PROCESSO_NOTIFICACAO = 1"});
    texto->ParamByName("ID_AUTO_TEXTO").SetValue(Q_Parametro->FieldByName("ID_AUTO_TEXTO").Value());
    texto->Open();
    if (!texto->Eof()) {
      composer->edtAssunto->SetText(Campo(*texto, "ASSUNTO"));
      composer->meMensagens->Lines()->Add(Campo(*texto, "MENSAGEM"));
    }
  }
  composer->ShowModal();
}

void TF_Titulo_Receber_Novo_Detalhe::btnVisualizaBoletoSerasaClick(TObject*) {
  if (!b_visualiza_boleto_serasa->Enabled()) return;
  TQuery& t = Titulo();
  TQuery& s = *Q_BoletoSerasa;
  // The remittance counts as open only when both the closing date and the closing user are empty;
  // either one is enough to go on.
  if (Campo(s, "DATA_FECHAMENTO").empty() && Campo(s, "USUARIO_FECHAMENTO").empty()) {
    MessageDlg("Atenção! Não é possivel visualizar o boleto pois a remessa " + Campo(s, "NUMERO_REMESSA") +
                   " ainda não foi fechada. Por favor, verifique!",
               mtError, Buttons({mbOK}));
    Abort();
  }
  RecusaEmDevolucao();
  // The key is kept in a variable because Q_BoletoSerasa is reopened below, which loses the
  // current row. It is then used to find the same item again.
  const double item = Numero(s, "ID_SERASA_PEFIN_ITEM");
  const TDateTime dataBase = s.FieldByName("DATA_BASE").IsNull() ? TDateTime(0) : s.FieldByName("DATA_BASE").AsDateTime();
  TDatabase& base = *t.Database();
  if (!base.InTransaction()) base.StartTransaction();
  // Zero means that no temporary title is known yet. The lambda below captures this variable by
  // reference, so it deletes the key known at the time of the call.
  double gerado = 0;
  // The temporary title is committed by the package: whatever fails after
  // it, it is deleted again so that no orphan receivable stays behind.
  auto removeTemporario = [&] {
    // One block deletes the title and clears the item's link to it, so that both happen or neither
    // does.
    std::unique_ptr<TQuery> q = NovaConsulta(
        {"BEGIN",
         "  DELETE FROM zelor_fin.titulo_receber WHERE sequencial_titulo_receber = :sequencial_titulo_gerado;",
         "  UPDATE zelor_fin.serasa_pefin_item SET sequencial_titulo_gerado = NULL",
         "   WHERE id_serasa_pefin_item = :id_serasa_pefin_item;",
         "END;"});
    q->ParamByName("sequencial_titulo_gerado").SetAsFloat(gerado);
    q->ParamByName("id_serasa_pefin_item").SetAsFloat(item);
    q->ExecSQL();
  };
  try {
    // The block keeps the new key in a local variable and does not return it. That is why the item
    // is read again afterwards to learn which title was created.
    std::unique_ptr<TQuery> bloco = NovaConsulta(
        {"DECLARE",
         "  sequencial_titulo_gerado NUMBER;",
         "BEGIN",
         "  sequencial_titulo_gerado := zelor_fin.pkg_serasa_pefin_item.gera_boleto_pefin(:p_id_serasa_pefin_item);",
         "  COMMIT;",
         "END;"});
    bloco->ParamByName("p_id_serasa_pefin_item").SetAsFloat(item);
    bloco->ExecSQL();
    Reabre(Q_BoletoSerasa, "SEQUENCIAL_TITULO_RECEBER", t.FieldByName("CHAVE").Value());
    Q_BoletoSerasa->Locate("ID_SERASA_PEFIN_ITEM", Variant(item));
    gerado = Numero(s, "SEQUENCIAL_TITULO_GERADO");
    // As in the slip dialog, list 10 is emptied and filled with the one key to process, here that
    // of the temporary title.
    LimpaClausulaIn(10);
    GravaClausulaIn(10, Variant(gerado));
    {
      // The block destroys the slip form before its title is deleted from the database.
      std::unique_ptr<TF_eDocImpressaoBoleto> boleto(new TF_eDocImpressaoBoleto(this));
      boleto->ID_SERASA_PEFIN_ITEM = item;
      boleto->Imprimir = 0;
      boleto->Empresa = t.FieldByName("CODIGO_EMPRESA").AsFloat();
      boleto->GerarBoleto("M", "N", 0, dataBase, "", true, true, false);
    }
    removeTemporario();
    if (base.InTransaction()) base.Commit();
  } catch (...) {
    // Undoes what is still pending, such as a deletion whose commit failed. The temporary title
    // survives this because the block committed it itself, so it needs the separate removal below.
    if (base.InTransaction()) base.Rollback();
    // The failure may have come after the title was created but before its key was read. The key
    // is sought first in the open query and then directly in the item's record; if both give 0,
    // there is nothing to remove.
    if (gerado == 0) gerado = Numero(*Q_BoletoSerasa, "SEQUENCIAL_TITULO_GERADO");
    if (gerado == 0) {
      const Variant v = BuscaValorCampo("ZELOR_FIN.SERASA_PEFIN_ITEM", "SEQUENCIAL_TITULO_GERADO", "ID_SERASA_PEFIN_ITEM",
                                        "", Variant(item));
      gerado = v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat();
    }
    if (gerado != 0) {
      try {
        // The removal gets a transaction of its own, as the previous one was just rolled back.
        base.StartTransaction();
        removeTemporario();
        base.Commit();
      } catch (...) {
        // An error during this clean-up is swallowed on purpose, so that the caller receives the
        // original failure through the throw below.
        if (base.InTransaction()) base.Rollback();
      }
    }
    throw;
  }
  // Read once more because the rows in memory still carry the key of the title that was just
  // deleted.
  Reabre(Q_BoletoSerasa, "SEQUENCIAL_TITULO_RECEBER", t.FieldByName("CHAVE").Value());
}
