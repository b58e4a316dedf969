// Saving sales parameters through the editor: the save-time refusals (box,
// abort, nothing written), what the checks derive, and the database jobs of
// a save as sequences of saves of several companies.
#include <cmath>
#include <functional>

#include "platform/rtl/DateUtils.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_ParametrosVendaDetalhe.h"
#include "sales_parameters/tests/Fixture.h"

namespace {

using ui::testing::Click;

// Saves parameter records of three companies through the editor and checks the refusals, the
// derived columns and the database job queue. Most tests go through Salva, which locates a
// company, opens the editor, applies a change, clicks save and reports whether the editor closed.
// Jobs and Job then read the queue, and Coluna reads the stored record, through the fixture's own
// session. State builds up within a test: each save starts from what earlier ones stored, so the
// order of the saves is part of what is tested. The server clock is frozen so that the next run
// dates can be compared as exact text.
constexpr double kHoje = 46010;  // the server's day; its clock stands at noon

// Holds three companies whose records already satisfy the save checks, so that a test can break
// one rule at a time. The rows that serve as wrong choices, such as the inactive carrier, are also
// prepared here.
class Gravacao : public teste::Banco {
 protected:
  void SetUp() override {
    Banco::SetUp();
    // The base fixture permits companies 1 and 2 to the user. The job tests need a third one that
    // may be edited.
    Exec("INSERT INTO ZELOR_RH.FUNCIONARIO_EMPRESA (SEQUENCIAL_FUNCIONARIO_EMPRESA, CODIGO_FUNCIONARIO, CODIGO_EMPRESA) "
         "VALUES (3, 900, 3)");
    // The settlement kind and the instruction are filled because the save requires them, and 0.25
    // is the hour 06:00 as a fraction of a day. Registration type 1 is the one the user holds.
    for (int e : {1, 2, 3})
      Exec("INSERT INTO ZELOR_VEN.PARAMETROS (CODIGO_EMPRESA, HR_EXECUCAO_MAIOR_ACUMULO, IMPRIME_ETQ_CLIENTE_EXPEDICAO, "
           "CODIGO_BAIXA_CANCELAMENTO_NOTA, CODIGO_INSTRUCAO_CANCELAMENTO, ID_TIPO_CADASTRO) VALUES (" +
           std::to_string(e) + ", 0.25, 'N', 1, 1, 1)");
    Exec("INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (1, 10, 'Varejo')");
    Exec("INSERT INTO ZELOR_FIN.TIPO_CADASTRO (ID_TIPO_CADASTRO, CODIGO, DESCRICAO) VALUES (2, 20, 'Atacado')");
    // The user gets type 1 but not type 2. Choosing code 20 later therefore finds a type that
    // exists but may not be used.
    Exec("INSERT INTO ZELOR_FIN.TIPO_CADASTRO_USUARIO (ID_TIPO_CADASTRO, USUARIO) VALUES (1, 'VENDAS')");
    // The carrier inserted next hangs on this inactive party, and that makes choosing carrier 5 a
    // refusal.
    Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (50, 50, 'Inativa', '2', 0)");
    Exec("INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL) "
         "VALUES (5, 5, 50, 'Transportes Parados')");
    // Operation 'V' marks category 8 as a sale, so it serves as a wrong choice for the transfer
    // category.
    Exec("INSERT INTO ZELOR_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ATIVA, OPERACAO) "
         "VALUES (8, 'Venda', 1, 'V')");
    Exec("INSERT INTO ZELOR.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO) VALUES (1, 'Lembrete')");
    // The reminder tests refer to this text by its key 3, since a reminder without an auto text is
    // refused.
    Exec("INSERT INTO ZELOR.AUTO_TEXTO (ID_AUTO_TEXTO, NOME, ID_PROCESSO_NOTIFICACAO, ASSUNTO) VALUES (3, 'Lembrete', 1, 'Vence hoje')");
    // The clock returns the same moment on every call, noon of day kHoje, however long a test
    // takes. It is set before the library connects.
    db.database->SetClock([] { return kHoje + 0.5; });
    Conecta();
    ui::Create<TF_ParametrosVenda>(Application, &F_ParametrosVenda);
    F_ParametrosVenda->Show();
  }
  // The form is deleted while the library is still loaded, since the base teardown unloads it.
  void TearDown() override {
    delete F_ParametrosVenda;
    F_ParametrosVenda = nullptr;
    Banco::TearDown();
  }
  TField& Campo(const char* nome) { return F_ParametrosVenda->MainTable->FieldByName(nome); }
  std::string Coluna(const std::string& coluna, int empresa) {
    return Texto1("SELECT " + coluna + " FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
  }
  // Lists the job numbers in ascending order with a space between them, such as "500 501 502". An
  // empty queue gives an empty string, so one comparison checks both which jobs exist and that
  // there are no others.
  std::string Jobs() {
    std::string s;
    auto st = db.session->Prepare("SELECT JOB FROM DBA_JOBS ORDER BY JOB");
    st->Execute();
    while (st->Fetch()) s += (s.empty() ? "" : " ") + oracle::ValueToText(st->Get(0));
    return s;
  }
  // The column may be an expression, which the tests use to format NEXT_DATE down to the second.
  std::string Job(int job, const char* coluna) {
    return Texto1(std::string("SELECT ") + coluna + " FROM DBA_JOBS WHERE JOB = " + std::to_string(job));
  }
  // Gives the run date expected for a job created on the frozen day. Day 46010 + 1 is 20/12/2025,
  // so Amanha("06:00") returns "20/12/2025 06:00:00", in the format the tests ask of TO_CHAR.
  static std::string Amanha(const char* hora) {
    return FormatDateTime("dd/mm/yyyy", TDateTime(kHoje + 1)) + " " + hora + ":00";
  }
  // Opens the company's record, changes it, saves. True when the save went
  // through; after a refusal the editor is left without saving.
  bool Salva(int empresa, const std::function<void()>& muda,
             const std::function<void(ui::testing::Session&)>& espera = nullptr,
             const std::function<void(TF_ParametrosVendaDetalhe&)>& depois = nullptr) {
    ui::testing::Session s;
    bool gravou = false;
    // The editor opens on the list's current row, so the table is moved to the company before the
    // button is clicked.
    EXPECT_TRUE(F_ParametrosVenda->MainTable->Locate("CODIGO_EMPRESA", Variant(empresa)));
    s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
      // The change runs with the editor already open, so it can write to the fields and also to
      // the editor's own controls, as the DANFE cases do.
      if (muda) muda();
      // Boxes raised by the save appear during the click below, so they have to be queued just
      // before it.
      if (espera) espera(s);
      Click(f.B_Grava);
      // Whether the modal run has ended right after the click tells a save that went through from
      // one that was refused.
      gravou = f.ModalRunEnded();
      // Called before a refused editor is closed, so a test can still look at the tab that the
      // refusal brought up.
      if (depois) depois(f);
      if (!gravou) {
        // A refusal leaves the changes pending, so leaving asks about them. Answering No drops
        // them, and the next save starts from the stored record.
        s.ExpectMessage(mtConfirmation, "Dados alterados. Deseja gravar o registro?", Buttons({mbYes, mbNo, mbCancel}))
            .Answer(mrNo);
        Click(f.B_Sair);
      }
    });
    Click(F_ParametrosVenda->btnAltera);
    s.Verify();
    // Holds for both outcomes: a save must commit or roll back, and may not leave its transaction
    // open.
    EXPECT_FALSE(Global_Library->DBXConnection->InTransaction());
    return gravou;
  }
  // Switches a kind of job on and gives its hour as text. The two field names go together, and the
  // hour is the text field that the save converts, not the stored fraction.
  void Liga(const char* chave, const char* texto, const char* hora) {
    Campo(chave).SetAsInteger(1);
    Campo(texto).SetAsString(hora);
  }
  ui::UseApplication app{Tarvolib::LibApplication()};
};

