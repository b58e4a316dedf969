#include "platform/print/Printer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/print/Render.h"
#include "platform/rtl/Exceptions.h"

namespace print {

namespace {
std::shared_ptr<IPrintSink>& CurrentPrinter() {
  static std::shared_ptr<IPrintSink> sink;
  return sink;
}

std::string Numbered(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", n);
  return buf;
}
}  // namespace

void SetPrinter(std::shared_ptr<IPrintSink> sink) { CurrentPrinter() = std::move(sink); }
std::shared_ptr<IPrintSink> Printer() { return CurrentPrinter(); }

const Document& CaptureSink::Last() const {
  if (documents_.empty()) throw Exception("Nenhum relatório foi entregue à impressora.");
  return documents_.back();
}

static const Page* PageOf(const Document& d, int page) {
  if (page < 1 || page > static_cast<int>(d.pages.size())) return nullptr;
  return &d.pages[static_cast<size_t>(page - 1)];
}

std::string CaptureSink::TextAt(const Document& d, int page, int line, int column, int length) {
  const Page* p = PageOf(d, page);
  if (!p) return std::string(static_cast<size_t>(std::max(length, 0)), ' ');
  return print::TextAt(*p, d.geometry, line, column, length);
}

const TextRun* CaptureSink::RunAt(const Document& d, int page, int line, int column) {
  const Page* p = PageOf(d, page);
  return p ? print::RunAt(*p, d.geometry, line, column) : nullptr;
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string partial = path + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      out.close();
      std::remove(partial.c_str());
      throw Exception("Não foi possível gravar o arquivo " + path);
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) {
    std::remove(partial.c_str());
    throw Exception("Não foi possível gravar o arquivo " + path);
  }
}

FolderSink::FolderSink(std::string folder, bool text, bool pdf) : folder_(std::move(folder)), text_(text), pdf_(pdf) {}

std::string FolderSink::NextBase() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  std::string base;
  for (;; ++next_) {
    base = (fs::path(folder_) / Numbered(next_)).string();
    if (!fs::exists(base + ".txt") && !fs::exists(base + ".pdf")) break;
  }
  ++next_;
  return base;
}

void FolderSink::DeliverPdf(const std::string&, const std::string& pdf) {
  const std::string base = NextBase();
  WriteFileAtomically(base + ".pdf", pdf);
  last_ = base;
}

void FolderSink::Deliver(const Document& document) {
  if (!document.Printed()) return;
  const std::string base = NextBase();
  if (text_) WriteFileAtomically(base + ".txt", RenderText(document));
  if (pdf_) WriteFileAtomically(base + ".pdf", RenderPdf(document));
  last_ = base;
}

}  // namespace print
