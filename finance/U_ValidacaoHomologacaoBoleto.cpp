/*
 * Checks that a bank slip is still made with the settings approved for its account and collection
 * kind. The settings are joined into one "|" separated key; while approval is pending the key is
 * encoded and stored, and once approved the stored key is decoded and compared piece by piece,
 * with differences written as rows. The steps share the global HomologacaoBoleto, which must be
 * loaded and given its title before rows are deleted or written, since they take their ids from
 * it. It is cleared again when the check ends.
 */
#include "finance/U_ValidacaoHomologacaoBoleto.h"

#include "finance/U_EdocImpressaoBoleto.h"
#include "framework/U_Library.h"
#include "framework/U_LibraryDB.h"
#include "platform/db/DBTables.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

THomologacaoBoleto HomologacaoBoleto;

namespace {

// Columns of the title query in key order; "#" marks the values of other sources.
const char* const kFontes[] = {
    "NUMERO_DOCUMENTO_BOLETO", "IMPRESSAO_VENCIMENTO_FAT", "COMPLEMENTO_CEDENTE", "VALOR_MINIMO_BOLETO",
    "NAO_EMITE_BOLETO_FATURAMENTO", "TAXA_ADICIONAL", "PERCENTUAL_MORA_DIARIA", "LOCAL_PAGAMENTO", "CARTEIRA",
    "CARTEIRA_IMPRESSAO", "ESPECIE_BOLETO", "NOME_CEDENTE", "IMPRIME_ENDERECO_CEDENTE", "ENDERECO_CEDENTE",
    "IMPRIME_SACADOR_AVALISTA", "USO_BANCO_COBRANCA", "IMPRIME_DIGITO_VERIFICADOR", "NOSSO_NUMERO_REGRA_PADRAO",
    "ACEITE_COBRANCA", "CODIGO_CEDENTE_FORMATADO", "CODIGO_CEDENTE", "DIGITO_CEDENTE", "CODIGO_EMPRESA_BANCO",
    "IDENTIFICACAO_EMPRESA_COBRANCA", "SEQ_CONTA_CORRENTE_DEFAULT", "CONTA_CORRENTE_DEFAULT",
    "DIGITO_CONTA_CORRENTE_DEFAULT", "TIPO_CONTA", "MULTA", "TIPO_IDENTIFICADOR_BOLETO", "COBRANCA_REGISTRADA",
    "TIPO_COBRANCA_CARTEIRA", "CIP", "BOLETO_RESPONSABILIDADE", "DIAS_PROTESTO", "CODIGO_CONVENIO_PAGAMENTO",
    "LINHA_DIGITAVEL_RECIB_PAGADOR", "OPERACAO_DAYCOVAL", "CODIGO_CEDENTE_DAYCOVAL", "DIGITO_CEDENTE_DAYCOVAL",
    "NOME_BENEFICIARIO"};

// One label for each key position, in the order MontaChaveBoleto joins the pieces. Positions 47 to
// 52, from "Agencia Default" to "Dígito Conta Correspondente", all come from its single agencia
// argument.
const char* const kRotulos[58] = {
    "Número Documento", "Impressão Vencimento", "Complemento Cedente", "Valor Mínimo Boleto",
    "Não Imprimir/Enviar Boleto no Faturamento", "Taxa Adicional", "Mora Diária", "Local Pagamento", "Carteira",
    "Carteira Boleto", "Espécie Boleto", "Nome Cedente", "Imprime Endereço Cedente", "Endereço Cedente",
    "Imprime Sacador Avalista", "Uso Banco", "Imprime Dígito Verificador", "Seguir Regra Padrão para o Nosso Número",
    "Aceite", "Código Cedente Formatado", "Código Cedente", "Dígito Cedente", "Código Empresa Banco",
    "Identificação Empresa", "Sequencial Conta Corrente Default", "Conta Corrente Default",
    "Dígito Conta Corrente Default", "Tipo Conta", "Multa", "Tipo Identificador Boleto", "Cobrança Registrada",
    "Tipo Cobrança", "CIP", "Responsabilidade Boleto", "Dias Protesto", "Convênio Pagamento",
    "Imprime Linha Digitável no Recibo do Pagador", "Operação DAYCOVAL", "Código Cedente DAYCOVAL",
    "Dígito Cedente DAYCOVAL", "Nome Beneficiário", "Imprime Comprovante Entrega", "Observação", "Posto Agência",
    "Conta Correspondente", "Banco Correspondente", "Agencia Default", "Dígito Agência Default",
    "Agência Correspondente", "Dígito Agência Correspondente", "Conta Correspondente", "Dígito Conta Correspondente",
    "Desconto Abatimento Boleto", "Início Faixa", "Fim Faixa", "Prefixo/Código Convenio", "Quantidade para Aviso",
    "Exibir Aviso de Término da Faixa"};

// Gives "" alike for a closed or finished dataset, a column the query lacks and a null, so the key
// cannot tell these apart and a missing column raises no error.
std::string Valor(TDataSet& d, const char* campo) {
  if (!d.Active() || d.Eof()) return "";
  TField* f = d.FindField(campo);
  return f && !f->IsNull() ? f->AsString() : "";
}

// The rows of one account, kind and title.
const char* const kDaValidacao =
    " WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND ID_ESPECIE_COBRANCA = :ESPECIE AND SEQUENCIAL_TITULO_RECEBER = :TITULO";

// The inserts below use the same three parameter names as the shared condition, so this binds them
// too. Renaming one means changing all those statements.
void LigaValidacao(TQuery& q, double conta, double especie, double titulo) {
  q.ParamByName("CONTA").SetAsFloat(conta);
  q.ParamByName("ESPECIE").SetAsFloat(especie);
  q.ParamByName("TITULO").SetAsFloat(titulo);
}

// Clears the shared record when the scope ends, on early returns and exceptions as well as at the
// normal end.
struct Limpa {
  ~Limpa() { LimpaHomologacaoBoleto(); }
};

}  // namespace

