// The invoicing tab driven as a user would: its grid's cells, the parent
// rows over their children, the search rows typed and chosen, the series
// and the expedition e-mail text; each setting saved through the checks
// and read back after the editor is opened again.
#include <cmath>
#include <functional>
#include <tuple>

#include "platform/rtl/DateUtils.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/U_ParametrosVendaDetalheModalidadeFrete.h"
#include "sales_parameters/U_Zelor7.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using ui::testing::Click;
using ui::testing::EditRow;
using ui::testing::EnterText;
using Editor = TF_ParametrosVendaDetalhe;

// Common ground of the tests in this program: SetUp stores one parameter record for company 1 and
// the rows its lookups need, then connects and shows the list form. Edita runs one editor session
// on that record. Campo reads what the form holds at the moment, Coluna what has reached the
// table, so a test can tell a pending change from a saved one.
class Faturamento : public teste::Banco {
 protected:
  // The rows are in place before the form is created and shown. A test that changes the parameter
  // record afterwards has to call btnLocalizaClick before Edita, so that the form takes up the new
  // values.
  void SetUp() override {
    Banco::SetUp();
    Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, HR_EXECUCAO_MAIOR_ACUMULO, IMPRIME_ETQ_CLIENTE_EXPEDICAO, "
         "IDENTIFICACAO_AMBIENTE_NFE, UTILIZA_NFE, CODIGO_BAIXA_CANCELAMENTO_NOTA, CODIGO_INSTRUCAO_CANCELAMENTO, "
         "SERIE) VALUES (1, 0.25, 'N', 1, 1, 1, 1, '1')");
    // Both models can be found by description, but only model 10 has the SEQUENCIAL_ROMANEIO
    // parameter. That difference separates the search, which lists model 10 alone, from the typed
    // lookup, which also accepts model 11.
    Exec("INSERT INTO ZELOR.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO) VALUES (10, 'Termo de Entrega')");
    Exec("INSERT INTO ZELOR.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO) VALUES (11, 'Termo Avulso')");
    Exec("INSERT INTO ZELOR.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO_PARAMETRO, ID_MODELO_DOCUMENTO, NOME) "
         "VALUES (1, 10, 'SEQUENCIAL_ROMANEIO')");
    Exec("INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) "
         "VALUES (5, 'Dup', 'Duplicata')");
    Exec("INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (7, 'Boleto')");
    Exec("INSERT INTO ZELOR_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO) VALUES (8, 'Carteira')");
    Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (5, 'Financeiro')");
    Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (7, 'Comercial')");
    // Text 50 belongs to process 5 and text 70 to process 7. The expedition e-mail takes texts of
    // process 7 only, so 50 serves as the existing but refused code and 70 as the accepted one.
    Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO) "
         "VALUES (50, 5, 'Cobrança', 'Títulos')");
    Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, NOME, ASSUNTO) "
         "VALUES (70, 7, 'Expedição', 'Arquivo')");
    Conecta("1");
    ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
    F_ParametrosVenda->Show();
  }
  // The form is deleted before the base class takes down what lies under it, and the global
  // pointer is cleared so that it doesn't point to a deleted form afterwards.
  void TearDown() override {
    delete F_ParametrosVenda;
    F_ParametrosVenda = nullptr;
    Banco::TearDown();
  }
  // Goes to the table with a query of its own instead of the form's dataset, so it proves that a
  // save took place. An emptied column comes back as "", which is what the tests compare with.
  std::string Coluna(const std::string& coluna) {
    return Texto1("SELECT " + coluna + " FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
  }
  // The field of the list form's MainTable, which the editor also works on. Inside Edita it
  // therefore shows a change as soon as the editor makes it, before anything is saved.
  TField& Campo(const char* nome) { return F_ParametrosVenda->MainTable->FieldByName(nome); }
  // Opens the record in the editor on the invoicing tab, runs the user's
  // actions, then saves (or leaves without saving).
  enum Saida { Grava, Descarta, Sai };
  // The handler is registered before btnAltera is clicked, because that click opens the modal
  // editor in which the handler runs. Verify then makes sure that the editor and the messages
  // expected in it really came up.
  void Edita(const std::function<void(Editor&)>& acoes, Saida saida = Grava) {
    s.ExpectModal<Editor>([&](Editor& f) {
      ui::testing::ChooseTab(f.PageControl1, f.tsFaturamento);
      acoes(f);
      if (saida == Sai) {
        Click(f.B_Sair);
        return;
      }
      // Descarta fits only a run that leaves the record changed, since it expects the question
      // about saving and answers No. Sai expects no question and suits runs that change nothing or
      // whose writes go straight to the database.
      if (saida == Descarta) {
        s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
            .Answer(mrNo);
        Click(f.B_Sair);
        return;
      }
      Click(f.B_Grava);
      // A refused save would keep the editor open, so the ended modal run is the proof that the
      // checks let the record through.
      EXPECT_TRUE(f.ModalRunEnded());
    });
    Click(F_ParametrosVenda->btnAltera);
    s.Verify();
  }
  // Puts the missing column's name into the failure, which a bare null pointer would not tell.
  static TcxDBEditorRow* Linha(Editor& f, const char* coluna) {
    TcxDBEditorRow* r = f.LinhaFaturamento(coluna);
    if (!r) ADD_FAILURE() << "no row for " << coluna;
    return r;
  }
  // Declared ahead of the session, so it is constructed first and destroyed last.
  ui::UseApplication app{Tarvolib::LibApplication()};
  ui::testing::Session s;
};

// One grid row to fill and check: what is entered, what the table must hold and what the cell must
// show. For example, 12.5 is stored as "12.5" but shown as "12,5", so that row needs Mostrado;
// where it is null, the stored text is expected in the cell too.
struct Ajuste {
  const char* Coluna;
  Variant Valor;
  const char* Gravado;  // the column's text in the database
  const char* Mostrado = nullptr;  // the cell's, when it differs
};

// Fills the tab in one session, compares the table's columns, then opens the editor again and
// compares the cells. The two passes separate a value that was never stored from one that is
// stored but not shown.
TEST_F(Faturamento, EverySettingOfTheTabComesBackAfterSaveAndReopen) {
  // Product 30 is what the SEQ_PRODUTO_PREDOMINANTE row refers to further down.
  Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO) VALUES (30, 300, 'Picanha')");
  // HORA_SAIDA_FATURAMENTO can be switched on only under this invoicing method; without the update
  // its row would raise a warning and go back to 0.
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET CALCULO_FATURAMENTO = 'METODO_M'");
  // In order: a parent row comes before its child.
  const std::vector<Ajuste> grade = {
      {"DISTRIBUICAO_MARCHANT", Variant("D"), "D"},
      {"DEVOLUCAO_MERCADORIA", Variant("N"), "N"},
      {"IMPRIME_TIPO_NOTA", Variant("1"), "1"},
      {"VENCIMENTO_TITULO_DATA_ENTREGA", Variant(1), "1"},
      {"IMPORTA_PESOS_PEDIDO", Variant(1), "1"},
      {"UTILIZA_PAUTA_TRANSFERENCIA", Variant(1), "1"},
      {"ATUALIZA_CUSTO_PEDIDO_FATURADO", Variant(1), "1"},
      {"ATUALIZA_TOTAIS_NOTA_FISCAL", Variant(1), "1"},
      {"TRAVAR_FAT_VALOR_DIVERGENTE", Variant(1), "1"},
      {"IMP_RASTREAB_COMPROV_ENTREGA", Variant(1), "1"},
      {"IMPRIME_CANHOTO_PENDENTE_FAT", Variant(1), "1"},
      {"CANHOTO_PENDENTE_DIAS", Variant(15), "15"},
      {"EXIBIR_PEDIDO_NOTA_AVULSA", Variant(1), "1"},
      {"IMPRIME_IPI_NOTA", Variant(1), "1"},
      {"UTILIZA_FATURAMENTO_COTA", Variant(1), "1"},
      {"NAO_UTILIZA_CONTA_ESPECPADRAO", Variant(1), "1"},
      {"COTA_FATURAMENTO_ATE", Variant(1), "1"},
      {"COTA_QUANTIDADE_DIAS", Variant(4), "4"},
      {"UTILIZA_PESO_BRUTO", Variant(1), "1"},
      {"INF_NUMERO_LOTE_PRODUTO", Variant(1), "1"},
      {"IMPRIME_RECIBO_PGTO_ENTREGA", Variant(1), "1"},
      {"UTILIZA_SELO_FISCAL", Variant(1), "1"},
      {"PESQUISA_AUTOMATICA_ROMANEIO", Variant(1), "1"},
      {"CODIGO_ESPECIE_MEIA_NOTA", Variant("dup"), "Dup"},  // typed: stored as the kind is written
      {"DESCRICAO_ESPECIE_COBRANCA", Variant("carteira"), "Carteira"},
      {"VALOR_PAUTA_FIS", Variant(12.5), "12.5", "12,5"},
      {"DATA_EMISSAO_IMPOSTOS", Variant("N"), "N"},
      {"CASA_DECIMAL_PESO_NFE", Variant("2"), "2"},
      {"HORA_SAIDA_FATURAMENTO", Variant(1), "1"},
      {"SEQ_PRODUTO_PREDOMINANTE", Variant(30), "30"},
      {"PREENCHER_CEP_AUTOMATICAMENTE", Variant(1), "1"},
      {"CONSISTE_EXPED_PESO_LIQUIDO", Variant(1), "1"},
  };
  // Edits outside the grid, by component name. Their order counts: edtObservacaoLocalEntrega
  // follows edtObservacaoNotaPauta and is typed while page 8, chosen for the latter, is still in
  // front.
  const std::vector<std::pair<const char*, const char*>> textos = {
      {"DBEdit38", "NFE"}, {"edt_ESPECIE_MATERIA_PRIMA", "NFP"}, {"edt_SERIE_NFSE", "S1"},
      {"edtObservacaoNotaPauta", "Pauta"}, {"edtObservacaoLocalEntrega", "Doca 2"}, {"dbedtAutoTexto", "70"},
  };
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(0));
    ui::testing::Check(f.DBCheckBox22, true);
    for (auto [nome, texto] : textos) {
      auto* e = dynamic_cast<TCustomEdit*>(f.FindComponent(nome));
      // The cast yields null both for an unknown name and for a component that is no edit. The
      // assertion leaves only this lambda; Edita would still go on to the save.
      ASSERT_NE(e, nullptr) << nome;
      if (nome == std::string("edtObservacaoNotaPauta")) ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(8));
      if (nome == std::string("dbedtAutoTexto")) ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(2));
      EnterText(e, texto);
    }
    for (const Ajuste& a : grade) {
      SCOPED_TRACE(a.Coluna);
      // EditRow throws on a locked row, so filling a child such as CANHOTO_PENDENTE_DIAS also
      // proves that switching on its parent just before has unlocked it.
      EditRow(Linha(f, a.Coluna), a.Valor);
    }
    // The term is chosen in its search, the charge kind's search opens with F3.
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 1);  // only the model with the load-list parameter
      Click(p.B_OK);
    });
    // The button opens the search expected above. Its one entry is model 10, whose description
    // must then stand in the row, while the key goes to ID_DOCUMENTO_TERMO_COMPROMISSO.
    ui::testing::PressRowButton(Linha(f, "DESCRICAO_TERMO_COMPROMISSO"));
    EXPECT_EQ(Campo("DESCRICAO_TERMO_COMPROMISSO").AsString(), "Termo de Entrega");
    ui::testing::LeaveRow(f.DBVerticalGrid_Faturamento);
    // Nobody typed this name: it was looked up from code 70 entered in dbedtAutoTexto.
    EXPECT_EQ(Campo("DESC_AUTO_TXT_EXPED_FAT_EMAIL").AsString(), "Expedição");
  });
  EXPECT_EQ(Coluna("CONTROLA_NUMERACAO_NOTA"), "1");
  // The rows show descriptions, but keys are stored. The chosen term gives 10, the typed "dup"
  // gives kind 5 and "carteira" gives charge kind 8, so the lookups ignore upper and lower case.
  EXPECT_EQ(Coluna("ID_DOCUMENTO_TERMO_COMPROMISSO"), "10");
  EXPECT_EQ(Coluna("ESPECIE_TITULO_MEIA_NOTA"), "5");
  EXPECT_EQ(Coluna("ESPECIE_COBRANCA_MEIA_NOTA"), "8");
  EXPECT_EQ(Coluna("ESPECIE"), "NFE");
  EXPECT_EQ(Coluna("ESPECIE_MATERIA_PRIMA"), "NFP");
  EXPECT_EQ(Coluna("SERIE_NFSE"), "S1");
  EXPECT_EQ(Coluna("OBSERVACAO_NOTA_PAUTA"), "Pauta");
  EXPECT_EQ(Coluna("OBSERVACAO_LOCAL_ENTREGA"), "Doca 2");
  EXPECT_EQ(Coluna("ID_AUTO_TEXTO_EXPED_FAT_EMAIL"), "70");
  for (const Ajuste& a : grade) {
    // Leaves out CODIGO_ESPECIE_MEIA_NOTA and DESCRICAO_ESPECIE_COBRANCA, whose keys 5 and 8 have
    // been compared above.
    if (std::string_view(a.Coluna).starts_with("DESCRICAO_") || std::string_view(a.Coluna).starts_with("CODIGO_ESPECIE"))
      continue;  // shown from the stored key
    EXPECT_EQ(Coluna(a.Coluna), a.Gravado) << a.Coluna;
  }
  // Reopened: the cells show what was saved, the children editable under their parents.
  Edita(
      [&](Editor& f) {
        for (const Ajuste& a : grade) {
          SCOPED_TRACE(a.Coluna);
          TcxDBEditorRow* r = Linha(f, a.Coluna);
          // The looked-up rows are compared here as well: "Dup" and "Carteira" have to be found
          // again from their stored keys, in the spelling of the lookup tables and not as they
          // were typed.
          EXPECT_EQ(VarToStr(r->Value()), a.Mostrado ? a.Mostrado : a.Gravado);
          EXPECT_TRUE(r->Editable());
        }
        EXPECT_EQ(VarToStr(Linha(f, "DESCRICAO_TERMO_COMPROMISSO")->Value()), "Termo de Entrega");
        EXPECT_EQ(f.dbedtDescAutoTexto->Text(), "Expedição");
        EXPECT_EQ(f.DBEdit38->Text(), "NFE");
      },
      Sai);
}