// One broken rule: a label for the trace, the change that breaks it, and the box expected in
// reply. The change receives the field lookup as a parameter, so the cases can be lambdas that
// capture nothing from the fixture.
struct Recusa {
  const char* caso;
  std::function<void(TField& (*)(const char*))> muda;
  TMsgDlgType tipo;  // mtCustom: the plain box
  std::string texto;
};

// The same lookup as the fixture's Campo, but as a free function, because a member function cannot
// be passed as the plain function pointer that Recusa::muda takes.
TField& CampoAtual(const char* nome) { return F_ParametrosVenda->MainTable->FieldByName(nome); }

TEST_F(Gravacao, EachBrokenRuleRefusesWithItsBoxAndWritesNothing) {
  const std::string grupoSt =
      "Se algum campo da aba ICMS, Parâmetros para Pagamentos da Guia de ICMS-ST Antecipado estiver preenchido, os "
      "demais também deverão conter valores! ";
  // Starts with a quote because it closes the one opened before the routine's name in the cases
  // that append it.
  const std::string rotinaInvalida = "\" não é válida! Informe o nome de uma rotina do banco de dados "
                                     "(ESQUEMA.PACOTE.ROTINA).";
  // Builds a change with the switch and the hour already valid, so that the routine's name is the
  // one thing left to refuse.
  auto inadimplencia = [](const char* rotina) {
    return [rotina](TField& (*c)(const char*)) {
      c("PROCESSA_BLOQUEIO_AUTOMATICO").SetAsInteger(1);
      c("DESC_HR_EXECUCAO_INADIMPLE").SetAsString("05:00");
      c("ROTINA_BLOQUEIO_INADIMPLENCIA").SetAsString(rotina);
    };
  };
  // The cases sit just outside the limits where there is one: series 919 and 970 around the range
  // 920 to 969, and -1 for day counts. Their accepted neighbours are in the next test.
  const Recusa casos[] = {
      {"romaneio sem dias", [](auto c) { c("LIMITA_DATA_ROMANEIO").SetAsInteger(1); }, mtError,
       "Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0"},
      {"romaneio com dias negativos",
       [](auto c) {
         c("LIMITA_DATA_ROMANEIO").SetAsInteger(1);
         c("DIAS_DATA_ROMANEIO").SetAsInteger(-1);
       },
       mtError, "Verifique! a Quantidade de Dias para Limitar a Data do Romaneio deve ser maior que 0"},
      {"série de entrada 919", [](auto c) { c("SERIE_NFE_ENT_PRODUTOR_RURAL").SetAsString("919"); }, mtError,
       "Série de NF-e Entrada Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"},
      {"série de saída 970", [](auto c) { c("SERIE_NFE_SAI_PRODUTOR_RURAL").SetAsString("970"); }, mtError,
       "Série de NF-e Saída Produtor Rural fora do intervalo permitido (920 a 969)! Por favor, verifique!"},
      {"inatividade sem dias desbloqueado", [](auto c) { c("PROCESSA_BLOQUEIO_INATIVIDADE").SetAsInteger(1); }, mtError,
       "Por Favor preencha o campo \" Desbloqueado a mais de \" na aba Bloqueio / Desbloqueio Cliente"},
      {"sem tipo de baixa", [](auto c) { c("CODIGO_BAIXA_CANCELAMENTO_NOTA").Clear(); }, mtError,
       "É necessário informar o \"Tipo Baixa\", aba Faturamento / Cancelamento Nota. Verifique!"},
      {"danfe só com o início",
       [](auto) { F_ParametrosVendaDetalhe->mmDados->Lines()->SetText("a <inicio_trecho_consumidor_final> b"); },
       mtWarning,
       "Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor final.\r\nA variável "
       "<inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável <final_trecho_consumidor_final> "},
      {"danfe com o fim antes do início",
       [](auto) {
         // Both markers are present here, so the refusal rests on their order and not on a missing
         // one.
         F_ParametrosVendaDetalhe->mmDados->Lines()->SetText(
             "<final_trecho_consumidor_final> x <inicio_trecho_consumidor_final>");
       },
       mtWarning,
       "Atenção: Verifique nos Dados Adicionais DANFE, o trecho de observação para consumidor final.\r\nA variável "
       "<inicio_trecho_consumidor_final> deve estar posicionada ANTES da variável <final_trecho_consumidor_final> "},
      {"abatimento sem tipo de baixa", [](auto c) { c("ABATIMENTO_TITULO_DEVOLUCAO").SetAsInteger(1); }, mtError,
       "Se utiliza Abatimento de Título na Devolução, é necessário informar o Tipo de Baixa!"},
      {"icms-st só com a espécie", [](auto c) { c("CODIGO_ESPECIE_ANT").SetAsString("7"); }, mtError, grupoSt},
      {"categoria de transferência de venda", [](auto c) { c("CATEGORIA_TRANSFERENCIA").SetAsInteger(8); }, mtError,
       "Categoria de Saída de Transferência inválida! "},
      {"ocorrência sem espécie de estorno registrada",
       [](auto c) {
         c("OCORRENCIA_PAGAR_CANCELAMENTO").SetAsInteger(4);
         c("CODIGO_ESPECIE_CREDITO").SetAsInteger(99);  // no such species: left Null
       },
       mtError,
       "Não foi configurado a espécie de estorno do conta corrente agente para os casos de devolução com titulo a "
       "pagar! "},
      {"canhoto com dias negativos",
       [](auto c) {
         c("IMPRIME_CANHOTO_PENDENTE_FAT").SetAsInteger(1);
         c("CANHOTO_PENDENTE_DIAS").SetAsInteger(-1);
       },
       mtError, "ATENÇÃO! A Quantidade de dias Pendentes deverá ser maior ou igual a zero. Por favor verifique."},
      {"transportadora inativada", [](auto c) { c("SEQUENCIAL_TRANSPORTADORA").SetAsInteger(5); }, mtError,
       "Atenção! Essa Transportadora (Guia Parametros Gerais) encontra-se inativada no Sistema. Verificar o Cadastro "
       "de Entidades! "},
      {"lembrete sem auto texto",
       [](auto c) {
         c("NOTIFICAR_TITULO_VENCENDO").SetAsInteger(1);
         c("DESC_HORA_NOTIF_LEMBRETE_TIT").SetAsString("07:30");
       },
       mtWarning, "É Necessário Informar o Auto Texto! Verifique a Aba Lembrete Vencimento."},
      {"cancelamento sem hora",
       [](auto c) {
         c("CANCELAR_AUT_PEDIDOS").SetAsInteger(1);
         // This is the hour mask with nothing typed in it, which has to count as no hour.
         c("DESC_HR_EXECUCAO_CANCEL_PED").SetAsString("__:__");
       },
       mtWarning, "É necessário informar o horário para o cancelamento dos pedidos! Verifique a Aba Pedido."},
      {"rotina com outro comando", inadimplencia("ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA; DELETE FROM X"), mtError,
       "A Rotina de Bloqueio por Inadimplência \"ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA; DELETE FROM X" +
           rotinaInvalida},
      {"rotina com espaço", inadimplencia("ZELOR_FIN.PKG CLIENTE.BLOQUEIO"), mtError,
       "A Rotina de Bloqueio por Inadimplência \"ZELOR_FIN.PKG CLIENTE.BLOQUEIO" + rotinaInvalida},
      {"rotina que o banco não conhece", inadimplencia("ZELOR_FIN.PKG_CLIENTE.NAO_EXISTE"), mtError,
       "A Rotina de Bloqueio por Inadimplência \"ZELOR_FIN.PKG_CLIENTE.NAO_EXISTE" + rotinaInvalida},
      {"safe trace incompleto", [](auto c) { c("INTEGRA_SAFE_TRACE").SetAsInteger(1); }, mtWarning,
       "Atenção! O parâmetro Realiza Integração Safe Trace está marcado, portando é necessário preencher todos os "
       "campos referênte a Integração e adicionar os clientes que ativos na integração. "},
      {"maior exposição sem hora", [](auto c) { c("PROCESSA_MAIOR_EXPOSICAO").SetAsInteger(1); }, mtWarning,
       "É necessário informar o horário para o JOB de Maior Exposição Cliente! Verifique na aba \"Maior Acúmulo "
       "(CISP) / Maior Exposição Cliente\"."},
      {"tipo de cadastro desconhecido", [](auto c) { c("CODIGO_TIPO_CADASTRO").SetAsString("99"); }, mtCustom,
       "Tipo Cadastro não encontrado!"},
      {"horário de pedidos igual",
       [](auto c) {
         c("ATIVA_HORARIO_PEDIDOS").SetAsInteger(1);
         c("HORA_INICIAL").SetAsFloat(0.5);
         c("HORA_FINAL").SetAsFloat(0.5);
       },
       mtError, "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!"},
      {"horário de pedidos invertido",
       [](auto c) {
         c("ATIVA_HORARIO_PEDIDOS").SetAsInteger(1);
         // 0.75 is 18:00 and 0.5 is 12:00, so the window would end before it starts.
         c("HORA_INICIAL").SetAsFloat(0.75);
         c("HORA_FINAL").SetAsFloat(0.5);
       },
       mtError, "Atenção! Hora inicial não pode ser maior que a hora final, por favor verifique."},
      {"liberação de preço sem auto texto", [](auto c) { c("UTILIZA_NOTIFICACAO_LIB_PRECO").SetAsInteger(1); },
       mtError,
       "Atenção! Não foi informado o auto texto da notificação de Agente de Vendas na Liberação de Preço Pedido, por "
       "favor verifique!"},
      {"controle de faturamento amanhã",
       [](auto c) {
         c("ATIVAR_CONTROLE_DT_FATURAMENTO").SetAsInteger(1);
         c("DATA_INICIO_CONTROLE_FAT").SetAsDateTime(TDateTime(Date().Val + 1));
       },
       mtError,
       "A Data informada para o Controle de Data de Faturamento é inválida, porque é maior que a data atual!"},
      {"conta corrente flex sem início", [](auto c) { c("CONTA_CORRENTE_FLEX_UTILIZA").SetAsInteger(1); }, mtWarning,
       "Atenção! É necessário informar a Data Início da Conta Corrente Flex. Por favor verifique"},
  };
  for (const Recusa& r : casos) {
    SCOPED_TRACE(r.caso);
    const bool gravou = Salva(
        1,
        [&] {
          // A valid change made beside the broken one. If the refused save wrote anything of the
          // record, 77 would show up in the column, which has to stay empty.
          CampoAtual("PERCENTUAL_LIMITE_TROCA").SetAsFloat(77);
          r.muda(&CampoAtual);
        },
        [&](ui::testing::Session& s) {
          // mtCustom marks a message shown without a type, which the session expects through a
          // different call.
          if (r.tipo == mtCustom)
            s.ExpectShowMessage(r.texto);
          else
            s.ExpectMessage(r.tipo, r.texto, Buttons({mbOK}));
        });
    EXPECT_FALSE(gravou);
    EXPECT_EQ(Coluna("PERCENTUAL_LIMITE_TROCA", 1), "");
    // Some cases switch on a kind that has a job, so the queue is checked as well as the record.
    EXPECT_EQ(Jobs(), "");
  }
}

