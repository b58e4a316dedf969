#pragma once
// The serial cheque reader shared by the cheque screens and the cheque
// settlement: how a station's settings row sets up the port, and how one
// packet of the reader splits into the cheque's fields.
#include <string>
#include <string_view>

#include "platform/rtl/Variant.h"

class TComPort;
class TComDataPacket;
class TQuery;

// The reader frames each cheque between STX "<" and ":" ETX.
inline constexpr std::string_view kInicioPacoteCheque = "\x02<";
inline constexpr std::string_view kFimPacoteCheque = ":\x03";

// One row of ZELOR_PCP.PARAMETRO_BALANCA for the company and station.
struct TParametrosLeitor {
  Variant TIPO_LEITOR, PORTA_LEITOR, BITS_SEGUNDOS_LEITOR, BITS_DADOS_LEITOR, BITS_PARADA_LEITOR,
      PARIDADE_LEITOR, CONTROLE_FLUXO_LEITOR;
};

// Sets the port from the row; a value outside its list leaves the port's
// setting as it was (parity and stop bits have a last "any other" case).
// True when the row is of a serial reader ("S"), the only kind whose port opens.
bool AplicaParametrosLeitor(TComPort& Porta, const TParametrosLeitor& Parametros);
// The packet component of the reader: the cheque's start and stop strings.
void ConfiguraPacoteCheque(TComDataPacket& Pacote);

struct TLeituraCheque {
  std::string Banco, Agencia, Cheque, Conta, LinhaLeitura;
};
// Cleans the packet text and takes the fields by position (1-3, 4-7, 12-17,
// 24-29); a short text gives short or empty pieces, nothing is checked.
TLeituraCheque DivideLeituraCheque(std::string_view Pacote);

// The settings row of a company and station; binds :codigo_empresa, :estacao.
extern const char* const kSqlParametroPerifericos;

// The reader of the current company and station, set up afresh: the port is
// closed, the settings row read through `Parametros` (kSqlParametroPerifericos)
// and, for a serial reader, the port set, framed and opened. `TipoLeitor` gets
// the row's TIPO_LEITOR (empty without a row). A failure shows the reader's
// message, leaves the port closed and returns false.
bool ConfiguraLeitorCheque(TComPort& Porta, TComDataPacket& Pacote, TQuery& Parametros, std::string& TipoLeitor);
