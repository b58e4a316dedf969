// The credit and collection tab: hour edits, enabling rules, the
// collection users, and the credit analysis with its approval tiers, tier
// users and the copy of the rules.
#include "sales_parameters/U_ParametrosVendaDetalheParticipaCreditoCobranca.h"
#include "sales_parameters/U_ParametrosVendaDetalheReprocessar.h"
#include "sales_parameters/tests/AbasTest.h"

namespace {

using ui::testing::Click;

// The plain fixture, for tests that set their own flags; those that need tier rows use Alcadas.
class Credito : public teste::Abas {};

TEST_F(Credito, HourEditsFillTheirBlanksAndStoreTheFractionInTheirOwnColumn) {
  // The flags go straight into the row, so the search is run again below and the editor opens on
  // the changed record.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET PROCESSA_BLOQUEIO_AUTOMATICO = 1, PROCESSA_BLOQUEIO_INATIVIDADE = 1 "
       "WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    const struct {
      TDBEdit* edit;
      const char* texto;
      const char* escrito;
      const char* coluna;
      // A time is kept as a fraction of a day: 08:30 is 8/24 + 30/1440 = 0.354167 and 22:15 is
      // 22/24 + 15/1440 = 0.927083.
      double fracao;
    } casos[] = {
        {f.edtHoraInadimplencia, "083", "08:30", "HORA_BLOQUEIO_INADIMPLENCIA", 8.0 / 24 + 30.0 / 1440},
        {f.edtHoraInatividade, "2215", "22:15", "HORA_BLOQUEIO_INATIVIDADE", 22.0 / 24 + 15.0 / 1440},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(c.coluna);
      // The third argument is the control the focus moves to, so the edit is left and its exit
      // handling runs. "083" lacks its last digit, which comes out as 0.
      Digita(c.edit, c.texto, f.DBEdit101);
      EXPECT_EQ(c.edit->Text(), c.escrito);
      // A tolerance of 1e-9 day is under a tenth of a millisecond: enough for rounding, while a
      // wrong minute (1/1440, about 0.0007) still fails.
      EXPECT_NEAR(Campo(c.coluna).AsFloat(), c.fracao, 1e-9);
    }
    // This hour column belongs to neither edit and must stay null; an edit bound to it by mistake
    // would show here.
    EXPECT_TRUE(Campo("HR_EXECUCAO_JOB_PONTUALIDADE").IsNull());
  });
}

TEST_F(Credito, BlockingBoxesEnableTheirControlsAndTheSituationWaitsForItsOwnBox) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.edtRotinaInadimplencia->Enabled());
    VaiPara(f.chkAtivarBloqueioPorInadimplencia);
    Click(f.chkAtivarBloqueioPorInadimplencia);
    // The element type is spelled out because the controls are of different classes and a bare
    // braced list would not deduce one type.
    for (TControl* c : std::initializer_list<TControl*>{f.dbChkBloqueioEmRede, f.DBEdit103, f.DBEdit101,
                                                        f.edtHoraInadimplencia, f.chkAlterarSituacaoInadimplencia,
                                                        f.chkExecutaBloqueioDiasUteis, f.edtRotinaInadimplencia})
      EXPECT_TRUE(c->Enabled()) << c->Name();
    // Ticking the box also fills in a routine name that nobody typed.
    EXPECT_EQ(Campo("ROTINA_BLOQUEIO_INADIMPLENCIA").AsString(), "ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA");
    // The outer box alone does not free the situation edit; it takes the second tick below.
    EXPECT_FALSE(f.DBEdit3->Enabled());
    Click(f.chkAlterarSituacaoInadimplencia);
    EXPECT_TRUE(f.DBEdit3->Enabled());
    EXPECT_TRUE(f.B_Situacao->Enabled());
    // Off again: everything, the situation with it.
    Click(f.chkAtivarBloqueioPorInadimplencia);
    // One click on the outer box takes the situation edit down too, though its own box was not
    // clicked again.
    EXPECT_FALSE(f.DBEdit3->Enabled());
    EXPECT_FALSE(f.edtRotinaInadimplencia->Enabled());
    // A routine already typed stays.
    Campo("ROTINA_BLOQUEIO_INADIMPLENCIA").SetAsString("ZELOR_FIN.OUTRA.ROTINA");
    // The column was given another name while the box was off; a default written unconditionally
    // on this click would overwrite it.
    Click(f.chkAtivarBloqueioPorInadimplencia);
    EXPECT_EQ(Campo("ROTINA_BLOQUEIO_INADIMPLENCIA").AsString(), "ZELOR_FIN.OUTRA.ROTINA");
    // Overdue titles are checked only with the network unblocking.
    Click(f.dbChkBloqueioEmRede);
    EXPECT_FALSE(f.DBChkValidarExistenciaTitulosVencidos->Visible());
    // The network blocking box alone left the control hidden; after these two further ticks it has
    // to show.
    Click(f.chkDesbloqueioPorInadimplencia);
    Click(f.DBCheckBox10);
    EXPECT_TRUE(f.DBChkValidarExistenciaTitulosVencidos->Visible());
    // The reminder's controls follow its box.
    EXPECT_FALSE(f.edtHoraLembreteTitulo->Enabled());
    VaiPara(f.chkJob);
    Click(f.chkJob);
    EXPECT_TRUE(f.edtHoraLembreteTitulo->Enabled());
    EXPECT_TRUE(f.btnAutoTextoLembrete->Enabled());
  });
}

