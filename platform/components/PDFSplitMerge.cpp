/*
 * Merges the PDF files named in one "|"-separated list into a single output file, handing the
 * names over in list order.
 */
#include "platform/components/PDFSplitMerge.h"

#include <string>
#include <vector>

#include "platform/print/Export.h"
#include "platform/rtl/Exceptions.h"

namespace components {

namespace {

std::vector<std::string> SplitInputs(const std::string& inputs) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t bar = inputs.find('|', start);
    std::string name = inputs.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    // Empty pieces are dropped, so "a.pdf||b.pdf|" gives two names and an empty list gives none.
    if (!name.empty()) names.push_back(name);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return names;
}

}  // namespace

void MergePdfFiles(const std::string& inputs, const std::string& output) {
  if (output.empty()) throw Exception("Arquivo PDF de destino não informado.");
  print::MergePdfs(SplitInputs(inputs), output);
}

}  // namespace components
