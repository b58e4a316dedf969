/*
 * Builds the billed-notes screen and readies it for a print run. The constructor creates a private
 * database, then the queries bound to it by name and the printing components, without opening
 * anything. Once a session is attached with UsaSessao and the key list is filled, PreparaImpressao
 * builds the list text, places Q_Nota_Fiscal on the current note and opens the company parameters
 * and the two shipment counts. The remaining queries wait for their parameters, and those written
 * as PL/SQL blocks change data and commit by themselves.
 */
#include "host/TF_Nota_Faturada.h"

namespace {

// The notes to print, one row per note with everything its invoice shows;
// the layouts append the key-list filter and the ordering.
const char* const kSQLImprimeNota = R"(SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.NOTA_SAIDA,
       NOTA_SAIDA.SITUACAO, NOTA_SAIDA.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO,
       CATEGORIA.SERIE SERIE_CATEGORIA, CATEGORIA.ESPECIE ESPECIE_CATEGORIA,
       NOTA_SAIDA.CODIGO_NATUREZA_OPERACAO, NATUREZA.DESCRICAO DESCRICAO_NATUREZA_OPERACAO,
       CLIENTE.RAZAO_SOCIAL NOME_CLIENTE, CLIENTE.CGC CGC_CLIENTE, CLIENTE.TIPO_PESSOA,
       CLIENTE.ENDERECO ENDERECO_CLIENTE, CLIENTE.BAIRRO BAIRRO_CLIENTE, CLIENTE.CEP CEP_CLIENTE,
       CLIENTE.CIDADE CIDADE_CLIENTE, CLIENTE.FONE FONE_CLIENTE, CLIENTE.UF UF_CLIENTE,
       CLIENTE.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_CLIENTE,
       NVL(SUFRAMA.VALIDA_SUFRAMA, 0) VALIDA_SUFRAMA, SUFRAMA.SUFRAMA, SUFRAMA.DATA_VALIDADE_SUFRAMA,
       NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.HORA_SAIDA, NOTA_SAIDA.SEQUENCIAL_ROMANEIO,
       NOTA_SAIDA.BASE_ICMS, NOTA_SAIDA.IMPOSTO_ICMS,
       NOTA_SAIDA.BASE_ICMS_SUBSTITUICAO, NOTA_SAIDA.IMPOSTO_ICMS_SUBSTITUICAO, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.FRETE,
       NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.VALOR_TOTAL_IPI, NOTA_SAIDA.VALOR_TOTAL,
       NOTA_SAIDA.TIPO_FRETE, NOTA_SAIDA.PLACA_VEICULO,
       TRANSP.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, TRANSP.CGC CGC_TRANSPORTADORA,
       TRANSP.ENDERECO ENDERECO_TRANSPORTADORA, TRANSP.CIDADE CIDADE_TRANSPORTADORA,
       TRANSP.UF UF_TRANSPORTADORA, TRANSP.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,
       NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA,
       NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO,
       NOTA_SAIDA.SELO_FISCAL, ENT_TRANSP.TIPO_ENTIDADE TIPO_PESSOA_TRANSP, ENT_CLIENTE.NOME NOME_ENTIDADE_CLIENTE,
       NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO Categoria_pedido_nota
  FROM ZELOR_MAT.NOTA_SAIDA NOTA_SAIDA,
       ZELOR_VEN.PEDIDO PEDIDO,
       ZELOR_MAT.CATEGORIA_NOTA CATEGORIA,
       ZELOR_FIS.NATUREZA_OPERACAO NATUREZA,
       ZELOR_FIN.CLIENTE CLIENTE,
       ZELOR_VEN.CLIENTE_SUFRAMA SUFRAMA,
       ZELOR_VEN.TRANSPORTADORA TRANSP,
       ZELOR_VEN.ENTIDADE ENT_CLIENTE,
       ZELOR_VEN.ENTIDADE ENT_TRANSP
 WHERE PEDIDO.SEQUENCIAL_PEDIDO = NOTA_SAIDA.SEQUENCIAL_PEDIDO
   AND CATEGORIA.ID_CATEGORIA_NOTA = NOTA_SAIDA.ID_CATEGORIA_NOTA
   AND NATUREZA.CODIGO_NATUREZA_OPERACAO = NOTA_SAIDA.CODIGO_NATUREZA_OPERACAO
   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE
   AND SUFRAMA.CODIGO_CLIENTE(+) = NOTA_SAIDA.CODIGO_CLIENTE
   AND TRANSP.CODIGO_TRANSPORTADORA(+) = NOTA_SAIDA.CODIGO_TRANSPORTADORA
   AND ENT_CLIENTE.ID_ENTIDADE(+) = CLIENTE.ID_ENTIDADE
   AND ENT_TRANSP.ID_ENTIDADE(+) = TRANSP.ID_ENTIDADE)";