TEST_F(Credito, CollectionUsersComeFromOpenAccountsAndADeletionIsWrittenAtOnce) {
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET BO_PERMITE_OUTROS_EXCLUIR = 1 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    VaiPara(f.btn_Add_Usuario);
    std::vector<std::string> contas;
    // The choice is queued before the click because the search dialog opens and ends inside that
    // click. The accounts it offers are collected into contas.
    Pesquisa(&contas, "ANA");
    Click(f.btn_Add_Usuario);
    EXPECT_NE(std::find(contas.begin(), contas.end(), "BRUNO"), contas.end());
    // Counted while the editor is still open and nothing has been saved, which shows that the
    // button itself writes the row.
    EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA", "CODIGO_EMPRESA = 1 AND USUARIO = 'ANA'"), "1");
    sessao->ExpectMessage(mtConfirmation, "Você tem certeza que deseja excluir o registro?", Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(f.btn_Del_Usuario);
    EXPECT_EQ(Conta("ZELOR_VEN.PARAMETROS_USUARIO_COBRANCA"), "0");
    // The list on screen has to lose the row as well, not just the table.
    EXPECT_TRUE(f.QParametroUsuarioCobranca->IsEmpty());
  });
}

// Starts with the credit analysis and its tiers switched on for company 1 and two adjoining tiers:
// 101 from 0 to 10000 and 102 from 10000.01 to 50000. The counts in the tests build on these two
// rows.
class Alcadas : public teste::Abas {
 protected:
  void SetUp() override {
    // The base goes first: the UPDATE below needs the row of company 1 to exist.
    Abas::SetUp();
    Exec("UPDATE ZELOR_VEN.PARAMETROS SET ATIVAR_CONTROLE_ANALI_CREDITO = 1, ALCADA_APROVAR_AVFINANCEIRA = 1 "
         "WHERE CODIGO_EMPRESA = 1");
    // Company 2 serves as the target of the copied rules and as the duplicate key that makes a
    // save fail.
    Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_ETQ_CLIENTE_EXPEDICAO) VALUES (2, 'N')");
    // The values follow the column order of the table: id, final value, initial value.
    Exec("INSERT INTO ZELOR_VEN.ALCADA_LIMITE_CREDITO VALUES (101, 10000, 0)");
    Exec("INSERT INTO ZELOR_VEN.ALCADA_LIMITE_CREDITO VALUES (102, 50000, 10000.01)");
    F_ParametrosVenda->btnLocalizaClick(nullptr);
  }
  // The analysis page, with its tiers shown.
  static void Abre(TF_ParametrosVendaDetalhe& f) {
    VaiPara(f.chkAtivarControleAnaliseCredito);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(f.Pn_AlcadaParaAprovacao->Visible());
    ASSERT_TRUE(f.Qr_Alcada_Limite_Credito->Active());
  }
  // A new tier posted from code as the grid would post it; true when accepted.
  bool Faixa(TF_ParametrosVendaDetalhe& f, double inicial, double final) {
    TFDQuery* q = f.Qr_Alcada_Limite_Credito;
    q->Insert();
    q->FieldByName("VALOR_INICIAL").SetAsFloat(inicial);
    q->FieldByName("VALOR_FINAL").SetAsFloat(final);
    // Only EAbort counts as a refusal, and the half-entered row is then cancelled so that the next
    // Insert starts from a settled dataset. Any other exception reaches the caller with that row
    // still pending.
    try {
      q->Post();
      return true;
    } catch (const EAbort&) {
      q->Cancel();
      return false;
    }
  }
};