// Positions count from 1: 1 gives "Número Documento", 58 the last label, and 0 or 59 an empty
// text.
const char* RotuloPosicaoChave(int posicao) { return posicao >= 1 && posicao <= 58 ? kRotulos[posicao - 1] : ""; }

// The account description is saved first because the assignment overwrites the whole record; it
// alone survives the reset.
void LimpaHomologacaoBoleto() {
  const std::string descricao = HomologacaoBoleto.Descricao_conta;
  HomologacaoBoleto = THomologacaoBoleto();
  HomologacaoBoleto.Descricao_conta = descricao;
}

// Clears the shared record as a side effect but returns the loaded one, which the caller must
// assign. With no row found, the result carries only the two ids and the kept description, and its
// Id stays at the blank record's value.
THomologacaoBoleto CarregaHomologacaoBoleto(double especie, double conta) {
  LimpaHomologacaoBoleto();
  THomologacaoBoleto r = HomologacaoBoleto;
  auto q = NovaConsulta({
      "SELECT ID_HOMOLOGACAO_BOLETO, HOMOLOGADO, CHAVE_BOLETO, DATA_CHAVE_BOLETO, USUARIO_CHAVE_BOLETO, VERSAO_CHAVE_BOLETO "
      "FROM ZELOR_FIN.HOMOLOGACAO_BOLETO WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND SEQUENCIAL_CONTA_CORRENTE = :CONTA"});
  q->ParamByName("ESPECIE").SetAsFloat(especie);
  q->ParamByName("CONTA").SetAsFloat(conta);
  q->Open();
  r.Id_especie_cobranca = especie;
  r.sequencial_conta_corrente = conta;
  if (q->Eof()) return r;
  r.Id_homologacao_boleto = q->FieldByName("ID_HOMOLOGACAO_BOLETO").AsFloat();
  r.Homologado = Variant(Valor(*q, "HOMOLOGADO"));
  r.Chave_boleto = Valor(*q, "CHAVE_BOLETO");
  r.Data_chave_boleto = Valor(*q, "DATA_CHAVE_BOLETO");
  r.Usuario_chave_boleto = Valor(*q, "USUARIO_CHAVE_BOLETO");
  r.Versao_chave_boleto = Valor(*q, "VERSAO_CHAVE_BOLETO");
  return r;
}

// Removes what an earlier check of the same account, kind and title recorded, so repeated checks
// don't pile up rows.
void ExcluiDivergenciasHomologacao() {
  const THomologacaoBoleto& h = HomologacaoBoleto;
  auto q = NovaConsulta({std::string("DELETE FROM ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO") + kDaValidacao});
  LigaValidacao(*q, h.sequencial_conta_corrente, h.Id_especie_cobranca, h.Sequencial_titulo_receber);
  q->ExecSQL();
}

