#include "platform/print/Printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/print/RawPrinter.h"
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

FolderSink::FolderSink(std::string folder, PdfOptions pdf) : folder_(std::move(folder)), pdf_(pdf) {}

FolderSink::~FolderSink() {
  if (pending_.fd >= 0) ::close(pending_.fd);
}

void FolderSink::ClosePending() {
  if (pending_.fd < 0) return;
  ::close(pending_.fd);
  std::remove(pending_.path.c_str());
  pending_ = {};
}

void FolderSink::Pending(const Document& document, size_t firstPage) {
  if (pending_.fd >= 0 && pending_.report != document.number) ClosePending();
  if (pending_.fd < 0) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string path = folder_ + "/pendente-" + Numbered(document.number) + ".prn";
    // A new file only: an existing name, a symlink included, is never written through.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, OutputFileMode());
    if (fd < 0) throw Exception("the pending printer file " + path + " cannot be created: " + SystemError());
    pending_ = {document.number, fd, path};
  }
  // The new pages alone, with what their bytes depend on (not a copy of the whole report).
  Document pages;
  pages.geometry = document.geometry;
  pages.model = document.model;
  pages.accents = document.accents;
  pages.codePage = document.codePage;
  pages.pages.assign(document.pages.begin() + static_cast<std::ptrdiff_t>(firstPage), document.pages.end());
  const std::string bytes = RenderRaw(pages);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(pending_.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw Exception("the pending printer file " + pending_.path + " cannot be written: " + SystemError());
    done += static_cast<size_t>(n);
  }
  if (::fdatasync(pending_.fd) != 0)
    throw Exception("the pending printer file " + pending_.path + " cannot be written: " + SystemError());
}

void FolderSink::DeliverPdf(const std::string&, const std::string& pdf) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  Output o;
  o.base = WriteNewFiles(folder_ + "/" + Numbered(static_cast<int>(outputs_.size()) + 1), {{".pdf", pdf}});
  outputs_.push_back(o);
}

void FolderSink::Deliver(const Document& document) {
  if (document.outcome == Outcome::Abandoned || document.outcome == Outcome::Open) {
    if (pending_.report == document.number) ClosePending();
    return;
  }
  Output o;
  o.preview = !document.Printed();
  o.documentNumber = document.documentNumber;
  char name[64];
  if (document.documentNumber > 0 && document.lastDocumentNumber > 0 &&
      document.lastDocumentNumber != document.documentNumber)
    std::snprintf(name, sizeof name, "%06.0f-%06.0f", document.documentNumber, document.lastDocumentNumber);
  else if (document.documentNumber > 0) std::snprintf(name, sizeof name, "%06.0f", document.documentNumber);
  else std::snprintf(name, sizeof name, "%03d", document.number);
  std::string base = folder_ + "/" + name;
  std::vector<std::pair<std::string, std::string>> files;
  if (o.preview) base += "-preview";
  else files.emplace_back(".prn", RenderRaw(document));
  files.emplace_back(".txt", RenderText(document));
  files.emplace_back(".pdf", RenderPdf(document, pdf_));
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  o.base = WriteNewFiles(base, files);
  if (!o.preview) {
    // Files of a document its printer refused would stand for a print that never happened.
    try {
      o.sent = SendRawDocument(document, files.front().second);
    } catch (...) {
      for (const auto& f : files) std::remove((o.base + f.first).c_str());
      throw;
    }
  }
  // Written whole: the pending pages are in the files now.
  if (pending_.report == document.number) ClosePending();
  outputs_.push_back(o);
}

}  // namespace print
