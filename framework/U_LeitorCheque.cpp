/*
 * Sets up the serial cheque reader of a station and splits what it reads. ConfiguraLeitorCheque
 * closes the port, reads the station's row, lets AplicaParametrosLeitor move it into the port, and
 * opens the port only for a serial reader. DivideLeituraCheque works apart from this, on the text
 * of one packet.
 */
#include "framework/U_LeitorCheque.h"

#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/devices/ComPort.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Dialogs.h"

namespace {

// A missing row leaves every value unassigned; a row's empty column is Null.
bool Falta(const Variant& v) { return v.IsNull() || v.IsEmpty(); }
std::string Texto(const Variant& v) { return Falta(v) ? std::string() : v.AsString(); }

// A setting that is not a number matches none of the listed values.
bool Numero(const Variant& v, double& out) {
  if (Falta(v)) return false;
  try {
    out = v.AsFloat();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

bool AplicaParametrosLeitor(TComPort& Porta, const TParametrosLeitor& p) {
  if (!Falta(p.PORTA_LEITOR)) Porta.Port = Texto(p.PORTA_LEITOR);
  double n = 0;
  // The comparison with the truncated value rejects fractions: 9600 selects br9600, while 9600.5
  // leaves the speed unchanged instead of being cut to 9600.
  if (Numero(p.BITS_SEGUNDOS_LEITOR, n) && n == static_cast<int>(n)) {
    switch (static_cast<int>(n)) {
      case 2400: Porta.BaudRate = br2400; break;
      case 4800: Porta.BaudRate = br4800; break;
      case 9600: Porta.BaudRate = br9600; break;
      case 14400: Porta.BaudRate = br14400; break;
      case 19200: Porta.BaudRate = br19200; break;
      case 38400: Porta.BaudRate = br38400; break;
      default: break;
    }
  }
  if (Numero(p.BITS_DADOS_LEITOR, n) && (n == 5 || n == 6 || n == 7 || n == 8)) Porta.DataBits = static_cast<int>(n);
  if (!Falta(p.BITS_PARADA_LEITOR)) {
    bool numero = Numero(p.BITS_PARADA_LEITOR, n);
    // 1 gives one stop bit and 1.5 one and a half; any other filled value, such as 2 or a text
    // that is not a number, gives two.
    Porta.StopBits = numero && n == 1 ? sbOneStopBit : numero && n == 1.5 ? sbOne5StopBits : sbTwoStopBits;
  }
  if (!Falta(p.PARIDADE_LEITOR)) {
    std::string v = Texto(p.PARIDADE_LEITOR);
    // The comparison is exact, so "par" in small letters does not match "Par" and ends in the last
    // case, prSpace.
    Porta.Parity = v == "Nenhum" ? prNone : v == "Par" ? prEven : v == "Ímpar" ? prOdd : v == "Marca" ? prMark : prSpace;
  }
  std::string fluxo = Texto(p.CONTROLE_FLUXO_LEITOR);
  if (fluxo == "Nenhum") Porta.FlowControl = fcNone;
  if (fluxo == "Hardware") Porta.FlowControl = fcHardware;
  if (fluxo == "Software") Porta.FlowControl = fcSoftware;
  return Texto(p.TIPO_LEITOR) == "S";
}

void ConfiguraPacoteCheque(TComDataPacket& Pacote) {
  Pacote.StartString = std::string(kInicioPacoteCheque);
  Pacote.StopString = std::string(kFimPacoteCheque);
}

TLeituraCheque DivideLeituraCheque(std::string_view Pacote) {
  std::string limpo = RemoveCaracteresInvalidos(Pacote);
  // Positions count from 1 after the cleaning, so a removed character shifts all that follow.
  // Positions 8 to 11 and 18 to 23 go into no field but stay in LinhaLeitura, which holds the
  // whole cleaned text.
  return {Copy(limpo, 1, 3), Copy(limpo, 4, 4), Copy(limpo, 12, 6), Copy(limpo, 24, 6), limpo};
}

const char* const kSqlParametroPerifericos = R"(SELECT P.TIPO_LEITOR, P.PORTA_LEITOR, P.BITS_SEGUNDOS_LEITOR, P.BITS_DADOS_LEITOR,
       P.BITS_PARADA_LEITOR, P.PARIDADE_LEITOR, P.CONTROLE_FLUXO_LEITOR
  FROM ZELOR_PCP.PARAMETRO_BALANCA P
 WHERE P.CODIGO_EMPRESA = :codigo_empresa
   AND P.ESTACAO = :estacao)";

bool ConfiguraLeitorCheque(TComPort& Porta, TComDataPacket& Pacote, TQuery& Parametros, std::string& TipoLeitor) {
  try {
    if (Porta.Connected()) Porta.Close();
    Parametros.Close();
    Parametros.ParamByName("codigo_empresa").SetValue(EmpresaAtual());
    Parametros.ParamByName("estacao").SetAsString(NomeMaquinaCliente());
    Parametros.Open();
    TipoLeitor.clear();
    // A station without a row is no failure: the port stays closed and TipoLeitor stays empty.
    if (Parametros.IsEmpty()) return true;
    TipoLeitor = Parametros.FieldByName("TIPO_LEITOR").AsString();
    TParametrosLeitor p;
    for (auto [campo, valor] : {std::pair{"TIPO_LEITOR", &p.TIPO_LEITOR}, {"PORTA_LEITOR", &p.PORTA_LEITOR},
                                {"BITS_SEGUNDOS_LEITOR", &p.BITS_SEGUNDOS_LEITOR}, {"BITS_DADOS_LEITOR", &p.BITS_DADOS_LEITOR},
                                {"BITS_PARADA_LEITOR", &p.BITS_PARADA_LEITOR}, {"PARIDADE_LEITOR", &p.PARIDADE_LEITOR},
                                {"CONTROLE_FLUXO_LEITOR", &p.CONTROLE_FLUXO_LEITOR}})
      *valor = Parametros.FieldByName(campo).Value();
    // For another kind of reader the port has received its settings but is neither framed nor
    // opened, and the call still succeeds.
    if (!AplicaParametrosLeitor(Porta, p)) return true;
    ConfiguraPacoteCheque(Pacote);
    Pacote.SetComPort(&Porta);
    Porta.Open();
    return true;
  } catch (const std::exception&) {
    // A second failure while closing is swallowed, so that the user still gets the message below
    // and the caller still gets false.
    try {
      if (Porta.Connected()) Porta.Close();
    } catch (const std::exception&) {
    }
    MessageDlg("Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de "
               "parâmetros ou no botão \"Leitor\" desta Tela!",
               mtError, Buttons({mbOK}));
    return false;
  }
}