TEST_F(Gravacao, EdgeValuesThatPassAndWhatTheSaveDerives) {
  // The row belongs to parameter record 1, and it is what separates company 1 from company 2 in
  // the VISUALIZAR_TIPO_AGENTE checks below.
  Exec("INSERT INTO ZELOR_VEN.PERMISSAO_TIPO_AGENTE (ID_PERMISSAO_TIPO_AGENTE, ID_PARAMETRO) VALUES (1, 1)");
  // The accepted side of the limits: one day, the series 920 and 969 themselves, zero days and
  // today's date.
  const std::vector<std::pair<const char*, std::function<void()>>> passam = {
      {"romaneio com um dia",
       [&] {
         Campo("LIMITA_DATA_ROMANEIO").SetAsInteger(1);
         Campo("DIAS_DATA_ROMANEIO").SetAsInteger(1);
       }},
      {"séries nos limites",
       [&] {
         Campo("SERIE_NFE_ENT_PRODUTOR_RURAL").SetAsString("920");
         Campo("SERIE_NFE_SAI_PRODUTOR_RURAL").SetAsString("969");
       }},
      {"canhoto com zero dias",
       [&] {
         Campo("IMPRIME_CANHOTO_PENDENTE_FAT").SetAsInteger(1);
         Campo("CANHOTO_PENDENTE_DIAS").SetAsInteger(0);
       }},
      {"controle de faturamento hoje",
       [&] {
         Campo("ATIVAR_CONTROLE_DT_FATURAMENTO").SetAsInteger(1);
         Campo("DATA_INICIO_CONTROLE_FAT").SetAsDateTime(Date());
       }},
      {"danfe só com o fim",
       [&] { F_ParametrosVendaDetalhe->mmDados->Lines()->SetText("x <final_trecho_consumidor_final>"); }},
  };
  // These saves succeed, so their values pile up on company 1's record and have to be valid
  // together.
  for (const auto& [caso, muda] : passam) {
    SCOPED_TRACE(caso);
    EXPECT_TRUE(Salva(1, muda));
  }
  // Inactivity on without an hour: stored as midnight, and its job created at it.
  ASSERT_TRUE(Salva(1, [&] {
    Campo("PROCESSA_BLOQUEIO_INATIVIDADE").SetAsInteger(1);
    Campo("QUANTIDADE_DIAS_DESBLOQUEADO").SetAsInteger(30);
    Campo("ULTIMA_COMPRA_REALIZADA").SetAsInteger(60);
    // The hour is cleared on purpose: inactivity accepts a missing hour and stores 0, unlike the
    // cancellation of orders, which is refused without one.
    Campo("HORA_BLOQUEIO_INATIVIDADE").Clear();
  }));
  EXPECT_EQ(Coluna("HORA_BLOQUEIO_INATIVIDADE", 1), "0");
  // The queue was empty until now, so the first job created gets number 1.
  EXPECT_EQ(Coluna("NUMERO_JOB_INATIVIDADE", 1), "1");
  // The body is compared character by character, spaces included. It sets company 1 before it
  // calls the routine.
  EXPECT_EQ(Job(1, "WHAT"),
            " begin      zelor.pkg_zelor.Set_Empresa(1 ) ;      zelor_fin.pkg_cliente.bloqueio_inatividade;     "
            "COMMIT;        end;             ");
  EXPECT_EQ(Coluna("VISUALIZAR_TIPO_AGENTE", 1), "1");
  EXPECT_EQ(Coluna("VISUALIZAR_TIPO_AGENTE", 2), "");
  // A registration type the user does not hold: warned, saved with the old one.
  ASSERT_TRUE(Salva(
      1, [&] { Campo("CODIGO_TIPO_CADASTRO").SetAsString("20"); },
      [](ui::testing::Session& s) {
        s.ExpectMessage(mtWarning, "Você não possui Permissão para Alterar o Tipo Cadastro!", Buttons({mbOK}));
      }));
  EXPECT_EQ(Coluna("ID_TIPO_CADASTRO", 1), "1");
}