// Follows the child rows through a whole cycle: as the record opens, with the parent off, and with
// it on again. Locking, style and value are checked together, since a child that is only greyed
// but keeps its value would still be saved.
TEST_F(Faturamento, ParentRowsGovernTheirChildren) {
  // Three parents start on with filled children. The start date is filled too, but its parent
  // ATIVAR_CONTROLE_DT_FATURAMENTO is not set, which gives a locked row that still holds a value.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET IMPRIME_CANHOTO_PENDENTE_FAT = 1, CANHOTO_PENDENTE_DIAS = 9, "
       "UTILIZA_FATURAMENTO_COTA = 1, NAO_UTILIZA_CONTA_ESPECPADRAO = 1, COTA_FATURAMENTO_ATE = 1, "
       "COTA_QUANTIDADE_DIAS = 3, DATA_INICIO_CONTROLE_FAT = DATE '2026-03-01'");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    TcxDBEditorRow* dias = Linha(f, "CANHOTO_PENDENTE_DIAS");
    TcxDBEditorRow* data = Linha(f, "DATA_INICIO_CONTROLE_FAT");
    // Shown on an existing record: each child follows its parent.
    EXPECT_TRUE(dias->Editable());
    EXPECT_FALSE(data->Editable());
    // cxStyle3 marks a locked row and cxStyle2 an editable one; the loop below looks for both.
    EXPECT_EQ(data->Styles.Content, f.cxStyle3);
    // Off greys the child and empties it; on again leaves it empty and editable.
    struct Caso {
      const char* Pai;
      const char* Filho;
      const char* Depois;  // the child's value once the parent is off
    };
    // The middle child is a flag, so it falls to 0; the two day counts become null, which reads as
    // "".
    for (const Caso& c : {Caso{"IMPRIME_CANHOTO_PENDENTE_FAT", "CANHOTO_PENDENTE_DIAS", ""},
                          Caso{"UTILIZA_FATURAMENTO_COTA", "NAO_UTILIZA_CONTA_ESPECPADRAO", "0"},
                          Caso{"COTA_FATURAMENTO_ATE", "COTA_QUANTIDADE_DIAS", ""}}) {
      SCOPED_TRACE(c.Pai);
      EditRow(Linha(f, c.Pai), Variant(0));
      EXPECT_FALSE(Linha(f, c.Filho)->Editable());
      EXPECT_EQ(Linha(f, c.Filho)->Styles.Header, f.cxStyle3);
      EXPECT_EQ(Campo(c.Filho).AsString(), c.Depois);
      // Typing into the locked child has to fail as it would for a user. This shows that the row
      // is really closed and not just drawn grey.
      EXPECT_THROW(EditRow(Linha(f, c.Filho), Variant(1)), ui::InteractionFailure);
      EditRow(Linha(f, c.Pai), Variant(1));
      EXPECT_TRUE(Linha(f, c.Filho)->Editable());
      EXPECT_EQ(Linha(f, c.Filho)->Styles.Content, f.cxStyle2);
      // The former value does not return with the parent. CANHOTO_PENDENTE_DIAS held 9 at the
      // start and is still empty here.
      EXPECT_EQ(Campo(c.Filho).AsString(), c.Depois);
    }
    // The start date: a date kept is kept; none proposes ten days ago.
    EditRow(Linha(f, "ATIVAR_CONTROLE_DT_FATURAMENTO"), Variant(1));
    EXPECT_TRUE(data->Editable());
    // The date was stored while its parent was off, and opening the record did not clear it.
    // Switching the parent on therefore finds 2026-03-01 and leaves it alone.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", Campo("DATA_INICIO_CONTROLE_FAT").AsDateTime()), "2026-03-01");
    EditRow(Linha(f, "ATIVAR_CONTROLE_DT_FATURAMENTO"), Variant(0));
    // Switching off is what empties the date. The next switch-on then finds none and takes the
    // other branch, the proposal.
    EXPECT_TRUE(Campo("DATA_INICIO_CONTROLE_FAT").IsNull());
    EditRow(Linha(f, "ATIVAR_CONTROLE_DT_FATURAMENTO"), Variant(1));
    // A date value counts days, with the time of day as its fraction. Rounding down both sides
    // compares whole days, so a time in the field would not matter.
    EXPECT_EQ(std::floor(Campo("DATA_INICIO_CONTROLE_FAT").AsDateTime().Val), std::floor(Date().Val) - 10);
    // The quota days row must be filled again before the save takes it.
    EditRow(Linha(f, "COTA_FATURAMENTO_ATE"), Variant(0));
  });
  // This parent was left on with its child empty, and the save still went through: the number of
  // days is not required here, unlike the quota days.
  EXPECT_EQ(Coluna("CANHOTO_PENDENTE_DIAS"), "");
  EXPECT_EQ(Coluna("NAO_UTILIZA_CONTA_ESPECPADRAO"), "0");
  EXPECT_EQ(Coluna("COTA_QUANTIDADE_DIAS"), "");
}

// Unlike the first test, this one does not set CALCULO_FATURAMENTO to METODO_M, and so the manual
// departure time must be refused.
TEST_F(Faturamento, ManualDepartureTimeNeedsTheInvoicingMethodM) {
  const std::string aviso =
      "Informar manualmente o horário de saída é permitido somente quando o método de faturamente for \"M\"";
  Edita(
      [&](Editor& f) {
        // Registered before the edit because the warning comes up while the row takes its new
        // value, not at the save.
        s.ExpectMessage(mtWarning, aviso, Buttons({mbOK}));
        EditRow(Linha(f, "HORA_SAIDA_FATURAMENTO"), Variant(1));
        // The refusal puts the field at 0 and ends the cell's editing. The editor can then be left
        // without the question about saving, and the column stays empty in the table.
        EXPECT_EQ(Campo("HORA_SAIDA_FATURAMENTO").AsInteger(), 0);
        EXPECT_FALSE(f.DBVerticalGrid_Faturamento->Editing());
      },
      Sai);
  EXPECT_EQ(Coluna("HORA_SAIDA_FATURAMENTO"), "");
}

TEST_F(Faturamento, TypedSearchRowsAreLookedUpOnceUntilChanged) {
  // One typed text with its outcome. Chave is the field to read afterwards and ChaveDepois its
  // expected content; for the title kind that is the typed code itself, which a failed lookup
  // clears.
  struct Caso {
    const char* Coluna;
    const char* Texto;
    const char* Aviso;  // empty: found
    const char* Chave;
    const char* ChaveDepois;
  };
  const Caso casos[] = {
      // Any model of that description, also one the search would not list.
      {"DESCRICAO_TERMO_COMPROMISSO", "termo avulso", "", "ID_DOCUMENTO_TERMO_COMPROMISSO", "11"},
      {"DESCRICAO_TERMO_COMPROMISSO", "Termo X", "Termo Compromisso não cadastrado !",
       "ID_DOCUMENTO_TERMO_COMPROMISSO", ""},
      {"CODIGO_ESPECIE_MEIA_NOTA", "XYZ", "Espécie Titulo não cadastrado !", "CODIGO_ESPECIE_MEIA_NOTA", ""},
      {"DESCRICAO_ESPECIE_COBRANCA", "BOLETO", "", "ESPECIE_COBRANCA_MEIA_NOTA", "7"},
      {"DESCRICAO_ESPECIE_COBRANCA", "Pix", "Espécie Cobrança não cadastrado !", "ESPECIE_COBRANCA_MEIA_NOTA", ""},
      {"DESCRICAO_ESPECIE_COBRANCA", "", "", "ESPECIE_COBRANCA_MEIA_NOTA", ""},
  };
  Edita(
      [&](Editor& f) {
        TcxDBVerticalGrid* g = f.DBVerticalGrid_Faturamento;
        // Starts from another kind, so that BOLETO has to replace 8 by 7. The unknown Pix then
        // clears that 7, and the last case shows that an empty cell raises no message and leaves
        // the key empty.
        Campo("ESPECIE_COBRANCA_MEIA_NOTA").SetAsInteger(8);
        for (const Caso& c : casos) {
          SCOPED_TRACE(std::string(c.Coluna) + " " + c.Texto);
          // An empty text is entered as Null, the way an emptied cell reaches the field.
          EditRow(Linha(f, c.Coluna), c.Texto[0] ? Variant(c.Texto) : Variant(Null));
          if (*c.Aviso) s.ExpectMessage(mtWarning, c.Aviso, Buttons({mbOK}));
          ui::testing::LeaveRow(g);
          s.Verify();
          EXPECT_EQ(Campo(c.Chave).AsString(), c.ChaveDepois);
          if (*c.Aviso) {
            // Still in the cell; leaving again without a change says nothing.
            EXPECT_TRUE(g->Editing());
            ui::testing::LeaveRow(g);
            s.Verify();
            EXPECT_FALSE(g->Editing());
          }
        }
      },
      Descarta);
}

// Fields whose values are settled when the focus leaves them. Each check therefore first moves the
// focus to some other control, then reads the field.
TEST_F(Faturamento, SeriesAndTheExpeditionTextOnExit) {
  Edita(
      [&](Editor& f) {
        // Two blanks count as no series, and SERIE gets "-" in their place. SERIE_NFSE has no such
        // filler and simply becomes null.
        EnterText(f.DBEdit11, "  ");
        EnterText(dynamic_cast<TCustomEdit*>(f.FindComponent("edt_SERIE_NFSE")), "");
        ui::testing::ClickInto(f.DBEdit38);
        EXPECT_EQ(Campo("SERIE").AsString(), "-");
        EXPECT_TRUE(Campo("SERIE_NFSE").IsNull());
        ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(2));
        EnterText(f.dbedtAutoTexto, "50");  // a template of another process
        s.ExpectMessage(mtError, "Código Auto Texto informado não pertence ao Processo de Notificação 7 - Comercial!",
                        Buttons({mbOK}));
        // Leaving the edit starts the check. Text 50 exists, but under process 5, so the message
        // names the process required and the focus returns to the edit.
        ui::testing::ClickInto(f.DBVerticalGrid_Faturamento);
        s.Verify();
        EXPECT_TRUE(f.dbedtAutoTexto->Focused());
        s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
          EXPECT_EQ(p.cdsMain->RecordCount(), 1);  // process 7 only
          Click(p.B_OK);
        });
        // The search offers text 70 alone, and choosing it fills in the description. It works
        // although the edit still held the refused code 50.
        Click(f.spbPesquisarAutoTexto);
        EXPECT_EQ(Campo("DESC_AUTO_TXT_EXPED_FAT_EMAIL").AsString(), "Expedição");
        // An emptied code is no error: the description is cleared with it and no message is
        // expected.
        EnterText(f.dbedtAutoTexto, "");
        ui::testing::ClickInto(f.DBVerticalGrid_Faturamento);
        EXPECT_TRUE(Campo("DESC_AUTO_TXT_EXPED_FAT_EMAIL").IsNull());
      },
      Descarta);
}

