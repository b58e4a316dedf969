/*
 * Holds the fixed table of the library's print export names, each paired with the kind of document
 * it prints, and answers lookups from it. A caller passes an export name to FindPrintExport, gets
 * a pointer to the table entry or null, and reads from the entry the kind that decides the
 * arguments of the call. KindName turns that kind into English words. The table is read-only, and
 * nothing here loads the library, so a name found here is no proof that the loaded library has
 * that export.
 */
#include "host/PrintExports.h"

namespace host {
namespace {

// The kind is written out for each entry because the name does not settle it. A search for
// nota_saida, for example, would also catch the bank slip exports that begin with
// ex_imprime_boletos_nota_saida and the one service invoice, which take other arguments than an
// outbound invoice. The lookup is exact, so names are kept letter for letter: both ex_Impressao
// and ex_impressao_ spellings occur, and altering one to match its neighbours would make the old
// name unfindable. A new export needs its line here before FindPrintExport can return it.
const PrintExport kPrintExports[] = {
    {"ex_ImpressaoNotaSaidaPelvoran", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_crandel", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_crandelnorte", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_lurdavia", PrintKind::OutboundInvoice},
    {"ex_ImpressaoNotaSaidaLurdaviaNovo", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_brostine", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_dornivex", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_dornivex_merrowin", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_dornivex_qorvanel", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_dornivex_continuo", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_strevald", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_dornivex_haldrune", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_avulsa_servico_Moskedas", PrintKind::OutboundServiceInvoice},
    {"ex_impressao_nota_saida_trevolan", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_trevolanqx", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_halvetro", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_spindrake", PrintKind::OutboundInvoice},
    {"ex_ImpressaoNotaSaidaTenvik", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_kandrivo", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_belmarque", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_grenvalo", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_cazimbre", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_pexilon", PrintKind::OutboundInvoice},
    {"ex_impressao_nota_saida_walvorn", PrintKind::OutboundInvoice},
    {"ex_ImpressaoNotaAvulsaPelvoran", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_quostel", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_vendrilo", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_crandel", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_crandelnorte", PrintKind::ManualInvoice},
    {"ex_ImpressaoNotaAvulsaMoskedasTilvorne", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_sorvane", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_lurdavia", PrintKind::ManualInvoice},
    {"ex_ImpressaoNotaAvulsaLurdaviaNovo", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_brostine", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_dornivex", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_dornivex_continuo", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_dornivex_merrowin", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_dornivex_strevald", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_dornivex_qorvanel", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_dornivex_haldrune", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_trevolan", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_trevolanqx", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_halvetro", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_spindrake", PrintKind::ManualInvoice},
    {"ex_ImpressaoNotaAvulsaTenvik", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_kandrivo", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_grenvalo", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_ostrevan", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_cazimbre", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_pexilon", PrintKind::ManualInvoice},
    {"ex_impressao_nota_avulsa_walvorn", PrintKind::ManualInvoice},
    {"ex_ImpressaoNotaDevolucaoPelvoran", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_crandelnorte", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_lurdavia", PrintKind::ReturnInvoice},
    {"ex_ImpressaoNotaDevolucaoLurdaviaNovo", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_brostine", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_dornivex", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_dornivex_continuo", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_dornivex_merrowin", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_dornivex_strevald", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_dornivex_qorvanil", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_dornivex_haldrune", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_trevolan", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_trevolanqx", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_halvetro", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_spindrake", PrintKind::ReturnInvoice},
    {"ex_ImpressaoNotaDevolucaoTenvik", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_kandrivo", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_grenvalt", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_cazimbre", PrintKind::ReturnInvoice},
    {"ex_impressao_nota_devolucao_walvorn", PrintKind::ReturnInvoice},
    {"ex_impressao_certificado_sanitario_crandel", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_crandelnorte", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_sorvane", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_vexaro", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_dornivex", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_dornivex_strevald", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_dornivex_haldrune", PrintKind::Certificate},
    {"ex_ImpressaoCertificadoSanitarioDornivexYurbel", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_trevolan", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_spindrake", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_zorlath", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_drosmund", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_walvorn", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_plendor", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_avulso_jostrane", PrintKind::Certificate},
    {"ex_impressao_certificado_sanitario_wexolar", PrintKind::Certificate},
    {"ex_impressao_guia_transito_crandel", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_moskeda", PrintKind::TransitGuide},
    {"ex_ImpressaoGuiaTransitoVexaro", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_dornivex", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_dornivex_strevald", PrintKind::TransitGuide},
    {"ex_ImpressaoGuiaTransitoDornivexYurbel", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_quenzari", PrintKind::TransitGuide},
    {"ex_impressaoGuiaTransitoFelbrix", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_felbrix_naumtaro", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_yurbel", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_drosmund", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_plendor", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_avulso_jostrane", PrintKind::TransitGuide},
    {"ex_impressao_guia_transito_wexolar", PrintKind::TransitGuide},
    {"ex_impressao_duplicata_sorvane", PrintKind::TradeBill},
    {"ex_impressao_duplicata_lurdavia", PrintKind::TradeBill},
    {"ex_impressao_duplicata_belmarque", PrintKind::TradeBill},
    {"ex_impressao_duplicata_cazimbre", PrintKind::TradeBill},
    {"ex_impressao_duplicata_walvorn", PrintKind::TradeBill},
    {"ex_impressao_boleto_walvorn", PrintKind::BankSlip},
    {"ex_imprime_boletos_nota_saida_banco_do_brasil", PrintKind::BankSlip},
    {"ex_imprime_boletos_nota_saida_bradesco", PrintKind::BankSlip},
    {"ex_imprime_boletos_nota_saida_credinosp", PrintKind::BankSlip},
    {"ex_imprime_boletos_nota_saida_real", PrintKind::BankSlip},
};

}  // namespace

// Walks the table from the top and returns the first entry whose name equals the argument in
// length and in every character, case included. The pointer leads into the static table, so it
// stays valid for the whole run and the caller must not free it. An empty name matches nothing,
// because no entry has an empty name, and ends in null like an unknown one.
const PrintExport* FindPrintExport(std::string_view name) {
  // The loop variable must stay a reference: with a copy, &e would be the address of a local that
  // is gone after the return. The whole name has to be compared as well, because some entries are
  // the beginning of later ones, and a test of beginnings alone would return the shorter entry for
  // the longer name.
  for (const PrintExport& e : kPrintExports)
    if (name == e.name) return &e;
  // Null is an ordinary answer here, not an error, so it has to be tested before the name or kind
  // is read.
  return nullptr;
}

// Maps a kind to fixed English words. The result is a string literal, so it can be kept or printed
// at any time and never needs freeing. The words follow the enumerator, not the export's name: an
// entry of kind ManualInvoice gives "manual invoice" although its name says nota_avulsa.
const char* KindName(PrintKind kind) {
  // Without a default label, a compiler with enum warnings on can point out a PrintKind that was
  // added to the header but has no case here.
  switch (kind) {
    case PrintKind::OutboundInvoice: return "outbound invoice";
    case PrintKind::OutboundServiceInvoice: return "outbound service invoice";
    case PrintKind::ManualInvoice: return "manual invoice";
    case PrintKind::ReturnInvoice: return "return invoice";
    case PrintKind::Certificate: return "sanitary certificate";
    case PrintKind::TransitGuide: return "transit guide";
    case PrintKind::TradeBill: return "trade bill";
    case PrintKind::BankSlip: return "bank slip";
  }
  // Reached only for a value outside the cases above, such as an integer cast to PrintKind. The
  // general word keeps the function from running off its end without a return value, which would
  // be undefined behaviour.
  return "document";
}

}  // namespace host
