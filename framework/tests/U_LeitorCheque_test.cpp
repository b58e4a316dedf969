#include "framework/U_LeitorCheque.h"

#include <gtest/gtest.h>

#include "platform/devices/ComPort.h"

namespace {

TEST(LeitorChequeTest, PacketSplitsIntoTheChequeFields) {
  struct Case {
    const char* packet;
    TLeituraCheque want;
  } cases[] = {
      {"00112345<6781234560>712345678909",
       {"001", "1234", "123456", "567890", "001123456781234560712345678909"}},
      {"00112", {"001", "12", "", "", "00112"}},       // a short read gives short pieces
      {"", {"", "", "", "", ""}},
      {"!2?7Ç1ç0>", {"271", "0", "", "", "2710"}},    // cleaned wherever they stand
      {"ABC1234", {"ABC", "1234", "", "", "ABC1234"}},  // nothing checked here
  };
  for (const Case& c : cases) {
    TLeituraCheque got = DivideLeituraCheque(c.packet);
    EXPECT_EQ(got.Banco, c.want.Banco) << c.packet;
    EXPECT_EQ(got.Agencia, c.want.Agencia) << c.packet;
    EXPECT_EQ(got.Cheque, c.want.Cheque) << c.packet;
    EXPECT_EQ(got.Conta, c.want.Conta) << c.packet;
    EXPECT_EQ(got.LinhaLeitura, c.want.LinhaLeitura) << c.packet;
  }
}

TEST(LeitorChequeTest, SettingsRowSetsThePortAndUnknownValuesKeepItsOwn) {
  {
    TComPort port;
    TParametrosLeitor p{"S", "COM4", 9600.0, 8.0, 1.5, "Ímpar", "Hardware"};
    EXPECT_TRUE(AplicaParametrosLeitor(port, p));
    EXPECT_EQ(port.Port, "COM4");
    EXPECT_EQ(port.BaudRate, br9600);
    EXPECT_EQ(port.DataBits, 8);
    EXPECT_EQ(port.StopBits, sbOne5StopBits);
    EXPECT_EQ(port.Parity, prOdd);
    EXPECT_EQ(port.FlowControl, fcHardware);
  }
  {
    TComPort port;  // 2400, COM2, 7 bits, no parity, one stop bit, no flow control
    TParametrosLeitor p{"L", Variant(), 1200.0, 9.0, 3.0, "qualquer", "outro"};
    EXPECT_FALSE(AplicaParametrosLeitor(port, p));
    EXPECT_EQ(port.Port, "COM2");
    EXPECT_EQ(port.BaudRate, br2400);
    EXPECT_EQ(port.DataBits, 7);
    EXPECT_EQ(port.StopBits, sbTwoStopBits);  // any other stop value is two
    EXPECT_EQ(port.Parity, prSpace);          // any other parity text is space
    EXPECT_EQ(port.FlowControl, fcNone);
  }
  {
    TComPort port;  // no settings row: every value Null
    EXPECT_FALSE(AplicaParametrosLeitor(port, TParametrosLeitor{}));
    EXPECT_EQ(port.StopBits, sbOneStopBit);
    EXPECT_EQ(port.Parity, prNone);
  }
  {
    TComPort port;  // texts where numbers belong leave the port's values
    TParametrosLeitor p{"S", "COM3", "rápido", "oito", "1", "Par", "Software"};
    EXPECT_TRUE(AplicaParametrosLeitor(port, p));
    EXPECT_EQ(port.BaudRate, br2400);
    EXPECT_EQ(port.DataBits, 7);
    EXPECT_EQ(port.StopBits, sbOneStopBit);
    EXPECT_EQ(port.Parity, prEven);
    EXPECT_EQ(port.FlowControl, fcSoftware);
  }
}

}  // namespace