// The grid as a user moves in it: F3 opens a row's search, Enter goes to the
// next shown row, a folded category hides its rows.
TEST_F(Faturamento, GridKeysAndFolding) {
  Edita(
      [&](Editor& f) {
        TcxDBVerticalGrid* g = f.DBVerticalGrid_Faturamento;
        // The text is typed but not yet looked up when F3 opens the search. Cancelling the search
        // must not lose it: leaving the row still finds Boleto and stores key 7.
        EditRow(Linha(f, "DESCRICAO_ESPECIE_COBRANCA"), Variant("Boleto"));
        s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) { Click(p.B_Cancela); });
        // 114 is the key code of F3; it goes to whatever has the focus.
        ui::testing::Key(114);
        s.Verify();
        ui::testing::LeaveRow(g);
        // Leaving the row moves on to the next shown row, here VALOR_PAUTA_FIS.
        EXPECT_EQ(g->FocusedRow(), Linha(f, "VALOR_PAUTA_FIS"));
        EXPECT_EQ(Campo("ESPECIE_COBRANCA_MEIA_NOTA").AsInteger(), 7);
        // The rows of a folded category can't be reached, so EditRow has to fail just as on a
        // locked row.
        f.DBVerticalGrid_FaturamentoCategoryRow2->SetExpanded(false);
        EXPECT_THROW(EditRow(Linha(f, "PREENCHER_CEP_AUTOMATICAMENTE"), Variant(1)), ui::InteractionFailure);
        ui::testing::ChooseTab(f.PageControl1, f.tsEstoque);
        ui::testing::ChooseTab(f.PageControl1, f.tsFaturamento);
        // Changing to another tab and back has opened the folded category again.
        EXPECT_TRUE(g->RowShown(Linha(f, "PREENCHER_CEP_AUTOMATICAMENTE")));
      },
      Descarta);
}

}  // namespace

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Adds the rows for cancellation, reception and stock issue on import. They are made in pairs, one
// the editor must accept beside one it must refuse or leave out.
class Cancelamento : public Faturamento {
 protected:
  void SetUp() override {
    Faturamento::SetUp();
    // Kind 1 stays off the cost and kind 2 goes into it. With them, movement type 21 is inbound
    // and off the cost, 22 is outbound, and 23 is inbound but on the cost. Only 21 meets both
    // conditions for a reversal.
    Exec("INSERT INTO ZELOR_MAT.ESPECIE (CODIGO_ESPECIE, INCIDE_VALOR_CUSTO, SOBREPOR_VALOR_CUSTO) VALUES (1, 0, 0)");
    Exec("INSERT INTO ZELOR_MAT.ESPECIE (CODIGO_ESPECIE, INCIDE_VALOR_CUSTO, SOBREPOR_VALOR_CUSTO) VALUES (2, 1, 0)");
    Exec("INSERT INTO ZELOR_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO, CODIGO_ESPECIE) "
         "VALUES (21, 'Estorno', 'E', 1)");
    Exec("INSERT INTO ZELOR_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO, CODIGO_ESPECIE) "
         "VALUES (22, 'Saída', 'S', 1)");
    Exec("INSERT INTO ZELOR_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO, CODIGO_ESPECIE) "
         "VALUES (23, 'Entrada Custo', 'E', 2)");
    // Instruction 4 has GERA_REMESSA set and 5 has not; the cancellation field describes 4 and
    // leaves 5 without a description.
    Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, "
         "TIPO_COMPLEMENTO) VALUES (4, 'Baixar', 1, 'C')");
    Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, GERA_REMESSA, "
         "TIPO_COMPLEMENTO) VALUES (5, 'Protestar', 0, 'C')");
    Exec("INSERT INTO ZELOR_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (3, 'Central', 1)");
    // Destination 1 has no chamber and destination 2 has chamber 9. The codes 101 and 102 differ
    // from the ids, so a test can see which of the two was stored.
    for (auto [id, codigo, camara] : {std::tuple{1, 101, "NULL"}, std::tuple{2, 102, "9"}})
      Exec("INSERT INTO ZELOR_VEN.DESTINO_RECEPCAO_PRODUTO (ID_DESTINO_RECEPCAO, CODIGO_DESTINO, DESCRICAO, ATIVO, "
           "ID_CAMARA) VALUES (" + std::to_string(id) + ", " + std::to_string(codigo) + ", 'Destino " +
           std::to_string(codigo) + "', 1, " + camara + ")");
    // Family 1 has an existing warehouse; family 2 names warehouse 99, which is not inserted here.
    // Its group 20 is there to stay off the list and untouched.
    Exec("INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME, CODIGO_ALMOXARIFADO) VALUES (1, 'Carnes', 3)");
    Exec("INSERT INTO ZELOR_MAT.FAMILIA (CODIGO_FAMILIA, NOME, CODIGO_ALMOXARIFADO) VALUES (2, 'Sem almox', 99)");
    // Each entry holds the group, its family and its stock flag. The flags start as 0, 1, 0 and 1.
    for (auto [g, f, flag] : {std::tuple{10, 1, 0}, std::tuple{11, 1, 1}, std::tuple{12, 1, 0}, std::tuple{20, 2, 1}})
      Exec("INSERT INTO ZELOR_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME, BAIXA_ESTOQUE_IMPORTACAO_NOTA) VALUES (" +
           std::to_string(g) + ", " + std::to_string(f) + ", 'G" + std::to_string(g) + "', " + std::to_string(flag) +
           ")");
  }
  // Joins the flags of groups 10, 11, 12 and 20 into one text, in that order: "0101" before any
  // change. The last digit belongs to the unlisted group, so it shows whether a button reached too
  // far.
  std::string Grupos() {
    std::string r;
    for (int g : {10, 11, 12, 20})
      r += Texto1("SELECT BAIXA_ESTOQUE_IMPORTACAO_NOTA FROM ZELOR_MAT.GRUPO WHERE CODIGO_GRUPO = " +
                  std::to_string(g));
    return r;
  }
};

// Goes through the movement types that must be refused before typing the accepted one, then saves
// and reopens to see the codes and their descriptions again.
TEST_F(Cancelamento, LookupsRoundTripAndTheReversalTypeMustBeAnInboundOneOffTheCost) {
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(1));
    EnterText(f.DBEdit48, "5");  // not a cancellation instruction: no description, no message
    EnterText(f.dbeTipoMovEstoqueEstorno, "22");
    EXPECT_TRUE(Campo("DESC_INSTRUCAO_CANCELAMENTO").IsNull());
    // 22 fails because it is outbound, 23 because its kind goes into the cost. Both exist, so the
    // description appears although the code is refused.
    for (const char* tipo : {"22", "23"}) {
      SCOPED_TRACE(tipo);
      EnterText(f.dbeTipoMovEstoqueEstorno, tipo);
      s.ExpectMessage(mtError,
                      "Tipo Mov. Estorno Estoque utilizado não é permitido. Informar Tipo de Movimentação de Entrada e "
                      "que não incida no Custo Médio.",
                      Buttons({mbOK}));
      ui::testing::ClickInto(f.DBEdit48);
      s.Verify();
      // The focus goes back to the refused code and would do so again at the next attempt; only
      // the valid 21 lets the test move on.
      EXPECT_TRUE(f.dbeTipoMovEstoqueEstorno->Focused());
      EXPECT_FALSE(Campo("DESC_MOV_CANCELAMENTO_ESTORNO").IsNull());  // shown all the same
    }
    EnterText(f.dbeTipoMovEstoqueEstorno, "21");
    EnterText(f.DBEdit48, "4");
    EXPECT_EQ(Campo("DESC_MOV_CANCELAMENTO_ESTORNO").AsString(), "Estorno");
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(5));
    // This box has to be ticked first: the warehouse edit is disabled without it, as the end of
    // the test shows.
    ui::testing::Check(f.DBCheckBox63, true);
    EXPECT_EQ(Campo("DESC_INSTRUCAO_CANCELAMENTO").AsString(), "Baixar");
    EnterText(f.DBEdit93, "3");
    // Puts the focus on the movement-type edit, so that the F3 below opens that edit's search. Of
    // the three types only 22 is outbound.
    ui::testing::ClickInto(f.DBEdit94);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 1);  // outbound types only
      Click(p.B_OK);
    });
    ui::testing::Key(114);  // F3 in the movement-type edit
    s.Verify();
    EXPECT_EQ(Campo("NOME_ALMOXARIFADO_ESTOQUE_NOTA").AsString(), "Central");
  }, Faturamento::Grava);
  EXPECT_EQ(Coluna("CODIGO_INSTRUCAO_CANCELAMENTO"), "4");
  EXPECT_EQ(Coluna("TIPO_MOV_ESTOQUE_CANCELAMENTO"), "21");
  EXPECT_EQ(Coluna("GERA_ESTOQUE_IMPORTACAO_NOTA"), "1");
  EXPECT_EQ(Coluna("ALMOXARIFADO_ESTOQUE_NOTA"), "3");
  EXPECT_EQ(Coluna("TIPO_MOVIMENTACAO_IMPORTACAO"), "22");
  Edita([&](Editor& f) {
    EXPECT_TRUE(f.DBEdit93->Enabled());
    EXPECT_EQ(f.dbeDescTipoMovImportacao->Text(), "Saída");
    EXPECT_EQ(f.dbeDescInstrucaoCancelamento->Text(), "Baixar");
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(5));
    ui::testing::Check(f.DBCheckBox63, false);
    // Unticking locks the edits and the group grid but keeps their values, unlike the parent rows
    // of the grid, which empty their children.
    EXPECT_FALSE(f.DBEdit93->Enabled());
    EXPECT_FALSE(f.cxGrid1->Enabled());
    EXPECT_EQ(Campo("ALMOXARIFADO_ESTOQUE_NOTA").AsInteger(), 3);  // nothing cleared
  }, Faturamento::Descarta);
}

