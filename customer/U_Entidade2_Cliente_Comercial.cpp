// Informações Comerciais: the customer's classification for sales. The
// service kind lists the allowed combinations of floor area, employees, level
// and tray packing; the customer type and service kind give the sales channel.
#include "customer/U_Entidade2_Cliente.h"
#include "customer/U_Entidade2_Cliente_Abas.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

using namespace entidade::abas;

namespace {

void Aviso(const std::string& t) { MessageDlg(t, mtWarning, Buttons({mbOK})); }

// The service kind's condition of the floor-area and employee look-ups.
std::string NoTipoAtendimento(const char* coluna, double tipo) {
  return std::string(" WHERE ") + coluna + " IN (SELECT I." + coluna +
         " FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I.ID_TIPO_ATENDIMENTO = " + FormatFloat("0", tipo) + ")";
}

struct Busca {
  const char* tabela;
  const char* codigo;  // column of the catalogue and of the customer
  const char* filtro;  // restricted to the service kind's combinations
  bool exigeTipoAtendimento;
};

}  // namespace

void TF_Entidade2_Cliente::CriaComercial() {
  tsInformacoesComerciais = make<TTabSheet>("tsInformacoesComerciais").PageControl(PageControl1)
                                .Caption("Informações Comerciais");
  TWinControl* aba = tsInformacoesComerciais;
  auto campo = [&](const char* rotulo, const char* nomeEdit, const char* coluna, const char* nomeBotao,
                   void (TF_Entidade2_Cliente::*saida)(TObject*), TSpeedButton*& botao,
                   const char* descricao) -> TDBEdit* {
    make<TLabel>(std::string("lb") + nomeEdit).Parent(aba).Caption(rotulo);
    TDBEdit* e = make<TDBEdit>(nomeEdit).Parent(aba).DataSource(dsCliente).DataField(coluna).OnExit(this, saida);
    botao = make<TSpeedButton>(nomeBotao).Parent(aba).OnClick(this, &TF_Entidade2_Cliente::btnComercialClick);
    TSpeedButton* b = botao;
    e->OnKeyDown = [b](TObject*, uint16_t& k, TShiftState) {
      if (k == VK_F3 && b->Enabled()) b->Click();
    };
    make<TDBEdit>(std::string(nomeEdit) + "Descricao").Parent(aba).DataSource(dsCliente).DataField(descricao)
        .ReadOnly(true);
    return e;
  };
  edtTipoCliente = campo("Tipo Cliente", "edtTipoCliente", "CODIGO_TIPO_CLIENTE", "btnTipoCliente",
                         &TF_Entidade2_Cliente::edtTipoClienteExit, btnTipoCliente, "DESCRICAO_TIPO_CLIENTE");
  make<TLabel>("lbDetalheTipoCliente").Parent(aba).Caption("Detalhe");
  make<TDBEdit>("edtDetalheTipoCliente").Parent(aba).DataSource(dsCliente).DataField("DETALHE_TIPO_CLIENTE")
      .ReadOnly(true);
  edtTamanho = campo("Tamanho", "edtTamanho", "ID_CLIENTE_TAMANHO", "btnTamanho",
                     &TF_Entidade2_Cliente::edtTamanhoExit, btnTamanho, "DESCRICAO_CLIENTE_TAMANHO");
  edtTipoAtendimento = campo("Tipo Atendimento", "edtTipoAtendimento", "ID_TIPO_ATENDIMENTO", "btnTipoAtendimento",
                             &TF_Entidade2_Cliente::edtTipoAtendimentoExit, btnTipoAtendimento,
                             "DESCRICAO_TIPO_ATENDIMENTO");
  edtMetragem = campo("Metragem", "edtMetragem", "ID_CLIENTE_METRAGEM", "btnMetragem",
                      &TF_Entidade2_Cliente::edtMetragemExit, btnMetragem, "DESCRICAO_CLIENTE_METRAGEM");
  edtFuncionarios = campo("Funcionários", "edtFuncionarios", "ID_CLIENTE_FUNCIONARIOS", "btnFuncionarios",
                          &TF_Entidade2_Cliente::edtFuncionariosExit, btnFuncionarios,
                          "DESCRICAO_CLIENTE_FUNCIONARIO");
  edtPublico = campo("Publico Vendas", "edtPublico", "ID_PUBLICO_VENDAS", "btnPublico",
                     &TF_Entidade2_Cliente::edtPublicoExit, btnPublico, "DESCRICAO_PUBLICO_VENDAS");
  edtNivel = campo("Nível", "edtNivel", "ID_CLIENTE_NIVEIS", "btnNivel", &TF_Entidade2_Cliente::edtNivelExit,
                   btnNivel, "NIVEL");
  rdgBandejados = make<TDBRadioGroup>("rdgBandejados").Parent(aba).Caption("Bandejado").DataSource(dsCliente)
                      .DataField("BANDEJADO").Items({"Não", "Sim", "N/A"})
                      .With([](TDBRadioGroup& g) { g.SetValues({"0", "1", "2"}); });
  make<TLabel>("lbCanalVendas").Parent(aba).Caption("Canal Vendas");
  edtCanalVendas = make<TDBEdit>("edtCanalVendas").Parent(aba).DataSource(dsCliente).DataField("ID_CANAL_VENDAS")
                       .ReadOnly(true);
  make<TDBEdit>("edtCanalVendasDescricao").Parent(aba).DataSource(dsCliente).DataField("DESCRICAO_CANAL_VENDAS")
      .ReadOnly(true);
}