// Body rows in print order, with the note's freight type and SUFRAMA discount.
// A product row's catalogue product comes from its line of the note's
// products, the rows the fiscal statements (price table, classification
// codes) read too.
const char* const kItensNota = R"(SELECT I.CODIGO_PRODUTO, I.DESCRICAO, I.CODIGO_CLASSIFICACAO, I.CODIGO_SITUACAO_TRIBUTARIA,
       I.CODIGO_UNIDADE_MEDIDA, I.CODIGO_UNIDADE_MEDIDA_FATURAM, I.QUANTIDADE, I.PESO_LIQUIDO,
       I.VALOR_UNITARIO, I.TOTAL_ITEM, I.ALIQUOTA_ICMS,
       I.OBSERVACAO_CORPO, NS.DESCONTO_SUFRAMA, NS.TIPO_FRETE, P.SEQUENCIAL_PRODUTO
  FROM ZELOR_MAT.ITEM_NOTA_SAIDA I, ZELOR_MAT.NOTA_SAIDA NS, ZELOR_VEN.ITEM_SAIDA_PRODUTO P
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA
   AND P.ID_ITEM_SAIDA_PRODUTO(+) = I.ID_ITEM_SAIDA_PRODUTO
   AND I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY I.ORDEM)";

// Lurdavia's body rows: products (ID_ITEM_SAIDA_PRODUTO not 0), discounts
// (text rows) and ICMS group observations (OBSERVACAO set). The stand-in
// keeps no product groups: CODIGO_GRUPO is empty.
const char* const kItensLurdavia = R"(SELECT DECODE(I.CODIGO_PRODUTO, NULL, 0, NVL(I.ID_ITEM_SAIDA_PRODUTO, I.SEQUENCIAL_ITEM_NOTA))
         ID_ITEM_SAIDA_PRODUTO,
       I.OBSERVACAO_CORPO OBSERVACAO, TO_CHAR(NULL) CODIGO_GRUPO, I.CODIGO_PRODUTO,
       I.DESCRICAO NOME_PRODUTO, I.QUANTIDADE, I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA, I.PESO_LIQUIDO,
       I.VALOR_UNITARIO, I.TOTAL_ITEM VALOR_TOTAL_PRODUTO, NVL(I.ALIQUOTA_ICMS, 0) ALIQUOTA_ICMS,
       P.ALIQUOTA_IPI, P.VALOR_IPI, I.ORDEM SEQUENCIAL_ITEM_PEDIDO
  FROM ZELOR_MAT.ITEM_NOTA_SAIDA I, ZELOR_VEN.ITEM_SAIDA_PRODUTO P
 WHERE P.ID_ITEM_SAIDA_PRODUTO(+) = I.ID_ITEM_SAIDA_PRODUTO
   AND I.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA
 ORDER BY I.ORDEM)";

// Takes just the rows of origin 'N'. Q_ObservacaoMarchant reads the same table without that
// filter, so a change here does not reach it.
const char* const kObservacoesNota = R"(SELECT OBSERVACAO
  FROM ZELOR_MAT.OBSERVACAO_NOTA_SAIDA
 WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
   AND ORIGEM = 'N'
 ORDER BY ORDEM)";

}  // namespace