// Starts with the automatic return on and walks through both boxes. While one is ticked the other
// is disabled, and the destination lives only as long as the automatic return does.
TEST_F(Cancelamento, PhysicalReceptionAndAutomaticReturnExcludeEachOther) {
  // The row carries the name of the machine the test runs on, because the editor looks up its own
  // workstation. With PERMITE_ENDERECAR_CAMARA at 1, the search leaves out destinations without a
  // chamber.
  Exec("INSERT INTO ZELOR_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, ESTACAO, CODIGO_EMPRESA, "
       "PERMITE_ENDERECAR_CAMARA) VALUES (1, '" + NomeMaquinaCliente() + "', 1, 1)");
  // Destination 1 has no chamber. It is still shown when the record opens; the chamber rule limits
  // only what the search offers.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET REALIZA_RECEPCAO_AUTO = 1, ID_DESTINO_RECEPCAO = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(1));
    EXPECT_TRUE(f.cxRetornoAutomatico->Checked());
    EXPECT_FALSE(f.chkExigeRecpFisRetEstCancelamento->Enabled());
    EXPECT_EQ(f.edtDescDestinoRecep->Text(), "Destino 101");
    // A code typed by hand shows its description; the stored destination stays.
    EnterText(f.edtDestinoRecep, "102");
    ui::testing::ClickInto(f.DBEdit48);
    // The typed code changes the description but not ID_DESTINO_RECEPCAO, which is still 1. The
    // search further down does change the key, to 2.
    EXPECT_EQ(Campo("DESC_DESTINO_RECEP").AsString(), "Destino 102");
    EXPECT_EQ(Campo("ID_DESTINO_RECEPCAO").AsInteger(), 1);
    EnterText(f.edtDestinoRecep, "999");
    s.ExpectMessage(mtError, "Destino de Recepção não encontrado. Por favor, verifique!", Buttons({mbOK}));
    ui::testing::ClickInto(f.DBEdit48);
    s.Verify();
    // A known code again, so that leaving the edit for the button raises no second message.
    EnterText(f.edtDestinoRecep, "101");
    // This workstation addresses chambers: only destinations with one are offered.
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      ASSERT_EQ(p.cdsMain->RecordCount(), 1);
      // The first column of the search is the code, 102; its id 2 is what has to arrive in the
      // record.
      EXPECT_EQ(p.cdsMain->Fields()[0].AsInteger(), 102);
      Click(p.B_OK);
    });
    Click(f.btnDestino);
    s.Verify();
    EXPECT_EQ(Campo("ID_DESTINO_RECEPCAO").AsInteger(), 2);
    EXPECT_EQ(Campo("CODIGO_DESTINO").AsInteger(), 102);
    // Unticking the return clears the destination and frees the other box.
    Click(f.cxRetornoAutomatico);  // unticked
    EXPECT_TRUE(Campo("ID_DESTINO_RECEPCAO").IsNull());
    EXPECT_FALSE(f.edtDestinoRecep->Enabled());
    EXPECT_TRUE(f.chkExigeRecpFisRetEstCancelamento->Enabled());
    // Now the other way round: the physical reception disables the automatic return, and the
    // destination edit stays empty.
    ui::testing::Check(f.chkExigeRecpFisRetEstCancelamento, true);
    EXPECT_TRUE(f.edtDestinoRecep->Text().empty());
    EXPECT_FALSE(f.cxRetornoAutomatico->Checked());
    EXPECT_FALSE(f.cxRetornoAutomatico->Enabled());
    // Unticking frees the other box but doesn't tick it again, so both end up off.
    ui::testing::Check(f.chkExigeRecpFisRetEstCancelamento, false);
    EXPECT_TRUE(f.cxRetornoAutomatico->Enabled());
    EXPECT_FALSE(f.cxRetornoAutomatico->Checked());
  });
  // Both boxes off and no destination: the cleared values are saved, not merely shown.
  EXPECT_EQ(Coluna("REALIZA_RECEPCAO_AUTO"), "0");
  EXPECT_EQ(Coluna("EXIGE_RECEPCAO_CANCELAMENTO"), "0");
  EXPECT_EQ(Coluna("ID_DESTINO_RECEPCAO"), "");
}

// The flags belong to the product groups and not to the parameter record. Each button or cell
// writes them at once, so they can be read from the table while the editor is still open.
TEST_F(Cancelamento, ProductGroupFlagsAreWrittenAtOnceForEveryCompany) {
  // Switches on the stock issue, since the grid of groups is disabled without it.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET GERA_ESTOQUE_IMPORTACAO_NOTA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(5));
    // Groups of families without a warehouse are not listed.
    EXPECT_EQ(f.Q_GeraSaidaEstoque->RecordCount(), 3);
    // Inverting turns 0, 1, 0 of the listed groups into 1, 0, 1. Group 20 keeps its 1, which gives
    // "1011".
    Click(f.b_InverterSelecaoEtqOV);
    EXPECT_EQ(Grupos(), "1011");
    Click(f.b_SelecionarTodosEtqOV);
    EXPECT_EQ(Grupos(), "1111");
    // Clearing all listed groups gives "0001": the 1 that remains is group 20's, out of the
    // button's reach.
    Click(f.b_DesmarcarTodosEtqOv);
    EXPECT_EQ(Grupos(), "0001");
    // Row 2 counts from 0 and is group 12. The click into another control afterwards ends the
    // cell's edit, and the flag is then in the table.
    ui::testing::EditCell(f.cxGrid1DBTableView1, 2, f.cxGrid1DBTableView1BAIXA_ESTOQUE_IMPORTACAO_NOTA, Variant(1));
    ui::testing::ClickInto(f.DBEdit93);
    EXPECT_EQ(Grupos(), "0011");
    // No row can be added.
    EXPECT_FALSE(f.cxGrid1DBTableView1->OptionsData.Inserting);
    // The dataset itself refuses a new row, also when it is asked past the grid. EAbort is the
    // exception that ends an action without showing an error.
    EXPECT_THROW(f.Q_GeraSaidaEstoque->Append(), EAbort);
    EXPECT_EQ(f.Q_GeraSaidaEstoque->RecordCount(), 3);
  }, Faturamento::Sai);
  // The editor was left without saving and the flags are still there, which confirms that they
  // don't wait for the save.
  EXPECT_EQ(Grupos(), "0011");
}

}  // namespace

namespace {

using ui::testing::Click;

// Tests for the electronic invoice pages, on the rows of the base fixture. The lists on these
// pages write straight to their tables, which is why most sessions here end with Sai.
class NotaFiscal : public Faturamento {
 protected:
  TFDQuery* Contingencia(Editor& f) { return f.Q_NFE_Contingencia; }
  // The text goes behind FROM as it is, so a caller may add a WHERE to the table name, as the test
  // of the download parties does.
  int Linhas(const std::string& tabela) {
    return std::stoi(Texto1("SELECT COUNT(*) FROM " + tabela));
  }
};

// One button both begins a row and posts it, depending on the state of the query. The refused rows
// are tried first, within a single insert, and then a valid one is posted and removed.
TEST_F(NotaFiscal, ContingencyRangesAreCheckedAndWrittenAsAdded) {
  // A null pointer means that the column is left empty.
  struct Caso {
    const char* Autorizacao;
    const char* Inicio;
    const char* Inicial;
    const char* Final;
    const char* Aviso;
  };
  // Each row breaks one rule. The first four lack one column each; the last two show that the
  // numbers must really rise: 50 to 50 is refused just like 60 to 50.
  const Caso recusados[] = {
      {nullptr, "2026-01-10", "1", "9", "É necessário informar o Número de Autorização"},
      {"7", nullptr, "1", "9", "É necessário informar a Data Início"},
      {"7", "2026-01-10", nullptr, "9", "É necessário informar o Número Inicial"},
      {"7", "2026-01-10", "1", nullptr, "É necessário informar o Número Final"},
      {"7", "2026-01-10", "50", "50", "O Número Inicial deve ser menor que o Número Final"},
      {"7", "2026-01-10", "60", "50", "O Número Inicial deve ser menor que o Número Final"},
  };
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(3));
    ui::testing::ChooseTab(f.pgcNotaFiscalEletronica, f.pgcNotaFiscalEletronica->Pages(1));
    // Removing from an empty list deletes nothing.
    s.ExpectMessage(mtConfirmation, "Deseja excluir o registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    // The question is asked even with nothing to delete, and answering Yes must do no harm.
    Click(f.SpeedButton39);
    TFDQuery* q = Contingencia(f);
    // Sets all four columns for each case, clearing the missing ones, so that nothing is left over
    // from the case before.
    auto preenche = [q](const Caso& c) {
      auto poe = [q](const char* campo, const char* v) {
        if (v)
          q->FieldByName(campo).SetAsString(v);
        else
          q->FieldByName(campo).Clear();
      };
      poe("NUMERO_AUTORIZACAO", c.Autorizacao);
      // Inicio only decides whether there is a date; the value comes from EncodeDate and does not
      // depend on the text.
      if (c.Inicio)
        q->FieldByName("DATA_INICIO").SetAsDateTime(EncodeDate(2026, 1, 10));
      else
        q->FieldByName("DATA_INICIO").Clear();
      poe("NUMERO_INICIAL", c.Inicial);
      poe("NUMERO_FINAL", c.Final);
    };
    // With no row in progress, the press starts one and makes the grid writable. DESCRICAO_VENCIDO
    // already reads "Não" on this new row.
    Click(f.SpeedButton41);
    EXPECT_EQ(q->State(), dsInsert);
    EXPECT_FALSE(f.DBGrid4->ReadOnly());
    EXPECT_EQ(q->FieldByName("DESCRICAO_VENCIDO").AsString(), "Não");
    for (const Caso& c : recusados) {
      SCOPED_TRACE(c.Aviso);
      preenche(c);
      s.ExpectMessage(mtWarning, c.Aviso, Buttons({mbOK}));
      Click(f.SpeedButton41);
      s.Verify();
      // A refused row stays in insert state with its contents, so the next case can correct it
      // without starting again.
      EXPECT_EQ(q->State(), dsInsert);
    }
    preenche({"7", "2026-01-10", "100", "199", ""});
    Click(f.SpeedButton41);  // the second press posts the row typed after the first
    EXPECT_EQ(Linhas("ZELOR_VEN.PARAMETROS_NFE_CONTINGENCIA"), 1);
    // The quantity is worked out from the range with both ends counted: 199 - 100 + 1 = 100. The
    // company is filled in as 1; the test types neither of them.
    EXPECT_EQ(Texto1("SELECT QUANTIDADE || '/' || CODIGO_EMPRESA FROM ZELOR_VEN.PARAMETROS_NFE_CONTINGENCIA"),
              "100/1");
    // Once the row is posted, the grid is read-only again until the next insert.
    EXPECT_TRUE(f.DBGrid4->ReadOnly());
    s.ExpectMessage(mtConfirmation, "Deseja excluir o registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.SpeedButton39);
    EXPECT_EQ(Linhas("ZELOR_VEN.PARAMETROS_NFE_CONTINGENCIA"), 0);
  }, Faturamento::Sai);
}

// The change of issuer goes one way only, so the test answers No first and Yes afterwards. It then
// switches the electronic invoice off and looks at what goes with it.
TEST_F(NotaFiscal, IssuerChoiceAndTheNfeSwitch) {
  // Starts with issuer 2, for which the choice is still open, and with the paper print ticked so
  // that its clearing can be seen later.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET TIPO_EMISSOR = 2, IMPRIME_NOTA_AVULSA_PAPEL = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const std::string pergunta =
      "Uma vez escolhido Emissor Zelor, não será possível voltar para Emissor Sefaz.\nDeseja Continuar?";
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(3));
    EXPECT_TRUE(f.rgEmissor->Enabled());
    s.ExpectMessage(mtConfirmation, pergunta, Buttons({mbYes, mbNo})).Answer(mrNo);
    ui::testing::ChooseItem(f.rgEmissor, 0);
    s.Verify();
    // Answering No puts the choice back. Item 1 stands for the stored 2 and item 0 for 1, so both
    // the buttons and the field have to return.
    EXPECT_EQ(f.rgEmissor->ItemIndex(), 1);
    EXPECT_EQ(Campo("TIPO_EMISSOR").AsInteger(), 2);
    s.ExpectMessage(mtConfirmation, pergunta, Buttons({mbYes, mbNo})).Answer(mrYes);
    ui::testing::ChooseItem(f.rgEmissor, 0);
    s.Verify();
    // After Yes the group is locked, and the user can't go back to the other issuer.
    EXPECT_FALSE(f.rgEmissor->Enabled());
    EXPECT_TRUE(f.CB_Imprime_NSServicoFormulario->Checked());
    // Switching off the electronic invoice disables the group box and also unticks the paper
    // print, so that a setting out of reach is not saved as 1.
    ui::testing::Check(f.DBCheckBox47, false);
    EXPECT_FALSE(f.GroupBox17->Enabled());
    EXPECT_FALSE(f.CB_Imprime_NSServicoFormulario->Checked());
  });
  EXPECT_EQ(Coluna("TIPO_EMISSOR"), "1");
  EXPECT_EQ(Coluna("UTILIZA_NFE"), "0");
  EXPECT_EQ(Coluna("IMPRIME_NOTA_AVULSA_PAPEL"), "0");
}