// Takes the ids as arguments rather than from the shared record, so it also works after the check
// has cleared that record.
bool ExisteDivergenciaHomologacao(double conta, double especie, double titulo) {
  auto q = NovaConsulta({std::string("select count(1)qtde from ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO") + kDaValidacao});
  LigaValidacao(*q, conta, especie, titulo);
  q->Open();
  return q->FieldByName("QTDE").AsInteger() > 0;
}

// Joins the pieces in label order. 41 columns, then 7 single pieces and 5 range columns make 53
// pieces; they match the 58 labels when agencia brings six values with its own five "|" between
// them.
std::string MontaChaveBoleto(TQuery& impressao, TQuery& financeiro, TQuery& parametros, const std::string& observacao,
                             const std::string& posto, const std::string& agencia) {
  std::vector<std::string> pecas;
  auto junta = [&](const std::string& v) { pecas.push_back(v); };
  for (const char* c : kFontes) junta(Valor(impressao, c));
  junta(Valor(financeiro, "IMPRIME_COMPROVANTE_ENTREGA"));
  junta(observacao);
  junta(posto);
  junta(Valor(impressao, "SEQ_CONTA_CORRESPONDENTE"));
  junta(Valor(impressao, "BANCO_CORRESPONDENTE"));
  junta(agencia);
  junta(Valor(parametros, "DESCONTO_ABATIMENTO_BOLETO"));
  for (const char* c : {"NOSSO_NUMERO_INI", "NOSSO_NUMERO_FIM", "PREFIXO_BOLETO", "QUANTIDADE_RESTA_MSG", "FLAG_MENSAGEM"})
    junta(Valor(impressao, c));
  std::string chave;
  // An empty value still keeps its place, so "A", "" and "B" give "A||B" and later positions don't
  // shift.
  for (size_t i = 0; i < pecas.size(); ++i) chave += (i ? "|" : "") + pecas[i];
  return chave;
}

// Stores the encoded key with user, date and version, then adds a history row for the title. Every
// check made while approval is pending does both, so the key kept is that of the latest slip.
void GravaChaveHomologacao(const std::string& selo) {
  const THomologacaoBoleto& h = HomologacaoBoleto;
  const std::string usuario = UsuarioBanco();
  auto u = NovaConsulta({std::string("UPDATE ZELOR_FIN.HOMOLOGACAO_BOLETO SET CHAVE_BOLETO = :CHAVE, DATA_CHAVE_BOLETO = SYSDATE, "
                               "USUARIO_CHAVE_BOLETO = :USUARIO, VERSAO_CHAVE_BOLETO = :VERSAO") +
                   (h.Homologado.AsString().empty() ? ", HOMOLOGADO = 0" : "") +
                   " WHERE ID_HOMOLOGACAO_BOLETO = :ID"});
  u->ParamByName("CHAVE").SetAsString(selo);
  u->ParamByName("USUARIO").SetAsString(usuario);
  u->ParamByName("VERSAO").SetAsInteger(StrToIntDef(h.Versao_chave_boleto, 1));
  u->ParamByName("ID").SetAsFloat(h.Id_homologacao_boleto);
  u->ExecSQL();
  auto i = NovaConsulta({
      "INSERT INTO ZELOR_FIN.HISTORICO_HOMOLOGACAO (ID_HISTORICO_HOMOLOGACAO, SEQUENCIAL_CONTA_CORRENTE, ID_ESPECIE_COBRANCA, "
      "TIPO, SEQUENCIAL_TITULO_RECEBER, USUARIO, DATA) VALUES (zelor_fin.sq_historico_homologacao.nextval, :CONTA, :ESPECIE, "
      "'B', :TITULO, :USUARIO, SYSDATE)"});
  LigaValidacao(*i, h.sequencial_conta_corrente, h.Id_especie_cobranca, h.Sequencial_titulo_receber);
  i->ParamByName("USUARIO").SetAsString(usuario);
  i->ExecSQL();
}

