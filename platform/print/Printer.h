#pragma once
// Where finished character-cell reports go: one process-wide "printer" that
// the host stand-in (or a test) sets. Every report that ends reaches it, with
// its outcome: printed, previewed only, or abandoned (a cancelled set-up, or
// a report left open when the next one was opened).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/Document.h"
#include "platform/print/Render.h"
#include "platform/print/SafeFile.h"

namespace print {

class IPrintSink {
 public:
  virtual ~IPrintSink() = default;
  virtual void Deliver(const Document& document) = 0;
  // Pages of a report still open, from `firstPage` on, to be kept durably
  // until the report is delivered (TRDprint::GravaPaginas). Raises when they
  // cannot be kept.
  virtual void Pending(const Document& document, size_t firstPage) {
    (void)document;
    (void)firstPage;
  }
  // A report already drawn as PDF (the banded reports).
  virtual void DeliverPdf(const std::string& title, const std::string& pdf) {
    (void)title;
    (void)pdf;
  }
};

// The printer in use; with none set, reports are dropped.
void SetPrinter(std::shared_ptr<IPrintSink> sink);
std::shared_ptr<IPrintSink> Printer();

// Keeps every report, for tests.
class CaptureSink : public IPrintSink {
 public:
  void Deliver(const Document& document) override { documents_.push_back(document); }
  void DeliverPdf(const std::string& title, const std::string& pdf) override { pdfs_.push_back({title, pdf}); }
  void Pending(const Document& document, size_t firstPage) override {
    pendingPages_ += document.pages.size() - firstPage;
  }
  const std::vector<Document>& Documents() const { return documents_; }
  // Pages kept pending so far, over all reports.
  size_t PendingPages() const { return pendingPages_; }
  struct PdfJob {
    std::string title, bytes;
  };
  const std::vector<PdfJob>& Pdfs() const { return pdfs_; }
  const Document& Last() const;  // raises when nothing was delivered
  void Clear() {
    documents_.clear();
    pdfs_.clear();
  }

  // Text at a cell of a page (1-based page, line, column) of a report.
  static std::string TextAt(const Document& d, int page, int line, int column, int length);
  static const TextRun* RunAt(const Document& d, int page, int line, int column);

 private:
  std::vector<Document> documents_;
  std::vector<PdfJob> pdfs_;
  size_t pendingPages_ = 0;
};

// Hands each report to a callback.
class CallbackSink : public IPrintSink {
 public:
  explicit CallbackSink(std::function<void(const Document&)> f) : f_(std::move(f)) {}
  void Deliver(const Document& document) override {
    if (f_) f_(document);
  }

 private:
  std::function<void(const Document&)> f_;
};

// An output folder standing for the printer. Every report that ends printed
// becomes the printer's bytes (.prn), the page map (.txt) and a PDF, named by
// its document number ("004521"), else by its report number ("003"); a
// previewed one only "…-preview.txt" and "…-preview.pdf"; abandoned reports
// leave nothing. A name already taken gets a suffix ("004521-2"): no file is
// ever replaced. The printer bytes are also handed to the spooler or port the
// component names, where one is configured (SendRawDocument). Any failure
// raises, so a report that was delivered has its files. A report's pending
// pages are appended, synced, to "pendente-NNN.prn" (each write starting with
// the printer's initialisation); the file goes once the report is delivered
// and stays after a crash, holding what was recorded as printed.
class FolderSink : public IPrintSink {
 public:
  explicit FolderSink(std::string folder, PdfOptions pdf = {});
  ~FolderSink() override;
  void Deliver(const Document& document) override;
  void Pending(const Document& document, size_t firstPage) override;
  void DeliverPdf(const std::string& title, const std::string& pdf) override;

  struct Output {
    std::string base;  // path without extension
    bool preview = false;
    bool sent = false;  // also handed to a spooler or port
    double documentNumber = 0;
  };
  const std::vector<Output>& Outputs() const { return outputs_; }
  // Base path (without extension) of the last report written, "" before any.
  std::string LastPath() const { return outputs_.empty() ? std::string() : outputs_.back().base; }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
  PdfOptions pdf_;
  std::vector<Output> outputs_;
  struct PendingFile {
    int report = 0;
    int fd = -1;
    std::string path;
  };
  PendingFile pending_;
  void ClosePending();
};

}  // namespace print