// Both lists are filled through a search and emptied after a question. Their tables are read with
// the editor still open, because the buttons write without waiting for the save.
TEST_F(NotaFiscal, DownloadPartiesAndVolumeProductsAreWrittenAtOnce) {
  // A second party beside the one already in the database, so the first search has two entries to
  // offer.
  Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (901, 901, 'Contador', '2')");
  Exec("INSERT INTO ZELOR_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, ASSUME_VOLUME_NOTA) "
       "VALUES (40, 400, 'Caixa', 0)");
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(3));
    ui::testing::ChooseTab(f.pgcNotaFiscalEletronica, f.pgcNotaFiscalEletronica->Pages(2));
    // The first round finds two parties and the second only the one that remains: 2 - 0, then 2 -
    // 1.
    for (int vez = 0; vez < 2; ++vez) {
      s.ExpectModal<TF_PesquisaGlobalXE>([vez](TF_PesquisaGlobalXE& p) {
        EXPECT_EQ(p.cdsMain->RecordCount(), 2 - vez);  // an authorised party is not offered again
        Click(p.B_OK);
      });
      Click(f.btnAdicionaAutorizacaoDownloadXML);
      s.Verify();
    }
    EXPECT_EQ(Linhas("ZELOR_VEN.PARAMETROS_AUTORIZA_XML WHERE CODIGO_EMPRESA = 1"), 2);
    EXPECT_FALSE(f.Q_Autorizacao_Download_XML->FieldByName("NOME").AsString().empty());
    s.ExpectMessage(mtConfirmation, "Deseja excluir o registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.btnExcluiAutorizacaoDownloadXML);
    EXPECT_EQ(Linhas("ZELOR_VEN.PARAMETROS_AUTORIZA_XML"), 1);

    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(7));
    EXPECT_EQ(f.Q_VolumeProduto->RecordCount(), 0);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) { Click(p.B_OK); });
    Click(f.btnAdicionaVolume);
    s.Verify();
    EXPECT_EQ(f.Q_VolumeProduto->RecordCount(), 1);
    // The list of volume products is made of products with this flag. Adding one sets it to 1 on
    // the product's own row, and removing it puts it back to 0 without deleting the product.
    EXPECT_EQ(Texto1("SELECT ASSUME_VOLUME_NOTA FROM ZELOR_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 40"), "1");
    s.ExpectMessage(mtConfirmation, "Deseja excluir o registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.btnExcluirVolume);
    EXPECT_EQ(f.Q_VolumeProduto->RecordCount(), 0);
    EXPECT_EQ(Texto1("SELECT ASSUME_VOLUME_NOTA FROM ZELOR_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = 40"), "0");
  }, Faturamento::Sai);
}

TEST_F(NotaFiscal, SubstitutionFieldsGoToTheCaretAndTheConsumerPairAroundIt) {
  // The fields come from the stored list, in the order of their names.
  Exec("INSERT INTO ZELOR_NFE.VARIAVEL_DADOS_INFCPL (CAMPO, SIGNIFICADO) VALUES ('<pedido>', 'Pedido')");
  Exec("INSERT INTO ZELOR_NFE.VARIAVEL_DADOS_INFCPL (CAMPO, SIGNIFICADO) "
       "VALUES ('<trecho_observacoes_consumidor_final>', 'Consumidor')");
  // The memo already holds an end marker before anything is inserted; the search for the marker
  // pair below has to cope with it.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET DADOS_ADICIONAIS_DANFE = 'A <final_trecho_consumidor_final>'");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(6));
    ui::testing::ClickInto(f.mmDados);
    // Caret at the start and nothing selected, so the first insertion must come in front of the
    // "A".
    f.mmDados->SetSelStart(0);
    f.mmDados->SetSelLength(0);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) { Click(p.B_OK); });
    ui::testing::Key(114);
    s.Verify();
    // "<pedido>" has 8 characters and "A " has 2, so the first 10 show the field and the old text
    // right behind it.
    EXPECT_EQ(f.mmDados->Text().substr(0, 10), "<pedido>A ");
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      // The list is in the order of the names: "<pedido>" comes first, and the last entry is the
      // consumer field.
      p.cdsMain->Last();
      Click(p.B_OK);
    });
    Click(f.bAdicionaVariavelDados);
    s.Verify();
    const std::string texto = f.mmDados->Text();
    // Choosing the consumer field does not insert its own name but a start and an end marker with
    // one blank between them.
    EXPECT_NE(texto.find("<inicio_trecho_consumidor_final> <final_trecho_consumidor_final>"), std::string::npos);
    // The caret sits before the first end marker: the one the memo had.
    EXPECT_EQ(f.mmDados->SelStart(), static_cast<int>(texto.find("<final_trecho_consumidor_final>")));
  }, Faturamento::Descarta);
}

}  // namespace

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Opens on a record whose contribution is switched on with all its codes filled, together with the
// rows those codes refer to. The tests then empty, refuse or replace the codes.
class Fundeinfra : public Faturamento {
 protected:
  void SetUp() override {
    Faturamento::SetUp();
    Exec("INSERT INTO ZELOR_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (8, 'Fundeinfra GO')");
    Exec("INSERT INTO ZELOR_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (60, 'Estado de Goiás')");
    // Account 1.1 of the company, 3.1 of another one, 2.1 with linked cost objects.
    for (auto [id, conta, empresa, centro] :
         {std::tuple{1, "11", 1, 0}, std::tuple{2, "21", 1, 1}, std::tuple{3, "31", 3, 0}})
      Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA, ATIVA, "
           "VISIVEL_FINANCEIRO, POSSUI_CENTRO_CUSTO) VALUES (" + std::to_string(id) + ", '" + conta + "', 'Conta " +
           conta + "', " + std::to_string(empresa) + ", 1, 1, " + std::to_string(centro) + ")");
    Exec("INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (70, 'Abate', 1)");
    Exec("INSERT INTO ZELOR_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (71, 'Desossa', 1)");
    // Account 21 is linked with object 70 only. Object 71 exists and is active, but must be
    // refused together with this account.
    Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (2, 70)");
    Exec("UPDATE ZELOR_VEN.PARAMETROS SET GERAR_CONTRIBUICAO_FUNDEINFRA = 1, TIPO_IMPOSTO_FUNDEINFRA = 8, "
         "FORNECEDOR_FUNDEINFRA = 60, ESPECIE_FUNDEINFRA = 5, EMPRESA_LOCAL_FUNDEINFRA = 1, "
         "CONTA_CONTABIL_FUNDEINFRA = 11, OBJETO_CUSTO_FUNDEINFRA = 71");
    Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 1");
    F_ParametrosVenda->btnLocalizaClick(nullptr);
  }
  // Page 4 has the contribution's codes. Its description labels are filled when the page is shown,
  // so a test calls this before reading them.
  void MostraAba(Editor& f) { ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(4)); }
};

// The labels are plain captions beside the codes, so they have to be filled from the lookups on
// showing the page and emptied together with the codes.
TEST_F(Fundeinfra, ShowingThePageDescribesTheCodesAndTheSwitchEmptiesThem) {
  Edita([&](Editor& f) {
    MostraAba(f);
    EXPECT_EQ(f.lblDescricaoEmpresaLocal->Caption(), "Frigorífico Um");
    EXPECT_EQ(f.lblDescricaoEspecie->Caption(), "Dup - Duplicata");
    EXPECT_EQ(f.lblDescricaoFornecedor->Caption(), "Estado de Goiás");
    EXPECT_EQ(f.lblDescricaoContaContabil->Caption(), "Conta 11");
    EXPECT_EQ(f.lblDescricaoObjetoCusto->Caption(), "Desossa");
    EXPECT_EQ(f.lblDescricaoImpostoFundeinfra->Caption(), "Fundeinfra GO");
    ui::testing::Check(f.cbkGerarFundeinfra, false);
    // Six columns, each one tied to the switch. Left filled, they would be saved although the
    // contribution is off.
    for (const char* c : {"EMPRESA_LOCAL_FUNDEINFRA", "ESPECIE_FUNDEINFRA", "FORNECEDOR_FUNDEINFRA",
                          "CONTA_CONTABIL_FUNDEINFRA", "OBJETO_CUSTO_FUNDEINFRA", "TIPO_IMPOSTO_FUNDEINFRA"})
      EXPECT_TRUE(Campo(c).IsNull()) << c;
    EXPECT_EQ(f.lblDescricaoFornecedor->Caption(), "");
    EXPECT_FALSE(f.dbeFornecedor->Enabled());
    EXPECT_FALSE(f.btnFornecedorFundeinfra->Enabled());
    // Switching on again opens the edits but brings no code back, the same rule as for the child
    // rows of the grid.
    ui::testing::Check(f.cbkGerarFundeinfra, true);
    EXPECT_TRUE(f.dbeFornecedor->Enabled());
    EXPECT_TRUE(Campo("FORNECEDOR_FUNDEINFRA").IsNull());
    // Off again before the save, so the record goes in with the switch at 0 and without codes.
    ui::testing::Check(f.cbkGerarFundeinfra, false);
  });
  EXPECT_EQ(Coluna("GERAR_CONTRIBUICAO_FUNDEINFRA"), "0");
  EXPECT_EQ(Coluna("FORNECEDOR_FUNDEINFRA"), "");
}

TEST_F(Fundeinfra, ExitChecksRefuseUnknownCodesAndForeignAccounts) {
  // Edit is a pointer to a member of the editor: one table can name the edits although the editor
  // exists only later, inside Edita, where f.*c.Edit picks the control.
  struct Caso {
    TDBEdit* Editor::*Edit;
    const char* Texto;
    const char* Aviso;
    const char* Coluna;
    const char* Depois;  // the column once refused
  };
  // Three edits keep the refused 99 in the field while the object and the account are cleared. The
  // object has to come before the account, because its check needs account 21, and the account's
  // case empties that.
  const Caso casos[] = {
      {&Editor::dbeEspecie, "99", "Espécie não encontrada, por favor, verifique!", "ESPECIE_FUNDEINFRA", "99"},
      {&Editor::dbeFornecedor, "99", "Fornecedor não encontrado. por favor, verifique!", "FORNECEDOR_FUNDEINFRA", "99"},
      {&Editor::dbeTipoImpostoFundeinfra, "99", "Tipo de Imposto Fundeinfra não localizado, por favor verifique!",
       "TIPO_IMPOSTO_FUNDEINFRA", "99"},
      // Account 21 keeps cost centres and links object 70 only.
      {&Editor::dbeObjetoCusto, "71", "O \"Objeto Custo\" informado não pode ser usado para a \"Conta Contábil\" informada.",
       "OBJETO_CUSTO_FUNDEINFRA", ""},
      // Another company's account.
      {&Editor::dbeContaContabil, "31", "Conta Contábil não encontrada, por favor, verifique",
       "CONTA_CONTABIL_FUNDEINFRA", ""},
  };
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET CONTA_CONTABIL_FUNDEINFRA = 21, OBJETO_CUSTO_FUNDEINFRA = 70");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    MostraAba(f);
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.Aviso);
      TDBEdit* e = f.*c.Edit;
      EnterText(e, c.Texto);
      s.ExpectMessage(mtWarning, c.Aviso, Buttons({mbOK}));
      ui::testing::ClickInto(f.dbePrefixoDocumento);
      s.Verify();
      // A refusal brings the focus back to the edit, whether or not its code was cleared.
      EXPECT_TRUE(e->Focused());
      EXPECT_EQ(VarToStr(Campo(c.Coluna).Value()), c.Depois);
      // An empty code is accepted; with the refused one still there, leaving the edit for the next
      // case would raise the message again.
      EnterText(e, "");
    }
    EnterText(f.dbeEmpresaLocal, "9");
    s.ExpectMessage(mtError, "Empresa não encontrada. Verifique!", Buttons({mbOK}));
    ui::testing::ClickInto(f.dbePrefixoDocumento);
    s.Verify();
    // The unknown company leaves the former description standing, so the label can't be used to
    // tell whether the code is valid.
    EXPECT_EQ(f.lblDescricaoEmpresaLocal->Caption(), "Frigorífico Um");  // kept
    // A valid company again, so that the edit can be left without another message.
    EnterText(f.dbeEmpresaLocal, "1");
  }, Faturamento::Descarta);
}

