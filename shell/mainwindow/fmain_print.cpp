// The main window's side of printing: the menu entries that open the print
// window, what a print step reads of the window, the preview and the
// per-row font check.

#include "shell/mainwindow/fmain.h"
#include "shell/print/fprint.h"
#include "shell/workbench/settingsfile.h"
#include "shell/widgets/windowlayout.h"

#include <QMenu>
#include <QTextCursor>

namespace zepta {

namespace {

// Longer whole texts are checked only when the page estimate is clicked.
constexpr qsizetype kWholeTextCheckLimit = 31000;
// Preview End records the added box (picture source 2) into binary memory 0.
constexpr int kAddedBoxSource = 2;
constexpr int kPrintAreaMemory = 0;

// The added picture as it was before a preview took its box.
struct KeptAddedPicture {
  QImage source, shown;
  PictureState state;
  double magnification = 1;

  void keep(const Pictures& p, const Graphs& g) {
    source = p.BxPctrM;
    shown = p.BxPctrV;
    state = p.state;
    magnification = g.state.PctrTrDX;
  }
  void restore(Pictures& p, Graphs& g) const {
    p.BxPctrM = source;
    p.BxPctrV = shown;
    p.state.AddPctrFile = state.AddPctrFile;
    p.state.PctrMFile = state.PctrMFile;
    p.state.AddPctrFileLen = state.AddPctrFileLen;
    p.state.AddPctrFOpnDlg = state.AddPctrFOpnDlg;
    p.state.BxPctrVVsbl = state.BxPctrVVsbl;
    p.state.margins = state.margins;
    p.state.PctrV = state.PctrV;
    g.state.PctrTrDX = magnification;
  }
};

}  // namespace

void FMain::addPrintMenu(QMenu* file) {
  Engine& e = bench_->engine;
  // Refused while a program runs, unless it halted at its own halt command.
  auto allowed = [&e] {
    const bool halted = e.run.HaltReason == Halt::VBCode || e.run.HaltReason == Halt::DllCode;
    if (e.run.PgON == ProgramOn::Idle || halted) return true;
    e.labels.set(Lbl2, QStringLiteral("Program End Need"));
    e.labels.set(Lbl4, QStringLiteral("Program End Need"));
    return false;
  };
  auto show = [this, allowed](bool check) {
    if (!allowed()) return refresh();
    if (!FPrnt_) {
      FPrnt_ = std::make_unique<FPrnt>(*bench_, [this] { return printInputs(); });
      FPrnt_->showPreview = [this](const QImage& page) { showPrintPreview(page); };
      // The print area stays in binary memory 0 after the preview has given the box back.
      FPrnt_->showPrintArea = [this](const QImage& area) {
        showPrintPreview(area);
        act([this] { bench_->pictures.PctrBnryMRc(kAddedBoxSource, kPrintAreaMemory); });
      };
      FPrnt_->mainAction = [this](const QString& name) {
        if (auto* a = findChild<QAction*>(name)) a->trigger();
      };
      FPrnt_->recordSettings = [this] {
        SetRc(*bench_);
        refresh();
      };
      auto kept = std::make_shared<KeptAddedPicture>();
      FPrnt_->previewStarted = [this, kept] { kept->keep(bench_->pictures, bench_->graphs); };
      FPrnt_->previewEnded = [this, kept] { act([&] { kept->restore(bench_->pictures, bench_->graphs); }); };
      FPrnt_->mainView = [this] { return printWindowView(); };
      FPrnt_->minimiseMain = [this] { act([this] { setWindowSize(static_cast<int>(WindowState::Icon)); }); };
      FPrnt_->mainChanged = [this] { act([] {}); };
      connect(TFX_, &QPlainTextEdit::textChanged, FPrnt_.get(), [this] { FPrnt_->noteTextChanged(); });
    }
    FPrnt_->show();
    FPrnt_->raise();
    FPrnt_->activateWindow();
    if (check) FPrnt_->PprSzTr();
  };
  QAction* open = file->addAction(QStringLiteral("Print (&P)"));
  open->setObjectName(QStringLiteral("FlPrntTrSt"));
  connect(open, &QAction::triggered, this, [show] { show(true); });
  QAction* again = file->addAction(QStringLiteral("PrintWindow ReDisplay (&V)    ( F2  or  Alt+F2 )"));
  again->setObjectName(QStringLiteral("FlPrntWndwShw"));
  // F2 shows the secondary window used last, which may be this one.
  again->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F2));
  connect(again, &QAction::triggered, this, [show] { show(false); });
  QAction* verify = file->addAction(QStringLiteral("FontChange Verify [ #PrFSE  ExecuteAfte ]  (&K)"));
  verify->setObjectName(QStringLiteral("FntChngVrfy"));
  connect(verify, &QAction::triggered, this, [this] { act([this] { FntChngVrfy(); }); });
  file->addSeparator();
}

