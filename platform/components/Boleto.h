#pragma once
// The bank-slip kit: a title's slip as the banks print it. `TgbTitulo` holds
// what the caller sets (assignor, account, payer, dates, values, portfolio,
// instructions); the bank's code selects its rules for the free field of the
// bar code and the check digit of the own number. `CodigoBarra()` gives the
// 44-digit bar code and the 47-digit typed line, computed from the properties
// set so far; `GerarPDF` writes the slip (payer's receipt and compensation
// part, typed line, Interleaved 2 of 5 bars) into the user's temporary folder.
//
// Banks with rules: 001, 033, 104, 237, 341, 399, 756. Any other code is
// refused by name when a bar code is asked for, never guessed.
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/StringList.h"

enum TTipoOcorrencia { toRemessaRegistrar, toRemessaBaixar, toRemessaAlterarVencimento };
enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovante { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEspecieDocumento {
  edRecibo,
  edDuplicataMercantil,
  edDuplicataMercantialIndicacao,
  edDuplicataServico,
  edNotaPromissoria,
  edFatura,
  edOutros
};
enum TEmissaoBoleto { ebClienteEmite, ebBancoEmite };

struct TgbEndereco {
  std::string Rua, Numero, Complemento, Bairro, Cidade, Estado, CEP;
};

// The bank of an account. Setting the code selects the bank's rules ("33" and
// "033" are one bank).
class TgbBanco {
 public:
  std::string Codigo() const { return codigo_; }
  void SetCodigo(const std::string& codigo);
  // The bank code's check digit, as printed beside it ("341-7").
  std::string Digito() const;
  // True when the kit has rules for the bank.
  bool TemRegras() const;

 private:
  std::string codigo_;
};

struct TgbContaBancaria {
  TgbBanco Banco;
  std::string CodigoAgencia, DigitoAgencia, NumeroConta, DigitoConta, TipoConta;
  std::string BancoCorrespondente, UsoBanco, CIP, BoletoResponsabilidade = "B";
  std::string CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente;
  std::string NumeroContaCorrespondente, DigitoContaCorrespondente, PostoAgencia;
  std::string TipoContrato, NumeroContrato, DigitoContrato;
  int ImprimirDigitoBoleto = 0;
  int NossoNumeroRegraPadrao = 0;
};

struct TgbPessoa {
  TTipoInscricao TipoInscricao = tiPessoaFisica;
  std::string NumeroCPFCGC, Nome, RazaoSocial;
  TgbEndereco Endereco;
  TgbContaBancaria ContaBancaria;
};

struct TgbCedente : TgbPessoa {
  std::string CodigoCedente, DigitoCodigoCedente, CodigoConvenio;
  std::string IdentificacaoEmpresa, CodigoEmpresaBanco, EnderecoCedente;
  std::string LinhaDigitavelRecibPagador;
  bool Cedente7posicoes = false;
};

struct TgbCodigoBarra {
  std::string Codigo;          // 44 digits
  std::string LinhaDigitavel;  // 47 digits
  // The typed line in its printed groups: "34191.09008 ... 1 99990000012345".
  std::string LinhaDigitavelFormatada() const;
};

class TgbTitulo : public TComponent {
 public:
  explicit TgbTitulo(TComponent* owner = nullptr);
  ~TgbTitulo() override;
  const char* ClassName() const override { return "TgbTitulo"; }

  TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
  std::string LocalPagamento = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
  TgbCedente Cedente;
  TgbPessoa Sacado, SacadoAvalista;
  TAceiteDocumento AceiteDocumento = adNao;
  TImprimeComprovante ImprimeComprovanteEntrega = aNao;
  TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
  TEspecieDocumento EspecieDocumento = edRecibo;
  TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
  int TipoIdentificadorBoleto = 4;
  int CobrancaRegistrada = 1;
  TDateTime DataVencimento, DataDocumento, DataProcessamento, DataDesconto, DataAbatimento;
  std::string DataJuliana;  // DDDA of the due date; computed when empty
  int Parcela = 0;
  std::string NumeroDocumento, NossoNumero, Carteira;
  double ValorDocumento = 0, ValorAbatimento = 0, ValorDesconto = 0, ValorMoraJuros = 0, DescontoAbatimento = 0;
  int GeraObsevacaoPadraoVariaveis = 0;
  TStringList Instrucoes;

  // Bar code and typed line of the properties as they are now. Raises, in the
  // kit's words, for a bank without rules, a value below zero or above ten
  // digits, a due date outside the factor's range, an own number or account
  // field longer than the bank's layout holds.
  TgbCodigoBarra CodigoBarra() const;
  // The own number as printed on the slip, with the bank's check digit.
  std::string NossoNumeroImpresso() const;
  // The due-date factor of the bar code: days since 07/10/1997, restarting at
  // 1000 on 22/02/2025.
  static int FatorVencimento(TDateTime vencimento);

  // Operation "X" writes the slip as a PDF file in the user's temporary
  // folder and returns its path ("Tit" + own number + document number + the
  // digits of the current date and time + ".pdf"); the list is given the
  // instruction lines as printed. Other operations are refused.
  std::string GerarPDF(const std::string& Operacao, const std::string& Origem, TStrings* InstrucoesImpressas);
  // The slip's PDF bytes (what GerarPDF writes).
  std::string PdfBytes(std::vector<std::string>* linhasImpressas = nullptr) const;
};

// Interleaved 2 of 5 of an even count of digits: widths of the bars and
// spaces in turn, from the start pattern's first bar to the stop pattern's
// last, 1 for narrow and 3 for wide.
std::vector<int> Intercalado2de5(const std::string& digitos);