// The order of creation matters: Consulta copies the database's name, so Database_Notas comes
// first and is named before any query, and ComponenteImpressao copies settings from RDprint, so
// RDprint comes before the other printing components.
TF_Nota_Faturada::TF_Nota_Faturada(TComponent* owner) : TForm(owner) {
  SetCaption("Notas Faturadas");
  Database_Notas = make<TDatabase>("Database_Notas");
  // One name per screen, so that two screens on two sessions never meet.
  static int telas = 0;
  Database_Notas->DatabaseName = "Host_Notas_Faturadas_" + std::to_string(++telas);

  // Selects the listed notes plus the one bound to :atual. Binding 0 leaves the list alone, as
  // long as no note has key 0. A note that meets both conditions still appears once.
  Q_Nota_Fiscal = Consulta("Q_Nota_Fiscal", R"(SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.CODIGO_EMPRESA, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,
       NS.SIF, NS.TIPO_FRETE, NS.SEQUENCIAL_ROMANEIO, NS.NOTA_SAIDA, NS.SITUACAO
  FROM ZELOR_MAT.NOTA_SAIDA NS, ZELOR_FIS.EMPRESA E
 WHERE E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA
   AND (NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM ZELOR.CLAUSULA_IN WHERE CHAVE = 0)
        OR NS.SEQUENCIAL_NOTA_SAIDA = :atual)
 ORDER BY NS.NOTA_SAIDA)");
  Extenso1 = make<TExtenso>("Extenso1");

  // Also the model for the other printing components, which take over its spooler, port, copies
  // and accent settings.
  RDprint = make<TRDprint>("RDprint");
  RDprint->TamanhoQteLinhas = 72;
  RDprint->TamanhoQteColunas = 170;
  RDprint->TamanhoQteLPP = Seis;
  RDprint->FonteTamanhoPadrao = S20cpp;
  RDprint->UsaGerenciadorImpr = true;
  RDprint->PortaComunicacao = "LPT1";
  RDprint->Copias = 1;
  RDprint->OpcoesPreview.Preview = false;
  RDprint->AccentMode = Transliterado;

  // Shares its text with Q_Item_Nota_MetodoC and Q_Item_Nota_Frig. Each is a component of its own,
  // with its own parameter and cursor, so a change to kItensNota affects all three.
  Q_Item_Nota = Consulta("Q_Item_Nota", kItensNota);
  // Ordered by due date, with the title number settling equal dates.
  Q_Fatura = Consulta("Q_Fatura", R"(SELECT NUMERO_TITULO, DATA_VENCIMENTO, VALOR
  FROM ZELOR_FIN.TITULO_RECEBER
 WHERE SEQUENCIAL_NOTA_SAIDA = :Sequencial_Nota_Saida
 ORDER BY DATA_VENCIMENTO, NUMERO_TITULO)");
  Q_Observacao = Consulta("Q_Observacao", kObservacoesNota);
  // The text ends inside the WHERE clause, so an appended filter has to begin with AND and come
  // before the ordering. It cannot serve as a filtered query as it stands: opened without an
  // addition it would read all notes that satisfy the joins.
  Q_Imprime_Nota = Consulta("Q_Imprime_Nota", kSQLImprimeNota);
  // One row per tax rate of the note, without the text rows, which have no product code. The tax
  // is rounded once per group, not per item: two items of 10.03 at 18% give 20.06 * 18 / 100 =
  // 3.6108, so 3.61, whereas rounding each to 1.81 would give 3.62. Items without a rate form a
  // group of their own with an empty tax.
  Q_Resumo = Consulta("Q_Resumo", R"(SELECT NS.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS ALIQUOTA,
       SUM(I.TOTAL_ITEM) BASE_CALCULO, ROUND(SUM(I.TOTAL_ITEM * I.ALIQUOTA_ICMS) / 100, 2) IMPOSTO_DEBITADO,
       MAX(I.OBSERVACAO_CORPO) OBSERVACAO
  FROM ZELOR_MAT.NOTA_SAIDA NS, ZELOR_MAT.ITEM_NOTA_SAIDA I
 WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
   AND NS.SEQUENCIAL_NOTA_SAIDA = :Sequencial_nota_saida
   AND I.CODIGO_PRODUTO IS NOT NULL
 GROUP BY NS.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS)");
  // Its parameter is named SEQ_NOTA, unlike that of the other item queries.
  Q_Item_Nota_Lurdavia = Consulta("Q_Item_Nota_Lurdavia", kItensLurdavia);

  // The screen's other components print the same way; their page is an
  // 11-inch continuous form of 66 lines at 6 lines per inch, 80 columns at
  // 10 characters per inch, until a layout sets its own.
  RDprint1 = ComponenteImpressao("RDprint1");

  // Marking with series '1': no kind, no account documents, advance titles kept.
  Q_Atualiza_Nota = Consulta("Q_Atualiza_Nota", R"(BEGIN
  UPDATE ZELOR_MAT.NOTA_SAIDA
     SET SITUACAO = 'I', SERIE = '1', NOTA_SAIDA = :nota
   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
     AND NVL(SITUACAO, 'A') NOT IN ('I', 'C');
  IF SQL%NOTFOUND THEN
    RAISE_APPLICATION_ERROR(-20001, 'A nota ' || :sequencial_nota_saida || ' já foi impressa ou cancelada.');
  END IF;
  UPDATE ZELOR_VEN.PEDIDO
     SET DATA_IMPRESSAO_NOTA = TRUNC(SYSDATE)
   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;
  UPDATE ZELOR_FIN.TITULO_RECEBER
     SET NUMERO_TITULO = TO_CHAR(:nota) ||
                         DECODE(INSTR(NUMERO_TITULO, '-'), 0, NULL, SUBSTR(NUMERO_TITULO, INSTR(NUMERO_TITULO, '-')))
   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido
     AND (SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR SEQUENCIAL_NOTA_SAIDA IS NULL)
     AND ADIANTAMENTO = 0;
  UPDATE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA
     SET SEQUENCIA_NOTA = :nota
   WHERE CODIGO_EMPRESA = :empresa
     AND NVL(SEQUENCIA_NOTA, 0) < :nota;
  COMMIT;
END;)");

  // The same item and observation texts as above, under separate components that can be open at
  // the same time as the first ones.
  Q_Item_Nota_MetodoC = Consulta("Q_Item_Nota_MetodoC", kItensNota);
  Q_Observacao_MetodoC = Consulta("Q_Observacao_MetodoC", kObservacoesNota);
  // Being a plain COUNT, it returns one row even when nothing matches. A note without a shipment
  // compares with null and counts 0.
  Q_VerificaMarchant = Consulta("Q_VerificaMarchant", R"(SELECT COUNT(*) QUANTIDADE
  FROM ZELOR_MAT.NOTA_SAIDA
 WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND MARCHANT = 1)");
  // Dealer shipments also print the lot and dealer texts.
  Q_ObservacaoMarchant = Consulta("Q_ObservacaoMarchant", R"(SELECT OBSERVACAO
  FROM ZELOR_MAT.OBSERVACAO_NOTA_SAIDA
 WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
 ORDER BY ORDEM)");

  PrintDialog1 = make<TPrintDialog>("PrintDialog1");

  // Counts item rows with a lot over all notes of the shipment, not just the current note.
  Q_ItemPedidoLote = Consulta("Q_ItemPedidoLote", R"(SELECT COUNT(*) QUANTIDADE
  FROM ZELOR_MAT.ITEM_NOTA_SAIDA I, ZELOR_MAT.NOTA_SAIDA NS
 WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA
   AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO
   AND I.LOTE IS NOT NULL)");
  // The freight's ICMS rate is that of the note's products.
  Q_Frete = Consulta("Q_Frete", R"(SELECT NS.TIPO_FRETE,
       NVL((SELECT MAX(I.ALIQUOTA_ICMS) FROM ZELOR_MAT.ITEM_NOTA_SAIDA I
             WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA), 0) ALIQUOTA_ICMS
  FROM ZELOR_MAT.NOTA_SAIDA NS
 WHERE NS.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
   AND NS.TIPO_FRETE = :TIPO_FRETE)");
  // Opened by PreparaImpressao for the company of the session, which need not be the company of
  // the note.
  Q_Parametros = Consulta("Q_Parametros", R"(SELECT IMPRIME_FRETE_NOTA, UTILIZA_SELO_FISCAL, PERCENTUAL_BASE, IMPRIME_TIPO_NOTA,
       IMPRIME_IPI_NOTA
  FROM ZELOR_VEN.PARAMETROS
 WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA)");
  Q_PesoNota = Consulta("Q_PesoNota", R"(SELECT PESO_LIQUIDO, PESO_BRUTO
  FROM ZELOR_MAT.NOTA_SAIDA
 WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida)");

  // The marking of a printed invoice, in one unit of work. It marks only a note