TEST_F(Alcadas, TiersMayNotOverlapAtTheirInclusiveBounds) {
  const char* sobreposta = "Atenção! Já existe faixa de valor cadastrada para o intervalo informado.!";
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    Abre(f);
    EXPECT_FALSE(f.colAprovarCredito->Visible());
    // The last case relies on the one before it: once 60000..70000 is stored, 50000.01..59999.99
    // must fit in the gap after tier 102, a cent clear of both neighbours.
    const struct {
      double inicial, final;
      bool aceita;
    } casos[] = {
        {5000, 20000, false},      // inside both
        {50000, 60000, false},     // starts at another's final value
        {-10, 0, false},           // ends at another's initial value
        {60000, 70000, true},
        {50000.01, 59999.99, true},
    };
    for (const auto& c : casos) {
      SCOPED_TRACE(std::to_string(c.inicial) + ".." + std::to_string(c.final));
      // An accepted tier must raise no box, so an expectation is queued only for the refusals.
      if (!c.aceita) sessao->ExpectMessage(mtWarning, sobreposta, Buttons({mbOK}));
      EXPECT_EQ(Faixa(f, c.inicial, c.final), c.aceita);
    }
    // 100..50 also falls within tier 101, yet the warning expected is the one about the order of
    // the two values, not the overlap.
    sessao->ExpectMessage(mtWarning, "Atenção! O Valor Final [ 50 ] não pode ser Menor que Valor Inicial [ 100 ].",
                          Buttons({mbOK}));
    EXPECT_FALSE(Faixa(f, 100, 50));
  });
  // Two rows from SetUp plus the two accepted ones; the refused tiers leave nothing behind.
  EXPECT_EQ(Conta("ZELOR_VEN.ALCADA_LIMITE_CREDITO"), "4");
}

// Posting a tier saves the record being edited and keeps it in edit.
TEST_F(Alcadas, ATierPostSavesTheRecordFirst) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    VaiPara(f.DBEdit4);
    ui::testing::EnterText(f.DBEdit4, "4");
    // Clicking into another control leaves DBEdit4, so its text reaches the record before the tier
    // is posted.
    ui::testing::ClickInto(f.DBEdit9);
    Abre(f);
    EXPECT_TRUE(Faixa(f, 60000, 70000));
    // B_Grava has not been clicked, so the 4 can only have reached the table through the tier's
    // post.
    EXPECT_EQ(Texto1("SELECT PERCENTUAL_LIMITE_TROCA FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"), "4");
    EXPECT_EQ(F_ParametrosVenda->MainTable->State(), dsEdit);
    // A record that cannot be saved stops the tier: company 2 has its record already.
    Campo("CODIGO_EMPRESA").SetAsInteger(2);
    // This failure is no EAbort, which Faixa would have turned into false. It passes through,
    // skipping the Cancel there, so the unfinished row has to be cancelled here.
    EXPECT_ANY_THROW(Faixa(f, 80000, 90000));
    f.Qr_Alcada_Limite_Credito->Cancel();
    // The refused company code is still an unsaved change, so leaving asks about it; No drops it.
    sessao->ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
        .Answer(mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(Conta("ZELOR_VEN.ALCADA_LIMITE_CREDITO", "VALOR_INICIAL = 80000"), "0");
}

TEST_F(Alcadas, TierUsersMustBeEmployeesWithAnAccountOncePerTier) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    Abre(f);
    TFDQuery* faixas = f.Qr_Alcada_Limite_Credito;
    TFDQuery* usuarios = f.Qr_Alcada_Limite_Credito_Usuario;
    faixas->First();  // 0 .. 10,000
    Pesquisa(nullptr, "ANA");
    f.SelecionaUsuarioAlcada();
    ASSERT_EQ(usuarios->RecordCount(), 1);
    EXPECT_EQ(usuarios->FieldByName("OPERACAO").AsString(), "A");
    EXPECT_EQ(Conta("ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO", "ID_ALCADA_LIMITE_CREDITO = 101 AND USUARIO = 'ANA'"),
              "1");
    // Typed in lower case, the same user is refused for the same tier…
    usuarios->Append();
    // The warning repeats the name as typed, in lower case, though the stored one is ANA: the
    // comparison ignores case.
    sessao->ExpectMessage(mtWarning, "Usuário ana já cadastrado para a faixa 0 a 10000!", Buttons({mbOK}));
    // Row index 1, since ANA's row is at 0; in the second tier, which has no users yet, the new
    // row is at 0.
    ui::testing::EditCell(f.View_UsuarioAutorizados, 1, f.View_UsuarioAutorizadosUSUARIO, Variant("ana"));
    EXPECT_EQ(f.ValidaUsuario, "S");
    usuarios->Cancel();
    // …as is someone who is no employee with an account.
    usuarios->Append();
    // The refusal left ValidaUsuario at "S", so it is put back by hand before the next entry.
    f.ValidaUsuario = "N";
    sessao->ExpectMessage(mtWarning, "Usuário não cadastrado!", Buttons({mbOK}));
    ui::testing::EditCell(f.View_UsuarioAutorizados, 1, f.View_UsuarioAutorizadosUSUARIO, Variant("zeca"));
    usuarios->Cancel();
    // The next tier takes the same user, stored in upper case.
    faixas->Next();
    usuarios->Append();
    f.ValidaUsuario = "N";
    ui::testing::EditCell(f.View_UsuarioAutorizados, 0, f.View_UsuarioAutorizadosUSUARIO, Variant("ana"));
    EXPECT_EQ(Conta("ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO", "ID_ALCADA_LIMITE_CREDITO = 102 AND USUARIO = 'ANA'"),
              "1");
  });
  // One row for each tier; the refused entries added none.
  EXPECT_EQ(Conta("ZELOR_VEN.ALCADA_LIMITE_CREDITO_USUARIO"), "2");
}