// The user types codes, while the record stores the keys of the rows found. Each key here differs
// from its code, such as code 4 with key 40 or code 450 with key 45, so a code stored in place of
// a key would be noticed.
TEST_F(Gravacao, HiddenKeysAreDerivedFromTheTypedCodes) {
  Exec("INSERT INTO ZELOR_FIN.SITUACAO_CLIENTE (SEQUENCIAL_SITUACAO_CLIENTE, CODIGO_SITUACAO, DESCRICAO) VALUES (40, 4, 'Bloqueado')");
  Exec("INSERT INTO ZELOR_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (41, 5, 'Guia')");
  Exec("INSERT INTO ZELOR_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CODIGO_EMPRESA) VALUES (42, '777', 'ICMS', 1)");
  Exec("INSERT INTO ZELOR_FIN.ESPECIE_COMISSAO (SEQUENCIAL_ESPECIE_COMISSAO, CODIGO_ESPECIE, NOME) VALUES (43, 6, 'Estorno')");
  Exec("INSERT INTO ZELOR_FRO.CATEGORIA_VIAGEM (ID_CATEGORIA_VIAGEM, CODIGO, DESCRICAO) VALUES (44, 7, 'Longa')");
  Exec("INSERT INTO ZELOR_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ATIVA) VALUES (45, 450, 'Emitente', '3', 1)");
  Exec("INSERT INTO ZELOR_VEN.TRANSPORTADORA (CODIGO_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, "
       "GERAR_CONHECIMENTO_TRANSPORTE) VALUES (6, 6, 45, 'Emitente', 1)");
  // The key is filled beforehand so that clearing its code has something to remove. Without this
  // the empty result would prove nothing.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET SITUACAO_CLIENTE_INATIVO = 40 WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  ASSERT_TRUE(Salva(1, [&] {
    Campo("CODIGO_SITUACAO").SetAsInteger(4);
    Campo("CODIGO_SITUACAO_INATIVO").Clear();
    Campo("CODIGO_ESPECIE").SetAsInteger(5);
    // The antecipated ICMS-ST fields form a group that must be filled as a whole, so company,
    // account, species and cost object are set together.
    Campo("EMPRESA_LOCAL_ICMSST_ANT").SetAsInteger(1);
    Campo("CONTA").SetAsInteger(777);
    Campo("CODIGO_ESPECIE_ANT").SetAsInteger(5);
    Campo("OBJETO_CUSTO_ICMSST_ANT").SetAsInteger(1);
    Campo("CODIGO_ESPECIE_CREDITO").SetAsInteger(6);
    Campo("CODIGO_CATEGORIA_VIAGEM").SetAsInteger(7);
    Campo("CODIGO_EMITENTE").SetAsInteger(450);
  }));
  // The last two columns are not set by this test. They show what the save leaves in a field that
  // nobody filled.
  const std::pair<const char*, const char*> esperado[] = {
      {"SITUACAO_CLIENTE_AUTO_BLOQUEIO", "40"}, {"SITUACAO_CLIENTE_INATIVO", ""},     {"ESPECIE_TITULO_ICMS", "41"},
      {"ESPECIE_TITULO_ICMSST_ANT", "41"},      {"CONTA_CONTABIL_ICMSST_ANT", "42"},  {"ESPECIE_COMISSAO_CANCELAMENTO", "43"},
      {"ID_CATEGORIA_VIAGEM", "44"},            {"EMITENTE_ID_ENTIDADE", "45"},       {"VALIDA_LINHA_PROD_PEDIDO_WEB", "0"},
      {"LIMITE_QUEBRA_PESO", "0"},
  };
  for (const auto& [coluna, valor] : esperado) EXPECT_EQ(Coluna(coluna, 1), valor) << coluna;
  // An issuer that does not issue transport documents is not found.
  Exec("UPDATE ZELOR_VEN.TRANSPORTADORA SET GERAR_CONHECIMENTO_TRANSPORTE = 0 WHERE CODIGO_TRANSPORTADORA = 6");
  // The issuer is still on the record from the save above. Changing an unrelated field is enough
  // to have it looked up again, and now it no longer qualifies.
  EXPECT_FALSE(Salva(1, [&] { Campo("PERCENTUAL_LIMITE_TROCA").SetAsFloat(3); }, [](ui::testing::Session& s) {
    s.ExpectMessage(mtWarning, "ATENÇÃO! Emitente não localizado, por favor verifique!", Buttons({mbOK}));
  }));
}

