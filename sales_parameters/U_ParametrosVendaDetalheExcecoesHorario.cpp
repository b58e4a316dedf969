/*
 * Edits the user and the start and end hours of the current row of a query handed in by the
 * caller. The form does not open, post or cancel that query, so these steps stay outside it. A
 * user is either picked through the search button or typed, and a typed name is checked against
 * FUNCIONARIO as the field is left.
 */
#include "sales_parameters/U_ParametrosVendaDetalheExcecoesHorario.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales_parameters/C_PesquisaGlobalXE.h"
#include "sales_parameters/U_ParametrosVenda.h"
#include "sales_parameters/U_Zelor7.h"

TF_ParametrosVendaDetalheExcecoesHorario::TF_ParametrosVendaDetalheExcecoesHorario(TComponent* owner, TFDQuery* dados)
    : TCF_DetailGridXE(owner) {
  SetCaption("Detalhe Exceções");
  OnShow = nullptr;
  OnClose = nullptr;
  OnActivate = nullptr;
  DS_Excecoes = make<TDataSource>("DS_Excecoes");
  DS_Excecoes->SetDataSet(dados);
  LabelUsuario = make<TLabel>("LabelUsuario").Caption("Usuário");
  DBEditUsuario = make<TDBEdit>("DBEditUsuario").DataSource(DS_Excecoes).DataField("USUARIO")
                      .OnExit(this, &TF_ParametrosVendaDetalheExcecoesHorario::DBEditUsuarioExit);
  btnUsuario = make<TSpeedButton>("btnUsuario");
  LabelHoraInicial = make<TLabel>("LabelHoraInicial").Caption("Hora Inicial");
  // In the mask 9 is an optional digit and 0 a required one; the middle part, 1, keeps the colon
  // in the stored text.
  DBEditHoraInicial = make<TDBEdit>("DBEditHoraInicial").DataSource(DS_Excecoes).DataField("HORARIO_INICIAL")
                          .EditMask("!90:00;1;_");
  LabelHoraFinal = make<TLabel>("LabelHoraFinal").Caption("Hora Final");
  DBEditHoraFinal = make<TDBEdit>("DBEditHoraFinal").DataSource(DS_Excecoes).DataField("HORARIO_FINAL")
                        .EditMask("!90:00;1;_");
  TCampoPesquisa usuario;
  // Leaves out users who already have an exemption row, whatever its company. The inner IS NOT
  // NULL matters: a single null in a NOT IN list would make the search return no rows.
  usuario.SQL = [] {
    return std::string(
        "SELECT F.USERNAME \"Usuário\"\n"
        "  FROM ZELOR_RH.FUNCIONARIO F\n"
        " WHERE F.USERNAME IS NOT NULL\n"
        "   AND F.CODIGO_EMPRESA = :EMPRESA_EXCECAO\n"
        "   AND F.USERNAME NOT IN (SELECT U.USUARIO FROM ZELOR_VEN.USUARIO_EXCECAO_HORARIO U\n"
        "                           WHERE U.USUARIO IS NOT NULL)");
  };
  usuario.ResultField = 1;
  usuario.DefaultField = 1;
  usuario.DefaultOperator = 1;
  usuario.Parametros = [](TFDQuery& q) {
    q.Params().CreateParam(ftFloat, "EMPRESA_EXCECAO").SetAsFloat(EmpresaDoRegistro());
  };
  usuario.Liga(DBEditUsuario, btnUsuario);
}

// A blank name passes unchecked. An unknown one shows the message and then Abort raises a silent
// exception, so the field is not assigned. A known one is written back as the table returned it.
void TF_ParametrosVendaDetalheExcecoesHorario::DBEditUsuarioExit(TObject*) {
  const std::string texto = Trim(DBEditUsuario->Text());
  if (texto.empty()) return;
  Variant nome = BuscaValorCampo("ZELOR_RH.FUNCIONARIO", "USERNAME", "USERNAME", Variant(texto.c_str()));
  if (nome.IsNull()) {
    MessageDlg("Usuário náo encontrado, por favor verifique", mtError, Buttons({mbOK}));
    Abort();
  }
  DBEditUsuario->Field()->SetValue(nome);
}