void TF_Entidade2_Cliente::btnComercialClick(TObject* Sender) {
  static const Busca tipoCliente{"ZELOR_FIN.TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE", nullptr, false};
  static const Busca tamanho{"ZELOR_FIN.CLIENTE_TAMANHO", "ID_CLIENTE_TAMANHO", nullptr, false};
  static const Busca atendimento{"ZELOR_VEN.TIPO_ATENDIMENTO", "ID_TIPO_ATENDIMENTO", nullptr, false};
  static const Busca metragem{"ZELOR_FIN.CLIENTE_METRAGEM", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_METRAGEM", true};
  static const Busca funcionarios{"ZELOR_FIN.CLIENTE_FUNCIONARIOS", "ID_CLIENTE_FUNCIONARIOS",
                                  "ID_CLIENTE_FUNCIONARIOS", true};
  static const Busca publico{"ZELOR_VEN.PUBLICO_VENDAS", "ID_PUBLICO_VENDAS", nullptr, false};
  static const Busca nivel{"ZELOR_FIN.CLIENTE_NIVEIS", "ID_CLIENTE_NIVEIS", nullptr, true};
  const struct {
    TSpeedButton* botao;
    TDBEdit* edit;
    const Busca* busca;
    void (TF_Entidade2_Cliente::*saida)(TObject*);
  } botoes[] = {
      {btnTipoCliente, edtTipoCliente, &tipoCliente, &TF_Entidade2_Cliente::edtTipoClienteExit},
      {btnTamanho, edtTamanho, &tamanho, &TF_Entidade2_Cliente::edtTamanhoExit},
      {btnTipoAtendimento, edtTipoAtendimento, &atendimento, &TF_Entidade2_Cliente::edtTipoAtendimentoExit},
      {btnMetragem, edtMetragem, &metragem, &TF_Entidade2_Cliente::edtMetragemExit},
      {btnFuncionarios, edtFuncionarios, &funcionarios, &TF_Entidade2_Cliente::edtFuncionariosExit},
      {btnPublico, edtPublico, &publico, &TF_Entidade2_Cliente::edtPublicoExit},
      {btnNivel, edtNivel, &nivel, &TF_Entidade2_Cliente::edtNivelExit},
  };
  for (const auto& b : botoes) {
    if (b.botao != Sender) continue;
    if (!EmEdicao()) qryCliente->Edit();
    const double atendimentoAtual = Numero(qryCliente, "ID_TIPO_ATENDIMENTO");
    if (b.busca->exigeTipoAtendimento && Vazio(qryCliente, "ID_TIPO_ATENDIMENTO")) {
      Aviso("É Necessário Informar o Tipo de Atendimento!");
      Abort();
    }
    if (b.edit->CanFocus()) b.edit->SetFocus();
    if (!F_PesquisaGlobal5) return;
    std::string sql = std::string("SELECT ") + b.busca->codigo + " \"Código\", DESCRICAO \"Descrição\" FROM " +
                      b.busca->tabela;
    if (b.busca->filtro) sql += NoTipoAtendimento(b.busca->filtro, atendimentoAtual);
    const Variant r = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "Código");
    if (Nulo(r)) return;
    qryCliente->FieldByName(b.busca->codigo).SetValue(r);
    (this->*b.saida)(b.edit);
    return;
  }
}