// still unprinted, and says so when it finds none; the numbering row never
// moves back; account rows get the number where a document differs (a row
// without one does not differ, by the database's comparison rules).
  Q_Atualiza_NotaC = Consulta("Q_Atualiza_NotaC", R"(BEGIN
  UPDATE ZELOR_MAT.NOTA_SAIDA
     SET SITUACAO = 'I', SERIE = :serie, ESPECIE = :especie, NOTA_SAIDA = :nota
   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
     AND NVL(SITUACAO, 'A') NOT IN ('I', 'C');
  IF SQL%NOTFOUND THEN
    RAISE_APPLICATION_ERROR(-20001, 'A nota ' || :sequencial_nota_saida || ' já foi impressa ou cancelada.');
  END IF;
  UPDATE ZELOR_VEN.PEDIDO
     SET DATA_IMPRESSAO_NOTA = TRUNC(SYSDATE)
   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;
  UPDATE ZELOR_FIN.TITULO_RECEBER
     SET NUMERO_TITULO = TO_CHAR(:nota) ||
                         DECODE(INSTR(NUMERO_TITULO, '-'), 0, NULL, SUBSTR(NUMERO_TITULO, INSTR(NUMERO_TITULO, '-')))
   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido
     AND (SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR SEQUENCIAL_NOTA_SAIDA IS NULL);
  UPDATE ZELOR_MAT.NOTA_SAIDA_SEQUENCIA
     SET SEQUENCIA_NOTA = :nota
   WHERE CODIGO_EMPRESA = :empresa
     AND NVL(SEQUENCIA_NOTA, 0) < :nota;
  UPDATE ZELOR_VEN.CONTA_CORRENTE_ENTIDADE
     SET DOCUMENTO = TO_CHAR(:nota)
   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida
     AND DOCUMENTO <> TO_CHAR(:nota);
  COMMIT;
END;)");

  // Third user of the common item text.
  Q_Item_Nota_Frig = Consulta("Q_Item_Nota_Frig", kItensNota);

  RDprint4 = ComponenteImpressao("RDprint4");

  // A product's price in a price table (the fiscal price table of the layouts).
  Q_VerificaPauta = Consulta("Q_VerificaPauta", R"(SELECT PRECO
  FROM ZELOR_VEN.ITEM_PRECO
 WHERE SEQUENCIAL_PRODUTO = :Sequencial_Produto
   AND SEQUENCIAL_TABELA_PRECO = :Sequencial_Tabela_Preco)");

  // Puts the invoice number in front of the instalment suffix, which starts at the first hyphen:
  // with note 4567, '123-2' becomes '4567-2' and '123' becomes '4567'. Running it again with the
  // same number changes nothing further. Titles of the order that are tied to another note are
  // left alone. The COMMIT ends the session's whole transaction, including work done before the
  // block.
  Q_Atualiza_Titulo = Consulta("Q_Atualiza_Titulo", R"(BEGIN
  UPDATE ZELOR_FIN.TITULO_RECEBER
     SET NUMERO_TITULO = TO_CHAR(:nota) ||
                         DECODE(INSTR(NUMERO_TITULO, '-'), 0, NULL, SUBSTR(NUMERO_TITULO, INSTR(NUMERO_TITULO, '-')))
   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido
     AND (SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR SEQUENCIAL_NOTA_SAIDA IS NULL);
  COMMIT;
END;)");
}