// The commitment and entry-category rules hold only under the unified chart of accounts.
TEST_F(Gravacao, CommitmentAndEntryCategoryChecksRunOnlyUnderTheUnifiedChart) {
  // Commitment 11 meets the rule, while 12 differs from it in the financial type. Category 13
  // exists but is inactive.
  Exec("INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (11, 1, 1)");
  Exec("INSERT INTO ZELOR_GER.EMPENHO (CODIGO_EMPENHO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES (12, 1, 0)");
  Exec("INSERT INTO ZELOR_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, ATIVA) VALUES (13, 0)");
  auto errado = [&] {
    Campo("EMPENHO_FRETE").SetAsInteger(12);
    Campo("CATEGORIA_ENTRADA").SetAsInteger(13);
  };
  // With the unified chart off these wrong values are accepted and stored. Commitment 12 and
  // category 13 therefore stay on company 1's record for the cases below.
  EXPECT_TRUE(Salva(1, errado));
  Exec("UPDATE ZELOR.CONFIG_ZELOR SET PLANO_CONTAS_UNIFICADO = 1");
  struct Caso {
    std::function<void()> muda;
    std::string texto;
  };
  // Since 12 and 13 are already stored, several rules are broken at once, and the box shows which
  // check comes first: the ICMS commitment before the categories, the freight sale category before
  // the entry one, and the freight commitment last.
  const Caso casos[] = {
      {[&] { Campo("EMPENHO_ICMS").SetAsInteger(99); },
       "Conta Contábil ICMS inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de "
       "Plano de Contas! "},
      {[&] { Campo("CATEGORIA_FRETE_VENDA").SetAsInteger(14); }, "Categoria de Entrada de venda não está ativa! "},
      {[&] { Campo("CATEGORIA_ENTRADA").SetAsInteger(13); }, "Categoria de Entrada não está ativa! "},
      {[&] {
         // A valid ICMS commitment and no entry category leave the stored freight commitment 12 as
         // the one thing to refuse.
         Campo("EMPENHO_ICMS").SetAsInteger(11);
         Campo("CATEGORIA_ENTRADA").Clear();
       },
       "Conta Contábil Frete inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de "
       "Plano de Contas! "},
  };
  for (const Caso& c : casos)
    EXPECT_FALSE(Salva(
        1,
        [&] {
          Campo("PERCENTUAL_LIMITE_TROCA").SetAsFloat(9);
          c.muda();
        },
        [&](ui::testing::Session& s) {
      s.ExpectMessage(mtError, c.texto, Buttons({mbOK}));
    })) << c.texto;
  // Removing the stored freight commitment and category clears the last obstacles, so the same
  // record can be saved under the unified chart.
  EXPECT_TRUE(Salva(1, [&] {
    Campo("EMPENHO_ICMS").SetAsInteger(11);
    Campo("CATEGORIA_ENTRADA").Clear();
    Campo("EMPENHO_FRETE").Clear();
  }));
}

TEST_F(Gravacao, QuotaDaysRefusalShowsTheInvoicingTab) {
  // The limit is switched on without a number of days. The last callback looks at the active tab
  // while the refused editor is still open.
  EXPECT_FALSE(Salva(
      1, [&] { Campo("COTA_FATURAMENTO_ATE").SetAsInteger(1); },
      [](ui::testing::Session& s) {
        s.ExpectMessage(mtWarning,
                        "ATENÇÃO! A Quantidade de Dias de Limitar Cota de Faturamento deverá ser maior que zero. Por "
                        "favor verifique.",
                        Buttons({mbOK}));
      },
      [](TF_ParametrosVendaDetalhe& f) { EXPECT_EQ(f.PageControl1->ActivePage(), f.tsFaturamento); }));
}

// The other companies that use a kind, each part of the union under its letter.
TEST_F(Gravacao, OtherCompaniesUsingAKindAreFoundByItsLetter) {
  // Five kinds get an hour of their own, from 1/24 to 5/24 of a day, so the hour returned tells
  // which part of the union answered. The reminder is switched on without an hour.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET NOTIFICAR_TITULO_VENCENDO = 1, CANCELAR_AUT_PEDIDOS = 1, "
       "HR_EXECUCAO_JOB_CANCEL_PEDIDO = 1/24, ATIVA_POLITICA_PONTUALIDADE = 1, HR_EXECUCAO_JOB_PONTUALIDADE = 2/24, "
       "PROCESSA_BLOQUEIO_INATIVIDADE = 1, HORA_BLOQUEIO_INATIVIDADE = 3/24, PROCESSA_BLOQUEIO_AUTOMATICO = 1, "
       "HORA_BLOQUEIO_INADIMPLENCIA = 4/24, PROCESSA_MAIOR_ACUMULO = 1, HR_EXECUCAO_MAIOR_ACUMULO = 5/24 "
       "WHERE CODIGO_EMPRESA IN (1, 2)");
  TFDQuery& q = *F_ParametrosVenda->Q_ValidaJob;
  const std::pair<char, const char*> casos[] = {{'N', ""},      {'P', "01:00"}, {'T', "02:00"},
                                                {'I', "03:00"}, {'D', "04:00"}, {'M', "05:00"}};
  for (const auto& [letra, hora] : casos) {
    SCOPED_TRACE(letra);
    q.Close();
    // This is the company that asks, which the query leaves out of its answer. That is why one row
    // is expected although two companies have the kind on.
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(1);
    q.ParamByName("TIPO").SetAsString(std::string(1, letra));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 1);  // company 2; company 3 has the kind off
    // The parts of the union share their column names, so this column carries the hour of
    // whichever kind was asked for, not just that of the cancellation.
    EXPECT_EQ(q.FieldByName("DESC_HR_EXECUCAO_CANCEL_PED").AsString(), hora);
    if (letra == 'N') {
      EXPECT_EQ(q.FieldByName("HORARIO_JOB").AsFloat(), 1);
    }
  }
}