void TF_Entidade2_Cliente::BuscaCanalVendas() {
  auto q = NovaConsulta({
      "SELECT NVL(TC.ID_CANAL_VENDAS, T.ID_CANAL_VENDAS) ID_CANAL_VENDAS, CV.DESCRICAO",
      "  FROM ZELOR_FIN.TIPO_CLIENTE T, ZELOR_FIN.TIPO_CLIENTE_CANAL TC, ZELOR_VEN.CANAL_VENDAS CV",
      " WHERE TC.SEQUENCIAL_TIPO_CLIENTE(+) = T.SEQUENCIAL_TIPO_CLIENTE",
      "   AND TC.ID_TIPO_ATENDIMENTO(+) = :ID_TIPO_ATENDIMENTO",
      "   AND CV.ID_CANAL_VENDAS = NVL(TC.ID_CANAL_VENDAS, T.ID_CANAL_VENDAS)",
      "   AND T.CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE",
  });
  q->ParamByName("ID_TIPO_ATENDIMENTO").SetAsFloat(Numero(qryCliente, "ID_TIPO_ATENDIMENTO"));
  q->ParamByName("CODIGO_TIPO_CLIENTE").SetValue(qryCliente->FieldByName("CODIGO_TIPO_CLIENTE").Value());
  q->Open();
  if (q->IsEmpty()) {
    qryCliente->FieldByName("ID_CANAL_VENDAS").Clear();
    qryCliente->FieldByName("DESCRICAO_CANAL_VENDAS").Clear();
    return;
  }
  qryCliente->FieldByName("ID_CANAL_VENDAS").SetValue(q->FieldByName("ID_CANAL_VENDAS").Value());
  qryCliente->FieldByName("DESCRICAO_CANAL_VENDAS").SetValue(q->FieldByName("DESCRICAO").Value());
}

void TF_Entidade2_Cliente::edtTipoClienteExit(TObject*) {
  if (!EmEdicao()) qryCliente->Edit();
  const double tipo = Numero(qryCliente, "CODIGO_TIPO_CLIENTE");
  if (tipo == 0) {
    for (const char* c : {"DESCRICAO_TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE", "CODIGO_TIPO_CLIENTE",
                          "ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"})
      qryCliente->FieldByName(c).Clear();
    vCodigoTipoClienteOld = 0;
    return;
  }
  if (tipo == vCodigoTipoClienteOld) return;
  // Remembered before the check: leaving again with the same code says nothing.
  vCodigoTipoClienteOld = tipo;
  auto q = NovaConsulta({"SELECT DESCRICAO, DETALHES, SEQUENCIAL_TIPO_CLIENTE FROM ZELOR_FIN.TIPO_CLIENTE "
                         "WHERE CODIGO_TIPO_CLIENTE = :C"});
  q->ParamByName("C").SetAsFloat(tipo);
  q->Open();
  if (q->IsEmpty()) {
    Aviso("Tipo Cliente não Cadastrado!");
    Foca(edtTipoCliente);
    Abort();
  }
  qryCliente->FieldByName("DESCRICAO_TIPO_CLIENTE").SetValue(q->FieldByName("DESCRICAO").Value());
  qryCliente->FieldByName("DETALHE_TIPO_CLIENTE").SetValue(q->FieldByName("DETALHES").Value());
  qryCliente->FieldByName("SEQUENCIAL_TIPO_CLIENTE").SetValue(q->FieldByName("SEQUENCIAL_TIPO_CLIENTE").Value());
  if (Numero(qryCliente, "ID_TIPO_ATENDIMENTO") != 0) BuscaCanalVendas();
}