// Creates a printing component with the 66 by 80 page and the environment settings of RDprint,
// which must already exist.
TRDprint* TF_Nota_Faturada::ComponenteImpressao(const char* nome) {
  TRDprint* rd = make<TRDprint>(nome);
  rd->TamanhoQteLinhas = 66;
  rd->TamanhoQteColunas = 80;
  rd->TamanhoQteLPP = Seis;
  rd->FonteTamanhoPadrao = S10cpp;
  // These values are copied once; a later change to RDprint does not reach the components made
  // here.
  rd->UsaGerenciadorImpr = RDprint->UsaGerenciadorImpr;
  rd->PortaComunicacao = RDprint->PortaComunicacao;
  rd->Copias = RDprint->Copias;
  rd->OpcoesPreview.Preview = false;
  rd->AccentMode = RDprint->AccentMode;
  return rd;
}

// Creates a query owned by the screen and tied to its database by name, without opening it. An
// empty text leaves the SQL unset, and the pointer itself must not be null because its first
// character is read.
TQuery* TF_Nota_Faturada::Consulta(const char* nome, const char* sql) {
  return make<TQuery>(nome).With([&](TQuery& q) {
    q.DatabaseName = Database_Notas->DatabaseName;
    if (*sql) q.SQL().SetText(sql);
  });
}