TEST_F(Alcadas, CopyingTheRulesSavesFirstAsksAndGivesTheFourValuesToTheOtherCompanies) {
  // With no tiers and no permissions the first click finds nothing to copy, even though company 1
  // has both flags set.
  Exec("DELETE FROM ZELOR_VEN.ALCADA_LIMITE_CREDITO");
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    Abre(f);
    sessao->ExpectMessage(mtWarning, "Não existe parametrização para ser copiada.", Buttons({mbOK}));
    Click(f.SpB_CopiarRegrasAnaliseCredito);
    Pesquisa(nullptr, "BRUNO");
    Click(f.btnAdicionaAnaliseCredito);
    EXPECT_EQ(Conta("ZELOR_VEN.PERMISSAO_ANALISE_CREDITO", "USUARIO = 'BRUNO' AND SOLICITAR_CREDITO = 0"), "1");
    Pesquisa(nullptr, "BRUNO");
    sessao->ExpectShowMessage("Usuário Já Selecionado, Selecione Outro!");
    // Gone from the table meanwhile, the user is offered again but is still in the list.
    Exec("DELETE FROM ZELOR_VEN.PERMISSAO_ANALISE_CREDITO");
    Click(f.btnAdicionaAnaliseCredito);
    EXPECT_EQ(f.Q_AnaliseCredito->RecordCount(), 1);

    ui::testing::ChooseItem(f.RG_DesbloqueioManualInativos, 2);
    sessao->ExpectMessage(mtConfirmation, "Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?",
                          Buttons({mbYes, mbNo}))
        .Answer(mrNo);
    Click(f.SpB_CopiarRegrasAnaliseCredito);
    // The answer was No, yet company 1's own row holds the 2 chosen above: the save comes before
    // the question.
    EXPECT_EQ(Texto1("SELECT APROVAR_DESBLOQUEIO_INATIVOS FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"), "2");
    // NVL turns null into -1, so an untouched column can be compared as text.
    EXPECT_EQ(Texto1("SELECT NVL(APROVAR_DESBLOQUEIO_INATIVOS, -1) FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 2"),
              "-1");
    sessao->ExpectMessage(mtConfirmation, "Deseja copiar essas regras para todas as filiais relacionadas a essa empresa?",
                          Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    sessao->ExpectMessage(mtInformation, "Copia realizada com sucesso", Buttons({mbOK}));
    Click(f.SpB_CopiarRegrasAnaliseCredito);
  });
  // The 2 is the radio item chosen above and the 1 is the flag written in SetUp, both read in one
  // text.
  EXPECT_EQ(Texto1("SELECT APROVAR_DESBLOQUEIO_INATIVOS || '/' || ALCADA_APROVAR_AVFINANCEIRA FROM ZELOR_VEN.PARAMETROS "
                   "WHERE CODIGO_EMPRESA = 2"),
            "2/1");
}


TEST_F(Alcadas, DeletingAPermissionAsksAndLeavesTheEditorOnItsRecord) {
  Exec("INSERT INTO ZELOR_VEN.PERMISSAO_ANALISE_CREDITO VALUES (900, 0, 1, 1, 'ANA')");
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    Abre(f);
    ASSERT_EQ(f.Q_AnaliseCredito->RecordCount(), 1);
    sessao->ExpectMessage(mtConfirmation, "Deseja excluir registro?", Buttons({mbYes, mbNo})).Answer(mrYes);
    Click(f.btnExcluiAnaliseCredito);
    EXPECT_EQ(Conta("ZELOR_VEN.PERMISSAO_ANALISE_CREDITO"), "0");
    // After the deletion the editor must still point at the list's own dataset and not at the
    // permissions it has just worked on.
    EXPECT_EQ(f.MainTable, F_ParametrosVenda->MainTable);
  });
}