// vValidaObjetoCustoDaContaContabil must be true after each search, whether the chosen object is
// accepted or refused. Left at false, it would also let later typed objects past the account
// check.
TEST_F(Fundeinfra, CostObjectSearchSkipsTheAccountCheckOnlyWhileItsChoiceIsChecked) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET CONTA_CONTABIL_FUNDEINFRA = 21, OBJETO_CUSTO_FUNDEINFRA = 70");
  // Makes object 71 one that the search lists but the check afterwards doesn't find, which gives
  // the failing way through the code.
  Exec("UPDATE ZELOR_GER.OBJETO_CUSTO SET DESCRICAO = NULL WHERE CODIGO_OBJETO_CUSTO = 71");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    MostraAba(f);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 1);  // only the account's own object
      Click(p.B_OK);
    });
    Click(f.btnObjetoCustoFundeinfra);
    s.Verify();
    EXPECT_TRUE(f.vValidaObjetoCustoDaContaContabil);
    EXPECT_EQ(f.lblDescricaoObjetoCusto->Caption(), "Abate");
    // An account without linked objects takes any active one; a blank description counts as none.
    ui::testing::EnterText(f.dbeContaContabil, "11");
    // The account counts only once its edit is left; after that the search works with account 11,
    // which has no linked objects.
    ui::testing::ClickInto(f.dbePrefixoDocumento);
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 2);
      // The last entry is the object without a description, 71. Choosing it leads to the message
      // expected below.
      p.cdsMain->Last();
      Click(p.B_OK);
    });
    s.ExpectMessage(mtWarning, "Objeto Custo não encontrado, por favor, verifique!", Buttons({mbOK}));
    Click(f.btnObjetoCustoFundeinfra);
    s.Verify();
    EXPECT_TRUE(f.vValidaObjetoCustoDaContaContabil);  // true again after the failed check
    EnterText(f.dbeObjetoCusto, "");
  }, Faturamento::Descarta);
}

}  // namespace

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Adds the freight modes, one outbound and one inbound nature of operation, and a record with
// freight closing, withholding at 12 and automatic calculation all on, so that switching off has
// something to reset.
class Frete : public Faturamento {
 protected:
  void SetUp() override {
    Faturamento::SetUp();
    // Seven modes, three of them with types that matter later only through their count: the
    // default list leaves out 5 and shows six, the maintenance list shows all seven.
    for (auto [codigo, tipo] : {std::pair{0, "T"}, std::pair{1, "P"}, std::pair{2, "T"}, std::pair{3, "P"},
                                std::pair{4, "P"}, std::pair{5, "X"}, std::pair{9, "X"}})
      Exec("INSERT INTO ZELOR_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO, TIPO_TRANSPORTE) VALUES (" +
           std::to_string(codigo) + ", 'Modo " + std::to_string(codigo) + "', '" + tipo + "')");
    Exec("INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (5102, 'Venda', 'S')");
    Exec("INSERT INTO ZELOR_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME, OPERACAO) VALUES (1102, 'Compra', 'E')");
    Exec("UPDATE ZELOR_VEN.PARAMETROS SET FECHAMENTO_FRETE_FATURAMENTO = 1, RETENCAO_ICMS_FRETE = 1, "
         "RETENCAO_ICMS_FRETE_ALIQUOTA = 12, CALCULA_FRETE_AUTOMATICO = 1");
    F_ParametrosVenda->btnLocalizaClick(nullptr);
  }
  // Shows one of the pages nested in the freight page; 0 has the closing and withholding settings,
  // 1 the list of modes.
  void MostraAba(Editor& f, int pagina) {
    ui::testing::ChooseTab(f.pgcFaturamento, f.pgcFaturamento->Pages(9));
    ui::testing::ChooseTab(f.pgcFreteFaturamento, f.pgcFreteFaturamento->Pages(pagina));
  }
};

// The closing switch stands above the withholding box, and that above rate and CFOP. The test
// switches off at the top and comes back step by step, seeing at each level what stays empty and
// what is unlocked.
TEST_F(Frete, ClosingAndWithholdingRulesAndTheOutboundCfop) {
  Edita([&](Editor& f) {
    MostraAba(f, 0);
    // Ticking the withholding box sets the rate to 0, as seen further down. Opening a record with
    // the box already ticked must not do that, or the saved 12 would be lost.
    EXPECT_EQ(Campo("RETENCAO_ICMS_FRETE_ALIQUOTA").AsFloat(), 12);  // opening keeps the saved rate
    EXPECT_FALSE(f.edtAliquotaICMSFrete->ReadOnly());
    // 1102 exists but is inbound, so the lookup of outbound natures doesn't find it. The field is
    // cleared and the focus returns, which lets the F3 below open the search of this edit.
    EnterText(f.edtCFOPICMSFrete, "1102");  // an inbound nature
    s.ExpectMessage(mtError, "Natureza de Operação de Saída informada não foi encontrada!", Buttons({mbOK}));
    ui::testing::ClickInto(f.edtAliquotaICMSFrete);
    s.Verify();
    EXPECT_TRUE(Campo("RETENCAO_ICMS_FRETE_CFOP").IsNull());
    EXPECT_TRUE(f.edtCFOPICMSFrete->Focused());
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 1);
      Click(p.B_OK);
    });
    ui::testing::Key(114);
    s.Verify();
    // The table has "Venda"; the description arrives in capitals.
    EXPECT_EQ(Campo("RETENCAO_ICMS_FRETE_CFOP_DESC").AsString(), "VENDA");
    // Closing off: the flags go to 0, rate and CFOP are emptied, both boxes locked.
    ui::testing::Check(f.DBCheckBox37, false);
    EXPECT_EQ(Campo("CALCULA_FRETE_AUTOMATICO").AsInteger(), 0);
    EXPECT_EQ(Campo("RETENCAO_ICMS_FRETE").AsInteger(), 0);
    EXPECT_TRUE(Campo("RETENCAO_ICMS_FRETE_ALIQUOTA").IsNull());
    EXPECT_TRUE(Campo("RETENCAO_ICMS_FRETE_CFOP").IsNull());
    EXPECT_FALSE(f.chkRetencaoICMSFrete->Enabled());
    EXPECT_FALSE(f.DBCheckBox52->Enabled());
    ui::testing::Check(f.DBCheckBox37, true);
    // The box can be used again but is not ticked, so the rate stays read-only until the user
    // ticks it.
    EXPECT_TRUE(f.chkRetencaoICMSFrete->Enabled());
    EXPECT_FALSE(f.chkRetencaoICMSFrete->Checked());
    EXPECT_TRUE(f.edtAliquotaICMSFrete->ReadOnly());
    ui::testing::Check(f.chkRetencaoICMSFrete, true);
    EXPECT_FALSE(f.edtAliquotaICMSFrete->ReadOnly());
    // The rate goes from null to 0 on ticking, a starting value the user then replaces by 7.
    EXPECT_EQ(Campo("RETENCAO_ICMS_FRETE_ALIQUOTA").AsFloat(), 0);
    EnterText(f.edtAliquotaICMSFrete, "7");
    EnterText(f.edtCFOPICMSFrete, "5102");
    ui::testing::ClickInto(f.edtAliquotaICMSFrete);
    // The default mode offers 0 to 4 and 9 only.
    EXPECT_EQ(f.Q_ModalidadePadrao->RecordCount(), 6);
    // Item 6 is stored as mode 9: the position in the list and the mode's code are different
    // things.
    ui::testing::ChooseItem(f.dblkModalidadeFrete, 6);
    ui::testing::ChooseItem(f.cxDBRAtribuirModFrete, 1);
  });
  EXPECT_EQ(Coluna("RETENCAO_ICMS_FRETE"), "1");
  EXPECT_EQ(Coluna("RETENCAO_ICMS_FRETE_ALIQUOTA"), "7");
  EXPECT_EQ(Coluna("RETENCAO_ICMS_FRETE_CFOP"), "5102");
  // The automatic calculation was on at the start. It went to 0 with the closing switch, and
  // switching that on again did not restore it.
  EXPECT_EQ(Coluna("CALCULA_FRETE_AUTOMATICO"), "0");
  EXPECT_EQ(Coluna("FRETE_PADRAO"), "9");
  EXPECT_EQ(Coluna("ATRIBUIR_MOD_FRETE"), "1");
}

// The modes are rows of a table shared by the companies. They are added and deleted directly, so
// the editor is left without saving and the table is counted afterwards.
TEST_F(Frete, FreightModesThroughTheirDialogForEveryCompany) {
  Edita([&](Editor& f) {
    MostraAba(f, 1);
    EXPECT_EQ(f.Q_ModalidadeFrete->RecordCount(), 7);
    s.ExpectModal<TF_ParametrosVendaDetalheModalidadeFrete>([&](TF_ParametrosVendaDetalheModalidadeFrete& d) {
      // The texts come from the dialog's one translation component, without a dispatcher.
      EXPECT_EQ(d.siLang1->Dispatcher(), nullptr);
      EXPECT_EQ(d.Caption(), "Detalhes Modalidade Frete");
      EXPECT_EQ(d.Label1->Caption(), "Código");
      EXPECT_EQ(d.Label2->Caption(), "Descrição");
      EXPECT_EQ(d.cxDBRadioGroup1->Caption(), "Tipo Transporte");
      // Code and description are given but no transport type, so exactly one requirement is
      // missing at the first save.
      EnterText(d.DBEdit18, "6");
      EnterText(d.DBEdit1, "Outro");
      s.ExpectMessage(mtError, "Atenção! É necessário informar a Tipo Transporte da Modalidade do Frete.",
                      Buttons({mbOK}));
      Click(d.B_Grava);
      s.Verify();
      // The refused save leaves the dialog open with its contents; the type is then chosen and the
      // same button tried again. Item 1 is stored as "T".
      EXPECT_FALSE(d.ModalRunEnded());
      ui::testing::ChooseItem(d.cxDBRadioGroup1, 1);
      Click(d.B_Grava);
    });
    Click(f.btnNovaModalidadeFrete);
    s.Verify();
    EXPECT_EQ(Texto1("SELECT TIPO_TRANSPORTE FROM ZELOR_FIS.MODALIDADE_FRETE_NFE WHERE CODIGO_MODALIDADE_FRETE = 6"),
              "T");
    EXPECT_EQ(f.Q_ModalidadeFrete->RecordCount(), 8);
    // Makes sure the cursor stands on the new mode before deleting. If it is not found, the
    // assertion leaves the lambda and no other mode is deleted.
    ASSERT_TRUE(f.Q_ModalidadeFrete->Locate("CODIGO_MODALIDADE_FRETE", Variant(6)));
    s.ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.btnExcluirModalidadeFrete);
    s.Verify();
  }, Faturamento::Sai);
  // Seven modes again: the added one was deleted in the table itself, without a save.
  EXPECT_EQ(Texto1("SELECT COUNT(*) FROM ZELOR_FIS.MODALIDADE_FRETE_NFE"), "7");
}

}  // namespace

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Adds the codes for returned invoices, with a neighbour for several of them that differs in just
// the point that must lead to a refusal.
class Devolucao : public Faturamento {
 protected:
  void SetUp() override {
    Faturamento::SetUp();
    Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, "
         "TIPO_MODIFICACAO, GERA_ESTORNO_COMISSAO) VALUES (31, 'Abatimento', 'A', 'S', 0)");
    // Like instruction 31 except for GERA_ESTORNO_COMISSAO. It therefore passes as an abatement
    // and is refused only for the commission, with a message of its own.
    Exec("INSERT INTO ZELOR_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO, "
         "TIPO_MODIFICACAO, GERA_ESTORNO_COMISSAO) VALUES (32, 'Estorna', 'A', 'S', 1)");
    Exec("INSERT INTO ZELOR_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, CAMPO_MODIFICACAO) VALUES (41, 'Abater', 'A')");
    Exec("INSERT INTO ZELOR_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, CODIGO_ESPECIE, NOME, OPERACAO) "
         "VALUES (1, 51, 'Crédito', 'C')");
    // Account 61 has number 777 and belongs to company 1, account 62 has number 888 and belongs to
    // company 2. The user types the number, and the key is stored.
    Exec("INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, CODIGO_EMPRESA, ATIVA) "
         "VALUES (61, '777', 'Conta Um', 1, 'S')");
    Exec("INSERT INTO ZELOR_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, NOME, CODIGO_EMPRESA, ATIVA) "
         "VALUES (62, '888', 'Conta Dois', 2, 'S')");
    // Type 71 is of type CD and valid for both receiving and paying; 72 is of type N and must be
    // refused for compensation on either side.
    Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, PAGAR) VALUES (71, 'Compensa', 'CD', 1, 1)");
    Exec("INSERT INTO ZELOR_FIN.TIPO_BAIXA (CODIGO_TIPO_BAIXA, DESCRICAO, TIPO, RECEBER, PAGAR) VALUES (72, 'Normal', 'N', 1, 0)");
  }
};