TEST_F(Gravacao, SafeTraceOffResetsTheCustomersOnlyWhenNoOtherCompanyIntegrates) {
  Exec("INSERT INTO ZELOR_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, SEQUENCIAL_SITUACAO_CLIENTE, "
       "ESPECIE_PAGAMENTO, TIPO_TROCA, ATIVO_SAFE_TRACE) VALUES (7, 900, 'Cliente', 1, 1, 1, 1)");
  // Company 2 integrates while company 1 does not, so the first save of company 1 must leave the
  // customer active.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1 WHERE CODIGO_EMPRESA = 2");
  auto ativo = [&] { return Texto1("SELECT ATIVO_SAFE_TRACE FROM ZELOR_FIN.CLIENTE WHERE CODIGO_CLIENTE = 7"); };
  ASSERT_TRUE(Salva(1, [&] { Campo("HOST_SAFE_TRACE").SetAsString("h"); }));
  EXPECT_EQ(ativo(), "1");
  EXPECT_EQ(Coluna("HOST_SAFE_TRACE", 1), "");  // cleared while off
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 0 WHERE CODIGO_EMPRESA = 2");
  // Nothing is changed in this save. With company 2 switched off as well, the save alone is enough
  // to reset the customer.
  ASSERT_TRUE(Salva(1, nullptr));
  EXPECT_EQ(ativo(), "0");
}

// The cancellation job shared by three companies, with company 1's own
// exposure job beside it, and a job of another routine already queued.
TEST_F(Gravacao, SharedJobIsCreatedJoinedRetimedAndDroppedByTheLastCompany) {
  // A job that the sales parameters know nothing about. It must survive the whole sequence, and it
  // makes the next numbers start at 501.
  Exec("BEGIN DBMS_JOB.ISUBMIT(500, 'begin null; end;', SYSDATE, 'SYSDATE + 1'); END;");
  // 0.125 of a day is 03:00. The switch is set by SQL, so no exposure job exists until company 1
  // is next saved.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET PROCESSA_MAIOR_EXPOSICAO = 1, HR_EXECUCAO_MAIOR_EXPOSICAO = 0.125 "
       "WHERE CODIGO_EMPRESA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  const char* const corpo = " begin      ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES;     COMMIT;        end;             ";

  // One save creates two jobs, the shared cancellation job as 501 and then company 1's exposure
  // job as 502.
  ASSERT_TRUE(Salva(1, [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "06:00"); }));
  EXPECT_EQ(Jobs(), "500 501 502");
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 1), "501");
  EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HR_EXECUCAO_JOB_CANCEL_PEDIDO)", 1), "06:00");
  EXPECT_EQ(Job(501, "WHAT"), corpo);
  // 06:00 is 6/24 = 0.25 of a day. Counting from the start of the day keeps the hour from drifting
  // with the moment at which the job ran.
  EXPECT_EQ(Job(501, "INTERVAL"), "trunc(SYSDATE) + 1 +  0.25");
  EXPECT_EQ(Job(501, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("06:00"));
  EXPECT_EQ(Coluna("NUMERO_JOB_MAIOR_EXPOSICAO", 1), "502");
  EXPECT_EQ(Job(502, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("03:00"));

  // Same hour as it kept: joins the job. (A record without an hour would
  // count its hour as changed and re-time the job.)
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET HR_EXECUCAO_JOB_CANCEL_PEDIDO = 0.25 WHERE CODIGO_EMPRESA = 2");
  // The hour was written by SQL, so the list is read again. Otherwise the editor would still
  // compare against the record without an hour.
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  ASSERT_TRUE(Salva(2, [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "06:00"); }));
  EXPECT_EQ(Jobs(), "500 501 502");
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 2), "501");

  // Another hour: asked; No keeps everything.
  const std::string pergunta = "Atenção! Já existe um outro JOB cadastrado no horário: 06:00  , desejá realmente alterar o horário do JOB?";
  auto outraHora = [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "07:00"); };
  // Company 3 has no number yet, but 07:00 clashes with the hour that the others use. Answering No
  // refuses the save as a whole.
  EXPECT_FALSE(Salva(3, outraHora, [&](ui::testing::Session& s) {
    s.ExpectMessage(mtConfirmation, pergunta, Buttons({mbYes, mbNo})).Answer(mrNo);
  }));
  EXPECT_EQ(Jobs(), "500 501 502");
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 3), "");
  EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HR_EXECUCAO_JOB_CANCEL_PEDIDO)", 1), "06:00");

  // Yes: the others take the hour and the number in hand; the job is re-timed under a new number.
  ASSERT_TRUE(Salva(3, outraHora, [&](ui::testing::Session& s) {
    s.ExpectMessage(mtConfirmation, pergunta, Buttons({mbYes, mbNo})).Answer(mrYes);
  }));
  // Job 501 is gone and 503 does its work at the new hour. The other two jobs keep their numbers.
  EXPECT_EQ(Jobs(), "500 502 503");
  EXPECT_EQ(Job(503, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("07:00"));
  // 7/24 of a day. The body is SQL text, so the number needs a decimal point whatever the local
  // separator is.
  EXPECT_EQ(Job(503, "INTERVAL"), "trunc(SYSDATE) + 1 +  0.291666666666667");  // with a decimal comma too
  // The copy to the other companies happens before the job is made again. They get the new hour
  // but still hold number 501, until a save of their own.
  for (int e : {1, 2}) {
    EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", e), "501");
    EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HR_EXECUCAO_JOB_CANCEL_PEDIDO)", e), "07:00");
  }
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 3), "503");

  // Company 1's next save finds the job through company 3's number; its exposure job is made again.
  ASSERT_TRUE(Salva(1, nullptr));
  // The number held so far was the outdated 501, so 503 can have come only from the company that
  // has the current one.
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 1), "503");
  EXPECT_EQ(Jobs(), "500 502 503");

  // Off on one company: only its number goes; off on the last: the job goes.
  auto desliga = [&] { Campo("CANCELAR_AUT_PEDIDOS").SetAsInteger(0); };
  ASSERT_TRUE(Salva(1, desliga));
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 1), "");
  ASSERT_TRUE(Salva(2, desliga));
  // Company 3 still uses the cancellation job, so 503 stays although two companies have left it.
  EXPECT_EQ(Jobs(), "500 502 503");
  // The last user leaves and 503 is dropped. The foreign job 500 and the exposure job 502 are not
  // affected.
  ASSERT_TRUE(Salva(3, desliga));
  EXPECT_EQ(Jobs(), "500 502");
}