PrintInputs FMain::printInputs() {
  PrintInputs in;
  in.text = calcText();
  in.selection = TFX_->textCursor().selectedText().replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
  in.caret = calcCursor();
  in.textFileName = text_->TextFileName;
  in.picture = [this](PictureSource source) { return printPicture(source); };
  return in;
}

// What the print window reads of the main window when it is activated.
MainWindowView FMain::printWindowView() {
  MainWindowView view;
  view.frame = frameGeometry();
  view.labelHeight = labels_[Lbl1]->height();
  view.minimised = isMinimized();
  view.textFitsCheck = TFX_->document()->characterCount() - 1 < bench_->working.TxtEx &&
                       text_->model.WholeLen() < kWholeTextCheckLimit;
  return view;
}

// A picture source as the print job sees it: the picture file shown in the
// picture box, the picture box as drawn, or the added picture as shown.
PictureData FMain::printPicture(PictureSource source) {
  const Pictures& p = bench_->pictures;
  switch (source) {
    case PictureSource::PictureFile:
      return PictureData{p.mainPicture, p.state.PctrFile, p.state.PctrFOpnDlg == 1 && !p.mainPicture.isNull()};
    case PictureSource::PictureBox: return PictureData{bench_->picture.image(), p.state.PctrFile, true};
    case PictureSource::AddedBox: break;
  }
  const QImage added = p.boxImage(WhichBox::Added);
  return PictureData{added, p.state.AddPctrFile, p.state.AddPctrFOpnDlg == 1 && !added.isNull()};
}

// The finished preview page, at paper scale.
void FMain::showPrintPreview(const QImage& page) {
  // Shown in the added picture box, over the picture box, where the picture
  // keys move it.
  act([&] { bench_->pictures.showPage(page, QStringLiteral("PrintPreview.BMP")); });
}

// The lines of the text printed into the picture box in their print fonts.
void FMain::FntChngVrfy() {
  Engine& e = bench_->engine;
  const PrintFontTable& fonts = bench_->printing.fonts;
  if (fonts.state() == RowFonts::NotSet) {
    e.labels.set(Lbl2, QStringLiteral(" #PrFSE, #PrFnt  Execute"));
    return;
  }
  Canvas& picture = bench_->picture;
  picture.clear();
  QString text = calcText();
  text.remove(QLatin1Char('\n'));
  const QStringList lines = text.split(QLatin1Char('\r'));
  QString names;
  // Text after the last CR is not a printed line.
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    if (const PrintFont* f = fonts.forLine(i + 1)) {
      picture.setFont(SettingsFont(f->name, f->size, f->attributes));
      picture.setForeColor(f->colour);
      names += QStringLiteral("  ") + f->name;
    }
    picture.print(lines[i].isEmpty() ? QStringLiteral(" ") : lines[i]);
  }
  bench_->data.setDataText(bench_->data.DataText + names);
  bench_->applyPictureSettings();
  applyTextBoxSettings();
}

}  // namespace zepta