void TF_Entidade2_Cliente::edtTipoAtendimentoExit(TObject*) {
  if (!EmEdicao()) qryCliente->Edit();
  const double atendimento = Numero(qryCliente, "ID_TIPO_ATENDIMENTO");
  if (atendimento == 0) {
    qryCliente->FieldByName("DESCRICAO_TIPO_ATENDIMENTO").SetAsString("");
    for (const char* c : {"ID_CLIENTE_NIVEIS", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS"})
      qryCliente->FieldByName(c).Clear();
    vIdTipoAtendimentoOld = 0;
    qryCliente->FieldByName("ID_TIPO_ATENDIMENTO").Clear();
    BuscaCanalVendas();
    edtMetragemExit(edtMetragem);
    edtFuncionariosExit(edtFuncionarios);
    edtNivelExit(edtNivel);
    return;
  }
  if (Numero(qryCliente, "CODIGO_TIPO_CLIENTE") == 0) {
    Aviso("É Necessário informar o Tipo de Cliente!");
    Foca(edtTipoCliente);
    Abort();
  }
  if (atendimento == vIdTipoAtendimentoOld) return;
  vIdTipoAtendimentoOld = atendimento;
  const Variant descricao = BuscaValorCampo("ZELOR_VEN.TIPO_ATENDIMENTO", "DESCRICAO", "ID_TIPO_ATENDIMENTO", "",
                                            Variant(atendimento));
  if (Nulo(descricao)) return;
  qryCliente->FieldByName("DESCRICAO_TIPO_ATENDIMENTO").SetValue(descricao);
  // The first combination of the service kind, as the table gives them.
  auto item = NovaConsulta({"SELECT ID_CLIENTE_METRAGEM, ID_CLIENTE_FUNCIONARIOS, ID_CLIENTE_NIVEIS, BANDEJADO "
                            "FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM WHERE ID_TIPO_ATENDIMENTO = :A"});
  item->ParamByName("A").SetAsFloat(atendimento);
  item->Open();
  if (item->IsEmpty()) {
    Aviso("Itens do Tipo de Atendimento não Cadastrado!");
    Foca(edtTipoAtendimento);
    Abort();
  }
  for (const char* c : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "BANDEJADO"})
    qryCliente->FieldByName(c).SetValue(item->FieldByName(c).Value());
  edtMetragemExit(edtMetragem);
  edtFuncionariosExit(edtFuncionarios);
  edtNivelExit(edtNivel);
  BuscaCanalVendas();
}

namespace {

// The exit step of a simple commercial field (all but customer type and
// service kind): the description of the code, or a warning.
struct Simples {
  const char* codigo;
  const char* descricao;
  const char* tabela;
  const char* naoEncontrado;
  bool editaAntes;
  bool limpaCodigo;
  bool exigeTipoAtendimento;
  bool soDoTipoAtendimento;
};

}  // namespace

static void SaidaSimples(TF_Entidade2_Cliente& f, TDBEdit* edit, const Simples& s) {
  TQuery* c = f.qryCliente;
  if (s.editaAntes && !Editando(c)) c->Edit();
  const double codigo = Numero(c, s.codigo);
  if (codigo == 0) {
    if (Editando(c)) {
      c->FieldByName(s.descricao).Clear();
      if (s.limpaCodigo) c->FieldByName(s.codigo).Clear();
    }
    return;
  }
  const double atendimento = Numero(c, "ID_TIPO_ATENDIMENTO");
  if (s.exigeTipoAtendimento && atendimento == 0) {
    Aviso("É Necessário Informar o Tipo de Atendimento!");
    Abort();
  }
  std::string sql = std::string("SELECT DESCRICAO FROM ") + s.tabela + " WHERE " + s.codigo + " = :C";
  if (s.soDoTipoAtendimento)
    sql += std::string(" AND ") + s.codigo + " IN (SELECT I." + s.codigo +
           " FROM ZELOR_VEN.TIPO_ATENDIMENTO_ITEM I WHERE I.ID_TIPO_ATENDIMENTO = :A)";
  auto q = NovaConsulta({sql});
  q->ParamByName("C").SetAsFloat(codigo);
  if (s.soDoTipoAtendimento) q->ParamByName("A").SetAsFloat(atendimento);
  q->Open();
  if (q->IsEmpty()) {
    Aviso(s.naoEncontrado);
    if (edit->CanFocus()) edit->SetFocus();
    Abort();
  }
  if (!Editando(c)) c->Edit();
  c->FieldByName(s.descricao).SetValue(q->FieldByName("DESCRICAO").Value());
}

void TF_Entidade2_Cliente::edtTamanhoExit(TObject*) {
  SaidaSimples(*this, edtTamanho, {"ID_CLIENTE_TAMANHO", "DESCRICAO_CLIENTE_TAMANHO", "ZELOR_FIN.CLIENTE_TAMANHO",
                                   "Tamanho Cliente não Cadastrado!", true, true, false, false});
}

void TF_Entidade2_Cliente::edtMetragemExit(TObject*) {
  SaidaSimples(*this, edtMetragem,
               {"ID_CLIENTE_METRAGEM", "DESCRICAO_CLIENTE_METRAGEM", "ZELOR_FIN.CLIENTE_METRAGEM",
                "Metragem Cliente não Cadastrada para este Tipo de Atendimento!", true, true, true, true});
}

void TF_Entidade2_Cliente::edtFuncionariosExit(TObject*) {
  SaidaSimples(*this, edtFuncionarios,
               {"ID_CLIENTE_FUNCIONARIOS", "DESCRICAO_CLIENTE_FUNCIONARIO", "ZELOR_FIN.CLIENTE_FUNCIONARIOS",
                "Funcionário Cliente não Cadastrado!", true, true, true, true});
}

void TF_Entidade2_Cliente::edtPublicoExit(TObject*) {
  SaidaSimples(*this, edtPublico, {"ID_PUBLICO_VENDAS", "DESCRICAO_PUBLICO_VENDAS", "ZELOR_VEN.PUBLICO_VENDAS",
                                   "Publico Vendas não Cadastrado!", true, false, false, false});
}

void TF_Entidade2_Cliente::edtNivelExit(TObject*) {
  SaidaSimples(*this, edtNivel, {"ID_CLIENTE_NIVEIS", "NIVEL", "ZELOR_FIN.CLIENTE_NIVEIS",
                                 "Níveis Cliente não Cadastrado!", false, true, true, false});
}
