/*
 * Creates further instalments from the receivable title currently open in the title list. The OK
 * handler takes the current number apart, works out each new number and due date in memory, checks
 * them against the stored titles, and only then inserts the copies as one transaction. The copying
 * is done by the database from the stored row, so pending edits must be saved first. The start
 * date comes from a label's caption that this form reads but does not fill.
 */
#include "finance/U_GerarParcelasContasReceber.h"

#include <memory>
#include <vector>

#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "framework/U_LibraryDB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

TF_GerarParcelasContasReceber* F_GerarParcelasContasReceber = nullptr;

using finance::AbreSQL;

namespace {

// The columns an instalment copies from its title. Its settlement and the
// bank's own number are the new title's own, so they start empty.
const char* const kCopiados[] = {
    "SEQUENCIAL_COBRANCA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPENHO", "CODIGO_CLIENTE",
    "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_REPRESENTANTE", "CODIGO_EMPRESA", "SEQUENCIAL_TITULO_ANTERIOR",
    "SEQUENCIAL_BORDERO", "DATA_EMISSAO", "VALOR", "MULTA", "MORA_DIARIA", "DESCONTO", "DATA_DESCONTO", "ORIGEM",
    "JUSTIFICATIVA", "COMISSAO", "TERMO_RESPONSABILIDADE", "USUARIO_REABERTURA", "DATA_REABERTURA", "DATA_COMISSAO",
    "ABATIMENTO", "DESPESAS", "NUMERO_COBRANCA", "NUMERO_RECNO_DATAFLEX", "SEQUENCIAL_AD", "CODIGO_INDICE",
    "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE", "BANCO_CORRESPONDENTE", "OBSERVACAO", "DATA_LUCRO_PERDA",
    "CODIGO_INDICE_LUCRO_PERDA", "VALOR_LUCRO_PERDA", "ID_CONTRATO", "ID_ESPECIE_COBRANCA", "CODIGO_EMPRESA_LOCAL",
    "CODIGO_CLIENTE_EMITENTE", "CODIGO_OBJETO_CUSTO", "SITUACAO"};

// One column list feeds both the insert and the select, so the two sides cannot drift out of
// order; a column added to kCopiados is copied as it stands. DATA_VENCIMENTO is used twice, which
// gives a new instalment the same original and current due date. It is bound as text and must be
// in DD/MM/YYYY form.
std::string Copia() {
  std::string colunas, valores;
  for (const char* c : kCopiados) {
    colunas += std::string(", ") + c;
    valores += std::string(", ") + c;
  }
  return "insert into ZELOR_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, DATA_VENCIMENTO_ORIGINAL, "
         "DATA_VENCIMENTO" + colunas + ")\nSelect :SEQUENCIAL_TITULO_RECEBER, :NUMERO_TITULO, "
         "TO_DATE(:DATA_VENCIMENTO, 'DD/MM/YYYY'), TO_DATE(:DATA_VENCIMENTO, 'DD/MM/YYYY')" + valores +
         "\n  FROM ZELOR_FIN.TITULO_RECEBER\n WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL";
}

}  // namespace

TF_GerarParcelasContasReceber::TF_GerarParcelasContasReceber(TComponent* owner) : TF_Single_Form(owner) {
  SetCaption("Gerar Parcelas Contas Receber");
  make<TLabel>("Label_Parcelas").Caption("Parcelas");
  Edit_Parcelas = make<TEdit>("Edit_Parcelas");
  Edit_Parcelas->OnExit = ui::Bind(this, &TF_GerarParcelasContasReceber::Edit_ParcelasExit);
  RadioGroup_Prazo = make<TRadioGroup>("RadioGroup_Prazo").Caption("Prazo");
  RadioGroup_Prazo->SetItems({"Fixo", "Projeção Dias"});
  RadioGroup_Prazo->OnClick = ui::Bind(this, &TF_GerarParcelasContasReceber::RadioGroup_PrazoClick);
  Edit_Dias = make<TEdit>("Edit_Dias");
  Edit_Dias->SetText("30");
  Label_Data_Inicial = make<TLabel>("Label_Data_Inicial");
  make<TLabel>("Label_Valor").Caption("Valor Parcela");
  Label_Valor_Parcela = make<TLabel>("Label_Valor_Parcela");
  B_OK = BotaoBarra("B_OK", "&OK", "Grava e fecha a tela").OnClick(this, &TF_GerarParcelasContasReceber::B_OKClick);
  RadioGroup_Prazo->SetItemIndex(1);
}

void TF_GerarParcelasContasReceber::FormShow(TObject* Sender) {
  TF_Single_Form::FormShow(Sender);
  // Zero means that no instalment has been made since the form was shown; after a successful run
  // it holds the key of the last one inserted.
  v_new_sequencial = 0;
}

// Only the display changes here: B_OKClick parses the start date's caption in both modes, even
// while the label is hidden.
void TF_GerarParcelasContasReceber::RadioGroup_PrazoClick(TObject*) {
  const bool fixo = RadioGroup_Prazo->ItemIndex() == 0;
  Label_Data_Inicial->SetVisible(fixo);
  Edit_Dias->SetVisible(!fixo);
}

// Tests for blank text only; the conversion to a number waits for B_OKClick.
void TF_GerarParcelasContasReceber::Edit_ParcelasExit(TObject*) {
  if (Trim(Edit_Parcelas->Text()).empty()) {
    MessageDlg("Digite a quantidade de parcelas !", mtError, Buttons({mbOK}));
    if (Edit_Parcelas->CanFocus()) Edit_Parcelas->SetFocus();
    return;
  }
  Label_Valor_Parcela->SetVisible(true);
}