// A new record takes the existing job's number; its other hour, confirmed,
// goes to the other companies, but the job keeps its time.
TEST_F(Gravacao, NewRecordJoinsTheSharedJobWithoutRetimingIt) {
  // Company 2 creates the shared job at 06:00. It gets number 1, since the queue is empty here.
  ASSERT_TRUE(Salva(2, [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "06:00"); }));
  ASSERT_EQ(Jobs(), "1");
  // Company 3 needs to be without a record, and the session needs to be on it, so that the new
  // record is saved for company 3 without a clash.
  Exec("DELETE FROM ZELOR_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 3");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  Tarvolib::SetEmpresa(3);
  ui::testing::Session s;
  s.ExpectModal<TF_ParametrosVendaDetalhe>([&](TF_ParametrosVendaDetalhe& f) {
    ui::testing::ChooseTab(f.PageControl1, f.tsCreditoCobranca);
    ui::testing::ChooseTab(f.pgcCredito, f.pgcCredito->Pages(1));
    ui::testing::Check(f.chkAtivarAcumulo, true);  // the hour edit is off until then
    ui::testing::EnterText(f.edtHrExec, "06:00");
    ui::testing::ClickInto(f.DBLookupComboBox1);
    teste::CamposObrigatorios(*F_ParametrosVenda->MainTable);
    // 07:00 differs from the hour of the existing job, so the save asks, just as it does when a
    // record is changed.
    Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "07:00");
    s.ExpectMessage(mtConfirmation,
                    "Atenção! Já existe um outro JOB cadastrado no horário: 06:00  , desejá realmente alterar o horário "
                    "do JOB?",
                    Buttons({mbYes, mbNo}))
        .Answer(mrYes);
    Click(f.B_Grava);
    EXPECT_TRUE(f.ModalRunEnded());
  });
  Click(F_ParametrosVenda->btnNovo);
  s.Verify();
  EXPECT_EQ(Jobs(), "1");
  // The job still runs at 06:00, while company 2's record now says 07:00. A changed record would
  // have had the job made again.
  EXPECT_EQ(Job(1, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("06:00"));
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 3), "1");
  EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HR_EXECUCAO_JOB_CANCEL_PEDIDO)", 2), "07:00");
}