// Opens Q_Nota_Fiscal up to twice: first for the listed notes alone, to build ListaNotas, then
// with the current note added. With 10 and 12 listed and atual 11, ListaNotas is "10,12" while the
// query holds all three and stands on 11. The session and the key list must be in place before the
// call.
void TF_Nota_Faturada::PreparaImpressao(double atual) {
  SQLImprimeNota = kSQLImprimeNota;
  Q_Nota_Fiscal->Close();
  // Leaves the unlisted note out of this first pass, so that it cannot get into ListaNotas.
  Q_Nota_Fiscal->ParamByName("atual").SetAsFloat(0);
  Q_Nota_Fiscal->Open();
  Q_Nota_Fiscal->First();
  // The screen may be prepared more than once, so the previous list is dropped first.
  ListaNotas.clear();
  for (Q_Nota_Fiscal->First(); !Q_Nota_Fiscal->Eof(); Q_Nota_Fiscal->Next()) {
    // The comma goes before each key but the first, which leaves none at the end. With no listed
    // notes the text stays empty.
    if (!ListaNotas.empty()) ListaNotas += ",";
    ListaNotas += Q_Nota_Fiscal->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsString();
  }
  if (atual != 0) {
    // The screen shows the note the user stands on too, listed or not.
    Q_Nota_Fiscal->Close();
    // A new parameter value takes effect only on a fresh Open, hence the Close before it.
    Q_Nota_Fiscal->ParamByName("atual").SetAsFloat(atual);
    Q_Nota_Fiscal->Open();
  }
  Q_Nota_Fiscal->First();
  // Rows are ordered by note number, so the current note can be anywhere and is searched for by
  // key. With atual 0 the cursor stays on the first row.
  while (atual != 0 && !Q_Nota_Fiscal->Eof() && Q_Nota_Fiscal->FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat() != atual)
    Q_Nota_Fiscal->Next();
  // The search runs to the end when the requested key does not exist; the first note then becomes
  // the current one.
  if (Q_Nota_Fiscal->Eof()) Q_Nota_Fiscal->First();
  // The sales parameters of the company the user works in.
  Q_Parametros->Close();
  // Asks the database for the company through the screen's own connection, so the answer belongs
  // to the session given to UsaSessao. The query has no owner and ends with this function.
  TQuery empresa(nullptr);
  empresa.DatabaseName = Database_Notas->DatabaseName;
  empresa.SQL().SetText("SELECT ZELOR.PKG_ZELOR.GET_EMPRESA EMPRESA FROM DUAL");
  empresa.Open();
  Q_Parametros->ParamByName("CODIGO_EMPRESA").SetAsFloat(empresa.FieldByName("EMPRESA").AsFloat());
  Q_Parametros->Open();
  // Both counts take the same parameter from the row chosen above, so this must follow the
  // positioning. The value is passed as a variant, so a missing shipment stays null and matches no
  // rows instead of turning into shipment 0.
  for (TQuery* contagem : {Q_VerificaMarchant, Q_ItemPedidoLote}) {
    contagem->Close();
    contagem->ParamByName("SEQUENCIAL_ROMANEIO").SetValue(Q_Nota_Fiscal->FieldByName("SEQUENCIAL_ROMANEIO").Value());
    contagem->Open();
  }
}