TEST_F(Credito, SituationsNeverRefuseTheReminderAutoTextMustBeOfItsProcess) {
  Exec("INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) "
       "VALUES (1, 5, 'Bloqueado')");
  Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (1, 'Lembrete')");
  Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (7, 'Campanha')");
  // Text 3 belongs to process 1 and text 4 to process 7; that is what gets 4 refused below
  // although it exists.
  Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO) VALUES (3, 'Hoje', 1, 'a')");
  Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO) VALUES (4, 'SMS', 7, 'a')");
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET NOTIFICAR_TITULO_VENCENDO = 1, PROCESSA_AUTO_DESBLOQUEIO = 1 "
       "WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.DBEdit8->Enabled());
    VaiPara(f.chkAlterarSituacaoDesbloqueio);
    Click(f.chkAlterarSituacaoDesbloqueio);
    // No box is queued for the unknown 9: the code passes silently and only the description stays
    // empty.
    Digita(f.DBEdit8, "9", f.DBEdit7);
    EXPECT_TRUE(Campo("DESCRICAO_SITUACAO_DESBLOQUEIO").IsNull());
    Digita(f.DBEdit8, "5", f.DBEdit7);
    EXPECT_EQ(Campo("DESCRICAO_SITUACAO_DESBLOQUEIO").AsString(), "Bloqueado");
    const char* naoLocalizado = "ATENÇÃO! Auto Texto não localizado. Por favor verifique.";
    // The order also shows the name being cleared: 3 brings "Hoje", and the 0 after it, accepted
    // as no text, empties it again.
    const struct {
      const char* codigo;
      bool recusa;
      const char* nome;
    } casos[] = {{"4", true, ""}, {"3", false, "Hoje"}, {"0", false, ""}};
    for (const auto& c : casos) {
      SCOPED_TRACE(c.codigo);
      if (c.recusa) sessao->ExpectMessage(mtWarning, naoLocalizado, Buttons({mbOK}));
      Digita(f.edtAutoTextoLembrete, c.codigo, f.edtHoraLembreteTitulo);
      // The cast gives both branches of the conditional one pointer type. A refusal keeps the
      // focus in the edit; otherwise it reaches the next control.
      EXPECT_EQ(f.ActiveControl(), c.recusa ? static_cast<TWinControl*>(f.edtAutoTextoLembrete) : f.edtHoraLembreteTitulo);
      EXPECT_EQ(Campo("DESC_AUTO_TEXTO_TITULO").AsString(), c.nome);
    }
  });
}


// The largest-debt buttons act only with their box ticked and open their dialogs.
TEST_F(Credito, LargestDebtButtonsOpenTheirDialogsWhileTheirBoxIsTicked) {
  Edita([&](TF_ParametrosVendaDetalhe& f) {
    EXPECT_FALSE(f.btn_Reprocessar->Enabled());
    EXPECT_FALSE(f.btn_EmpresasMEC->Enabled());
    VaiPara(f.chkAtivarAcumulo);
    Click(f.chkAtivarAcumulo);
    Click(f.chkAtivarAcumuloMEC);
    // Each dialog's handler is queued before its button is clicked, since the click returns only
    // once the dialog has closed; the handler closes it with B_Sair.
    sessao->ExpectModal<TF_ParametrosVendaDetalheReprocessarMaiorAcumulo>(
        [](TF_ParametrosVendaDetalheReprocessarMaiorAcumulo& d) { Click(d.B_Sair); });
    Click(f.btn_Reprocessar);
    sessao->ExpectModal<TF_ParametrosVendaDetalheReprocessarMaiorExposicao>(
        [](TF_ParametrosVendaDetalheReprocessarMaiorExposicao& d) { Click(d.B_Sair); });
    Click(f.btn_ReprocessarMEC);
    sessao->ExpectModal<TF_ParametrosVendaDetalheParticipaCreditoCobranca>(
        [](TF_ParametrosVendaDetalheParticipaCreditoCobranca& d) {
          EXPECT_TRUE(d.Q_EmpresaFilial->Active());
          Click(d.B_Sair);
        });
    Click(f.btn_EmpresasMEC);
  });
}

}  // namespace
