#include "platform/components/PDFSplitMerge.h"

// Use std::shared_ptr throughout; the old pointer holder is not needed.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

#include "platform/rtl/Exceptions.h"

namespace components {

namespace {

std::vector<std::string> SplitInputs(const std::string& inputs) {
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t bar = inputs.find('|', start);
    std::string name = inputs.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!name.empty()) names.push_back(name);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return names;
}

}  // namespace

void MergePdfFiles(const std::string& inputs, const std::string& output) {
  std::vector<std::string> names = SplitInputs(inputs);
  if (names.empty()) throw Exception("Nenhum arquivo PDF informado para juntar.");
  if (output.empty()) throw Exception("Arquivo PDF de destino não informado.");

  // The sources must outlive the writer: the merged pages still point into them.
  std::vector<std::unique_ptr<QPDF>> sources;
  QPDF merged;
  std::string current;
  const std::string partial = output + ".part";
  try {
    merged.emptyPDF();
    QPDFPageDocumentHelper target(merged);
    for (const std::string& name : names) {
      current = name;
      auto source = std::make_unique<QPDF>();
      source->setSuppressWarnings(true);
      source->processFile(name.c_str());
      for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages())
        target.addPage(page, false);
      sources.push_back(std::move(source));
    }
    current = output;
    QPDFWriter writer(merged, partial.c_str());
    writer.write();
  } catch (const std::exception& e) {
    std::remove(partial.c_str());
    throw Exception("Não foi possível juntar os arquivos PDF (" + current + "): " + e.what());
  }
  if (std::rename(partial.c_str(), output.c_str()) != 0) {
    std::remove(partial.c_str());
    throw Exception("Não foi possível gravar o arquivo PDF " + output);
  }
}

}  // namespace components