void TF_GerarParcelasContasReceber::B_OKClick(TObject*) {
  const int quantidade = StrToInt(Trim(Edit_Parcelas->Text()));
  if (MessageDlg("Confirma a criação das parcelas?", mtInformation, Buttons({mbYes, mbNo})) != mrYes) return;
  TQuery* lista = F_Titulo_Receber_Novo->Q_Titulo_Receber;
  // A title still being edited or inserted goes through Grava first, because the number query and
  // the copy below read the table, not the values pending in the dataset.
  if (lista->State() == dsEdit || lista->State() == dsInsert) F_Titulo_Receber_Novo_Detalhe->Grava();
  const double origem = lista->FieldByName("CHAVE").AsFloat();
  // Slashes become hyphens so that one set of rules splits both separators. "1234-2/A" is read as
  // "1234-2-A" and gives prefix 1234, instalment 2 and suffix A; "1234/2" gives 1234 and 2 with no
  // suffix. An empty instalment part, as in "1234-", counts as 1.
  std::unique_ptr<TQuery> partes = AbreSQL(R"(SELECT /*PRG #6085*/ SUBSTR(N, 1, INSTR(N, '-') - 1) PREFIXO,
       CASE WHEN INSTR(N, '-', 1, 2) > 0 THEN SUBSTR(N, INSTR(N, '-', 1, 2) + 1) END SUFIXO,
       NVL(CASE WHEN INSTR(N, '-', 1, 2) > 0 THEN SUBSTR(N, INSTR(N, '-') + 1, INSTR(N, '-', 1, 2) - INSTR(N, '-') - 1)
                ELSE SUBSTR(N, INSTR(N, '-') + 1) END, '1') PARCELA
  FROM (SELECT REPLACE(NUMERO_TITULO, '/', '-') N FROM ZELOR_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL))",
                                           [&](TQuery& q) { q.ParamByName("SEQUENCIAL").SetAsFloat(origem); });
  const std::string prefixo = partes->FieldByName("PREFIXO").AsString();
  const std::string sufixo = partes->FieldByName("SUFIXO").AsString();
  // An instalment part that is not a number counts as 0, so the series then starts at 1.
  int contador = StrToIntDef(Trim(partes->FieldByName("PARCELA").AsString()), 0);
  struct Parcela {
    std::string numero, vencimento;
  };
  std::vector<Parcela> parcelas;
  TDateTime data = StrToDate(Trim(Label_Data_Inicial->Caption()));
  const bool projecao = RadioGroup_Prazo->ItemIndex() == 1;
  const int dias = projecao ? StrToInt(Trim(Edit_Dias->Text())) : 0;
  // The counter and, under projection, the date advance before they are used, so the series
  // continues after the current title. From "1234-2/A", starting on 10 January with 30 days, the
  // first copy is "1234-3/A" due on 9 February. With a fixed term the whole series shares the
  // start date.
  for (int i = 1; i <= quantidade; ++i) {
    if (projecao) data += dias;
    ++contador;
    v_numero_titulo = prefixo + "-" + std::to_string(contador) + (sufixo.empty() ? "" : "/" + sufixo);
    parcelas.push_back({v_numero_titulo, FormatDateTime("dd/mm/yyyy", data)});
  }
  // Every number is checked before any instalment is made: a series is whole or not made at all.
  for (const Parcela& p : parcelas) {
    // These four fields are read from the current title because the copies inherit them unchanged;
    // with the new number they form the combination that must not exist yet.
    std::unique_ptr<TQuery> repetido = AbreSQL(R"(select count(1) contador 
from   zelor_fin.titulo_receber 
 where numero_titulo = :numero_titulo
   and codigo_empresa = :codigo_empresa
   and sequencial_especie_titulo = :sequencial_especie_titulo
   and data_emissao = :data_emissao
   and codigo_cliente = :codigo_cliente)",
                                               [&](TQuery& q) {
                                                 q.ParamByName("numero_titulo").SetAsString(p.numero);
                                                 for (const char* c : {"codigo_empresa", "sequencial_especie_titulo",
                                                                       "data_emissao", "codigo_cliente"})
                                                   q.ParamByName(c).SetValue(lista->FieldByName(c).Value());
                                               });
    if (repetido->Fields()[0].AsInteger() > 0) {
      MessageDlg("Operação não permitida! Já existe um título a receber com este mesmo número, cliente, data emissão, "
                 "espécie e empresa!",
                 mtWarning, Buttons({mbOK}));
      return;
    }
  }
  try {
    finance::PostaEmUmaTransacao([&] {
      for (const Parcela& p : parcelas) {
        // The key is drawn before the insert so that it can be both bound and kept in
        // v_new_sequencial. Sequence values are not given back by a rollback, so a failed run
        // leaves gaps in the keys.
        std::unique_ptr<TQuery> seq = AbreSQL("select zelor_fin.sq_titulo_receber.nextval sequencial from dual");
        v_new_sequencial = seq->Fields()[0].AsFloat();
        finance::ExecutaSQL(Copia(), [&](TQuery& q) {
          q.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetAsFloat(v_new_sequencial);
          q.ParamByName("NUMERO_TITULO").SetAsString(p.numero);
          q.ParamByName("DATA_VENCIMENTO").SetAsString(p.vencimento);
          q.ParamByName("SEQUENCIAL").SetAsFloat(origem);
        });
      }
    });
  } catch (...) {
    // The key drawn last belongs to a row that was not kept, so it is cleared before the error
    // goes on to the caller.
    v_new_sequencial = 0;
    throw;
  }
  MessageDlg("Parcelas geradas com sucesso !", mtWarning, Buttons({mbOK}));
  if (Edit_Parcelas->CanFocus()) Edit_Parcelas->SetFocus();
}