TEST_F(Gravacao, ReminderIsOneJobWhoseHourEveryCompanyShares) {
  // The reminder is refused without an auto text, so the three records get the one from the setup.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ID_AUTO_TEXTO = 3");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  ASSERT_TRUE(Salva(1, [&] { Liga("NOTIFICAR_TITULO_VENCENDO", "DESC_HORA_NOTIF_LEMBRETE_TIT", "07:30"); }));
  EXPECT_EQ(Jobs(), "200001");
  // 07:30 is 7.5/24 = 0.3125 of a day.
  EXPECT_EQ(Job(200001, "INTERVAL"), "trunc(SYSDATE) + 1 +  0.3125");
  EXPECT_EQ(Job(200001, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("07:30"));
  EXPECT_EQ(Job(200001, "WHAT"),
            " begin      ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA;     COMMIT;        end;             ");

  // No question is queued here: the reminder's new hour replaces the old one without asking. The
  // job is re-timed under the same number, and company 1 receives the hour too.
  ASSERT_TRUE(Salva(2, [&] { Liga("NOTIFICAR_TITULO_VENCENDO", "DESC_HORA_NOTIF_LEMBRETE_TIT", "08:00"); }));
  EXPECT_EQ(Jobs(), "200001");
  EXPECT_EQ(Job(200001, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("08:00"));
  EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HORA_NOTIFICACAO_LEMBRETE_TIT)", 1), "08:00");

  auto desliga = [&] { Campo("NOTIFICAR_TITULO_VENCENDO").SetAsInteger(0); };
  ASSERT_TRUE(Salva(1, desliga));
  // Company 2 still wants the reminder, so the job stays until that company switches it off as
  // well.
  EXPECT_EQ(Jobs(), "200001");
  ASSERT_TRUE(Salva(2, desliga));
  EXPECT_EQ(Jobs(), "");
}

// The typed hour as the save reads it: characters 1-2 and 4-5, 0 when either is no number.
TEST_F(Gravacao, HourTextsAsTheJobsReadThem) {
  // Hours and minutes are added up without a range check: 24:00 is a whole day, 12:60 is 12 hours
  // plus 60 minutes and so 13:00, and 00:01 is the smallest hour that does not count as missing.
  const std::pair<const char*, const char*> casos[] = {{"24:00", "24:00"}, {"12:60", "13:00"}, {"00:01", "00:01"}};
  for (const auto& [texto, hora] : casos) {
    SCOPED_TRACE(texto);
    ASSERT_TRUE(Salva(1, [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", texto); }));
    EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HR_EXECUCAO_JOB_CANCEL_PEDIDO)", 1), hora);
    // No space in the list means that there are not two numbers in it, so re-timing replaced the
    // job and did not add one.
    EXPECT_EQ(Jobs().find(' '), std::string::npos);  // one job, re-timed
  }
  // In "6:30" the first two characters are "6:", which is no number, so the hour becomes 0 like
  // the other three. An hour of 0 is refused as missing, which is why midnight cannot be typed for
  // this job.
  for (const char* texto : {"6:30", "__:__", "ab:cd", ""}) {
    SCOPED_TRACE(texto);
    EXPECT_FALSE(Salva(1, [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", texto); },
                       [](ui::testing::Session& s) {
                         s.ExpectMessage(mtWarning,
                                         "É necessário informar o horário para o cancelamento dos pedidos! Verifique a "
                                         "Aba Pedido.",
                                         Buttons({mbOK}));
                       }));
  }
}

// Switched off, the exposure routine must stop running: its job goes and none is made.
TEST_F(Gravacao, ExposureJobIsRemadeAtEverySaveAndDroppedWhenOff) {
  auto liga = [&] { Liga("PROCESSA_MAIOR_EXPOSICAO", "DESC_HR_EXECUCAO_MEC", "05:00"); };
  ASSERT_TRUE(Salva(2, liga));
  EXPECT_EQ(Jobs(), "1");
  EXPECT_EQ(Coluna("NUMERO_JOB_MAIOR_EXPOSICAO", 2), "1");
  EXPECT_EQ(Job(1, "WHAT"),
            " begin        zelor_fin.pkg_cliente_acumulo_debito.calcula_maior_exposicao(p_cliente => :p_cliente, "
            "p_data_base => :p_data_base);    COMMIT;  end;      ");
  // Moves the run date to the frozen noon of today. If the next save left the job alone, this date
  // would remain, so finding tomorrow at 05:00 shows that the job was made again.
  Exec("BEGIN DBMS_JOB.NEXT_DATE(1, SYSDATE); END;");
  ASSERT_TRUE(Salva(2, nullptr));
  EXPECT_EQ(Jobs(), "1");
  EXPECT_EQ(Job(1, "TO_CHAR(NEXT_DATE, 'DD/MM/YYYY HH24:MI:SS')"), Amanha("05:00"));  // made again
  // Switching off has to remove the job and also clear the number kept on the record.
  ASSERT_TRUE(Salva(2, [&] { Campo("PROCESSA_MAIOR_EXPOSICAO").SetAsInteger(0); }));
  EXPECT_EQ(Jobs(), "");
  EXPECT_EQ(Coluna("NUMERO_JOB_MAIOR_EXPOSICAO", 2), "");
}

// A refusal after the jobs ran takes back the drops, the creations and the copies to the other companies.
TEST_F(Gravacao, RefusalAfterTheJobStepsLeavesQueueAndOtherRecordsAsBefore) {
  // Company 2's job and record are what the refused save of company 1 must leave as they are.
  ASSERT_TRUE(Salva(2, [&] { Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "06:00"); }));
  ASSERT_EQ(Jobs(), "1");
  EXPECT_FALSE(Salva(
      1,
      [&] {
        // The three changes reach different stages of the save: a shared job to re-time, a job of
        // the company's own to create, and last the equal order hours, which cause the refusal.
        Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "07:00");
        Liga("PROCESSA_BLOQUEIO_AUTOMATICO", "DESC_HR_EXECUCAO_INADIMPLE", "05:00");
        Campo("ATIVA_HORARIO_PEDIDOS").SetAsInteger(1);
        Campo("HORA_INICIAL").SetAsFloat(0.5);
        Campo("HORA_FINAL").SetAsFloat(0.5);
      },
      [](ui::testing::Session& s) {
        // The question belongs to the job steps and is expected before the error. So the jobs have
        // already been changed when the rule on the order hours stops the save.
        s.ExpectMessage(mtConfirmation,
                        "Atenção! Já existe um outro JOB cadastrado no horário: 06:00  , desejá realmente alterar o "
                        "horário do JOB?",
                        Buttons({mbYes, mbNo}))
            .Answer(mrYes);
        s.ExpectMessage(mtError, "Horário Inicial e Horário Final não podem ser iguais. Por favor verifique!",
                        Buttons({mbOK}));
      }));
  // One job, still number 1, means that the drop and both creations were taken back. The two
  // checks on company 2 show the same for the copied hour and number.
  EXPECT_EQ(Jobs(), "1");
  EXPECT_EQ(Coluna("ZELOR.CONVERTE_NUMERO_EM_HORAS(HR_EXECUCAO_JOB_CANCEL_PEDIDO)", 2), "06:00");
  EXPECT_EQ(Coluna("NUMERO_JOB_CANCEL_PEDIDO", 2), "1");
  EXPECT_EQ(Coluna("CANCELAR_AUT_PEDIDOS", 1), "");
}

// Every body the queue holds parses and names routines the database has.
TEST_F(Gravacao, StoredBodiesParseAndNameKnownRoutines) {
  // The reminder needs an auto text, and the inactivity block needs its day counts. They are
  // filled here so that the save below can switch on the seven kinds together.
  Exec("UPDATE ZELOR_VEN.PARAMETROS SET ID_AUTO_TEXTO = 3, QUANTIDADE_DIAS_DESBLOQUEADO = 1, ULTIMA_COMPRA_REALIZADA = 1");
  F_ParametrosVenda->btnLocalizaClick(nullptr);
  ASSERT_TRUE(Salva(1, [&] {
    Liga("NOTIFICAR_TITULO_VENCENDO", "DESC_HORA_NOTIF_LEMBRETE_TIT", "07:30");
    Liga("CANCELAR_AUT_PEDIDOS", "DESC_HR_EXECUCAO_CANCEL_PED", "06:00");
    Liga("ATIVA_POLITICA_PONTUALIDADE", "DESC_HR_EXECUCAO_PONTUALIDADE", "01:00");
    Liga("PROCESSA_BLOQUEIO_INATIVIDADE", "DESC_HR_EXECUCAO_INATIVIDADE", "02:00");
    Liga("PROCESSA_BLOQUEIO_AUTOMATICO", "DESC_HR_EXECUCAO_INADIMPLE", "03:00");
    Liga("PROCESSA_MAIOR_ACUMULO", "DESC_HR_EXECUCAO_MAC", "04:00");
    Liga("PROCESSA_MAIOR_EXPOSICAO", "DESC_HR_EXECUCAO_MEC", "05:00");
  }));
  // The numbers follow the order in which the save handles the kinds, with the reminder first.
  // That is how 200005 is known to be the default block checked below.
  EXPECT_EQ(Jobs(), "200001 200002 200003 200004 200005 200006 200007");
  // The test does not set a routine, so this name was supplied for it. The body below calls the
  // same name.
  EXPECT_EQ(Coluna("ROTINA_BLOQUEIO_INADIMPLENCIA", 1), "ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA");
  EXPECT_EQ(Job(200005, "WHAT"),
            " begin      zelor.pkg_zelor.Set_Empresa(1 ) ;  ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA;    COMMIT;       "
            " end;             ");
  auto st = db.session->Prepare("SELECT WHAT FROM DBA_JOBS");
  st->Execute();
  // Eight names for seven jobs, because SET_EMPRESA is called ahead of the main routine in the
  // bodies that work for one company.
  const char* const rotinas[] = {"ZELOR.PKG_NOTIFICACAO.NOTIFICA_TITULOS_VENCENDO_DIA",
                                 "ZELOR_VEN.PKG_PEDIDO.CANCELAR_PEDIDOS_PENDENTES",
                                 "ZELOR.PKG_ZELOR.SET_EMPRESA",
                                 "ZELOR_FIN.PKG_HISTORICO_PONTUAL_CLIENTE.GERAR_PONTUALIDADE_CLIENTE",
                                 "ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INATIVIDADE",
                                 "ZELOR_FIN.PKG_CLIENTE.BLOQUEIO_INADIMPLENCIA",
                                 "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_ACUMULO_CLIENTE",
                                 "ZELOR_FIN.PKG_CLIENTE_ACUMULO_DEBITO.CALCULA_MAIOR_EXPOSICAO"};
  for (const char* r : rotinas) EXPECT_TRUE(db.database->Routines().Exists(r)) << r;
  while (st->Fetch()) {
    const std::string what = oracle::ValueToText(st->Get(0));
    // Preparing parses the body without running it, so a malformed text shows up here and not when
    // the queue would start the job.
    EXPECT_NO_THROW(db.session->Prepare(what)) << what;
  }
}

}  // namespace
