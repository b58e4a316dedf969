/*
 * Builds the manual-note screen: a private database, three queries bound to it by name, and a
 * printing component with its page defaults. The constructor opens nothing; a session must be
 * attached with UsaSessao before the queries can run. Notes come from the key list, and each
 * note's key then feeds the item and tax queries.
 */
#include "host/TF_Nota_Avulsa.h"

namespace {

// The outer join keeps a note whose operation code has no matching row, with an empty description;
// a note without its client row is left out. The key's alias matches the parameter name of the two
// queries below.
const char* const kNotas = R"(SELECT NS.SEQUENCIAL_NOTA_SAIDA sequencial_nota_saida, NS.NOTA_SAIDA, NS.CODIGO_NATUREZA_OPERACAO,
       NAT.DESCRICAO DESCRICAO_NATUREZA_OPERACAO, NS.DATA_EMISSAO, C.RAZAO_SOCIAL NOME_CLIENTE, C.TIPO_PESSOA tipo_pessoa,
       C.ENDERECO ENDERECO_CLIENTE, C.CIDADE CIDADE_CLIENTE, C.UF UF_CLIENTE, C.CGC CNPJ_CLIENTE,
       C.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE, NS.OBSERVACOES_CORPO, NS.VALOR_TOTAL
  FROM ZELOR_MAT.NOTA_SAIDA NS, ZELOR_FIN.CLIENTE C, ZELOR_FIS.NATUREZA_OPERACAO NAT
 WHERE C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE
   AND NAT.CODIGO_NATUREZA_OPERACAO(+) = NS.CODIGO_NATUREZA_OPERACAO
   AND NS.ORIGEM = 'M'
   AND NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 3)
 ORDER BY NS.NOTA_SAIDA)";

const char* const kItens = R"(SELECT TO_CHAR(I.CODIGO_PRODUTO) CODIGO_PRODUTO, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL,
       I.DESCRICAO
  FROM ZELOR_MAT.ITEM_NOTA_SERVICO I
 WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO)";

const char* const kTributacao = R"(SELECT T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_DEBITADO
  FROM ZELOR_FIS.TRIBUTACAO_SAIDA T
 WHERE T.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY T.CODIGO_TIPO_IMPOSTO)";

}  // namespace

TF_Nota_Avulsa::TF_Nota_Avulsa(TComponent* owner) : TForm(owner) {
  SetCaption("Nota Fiscal de Saída Manual");
  Database_Avulsa = make<TDatabase>("Database_Avulsa");
  // One name per screen, so that two screens on two sessions never meet.
  static int telas = 0;
  Database_Avulsa->DatabaseName = "Host_Nota_Avulsa_" + std::to_string(++telas);
  // Copies the database name into each query, so the name has to be set before the first call.
  auto consulta = [this](const char* nome, const char* sql) {
    return make<TQuery>(nome).With([&](TQuery& q) {
      q.DatabaseName = Database_Avulsa->DatabaseName;
      q.SQL().SetText(sql);
    });
  };
  Q_NotaSaida = consulta("Q_NotaSaida", kNotas);
  Q_Itens = consulta("Q_Itens", kItens);
  Q_Tributacao = consulta("Q_Tributacao", kTributacao);
  RDprint = make<TRDprint>("RDprint");
  RDprint->TamanhoQteLinhas = 64;
  RDprint->TamanhoQteColunas = 165;
  RDprint->TamanhoQteLPP = Oito;
  RDprint->FonteTamanhoPadrao = S20cpp;
  RDprint->UsaGerenciadorImpr = true;
  RDprint->PortaComunicacao = "LPT1";
  RDprint->Copias = 1;
  RDprint->OpcoesPreview.Preview = false;
  RDprint->AccentMode = Transliterado;
}