TEST_F(Devolucao, ExitChecksOfTheReturnCodes) {
  struct Caso {
    TDBEdit* Editor::*Edit;
    const char* Texto;
    const char* Aviso;  // empty: accepted
    const char* Coluna;
    const char* Depois;
  };
  // For each edit the refused codes come first and an accepted one last, so the record ends up
  // valid for the save. After an accepted code the description is compared, or for the account the
  // key: 777 typed gives 61.
  const Caso casos[] = {
      {&Editor::DBEdit95, "99", "Instrução de cobrança inválida ou não cadastrada como abatimento!",
       "INSTRUCAO_COB_CANCELAMENTO", ""},
      {&Editor::DBEdit95, "32", "Essa instrução esta configurada para gerar estorno na comissão do agente. Favor Verifique!",
       "INSTRUCAO_COB_CANCELAMENTO", ""},
      {&Editor::DBEdit95, "31", "", "DESC_CANC_COBRANCA_TITULO", "Abatimento"},
      {&Editor::DBEdit96, "99", "Ocorrência titulo pagar inválida ou não cadastrada como abatimento!",
       "OCORRENCIA_PAGAR_CANCELAMENTO", ""},
      {&Editor::DBEdit96, "41", "", "DESC_OCORRENCIA_CANCELAMENTO", "Abater"},
      {&Editor::DBEdit97, "99", "Espédie inválida ou não cadastrada como crédito!", "CODIGO_ESPECIE_CREDITO", "99"},
      {&Editor::DBEdit97, "51", "", "DESC_ESPECIE_CANCEL", "Crédito"},
      // An account number of another company is refused.
      {&Editor::DBEDT_Conta, "888", "Conta Corrente não localizada ou não cadastrada!", "CONTA_COMPENSACAO_DEV", ""},
      {&Editor::DBEDT_Conta, "777", "", "CONTA_COMPENSACAO_DEV", "61"},
      {&Editor::DBEDT_BaixaReceber, "72", "Tipo de Baixa Receber não localizado ou não permitido para a Operação!",
       "TIPO_BAIXA_COMPEN_DEV_RECEBER", ""},
      {&Editor::DBEDT_BaixaReceber, "71", "", "DESCRICAO_RECEBER", "Compensa"},
      {&Editor::DBEDT_BaixaPagar, "72", "Tipo de Baixa Pagar não localizado ou não permitido para operação!",
       "TIPO_BAIXA_COMPEN_DEV_PAGAR", ""},
      {&Editor::DBEDT_BaixaPagar, "71", "", "DESCRICAO_PAGAR", "Compensa"},
  };
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsDevolucaoNotaSaida);
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(c.Coluna) + " " + c.Texto);
      TDBEdit* e = f.*c.Edit;
      EnterText(e, c.Texto);
      if (*c.Aviso) s.ExpectMessage(mtWarning, c.Aviso, Buttons({mbOK}));
      ui::testing::ClickInto(f.DBEQuebraPeso);
      s.Verify();
      // After a refusal the focus must be back in the edit, and after an accepted code it must be
      // gone; one comparison covers both.
      EXPECT_EQ(e->Focused(), *c.Aviso != 0);
      EXPECT_EQ(VarToStr(Campo(c.Coluna).Value()), c.Depois);
      // Only the credit kind keeps its refused 99, and it has to be emptied before the next case.
      // The other refused edits were already cleared by their own checks.
      if (*c.Aviso && std::string_view(c.Depois) == "99") EnterText(e, "");
    }
    // Typed with a decimal comma; the table's text shows 2.5.
    EnterText(f.DBEQuebraPeso, "2,5");
    // DBEdit23 is visible only with this box ticked. It takes type 72, which the compensation
    // edits refused a moment ago, so it follows a different rule.
    ui::testing::Check(f.DBCheckBox16, true);
    EXPECT_TRUE(f.DBEdit23->Visible());
    EnterText(f.DBEdit23, "72");
    ui::testing::ClickInto(f.DBEQuebraPeso);
    EXPECT_EQ(Campo("DESCRICAO_BAIXA_DEVOLUCAO").AsString(), "Normal");
  });
  EXPECT_EQ(Coluna("INSTRUCAO_COB_CANCELAMENTO"), "31");
  EXPECT_EQ(Coluna("OCORRENCIA_PAGAR_CANCELAMENTO"), "41");
  EXPECT_EQ(Coluna("CONTA_COMPENSACAO_DEV"), "61");
  EXPECT_EQ(Coluna("TIPO_BAIXA_COMPEN_DEV_PAGAR"), "71");
  EXPECT_EQ(Coluna("CODIGO_BAIXA_DEVOLUCAO"), "72");
  EXPECT_EQ(Coluna("LIMITE_QUEBRA_PESO"), "2.5");
  // Reopened: the codes once filled are fixed; the settlement type shows with its box.
  Edita([&](Editor& f) {
    // A code that was saved once can't be changed any more, and its search button is disabled with
    // it.
    EXPECT_FALSE(f.DBEdit95->Enabled());
    EXPECT_FALSE(f.b_OcorrenciaPagar->Enabled());
    EXPECT_TRUE(f.DBEdit23->Visible());
    // Only key 61 is stored; the number is looked up again when the record opens.
    EXPECT_EQ(f.DBEDT_Conta->Text(), "777");
    ui::testing::ChooseTab(f.PageControl1, f.tsDevolucaoNotaSaida);
    ui::testing::Check(f.DBCheckBox16, false);
    // Unticking only hides the edit. The type 72 behind it stays in the record.
    EXPECT_FALSE(f.DBEdit23->Visible());
    EXPECT_EQ(Campo("CODIGO_BAIXA_DEVOLUCAO").AsInteger(), 72);  // nothing cleared
  }, Faturamento::Descarta);
}

// The radio groups store letters: item 2 of the segmentation is saved as R and item 1 of the
// validation as D. On reopening, the letter has to lead back to the same item.
TEST_F(Faturamento, StockQuotaSettingsRoundTrip) {
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsEstoque);
    ui::testing::ChooseItem(f.rgSegmentarCota, 2);
    ui::testing::ChooseItem(f.rgValidarCota, 1);
    ui::testing::Check(f.ckbDeduzirPedidosEmCarteiraCotaDia, true);
    ui::testing::Check(f.ckbDescontarCotaQtdReservada, true);
    EnterText(f.edtQtdeConsultaInicial, "10");
    EnterText(f.edtQtdeSobConsultaFinal, "20");
    // Moves the focus out of the last edit, so that its 20 is in the record before the save button
    // is pressed.
    ui::testing::ClickInto(f.edtQtdeConsultaInicial);
  });
  EXPECT_EQ(Coluna("COTA_ESTOQUE_SEGMENTAR"), "R");
  EXPECT_EQ(Coluna("TIPO_VALIDACAO_COTA"), "D");
  EXPECT_EQ(Coluna("DEDUZIR_PED_CARTEIRA_COTA_DIA"), "1");
  EXPECT_EQ(Coluna("FIFO_DESCONTAR_QTD_RESERVADA"), "1");
  EXPECT_EQ(Coluna("QTDE_INICIAL_SOB_CONSULTA"), "10");
  EXPECT_EQ(Coluna("QTDE_FINAL_SOB_CONSULTA"), "20");
  Edita([&](Editor& f) {
    EXPECT_EQ(f.rgSegmentarCota->ItemIndex(), 2);
    EXPECT_TRUE(f.ckbDescontarCotaQtdReservada->Checked());
    EXPECT_EQ(f.edtQtdeSobConsultaFinal->Text(), "20");
  }, Faturamento::Sai);
}

}  // namespace

namespace {

using ui::testing::Click;
using ui::testing::EditRow;

// The same checks for the expedition grid. It has rows and parents of its own, so it needs its own
// way to find a row.
class Expedicao : public Faturamento {
 protected:
  // The counterpart of Linha for this grid, with the same report when a column has no row.
  static TcxDBEditorRow* L(Editor& f, const char* coluna) {
    TcxDBEditorRow* r = f.LinhaExpedicao(coluna);
    if (!r) ADD_FAILURE() << "no row for " << coluna;
    return r;
  }
};

// Fills the grid from parents that are off, saves, compares table and cells, and then switches
// parents off again. There are three outcomes to tell apart: a child locked and emptied, locked
// but kept, or hidden.
TEST_F(Expedicao, RowsRoundTripAndTheirSubLevelsFollowTheirParents) {
  // The layout, chamber and movement type that the rows with keys 5, 3 and 21 refer to.
  Exec("INSERT INTO ZELOR_VEN.LAYOUT_EXP (ID_LAYOUT_EXP, DESCRICAO, ATIVO, NOVO_LAYOUT) VALUES (5, 'Novo', 1, 1)");
  Exec("INSERT INTO ZELOR_MAT.CAMARA (ID_CAMARA, DESCRICAO, ATIVO) VALUES (3, 'Câmara 3', 1)");
  Exec("INSERT INTO ZELOR_MAT.TIPO_MOVIMENTACAO (CODIGO_TIPO_MOVIMENTACAO, DESCRICAO, OPERACAO) VALUES (21, 'Entra', 'E')");
  // Parents stand before their children here as well: TRAVA_DATA_VALIDADE_EXPEDICAO unlocks
  // LIMITE_DIAS_ENTREGA, and UTILIZA_AREA_SEPARACAO unlocks ID_CAMARA_SEPARACAO. In another order
  // EditRow would meet a locked row.
  const std::vector<Ajuste> grade = {
      {"TIPO_MOV_ARMAZENAGEM", Variant(21), "21"},
      {"TIPO_EXPEDICAO", Variant("B"), "B"},
      {"UTILIZA_ETIQUETA_RAST", Variant(1), "1"},
      {"VALIDAR_SEXO_PRODUTO_EXPEDICAO", Variant(1), "1"},
      {"TIPO_BALANCA_EXPEDICAO", Variant("T"), "T"},
      {"TRAVA_DATA_VALIDADE_EXPEDICAO", Variant(1), "1"},
      {"LIMITE_DIAS_ENTREGA", Variant(3), "3"},
      {"PESO_LIMITE_EXPEDICAO", Variant(2.5), "2.5", "2,5"},
      {"IMPRIME_ETQ_CLIENTE_EXPEDICAO", Variant("P"), "P"},
      {"LAYOUT_ETQ_CLIENTE_EXPEDICAO", Variant(5), "5"},
      {"EMAIL_DEST_TARA_LOGISTICA", Variant("doca@frigo"), "doca@frigo"},
      {"UTILIZA_REMESSA_ARMAZENAGEM", Variant(1), "1"},
      {"DIRETORIO_ARQUIVO_ARMAZENAGEM", Variant("/troca"), "/troca"},
      {"UTILIZA_AREA_SEPARACAO", Variant(1), "1"},
      {"ID_CAMARA_SEPARACAO", Variant(3), "3"},
      {"TIPO_TAMANHO_CARRINHO", Variant(1), "1"},
      {"QUANTIDADE_ITENS_CARRINHO", Variant(12), "12"},
      {"FORMA_CONFERENCIA_EMBARQUE", Variant("1"), "1"},
  };
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsExpedicao);
    // Sub-levels start locked under parents that are off.
    for (const char* filho : {"LIMITE_DIAS_ENTREGA", "DIRETORIO_ARQUIVO_ARMAZENAGEM", "ID_CAMARA_SEPARACAO",
                              "QUANTIDADE_ITENS_CARRINHO", "ID_LAYOUT_ETQ_CAMINHAO"})
      EXPECT_FALSE(L(f, filho)->Editable()) << filho;
    for (const Ajuste& a : grade) {
      SCOPED_TRACE(a.Coluna);
      EditRow(L(f, a.Coluna), a.Valor);
    }
    // Closes the last cell, so that its value is in the record before the save.
    ui::testing::LeaveRow(f.DBVerticalGrid_Expedicao);
    // A Toledo scale prints labels by itself.
    EXPECT_EQ(Campo("IMPRESSAO_ETIQUETA_AUTOMATICO").AsInteger(), 1);
  });
  for (const Ajuste& a : grade) EXPECT_EQ(Coluna(a.Coluna), a.Gravado) << a.Coluna;
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsExpedicao);
    for (const Ajuste& a : grade) {
      SCOPED_TRACE(a.Coluna);
      EXPECT_EQ(VarToStr(L(f, a.Coluna)->Value()), a.Mostrado ? a.Mostrado : a.Gravado);
      EXPECT_TRUE(L(f, a.Coluna)->Editable());
    }
    // Off again: the locked children of these parents are emptied, the date limit kept.
    EditRow(L(f, "UTILIZA_AREA_SEPARACAO"), Variant(0));
    EditRow(L(f, "UTILIZA_REMESSA_ARMAZENAGEM"), Variant(0));
    EditRow(L(f, "TRAVA_DATA_VALIDADE_EXPEDICAO"), Variant(0));
    EditRow(L(f, "UTILIZA_ETIQUETA_RAST"), Variant(0));
    EXPECT_TRUE(Campo("ID_CAMARA_SEPARACAO").IsNull());
    EXPECT_TRUE(Campo("DIRETORIO_ARQUIVO_ARMAZENAGEM").IsNull());
    // Locked like the others, but the limit of 3 days stays, so it is there again if the parent is
    // switched back on.
    EXPECT_EQ(Campo("LIMITE_DIAS_ENTREGA").AsInteger(), 3);
    EXPECT_FALSE(L(f, "LIMITE_DIAS_ENTREGA")->Editable());
    // This child disappears instead of being locked, and its flag goes to 0 so that a row nobody
    // can see is not left on.
    EXPECT_FALSE(L(f, "VALIDAR_SEXO_PRODUTO_EXPEDICAO")->Visible());
    EXPECT_EQ(Campo("VALIDAR_SEXO_PRODUTO_EXPEDICAO").AsInteger(), 0);
    // The label row in turn depends on the expedition type: it was reachable under B and is hidden
    // under L.
    EditRow(L(f, "TIPO_EXPEDICAO"), Variant("L"));
    EXPECT_FALSE(L(f, "UTILIZA_ETIQUETA_RAST")->Visible());
    // Collapsed, no row can be reached; expanded again, all can.
    Click(f.b_Retrair);
    EXPECT_FALSE(f.DBVerticalGrid_Expedicao->RowShown(L(f, "PESO_LIMITE_EXPEDICAO")));
    Click(f.b_Expandir);
    EXPECT_TRUE(f.DBVerticalGrid_Expedicao->RowShown(L(f, "PESO_LIMITE_EXPEDICAO")));
  }, Faturamento::Descarta);
}