// Writes one difference under the account, kind and title of the shared record, the same three
// values ExcluiDivergenciasHomologacao deletes by.
void GravaDivergenciaHomologacao(const std::string& campo, const std::string& antigo, const std::string& novo) {
  const THomologacaoBoleto& h = HomologacaoBoleto;
  auto q = NovaConsulta({
      "INSERT INTO ZELOR_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO (ID_DIVERGENCIA_HOMOLOGACAO_BOLETO, SEQUENCIAL_CONTA_CORRENTE, "
      "ID_ESPECIE_COBRANCA, SEQUENCIAL_TITULO_RECEBER, CAMPO_ALTERADO, VALOR_ANTIGO, VALOR_NOVO) VALUES "
      "(ZELOR_FIN.SQ_DIVERGENCIA_HOMOLOGACAO.NEXTVAL, :CONTA, :ESPECIE, :TITULO, :CAMPO, :ANTIGO, :NOVO)"});
  LigaValidacao(*q, h.sequencial_conta_corrente, h.Id_especie_cobranca, h.Sequencial_titulo_receber);
  q->ParamByName("CAMPO").SetAsString(campo);
  q->ParamByName("ANTIGO").SetAsString(antigo);
  q->ParamByName("NOVO").SetAsString(novo);
  q->ExecSQL();
}

// Equal counts are compared by position, each difference named by its label; the limit of 58 keeps
// the index inside the label table. With different counts the positions no longer correspond, so
// one row records the counts instead and the user is warned.
void RegistraDivergenciasChave(const std::vector<std::string>& armazenada, const std::vector<std::string>& atual) {
  if (armazenada.size() == atual.size()) {
    for (size_t i = 0; i < atual.size() && i < 58; ++i)
      if (armazenada[i] != atual[i]) GravaDivergenciaHomologacao(kRotulos[i], armazenada[i], atual[i]);
    return;
  }
  GravaDivergenciaHomologacao("ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE",
                              std::to_string(static_cast<long>(armazenada.size()) - 1),
                              std::to_string(static_cast<long>(atual.size()) - 1));
  Application->MessageBox("Houve Alteração na quantidade de registro que compõem a chave de homologação!", ".:: Erro ::.",
             MB_OK | MB_ICONWARNING);
}

// Decodes the stored key and compares it only for version 1, the one layout MontaChaveBoleto
// builds. Another version records no differences.
void ComparaChaveHomologada(const std::string& chave) {
  const THomologacaoBoleto& h = HomologacaoBoleto;
  const std::string aberta = h.Chave_boleto.empty() ? "" : CodificaTexto("D", h.Chave_boleto, "");
  if (h.Versao_chave_boleto == "1") RegistraDivergenciasChave(SeparaTexto(aberta, "|"), SeparaTexto(chave, "|"));
}

// Works on the current row of the slip query and does nothing when there is none. The load must
// come before the title is set, as it replaces the whole record, and the old differences are
// deleted only after both.
void ValidaHomologacaoBoleto(TF_eDocImpressaoBoleto& form) {
  TQuery& t = *form.Q_Impressao_Boleto_Laser;
  Limpa limpa;
  LimpaHomologacaoBoleto();
  if (!t.Active() || t.Eof()) return;
  // The corresponding account, when present, is the one whose approval counts; the default account
  // is used only when it is null.
  const double conta = t.FieldByName("SEQ_CONTA_CORRESPONDENTE").IsNull() ? t.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat()
                                                                          : t.FieldByName("SEQ_CONTA_CORRESPONDENTE").AsFloat();
  const double especie = t.FieldByName("ID_ESPECIE_COBRANCA").AsFloat();
  HomologacaoBoleto = CarregaHomologacaoBoleto(especie, conta);
  HomologacaoBoleto.Sequencial_titulo_receber = t.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
  ExcluiDivergenciasHomologacao();
  THomologacaoBoleto& h = HomologacaoBoleto;
  // Without an approval record there is nothing to compare, but the old differences are already
  // gone by now.
  if (h.Id_homologacao_boleto == 0) return;
  // An empty or "0" version is treated as 1, so the key is built, and the version stored with it
  // is 1.
  if (h.Versao_chave_boleto.empty() || h.Versao_chave_boleto == "0") h.Versao_chave_boleto = "1";
  std::string chave;
  if (h.Versao_chave_boleto == "1")
    chave = MontaChaveBoleto(t, *form.Q_ParametrosFinanceiro, *form.Q_Parametros, form.V_ObservacaoBoleto, form.V_PostoAgencia,
                             form.V_DadosAgenciaBoleto);
  const std::string selo = chave.empty() ? "" : CodificaTexto("E", chave, "");
  const std::string homologado = h.Homologado.AsString();
  // "0" or empty means approval is pending, so the key is stored and the user told. Other values
  // count as approved, and the stored key is then only read.
  if (homologado == "0" || homologado.empty()) {
    GravaChaveHomologacao(selo);
    Application->MessageBox("ATENÇÃO! Conta Corrente em Homologação!", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
  } else {
    ComparaChaveHomologada(chave);
  }
}
