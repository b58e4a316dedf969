#pragma once
// The library's print exports as the host knows them (its contract with the
// library): each name with the kind of document it prints, which fixes the
// arguments it takes.
#include <string_view>

namespace host {

enum class PrintKind {
  OutboundInvoice,         // one argument: the invoiced-notes screen
  OutboundServiceInvoice,  // the manual-invoice screen and a printing component
  ManualInvoice,           // an owner component and a printing component
  ReturnInvoice,           // an owner component and a printing component
  Certificate,             // one argument: the certificate and guide screen
  TransitGuide,            // one argument: the certificate and guide screen
  TradeBill,               // one argument: the invoiced-notes screen
  BankSlip,                // the titles' data set and a printing component
};

struct PrintExport {
  const char* name;
  PrintKind kind;
};

// The print export of that exact name, or null (DBSync, LibExit, a typo ...).
const PrintExport* FindPrintExport(std::string_view name);
// "outbound invoice", "manual invoice" ...
const char* KindName(PrintKind kind);

}  // namespace host