// The station rows belong to no column. They show a list put together from the station table, and
// typed text must neither change that list nor reach the record.
TEST_F(Expedicao, StationRowsShowTheirStationsAndTakeNoText) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET PERMISSAO_ESTACAO_EXPEDICAO = 1");
  // The aliases run against the ids: B2 has id 1 and B1 has id 2. The expected "B1;B2" therefore
  // shows an order by name.
  Exec("INSERT INTO ZELOR_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, NOME_ALIAS) VALUES (1, 1, 'B2')");
  Exec("INSERT INTO ZELOR_PCP.PARAMETRO_BALANCA (ID_PARAMETRO_BALANCA, CODIGO_EMPRESA, NOME_ALIAS) VALUES (2, 1, 'B1')");
  // Both stations allow boxed goods, but only scale 2, named B1, allows meat with bone. The two
  // lists must differ accordingly.
  Exec("INSERT INTO ZELOR_VEN.PARAMETROS_ESTACAO_EXPEDICAO (ID_PARAMETRO_ESTACAO_EXPEDICAO, ID_PARAMETRO_BALANCA, "
       "PERMITE_CAIXARIA, PERMITE_CARNE_COM_OSSO) VALUES (1, 1, 1, 0)");
  Exec("INSERT INTO ZELOR_VEN.PARAMETROS_ESTACAO_EXPEDICAO (ID_PARAMETRO_ESTACAO_EXPEDICAO, ID_PARAMETRO_BALANCA, "
       "PERMITE_CAIXARIA, PERMITE_CARNE_COM_OSSO) VALUES (2, 2, 1, 1)");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    EXPECT_EQ(f.BuscaEstacoesTrabalhoCaixaria(1), "B1;B2");
    EXPECT_EQ(f.BuscaEstacoesTrabalhoCarneOsso(1), "B1");
    // No station is stored for company 2, and the answer is an empty text.
    EXPECT_EQ(f.BuscaEstacoesTrabalhoCarneOsso(2), "");
    ui::testing::ChooseTab(f.PageControl1, f.tsExpedicao);
    TcxDBEditorRow* osso = f.VG_ESTACOES_TRABALHO_CARNE_OSSOEditorRow;
    EXPECT_TRUE(osso->Editable());  // its button works
    EditRow(osso, Variant("digitado"));
    ui::testing::LeaveRow(f.VG_ESTACOES_TRABALHO_CARNE_OSSO);
    EXPECT_EQ(Campo("PERMISSAO_ESTACAO_EXPEDICAO").AsInteger(), 1);  // the typed text went nowhere
    // The grid must also leave its editing state, or the typed text would stay pending in the
    // cell.
    EXPECT_FALSE(f.VG_ESTACOES_TRABALHO_CARNE_OSSO->Editing());
  }, Faturamento::Sai);
}

}  // namespace

namespace {

using ui::testing::Click;
using ui::testing::EnterText;

// Covers the integration page from switched off to saved: what the switch opens, the customer list
// that is written at once, and a password that is stored but must not be readable on the screen.
TEST_F(Faturamento, SafeTraceSettingsCustomersAndTheMaskedPassword) {
  for (int e : {981, 982})
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (" + std::to_string(e) +
         ", " + std::to_string(e) + ", 'Cliente', '" + std::to_string(e) + "')");
  // Customer 81 does not take part yet and 82 does. The list therefore starts with one customer,
  // and the search offers the other.
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (81, 981, 'Açougue A', '1', 0)");
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (82, 982, 'Açougue B', '2', 1)");
  Edita([&](Editor& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, f.pgcIntegracao->Pages(2));
    // Off: grey, read-only, no customers, no buttons.
    EXPECT_TRUE(f.edtSenhaSafeTrace->ReadOnly());
    EXPECT_FALSE(f.btnIncluirClienteSafeTrace->Enabled());
    // While the integration is off, the customer query isn't even open; ticking the box opens it
    // and finds customer 82.
    EXPECT_FALSE(f.Q_ClientesSafeTrace->Active());
    ui::testing::Check(f.ckbRealizaIntegracaoSafeTrace, true);
    EXPECT_EQ(f.Q_ClientesSafeTrace->RecordCount(), 1);
    EnterText(f.edtUsuarioSafeTrace, "integra");
    EnterText(f.edtSenhaSafeTrace, "s3gr3do");
    EnterText(f.edtUrlSafeTrace, "/api");
    EnterText(f.edtDestinatarioSafeTrace, "ti@frigo");
    EnterText(f.edtHostSafeTrace, "servico.local");
    EXPECT_EQ(f.edtSenhaSafeTrace->PasswordChar(), '*');
    EnterText(f.edtAutoTextoSafeTrace, "50");  // a template of another process
    s.ExpectMessage(mtWarning, "ATENÇÃO! Auto Texto não localizado. Por favor verifique.", Buttons({mbOK}));
    // Leaving the edit looks up the text. 50 belongs to process 5 and counts as not found here,
    // although the row exists.
    ui::testing::ClickInto(f.edtHostSafeTrace);
    s.Verify();
    EnterText(f.edtAutoTextoSafeTrace, "70");
    ui::testing::ClickInto(f.edtHostSafeTrace);
    EXPECT_EQ(Campo("DESC_AUTO_TEXTO_SAFE_TRACE").AsString(), "Expedição");
    s.ExpectModal<TF_PesquisaGlobalXE>([](TF_PesquisaGlobalXE& p) {
      EXPECT_EQ(p.cdsMain->RecordCount(), 1);  // only customers not yet taking part
      Click(p.B_OK);
    });
    Click(f.btnIncluirClienteSafeTrace);
    s.Verify();
    EXPECT_EQ(f.Q_ClientesSafeTrace->RecordCount(), 2);
    // Read before the save: choosing the customer has already set the flag on its own row.
    EXPECT_EQ(Texto1("SELECT ATIVO_SAFE_TRACE FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 81"), "1");
    s.ExpectMessage(mtConfirmation, "Deseja excluir o Cliente selecionado?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.btnExcluirClienteSafeTrace);
    s.Verify();
    // One customer is left after the removal, down from two.
    EXPECT_EQ(f.Q_ClientesSafeTrace->RecordCount(), 1);
  });
  EXPECT_EQ(Coluna("INTEGRA_SAFE_TRACE"), "1");
  EXPECT_EQ(Coluna("SENHA_SAFE_TRACE"), "s3gr3do");  // stored as typed: the service's program reads it
  EXPECT_EQ(Coluna("ID_AUTO_TEXTO_SAFE_TRACE"), "70");
  Edita([&](Editor& f) {
    EXPECT_FALSE(f.edtSenhaSafeTrace->ReadOnly());
    EXPECT_TRUE(f.Q_ClientesSafeTrace->Active());
    std::string tela;
    // Collects the values the edit gives out for display. The password must not be among them,
    // even though the record holds it in full and the edit can be typed into.
    f.edtSenhaSafeTrace->DumpValues(tela);
    EXPECT_EQ(tela.find("s3gr3do"), std::string::npos) << tela;
  }, Faturamento::Sai);
}

}  // namespace

namespace {

// The columns that depend on the switch are emptied on two occasions: when the box is unticked and
// when a record opens with the switch already off.
TEST_F(Faturamento, MultiCteOffEmptiesItsColumnsAlsoWhenARecordOpens) {
  // A record with the switch off but its columns filled, a state the editor itself would not leave
  // behind.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_INTEGRACAO_MULTI_CTE = 0, CODIGO_FILIAL_INTEG_MULTI_CTE = 11, "
       "MULTICTE_CATEGORIA = 4");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](Editor& f) {
    // Nothing has been touched yet: opening the record was enough to clear both columns.
    EXPECT_TRUE(Campo("CODIGO_FILIAL_INTEG_MULTI_CTE").IsNull());
    EXPECT_TRUE(Campo("MULTICTE_CATEGORIA").IsNull());
    EXPECT_FALSE(f.edtCodigoFilialIntegracaoMultiCTe->Enabled());
    ui::testing::ChooseTab(f.PageControl1, f.tsIntegracao);
    ui::testing::ChooseTab(f.pgcIntegracao, f.pgcIntegracao->Pages(5));
    ui::testing::Check(f.ckbAtivarIntegracaoMultiCTe, true);
    EXPECT_TRUE(f.edtCodigoFilialIntegracaoMultiCTe->Enabled());
    // Fills the branch again, so that the unticking below has a value to clear and doesn't just
    // find the empty column left by the opening.
    ui::testing::EnterText(f.edtCodigoFilialIntegracaoMultiCTe, "12");
    ui::testing::Check(f.ckbAtivarIntegracaoMultiCTe, false);
    EXPECT_TRUE(Campo("CODIGO_FILIAL_INTEG_MULTI_CTE").IsNull());
    EXPECT_FALSE(f.dbeCategoriaCTe->Enabled());
  });
  // The clearing reaches the table with the save: the 11 and the 4 stored at the start are gone.
  EXPECT_EQ(Coluna("CODIGO_FILIAL_INTEG_MULTI_CTE"), "");
  EXPECT_EQ(Coluna("MULTICTE_CATEGORIA"), "");
}

}  // namespace
